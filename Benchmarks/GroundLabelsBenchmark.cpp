// One frame of the ground item labels with a pile of loot at the hero's feet, in the real program
// on the sample valley: every item in view gets a name label stacked clear of the others, so the
// work grows with the square of the pile. A frame lasts 33 ms; the labels must take a small part
// of it even for 200 items in one spot.
#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIWorldDescManager.h"
#include "Tests/Play/PlayHarness.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

using namespace GAME;

constexpr const char* kPileItems[] = {"Records/Items/Armor/LeatherCap.dbr", "Records/Items/Armor/CopperRing.dbr",
                                      "Records/Items/Weapons/ShortSword.dbr"};

void GroundLabels(benchmark::State& state) {
    auto play = std::make_unique<Testing::PlayHarness>(Testing::PlayHarness::Data::kBuilt);
    if (!play->HasDatabase() || play->Start() != 0 || !gGame->CreateCharacter(1, L"Bench", 1, true, 0, 0)) {
        state.SkipWithError("the built sample game is needed");
        return;
    }
    std::vector<CharacterListEntry> characters;
    gGame->ListCharacters(characters);
    if (characters.empty() || !gGame->StartFromSave(characters[0], true)) {
        state.SkipWithError("the hero could not be started");
        return;
    }
    gGame->BeginPlay(true);
    play->RunUntil(
        [] {
            Player* hero = gGameEngine->GetLocalPlayer();
            return hero != nullptr && hero->GetLifeState() == LifeState::Alive;
        },
        300);
    Player* hero = gGameEngine->GetLocalPlayer();
    World* world = gEngine->GetWorld();
    WorldVec3 pile = hero->GetPosition();
    pile.TranslateLocal(Vec3(2.0f, 0.0f, 2.0f));
    pile.SnapToGround();
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        auto* item = ObjectManager::Instance().CreateObjectFromFile<Item>(kPileItems[i % 3]);
        if (item == nullptr || !world->AddEntity(item, WorldCoords(pile), true)) {
            state.SkipWithError("an item could not be set down");
            return;
        }
    }
    play->RunFrames(5);
    UIWorldDescManager& labels = gGame->GetInGameUI()->GetGroundLabels();
    labels.SetMode(UIWorldDescManager::kModeFilterBroken);
    size_t shown = 0;
    for (auto _ : state) {
        labels.Update();
        shown = labels.GetLabels().size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["labels"] = static_cast<double>(shown);
    play->Stop();
}

BENCHMARK(GroundLabels)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
