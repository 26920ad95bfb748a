// The markup of the editor's one-line descriptions of triggers, their conditions and their actions:
// bold runs, marked names and records shown by their file names. Pure functions; any thread.
#pragma once

#include "Utility/Strings/Paths.h"

#include <string>

namespace GAME::TriggerMarkup {

inline std::string Bold(const std::string& text) {
    return "{B" + text + "}";
}

/// A token or quest name in the marking colour; "[empty]" for none.
inline std::string Marked(const std::string& text) {
    return "{R" + (text.empty() ? std::string("[empty]") : text) + "}";
}

/// A record shown as its file name without folders and extension; "[empty]" for none.
inline std::string RecordLabel(const std::string& record) {
    return record.empty() ? std::string("[empty]") : GetFileName(record, true);
}

} // namespace GAME::TriggerMarkup
