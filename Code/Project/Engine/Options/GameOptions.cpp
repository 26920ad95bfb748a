/*
 * Keeps two parallel sets of typed values, current and default, and lets one key table drive
 * reading, writing, uploading and resetting them. Load fills both sets from one file, then
 * replaces the language and, with a source installed, the graphics values; LoadOptionsFile lays
 * the player's values over the current set afterwards. The defaults are read first because a
 * rejected float or pair falls back to them. Save and the uploads take their values from the
 * current set alone.
 */
#include "Engine/Options/GameOptions.h"

#include "Engine/Options/CloudOptionSync.h"

#include "Engine/Files/FileSystem.h"
#include "Engine/Options/SettingsTable.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Platform/Device.h"
#include "Utility/Strings/Paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace GAME {

namespace {

using K = OptionKind;
using P = OptionPage;

// Each row ties a key to a position in the array of its kind, so an index is unique only within
// one kind: "masterVolume" is float 0 and "quickBuy" is boolean 0. Row order sets the order of the
// saved lines and of the uploads, not where a value is stored. A new option needs an index below
// its kind's kCount and a row here to be read or saved.
constexpr OptionKey kKeys[] = {
    {"networkSpeed", K::Quality, OptionQualityIndex::kNetworkSpeed, P::Game},
    {"networkMTU", K::Int, OptionInt::kNetworkMtu, P::Game},
    {"displayDamage", K::Bool, OptionBool::kDisplayDamage, P::Game},
    {"quickBuy", K::Bool, OptionBool::kQuickBuy, P::Game},
    {"itemComparison", K::Bool, OptionBool::kItemComparison, P::Game},
    {"extraRollovers", K::Bool, OptionBool::kExtraRollovers, P::Game},
    {"showMonsterLevelOnRollover", K::Bool, OptionBool::kShowMonsterLevelOnRollover, P::Game},
    {"autoPotion", K::Bool, OptionBool::kAutoPotion, P::Game},
    {"dayNightCycle", K::Bool, OptionBool::kDayNightCycle, P::Game},
    {"textureQuality", K::Quality, OptionQualityIndex::kTextureQuality, P::Graphics},
    {"shadowQuality", K::Quality, OptionQualityIndex::kShadowQuality, P::Graphics},
    {"shadows", K::Bool, OptionBool::kShadows, P::Graphics},
    {"reflectionQuality", K::Quality, OptionQualityIndex::kReflectionQuality, P::Graphics},
    {"detailLevel", K::Quality, OptionQualityIndex::kDetailLevel, P::Graphics},
    {"resolution", K::IntPair, OptionIntPair::kResolution, P::Graphics},
    {"antiAliasing", K::Bool, OptionBool::kAntiAliasing, P::Graphics},
    {"fullscreen", K::Bool, OptionBool::kFullscreen, P::Graphics},
    {"syncToRefresh", K::Bool, OptionBool::kSyncToRefresh, P::Graphics},
    {"tripleBuffer", K::Bool, OptionBool::kTripleBuffer, P::Graphics},
    {"masterVolume", K::Float, OptionFloat::kMasterVolume, P::Sound},
    {"musicVolume", K::Float, OptionFloat::kMusicVolume, P::Sound},
    {"effectsVolume", K::Float, OptionFloat::kEffectsVolume, P::Sound},
    {"dialogVolume", K::Float, OptionFloat::kDialogVolume, P::Sound},
    {"ambientFrequency", K::Quality, OptionQualityIndex::kAmbientFrequency, P::Sound},
    {"rockOn", K::Bool, OptionBool::kRockOn, P::Sound},
    {"device", K::String, OptionString::kDevice, P::System},
    {"language", K::String, OptionString::kLanguage, P::System},
    {"developer", K::Bool, OptionBool::kDeveloper, P::System},
    {"forceSingleProcessorMode", K::Bool, OptionBool::kForceSingleProcessorMode, P::System},
    {"skipCompatibilityChecks", K::Bool, OptionBool::kSkipCompatibilityChecks, P::System},
    {"useArchives", K::Bool, OptionBool::kUseArchives, P::System},
    {"askRating", K::Bool, OptionBool::kAskRating, P::System},
    {"nbLaunch", K::Int, OptionInt::kNbLaunch, P::System},
    {"upCloud", K::Bool, OptionBool::kUpCloud, P::System},
    {"itemBrokenFilter", K::Bool, OptionBool::kItemBrokenFilter, P::ItemFilters},
    {"itemCommonFilter", K::Bool, OptionBool::kItemCommonFilter, P::ItemFilters},
    {"itemMagicalFilter", K::Bool, OptionBool::kItemMagicalFilter, P::ItemFilters},
    {"itemRareFilter", K::Bool, OptionBool::kItemRareFilter, P::ItemFilters},
    {"itemEpicFilter", K::Bool, OptionBool::kItemEpicFilter, P::ItemFilters},
    {"itemLegendaryFilter", K::Bool, OptionBool::kItemLegendaryFilter, P::ItemFilters},
};

constexpr int kDefaultNetworkMtu = 1400;

const char* QualityWord(OptionQuality quality) {
    switch (quality) {
    case OptionQuality::Low:
        return "low\n";
    case OptionQuality::High:
        return "high\n";
    default:
        return "medium\n";
    }
}

} // namespace

