/*
 * Tests the content builder from the source tree to the files the game opens. A test writes
 * sources into a temporary content folder, builds them either in memory or into a data folder, and
 * then checks the problems reported or loads the outputs back through the engine's own archive,
 * file system, text and settings readers. Refusals are compared by file, line and message, so
 * blank lines and comments in the written sources matter. The global file system is replaced only
 * inside LoadBuiltTexts, which also puts it back.
 */
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Options/SettingsTable.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Engine/Text/LocalizationManager.h"
#include "Tests/Support/ArcFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace GAME {
namespace {

using ::testing::HasSubstr;
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

/// Runs the builder with the game's own kinds over the content folder into the data folder, as the
/// content target does; the problems it met, a line each (empty when none).
std::string RunBuilder(const std::filesystem::path& content, const std::filesystem::path& data) {
    // Each run gets its own builder, so a rebuild in the same test starts without any state in the
    // builder object.
    ContentBuilder builder;
    AddStandardKinds(builder);
    std::string problems;
    // Run builds into data and hands back the problems; callers compare the joined text with an
    // empty string to recognise a build without refusals.
    for (const BuildProblem& problem : builder.Run(content, data)) {
        problems += problem.ToString() + "\n";
    }
    return problems;
}

/// Loads the language into the manager from the texts built into the data folder, their archives
/// the game's only files meanwhile. `whileMounted` runs before the game's files are put back, for
/// questions that read the archives again.
void LoadBuiltTexts(LocalizationManager& manager, const std::filesystem::path& data, const std::string& language,
                    const std::function<void()>& whileMounted = {}) {
    // Only the Text folder is served, with archives on, so the texts come from language archives
    // such as text_en.arc and no loose file can stand in for them.
    FileSystem files;
    files.AddSource(0, (data / "Text").string(), true, false);
    FileSystem* previous = GetFileSystem();
    SetFileSystem(&files);
    // Log entries made during the load go to this capture instead of the sink that was installed
    // before.
    Testing::LogCapture log;
    manager.Load(language);
    if (whileMounted) {
        whileMounted();
    }
    // files dies with this function, so the global pointer must leave it here. The manager goes on
    // answering LookupTag afterwards from what Load took in, and the tests rely on that.
    SetFileSystem(previous);
}

// A content tree written into a fresh folder and built with the game's own kinds.
class ContentTree {
public:
    // Paths are relative to the content folder and start with the kind of source, as in
    // Records/Lights/Fire.toml; WriteFile makes the folders that are missing.
    void Write(const std::string& path, std::string_view text) { WriteFile(content_.path() / path, text); }

    /// Builds the tree into the data folder; the problems met, as RunBuilder gives them.
    std::string BuildInto(const std::filesystem::path& data) const { return RunBuilder(content_.path(), data); }

    // Builds without a data folder: the result maps an output path, such as Database/database.arz,
    // to the bytes of that file. The problems go to problems_, which is not emptied here, so a
    // test that wants a separate set takes a new ContentTree.
    std::map<std::string, std::string> Build() {
        ContentBuilder builder;
        AddStandardKinds(builder);
        return builder.BuildOutputs(content_.path(), problems_);
    }

    // Reports on Build only; BuildInto returns its problems directly and leaves problems_ alone.
    std::string Problems() const {
        std::string all;
        for (const BuildProblem& problem : problems_) {
            all += problem.ToString() + "\n";
        }
        return all;
    }

    // Open to the tests, which delete sources between two builds and count the problems.
    TempDir content_;
    std::vector<BuildProblem> problems_;
};

// Joins the fixture with one ContentTree, so that a test calls Write and Build directly. Tests
// that go through several trees make further ContentTree objects of their own, since a file once
// written stays in its tree.
class ContentBuilderTest : public ::testing::Test, public ContentTree {};

// Loads one record by name, or gives null when the archive has none. The table receives the
// archive's address; the test declares the archive before its tables, so the archive outlives
// them.
std::unique_ptr<LoadTableBinary> FindTable(DatabaseArchive& archive, std::string_view name) {
    const auto bytes = archive.FindRecord(name);
    if (!bytes) {
        return nullptr;
    }
    auto table = std::make_unique<LoadTableBinary>(&archive, std::string(name));
    MemoryReader reader(*bytes);
    table->ParseBinary(reader);
    return table;
}

// kRecords uses both tags. A record naming a tag that no text defines is refused, so the tests
// with records write a text file as well.
constexpr std::string_view kTexts = "tagTorch=Torch\ntagCampfire=Camp fire\n";

// Four tables of one file, each to become a record named after the file's path and the table:
// Torch in Records/Lights/Fire.toml is records\lights\fire\torch.dbr. They cover a parent named by
// its table alone (Torch) and by its full path (Campfire), values overridden and inherited,
// arrays, a reference to another record, and a record with a Class but no parent (Lantern).
constexpr std::string_view kRecords = R"(# lights
[FlameBase]
description = "tagTorch"
castsShadows = true
radius = 6.0
color = [1.0, 0.5, 0.25]
flickerEquation = "(level*2)+1"

[Torch]
_parent = "FlameBase"
radius = 7.5
count = -3
sparks = [4, 0, 9]
spare = "Records/Lights/Fire/Campfire.dbr"

[Campfire]
_parent = "records/lights/fire/flamebase.dbr"
description = "tagCampfire"
names = ["a", "b"]

[Lantern]
Class = "LightTorch"
radius = 4.5
castsShadows = true
)";

