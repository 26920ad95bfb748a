/*
 * Checks a depot that is told not to read from the archive: it takes loose text records through
 * the global file system and turns to the database for names that have no loose file. Each test
 * writes its files to a temporary directory, registers that directory as a source and installs its
 * own FileSystem before the first load.
 */
#include "Engine/Files/FileSystem.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(TableDepot, ToolModeReadsLooseTextRecords) {
    Testing::TempDir dir;
    // The path on disk is lower case, while the load below uses capitals and backslashes, so the
    // name has to be normalised to be found on a case-sensitive file system.
    Testing::WriteFile(dir.path() / "records" / "item" / "axe.dbr", "Class,Weapon,\ndamage,30,\n");
    FileSystem files;
    files.AddSource(0, dir.path().string() + "/", false, false);
    // The global pointer is remembered because files is local to the test and must not stay
    // installed after it returns.
    FileSystem* previous = GetFileSystem();
    SetFileSystem(&files);

    TableDepot depot;
    depot.SetReadsFromArchive(false);
    Testing::LogCapture log;
    const LoadTable& axe = depot.LoadTable("Records\\Item\\Axe.dbr");
    EXPECT_STREQ(axe.GetString("Class", ""), "Weapon");
    EXPECT_EQ(axe.GetInt("damage", 0), 30);
    // Found neither as a file nor in a database, as this depot has no archive; the result is an
    // empty table and a log line.
    EXPECT_EQ(depot.LoadTable("Records\\Item\\Bow.dbr").GetInt("damage", -1), -1);
    EXPECT_TRUE(log.Contains("TableDepot::Unable to open file (Records\\Item\\Bow.dbr)"));
    SetFileSystem(previous);
}

// The content builder writes only the database, so a tool-mode engine (the content tools, headless
// tests) must still find its records there; a loose record of the same name is the edited one.
TEST(TableDepot, ToolModeReadsTheDatabaseWhereNoLooseRecordExists) {
    Testing::TempDir dir;
    Testing::WriteFile(dir.path() / "records" / "terrain" / "rock.dbr", "Class,TerrainType,\nminimapRed,7,\n");
    FileSystem files;
    files.AddSource(0, dir.path().string() + "/", false, false);
    FileSystem* previous = GetFileSystem();
    SetFileSystem(&files);

    Testing::ArzBuilder arz;
    arz.Add("records\\terrain\\grass.dbr", Testing::RecordBytes().Entry(0, arz.Str("minimapRed"), {96}));
    // rock exists in both places with different values, 7 in the file and 128 here, so the number
    // read tells which one was used.
    arz.Add("records\\terrain\\rock.dbr", Testing::RecordBytes().Entry(0, arz.Str("minimapRed"), {128}));
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(arz.Build(), false));
    TableDepot depot;
    depot.SetArchive(&archive);
    depot.SetReadsFromArchive(false);

    // grass is only in the database, so 96 proves the fallback.
    EXPECT_EQ(depot.LoadTable("Records/Terrain/Grass.dbr").GetInt("minimapRed", 0), 96);
    EXPECT_EQ(depot.LoadTable("records\\terrain\\rock.dbr").GetInt("minimapRed", 0), 7);
    Testing::LogCapture log;
    // With neither a file nor a database entry, the record counts as missing even though an
    // archive is set.
    EXPECT_EQ(depot.LoadTable("records\\terrain\\lava.dbr").GetInt("minimapRed", -1), -1);
    EXPECT_TRUE(depot.IsMissing("records\\terrain\\lava.dbr"));
    SetFileSystem(previous);
}

} // namespace
} // namespace GAME
