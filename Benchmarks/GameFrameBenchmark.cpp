// One simulation frame without drawing: every character of a camp field updated once, with that
// many monsters awake round their heroes at the same density whatever their number. Each
// monster's controller gathers threat, perceives, chooses its skill, pursues and strikes, and each
// blow raises its damage number as in the game; the heroes are too tough to fall, so the fight
// goes on for as long as the benchmark runs. The heap allocations of the measured frames are
// reported beside the time, as a count a frame.
#include "Benchmarks/AllocationCounter.h"
#include "Engine/Entities/UpdateLookahead.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace GAME;
using GAME::Testing::NavigationWorld;

/// Square units of ground for each monster.
constexpr float kAreaPerMonster = 2.6f;
constexpr int kMonstersPerHero = 10;
constexpr int kFrameMs = 16;
constexpr int kWakeFrames = 190;
/// The monsters' view distance in the brain's record: the radius of their search for enemies.
constexpr float kViewDistance = 6.0f;
/// The side of each region, as in the sample game's maps: the ground of one level is a terrain of
/// 65 x 65 vertices a unit apart, and the regions lie that far apart, so that each level's bounds,
/// which its ground gives, end where the next region begins.
constexpr int kRegionSide = 64;

/// Every level's ground: a flat terrain as wide as its region.
std::vector<uint8_t> FlatGround() {
    GAME::Testing::Bytes chunk;
    chunk.I32(0).Raw(GAME::Testing::FlatChunk(kRegionSide + 1, kRegionSide + 1).data);
    return NavigationWorld::LevelChunk(Level::kChunkTerrain, chunk.data);
}

/// A one-bone animation of ten frames at ten frames a second whose root travels the stride along
/// +z in that second, with the events the script names.
std::string Animation(float stride, const char* script) {
    GAME::Testing::Bytes b;
    b.U8('A').U8('N').U8('M').U8(2).U32(1).U32(10).U32(10).Str("Root");
    for (int frame = 0; frame < 10; ++frame) {
        const float z = stride * static_cast<float>(frame) / 9.0f;
        for (float f : {0.f, 0.f, z, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f}) {
            b.F32(f);
        }
    }
    return b.AsString() + script;
}

/// Writes the records of the field: a monster that runs and swings a club, the brain that makes it
/// go for any hero it sees, a hero too tough to fall, the attacks every character is given, a
/// combat record whose blows always land and the grass that covers the ground.
void WriteField(const GAME::Testing::GameFolder& folder) {
    folder.Write("meshes/walker.msh", GAME::Testing::SkinnedMesh());
    folder.Write("anims/run.anm", Animation(2.4f, ""));
    folder.Write("anims/swing.anm", Animation(0.0f, "CallbackPoint { name = \"RightHandHit\" frame = 5 }\n"
                                                    "CallbackPoint { name = \"End\" frame = 9 }\n"));
    folder.Write("records/skills/default/defaultweaponattack.dbr",
                 "Class,Skill_WeaponPool_Default,\nskillMaxLevel,1,\n");
    folder.Write("records/skills/default/defaultwpbasicattack.dbr",
                 "Class,Skill_WPAttack_BasicAttack,\nskillMaxLevel,1,\n");
    folder.Write("records/field/hit.dbr",
                 "combatRegionTorsoChance,100,\nprobabilityToHitEquation,offensiveAbilityDV+99,\n"
                 "pthThreshold1,200,\nnormalPTHEquation,probabilityToHitDV/99,\n");
    folder.Write("records/field/club.dbr",
                 "Class,Skill_AttackWeapon,\nskillMaxLevel,1,\noffensivePhysicalMin,3,\noffensivePhysicalMax,5,\n");
    folder.Write("records/field/brain.dbr", "Class,ControllerMonster,\nForgiveRate,1,\nAngerTolerance,5,\n"
                                            "ViewDistance," +
                                                std::to_string(static_cast<int>(kViewDistance)) +
                                                ",\nEmoteWhenWaitingChance,0,\n");
    const std::string body = "characterLife,100000,\nactorRadius,0.3,\nunloadedBoundingBoxExtents,0.3,\n"
                             "combatManagerRecord,records/field/hit.dbr,\n";
    folder.Write(
        "records/field/monster.dbr",
        "Class,Monster,\ndefaultTeamMajor,TeamMajor_Monster,\ncontroller,records/field/brain.dbr,\n" + body +
            "mesh,meshes/walker.msh,\ncharacterRunSpeed,1,\ncharacterAttackSpeed,1,\nunarmedRunAnim,anims/run.anm,\n"
            "unarmedAttackAnim1,anims/swing.anm,\nunarmedAttackAnimWeight1,100,\n"
            "skillName1,records/field/club.dbr,\nskillLevel1,1,\nattackSkillName,records/field/club.dbr,\n");
    folder.Write("records/field/hero.dbr", "Class,Character,\n" + body);
    // The ground's one layer, which the levels' terrain names.
    folder.Write("records/terrain/grass.dbr", "Class,TerrainType,\nsurfaceType,Grass,\n");
    // The styles of the numbers that rise over each blow, as the sample game names them.
    std::string rules;
    for (const char* style :
         {"HitOnMonsterStyle", "CriticalHitOnMonsterStyle", "HitOnPlayerStyle", "CriticalHitOnPlayerStyle"}) {
        rules += std::string(style) + ",Records/UI/FontStyles/WhiteArial.dbr,\n";
    }
    folder.Write("records/game/gameengine.dbr", rules);
}

