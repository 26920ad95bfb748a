// The map kind over small content folders of its own: what it packs and what it refuses.
#include "Tools/ContentBuilder/Builder/MapKind.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Tools/ContentBuilder/Builder/RecordKind.h"
#include "Tools/ContentBuilder/Builder/WorldConverters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace GAME {
namespace {

// Runs the content builder over small source trees written to a temporary folder, then checks
// either that the archive is packed or that the exact problem is reported. The source texts are
// constants; MapFiles and VaultFiles pair them with their paths and let a test replace some of
// them, and Build writes the tree, runs the builder and hands back outputs and problems. Each
// refusal case changes or drops one source of a tree that otherwise builds, so it expects exactly
// one problem. Those problems quote line numbers, so a line added to a constant shifts the
// expected texts.
constexpr const char* kRecords = R"([Grass]
Class = "TerrainType"
[Rock]
Class = "TerrainType"
[Stone]
Class = "Actor"
)";

constexpr const char* kLayout = R"(file Levels/Test/Test.map
region West 0 0
region East 16 0
start West 2 1 2
)";

// The hill rises 2 above the base height of 1, so its top reaches 3 and the rock layer, which
// begins above 2, has ground to cover.
constexpr const char* kWest = R"(ground 17 1
hill 8 8 4 2
layer records\ground\grass.dbr
layer records\ground\rock.dbr above 2
entity records\ground\stone.dbr 8 8 turn 90
)";

constexpr const char* kEast = R"(ground 17 1
layer records\ground\grass.dbr
)";

std::map<std::string, std::string> Build(const std::map<std::string, std::string>& files,
                                         std::vector<BuildProblem>& problems) {
    // The folder has to outlive BuildOutputs, which reads the sources from it; the outputs are
    // returned by value and do not depend on it.
    Testing::TempDir content;
    for (const auto& [path, text] : files) {
        Testing::WriteFile(content.path() / path, text);
    }
    ContentBuilder builder;
    // Turns the .mesh sources of the vault tree into the .msh files its records name; the
    // two-region map has no meshes.
    builder.AddConverter(MakeMeshConverter());
    builder.AddKind(std::make_unique<RecordKind>());
    builder.AddKind(std::make_unique<MapKind>());
    return builder.BuildOutputs(content.path(), problems);
}

/// The two-region map of the records, layout and levels above, any of them replaced.
std::map<std::string, std::string> MapFiles(std::string records = kRecords, std::string layout = kLayout,
                                            std::string west = kWest, std::string east = kEast) {
    return {{"Records/Ground.toml", std::move(records)},
            {"Maps/Test/Test.layout", std::move(layout)},
            {"Maps/Test/West.level", std::move(west)},
            {"Maps/Test/East.level", std::move(east)}};
}

// Takes the tree by value, so the caller's copy keeps the file. A path that is not in the tree
// erases nothing, and the case then fails for want of its problem.
std::map<std::string, std::string> Without(std::map<std::string, std::string> files, const std::string& path) {
    files.erase(path);
    return files;
}

void ExpectNoProblems(const std::vector<BuildProblem>& problems) {
    for (const BuildProblem& problem : problems) {
        // A non-fatal failure, so the loop goes on to list every problem instead of stopping at
        // the first.
        ADD_FAILURE() << problem.ToString();
    }
}

TEST(MapKindTest, PacksTheMapIntoTheArchiveOfItsFirstFolder) {
    std::vector<BuildProblem> problems;
    const auto outputs = Build(MapFiles(), problems);
    ExpectNoProblems(problems);
    ASSERT_TRUE(outputs.contains("Resource/levels.arc"));
    // The same sources give the same bytes.
    std::vector<BuildProblem> again;
    // The second build starts from a newly written folder, so the comparison covers the whole path
    // from sources to archive.
    EXPECT_EQ(Build(MapFiles(), again).at("Resource/levels.arc"), outputs.at("Resource/levels.arc"));
}

