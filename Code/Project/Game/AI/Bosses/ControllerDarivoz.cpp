/*
 * Replaces the ordinary monster states with three fight states and one temporary state. Load reads
 * the skill names and Initialize turns them into the ids that the attacks use, so the names must
 * be there first. Startup hands over at once to AttackPhase1, which paces itself by elapsed time,
 * a pushed Emote and the "End" animation event, and gives way to AttackPhase2 by its count of
 * casts. Both phases ask ChooseTarget anew for each attack and send it through AttackWith.
 */
#include "Game/AI/Bosses/ControllerDarivoz.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Player.h"

#include <limits>
#include <vector>

namespace GAME {

GAME_REGISTER_CLASS(ControllerDarivoz, ControllerMonster);

namespace {

const Md5Digest& EndEvent() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

/// An attack on the target with the skill, with no place to aim at and seed 0; the reuse time
/// restarts as for every monster skill.
void AttackWith(ControllerDarivoz& controller, uint32_t targetId, uint32_t skillId) {
    // Without a character or a target nothing is requested, and the skill's reuse time stays as it
    // was.
    Character* self = controller.GetCharacter();
    if (self == nullptr || targetId == 0) {
        return;
    }
    controller.RequestAttack(targetId, WorldVec3{}, self->GetSkillIndex(skillId), 0);
    controller.RestartSkillTimer(skillId);
}

} // namespace

void ControllerDarivoz::Load(const LoadTable& record) {
    ControllerMonster::Load(record);
    skeletonSpellName_ = record.GetString("skeletonSpell", "");
    telekinesisSpellName_ = record.GetString("telekinesisSpell", "");
    directAttackName_ = record.GetString("directAttack", "");
}

void ControllerDarivoz::Initialize() {
    ControllerMonster::Initialize();
    // The ids come from the character's own skills; without a character they stay 0.
    if (Character* self = GetCharacter()) {
        skeletonSpellId_ = self->FindSkillId(skeletonSpellName_);
        telekinesisSpellId_ = self->FindSkillId(telekinesisSpellName_);
        directAttackId_ = self->FindSkillId(directAttackName_);
    }
}

// The base version is not called, so the monster's usual states are not added here. The names must
// match the strings passed to SetState.
void ControllerDarivoz::CreateStates() {
    AddState("Startup", std::make_unique<ControllerDarivozStateStartup>(*this));
    AddState("AttackPhase1", std::make_unique<ControllerDarivozStateAttackPhase1>(*this));
    AddState("AttackPhase2", std::make_unique<ControllerDarivozStateAttackPhase2>(*this));
}

void ControllerDarivoz::CreateTemporaryStates() {
    AddTemporaryState("Emote", std::make_unique<ControllerDarivozStateEmote>(*this));
}

uint32_t ControllerDarivoz::ChooseTarget() const {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return 0;
    }
    std::vector<Character*> enemies;
    const WorldVec3 here = self->GetCoords().GetOrigin();
    GatherCharacters(enemies, here, GetViewDistance(), true);
    Character* nearestPlayer = nullptr;
    Character* nearestOther = nullptr;
    float playerDistance = std::numeric_limits<float>::infinity();
    float otherDistance = std::numeric_limits<float>::infinity();
    for (Character* enemy : enemies) {
        // Squared distances order the enemies just as well without a square root. The comparisons
        // are strict, so the first of two equally near enemies is kept.
        const float distance = (enemy->GetCoords().GetOrigin() - here).LengthSquared();
        if (enemy->IsA<Player>()) {
            if (distance < playerDistance) {
                nearestPlayer = enemy;
                playerDistance = distance;
            }
        } else if (distance < otherDistance) {
            nearestOther = enemy;
            otherDistance = distance;
        }
    }
    // Kind goes before distance: with a player 3 units away and another enemy at 10, the one at 10
    // is chosen.
    Character* target = nearestOther != nullptr ? nearestOther : nearestPlayer;
    return target != nullptr ? target->GetObjectId() : 0;
}

// ---- States ----

ControllerDarivozStateStartup::ControllerDarivozStateStartup(ControllerDarivoz& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerDarivozStateStartup::OnEnter() {
    GetController().SetState("AttackPhase1");
}

ControllerDarivozStateAttackPhase1::ControllerDarivozStateAttackPhase1(ControllerDarivoz& controller)
    : MonsterStateBase(controller, 0), darivoz_(controller) {}

void ControllerDarivozStateAttackPhase1::Update(int elapsedMs) {
    // Time spent casting does not count towards the next interval.
    if (!casting_) {
        sinceCastMs_ += elapsedMs;
    }
    // Tested before the guards below, so the first Update after the twelfth cast changes phase
    // without waiting for that cast to end.
    if (phaseCounter_ >= phaseLimit_) {
        darivoz_.SetState("AttackPhase2");
        return;
    }
    Character* self = GetCharacter();
    if (self == nullptr || self->GetActionState() == ActionState::Attacking) {
        return;
    }
    if (sinceCastMs_ < castIntervalMs_ || casting_) {
        return;
    }
    // sinceCastMs_ keeps its value here, so after the emote the cast follows without a second wait
    // of 12000 ms.
    if (emotePending_) {
        emotePending_ = false;
        darivoz_.PushTemporaryState("Emote");
        return;
    }
    sinceCastMs_ = 0;
    casting_ = true;
    // Each cast counts towards the second phase, which the fight reaches after the twelfth.
    ++phaseCounter_;
    AttackWith(darivoz_, darivoz_.ChooseTarget(), darivoz_.GetTelekinesisSpell());
}

void ControllerDarivozStateAttackPhase1::OnAnimationEvent(const Md5Digest& event) {
    // The casting_ test keeps the "End" of another animation, such as the emote, from restarting
    // the interval.
    if (event == EndEvent() && casting_) {
        emotePending_ = true;
        sinceCastMs_ = 0;
        casting_ = false;
    }
}

ControllerDarivozStateAttackPhase2::ControllerDarivozStateAttackPhase2(ControllerDarivoz& controller)
    : MonsterStateBase(controller, 0), darivoz_(controller) {}

void ControllerDarivozStateAttackPhase2::OnEnter() {
    // Counting starts on entry, so the first direct attack comes a full interval into the phase.
    timer_.Reset();
}

void ControllerDarivozStateAttackPhase2::Update(int /*elapsedMs*/) {
    if (timer_.GetElapsed() < attackIntervalMs_) {
        return;
    }
    // Restarted before the attack, so a try that finds no target also waits a full interval.
    // Overshoot is dropped: an attack at 5030 ms puts the next one at 10030 ms or later.
    timer_.Reset();
    AttackWith(darivoz_, darivoz_.ChooseTarget(), darivoz_.GetDirectAttack());
}

ControllerDarivozStateEmote::ControllerDarivozStateEmote(ControllerDarivoz& controller)
    : MonsterStateBase(controller, 0) {}

void ControllerDarivozStateEmote::OnEnter() {
    PlayAnimation(static_cast<int32_t>(AnimationKind::Special), kAnimation, false);
}

void ControllerDarivozStateEmote::OnAnimationEvent(const Md5Digest& event) {
    // Finishing on the animation's own "End" ties the length of this state to the animation, not
    // to a timer.
    if (event == EndEvent()) {
        SetFinished(true);
    }
}

void ControllerDarivozStateEmote::OnExit() {
    GetController().RequestIdle();
}

} // namespace GAME
