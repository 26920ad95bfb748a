// What the engine needs of the device and the installation: its folders, the user's language,
// the store links, the app-activation notice and the date text of the cloud code. Any thread.
//
// Folders on the desktop:
//  - resources: OSKAVARDEN_RESOURCES when set, else the "data" folder beside the program's own
//    folder (<program folder>/../data/, where the content builder writes the game's files: a
//    build runs from build/<preset>/bin and reads build/<preset>/data).
//  - documents: OSKAVARDEN_DOCUMENTS when set, else "oskavarden" in the XDG data folder
//    ($XDG_DATA_HOME, by default ~/.local/share).
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace GAME {

/// The user's documents folder, without a trailing "/".
std::string PlatformDocumentsPath();
/// The folder of the game's data files, followed by "/".
std::string PlatformResourcePath();

/// The language name of the user's first preferred language (LANGUAGE, LC_ALL, LC_MESSAGES,
/// LANG, in that order): "English", "French", "Spanish", "Italian", "German", "Polish", "Russian";
/// any other language gives "English".
std::string GetDeviceLanguage();
/// The language name of a code such as "de", "de-AT" or "de_AT.UTF-8": the region, encoding and
/// modifier are dropped before the language is looked up.
std::string LanguageNameForCode(std::string_view code);

/// Opens the game's page in the store, for rating, or the maker's page of games, in the desktop's
/// web browser. The links are configuration values (SetStoreLinks); with none set nothing opens.
void OpenRatingPage();
void OpenMakerStorePage();
void SetStoreLinks(std::string ratingPage, std::string makerPage);
/// Whether a link to the maker's page of games is configured, so that a button for it can open it.
bool HasMakerStorePage();
/// Whether a link to the game's page for rating is configured, so that the rating prompt can open it.
bool HasRatingPage();

/// Tells the app-usage client that the application became active. The desktop has no such
/// client; the notice goes to the log as a detail.
void ReportAppActivated();

/// A date as a short text in the medium style, relative to today where that reads better:
/// "Today, 14:05:09", "Yesterday, 09:00:00", "Tomorrow, 08:15:00", "Mar 3, 2026, 17:30:00"
/// (local time).
std::string MediumString(std::time_t date);
/// The same, taking "today" from now (for tests).
std::string MediumString(std::time_t date, std::time_t now);

} // namespace GAME