TEST(MapKindTest, ASoundThatStartsOnLoadIsPlacedWithoutTheRules) {
    // The builder makes each entity of a level from its record with no engine and no rules; a
    // sound object that starts on load draws its first period from the rules only in a game.
    const std::string records = std::string(kRecords) + R"([Birdsong]
Class = "SoundPak"
[Birds]
Class = "SoundObject"
mesh = ""
periodicSound = "records\\ground\\birdsong.dbr"
randomPeriod = true
randomPeriodMin = 5.0
randomPeriodMax = 15.0
startOnLoad = true
)";
    // The level text needs single backslashes, hence the escapes here. In the raw string above,
    // the doubled ones reach the TOML parser, which reduces them itself.
    const std::string west = std::string(kWest) + "entity records\\ground\\birds.dbr 4 4\n";
    std::vector<BuildProblem> problems;
    const auto outputs = Build(MapFiles(records, kLayout, west), problems);
    ExpectNoProblems(problems);
    EXPECT_TRUE(outputs.contains("Resource/levels.arc"));
}

TEST(MapKindTest, RefusesWhatMakesNoMap) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* problem;
    };
    // Renames the record but leaves West's layer line naming rock.dbr, so only grass is found: 1
    // of 2. East uses grass alone and adds no problem.
    const std::string noRock = std::string(kRecords).replace(std::string(kRecords).find("[Rock]"), 6, "[Slate]");
    const std::string grassEntity = std::string(kEast) + "entity records\\ground\\grass.dbr 3 3\n";
    // The layout naming only East also leaves out the start, since a start in a region not given
    // would be a fault of its own.
    const Case cases[] = {
        {"a region without its level", Without(MapFiles(), "Maps/Test/East.level"),
         "Maps/Test/Test.layout:3: the region's level Maps/Test/East.level does not exist"},
        {"a level no layout names", MapFiles(kRecords, "file Levels/Test/Test.map\nregion East 0 0\n"),
         "Maps/Test/West.level: is the level of no region: no layout beside it names it"},
        {"a layer record that is missing", MapFiles(noRock),
         "Maps/Test/West.level: only 1 of the 2 layer records make a terrain type"},
        {"an entity whose record makes no entity", MapFiles(kRecords, kLayout, kWest, grassEntity),
         "Maps/Test/East.level:3: the record records\\ground\\grass.dbr makes no entity"},
        {"a title whose tag is no text", MapFiles(kRecords, std::string(kLayout) + "title West tagAreaWest\n"),
         "Maps/Test/Test.layout:5: the text tag tagAreaWest is not defined"},
        {"a level painted with a fog the layout lacks",
         MapFiles(kRecords, kLayout, kWest, std::string(kEast) + "sector fog Mist\n"),
         "Maps/Test/East.level:3: the fog Mist is not defined by the layout"},
        {"a lake of a water type no line defines",
         MapFiles(kRecords, kLayout, kWest, std::string(kEast) + "lake Pond height 2 outline 4 4 8 4 6 8\n"),
         "Maps/Test/East.level:3: no water line defines the type 'Pond'"},
        {"maps without records", Without(MapFiles(), "Records/Ground.toml"),
         "Maps: the maps need the record database, which was not built"},
    };
    for (const Case& c : cases) {
        std::vector<BuildProblem> problems;
        Build(c.files, problems);
        // Fatal, because the next line reads problems[0]; it also ends the loop, so later cases do
        // not run after a wrong count.
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_EQ(problems[0].ToString(), c.problem) << c.what;
    }
}

// A vault of two cells by two below a field, entered through a gate on the field and left again
// through the doorway of the vault's gate cell.
constexpr const char* kVaultRecords = R"([Grass]
Class = "TerrainType"
[Crypt]
Class = "GridSystem"
cellSpacingX = 4.0
cellSpacingY = 4.0
cellSpacingZ = 4.0
wallPieceMidB = "Test/Floor.msh"
wallPieceMidI = "Test/Floor.msh"
feature = ["Test/Door.msh"]
[Gate]
Class = "GridEntrance"
mesh = "Test/Door.msh"
[Stone]
Class = "Actor"
)";
// Centred at -0.1 and 0.2 thick, the box has its top at height 0, and its 4 by 4 units fill one
// cell of the Crypt's spacing.
constexpr const char* kFloorMesh = "collision\nmaterial m colour 1 1 1\nbox m centre 0 -0.1 0 size 4 0.2 4\n";
// The same floor with a portal 2 wide and 2 high standing at z 1.5, inside the cell's half width
// of 2.
constexpr const char* kDoorMesh = "collision\nmaterial m colour 1 1 1\nbox m centre 0 -0.1 0 size 4 0.2 4\n"
                                  "portal points 1 0 1.5 -1 0 1.5 -1 2 1.5 1 2 1.5\n";
