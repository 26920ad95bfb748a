// The keys a record's class reads. The builder makes an object of the record's class, hands it the
// record's values through a table that notes every key asked for and the type asked, and then runs
// on the same table the game's own readers of what such a record is asked for later (a skill's
// profile, for one). It also counts as read what the class and its parents registered in the
// record key registry: the keys of their tables, and those that code reading such records later
// through the object manager's tables registered there. It compares that with what the record
// holds: a key read as another type than the one written leaves the game on the key's default, and
// a key nobody reads does nothing. Builder thread only.
#pragma once

#include "DatabaseWriter.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace GAME {

class RecordReadCheck {
public:
    using ValueType = DatabaseWriter::ValueType;

    /// One key as an object asked for it.
    struct Read {
        std::set<ValueType> types; ///< the types it was read as; empty when only its size was asked
    };

    enum class Known {
        None,     ///< the class makes no object (abstract or unregistered)
        Complete, ///< every key the game reads from a record of the class was asked for
    };

    /// Loads an object of `className` from the entries, runs the later readers of its class on
    /// them and answers what was read, and how much of what the game reads that is.
    static Known ReadsOf(const std::string& recordName, const std::string& className,
                         const std::vector<DatabaseWriter::Entry>& entries, std::map<std::string, Read>& reads);
};

} // namespace GAME