// Reads the built database back with the engine's own reader, so what the builder writes and what
// the game understands are tested against each other.
TEST_F(ContentBuilderTest, RecordsWithInheritanceLoadThroughTheDatabaseArchive) {
    Write("Text/Text_EN/UI.txt", kTexts);
    Write("Records/Lights/Fire.toml", kRecords);
    const auto outputs = Build();
    ASSERT_TRUE(problems_.empty()) << Problems();
    // Ends the test here when the database is absent, as at() on the next line would throw.
    ASSERT_TRUE(outputs.contains("Database/database.arz"));
    // A reference into outputs, so the bytes given to the archive stay in place for the rest of
    // the test.
    const std::string& file = outputs.at("Database/database.arz");

    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), false));
    EXPECT_NE(archive.GetChecksum(), 0u);
    // Record names are stored lower case with backslashes.
    EXPECT_GE(archive.FindStringIndex("records\\lights\\fire\\torch.dbr"), 0);
    // This lookup compares the exact spelling and gives -1, whereas FindRecord, behind FindTable,
    // accepts the same mixed-case path with slashes just below.
    EXPECT_EQ(archive.FindStringIndex("Records/Lights/Fire/Torch.dbr"), -1);

    auto torch = FindTable(archive, "Records/Lights/Fire/Torch.dbr");
    ASSERT_NE(torch, nullptr);
    // Neither Torch nor its parent FlameBase sets a Class, so the caller's default comes back.
    EXPECT_STREQ(torch->GetString("Class", "none"), "none");
    // Torch's own 7.5 wins over the 6.0 of FlameBase, while castsShadows and description are not
    // set in Torch and come from the parent.
    EXPECT_FLOAT_EQ(torch->GetFloat("radius", 0.0f), 7.5f);
    EXPECT_TRUE(torch->GetBool("castsShadows", false));
    EXPECT_EQ(torch->GetInt("count", 0), -3);
    EXPECT_EQ(torch->GetInt("radius", 42), 42); // a float stays a float
    EXPECT_STREQ(torch->GetString("description", ""), "tagTorch");
    // The source spells this reference Records/Lights/Fire/Campfire.dbr; it is stored in the same
    // form as the record names, lower case with backslashes.
    EXPECT_STREQ(torch->GetString("spare", ""), "records\\lights\\fire\\campfire.dbr");
    std::vector<float> color;
    torch->GetFloatArray("color", color);
    // 1.0, 0.5 and 0.25 have exact binary forms, so plain equality holds for the floats.
    EXPECT_EQ(color, (std::vector<float>{1.0f, 0.5f, 0.25f}));
    std::vector<int> sparks;
    torch->GetIntArray("sparks", sparks);
    EXPECT_EQ(sparks, (std::vector<int>{4, 0, 9}));
    // _parent only steers the builder: inheritance is resolved at build time, and the key does not
    // reach the stored record.
    EXPECT_STREQ(torch->GetString("_parent", "none"), "none");

    auto campfire = FindTable(archive, "records\\lights\\fire\\campfire.dbr");
    ASSERT_NE(campfire, nullptr);
    // Inherited through the parent's full path. The value is FlameBase's 6.0, which Torch's
    // override does not touch.
    EXPECT_FLOAT_EQ(campfire->GetFloat("radius", 0.0f), 6.0f);
    EXPECT_STREQ(campfire->GetString("description", ""), "tagCampfire");
    // Elements count from 0, so index 1 is the second name.
    EXPECT_EQ(campfire->GetStringAt("names", 1, ""), "b");
    EXPECT_STREQ(campfire->GetString("flickerEquation", ""), "(level*2)+1");
    // A parent is also stored as a record in its own right, not just used as a template.
    EXPECT_NE(FindTable(archive, "records/lights/fire/flamebase.dbr"), nullptr);
    auto lantern = FindTable(archive, "Records/Lights/Fire/Lantern.dbr");
    ASSERT_NE(lantern, nullptr);
    EXPECT_STREQ(lantern->GetString("Class", ""), "LightTorch");
    EXPECT_FLOAT_EQ(lantern->GetFloat("radius", 0.0f), 4.5f);
    // The file as a whole gives no record; only the tables in it do.
    EXPECT_EQ(FindTable(archive, "records/lights/fire.dbr"), nullptr);
}

