/*
 * Runs the final boss, its second form and the god statues, and ends the game when either form
 * starts dying. Loading the boss fills its controller with the gods' attacks and its own effect
 * packs, both indexed by a god's place in kRodoviGods. A statue struck by the boss has that
 * controller take its god's skills and lights the matching effect; a dying statue tells the
 * controller of a nearby boss. Controllers and sounds are looked up by object id at each use, so
 * each lookup may come back null.
 */
#include "Game/Characters/Rodovi.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/World.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/AI/Bosses/ControllerRodovi.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/Activities/EndGameActivity.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Rules/PlayStats.h"
#include "Utility/Math/Scalar.h"

#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(Rodovi, Monster);
GAME_REGISTER_CLASS(Rodovi2, Monster);
GAME_REGISTER_CLASS(RodoviStatue, Monster);

namespace {

/// The suffixes of one god's keys for special attacks 1 to 5.
struct GodAttackKeys {
    const char* skill;
    const char* timeout;
    const char* delay;
    const char* chance;
    const char* range;
};
// Row k is attack slot k of the controller. A key is the god's name followed by the suffix, so god
// 1, slot 1 reads "demeterSpecialAttack2Timeout"; the first slot carries no number.
constexpr std::array<GodAttackKeys, ControllerMonster::kSpecialAttackCount> kGodAttackKeys{{
    {"SpecialAttackSkillName", "SpecialAttackTimeout", "SpecialAttackDelay", "SpecialAttackChance",
     "SpecialAttackRange"},
    {"SpecialAttack2SkillName", "SpecialAttack2Timeout", "SpecialAttack2Delay", "SpecialAttack2Chance",
     "SpecialAttack2Range"},
    {"SpecialAttack3SkillName", "SpecialAttack3Timeout", "SpecialAttack3Delay", "SpecialAttack3Chance",
     "SpecialAttack3Range"},
    {"SpecialAttack4SkillName", "SpecialAttack4Timeout", "SpecialAttack4Delay", "SpecialAttack4Chance",
     "SpecialAttack4Range"},
    {"SpecialAttack5SkillName", "SpecialAttack5Timeout", "SpecialAttack5Delay", "SpecialAttack5Chance",
     "SpecialAttack5Range"},
}};

constexpr std::array<const char*, 3> kDeathEffectKeys{"deathVortex", "wisps", "godRays"};
constexpr std::array<const char*, 3> kEndAchievements{"endnormal", "endepic", "endlegendary"};
constexpr int32_t kHighestDifficulty = 2;

void LoadDeathEffects(const LoadTable& record, std::array<std::string, 3>& out) {
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = record.GetString(kDeathEffectKeys[i], "");
    }
}

void ReleaseEffects(std::array<CharFxPak, 4>& effects) {
    for (CharFxPak& effect : effects) {
        effect.Detach();
        effect.SetOwner(0);
    }
}

ControllerRodovi* RodoviControllerOf(const Character& character) {
    return ObjectManager::Instance().GetObject<ControllerRodovi>(character.GetControllerId());
}

} // namespace

