#include "Engine/Files/FileSystem.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(TableDepot, ToolModeReadsLooseTextRecords) {
    Testing::TempDir dir;
    Testing::WriteFile(dir.path() / "records" / "item" / "axe.dbr", "Class,Weapon,\ndamage,30,\n");
    FileSystem files;
    files.AddSource(0, dir.path().string() + "/", false, false);
    FileSystem* previous = GetFileSystem();
    SetFileSystem(&files);

    TableDepot depot;
    depot.SetReadsFromArchive(false);
    Testing::LogCapture log;
    const LoadTable& axe = depot.LoadTable("Records\\Item\\Axe.dbr");
    EXPECT_STREQ(axe.GetString("Class", ""), "Weapon");
    EXPECT_EQ(axe.GetInt("damage", 0), 30);
    EXPECT_EQ(depot.LoadTable("Records\\Item\\Bow.dbr").GetInt("damage", -1), -1);
    EXPECT_TRUE(log.Contains("TableDepot::Unable to open file (Records\\Item\\Bow.dbr)"));
    SetFileSystem(previous);
}

} // namespace
} // namespace GAME