// Each row writes one bad record file, and the build must then produce no output and report a
// problem at the stated place with the stated words.
TEST_F(ContentBuilderTest, RefusalsNameTheFileAndLine) {
    // The first member labels the row in failure messages and the second is the text of
    // Records/Bad.toml. The last two are fragments that the joined problems must contain, so a
    // further problem in the same row does not fail it.
    struct Case {
        const char* what;
        const char* records;
        const char* where;
        const char* message;
    };
    const Case cases[] = {
        {"dangling reference", "[A]\nClass = \"Light\"\n\nother = \"records/nowhere/b.dbr\"\n",
         "Records/Bad.toml:4:", "records/nowhere/b.dbr, which does not exist"},
        {"unknown class", "[A]\n\nClass = \"Wizardry\"\n", "Records/Bad.toml:3:", "unknown class \"Wizardry\""},
        {"missing text tag", "[A]\nname = \"tagNowhere\"\n", "Records/Bad.toml:2:", "text tag tagNowhere"},
        {"bad equation", "[A]\n\n\ndamageEquation = \"2+*\"\n", "Records/Bad.toml:4:", "does not parse"},
        {"missing parent", "[A]\n_parent = \"Ghost\"\n", "Records/Bad.toml:2:", "records\\bad\\ghost.dbr"},
        {"parent loop", "[A]\n_parent = \"B\"\n[B]\n_parent = \"A\"\n", "Records/Bad.toml:", "loop"},
        {"mixed array", "[A]\nvalues = [1, \"two\"]\n", "Records/Bad.toml:2:", "mixes values"},
        {"nested table", "[A]\n[A.inner]\nx = 1\n", "Records/Bad.toml:2:", "cannot store"},
        {"not a table", "x = 1\n", "Records/Bad.toml:1:", "not a record"},
        {"empty file", "# nothing yet\n", "Records/Bad.toml:1:", "holds no record"},
        {"empty table", "[A]\nx = 1\n\n[B]\n", "Records/Bad.toml:4:", "the record B holds no value"},
        {"syntax", "[A]\nx = = 1\n", "Records/Bad.toml:2:", ""},
        {"wide integer", "[A]\nx = 5000000000\n", "Records/Bad.toml:2:", "outside 32 bits"},
        {"missing picture", "[A]\nbitmapName = \"UI/Nowhere.tex\"\n",
         "Records/Bad.toml:2:", "names the picture UI/Nowhere.tex, which no source below Resource/ makes"},
        {"missing mesh", "[A]\n\nmesh = \"Items/Ghost.msh\"\n",
         "Records/Bad.toml:3:", "names the mesh Items/Ghost.msh"},
        {"missing animation", "[A]\nidle = \"Creatures/Wolf/Idle.anm\"\n",
         "Records/Bad.toml:2:", "names the animation Creatures/Wolf/Idle.anm"},
        {"trailing operator", "[A]\ngoldAmountEquation = \"generatorLevel*4+(\"\n",
         "Records/Bad.toml:2:", "second operator"},
        {"operator for a value", "[A]\ndamageEquation = \"a+*b\"\n", "Records/Bad.toml:2:", "\"a+*b\""},
        {"chain without brackets", "[A]\ncostEquation = \"a+b+c\"\n", "Records/Bad.toml:2:", "second operator"},
        {"name into digits", "[A]\nlevelEquation = \"level2*3\"\n", "Records/Bad.toml:2:", "into a number"},
        {"open bracket", "[A]\nlevelEquation = \"a+(b*c\"\n", "Records/Bad.toml:2:", "leaves a bracket open"},
        {"unknown variable", "[A]\ngoldAmountEquation2 = \"generatorLevel*moonPhase\"\n",
         "Records/Bad.toml:2:", "names the variable moonPhase"},
        {"invalid UTF-8", "[A]\nname = \"caf\xC3\"\n", "Records/Bad.toml:2:", ""},
        {"integer for a float", "[A]\nClass = \"Light\"\nradius = 4\n",
         "Records/Bad.toml:3:", "\"radius\" holds integer values, but Light reads it as float"},
        {"string for a boolean", "[A]\nClass = \"Light\"\n\ncastsShadows = \"yes\"\n",
         "Records/Bad.toml:4:", "Light reads it as boolean"},
        {"inherited wrong type", "[Base]\n\n\"color.r\" = 1\n[A]\n_parent = \"Base\"\nClass = \"Light\"\n",
         "Records/Bad.toml:3:", "\"color.r\" holds integer values"},
        {"key a light never reads", "[A]\nClass = \"LightTorch\"\nradius = 4.0\n\nflicker = 0.5\n",
         "Records/Bad.toml:5:", "\"flicker\" is read by nothing that loads or uses a record of LightTorch"},
        {"inherited key nobody reads",
         "[Base]\ndescription = \"tagTorch\"\n[A]\n_parent = \"Base\"\nClass = \"Light\"\n",
         "Records/Bad.toml:2:", "\"description\" is read by nothing that loads or uses a record of Light"},
        {"key a skill's profile never reads", "[A]\nClass = \"Skill\"\nskillMaxLevel = 3\nskillManaCosts = 2.0\n",
         "Records/Bad.toml:4:", "\"skillManaCosts\" is read by nothing"},
        // Characters, equipment, fixed items and loot tables are also read after they load.
        {"key a monster never reads", "[A]\nClass = \"Monster\"\nunarmedRunAnim = \"\"\n\nflightSpeed = 2.0\n",
         "Records/Bad.toml:5:", "\"flightSpeed\" is read by nothing that loads or uses a record of Monster"},
        {"key a sword never reads", "[A]\nClass = \"WeaponMelee_Sword\"\noffensivePhysicalMin = 2.0\nglow = 1.0\n",
         "Records/Bad.toml:4:", "\"glow\" is read by nothing that loads or uses a record of WeaponMelee_Sword"},
        {"key a chest never reads", "[A]\nClass = \"FixedItemContainer\"\ngoldGeneratorChance = 5.0\nlockTime = 2.0\n",
         "Records/Bad.toml:4:", "\"lockTime\" is read by nothing that loads or uses a record of FixedItemContainer"},
        {"loot slot past the last", "[A]\nClass = \"LootMasterTable\"\nloot6Chance = 5.0\nloot7Chance = 5.0\n",
         "Records/Bad.toml:4:", "\"loot7Chance\" is read by nothing"},
        {"a timing read later as a float", "[A]\nClass = \"FixedItemShrine\"\nshrineRadius = 4\n",
         "Records/Bad.toml:3:", "\"shrineRadius\" holds integer values, but FixedItemShrine reads it as float"},
        {"item cost variable", "[A]\nweaponCostEquation = \"itemBaseCost*moonPhase\"\n",
         "Records/Bad.toml:2:", "names the variable moonPhase"},
        {"requirement variable", "[A]\nswordStrengthEquation = \"heroLevel*3\"\n",
         "Records/Bad.toml:2:", "names the variable heroLevel"},
        {"experience variable", "[A]\nexperienceEquation = \"monsterLevel*goldAmount\"\n",
         "Records/Bad.toml:2:", "names the variable goldAmount"},
        {"spawn count variable", "[A]\nnumSpawnMaxEquation = \"chestLevel+1\"\n",
         "Records/Bad.toml:2:", "names the variable chestLevel"},
        {"proxy variable", "[A]\ndifficultyEquation = \"averagePlayerLevel*chestLevel\"\n",
         "Records/Bad.toml:2:", "names the variable chestLevel"},
        {"pool count variable", "[A]\nchampionMaxEquation = \"numberOfPlayers+heroLevel\"\n",
         "Records/Bad.toml:2:", "names the variable heroLevel"},
        {"market level variable", "[A]\nplayerLevelEquation = \"averagePlayerLevel-charLevel\"\n",
         "Records/Bad.toml:2:", "names the variable charLevel"},
        {"regeneration variable", "[A]\nlifeRegenEquation = \"lifeTotal*averagePlayerLevel\"\n",
         "Records/Bad.toml:2:", "names the variable averagePlayerLevel"},
        // The rules describe an attribute by its kind's tag, whichever record grants it.
        {"attribute text of a bonus record", "[A]\ndefensivePhysical = 10.0\n", "Records/Bad.toml:2:",
         "\"defensivePhysical\" is described with the text tag DefensePhysical, which no text defines"},
        {"attribute text of a sword",
         "[A]\nClass = \"WeaponMelee_Sword\"\noffensivePhysicalMin = 2.0\n"
         "offensiveColdMin = [3.0]\n",
         "Records/Bad.toml:4:", "with the text tag DamageCold"},
        {"chance text of an attribute", "[A]\ncharacterStrength = 0.0\nskillCooldownReductionChance = 20.0\n",
         "Records/Bad.toml:3:", "with the text tag ChanceOfTag"},
        {"inherited attribute text",
         "[Base]\n\ncharacterLife = 5\n[A]\n_parent = \"Base\"\nClass = \"ArmorJewelry_Ring\"\n",
         "Records/Bad.toml:3:", "with the text tag CharacterLife"},
        {"speed word",
         "[A]\nClass = \"WeaponMelee_Sword\"\ncharacterBaseAttackSpeedTag = \"CharacterAttackSpeedBrisk\"\n",
         "Records/Bad.toml:3:", "names the text tag CharacterAttackSpeedBrisk, which no text defines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree per row: in a shared one, problems_ could still hold the fragments of earlier
        // rows, and a row could pass on them.
        ContentTree tree;
        tree.Write("Text/Text_EN/UI.txt", kTexts);
        tree.Write("Records/Bad.toml", c.records);
        // One refusal withholds all outputs, the text archive included, although UI.txt itself is
        // in order.
        EXPECT_TRUE(tree.Build().empty());
        // A failed ASSERT returns from the test body, so the rows after it are not tried.
        ASSERT_FALSE(tree.problems_.empty());
        EXPECT_THAT(tree.Problems(), HasSubstr(c.where));
        EXPECT_THAT(tree.Problems(), HasSubstr(c.message));
    }
}

// A record file that does not parse is refused once: what refers to its records, whose names
// are unknown, is not refused again, while a reference to a record of no file still is.
TEST_F(ContentBuilderTest, ARecordFileThatFailsAddsNoFollowOnRefusals) {
    Write("Text/Text_EN/UI.txt", kTexts);
    // The third line does not parse, so the whole file is refused there and Wolf never becomes a
    // known record.
    Write("Records/Creatures/Beasts.toml", "[Wolf]\nClass = \"Monster\"\nx = = 1\n");
    Write("Records/Uses.toml", "[Pup]\n_parent = \"records/creatures/beasts/wolf.dbr\"\n"
                               "[Den]\nguard = \"Records/Creatures/Beasts/Wolf.dbr\"\n"
                               "other = \"Records/Nowhere/Bear.dbr\"\n");
    EXPECT_TRUE(Build().empty());
    EXPECT_THAT(Problems(), HasSubstr("Records/Creatures/Beasts.toml:3:"));
    EXPECT_THAT(Problems(), HasSubstr("Records/Uses.toml:5: \"other\" names the record Records/Nowhere/Bear.dbr"));
    EXPECT_EQ(problems_.size(), 2u) << Problems();
}

TEST_F(ContentBuilderTest, ReferencesToPackedFilesAndFullyReadEquationsPass) {
    Write("Text/Text_EN/UI.txt", kTexts);
    // The bytes are no real mesh, and the build accepts them: the reference below needs the file
    // to be there, not to be readable as a mesh.
    Write("Resource/Items/Axe.msh", "packed as it is");
    Write("Resource/Creatures/Wolf/Run.anm", "packed as it is");
    // Everything here must pass. Items/AXE.msh finds Axe.msh, so the case of a reference does not
    // matter; the hit equation may open with a square bracket and close with a round one; and each
    // equation uses variables its key allows. Several keys are counterparts of refused rows above:
    // shrineRadius is 4.0 here and 4 there, and loot6Chance passes where loot7Chance does not.
    Write(
        "Records/Good.toml",
        "[A]\nmesh = \"Items/AXE.msh\"\ngoldAmountEquation = \"(generatorLevel*4)+(averagePlayerLevel*2)\"\n"
        "probabilityToHitEquation = \"[75+offensiveAbilityDV) - defensiveAbilityDV\"\n"
        "weaponCostEquation = \"(itemBaseCost+itemPrefixCost)+damageCount\"\nswordStrengthEquation = \"itemLevel*3\"\n"
        "experienceEquation = \"monsterExperience*2\"\nnumSpawnMinEquation = \"proxyLevel+1\"\n"
        "characterDifficultyEquation = \"(entryDifficulty*2)+characterLevel\"\nspawnMinEquation = \"poolValue/10\"\n"
        "playerLevelEquation = \"maxPlayerLevel-1\"\nmanaRegenEquation = \"(manaTotal*0.01)+intelligence\"\n"
        "levelEquation = \"averagePlayerLevel/5\"\n"
        "[L]\nClass = \"Light\"\nradius = 4.0\ncastsShadows = true\n\"color.r\" = 1.0\n"
        // Read only by the profile the rules make of a skill's record, not by the skill's own load.
        "[S]\nClass = \"Skill\"\nskillDisplayName = \"tagTorch\"\nskillMaxLevel = 3\nskillTier = 1\n"
        // Read after the record loads: a monster's animations, gear rolls, controller set-up and
        // drops; a sword's bonuses; a shrine's timings and loot; a loot table's slots and affixes.
        "[M]\nClass = \"Monster\"\nunarmedRunAnim = \"Creatures/Wolf/Run.anm\"\nchanceToEquipHead = 50.0\n"
        "lootHeadItem6 = [\"\"]\nchanceToEquipHeadItem6 = 1\nlongRangeMax = 12.0\nchanceToEquipMisc3 = 10.0\n"
        "specialAttack5Chance = 20.0\n"
        // A character's own attributes are shown as figures, never described; neither is a
        // template its children are checked for, nor an attribute of 0, which is absent.
        "[MonsterBase]\ndefensiveCold = 5.0\n"
        "[N]\n_parent = \"MonsterBase\"\nClass = \"Monster\"\ndefensivePhysical = 10.0\ncharacterRunSpeed = 2.0\n"
        "[P]\ndefensivePierce = 0.0\ncharacterStrength = [0.0]\n"
        "[W]\nClass = \"WeaponMelee_Sword\"\noffensivePhysicalMin = 2.0\ncharacterBaseAttackSpeed = 1.0\n"
        "[H]\nClass = \"FixedItemShrine\"\nshrineRadius = 4.0\noneTimeUse = true\ngoldGeneratorChance = 5.0\n"
        "[T]\nClass = \"LootMasterTable\"\nloot6Chance = 5.0\nloot6Weight6 = 1\nnumberWeights = [1, 2]\n"
        "[F]\nClass = \"LootItemTable_FixedWeight\"\nprefixRandomizerChance = 10.0\nbrokenOnly = 1\n");
    EXPECT_FALSE(Build().empty());
    // Comparing the text rather than a count makes a failure print which key was refused and why.
    EXPECT_EQ(Problems(), "");
}

// The game passes over an animation's track for a bone the mesh lacks, so such a bone is refused
// where the animation names it, for the animations a record with the mesh names itself and those
// of its animation table.
TEST_F(ContentBuilderTest, AnAnimationMovingABoneItsMeshLacksIsRefusedAtTheBone) {
    Write("Text/Text_EN/UI.txt", kTexts);
    // The sources are .mesh and .anim files, while the records name the built .msh and .anm. This
    // skeleton has two bones, Root and Body.
    Write("Resource/Creatures/Toad/Toad.mesh",
          "skinned\nmaterial skin colour 1 1 1\nbone Root - 0 0 0\n"
          "bone Body Root 0 0.5 0\nbox skin centre 0 0.5 0 size 1 1 1 bone Body\n");
    // Sit moves only bones the mesh has, so it must not be reported.
    Write("Resource/Creatures/Toad/Sit.anim", "frames 2\nrate 24\nbone Root\nkey 0\nbone Body\nkey 0\n");
    Write("Resource/Creatures/Toad/Hop.anim",
          "frames 2\nrate 24\nbone Root\nkey 0 rotate 1 0 0 0\nbone Tongue\nkey 0 position 0 0 0.1\n");
    Write("Resource/Creatures/Toad/Croak.anim", "frames 2\nrate 24\nbone Body\nkey 0\nbone Throat\nkey 1\n");
    Write("Records/Creatures/Toads.toml",
          "[ToadMoves]\nunarmedDieAnim1 = \"Creatures/Toad/Croak.anm\"\n"
          "[Toad]\nClass = \"Monster\"\nmesh = \"Creatures/Toad/Toad.msh\"\n"
          "charAnimationTableName = \"records/creatures/toads/toadmoves.dbr\"\n"
          "unarmedAttackIdleAnim = \"Creatures/Toad/Sit.anm\"\nunarmedRunAnim = \"Creatures/Toad/Hop.anm\"\n");
    Testing::TempDir data;
    // The whole text is compared, so the order counts as well: the record's own animation comes
    // before the one from its table. Each message starts with the bone's place in the animation
    // source and ends with the record line that names the animation.
    EXPECT_EQ(BuildInto(data.path()),
              "Resource/Creatures/Toad/Hop.anim:5: the bone \"Tongue\" is not in the skeleton of "
              "Creatures/Toad/Toad.msh, on which records\\creatures\\toads\\toad.dbr plays this animation "
              "(Records/Creatures/Toads.toml:8)\n"
              "Resource/Creatures/Toad/Croak.anim:5: the bone \"Throat\" is not in the skeleton of "
              "Creatures/Toad/Toad.msh, on which records\\creatures\\toads\\toad.dbr plays this animation "
              "(Records/Creatures/Toads.toml:2)\n");
}

TEST_F(ContentBuilderTest, MountsBecomeArchivesReadThroughTheFileSystem) {
    const std::string big = Testing::ContentBytes(600000, 7); // three compressed parts
    Write("Resource/UI/Icons/Sword.PNG", "small icon");
    Write("Resource/UI/Big.bin", big);
    Write("Audio/Ambience/Wind.wav", "RIFF....");
    // Each folder below a mount becomes an archive, Resource/UI turning into Resource/ui.arc. A
    // file right below Resource lies in no such folder, and the first build has to refuse it.
    Write("Resource/Loose.bin", "x");
    std::map<std::string, std::string> outputs = Build();
    EXPECT_THAT(Problems(), HasSubstr("Resource/Loose.bin: a file right below a mount"));

    TempDir data;
    // Without the stray file the same tree must build, this time into a data folder.
    std::remove((content_.path() / "Resource/Loose.bin").c_str());
    ASSERT_EQ(BuildInto(data.path()), "");
    ASSERT_TRUE(std::filesystem::exists(data.path() / "Resource/ui.arc"));
    ASSERT_TRUE(std::filesystem::exists(data.path() / "Audio/ambience.arc"));

    // Both mounts share one file system, and a path starts with the archive's name, not the
    // mount's: UI/Icons/Sword.PNG is icons/sword.png within ui.arc.
    FileSystem files;
    ASSERT_TRUE(files.AddSource(0, (data.path() / "Resource").string(), true, false));
    ASSERT_TRUE(files.AddSource(0, (data.path() / "Audio").string(), true, false));
    // ui/big.bin was written as UI/Big.bin and Ambience/wind.wav as Ambience/Wind.wav, so the
    // lookups must ignore case.
    for (const auto& [path, expected] : std::map<std::string, std::string>{
             {"UI/Icons/Sword.PNG", "small icon"}, {"ui/big.bin", big}, {"Ambience/wind.wav", "RIFF...."}}) {
        SCOPED_TRACE(path);
        std::unique_ptr<File> file = files.OpenFile(path, 0);
        ASSERT_NE(file, nullptr);
        const uint8_t* bytes = file->MapAll();
        ASSERT_NE(bytes, nullptr);
        // The length comes from GetSize, so the comparison covers the whole file instead of
        // stopping at a zero byte.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), file->GetSize()), expected);
        file->Unmap();
        files.CloseFile(file);
    }
    // Names inside the archive are stored in lower case.
    EXPECT_THAT(ReadFile(data.path() / "Resource/ui.arc"), HasSubstr(std::string("icons/sword.png\0", 16)));
}

TEST_F(ContentBuilderTest, TextsAreUtf16ForTheLocalizationManager) {
    // The line ends are mixed: one CR LF, a blank line, and a last line without any. tagHello must
    // come out without the CR, and tagLast must not be lost.
    Write("Text/Text_EN/UI.txt", "tagHello=Grüß dich\r\ntagWide=\xF0\x9F\x94\xA5 fire\n\ntagLast=end");
    // Starts with the UTF-8 byte order mark. If that became part of the first tag, tagGreeting
    // would not be found.
    Write("Text/Text_EN/Dialog.txt", "\xEF\xBB\xBFtagGreeting=Well met\n");
    TempDir data;
    ASSERT_EQ(BuildInto(data.path()), "");
    const std::string ui = ReadFile(data.path() / "Text/text_en.arc");
    // Six characters and the closing zero make 7; UI.txt is stored in lower case.
    EXPECT_THAT(ui, HasSubstr(std::string("ui.txt\0", 7)));

    LocalizationManager manager;
    LoadBuiltTexts(manager, data.path(), "English");
    EXPECT_EQ(manager.LookupTag("tagHello"), L"Grüß dich");
    EXPECT_EQ(manager.LookupTag("tagLast"), L"end");
    EXPECT_EQ(manager.LookupTag("tagGreeting"), L"Well met");
    // One wide character per UTF-16 unit: the surrogate pair arrives as two.
    EXPECT_EQ(manager.LookupTag("tagWide"), std::wstring(L"\xD83D\xDD25 fire"));
}

TEST_F(ContentBuilderTest, EachLanguageOfTheTextsIsAnArchiveOfItsOwnWithEveryEnglishTag) {
    Write("Text/Text_EN/Dialog.txt", "tagGreeting=Well met\n");
    Write("Text/Text_EN/UI.txt", "tagHello=Hello\n");
    Write("Text/Text_DE/Dialog.txt", "tagGreeting=Gut getroffen\n");
    // The comment line defines no tag, so both languages hold the same two tags and the build
    // passes.
    Write("Text/Text_DE/UI.txt", "// Nur die Begrüßung.\ntagHello=Grüß dich\n");
    TempDir data;
    ASSERT_EQ(BuildInto(data.path()), "");
    EXPECT_TRUE(std::filesystem::exists(data.path() / "Text/text_en.arc"));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "Text/text_de.arc"));

    LocalizationManager manager;
    // Whether a language is there is asked of the archives themselves.
    LoadBuiltTexts(manager, data.path(), "German", [&] {
        // Text_DE was built and nothing was for French, so the two answers must differ.
        EXPECT_TRUE(manager.IsLanguageAvailable(manager.GetLanguageIndex("German")));
        EXPECT_FALSE(manager.IsLanguageAvailable(manager.GetLanguageIndex("French")));
    });
    EXPECT_EQ(manager.LookupTag("tagHello"), L"Grüß dich");
    EXPECT_EQ(manager.LookupTag("tagGreeting"), L"Gut getroffen");

    // A tag that one language has and another lacks is refused, with the file and line that
    // define it, whichever language lacks it.
    ContentTree tree;
    tree.Write("Text/Text_EN/UI.txt", "tagHello=Hello\ntagBye=Farewell\n");
    tree.Write("Text/Text_DE/UI.txt", "tagHello=Hallo\n// nur hier\ntagNurDeutsch=Ja\n");
    EXPECT_TRUE(tree.Build().empty());
    EXPECT_THAT(tree.Problems(), HasSubstr("Text/Text_EN/UI.txt:2: the texts of Text_DE lack the tag tagBye"));
    EXPECT_THAT(tree.Problems(), HasSubstr("Text/Text_DE/UI.txt:3: the English texts lack the tag tagNurDeutsch"));
    EXPECT_THAT(tree.Problems(), ::testing::Not(HasSubstr("tagHello")));
}