std::span<const OptionKey> GameOptions::Keys() {
    return kKeys;
}

GameOptions::GameOptions(FileSystem* fileSystem) : fileSystem_(fileSystem) {
    for (Values* set : {&current_, &defaults_}) {
        set->floats.fill(0.5f);
        set->ints.fill(1.0f);
        set->pairs.fill({0, 0});
        set->bools.set();
        set->qualities.fill(OptionQuality::Medium);
    }
    // These exceptions go to the current set alone; the default set keeps 1 and true until a file
    // read into it says otherwise. The number is stored as 1400.0f because integers are held as
    // floats, which are exact up to 16777216.
    current_.ints[OptionInt::kNetworkMtu] = static_cast<float>(kDefaultNetworkMtu);
    current_.bools.reset(OptionBool::kRockOn);
    current_.bools.reset(OptionBool::kSkipCompatibilityChecks);
}

void GameOptions::Load(const std::string& fileName) {
    ReadFile(fileName, true);
    // The same file again, now for the current set. Its checked values are the defaults by now: a
    // volume of 1.5 was replaced by the built-in 0.5 in the first read and becomes that same 0.5
    // here.
    ReadFile(fileName, false);
    // This step and the next follow the reads because they overwrite what the file gave. A
    // language or graphics value that is to win must come from a later read, such as
    // LoadOptionsFile.
    ApplyLanguage();
    ApplyGraphicsDevice();
}

bool GameOptions::LoadOptionsFile(const std::string& path) {
    const bool readable = ReadFile("options.txt", false);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Nothing at the path counts as success, whatever the read found. ReadFile also returns true
    // when it could not load a file, so the regular-file test is needed to turn a folder at the
    // path into false.
    return !std::filesystem::exists(status) || (readable && std::filesystem::is_regular_file(status));
}

void GameOptions::SetAsideOptionsFile(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) {
        return;
    }
    const std::string aside = path + kSetAsideSuffix;
    // An earlier set-aside file or folder goes first, as a folder with contents would block the
    // rename. The error tested below is that of the rename, which overwrites the one from this
    // removal.
    std::filesystem::remove_all(aside, error);
    std::filesystem::rename(path, aside, error);
    if (error) {
        Log(LogLevel::Error, "The options file %s could not be read, nor set aside (%s); using the defaults.", path,
            error.message());
    } else {
        Log(LogLevel::Error, "The options file %s could not be read; it was set aside as %s.", path, aside);
    }
    // Raised even when the move failed, so TakeSetAside reports the unreadable file in both cases.
    setAside_ = true;
}

