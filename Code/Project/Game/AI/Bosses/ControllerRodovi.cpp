/*
 * Adds two countdowns to the monster controller. When the one without god skills runs out, a
 * living statue is chosen and the machine goes through PursueStatue to AttackStatue; the other
 * then times the god period until EndGodPeriod restores the own set. The states never swap attacks
 * themselves: the new set arrives through TakeGodSkills, and OnStatueDestroyed can take it back
 * early. The statue's id travels between states as the other id and the transfer skill as the
 * state value. A negative countdown is one that is not running.
 */
#include "Game/AI/Bosses/ControllerRodovi.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Rodovi.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(ControllerRodovi, ControllerMonster);

namespace {

constexpr float kTwoToThe31 = 2147483648.0f;

const Md5Digest& EndEvent() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

} // namespace

ControllerRodovi::ControllerRodovi() = default;

void ControllerRodovi::Load(const LoadTable& record) {
    ControllerMonster::Load(record);
    // These fallbacks repeat the member initialisers, so change both together. The values are
    // milliseconds, as the countdowns drop by elapsedMs.
    minTimeWithoutGodSkills_ = record.GetInt("MinTimeWithoutGodSkills", 3000);
    maxTimeWithoutGodSkills_ = record.GetInt("MaxTimeWithoutGodSkills", 6000);
    minTimeWithGodSkills_ = record.GetInt("MinTimeWithGodSkills", 10000);
    maxTimeWithGodSkills_ = record.GetInt("MaxTimeWithGodSkills", 20000);
}

void ControllerRodovi::Initialize() {
    ControllerMonster::Initialize();
    // The bounds come from Load, so a record's values count here only if Load has already run.
    withoutGodSkillsMs_ = RandomPeriod(minTimeWithoutGodSkills_, maxTimeWithoutGodSkills_);
    withGodSkillsMs_ = -1;
    for (int i = 0; i < kSpecialAttackCount; ++i) {
        // Slot 4 holds the only copy from which the own attacks can be restored. It has to be
        // filled before any UseSet call, or a god's attacks would be saved as the own ones.
        const MonsterSpecialAttack& own = GetSpecialAttack(i);
        skillSets_[kOwnSet][i] = {own.skillId, own.timeoutMs, own.delayMs, own.chance, own.rangeClass};
    }
    currentSet_ = kOwnSet;
}

void ControllerRodovi::CreateStates() {
    ControllerMonster::CreateStates();
    AddState("PursueStatue", std::make_unique<ControllerRodoviStatePursueStatue>(*this));
    AddState("AttackStatue", std::make_unique<ControllerRodoviStateAttackStatue>(*this));
}

int32_t ControllerRodovi::RandomPeriod(int32_t minMs, int32_t maxMs) {
    // With bounds 3000 and 6000, a draw of 1073741824 is half of 2^31 and gives 3000 + 1500 =
    // 4500. Working in float keeps the product from overflowing 32 bits; the cast drops the
    // fraction.
    return static_cast<int32_t>(static_cast<float>(minMs) +
                                static_cast<float>(maxMs - minMs) * static_cast<float>(CRand()) / kTwoToThe31);
}

void ControllerRodovi::Update(int elapsedMs) {
    ControllerMonster::Update(elapsedMs);
    // Both periods pause while the machine has nobody to fight.
    if (GetTargetId() == 0) {
        return;
    }
    // Zero still counts as running: 16 left minus 16 elapsed gives 0, and the period ends on the
    // next update that takes it below zero.
    if (withoutGodSkillsMs_ >= 0) {
        withoutGodSkillsMs_ -= elapsedMs;
        if (withoutGodSkillsMs_ >= 0 || !ChooseStatue()) {
            return;
        }
        // Drawn only once a statue has been chosen. Control then falls through, so this update's
        // time is charged at once: 10000 drawn with 16 elapsed leaves 9984.
        withGodSkillsMs_ = RandomPeriod(minTimeWithGodSkills_, maxTimeWithGodSkills_);
    }
    if (withGodSkillsMs_ < 0) {
        return;
    }
    withGodSkillsMs_ -= elapsedMs;
    if (withGodSkillsMs_ < 0) {
        EndGodPeriod();
    }
}

