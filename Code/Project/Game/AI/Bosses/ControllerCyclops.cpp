/*
 * Runs the Cyclops from its scripted entrance to the fight. Script point events are stored by
 * sequence number; a script point reaching the idle state starts a move to point 0, or a bull run
 * when that move is not possible. The bull run is entered twice: first it pushes the roar, which
 * panics hostile monsters nearby, and after the roar it charges the target and kills what it
 * tramples. When the charge ends, the boss attacks or pursues with the skill chosen there. The
 * states share the controller's target and hand it, with the skill, to the next state through the
 * state parameters.
 */
#include "Game/AI/Bosses/ControllerCyclops.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/Jukebox.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Team.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(ControllerCyclops, ControllerMonster);

namespace {

Character* FindCharacterById(uint32_t id) {
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<Character>(id);
}

/// A record name with its path separators left out, so either kind of slash matches.
std::string WithoutSlashes(std::string_view name) {
    // Only the slashes go: "a/b" and "a\b" both become "ab", while a difference in upper and lower
    // case still makes two names differ.
    std::string out;
    out.reserve(name.size());
    std::copy_if(name.begin(), name.end(), std::back_inserter(out), [](char c) { return c != '/' && c != '\\'; });
    return out;
}

AIStateParams Target(uint32_t targetId, uint32_t skillId = 0) {
    // The skill id travels in the general value field; 0, the default, is passed when the switch
    // carries no skill.
    AIStateParams params;
    params.targetId = targetId;
    params.value = static_cast<int32_t>(skillId);
    return params;
}

const Md5Digest& EndEvent() {
    // Hashed once, on the first call, and shared by later comparisons.
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

} // namespace

// ---- Controller ----

ControllerCyclops::ControllerCyclops() {
    scriptPointHandler_.SetOwner(this);
}

ControllerCyclops::~ControllerCyclops() {
    // Undoes the constructor's SetOwner before the members are destroyed, so the handler is not
    // left pointing at a controller that is going away.
    scriptPointHandler_.SetOwner(nullptr);
}

void ControllerCyclops::Load(const LoadTable& record) {
    ControllerMonster::Load(record);
    // A record without this entry gives an empty name, for which PlayPostRoarMusic does nothing.
    postRoarMusic_ = record.GetString("postRoarMusic", "");
}

void ControllerCyclops::Initialize() {
    ControllerMonster::Initialize();
    // Minor team 1 of the monster side is allied with no monster and at odds with every other one.
    if (Character* boss = GetCharacter()) {
        boss->SetTeam(TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Monster), 1));
    }
}

void ControllerCyclops::CreateStates() {
    // These names are the ones SetState is called with, so a renamed state must be renamed at its
    // callers too. "Stunned", "Immobile" and "Trapped" are not added here, and the hold handlers
    // of ControllerCyclopsState test for exactly that; adding one of them sends its handler to the
    // MonsterStateBase version.
    AddState("Startup", std::make_unique<ControllerMonsterStateStartup>(*this));
    AddState("Idle", std::make_unique<ControllerCyclopsStateIdle>(*this));
    AddState("BullRun", std::make_unique<ControllerCyclopsStateBullRun>(*this));
    AddState("Attack", std::make_unique<ControllerMonsterStateAttack>(*this));
    AddState("Pursue", std::make_unique<ControllerMonsterStatePursue>(*this));
    AddState("Return", std::make_unique<ControllerCyclopsStateReturn>(*this));
    AddState("ScriptedMove", std::make_unique<ControllerCyclopsStateScriptedMove>(*this));
    AddState("Dying", std::make_unique<ControllerMonsterStateDying>(*this));
    AddState("Dead", std::make_unique<ControllerMonsterStateDead>(*this));
}

void ControllerCyclops::CreateTemporaryStates() {
    ControllerMonster::CreateTemporaryStates();
    // The roar is a temporary state because it is pushed over the bull run, which has to be
    // entered again when the roar ends. As an ordinary state it would replace the bull run
    // instead.
    AddTemporaryState("Roar", std::make_unique<ControllerCyclopsStateRoar>(*this));
}