TEST_F(ContentBuilderTest, TextLinesAreRefusedByLine) {
    Write("Text/Text_EN/UI.txt", "tagA=1\n// a comment has no sign\nno sign here\ntagA=2\ntagB=caf\xC3\x28\n");
    Build();
    // The text tagB=caf takes eight bytes, so C3 is the ninth, counted from 1. It announces a
    // two-byte character, but the 28 after it is no continuation byte.
    EXPECT_THAT(Problems(), HasSubstr("Text/Text_EN/UI.txt:5: invalid UTF-8 at byte 9 of the line"));
    EXPECT_THAT(Problems(), HasSubstr("Text/Text_EN/UI.txt:3: a text line is \"tag=text\""));
    EXPECT_THAT(Problems(), HasSubstr("Text/Text_EN/UI.txt:4: the tag tagA is defined twice"));
    EXPECT_THAT(Problems(), ::testing::Not(HasSubstr("UI.txt:2:")));
}

TEST_F(ContentBuilderTest, DefaultsOfNoKnownSettingAreRefusedByLine) {
    Write("Settings/defaults.txt", "# the window\nfullscreen = false\n\nfullScreen = true\nmusicVolume = 0.5\n"
                                   "shadowQuality = high\nmusicVolumen = 0.4\n");
    EXPECT_TRUE(Build().empty());
    EXPECT_THAT(Problems(), HasSubstr("Settings/defaults.txt:4: \"fullScreen\" is no setting the game knows"));
    EXPECT_THAT(Problems(), HasSubstr("Settings/defaults.txt:7: \"musicVolumen\" is no setting the game knows"));
    EXPECT_EQ(problems_.size(), 2u) << Problems();
}