bool ControllerRodovi::ChooseStatue() {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return false;
    }
    std::vector<RodoviStatue*> statues;
    for (RodoviStatue* statue : FindEntitiesNear<RodoviStatue>(self->GetCoords().GetOrigin(), kStatueReach)) {
        // Dead statues are dropped before the list is cut to four, so they take no place from
        // living ones.
        if (IsAlive(*statue)) {
            statues.push_back(statue);
        }
    }
    // The position chosen picks the transfer skill, of which there are four.
    if (statues.size() > static_cast<size_t>(kGods)) {
        statues.resize(kGods);
    }
    if (statues.empty()) {
        return false;
    }
    const auto count = static_cast<int32_t>(statues.size());
    // The empty check above keeps this from dividing by zero. With one statue and a last index of
    // 0, every redraw gives 0 again; the redraw limit ends the loop and that statue is taken.
    int32_t index = CRand() % count;
    for (int redraw = 0; redraw < kStatueRedraws && index == lastStatueIndex_; ++redraw) {
        index = CRand() % count;
    }
    lastStatueIndex_ = index;
    RodoviStatue* statue = statues[static_cast<size_t>(index)];
    SetThreatTarget(statue->GetObjectId());
    // The walk carries no enemy, so the god period waits for the blow that hands the god's attacks
    // over: a period that ran out on a long walk would leave them with the Rodovi after the blow.
    AIStateParams params;
    params.otherId = statue->GetObjectId();
    // The same index picks both statue and skill, and PursueStatue reads this value back through
    // GetSkillId.
    params.value = static_cast<int32_t>(godSkillIds_[static_cast<size_t>(index)]);
    SetState("PursueStatue", params);
    return true;
}

void ControllerRodovi::EndGodPeriod() {
    // The set and the next countdown are renewed even without a character; only the effect command
    // needs one.
    UseSet(kOwnSet);
    withoutGodSkillsMs_ = RandomPeriod(minTimeWithoutGodSkills_, maxTimeWithoutGodSkills_);
    if (Character* self = GetCharacter()) {
        self->SubmitConfigCommand(std::make_unique<DisableRodoviSkillEffectsConfigCmd>(self->GetObjectId()));
    }
}

void ControllerRodovi::UseSet(int32_t set) {
    // A set outside 0 to 4 throws here, before any attack has been changed. A negative one becomes
    // a huge index and throws too.
    const AttackSet& attacks = skillSets_.at(static_cast<size_t>(set));
    for (int i = 0; i < kSpecialAttackCount; ++i) {
        const Attack& attack = attacks[i];
        SetSpecialAttack(i, attack.skillId, attack.timeoutMs, attack.delayMs, attack.chance, attack.rangeClass);
    }
    currentSet_ = set;
}

void ControllerRodovi::TakeGodSkills(int32_t statueIndex) {
    // Index 4, the own set, is refused as well, so the own attacks come back only through
    // EndGodPeriod and OnStatueDestroyed.
    if (statueIndex < 0 || statueIndex >= kGods) {
        return;
    }
    UseSet(statueIndex);
}

void ControllerRodovi::OnStatueDestroyed(int32_t statueIndex) {
    // Losing a statue whose set is not current changes nothing. The second test stops index 4 from
    // sending the Rodovi home while it already uses its own attacks.
    if (statueIndex != currentSet_ || statueIndex == kOwnSet) {
        return;
    }
    // The god countdown is left alone here, so EndGodPeriod still runs when it expires and starts
    // the next period.
    UseSet(kOwnSet);
    SetState("Return");
}

void ControllerRodovi::SetGodAttack(int god, int index, const Attack& attack) {
    skillSets_.at(static_cast<size_t>(god)).at(static_cast<size_t>(index)) = attack;
}

