// The achievements the player has made progress on: for every achievement identifier the highest
// percentage reached, kept in a small scrambled file in the user folder ("achievements.txt") and
// passed on to the platform's game service with every report. Once the service has signed the
// player in, everything kept here is reported to it again, so that progress made while it could
// not be reached gets there later.
//
// The file's text is one line "identifier=percent\n" per entry in identifier order, every byte
// combined by exclusive-or with the top byte of a 32-bit linear congruential generator that starts
// from the same seed for every read and write.
//
// The Engine owns the one store. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

struct SDL_Window;

namespace GAME {

class AchievementStore {
public:
    using Progress = std::map<std::string, int32_t, std::less<>>;

    static constexpr uint32_t kScrambleSeed = 0x4f56414bu;
    static constexpr uint32_t kScrambleMultiplier = 1664525u;
    static constexpr uint32_t kScrambleIncrement = 1013904223u;

    void SetFile(std::string path) { file_ = std::move(path); }
    const std::string& GetFile() const { return file_; }

    /// Asks the game service to sign the player in, then reads the file.
    void Initialize(SDL_Window* window);
    /// Reads the file into the progress; a missing file leaves it as it is.
    void Load();
    /// Writes the progress to the file; false when it could not be written.
    bool Save() const;
    /// Clamps the percent to 0 to 100, passes it to the game service, records it and saves.
    void Report(const std::string& identifier, float percent);
    /// Keeps the higher of the stored and the new percent (the new one truncated toward zero).
    void Record(const std::string& identifier, float percent);
    /// Passes every stored entry to the game service, in identifier order.
    void ReportAll() const;
    /// Shows the game service's view of the achievements.
    void Show(SDL_Window* window) const;

    const Progress& GetProgress() const { return progress_; }
    /// The stored percent, 0 for an identifier never reported.
    int32_t GetPercent(std::string_view identifier) const;

    /// Scrambles or unscrambles the bytes in place (the same operation does both).
    static void Scramble(std::span<uint8_t> bytes);
    /// The file's text for the progress, and the entries read from such a text.
    static std::string ToText(const Progress& progress);
    static void ParseText(std::string_view text, Progress& into);

private:
    std::string file_;
    Progress progress_;
};

} // namespace GAME
