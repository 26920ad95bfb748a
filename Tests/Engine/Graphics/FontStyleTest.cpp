// Font styles read from hand-built style records; no graphics engine runs, so no font is loaded.
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// Each lookup spells the path with other case and slashes than the record's name, so the test also
// shows that neither matters.
TEST(FontStyle, RecordKeysGiveFontSizeColourShadowAndAttributes) {
    Testing::ArzBuilder arz;
    // The first argument of Entry is the kind of value: 2 goes with strings, 0 with whole numbers,
    // 1 with the bits of a float and 3 with flags.
    arz.Add("records\\ui\\fontstyles\\both.dbr", Testing::RecordBytes()
                                                     .Entry(2, arz.Str("fontName"), {arz.Str("Fonts/Other.fnt")})
                                                     .Entry(0, arz.Str("fontSize"), {22})
                                                     .Entry(0, arz.Str("fontShadowDistance"), {3})
                                                     .Entry(1, arz.Str("fontColorRed"), {Testing::FloatBits(0.25f)})
                                                     .Entry(1, arz.Str("fontColorGreen"), {Testing::FloatBits(0.5f)})
                                                     .Entry(3, arz.Str("fontDropShadow"), {1})
                                                     .Entry(3, arz.Str("fontAttribBold"), {1})
                                                     .Entry(3, arz.Str("fontAttribItalic"), {1})
                                                     .Entry(3, arz.Str("fontFilter"), {1}));
    arz.Add("records\\ui\\fontstyles\\bold.dbr", Testing::RecordBytes().Entry(3, arz.Str("fontAttribBold"), {1}));
    // Bold is present but 0, so it must leave its bit clear: the attributes come out as 2, not 3.
    arz.Add("records\\ui\\fontstyles\\italic.dbr",
            Testing::RecordBytes().Entry(3, arz.Str("fontAttribItalic"), {1}).Entry(3, arz.Str("fontAttribBold"), {0}));
    DatabaseArchive archive;
    // Asserted before the depot gets the archive, so a failed load returns with nothing
    // registered.
    ASSERT_TRUE(archive.Load(arz.Build(), false));
    ObjectManager::Instance().GetTableDepot().SetArchive(&archive);

    FontStyleManager& styles = FontStyleManager::Instance();
    const FontStyle& both = styles.GetStyle("Records/UI/FontStyles/Both.dbr");
    EXPECT_EQ(both.fontName, "Fonts/Other.fnt");
    EXPECT_EQ(both.size, 22);
    EXPECT_EQ(both.shadowDistance, 3);
    // Blue and alpha have no key in the record and stay at 1.
    EXPECT_EQ(both.colour, (std::array<float, 4>{0.25f, 0.5f, 1.0f, 1.0f}));
    EXPECT_TRUE(both.dropShadow);
    EXPECT_TRUE(both.filter);
    // Bold is bit 1 and italic bit 2, so both together give 3.
    EXPECT_EQ(both.attributes, 3);
    const FontStyle& bold = styles.GetStyle("Records/UI/FontStyles/Bold.dbr");
    EXPECT_EQ(bold.attributes, 1);
    // This record holds nothing but the bold flag, so the remaining fields show the defaults.
    EXPECT_EQ(bold.fontName, FontStyle::kDefaultFontName);
    EXPECT_EQ(bold.size, 16);
    EXPECT_EQ(bold.shadowDistance, 1);
    EXPECT_FALSE(bold.dropShadow);
    EXPECT_EQ(styles.GetStyle("Records/UI/FontStyles/Italic.dbr").attributes, 2);
    // A style is read once: the same object answers every later request.
    EXPECT_EQ(&styles.GetStyle("Records/UI/FontStyles/Both.dbr"), &both);
    // No name is the default style, with nothing to look up and so nothing to report.
    {
        // The capture covers just this block, so errors logged by the earlier lookups cannot
        // affect the count.
        Testing::LogCapture log;
        const FontStyle& unnamed = styles.GetStyle("");
        EXPECT_EQ(unnamed.size, 16);
        EXPECT_EQ(unnamed.attributes, 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u) << log.ErrorLines();
    }

    // The styles are shared by the whole process, so they are cleared here to keep them out of
    // other tests. The references taken above must not be used after this.
    FontStyleManager::Clear();
    // The depot was given the address of a local archive, so it has to let go before that archive
    // goes out of scope. The manager is deleted last because this line still reaches the depot
    // through it.
    ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
    ObjectManager::DeleteInstance();
}

} // namespace
} // namespace GAME