// Compares in table order, so "hades" gives 2. The index also selects a pack in godEffects_ and a
// set in the controller, so reordering kRodoviGods moves them together.
int32_t RodoviGodIndex(const std::string& name) {
    for (size_t i = 0; i < kRodoviGods.size(); ++i) {
        if (name == kRodoviGods[i].name) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

// Effects, the end activity and the first save come on every such death, player or not. The
// achievement and the unlock come last because they need a local player who has not already gone
// past this difficulty.
void StartEndOfGame(Character& boss, const std::array<std::string, 3>& deathEffects, bool reportsDifficulty) {
    ObjectManager& objects = ObjectManager::Instance();
    World* world = TheEngine().GetWorld();
    for (const std::string& name : deathEffects) {
        if (name.empty()) {
            continue;
        }
        if (auto* effect = objects.CreateObjectFromFile<FxPak>(name); effect != nullptr) {
            WorldCoords place = boss.GetCoords();
            place.ResetRotation();
            // Until the world accepts the effect nothing else refers to it, so a refused one is
            // destroyed here instead of staying behind in the object manager.
            if (world == nullptr || !world->AddEntity(effect, place, true)) {
                objects.DestroyObject(effect);
            }
        }
    }
    GameEngine& rules = TheGameEngine();
    // A game without an interface or without a local player (a host's dedicated run, a test)
    // skips the steps that need them.
    if (GameUIInterface* ui = rules.GetGameUIInterface()) {
        ui->ResetPlayerToStart();
    }
    GameActivityList::Get().AddActivity(std::make_unique<EndGameActivity>());
    rules.SavePlayer();
    Player* player = rules.GetLocalPlayer();
    if (player == nullptr) {
        return;
    }
    const int32_t difficulty = rules.GetDifficulty();
    // Equal passes: a player on 0 with 0 unlocked goes on and ends with 1 unlocked, so a second
    // win on 0 stops here.
    if (difficulty < player->GetUnlockedDifficulty()) {
        return;
    }
    // The bounds keep the index inside kEndAchievements, whose entries stand in order of
    // difficulty.
    if (reportsDifficulty && difficulty >= 0 && difficulty <= kHighestDifficulty) {
        TheEngine().ReportAchievementProgress(std::string(PlayStats::kAchievementPrefix) + "." +
                                                  kEndAchievements[static_cast<size_t>(difficulty)],
                                              100.0f);
    }
    // Nothing lies above the highest difficulty, so it is set and saved as itself; below it the
    // next one is unlocked and saved, as 1 after a win on 0.
    if (difficulty == kHighestDifficulty) {
        player->SetUnlockedDifficulty(kHighestDifficulty);
        rules.SavePlayerForDifficulty(kHighestDifficulty);
    } else {
        rules.SetFinalBossDefeated(true);
        player->SetUnlockedDifficulty(difficulty + 1);
        rules.SavePlayerForDifficulty(difficulty + 1);
    }
}

// ---- Rodovi ----

Rodovi::Rodovi() = default;

Rodovi::~Rodovi() {
    ReleaseEffects(godEffects_);
}

void Rodovi::Load(const LoadTable& record) {
    Monster::Load(record);
    LoadDeathEffects(record, deathEffects_);
    // The controller has to be findable once Monster::Load returns; without one the god attacks
    // are skipped and the rest of the load goes on.
    if (ControllerRodovi* controller = RodoviControllerOf(*this)) {
        for (size_t god = 0; god < kRodoviGods.size(); ++god) {
            const std::string prefix = kRodoviGods[god].name;
            for (size_t k = 0; k < kGodAttackKeys.size(); ++k) {
                const GodAttackKeys& keys = kGodAttackKeys[k];
                const std::string skillName = record.GetString(prefix + keys.skill, "");
                const uint32_t skillId = skillName.empty() ? 0 : FindSkillId(skillName);
                // Id 0 stands for no skill, whether the key is empty or the lookup gave 0; the
                // controller's slot then keeps what it had.
                if (skillId == 0) {
                    continue;
                }
                ControllerRodovi::Attack attack;
                attack.skillId = skillId;
                // Records give seconds: 2.5 is stored as 2500 ms.
                attack.timeoutMs = SaturatingCast<int32_t>(record.GetFloat(prefix + keys.timeout, 0.0f) * 1000.0f);
                attack.delayMs = SaturatingCast<int32_t>(record.GetFloat(prefix + keys.delay, 0.0f) * 1000.0f);
                attack.chance =
                    static_cast<int32_t>(SaturatingCast<uint32_t>(record.GetFloat(prefix + keys.chance, 0.0f)));
                attack.rangeClass = ParseDistanceProfile(record.GetString(prefix + keys.range, ""));
                controller->SetGodAttack(static_cast<int>(god), static_cast<int>(k), attack);
            }
            const std::string transfer = record.GetString(kRodoviGods[god].transferSkillKey, "");
            if (const uint32_t skillId = transfer.empty() ? 0 : FindSkillId(transfer); skillId != 0) {
                controller->SetGodSkillId(static_cast<int>(god), skillId);
            }
        }
    }
    // Kept outside the controller branch because a network copy of the boss has no controller, yet
    // must still show the god's effect when a statue is struck.
    for (size_t god = 0; god < kRodoviGods.size(); ++god) {
        godEffects_[god].Load(record.GetString(kRodoviGods[god].effectKey, ""));
        godEffects_[god].SetOwner(GetObjectId());
    }
}

void Rodovi::PreloadResources(bool withTextures) {
    Monster::PreloadResources(withTextures);
    for (CharFxPak& effect : godEffects_) {
        effect.RequestLoad();
    }
}

void Rodovi::StartDying() {
    Monster::StartDying();
    StartEndOfGame(*this, deathEffects_, true);
}

void Rodovi::DisableGodSkillEffects() {
    for (CharFxPak& effect : godEffects_) {
        effect.SetActive(false);
    }
}

void Rodovi::ActivateGodEffect(int32_t god) {
    if (god >= 0 && god < static_cast<int32_t>(godEffects_.size())) {
        godEffects_[static_cast<size_t>(god)].SetActive(true);
    }
}

// ---- Rodovi2 ----

Rodovi2::Rodovi2() = default;

Rodovi2::~Rodovi2() = default;

void Rodovi2::Load(const LoadTable& record) {
    Monster::Load(record);
    LoadDeathEffects(record, deathEffects_);
}

void Rodovi2::StartDying() {
    Monster::StartDying();
    StartEndOfGame(*this, deathEffects_, false);
}

// ---- RodoviStatue ----

RodoviStatue::RodoviStatue() = default;

// The sound was created by Load and is held by id alone, so it has to be destroyed here; one
// already gone is simply not found.
RodoviStatue::~RodoviStatue() {
    burstEffect_.Detach();
    burstEffect_.SetOwner(0);
    if (Object* sound = ObjectManager::Instance().GetObject<Object>(burstSoundId_)) {
        ObjectManager::Instance().DestroyObject(sound);
    }
}

void RodoviStatue::Load(const LoadTable& record) {
    Monster::Load(record);
    god_ = RodoviGodIndex(record.GetString("skillGodName", ""));
    burstEffect_.Load(record.GetString("frameBurstEffect", ""));
    burstEffect_.SetOwner(GetObjectId());
    const std::string sound = record.GetString("burstSound", "");
    if (!sound.empty()) {
        if (auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(sound)) {
            burstSoundId_ = pack->GetObjectId();
        }
    }
}

void RodoviStatue::PreloadResources(bool withTextures) {
    Monster::PreloadResources(withTextures);
    burstEffect_.RequestLoad();
}

void RodoviStatue::InitialUpdate() {
    Monster::InitialUpdate();
    // Hostile to every side: both the players and the boss attack it. No monster controller
    // reacts to a change of team, so setting it tells the statue's controller nothing.
    SetTeam(TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Hostile), 0));
}

