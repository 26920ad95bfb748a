/*
 * Checks the folders, language names, date texts and log lines that the platform layer derives
 * from environment variables and its arguments. The environment belongs to the whole process, so
 * the tests change it through ScopedEnvironment objects, which restore it when their scope ends.
 * Nested objects are undone in reverse order, so an inner block can override a variable and hand
 * back the outer value.
 */
#include "Utility/Platform/Device.h"

#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace GAME {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied before the variable is changed, because setenv and unsetenv may invalidate
            // the pointer that getenv returned.
            old_ = old;
            hadOld_ = true;
        }
        // A null value removes the variable for the test.
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::string old_;
    // Tells a variable that was set but empty from one that was not set at all, which old_ alone
    // cannot.
    bool hadOld_ = false;
};

TEST(DeviceTest, DocumentsDefaultToTheXdgDataFolder) {
    // Unset first, since a named documents folder would win over the XDG one.
    ScopedEnvironment documents("OSKAVARDEN_DOCUMENTS", nullptr);
    {
        ScopedEnvironment data("XDG_DATA_HOME", "/somewhere/data/");
        EXPECT_EQ(PlatformDocumentsPath(), "/somewhere/data/oskavarden");
    }
    {
        ScopedEnvironment data("XDG_DATA_HOME", nullptr);
        ScopedEnvironment home("HOME", "/home/player");
        EXPECT_EQ(PlatformDocumentsPath(), "/home/player/.local/share/oskavarden");
    }
}

TEST(DeviceTest, DocumentsFolderCanBeNamed) {
    ScopedEnvironment documents("OSKAVARDEN_DOCUMENTS", "/tmp/other-docs/");
    // A named folder is used as it is, without the game's own subfolder, and loses its trailing
    // slash.
    EXPECT_EQ(PlatformDocumentsPath(), "/tmp/other-docs");
}

TEST(DeviceTest, ResourcesLieBesideTheProgramFolderUnlessNamed) {
    {
        ScopedEnvironment resources("OSKAVARDEN_RESOURCES", nullptr);
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
        // Two levels up from the program, so /x/bin/game expects /x/data/.
        const std::string expected = (program.parent_path().parent_path() / "data").string() + "/";
        EXPECT_EQ(PlatformResourcePath(), expected);
    }
    ScopedEnvironment resources("OSKAVARDEN_RESOURCES", "/opt/game/data");
    EXPECT_EQ(PlatformResourcePath(), "/opt/game/data/");
}

// Only the language part counts, whatever region, encoding or modifier follows; languages without
// a name here, such as pt, fall back to English.
TEST(DeviceTest, LanguageCodes) {
    struct Case {
        const char* code;
        const char* name;
    };
    for (const Case& c : {Case{"en", "English"}, Case{"fr", "French"}, Case{"es-MX", "Spanish"}, Case{"it", "Italian"},
                          Case{"de-AT", "German"}, Case{"pl_PL.UTF-8", "Polish"}, Case{"ru_RU@euro", "Russian"},
                          Case{"pt-BR", "English"}, Case{"C", "English"}, Case{"", "English"}}) {
        EXPECT_EQ(LanguageNameForCode(c.code), c.name) << c.code;
    }
}

TEST(DeviceTest, DeviceLanguageTakesTheFirstPreference) {
    // LANGUAGE is a list in order of preference and goes before LC_ALL, so ru wins over both de
    // and fr.
    ScopedEnvironment language("LANGUAGE", "ru:de");
    ScopedEnvironment all("LC_ALL", "fr_FR.UTF-8");
    EXPECT_EQ(GetDeviceLanguage(), "Russian");
    {
        ScopedEnvironment none("LANGUAGE", "");
        EXPECT_EQ(GetDeviceLanguage(), "French");
        // LANG is asked last, so both variables before it have to be out of the way.
        ScopedEnvironment noAll("LC_ALL", nullptr);
        ScopedEnvironment messages("LC_MESSAGES", nullptr);
        ScopedEnvironment lang("LANG", "de_AT.UTF-8");
        EXPECT_EQ(GetDeviceLanguage(), "German");
    }
}

TEST(DeviceTest, MediumDatesNameTheDayWhenNear) {
    ScopedEnvironment zone("TZ", "UTC");
    // Makes the C library take up the new TZ value before any local time is worked out.
    tzset();
    const std::time_t now = 1772559000; // 2026-03-03 17:30:00 UTC
    EXPECT_EQ(MediumString(now, now), "Today, 17:30:00");
    // Only 86395 seconds back, yet on the previous date: the calendar day decides, not a span of
    // 24 hours.
    EXPECT_EQ(MediumString(now - 86400 + 5, now), "Yesterday, 17:30:05");
    EXPECT_EQ(MediumString(now + 86400, now), "Tomorrow, 17:30:00");
    EXPECT_EQ(MediumString(now, now + 3 * 86400), "Mar 3, 2026, 17:30:00");
    EXPECT_EQ(MediumString(0, now), "Jan 1, 1970, 00:00:00");
}

TEST(DeviceTest, StoreLinksWithoutConfigurationOpenNothing) {
    Testing::LogCapture log;
    SetStoreLinks("", "");
    OpenRatingPage();
    OpenMakerStorePage();
    EXPECT_TRUE(log.Contains("No link is configured for the rating page"));
    EXPECT_TRUE(log.Contains("No link is configured for the maker's store page"));
    ReportAppActivated();
    EXPECT_TRUE(log.Contains("Application became active"));
}

} // namespace
} // namespace GAME