namespace {

bool InRange(float value, float low, float high) {
    // Written as a test for inclusion, so that a value that is not a number fails it.
    return value >= low && value <= high;
}

// Accepts 0 0 and 0 1080, refuses -1 0 for its negative side, takes 400 300 as the smallest real
// size and refuses 399 300.
bool IsUsableResolution(int width, int height) {
    // 0 asks for the device's own size.
    if (width == 0 || height == 0) {
        return width >= 0 && height >= 0;
    }
    // A size larger than the display is kept as written: the window falls back for the run, and a
    // later display may honour it.
    return width >= GameOptions::kMinimumWidth && height >= GameOptions::kMinimumHeight;
}

} // namespace

// Walks the key table, not the file, so unknown keys are ignored and a key the file lacks leaves
// its value alone, except for developer mode. Files can therefore be layered, each overriding just
// what it names. A known key counts towards the result even when its value is refused.
bool GameOptions::ReadFile(const std::string& fileName, bool intoDefaults) {
    FileSystem* fileSystem = fileSystem_ != nullptr ? fileSystem_ : GetFileSystem();
    SettingsTable table;
    if (fileSystem == nullptr || !table.LoadFile(fileName, *fileSystem)) {
        return true;
    }
    Values& set = intoDefaults ? defaults_ : current_;
    bool anyKnown = false;
    for (const OptionKey& row : kKeys) {
        const std::string* value = table.Find(row.key);
        anyKnown = anyKnown || value != nullptr;
        switch (row.kind) {
        case OptionKind::Float:
            if (value != nullptr) {
                // Every float is a volume, from silent to full.
                const auto volume = static_cast<float>(std::atof(value->c_str()));
                if (InRange(volume, 0.0f, 1.0f)) {
                    set.floats[row.index] = volume;
                } else {
                    // While the defaults themselves are being read, this leaves the value they
                    // already had.
                    set.floats[row.index] = defaults_.floats[row.index];
                    Log(LogLevel::Information, "%s: %s = %s is out of range; using %g.", fileName, std::string(row.key),
                        *value, set.floats[row.index]);
                }
            }
            break;
        case OptionKind::Int:
            if (value != nullptr) {
                set.ints[row.index] = static_cast<float>(std::atoi(value->c_str()));
            }
            break;
        case OptionKind::IntPair: {
            int first = 0;
            int second = 0;
            if (table.GetIntPair(row.key, first, second)) {
                if (IsUsableResolution(first, second)) {
                    set.pairs[row.index] = {first, second};
                } else {
                    // A window too small for the menus would keep the player from the options
                    // that could make it larger again.
                    set.pairs[row.index] = defaults_.pairs[row.index];
                    Log(LogLevel::Information, "%s: %s = %s is out of range; using %d %d.", fileName,
                        std::string(row.key), *value, set.pairs[row.index].first, set.pairs[row.index].second);
                }
            }
            break;
        }
        case OptionKind::Bool:
            if (value != nullptr) {
                // Only the exact word "true" switches an option on; "True" or "1" switches it off.
                set.bools.set(row.index, *value == "true");
            } else if (row.index == OptionBool::kDeveloper) {
                // Developer mode holds only while the file asks for it.
                current_.bools.reset(row.index);
                // Both sets are cleared whichever one is being read, so neither an earlier file
                // nor a page reset can keep the mode on. Save leaves the key out while the mode is
                // off, and its absence reads back here as off.
                defaults_.bools.reset(row.index);
            }
            break;
        case OptionKind::Quality:
            if (value != nullptr) {
                set.qualities[row.index] = *value == "high"  ? OptionQuality::High
                                           : *value == "low" ? OptionQuality::Low
                                                             : OptionQuality::Medium;
            }
            break;
        case OptionKind::String:
            if (value != nullptr) {
                set.strings[row.index] = *value;
            }
            break;
        }
    }
    return anyKnown;
}

