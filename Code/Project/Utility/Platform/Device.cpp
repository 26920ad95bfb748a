/*
 * Answers questions about the installation and the user from environment variables, the program's
 * own location and the local clock, and opens configured web links through the desktop. Folder and
 * language lookups read the environment afresh on every call, so nothing is cached. The two links
 * are the only state kept here: they sit behind one mutex, are empty until SetStoreLinks is
 * called, and are copied out before use.
 */
#include "Utility/Platform/Device.h"

#include "Utility/Format.h"
#include "Utility/Log.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to the spawned opener so that it runs with this process's environment.
extern char** environ;

namespace GAME {

namespace {

// An unset variable and one set to nothing both come back empty, so callers need a single test for
// falling back.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSlashes(std::string path) {
    // The size test keeps the root folder: "/a//" becomes "/a", but "/" stays "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the working directory stands in for the program's folder. The
    // error_code overloads report failure without throwing.
    if (error || program.empty()) {
        return std::filesystem::current_path(error);
    }
    return program.parent_path();
}

struct StoreLinks {
    std::mutex lock;
    std::string ratingPage;
    std::string makerPage;
};

StoreLinks& Links() {
    // Built on first use, which the language makes safe when several threads arrive at once.
    static StoreLinks links;
    return links;
}

std::string ConfiguredLink(std::string StoreLinks::*which) {
    StoreLinks& links = Links();
    std::lock_guard guard(links.lock);
    // Returns a copy made under the lock, so the caller can use the text while another thread
    // replaces the links.
    return links.*which;
}

// Hands the link to the desktop's opener as one argument (no shell), and reaps the opener.
void OpenLink(const std::string& link, std::string_view what) {
    if (link.empty()) {
        Log(LogLevel::Information, "No link is configured for the %s", what);
        return;
    }
    // The argument array needs writable char pointers, hence a string object and not a literal.
    std::string program = "xdg-open";
    std::array<char*, 3> arguments = {program.data(), const_cast<char*>(link.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawnp returns 0 on success and an error number otherwise; it searches PATH for the
    // program.
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ) != 0) {
        Log(LogLevel::Error, "Could not open %s", link);
        return;
    }
    // Waiting on a separate thread keeps the caller from blocking and leaves no zombie process.
    // The child id is captured by value because this function returns first, and the opener's exit
    // status is dropped.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
}

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

bool SameDay(const std::tm& a, const std::tm& b) {
    // The day of the year alone would match the same day in different years.
    return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

} // namespace

std::string PlatformDocumentsPath() {
    if (std::string documents = Environment("OSKAVARDEN_DOCUMENTS"); !documents.empty()) {
        return WithoutTrailingSlashes(std::move(documents));
    }
    std::string data = Environment("XDG_DATA_HOME");
    // A relative value is ignored in favour of the home folder; "/srv/data/" gives
    // "/srv/data/oskavarden".
    if (data.empty() || data.front() != '/') {
        data = Environment("HOME") + "/.local/share";
    }
    return WithoutTrailingSlashes(std::move(data)) + "/oskavarden";
}

std::string PlatformResourcePath() {
    std::string resources = Environment("OSKAVARDEN_RESOURCES");
    if (resources.empty()) {
        // A program in /opt/game/bin gives /opt/game/data. Normalising works on the text alone and
        // does not touch the disk.
        resources = (ProgramFolder().parent_path() / "data").lexically_normal().string();
    }
    // The text cannot be empty here, as back() requires: it is either the non-empty override or a
    // path ending in "data".
    if (resources.back() != '/') {
        resources += '/';
    }
    return resources;
}

std::string LanguageNameForCode(std::string_view code) {
    // With no separator found the whole code is kept. Matching is exact, so a locale such as "C",
    // or an empty code, ends at the English default.
    const std::string_view language = code.substr(0, code.find_first_of("-_.@"));
    static constexpr std::array<std::pair<std::string_view, const char*>, 7> kNames = {{
        {"en", "English"},
        {"fr", "French"},
        {"es", "Spanish"},
        {"it", "Italian"},
        {"de", "German"},
        {"pl", "Polish"},
        {"ru", "Russian"},
    }};
    for (const auto& [name, languageName] : kNames) {
        if (language == name) {
            return languageName;
        }
    }
    return "English";
}

std::string GetDeviceLanguage() {
    // LANGUAGE lists the user's preferences, first choice first; the locale names one.
    std::string preferred = Environment("LANGUAGE");
    // "de:en" leaves "de". An empty first entry leaves nothing, and the locale variables are then
    // tried in order until one is filled.
    preferred = preferred.substr(0, preferred.find(':'));
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (!preferred.empty()) {
            break;
        }
        preferred = Environment(name);
    }
    return LanguageNameForCode(preferred);
}

void SetStoreLinks(std::string ratingPage, std::string makerPage) {
    StoreLinks& links = Links();
    // Both links change under one lock. Passing an empty string switches that link off.
    std::lock_guard guard(links.lock);
    links.ratingPage = std::move(ratingPage);
    links.makerPage = std::move(makerPage);
}

void OpenRatingPage() {
    OpenLink(ConfiguredLink(&StoreLinks::ratingPage), "rating page");
}

void OpenMakerStorePage() {
    OpenLink(ConfiguredLink(&StoreLinks::makerPage), "maker's store page");
}

bool HasMakerStorePage() {
    return !ConfiguredLink(&StoreLinks::makerPage).empty();
}

bool HasRatingPage() {
    return !ConfiguredLink(&StoreLinks::ratingPage).empty();
}

void ReportAppActivated() {
    Log(LogLevel::Detail, "Application became active");
}

std::string MediumString(std::time_t date) {
    return MediumString(date, std::time(nullptr));
}

std::string MediumString(std::time_t date, std::time_t now) {
    const std::tm local = LocalTime(date);
    std::string day;
    // Days are compared by local calendar date, not elapsed time: 23:59 seen at 00:01 reads
    // "Yesterday" after two minutes.
    if (SameDay(local, LocalTime(now))) {
        day = "Today";
    } else if (SameDay(local, LocalTime(now - 86400))) {
        day = "Yesterday";
    } else if (SameDay(local, LocalTime(now + 86400))) {
        day = "Tomorrow";
    } else {
        // tm_mon counts from 0 and tm_year from 1900, so 2 and 126 print as "Mar" and 2026.
        day = Format("%s %d, %d", kMonths[size_t(local.tm_mon)], local.tm_mday, local.tm_year + 1900);
    }
    return Format("%s, %02d:%02d:%02d", day, local.tm_hour, local.tm_min, local.tm_sec);
}

} // namespace GAME