void ControllerCyclops::OnScriptPoint(const GameEvent_ScriptPoint& event) {
    const Character* boss = GetCharacter();
    // The event names a character record, so points meant for other characters are ignored here.
    if (boss == nullptr || WithoutSlashes(boss->GetObjectNameString()) != WithoutSlashes(event.characterName)) {
        return;
    }
    // A second event with the same sequence number replaces the earlier point.
    scriptPoints_[event.sequenceNum] = event.coords;
}

bool ControllerCyclops::GetScriptPoint(int32_t sequence, WorldCoords& out) const {
    const auto found = scriptPoints_.find(sequence);
    // On failure out is left untouched, so the caller must look at the result before using it.
    if (found == scriptPoints_.end()) {
        return false;
    }
    out = found->second;
    return true;
}

void ControllerCyclops::PlayPostRoarMusic() {
    // An empty name leaves the current music running, without even the fade.
    if (postRoarMusic_.empty() || postRoarMusicPlayed_) {
        return;
    }
    Jukebox& jukebox = TheGameEngine().GetJukebox();
    jukebox.FadeOut(kMusicFadeMs);
    jukebox.PlayEventMusic(postRoarMusic_, false);
}

// ---- Shared ----

ControllerCyclopsState::ControllerCyclopsState(ControllerCyclops& controller, uint32_t routing)
    : MonsterStateBase(controller, routing), cyclops_(controller) {}

bool ControllerCyclopsState::HasState(const char* name) const {
    return cyclops_.FindState(name) != nullptr;
}

// A hold reaction drops the pushed states before it switches; the boss's table has none of the
// states it asks for, so dropping the roar would leave the bull run current and never entered
// again, and the boss would neither charge nor fight. The switch is still asked for, and logged.
void ControllerCyclopsState::OnStun(float seconds) {
    // The same test guards the other hold handlers below: the base reaction runs only if the state
    // it wants exists. Otherwise the pushed states stay in place and just the switch is requested.
    if (HasState("Stunned")) {
        MonsterStateBase::OnStun(seconds);
        return;
    }
    cyclops_.SetStunTime(static_cast<int32_t>(seconds));
    cyclops_.SetState("Stunned");
}

void ControllerCyclopsState::OnImmobilizeBegin() {
    if (HasState("Immobile")) {
        MonsterStateBase::OnImmobilizeBegin();
        return;
    }
    cyclops_.SetState("Immobile");
}

void ControllerCyclopsState::OnTrapBegin() {
    if (HasState("Trapped")) {
        MonsterStateBase::OnTrapBegin();
        return;
    }
    cyclops_.SetState("Trapped");
}

void ControllerCyclopsState::OnStunEffectBegin() {
    if (HasState("Stunned")) {
        MonsterStateBase::OnStunEffectBegin();
        return;
    }
    cyclops_.SetState("Stunned");
}

void ControllerCyclopsState::StartBullRun() {
    const uint32_t player = TheGameEngine().GetLocalPlayerId();
    // The player is made the threat target before the switch and is passed along with it, since
    // BullRun looks its enemy up through GetTargetId and not in its own parameters.
    cyclops_.SetThreatTarget(player);
    cyclops_.SetState("BullRun", Target(player));
}

// ---- Idle ----

ControllerCyclopsStateIdle::ControllerCyclopsStateIdle(ControllerCyclops& controller)
    : ControllerMonsterStateIdle(controller) {}

void ControllerCyclopsStateIdle::OnEnter() {
    GetController().RequestIdle();
}

void ControllerCyclopsStateIdle::OnScriptPoint(int32_t index) {
    AIStateParams params;
    params.targetId = static_cast<uint32_t>(index);
    GetController().SetState("ScriptedMove", params);
}

// ---- ScriptedMove ----

ControllerCyclopsStateScriptedMove::ControllerCyclopsStateScriptedMove(ControllerCyclops& controller)
    : ControllerCyclopsState(controller, 0) {}

