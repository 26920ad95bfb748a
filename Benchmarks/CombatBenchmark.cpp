// One melee blow resolved by the defender's combat manager: hit region, hit roll, the defender's
// resistances, the damage of each part, the floating-number step and the merge of the damage over
// time. Nothing listens to the log, so none of the combat log's lines may be formatted; the
// allocations per blow are reported beside the time.
#include "Benchmarks/AllocationCounter.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttribute.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Utility/Log.h"
#include "Utility/Random/RandomUniform.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace GAME {
namespace {

void ReceiveAttack(benchmark::State& state) {
    if (IsLogging()) {
        state.SkipWithError("a log sink is listening");
        return;
    }
    // A blow is received beside the engine, as in a game.
    Testing::ProcessEngine engine;
    ObjectManager::DeleteInstance();
    ResourceLoader loader;
    GraphicsEngine graphics;
    if (!graphics.Initialize(nullptr, RenderSettings{}, &loader)) {
        state.SkipWithError("no graphics engine");
        return;
    }
    ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
    Testing::GameFolder folder;
    folder.Write("records/combat.dbr", "combatRegionTorsoChance,60,\ncombatRegionHeadChance,40,\n"
                                       "probabilityToHitEquation,offensiveAbilityDV-defensiveAbilityDV+90,\n"
                                       "pthThreshold1,95,\nnormalPTHEquation,probabilityToHitDV/100,\n");
    const char* body = "Class,Character,\ncharacterLife,1000000000,\ncombatManagerRecord,records/combat.dbr,\n"
                       "defensiveFire,25,\ndefensivePoison,10,\n";
    folder.Write("records/attacker.dbr", body);
    folder.Write("records/defender.dbr", body);
    // Damage is recorded with the game's rules, which exist whenever an attack is received.
    CreateGameEngine();
    ObjectManager& objects = ObjectManager::Instance();
    auto* attacker = objects.CreateObjectFromFile<Character>("records/attacker.dbr");
    auto* defender = objects.CreateObjectFromFile<Character>("records/defender.dbr");
    if (attacker == nullptr || defender == nullptr) {
        state.SkipWithError("characters did not load");
        DestroyGameEngine();
        return;
    }
    for (Character* character : {attacker, defender}) {
        character->GetBio().Initialize(character);
        character->GetBio().Update(character, 0);
    }

    RandomUniform source;
    source.Seed(7);
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AttackInfo attack(source);
        attack.attackerId = attacker->GetObjectId();
        attack.attackType = AttackType::Probability;
        attack.offensiveAbility = 10.0f;
        attack.accumulator.AddAttribute(
            std::make_unique<CombatAttributeDamage_BasePhysical>(TypeOf(CombatType::BasePhysical), true, 50.0f, 20.0f));
        attack.accumulator.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(TypeOf(CombatType::Fire), 20.0f));
        attack.accumulator.AddAttribute(
            std::make_unique<CombatAttributeDurDamage>(TypeOf(CombatType::Poison), 10.0f, 1.0f));
        attack.accumulator.ResolveDamage(attacker, 0.0f, 0.0f, 0.0f, 0.0f);
        const uint64_t before = Bench::AllocationCount();
        state.ResumeTiming();

        benchmark::DoNotOptimize(defender->GetCombatManager().ReceiveAttack(attack, &defender->GetSkillManager()));

        state.PauseTiming();
        allocations += Bench::AllocationCount() - before;
        defender->GetCombatManager().GetDurationDamageManager().ClearAll();
        state.ResumeTiming();
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);

    objects.DestroyObject(attacker);
    objects.DestroyObject(defender);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    DestroyGameEngine();
    ObjectManager::DeleteInstance();
}
BENCHMARK(ReceiveAttack);

} // namespace
} // namespace GAME
