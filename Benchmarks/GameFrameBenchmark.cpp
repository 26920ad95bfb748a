// One simulation frame without drawing: every character of a camp field updated once, with that
// many monsters awake round their heroes at the same density whatever their number. Each
// monster's controller gathers threat, perceives, chooses skills and pursues.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Text/TextTokenizer.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Log.h"
#include "Utility/Time/Clocks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace GAME;
using GAME::Testing::NavigationWorld;

/// Square units of ground for each monster.
constexpr float kAreaPerMonster = 2.6f;
constexpr int kMonstersPerHero = 10;
constexpr int kFrameMs = 16;

void WriteAnimation(const std::filesystem::path& file) {
    GAME::Testing::Bytes b;
    b.U8('A').U8('N').U8('M').U8(2).U32(1).U32(10).U32(10).Str("root");
    for (int frame = 0; frame < 10; ++frame) {
        for (float f : {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f}) {
            b.F32(f);
        }
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << b.AsString();
}

/// Quiets the log: the monsters have no skills and say so on every choice.
class QuietLog : public LogSink {
public:
    QuietLog() { previous_ = SetLogSink(this); }
    ~QuietLog() override { SetLogSink(previous_); }
    void Write(const LogEntry&) override {}

private:
    LogSink* previous_ = nullptr;
};

void GameFrame(benchmark::State& state) {
    const auto monsters = static_cast<int>(state.range(0));
    GAME::Testing::ManualClock clock;
    NavigationWorld world;
    if (!world.Ok() || !world.LoadMesh()) {
        state.SkipWithError("navigation world did not start");
        return;
    }
    GAME::Testing::TempDir files;
    WriteAnimation(files.path() / "anims" / "run.anm");
    GetFileSystem()->AddSource(0, files.path().string(), false, false);
    ResourceLoader loader;
    GraphicsEngine graphics;
    graphics.Initialize(nullptr, RenderSettings{}, &loader);
    CreateGameEngine();
    QuietLog quiet;

    // A field as deep as it is wide until it would leave the regions' 40 units of depth, then
    // wider; one place in eleven holds a hero.
    const float spacing = std::sqrt(kAreaPerMonster);
    const int total = monsters + monsters / kMonstersPerHero;
    const float depth = std::min(38.0f, std::sqrt(static_cast<float>(total) * kAreaPerMonster));
    const int rows = std::max(1, static_cast<int>(depth / spacing));
    ObjectManager& objects = ObjectManager::Instance();
    std::vector<Character*> characters;
    LoadTable behaviour;
    TextTokenizer tokenizer("ForgiveRate,1,\nAngerTolerance,5,\nViewDistance,6,\n");
    behaviour.ParseText(tokenizer);
    const Team heroes = TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Human), 1);
    for (int i = 0; i < total; ++i) {
        const bool hero = i % (kMonstersPerHero + 1) == kMonstersPerHero / 2;
        const float x = 1.0f + spacing * static_cast<float>(i / rows);
        const float z = 1.0f + spacing * static_cast<float>(i % rows);
        const WorldVec3 at = x < NavigationWorld::kRegionSize ? world.InA(x, z) : world.InB(x - 40.0f, z);
        auto* character = static_cast<Character*>(objects.CreateObjectByClassName("Character"));
        character->SetTeam(hero ? heroes : TeamRelation::MonsterTeam());
        gEngine->GetWorld()->AddEntity(character, WorldCoords(at), true);
        character->SetSpawnCoords(WorldCoords(at));
        character->SetInvincible(true);
        if (!hero) {
            character->CreateAnimationSets();
            character->GetAnimationSet()->SetAnimation(static_cast<int>(AnimationKind::Run), "anims/run.anm", "", 1.0f,
                                                       1.0f);
            auto* controller = static_cast<ControllerMonster*>(objects.CreateObjectByClassName("ControllerMonster"));
            controller->Load(behaviour);
            character->SetControllerId(controller->GetObjectId());
            controller->SetParentId(character->GetObjectId());
        }
        characters.push_back(character);
    }
    // Wake them: a second of frames gathers anger and starts the pursuits.
    auto frame = [&] {
        clock.Advance(kFrameMs);
        UpdateClocks();
        for (Character* character : characters) {
            character->Update(kFrameMs);
        }
    };
    for (int i = 0; i < 60; ++i) {
        frame();
    }
    for (auto _ : state) {
        frame();
    }
    state.counters["monsters"] = static_cast<double>(monsters);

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
}
BENCHMARK(GameFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