void ControllerCyclopsStateScriptedMove::OnEnter() {
    WorldCoords point;
    Character* self = GetCharacter();
    // Three cases fall through to the bull run: no character, no point stored under sequence 0,
    // and a point that cannot be reached. The boss therefore does not stand waiting in this state
    // for a move that was never requested.
    if (self != nullptr && Cyclops().GetScriptPoint(0, point)) {
        if (self->IsReachable(point.GetOrigin(), kDefaultRangeTolerance)) {
            Cyclops().RequestMoveTo(point.GetOrigin(), 0, 0);
            return;
        }
        Log(LogLevel::Error, "-=- Boos Cyclops could not path to scripted location");
    }
    StartBullRun();
}

// ---- BullRun ----

ControllerCyclopsStateBullRun::ControllerCyclopsStateBullRun(ControllerCyclops& controller)
    : ControllerCyclopsState(controller, 0) {}

void ControllerCyclopsStateBullRun::OnEnter() {
    ControllerCyclops& cyclops = Cyclops();
    // First entry: the flag is set before the push, so that the entry after the roar takes the
    // path below. If it were still false then, the boss would roar again and again without
    // charging.
    if (!roared_) {
        // The roar runs in front of the charge; when it ends this state is entered again.
        roared_ = true;
        cyclops.PushTemporaryState("Roar", Target(cyclops.GetTargetId()));
        return;
    }
    // From here on OnExit is what clears the charging mark, also when one of the checks below
    // sends the boss to Idle.
    cyclops.SetCharging(true);
    Character* self = GetCharacter();
    Character* enemy = FindCharacterById(cyclops.GetTargetId());
    if (enemy == nullptr || self == nullptr) {
        Log(LogLevel::Detail, "%s Error - invalid Object ID.", "BullRun");
        cyclops.SetState("Idle");
        return;
    }
    const WorldVec3 place = self->GetApproachPosition(enemy->GetObjectId(), cyclops.GetSkillId(), enemy->GetPosition());
    // An approach position without a region means there is no place to walk to, so the charge is
    // given up.
    if (place.GetRegion() == nullptr) {
        cyclops.SetState("Idle");
        return;
    }
    cyclops.RequestWalk(place, enemy->GetObjectId());
}

void ControllerCyclopsStateBullRun::OnExit() {
    Cyclops().SetCharging(false);
}

void ControllerCyclopsStateBullRun::Update(int /*elapsedMs*/) {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    const WorldVec3 here = self->GetCoords().GetOrigin();
    // Runs on each update, so the trampling follows the boss along its path. Entities count when
    // their boxes meet the sphere; unlike the roar, there is no second check on the distance of
    // their origin.
    for (Entity* entity : FindEntitiesNear<Entity>(here, kTrampleRadius)) {
        if (entity == self) {
            continue;
        }
        if (entity->IsA<Monster>()) {
            auto* monster = static_cast<Monster*>(entity);
            // The life check keeps a monster that is already dead from being hit again on the next
            // update, and the team check spares those the boss is not at odds with.
            if (!IsAlive(*monster) || !self->GetTeam().IsEnemy(monster->GetTeam())) {
                continue;
            }
            FatalHit hit;
            hit.reaction.kind = 1;
            // A unit vector from the boss to the monster, so the push leads away from the boss
            // whatever the distance: a monster 3 along x and 4 along z from it gives (0.6, 0,
            // 0.8), and the speed alone sets the strength.
            hit.reaction.direction = (monster->GetCoords().GetOrigin() - here).Normalized();
            hit.reaction.speed = kTramplePush;
            monster->RecordFatalHit(hit, true);
            if (ControllerMonster* brain = monster->GetControllerMonster()) {
                brain->OnStartDeath();
            }
        } else if (entity->IsA<AmbientCharacter>()) {
            auto* critter = static_cast<AmbientCharacter*>(entity);
            // Critters die without a team check and without a recorded hit, so they get no push
            // from here.
            if (auto* brain = ObjectManager::Instance().GetObject<ControllerCombat>(critter->GetControllerId())) {
                brain->OnStartDeath();
            }
        }
    }
}