TEST_F(ContentBuilderTest, SettingsShipDefaultsOnly) {
    // The settings are shipped in lower case, so every spelling of the player's file is refused.
    for (const char* name : {"Settings/options.txt", "Settings/Options.TXT"}) {
        SCOPED_TRACE(name);
        // A new tree per spelling keeps the first file and its problem out of the second build.
        ContentTree tree;
        tree.Write(name, "fullscreen = true\n");
        EXPECT_TRUE(tree.Build().empty());
        // The message repeats the name as the source spells it, not its lower-case form.
        EXPECT_THAT(tree.Problems(), HasSubstr(std::string(name) + ": the game ships defaults.txt only"));
    }
}

// The game's own content builds, gives the same bytes on every run and ships the settings the
// desktop starts with.
TEST(ShippedContent, BuildsTheSameBytesTwiceWithDesktopDefaults) {
    const std::filesystem::path content = std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content";
    TempDir first;
    TempDir second;
    // The same sources go into two separate folders. A time stamp, a random number or a folder
    // path that found its way into an output would show up as a difference below.
    for (const TempDir* data : {&first, &second}) {
        ASSERT_EQ(RunBuilder(content, data->path()), "");
    }
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.path())) {
        if (entry.is_regular_file()) {
            const auto relative = std::filesystem::relative(entry.path(), first.path());
            // A file the second build lacks reads as empty text, so it appears as a difference
            // instead of ending the loop.
            EXPECT_EQ(ReadFile(entry.path()), ReadFile(second.path() / relative)) << relative;
            ++count;
        }
    }
    // Keeps the loop from passing because it had next to nothing to compare: at least four files
    // must have been seen.
    EXPECT_GT(count, 3u);
    EXPECT_TRUE(std::filesystem::exists(first.path() / "Database/database.arz"));
    EXPECT_TRUE(std::filesystem::exists(first.path() / "Text/text_en.arc"));
    EXPECT_TRUE(std::filesystem::exists(first.path() / "Shaders/Global.glsl"));
    EXPECT_FALSE(std::filesystem::exists(first.path() / "Settings/options.txt"));

    FileSystem files;
    // The settings are a loose text file, so the folder is served without archives.
    files.AddSource(0, (first.path() / "Settings").string(), false, false);
    SettingsTable settings;
    ASSERT_TRUE(settings.LoadFile("defaults.txt", files));
    // Each variable starts with a value other than the expected one, so a getter that answers true
    // without storing anything still fails the test.
    bool fullscreen = true, askRating = true, upCloud = true;
    int width = 0, height = 0;
    ASSERT_TRUE(settings.GetBool("fullscreen", fullscreen));
    ASSERT_TRUE(settings.GetBool("askRating", askRating));
    ASSERT_TRUE(settings.GetBool("upCloud", upCloud));
    ASSERT_TRUE(settings.GetIntPair("resolution", width, height));
    EXPECT_FALSE(fullscreen);
    EXPECT_FALSE(askRating);
    EXPECT_FALSE(upCloud);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
}

TEST_F(ContentBuilderTest, ARebuildRemovesWhatTheSourcesNoLongerMake) {
    // Two folders, hence two archives after the first build: old.arc and kept.arc.
    Write("Resource/Old/a.txt", "a");
    Write("Resource/Kept/b.txt", "b");
    TempDir data;
    // Lies in the data folder but comes from no source; a rebuild must not take it for an output
    // that has lost its source.
    WriteFile(data.path() / "Other/theirs.bin", "not ours");
    ASSERT_EQ(BuildInto(data.path()), "");
    std::filesystem::remove_all(content_.path() / "Resource/Old");
    // The second build goes into the same folder, where old.arc still lies from the first. It has
    // to remove that archive, while kept.arc, whose source remains, must be there afterwards.
    ASSERT_EQ(BuildInto(data.path()), "");
    EXPECT_FALSE(std::filesystem::exists(data.path() / "Resource/old.arc"));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "Resource/kept.arc"));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "Other/theirs.bin"));
}

} // namespace
} // namespace GAME