// No earlier strike is remembered, so each one by a Rodovi runs the hand-over, effect, burst and
// sound again. Other attackers, and id 0, get only the character's handling.
void RodoviStatue::OnAttackedBy(uint32_t attackerId) {
    Character::OnAttackedBy(attackerId);
    auto* boss = attackerId == 0 ? nullptr : ObjectManager::Instance().GetObject<Rodovi>(attackerId);
    if (boss == nullptr) {
        return;
    }
    // The machine that drives the boss hands over the god's attacks. Every other machine of a
    // network game holds a copy without the boss's controller; the power still shows on it there,
    // as its end does when the command that puts it out arrives.
    ControllerRodovi* controller = RodoviControllerOf(*boss);
    // Three cases: with a controller, go on; without one on the machine that drives the boss, stop
    // before any effect; without one elsewhere, skip the hand-over but still show the effects.
    if (controller == nullptr && boss->IsLocallyControlled()) {
        return;
    }
    if (controller != nullptr) {
        controller->TakeGodSkills(god_);
    }
    boss->ActivateGodEffect(god_);
    // Switched off first so that a burst still active from an earlier strike starts over.
    burstEffect_.SetActive(false);
    burstEffect_.SetActive(true);
    if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(burstSoundId_)) {
        sound->Play3D(GetCoords().GetOrigin(), false, false);
    }
}

// Only the first Rodovi found within kArenaReach is told, and only where its controller exists. A
// Rodovi2 is not derived from Rodovi, so it does not count as one here.
void RodoviStatue::Die() {
    Monster::Die();
    const auto bosses = FindEntitiesNear<Rodovi>(GetCoords().GetOrigin(), Rodovi::kArenaReach);
    if (bosses.empty()) {
        return;
    }
    if (ControllerRodovi* controller = RodoviControllerOf(*bosses.front())) {
        controller->OnStatueDestroyed(god_);
    }
}

} // namespace GAME