void ControllerCyclopsStateBullRun::OnMoveEnded() {
    ControllerCyclops& cyclops = Cyclops();
    const uint32_t enemy = cyclops.GetTargetId();
    // The skill is chosen once and goes to either state. Attack needs both range and a clear line
    // to the enemy; if one is lacking, Pursue takes over with the same target and skill.
    const uint32_t skill = cyclops.ChooseBestSkill(enemy, false);
    if (CloseEnoughToUseSkill(enemy, skill) && HasClearLineOfAttack(enemy)) {
        cyclops.SetState("Attack", Target(enemy, skill));
        Log(LogLevel::Error, "-=-=-=- Bullrun -> Attack ");
    } else {
        cyclops.SetState("Pursue", Target(enemy, skill));
        Log(LogLevel::Error, "-=-=-=- Bullrun -> Pursue ");
    }
    // With the flag cleared, the next bull run opens with a roar again.
    roared_ = false;
}

// ---- Roar ----

ControllerCyclopsStateRoar::ControllerCyclopsStateRoar(ControllerCyclops& controller)
    : ControllerCyclopsState(controller, 0) {}

void ControllerCyclopsStateRoar::OnEnter() {
    ControllerCyclops& cyclops = Cyclops();
    // The animation is requested before the character check because its "End" event is what
    // finishes this state.
    cyclops.RequestPlayAnimation(static_cast<int32_t>(AnimationKind::Special), HashName("Roar"), false, false, 1.0f);
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    // The world's query answers what the space tree's cells hold near the sphere; only monsters
    // whose place lies within the radius hear the roar.
    const WorldVec3 here = self->GetCoords().GetOrigin();
    for (Monster* monster : FindEntitiesNear<Monster>(here, kPanicRadius)) {
        // Initialize gave the boss a team at odds with the other monsters, which is why ordinary
        // monsters pass the enemy test and panic.
        if (monster == self || !self->GetTeam().IsEnemy(monster->GetTeam()) ||
            (monster->GetCoords().GetOrigin() - here).Length() > kPanicRadius) {
            continue;
        }
        if (ControllerMonster* brain = monster->GetControllerMonster()) {
            brain->OnPanic(self->GetObjectId());
        }
    }
}

void ControllerCyclopsStateRoar::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        // Finishing ends the pushed state and brings the bull run back for its second entry. Other
        // animation events are ignored, so the roar lasts until the animation reports its end.
        SetFinished(true);
    }
}

void ControllerCyclopsStateRoar::OnExit() {
    // Placed in OnExit and not at the end event, so the music also starts when the roar is left in
    // another way.
    Cyclops().PlayPostRoarMusic();
}

// ---- Return ----

ControllerCyclopsStateReturn::ControllerCyclopsStateReturn(ControllerCyclops& controller)
    : ControllerCyclopsState(controller, 0) {}

// Does not walk the boss home: it either turns on the local player at once or goes idle.
void ControllerCyclopsStateReturn::OnEnter() {
    ControllerCyclops& cyclops = Cyclops();
    Character* self = GetCharacter();
    const uint32_t player = TheGameEngine().GetLocalPlayerId();
    TeamRelation* teams = TheGameEngine().GetTeamTable();
    // Only at a player the attack will take on: one it would refuse, dead or out of reach, sends
    // the attack straight back here, and the two states would hand the boss to each other forever.
    if (self != nullptr && player != 0 && teams != nullptr && teams->AreEnemiesById(self->GetObjectId(), player) &&
        cyclops.IsValidEnemy(player)) {
        cyclops.SetThreatTarget(player);
        cyclops.SetState("Attack", Target(player, cyclops.ChooseBestSkill(player, false)));
        return;
    }
    cyclops.SetState("Idle");
}

} // namespace GAME