void ControllerRodovi::SetGodSkillId(int god, uint32_t skillId) {
    godSkillIds_.at(static_cast<size_t>(god)) = skillId;
}

// ---- PursueStatue ----

ControllerRodoviStatePursueStatue::ControllerRodoviStatePursueStatue(ControllerRodovi& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerRodoviStatePursueStatue::GiveUp() {
    // Undoes the threat target set by ChooseStatue, so the statue is not carried into "Idle" as a
    // threat.
    GetController().SetThreatTarget(0);
    GetController().SetState("Idle");
}

void ControllerRodoviStatePursueStatue::ToAttack() {
    ControllerMonster& controller = GetController();
    AIStateParams params;
    // The walk had no target; from here the statue is the target as well. AttackStatue looks it up
    // by that id, and a non-zero target lets the countdowns in ControllerRodovi::Update run again.
    params.targetId = controller.GetOtherId();
    params.otherId = controller.GetOtherId();
    params.value = controller.GetSkillId();
    controller.SetState("AttackStatue", params);
}

void ControllerRodoviStatePursueStatue::OnEnter() {
    ControllerMonster& controller = GetController();
    Character* self = GetCharacter();
    const uint32_t statueId = controller.GetOtherId();
    auto* statue = ObjectManager::Instance().GetObject<Character>(statueId);
    const auto skill = static_cast<uint32_t>(controller.GetSkillId());
    if (self == nullptr || statue == nullptr) {
        GiveUp();
        return;
    }
    const WorldVec3 place = self->GetApproachPosition(statueId, static_cast<int32_t>(skill), statue->GetPosition());
    if (place.GetRegion() == nullptr) {
        GiveUp();
        return;
    }
    // Tested before reachability, so a statue already in range is struck even when the approach
    // position cannot be reached.
    if (CloseEnoughToUseSkill(statueId, skill)) {
        ToAttack();
        return;
    }
    if (self->IsReachable(place, GetRangeTolerance(statueId, 0.0f))) {
        controller.RequestMoveTo(place, statueId, skill);
    } else {
        GiveUp();
    }
}

void ControllerRodoviStatePursueStatue::Update(int /*elapsedMs*/) {
    ControllerMonster& controller = GetController();
    // The blow starts as soon as the skill reaches, without waiting for the walk to finish.
    if (CloseEnoughToUseSkill(controller.GetOtherId(), static_cast<uint32_t>(controller.GetSkillId()))) {
        ToAttack();
    }
}

void ControllerRodoviStatePursueStatue::OnMoveEnded() {
    // Range is not tested again; AttackStatue's Update handles a statue that died during the walk.
    ToAttack();
}

// ---- AttackStatue ----

ControllerRodoviStateAttackStatue::ControllerRodoviStateAttackStatue(ControllerRodovi& controller)
    : ControllerMonsterStateAttack(controller) {}

void ControllerRodoviStateAttackStatue::Update(int elapsedMs) {
    ControllerMonsterStateAttack::Update(elapsedMs);
    ControllerMonster& controller = GetController();
    // The base update may already have changed the state. Going on would override that choice with
    // "Return".
    if (controller.GetCurrentState() != this) {
        return;
    }
    auto* statue = ObjectManager::Instance().GetObject<Character>(controller.GetTargetId());
    if (statue == nullptr || !IsAlive(*statue)) {
        controller.SetThreatTarget(0);
        controller.SetState("Return");
    }
}

void ControllerRodoviStateAttackStatue::OnAnimationEvent(const Md5Digest& event) {
    if (event == EndEvent()) {
        // The base handler does not see "End"; this state alone decides where the blow leads.
        GetController().SetState("Return");
        return;
    }
    ControllerMonsterStateAttack::OnAnimationEvent(event);
}

void ControllerRodoviStateAttackStatue::OnExit() {
    ControllerMonsterStateAttack::OnExit();
    // Done on exit so that every way out of the state drops the statue as threat, including
    // switches made by the base attack.
    GetController().SetThreatTarget(0);
}

} // namespace GAME
