// The keys a record's class reads when an object of it loads. The builder makes an object of the
// record's class, hands it the record's values through a table that notes every key asked for and
// the type asked, and compares that with what the record holds: a key read as another type than
// the one written leaves the game on the key's default, and a key nobody reads does nothing.
// Builder thread only.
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

    /// Loads an object of `className` from the entries and answers what it read; false when the
    /// class makes no object (abstract or unregistered).
    static bool ReadsOf(const std::string& recordName, const std::string& className,
                        const std::vector<DatabaseWriter::Entry>& entries, std::map<std::string, Read>& reads);
};

} // namespace GAME