// The Vault lies 40 units along z, well past the Field's 16, so no edge is shared and only the
// gate can join the two.
constexpr const char* kVaultLayout = "file Levels/Test/Test.map\nregion Field 0 0\nregion Vault 0 40\n";
constexpr const char* kField = "ground 17 1\nlayer records\\ground\\grass.dbr\n"
                               "entity records\\ground\\gate.dbr 8 8 gate VaultGate\n";
// The gate sits in cell 0 1, where the feature line places the door piece with the portal. Its
// name must match the one on the Field's gate entity.
constexpr const char* kVault = "grid records/ground/crypt.dbr 2 1 2\n"
                               "room 0 0 2 2\n"
                               "feature 0 1 1\n"
                               "gate 0 1 VaultGate\n"
                               "entity records\\ground\\stone.dbr 5 5\n";

std::map<std::string, std::string> VaultFiles(std::string field, std::string vault,
                                              std::string records = kVaultRecords) {
    // The layout gives only region names; the Field is found as a .level and the Vault as a .grid.
    return {{"Records/Ground.toml", std::move(records)}, {"Resource/Test/Floor.mesh", kFloorMesh},
            {"Resource/Test/Door.mesh", kDoorMesh},      {"Maps/Test/Test.layout", kVaultLayout},
            {"Maps/Test/Field.level", std::move(field)}, {"Maps/Test/Vault.grid", std::move(vault)}};
}

TEST(MapKindTest, AGridRegionJoinsTheMapThroughItsGate) {
    std::vector<BuildProblem> problems;
    const auto outputs = Build(VaultFiles(kField, kVault), problems);
    ExpectNoProblems(problems);
    ASSERT_TRUE(outputs.contains("Resource/levels.arc"));
    std::vector<BuildProblem> again;
    EXPECT_EQ(Build(VaultFiles(kField, kVault), again).at("Resource/levels.arc"), outputs.at("Resource/levels.arc"));

    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* problem;
    };
    const std::string noGate = "ground 17 1\nlayer records\\ground\\grass.dbr\n";
    const std::string twoGates = std::string(kField) + "entity records\\ground\\gate.dbr 4 4 gate VaultGate\n";
    // The 29 characters replaced are "grid records/ground/crypt.dbr", so the size 2 1 2 stays. The
    // new record exists but is a terrain type.
    const std::string noPieceSet = std::string(kVault).replace(0, 29, "grid records/ground/grass.dbr");
    // Two cells of 4 units make the grid 8 wide, so x 9 is outside while z 5 is within.
    const std::string outside = std::string(kVault) + "entity records\\ground\\stone.dbr 9 5\n";
    const Case cases[] = {
        {"a gate that leads nowhere", VaultFiles(noGate, kVault),
         "Maps/Test/Vault.grid:4: the gate VaultGate leads nowhere: no other region names it"},
        {"a gate named twice on one side", VaultFiles(twoGates, kVault),
         "Maps/Test/Field.level:4: the gate VaultGate is named more than once on a side"},
        {"a grid whose record is no piece set", VaultFiles(kField, noPieceSet),
         "Maps/Test/Vault.grid:1: the piece set records/ground/grass.dbr makes no grid system"},
        {"an entity outside the grid", VaultFiles(kField, outside),
         "Maps/Test/Vault.grid:6: the entity stands outside the grid"},
    };
    for (const Case& c : cases) {
        std::vector<BuildProblem> refused;
        Build(c.files, refused);
        // The message shows the first problem when the count is wrong, and the check for empty
        // keeps it from indexing a vector with nothing in it.
        ASSERT_EQ(refused.size(), 1u) << c.what << (refused.empty() ? "" : refused[0].ToString());
        EXPECT_EQ(refused[0].ToString(), c.problem) << c.what;
    }
}

} // namespace
} // namespace GAME
