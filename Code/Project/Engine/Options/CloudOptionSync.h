// Boolean options carried between the player's computers. Writing the options file with upload
// asked for sends every boolean option to the platform's cloud key-value store under "b_" and the
// option's name; a change that arrives from another computer is merged into the user's options
// file through a second options table, never into the live options of the running game, and
// raises the option "upCloud" there so that the play menu knows cloud data changed.
//
// The platform hands in its uploader at start-up; without one nothing is sent. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace GAME {

class FileSystem;

using BoolOptionUploader = void (*)(std::string_view name, bool value);
void SetBoolOptionUploader(BoolOptionUploader uploader);
/// Sends the option's value under "b_" + name, when an uploader is installed.
void UploadBoolOption(std::string_view name, bool value);

/// Loads the defaults file and then the user's options file into the second table.
void BeginCloudOptionsUpdate(const std::string& defaultsFile, const std::string& optionsPath,
                             FileSystem* fileSystem = nullptr);
/// Sets or clears the named boolean option of the second table.
void ApplyCloudBoolOption(std::string_view name, bool value);
/// Integer options are carried by no part of the game; the value is ignored.
void ApplyCloudLongOption(std::string_view name, long long value);
/// Raises "upCloud" in the second table and writes it to the user's options file, uploading nothing.
void EndCloudOptionsUpdate();

} // namespace GAME
