// The process-wide table of named timing samples that the profile display drains once a frame.
// Each entry maps a 64-bit sample key to accumulated clock ticks (1000 a second) and hits. Code
// that wants its time shown registers a name once, which gives its key, and measures with a
// ProfileScope; nothing is measured while collection is off. Any thread; the table locks itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// One sample as the display receives it.
struct CollectedSample {
    uint64_t key = 0;
    float timeMs = 0.0f;
    uint32_t hits = 0;
};

class ProfileSamples {
public:
    static constexpr uint32_t kTicksPerSecond = 1000;

    /// Adds ticks and hits to the sample of the key.
    static void Add(uint64_t key, uint32_t ticks, uint32_t hits);
    /// Appends one collected sample per entry, in table order.
    static void Collect(std::vector<CollectedSample>& samples);
    /// Removes every entry.
    static void Clear();

    /// Whether scopes measure; off until the profile display is shown.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    /// The key of a sample name, the same for every registration of one name; never 0.
    static uint64_t RegisterName(std::string_view name);
    /// The name registered for a key, or empty for a key nobody registered.
    static std::string NameOf(uint64_t key);
};

/// Adds the milliseconds of the machine's steady clock from its construction to its end, and one
/// hit, to the sample of a key when collection was on at its construction. Lives on one thread's
/// stack.
class ProfileScope {
public:
    explicit ProfileScope(uint64_t key);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    uint64_t key_;
    int64_t startMs_ = 0;
    bool measuring_ = false;
};

} // namespace GAME