bool GameOptions::Save(const std::string& path, bool cloudNotify) const {
    CreateDirectories(path.c_str());
    PrepareFileForWriting(path.c_str(), true);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    bool written = true;
    for (const OptionKey& row : kKeys) {
        if (row.kind == OptionKind::Bool && row.index == OptionBool::kDeveloper &&
            !current_.bools.test(OptionBool::kDeveloper)) {
            continue;
        }
        std::string line = Format("%-25s = ", row.key);
        switch (row.kind) {
        case OptionKind::Float:
            line += Format("%g\n", current_.floats[row.index]);
            break;
        case OptionKind::Int:
            line += Format("%d\n", static_cast<int>(current_.ints[row.index]));
            break;
        case OptionKind::IntPair:
            line += Format("%d %d\n", current_.pairs[row.index].first, current_.pairs[row.index].second);
            break;
        case OptionKind::Bool:
            line += Format("%s\n", current_.bools.test(row.index) ? "true" : "false");
            break;
        case OptionKind::Quality:
            line += QualityWord(current_.qualities[row.index]);
            break;
        case OptionKind::String:
            line += Format("%s\n", current_.strings[row.index]);
            break;
        }
        // The write stands first in the condition, so the remaining lines are still tried after
        // one has failed, while a single failure keeps the result false.
        written = std::fputs(line.c_str(), file) >= 0 && written;
    }
    // A cloud merge saves with this off, so values that have just arrived are not sent back.
    if (cloudNotify) {
        UploadBoolOptions();
    }
    // Closing comes first so that it happens after a failed write too. It also flushes buffered
    // text, so a full disk may show up only here.
    return std::fclose(file) == 0 && written;
}

void GameOptions::UploadBoolOptions() const {
    for (const OptionKey& row : kKeys) {
        // Developer mode stays on the computer where the file asks for it.
        if (row.kind == OptionKind::Bool &&
            (row.index != OptionBool::kDeveloper || current_.bools.test(OptionBool::kDeveloper))) {
            UploadBoolOption(row.key, current_.bools.test(row.index));
        }
    }
}

// Both the kind and the index are tested before the bit is set. "resolution" is pair 0, and
// without the kind test its name would switch quickBuy, which is boolean 0; the range test keeps
// the bitset from throwing on a position past its end.
void GameOptions::SetBoolByName(std::string_view key, bool value) {
    for (const OptionKey& row : kKeys) {
        if (row.key == key) {
            // A name of an option of another kind sets no boolean.
            if (row.kind == OptionKind::Bool && row.index >= 0 && row.index < OptionBool::kCount) {
                current_.bools.set(row.index, value);
            }
            return;
        }
    }
}

RendererKind GameOptions::GetRendererKind() const {
    const std::string& device = current_.strings[OptionString::kDevice];
    if (device == "OpenGL") {
        return RendererKind::OpenGL;
    }
    if (device == "OpenGLES") {
        return RendererKind::OpenGLES;
    }
    if (device == "Angle") {
        return RendererKind::Angle;
    }
    // Any other text ends here, including a different casing such as "opengl".
    return RendererKind::Direct3D;
}

void GameOptions::ResetPageToDefaults(OptionPage page) {
    for (const OptionKey& row : kKeys) {
        if (row.page != page) {
            continue;
        }
        switch (row.kind) {
        case OptionKind::Float:
            current_.floats[row.index] = defaults_.floats[row.index];
            break;
        case OptionKind::IntPair:
            current_.pairs[row.index] = defaults_.pairs[row.index];
            break;
        case OptionKind::Bool:
            current_.bools.set(row.index, defaults_.bools.test(row.index));
            break;
        case OptionKind::Quality:
            current_.qualities[row.index] = defaults_.qualities[row.index];
            break;
        case OptionKind::Int:
        // Integers and strings keep their current values: resetting the game page leaves
        // networkMTU alone, and resetting the system page leaves device and language.
        case OptionKind::String:
            break;
        }
    }
    if (page == OptionPage::Graphics) {
        ApplyGraphicsDevice();
    }
}

void GameOptions::ApplyLanguage() {
    // The device's language until the player's own options file names another.
    current_.strings[OptionString::kLanguage] = GetDeviceLanguage();
}

void GameOptions::ApplyGraphicsDevice() {
    if (deviceSource_) {
        // The source gets this object itself and changes it in place. The second table of a cloud
        // merge is given no source, so its graphics values stay as the files set them.
        deviceSource_(*this);
    }
}

} // namespace GAME
