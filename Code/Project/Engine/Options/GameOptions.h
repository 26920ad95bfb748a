// The typed store of the user's settings: two value sets, the defaults and the current values,
// for a fixed table of 40 keys, read from defaults.txt and options.txt and written back to
// options.txt. The engine owns the main instance; the options dialog, the menus and the cloud
// glue read and change it. Main thread only.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace GAME {

class FileSystem;

/// Value kinds as the key table numbers them.
enum class OptionKind : int32_t { Float = 0, Int = 1, IntPair = 2, Bool = 3, Quality = 4, String = 6 };

enum class OptionQuality : int32_t { Low = 0, Medium = 1, High = 2 };

/// Renderer kinds derived from the `device` string.
enum class RendererKind : int32_t { Direct3D = 0, OpenGL = 1, OpenGLES = 2, Angle = 3 };

/// Pages of the options dialog; there is no page 1.
enum class OptionPage : int32_t { Game = 0, Graphics = 2, Sound = 3, System = 4, ItemFilters = 5 };

/// One row of the key table.
struct OptionKey {
    std::string_view key;
    OptionKind kind;
    int index;
    OptionPage page;
};

/// Indices of the values of each kind.
namespace OptionFloat {
constexpr int kMasterVolume = 0, kMusicVolume = 1, kEffectsVolume = 2, kDialogVolume = 3;
constexpr int kCount = 4;
} // namespace OptionFloat
namespace OptionInt {
constexpr int kNetworkMtu = 0, kNbLaunch = 1;
constexpr int kCount = 2;
} // namespace OptionInt
namespace OptionIntPair {
constexpr int kResolution = 0;
constexpr int kCount = 1;
} // namespace OptionIntPair
namespace OptionBool {
constexpr int kQuickBuy = 0, kItemComparison = 1, kDisplayDamage = 2, kExtraRollovers = 3,
              kShowMonsterLevelOnRollover = 4, kAutoPotion = 5, kAntiAliasing = 6, kFullscreen = 7, kSyncToRefresh = 8,
              kTripleBuffer = 9, kForceSingleProcessorMode = 10, kDeveloper = 11, kRockOn = 12,
              kSkipCompatibilityChecks = 13, kUseArchives = 14, kShadows = 15, kDayNightCycle = 16, kAskRating = 17,
              kItemBrokenFilter = 18, kItemCommonFilter = 19, kItemMagicalFilter = 20, kItemRareFilter = 21,
              kItemEpicFilter = 22, kItemLegendaryFilter = 23, kUpCloud = 24;
constexpr int kCount = 25;
} // namespace OptionBool
namespace OptionQualityIndex {
constexpr int kTextureQuality = 0, kShadowQuality = 1, kDetailLevel = 2, kReflectionQuality = 3, kAmbientFrequency = 4,
              kNetworkSpeed = 5;
constexpr int kCount = 6;
} // namespace OptionQualityIndex
namespace OptionString {
constexpr int kDevice = 0, kLanguage = 1;
constexpr int kCount = 2;
} // namespace OptionString

class GameOptions {
public:
    /// The smallest window the menus still fit in, as the small windows of the multi-machine games
    /// use them: below it their texts and buttons run together. A stored resolution under it
    /// (other than 0, which asks for the device's size) is not taken.
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 300;
    /// Where an unreadable options file is moved to, beside the folder it was in.
    static constexpr const char* kSetAsideSuffix = ".damaged";

    /// Files are read through the given file system; without one, through the game's file system
    /// (GetFileSystem) as it is at each read.
    explicit GameOptions(FileSystem* fileSystem = nullptr);

    /// The key table in file order.
    static std::span<const OptionKey> Keys();