/// The text of those numbers, as the sample game's English texts give it.
void LoadFieldTexts() {
    LocalizationManager::Instance().ParseLine("CriticalHitFormat=%.0f0", "UI.txt", LocalizationManager::Table::Main);
}

void GameFrame(benchmark::State& state) {
    const auto monsters = static_cast<int>(state.range(0));
    // A field as deep as it is wide until it would leave the regions' depth, then wider, across as
    // many regions in a row as it needs; one place in eleven holds a hero.
    const float spacing = std::sqrt(kAreaPerMonster);
    const int total = monsters + monsters / kMonstersPerHero;
    const float depth =
        std::min(static_cast<float>(kRegionSide - 2), std::sqrt(static_cast<float>(total) * kAreaPerMonster));
    const int rows = std::max(1, static_cast<int>(depth / spacing));
    const int columns = (total + rows - 1) / rows;
    const float width = 1.0f + spacing * static_cast<float>(columns);
    const int regions = static_cast<int>(std::ceil(width / static_cast<float>(kRegionSide)));

    GAME::Testing::ManualClock clock;
    // The ground is open, as the flat terrain of every level is: the navigation tests' wall
    // stands on none of it.
    NavigationWorld world({}, regions, kRegionSide, FlatGround(), false);
    if (!world.Ok() || !world.LoadMesh()) {
        state.SkipWithError("navigation world did not start");
        return;
    }
    GAME::Testing::GameFolder folder;
    WriteField(folder);
    LoadFieldTexts();
    ObjectManager& objects = ObjectManager::Instance();
    objects.GetTableDepot().SetReadsFromArchive(false);
    ResourceLoader loader;
    GraphicsEngine graphics;
    graphics.Initialize(nullptr, RenderSettings{}, &loader);
    CreateGameEngine();

    std::vector<Character*> characters;
    const Team heroes = TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Human), 1);
    for (int i = 0; i < total; ++i) {
        const bool hero = i % (kMonstersPerHero + 1) == kMonstersPerHero / 2;
        const float x = 1.0f + spacing * static_cast<float>(i / rows);
        const float z = 1.0f + spacing * static_cast<float>(i % rows);
        const WorldVec3 at = world.InRow(x, z);
        auto* character =
            objects.CreateObjectFromFile<Character>(hero ? "records/field/hero.dbr" : "records/field/monster.dbr");
        if (character == nullptr) {
            state.SkipWithError("the field's records did not load");
            return;
        }
        if (hero) {
            character->SetTeam(heroes);
        }
        gEngine->GetWorld()->AddEntity(character, WorldCoords(at), true);
        character->SetSpawnCoords(WorldCoords(at));
        character->SetLifeState(LifeState::Alive);
        characters.push_back(character);
    }
    // Wake them: three seconds of frames gather anger, run the pursuits and bring the monsters to
    // blows, so that the frames measured are those of the fight.
    auto frame = [&] {
        clock.Advance(kFrameMs);
        UpdateClocks();
        // In turn, looking ahead as the level does when it updates its entities.
        for (size_t i = 0; i < characters.size(); ++i) {
            PrefetchAheadOfUpdate(characters, i);
            characters[i]->Update(kFrameMs);
        }
    };
    for (int i = 0; i < kWakeFrames; ++i) {
        frame();
    }
    const uint64_t allocationsBefore = Bench::AllocationCount();
    for (auto _ : state) {
        frame();
    }
    const uint64_t allocations = Bench::AllocationCount() - allocationsBefore;
    // What shows that they fight: the monsters in a swing at the end, and the heroes hurt.
    int striking = 0;
    int heroesHit = 0;
    for (Character* character : characters) {
        if (character->IsA<Monster>()) {
            striking += character->GetActionState() == ActionState::Attacking ? 1 : 0;
        } else {
            heroesHit += character->GetLife() < character->GetMaxLife() ? 1 : 0;
        }
    }
    // How many other characters stand within the view distance of each, on average: a small
    // field has more of its characters by an edge, where fewer others are in reach, so the work
    // that follows the others in reach (the search for enemies, threat, the crowd) is less per
    // character there than in a large one. Counted once, after the measured frames.
    int inReach = 0;
    for (size_t i = 0; i < characters.size(); ++i) {
        const WorldVec3 here = characters[i]->GetPosition();
        for (size_t j = 0; j < characters.size(); ++j) {
            if (j != i && (characters[j]->GetPosition() - here).LengthSquared() <= kViewDistance * kViewDistance) {
                ++inReach;
            }
        }
    }
    state.counters["inReach"] = static_cast<double>(inReach) / static_cast<double>(characters.size());
    state.counters["monsters"] = static_cast<double>(monsters);
    state.counters["striking"] = static_cast<double>(striking);
    state.counters["heroesHit"] = static_cast<double>(heroesHit);
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);

    for (Character* character : characters) {
        if (Object* controller = objects.GetObject<Object>(character->GetControllerId())) {
            objects.DestroyObject(controller);
        }
        gEngine->GetWorld()->RemoveEntity(character);
        objects.DestroyObject(character);
    }
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    DestroyGameEngine();
    ClearGraphicsEngine();
    LocalizationManager::DestroyInstance();
}
BENCHMARK(GameFrame)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace
