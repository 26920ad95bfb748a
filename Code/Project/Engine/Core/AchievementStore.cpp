/*
 * Keeps achievement percentages in a sorted map and mirrors them to a file and to the installed
 * platform service. A report goes to the service first, then into the map, and then the whole map
 * is written out. Loading runs the same steps backwards: unscramble, split into pieces, store by
 * name. The free functions at the top forward to one shared service pointer and do nothing while
 * it is null.
 */
#include "Engine/Core/AchievementStore.h"

#include "Engine/Core/AchievementService.h"
#include "Utility/Bytes/AtomicFile.h"
#include "Utility/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace GAME {

namespace {

// Not owned: nothing here deletes it, so the service must stay alive until another one or null is
// set.
AchievementService* gAchievementService = nullptr;

/// A decimal integer at the start of the text, 0 when it starts with none.
int32_t LeadingInteger(std::string_view text) {
    // Trailing characters are ignored, so "75x" gives 75. A number too large for 32 bits is an
    // error and gives 0.
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end != text.data() ? value : 0;
}

} // namespace

AchievementService* GetAchievementService() {
    return gAchievementService;
}

void SetAchievementService(AchievementService* service) {
    gAchievementService = service;
}

void AuthenticateGameCenter(AchievementStore& store, SDL_Window* window) {
    if (gAchievementService != nullptr) {
        gAchievementService->Authenticate(store, window);
    }
}

void ReportGameCenterAchievement(std::string_view identifier, float percent) {
    if (gAchievementService != nullptr) {
        gAchievementService->Report(identifier, percent);
    }
}

void ShowGameCenterAchievements(SDL_Window* window) {
    if (gAchievementService != nullptr) {
        gAchievementService->Show(window);
    }
}

void AchievementStore::Initialize(SDL_Window* window) {
    AuthenticateGameCenter(*this, window);
    Load();
}

// The generator restarts with each call, so the file has to be passed whole; scrambling it in
// parts would give different bytes.
void AchievementStore::Scramble(std::span<uint8_t> bytes) {
    uint32_t state = kScrambleSeed;
    for (uint8_t& byte : bytes) {
        state = state * kScrambleMultiplier + kScrambleIncrement;
        byte ^= static_cast<uint8_t>(state >> 24);
    }
}

std::string AchievementStore::ToText(const Progress& progress) {
    std::string text;
    for (const auto& [name, percent] : progress) {
        text += name;
        text += '=';
        text += std::to_string(percent);
        text += '\n';
    }
    return text;
}

// Splits at both separators, skips empty pieces and pairs the rest by position: "A=50\nB=7\n"
// becomes A, 50, B, 7. Names must therefore be non-empty and contain neither separator.
void AchievementStore::ParseText(std::string_view text, Progress& into) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\n=", start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) {
            pieces.push_back(text.substr(start, stop - start));
        }
        start = stop + 1;
    }
    // A last name without a value is dropped.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        into[std::string(pieces[i])] = LeadingInteger(pieces[i + 1]);
    }
}

void AchievementStore::Load() {
    if (file_.empty()) {
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        return;
    }
    // The whole file, however long it is.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log(LogLevel::Error, "The achievement file %s could not be read", file_);
        return;
    }
    Scramble(bytes);
    // Entries of the file replace those of the same name, even higher ones; other names in the map
    // stay.
    ParseText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), progress_);
}

bool AchievementStore::Save() const {
    if (file_.empty()) {
        return false;
    }
    std::string text = ToText(progress_);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    Scramble(bytes);
    // The file is the record the game service is restored from: a crash or a full disk while it
    // is written must leave the old one whole. Every report rewrites it, so it does not wait for
    // the disk.
    return ReplaceFileAtomically(file_, bytes, DiskFlush::kNoFlush);
}

void AchievementStore::Record(const std::string& identifier, float percent) {
    // std::clamp lets a NaN through, and converting that to an integer below would be undefined.
    percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    if (const auto it = progress_.find(identifier);
        it != progress_.end() && static_cast<float>(it->second) >= percent) {
        return;
    }
    // An identifier not seen before is stored even at 0 percent.
    progress_[identifier] = static_cast<int32_t>(std::trunc(percent));
}

// The service gets the fraction and the map does not: 33.7 is passed on as 33.7 but kept as 33,
// which ReportAll sends later. If saving fails, the progress stays in memory and the next report
// writes it again.
void AchievementStore::Report(const std::string& identifier, float percent) {
    const float clamped = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    ReportGameCenterAchievement(identifier, clamped);
    Record(identifier, clamped);
    Save();
}

void AchievementStore::ReportAll() const {
    for (const auto& [name, percent] : progress_) {
        ReportGameCenterAchievement(name, static_cast<float>(percent));
    }
}

void AchievementStore::Show(SDL_Window* window) const {
    ShowGameCenterAchievements(window);
}

int32_t AchievementStore::GetPercent(std::string_view identifier) const {
    // The map's transparent comparison finds a string_view without building a string.
    const auto it = progress_.find(identifier);
    return it != progress_.end() ? it->second : 0;
}

} // namespace GAME