    /// Reads the file into the defaults, then into the current values, then sets the language;
    /// while a device source is set, it then overwrites the graphics options from the device.
    void Load(const std::string& fileName);
    /// The graphics engine hands in, while it exists, the call that overwrites the resolution, the
    /// four qualities, tripleBuffer and shadows from the device; an empty one stops it.
    void SetGraphicsDeviceSource(std::function<void(GameOptions&)> source) { deviceSource_ = std::move(source); }
    /// Reads "options.txt" into the current values. False when something stands at the path that
    /// cannot be the player's settings: a file that holds no setting at all (empty, binary, cut)
    /// or no plain file (a folder). True when nothing stands there.
    bool LoadOptionsFile(const std::string& path);
    /// Moves what stands at the path aside under kSetAsideSuffix, so that the next save can write
    /// a good file, logs it and notes it for TakeSetAside. For the start of the game, where a file
    /// that cannot be read would otherwise be read, and fail, at every start.
    void SetAsideOptionsFile(const std::string& path);
    /// Reads a file into the defaults or the current values; a missing file changes nothing. A
    /// value outside its range (a volume outside 0 to 1 or not a number, a window under the
    /// smallest the menus fit) is not taken: the current value becomes the default. False when
    /// the file was opened but held no known key.
    bool ReadFile(const std::string& fileName, bool intoDefaults);
    /// Whether an options file was set aside since the last call; clears the flag.
    bool TakeSetAside() { return std::exchange(setAside_, false); }
    /// Writes the current values; false when the file could not be written whole. With cloud
    /// notification the booleans also go to the cloud (UploadBoolOptions).
    bool Save(const std::string& path, bool cloudNotify) const;
    /// Sends every boolean option, in table order, to the cloud's key-value store; developer mode
    /// only while it is on.
    void UploadBoolOptions() const;
    /// Takes the current values of another store; its defaults and sources stay its own.
    void CopyCurrentValues(const GameOptions& from) { current_ = from.current_; }

    float GetFloat(int index) const { return current_.floats.at(index); }
    void SetFloat(int index, float value) { current_.floats.at(index) = value; }
    /// Held as a float and truncated toward zero.
    int GetInt(int index) const { return static_cast<int>(current_.ints.at(index)); }
    void SetInt(int index, int value) { current_.ints.at(index) = static_cast<float>(value); }
    std::pair<int, int> GetIntPair(int index) const { return current_.pairs.at(index); }
    void SetIntPair(int index, int first, int second) { current_.pairs.at(index) = {first, second}; }
    bool GetBool(int index) const { return current_.bools.test(index); }
    void SetBool(int index, bool value) { current_.bools.set(index, value); }
    OptionQuality GetQuality(int index) const { return current_.qualities.at(index); }
    void SetQuality(int index, OptionQuality value) { current_.qualities.at(index) = value; }
    std::string GetString(int index) const { return current_.strings.at(index); }
    void SetString(int index, std::string value) { current_.strings.at(index) = std::move(value); }
    /// Sets the boolean numbered by the row's index of the first row with this key; unknown
    /// keys change nothing.
    void SetBoolByName(std::string_view key, bool value);
    RendererKind GetRendererKind() const;

    /// The default set, for the dialogs that show what a reset would give.
    bool GetDefaultBool(int index) const { return defaults_.bools.test(index); }
    float GetDefaultFloat(int index) const { return defaults_.floats.at(index); }
    OptionQuality GetDefaultQuality(int index) const { return defaults_.qualities.at(index); }

    /// Copies the defaults of the page's floats, pairs, booleans and qualities to the current set;
    /// on the graphics page the device's graphics options then overwrite them, as at loading.
    void ResetPageToDefaults(OptionPage page);
    void ApplyLanguage();

private:
    struct Values {
        std::array<float, OptionFloat::kCount> floats{};
        std::array<float, OptionInt::kCount> ints{};
        std::array<std::pair<int, int>, OptionIntPair::kCount> pairs{};
        std::bitset<OptionBool::kCount> bools;
        std::array<OptionQuality, OptionQualityIndex::kCount> qualities{};
        std::array<std::string, OptionString::kCount> strings;
    };

    void ApplyGraphicsDevice();

    FileSystem* fileSystem_;
    std::function<void(GameOptions&)> deviceSource_;
    Values current_;
    Values defaults_;
    bool setAside_ = false;
};

} // namespace GAME
