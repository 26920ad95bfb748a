// The map kind over small content folders of its own: what it packs and what it refuses.
#include "Tools/ContentBuilder/Builder/MapKind.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Tools/ContentBuilder/Builder/RecordKind.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace GAME {
namespace {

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
    Testing::TempDir content;
    for (const auto& [path, text] : files) {
        Testing::WriteFile(content.path() / path, text);
    }
    ContentBuilder builder;
    builder.AddKind(std::make_unique<RecordKind>());
    builder.AddKind(std::make_unique<MapKind>());
    return builder.BuildOutputs(content.path(), problems);
}

TEST(MapKindTest, PacksTheMapIntoTheArchiveOfItsFirstFolder) {
    std::vector<BuildProblem> problems;
    const auto outputs = Build({{"Records/Ground.toml", kRecords},
                                {"Maps/Test/Test.layout", kLayout},
                                {"Maps/Test/West.level", kWest},
                                {"Maps/Test/East.level", kEast}},
                               problems);
    for (const BuildProblem& problem : problems) {
        ADD_FAILURE() << problem.ToString();
    }
    ASSERT_TRUE(outputs.contains("Resource/levels.arc"));
    // The same sources give the same bytes.
    std::vector<BuildProblem> again;
    EXPECT_EQ(Build({{"Records/Ground.toml", kRecords},
                     {"Maps/Test/Test.layout", kLayout},
                     {"Maps/Test/West.level", kWest},
                     {"Maps/Test/East.level", kEast}},
                    again)
                  .at("Resource/levels.arc"),
              outputs.at("Resource/levels.arc"));
}

TEST(MapKindTest, RefusesWhatMakesNoMap) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        const char* problem;
    };
    const std::string noRock = std::string(kRecords).replace(std::string(kRecords).find("[Rock]"), 6, "[Slate]");
    const std::string grassEntity = std::string(kEast) + "entity records\\ground\\grass.dbr 3 3\n";
    const Case cases[] = {
        {"a region without its level",
         {{"Records/Ground.toml", kRecords}, {"Maps/Test/Test.layout", kLayout}, {"Maps/Test/West.level", kWest}},
         "Maps/Test/Test.layout:3: the region's level Maps/Test/East.level does not exist"},
        {"a level no layout names",
         {{"Records/Ground.toml", kRecords},
          {"Maps/Test/Test.layout", "file Levels/Test/Test.map\nregion East 0 0\n"},
          {"Maps/Test/West.level", kWest},
          {"Maps/Test/East.level", kEast}},
         "Maps/Test/West.level: is the level of no region: no layout beside it names it"},
        {"a layer record that is missing",
         {{"Records/Ground.toml", noRock},
          {"Maps/Test/Test.layout", kLayout},
          {"Maps/Test/West.level", kWest},
          {"Maps/Test/East.level", kEast}},
         "Maps/Test/West.level: only 1 of the 2 layer records make a terrain type"},
        {"an entity whose record makes no entity",
         {{"Records/Ground.toml", kRecords},
          {"Maps/Test/Test.layout", kLayout},
          {"Maps/Test/West.level", kWest},
          {"Maps/Test/East.level", grassEntity}},
         "Maps/Test/East.level:3: the record records\\ground\\grass.dbr makes no entity"},
        {"a title whose tag is no text",
         {{"Records/Ground.toml", kRecords},
          {"Maps/Test/Test.layout", std::string(kLayout) + "title West tagAreaWest\n"},
          {"Maps/Test/West.level", kWest},
          {"Maps/Test/East.level", kEast}},
         "Maps/Test/Test.layout:5: the text tag tagAreaWest is not defined"},
        {"a level painted with a fog the layout lacks",
         {{"Records/Ground.toml", kRecords},
          {"Maps/Test/Test.layout", kLayout},
          {"Maps/Test/West.level", kWest},
          {"Maps/Test/East.level", std::string(kEast) + "sector fog Mist\n"}},
         "Maps/Test/East.level:3: the fog Mist is not defined by the layout"},
        {"maps without records",
         {{"Maps/Test/Test.layout", kLayout}, {"Maps/Test/West.level", kWest}, {"Maps/Test/East.level", kEast}},
         "Maps: the maps need the record database, which was not built"},
    };
    for (const Case& c : cases) {
        std::vector<BuildProblem> problems;
        Build(c.files, problems);
        ASSERT_EQ(problems.size(), 1u) << c.what;
        EXPECT_EQ(problems[0].ToString(), c.problem) << c.what;
    }
}

} // namespace
} // namespace GAME
