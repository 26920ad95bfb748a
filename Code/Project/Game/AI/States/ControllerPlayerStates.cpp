/*
 * Turns a player's taps and held commands into state switches and action requests for the hero. A
 * command on an object is resolved by the shared base, which switches to the matching action state
 * when the hero is close enough and to an approach state when he is not; the approach state then
 * switches to the action state once its move has ended. States hand each other the object id,
 * skill id and location through the parameters of SetState, and read them back from the
 * controller. Objects are kept by id and looked up again when needed, since they may be gone by
 * then. Action states leave on the "End" animation event, and held states (stun, immobilize, trap)
 * on the end of their effect.
 */
#include "Game/AI/States/ControllerPlayerStates.h"

#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Items/QuestItem.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/StrategicMovementBase.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace GAME {

namespace {

// The name is hashed on the first call and shared by later ones, so comparing an animation event
// costs a digest comparison and no hashing.
const Md5Digest& EndEvent() {
    static const Md5Digest kEnd = HashName("End");
    return kEnd;
}

/// The parameters of a switch that acts on an object: the player states keep the object in the
/// second field and repeat it in the first for skills.
AIStateParams ActOn(uint32_t targetId, const WorldVec3& location = {}) {
    AIStateParams params;
    params.otherId = targetId;
    params.location = location;
    return params;
}

/// The horizontal unit direction from one point to another; zero when they are level neighbours.
Vec3 HorizontalDirection(const WorldVec3& from, const WorldVec3& to) {
    // Height is dropped before the length is taken, so a steep slope does not shorten the result:
    // an offset of (3, 5, 4) becomes (3, 0, 4) with length 5, which gives (0.6, 0, 0.8).
    Vec3 d = to - from;
    d.y = 0.0f;
    const float length = d.Length();
    // Written as a negated comparison so that a length that is not a number also gives the zero
    // vector. A zero vector has a dot product of 0 with whatever heading it is compared to.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return {};
    }
    return Vec3(d.x / length, 0.0f, d.z / length);
}

} // namespace

// ---- Shared command resolution ----

bool ControllerPlayerState::HandlePrimary(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) {
    // The answer is true only when the command ended as a walk; acting on an object or using a
    // skill answers false. The kinds are tried in a fixed order, and an id that matches one of
    // them stops here even when its handler does nothing, for instance because the item cannot be
    // reached.
    if (targetId != 0 && ObjectManager::Instance().GetObject<Npc>(targetId) != nullptr) {
        OnNpc(targetId);
        return false;
    }
    if (targetId != 0 && ObjectManager::Instance().GetObject<Item>(targetId) != nullptr) {
        OnItem(position, targetId);
        return false;
    }
    if (targetId != 0 && ObjectManager::Instance().GetObject<FixedItem>(targetId) != nullptr) {
        OnFixedItem(targetId);
        return false;
    }
    if (targetId != 0 && ObjectManager::Instance().GetObject<StrategicMovementBase>(targetId) != nullptr) {
        OnStrategicMovement(targetId);
        return false;
    }
    // Anything else, a monster for one, is struck with the primary option's skill, or with the
    // default weapon attack when that skill is refused.
    ControllerPlayer& controller = GetController();
    // Without a target and without force this is a plain tap on the ground, so no skill is tried
    // and the hero walks. A missing or locked bar has the same result, even on a monster.
    const PlayerHotSlotCtrl* bar = controller.GetHotSlotCtrl();
    if (bar != nullptr && !bar->IsLocked() && (targetId != 0 || force)) {
        const HotSlotOption* option = controller.GetPrimaryHotSlotOption();
        if (option != nullptr && option->GetSkillId() != 0) {
            if (UseSkill(force, option->GetSkillId(), position, targetId, continuous)) {
                return false;
            }
            // The default attack is tried with position and targetId as the refused skill left
            // them, since both are passed by reference. It is reached only when the primary entry
            // holds a skill; an entry without one goes straight on to the walk.
            if (const uint32_t fallback = DefaultWeaponAttackId();
                fallback != 0 && UseSkill(force, fallback, position, targetId, continuous)) {
                return false;
            }
        }
    }
    // A tap on a rock walks up to it; a held walk into one slides along it.
    MoveTo(continuous ? SlideAlongObstacle(position) : position);
    // True says that the command was taken as a walk, not that the hero moves: MoveTo drops points
    // that are too near or that lead nowhere.
    return true;
}

// Answers false on every path, because the secondary command does not turn into a walk. The
// callers learn nothing here about whether a skill was used.
bool ControllerPlayerState::HandleSecondary(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) {
    ControllerPlayer& controller = GetController();
    PlayerHotSlotCtrl* bar = controller.GetHotSlotCtrl();
    if (bar == nullptr || bar->IsLocked()) {
        return false;
    }
    const HotSlotOption* option = controller.GetSecondaryHotSlotOption();
    if (option == nullptr) {
        return false;
    }
    if (const uint32_t skillId = option->GetSkillId(); skillId != 0) {
        const auto* skill = ObjectManager::Instance().GetObject<Skill>(skillId);
        // Unlike the primary command, a refused skill is followed by the default weapon attack
        // only when the skill itself asks for it; otherwise the refusal ends the command.
        if (!UseSkill(force, skillId, position, targetId, continuous) && skill != nullptr &&
            skill->NeedsFallbackAttack()) {
            if (const uint32_t fallback = DefaultWeaponAttackId(); fallback != 0) {
                UseSkill(force, fallback, position, targetId, continuous);
            }
        }
    } else if (option->GetKind() == HotSlotKind::Potion) {
        // A potion in the secondary entry is drunk by the bar itself, whatever was tapped.
        bar->ActivateSecondary();
    }
    return false;
}

// Acts only while the bar waits for a target for a chosen skill, and then takes the skill of the
// primary entry. True means that the skill accepted the command; there is no fallback attack and
// no walk here.
bool ControllerPlayerState::HandlePendingSkill(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) {
    ControllerPlayer& controller = GetController();
    const PlayerHotSlotCtrl* bar = controller.GetHotSlotCtrl();
    if (bar == nullptr || bar->IsLocked() || !bar->IsAwaitingTarget()) {
        return false;
    }
    const HotSlotOption* option = controller.GetPrimaryHotSlotOption();
    return option != nullptr && option->GetSkillId() != 0 &&
           UseSkill(force, option->GetSkillId(), position, targetId, continuous);
}

// Answers 0 when there is no character, and the callers here take 0 as having no attack to fall
// back on.
uint32_t ControllerPlayerState::DefaultWeaponAttackId() const {
    Character* character = GetCharacter();
    return character != nullptr ? character->GetSkillManager().GetDefaultWeaponAttackId() : 0;
}

// Lets a state recognise a command on the object it is already busy with. States ignore such
// repeats, because resolving them again would restart the walk or the action under way.
bool ControllerPlayerState::IsOther(uint32_t objectId) {
    return objectId == GetController().GetOtherId();
}

// The typed lookup fails both when the object is gone and when the id now belongs to another kind
// of object, so either ends the approach. The template is defined in this source file, so the
// states that use it implicitly have to be defined here too.
template <class T>
void ControllerPlayerState::IdleUnlessOtherIs() {
    if (ObjectManager::Instance().GetObject<T>(GetController().GetOtherId()) == nullptr) {
        GetController().SetState("Idle");
    }
}

// Carries the object over into the next state, whose parameters are built afresh. No location is
// passed, so the next state must not rely on the approach point of the one before.
void ControllerPlayerState::ActOnOtherIn(const char* state) {
    GetController().SetState(state, ActOn(GetController().GetOtherId()));
}

// The action gets the ids of the hero and of the object, followed by whatever else its constructor
// takes. Without a character nothing is requested, though the state has been entered all the same.
template <class Action, class... Extra>
void ControllerPlayerState::RequestOnOther(Extra... extra) {
    if (Character* player = GetCharacter()) {
        GetController().RequestAction(
            std::make_unique<Action>(player->GetObjectId(), GetController().GetOtherId(), extra...));
    }
}

void ControllerPlayerState::SwitchOnEnd(const Md5Digest& event, const char* state) {
    if (event == EndEvent()) {
        GetController().SetState(state);
    }
}

// A false answer means that the state has already been switched to targetGoneState, so the caller
// must not go on setting up its own state. True means that the attack was requested.
bool ControllerPlayerState::RequestSkillAttack(const char* targetGoneState) {
    ControllerPlayer& controller = GetController();
    const uint32_t targetId = controller.GetOtherId();
    WorldVec3 aim = controller.GetStateLocation();
    // The target may have moved or vanished since the switch was decided, so it is looked up again
    // and its present position replaces the stored one. The stored location counts only when there
    // is no target, as for a skill aimed at the ground.
    if (targetId != 0) {
        auto* target = ObjectManager::Instance().GetObject<Character>(targetId);
        if (target == nullptr) {
            controller.SetState(targetGoneState);
            return false;
        }
        aim = target->GetPosition();
    }
    Character* player = GetCharacter();
    const int32_t index =
        player != nullptr ? player->GetSkillIndex(static_cast<uint32_t>(controller.GetSkillId())) : -1;
    controller.RequestAttack(targetId, aim, index, CRand());
    return true;
}

// True means that the command was submitted, not that the item was used. An id of 0 stands for no
// item and is refused before a command is built.
bool ControllerPlayerState::UseItem(uint32_t itemId, bool consume) {
    Character* player = GetCharacter();
    if (player == nullptr || itemId == 0) {
        return false;
    }
    player->SubmitConfigCommand(std::make_unique<UseItemConfigCmd>(player->GetObjectId(), itemId, consume));
    return true;
}

bool ControllerPlayerState::ReleasePet(uint32_t petId) {
    Character* player = GetCharacter();
    if (player == nullptr) {
        return false;
    }
    player->SubmitConfigCommand(std::make_unique<ReleasePetConfigCmd>(player->GetObjectId(), petId));
    return true;
}

bool ControllerPlayerState::UseRelic(uint32_t relicId, uint32_t targetItemId) {
    Character* player = GetCharacter();
    if (player == nullptr || relicId == 0 || targetItemId == 0) {
        return false;
    }
    player->SubmitConfigCommand(std::make_unique<UseRelicConfigCmd>(player->GetObjectId(), relicId, targetItemId));
    return true;
}

void ControllerPlayerState::OnStunEffectBegin() {
    GetController().SetState("Stunned");
}

void ControllerPlayerState::OnImmobilizeBegin() {
    GetController().SetState("Immobilized");
}

void ControllerPlayerState::OnTrapBegin() {
    GetController().SetState("Trapped");
}

// Resolves the target by the skill's kind, asks the skill to accept it, works out where to aim and
// where to stand, then switches to "UseSkill" when in range or to "MoveToUseSkill" when not. False
// means refused, and the caller may try another skill; true means that the command is dealt with.
bool ControllerPlayerState::UseSkill(bool force, uint32_t skillId, WorldVec3& position, uint32_t& targetId,
                                     bool continuous) {
    ControllerPlayer& controller = GetController();
    Character* character = GetCharacter();
    auto* skill = skillId != 0 ? ObjectManager::Instance().GetObject<Skill>(skillId) : nullptr;
    if (character == nullptr || skill == nullptr) {
        return false;
    }
    // ResolveSkillTarget may overwrite targetId, so the object the command named is kept here for
    // the approach further down.
    const uint32_t commandTarget = targetId;
    const int32_t kind = TargetKindOf(*skill);
    if (!ResolveSkillTarget(kind, continuous, targetId)) {
        return false;
    }

    Player* player = controller.GetPlayer();
    // No refusal sound is played for a skill that wants the fallback attack, since HandleSecondary
    // goes on to the default weapon attack in that case and the command is not lost.
    if (player != nullptr && !skill->NeedsFallbackAttack()) {
        if (skill->GetUseFailure() == SkillUseFailure::NotEnoughMana) {
            player->PlayNotEnoughManaSound(skillId);
        } else if (skill->GetUseFailure() == SkillUseFailure::Recharging) {
            player->PlaySkillCooldownSound(skillId);
        }
    }
    const bool chosen = skill->ChooseTarget(*character, targetId, position, force,
                                            continuous ? kContinuousSearchRadius : kSearchRadius);
    if (skill->GetUseFailure() != SkillUseFailure::Usable || !chosen) {
        return false;
    }
    // The default weapon attack leaves the refusal sounds alone: it is also the fallback tried
    // right after a refused skill, and a reset there would follow directly on the refusal.
    if (player != nullptr && skillId != character->GetSkillManager().GetDefaultWeaponAttackId()) {
        player->ResetRefusalSounds();
    }

    // This aim only lasts when no target character is found, because a target's position replaces
    // it below. For a continuous command of another kind than 4 the point is pushed on along the
    // hero's own axis.
    WorldVec3 aim = position;
    if (kind != 4 && continuous) {
        aim.Translate(character->GetCoords().GetRow(2) * kContinuousAimDistance, false);
    }
    ObjectManager& objects = ObjectManager::Instance();
    // The place to stand comes from the first of three that exists: the resolved target, the
    // character the command named even though resolving dropped it, or the commanded point itself.
    WorldVec3 approach;
    if (Character* target = targetId != 0 ? objects.GetObject<Character>(targetId) : nullptr) {
        aim = target->GetPosition();
        approach = character->GetApproachPosition(targetId, static_cast<int32_t>(skillId), aim);
    } else if (Character* given = commandTarget != 0 ? objects.GetObject<Character>(commandTarget) : nullptr) {
        approach = character->GetApproachPosition(commandTarget, static_cast<int32_t>(skillId), given->GetPosition());
    } else {
        approach = character->GetApproachPosition(0, static_cast<int32_t>(skillId), position);
    }
    if (approach.GetRegion() == nullptr) {
        return false;
    }

    // The range is the attack distance plus a tolerance that the current state may set. With a
    // reach of 2 and a tolerance of 0.5, a target 2.4 away is struck from where the hero stands,
    // while one exactly 2.5 away is walked to first.
    const float reach = character->GetAttackDistance(targetId, character->GetObjectId(), static_cast<int32_t>(skillId));
    const float slack = GetRangeTolerance(targetId, reach);
    AIStateParams params;
    params.targetId = targetId;
    params.otherId = targetId;
    params.value = static_cast<int32_t>(skillId);
    // The second test covers a hero who already stands at the approach point, to within his own
    // radius. Without it he could be sent on a walk that ends where it began.
    if ((aim - character->GetPosition()).Length() < reach + slack ||
        (approach - character->GetPosition()).Length() < character->GetRadius()) {
        params.location = aim;
        controller.SetState("UseSkill", params);
    } else if (character->IsReachable(approach, kPathTolerance)) {
        // While walking, the state location holds the approach point, so the point to aim at is
        // stored separately and MoveToUseSkill reads it back on arrival. For a skill with a target
        // it matters less, since the attack takes the target's position afresh.
        controller.SetSkillAimPoint(position);
        params.location = approach;
        controller.SetState("MoveToUseSkill", params);
    }
    // Reached as well when the approach point cannot be walked to: the state stays as it was, but
    // the command counts as handled and the caller tries neither the fallback attack nor a walk.
    controller.SetCommandTarget(targetId, aim);
    return true;
}

int32_t ControllerPlayerState::TargetKindOf(const Skill& skill) {
    // The target kind of a skill is its activation kind: 1 self, 2 enemy, 3 picked object and 4
    // enemy or picked object for continuous commands.
    const auto* activated = dynamic_cast<const SkillActivated*>(&skill);
    // A skill that is not an activated one gets kind 0, which ResolveSkillTarget passes through
    // with the command's own target unchanged.
    return activated != nullptr ? static_cast<int32_t>(activated->GetActivationKind()) : 0;
}

// Replaces the commanded target by the one the skill's kind calls for. For kind 4 under a
// continuous command, enemy 7 and picked object 9 give 7, and without an enemy they give 9; a
// single tap keeps the target it named.
bool ControllerPlayerState::ResolveSkillTarget(int32_t kind, bool continuous, uint32_t& targetId) {
    ControllerPlayer& controller = GetController();
    const uint32_t enemy = controller.GetEnemyTarget();
    const uint32_t picked = controller.GetPickedObject();
    switch (kind) {
    case 1:
        if (Character* character = GetCharacter()) {
            targetId = character->GetObjectId();
        }
        break;
    case 2:
        // An enemy skill is refused while an object is picked and no enemy is. With neither of
        // them the answer is true and the target 0, which leaves the choice to the skill's
        // ChooseTarget.
        if (enemy == 0 && picked != 0) {
            targetId = 0;
            return false;
        }
        targetId = enemy;
        break;
    case 3:
        targetId = picked;
        break;
    case 4:
        if (continuous) {
            targetId = enemy != 0 ? enemy : picked;
        }
        break;
    default:
        break;
    }
    return true;
}

// Talks at once when near enough, otherwise walks up first. When no reachable approach exists the
// command is dropped and the current state goes on. The -1 stands where UseSkill passes a skill
// id, as no skill is involved.
void ControllerPlayerState::OnNpc(uint32_t npcId) {
    Character* player = GetCharacter();
    auto* npc = ObjectManager::Instance().GetObject<Npc>(npcId);
    if (player == nullptr || npc == nullptr) {
        return;
    }
    if (player->IsWithinReach(npcId, kTalkDistance)) {
        GetController().SetState("TalkToNpc", ActOn(npcId));
        return;
    }
    const WorldVec3 approach = player->GetApproachPosition(npcId, -1, npc->GetPosition());
    if (approach.GetRegion() != nullptr && player->IsReachable(approach, kPathTolerance)) {
        GetController().SetState("MoveToNpc", ActOn(npcId, approach));
    }
}

void ControllerPlayerState::OnItem(const WorldVec3& position, uint32_t itemId) {
    Character* player = GetCharacter();
    auto* item = ObjectManager::Instance().GetObject<Item>(itemId);
    if (player == nullptr || item == nullptr || !item->IsInWorld()) {
        return;
    }
    // The item's own origin is preferred, and the commanded position only stands in when the
    // origin lies in no region. Without a region from either there is nothing to measure or walk
    // to, so the command ends with a log entry.
    WorldVec3 itemPoint = item->GetCoords().GetOrigin();
    if (itemPoint.GetRegion() == nullptr) {
        itemPoint = position;
    }
    if (itemPoint.GetRegion() == nullptr) {
        Engine::Log(Engine::kLogError, "Player tried to pick up item when item and mouse position had no valid region");
        return;
    }
    // Reach is both radii plus one unit of free space: a hero of radius 0.5 and an item of radius
    // 0.3 give 1.8, so an item 1.7 away is picked up without a step.
    const float reach = player->GetRadius() + 1.0f + item->GetRadius();
    const WorldVec3 here = player->GetPosition();
    const float distance = (itemPoint - here).Length();
    if (!(distance > reach)) {
        GetController().SetState("PickupItem", ActOn(itemId));
        return;
    }
    WorldVec3 approach = player->GetApproachPosition(itemId, -1, itemPoint);
    // When the regular approach fails, the reachable point nearest to the item is taken instead;
    // the gap below then tells whether that point is close enough to be of use.
    if (approach.GetRegion() == nullptr || !player->IsReachable(approach, kPathTolerance)) {
        approach = player->GetNearestReachablePoint(itemPoint);
    }
    const bool hasApproach = approach.GetRegion() != nullptr;
    // The gap is what would still be missing to the item after the walk. With a reach of 1.8, an
    // approach ending 2.5 from the item leaves 0.7, and one ending 1.5 from it gives -0.3, which
    // is within reach. Without an approach it is measured from where the hero stands.
    const float gap = hasApproach ? (approach - itemPoint).Length() - reach : distance - reach;
    // Beyond the slack only a quest item is still gone for.
    if (gap > kItemReachSlack && !item->IsA<QuestItem>()) {
        return;
    }
    // A walk shorter than the reach is skipped and the item is picked up from here, unless the gap
    // is beyond the slack, where the hero goes as near as he can. A quest item without any
    // approach also falls through to the pickup, however far away it is.
    if (hasApproach && (gap > kItemReachSlack || !((approach - here).Length() < reach))) {
        GetController().SetState("MoveToItem", ActOn(itemId, approach));
        return;
    }
    GetController().SetState("PickupItem", ActOn(itemId));
}

void ControllerPlayerState::OnFixedItem(uint32_t objectId) {
    Character* player = GetCharacter();
    auto* item = ObjectManager::Instance().GetObject<FixedItem>(objectId);
    if (player == nullptr || item == nullptr || !item->CanBeUsedBy(player->GetObjectId())) {
        return;
    }
    const WorldVec3 itemPosition = item->GetCoords().GetOrigin();
    const WorldVec3 approach = player->GetApproachPosition(objectId, -1, itemPosition);
    if (approach.GetRegion() == nullptr) {
        return;
    }
    const WorldVec3 here = player->GetPosition();
    const float useRadius = item->GetUseTolerance();
    const float approachToItem = (approach - itemPosition).Length();
    const float approachToPlayer = (approach - here).Length();
    const float itemToPlayer = (itemPosition - here).Length();
    // The hero walks only when both tests say he is away: he is further from the object than the
    // approach point is, and not yet at that point. With tolerance 0.5, radius 0.5 and an approach
    // 1 from the object, standing 3 from the object and 2 from the approach means walking, while
    // 1.4 from the object means using it at once.
    if (itemToPlayer > approachToItem + useRadius && approachToPlayer > player->GetRadius() + useRadius) {
        if (player->IsReachable(approach, kPathTolerance)) {
            GetController().SetState("MoveToFixedItem", ActOn(objectId, approach));
        }
        return;
    }
    GetController().SetState("UseFixedItem", ActOn(objectId));
}

void ControllerPlayerState::OnStrategicMovement(uint32_t objectId) {
    Character* player = GetCharacter();
    const auto* point = ObjectManager::Instance().GetObject<StrategicMovementBase>(objectId);
    if (player == nullptr || point == nullptr) {
        return;
    }
    const WorldVec3 approach = player->GetApproachPosition(objectId, -1, point->GetCoords().GetOrigin());
    // Here the hero has to stand at the approach point itself, to within his own radius; being
    // near the object does not count as it does for a fixed item.
    if ((approach - player->GetPosition()).Length() > player->GetRadius()) {
        if (approach.GetRegion() != nullptr && player->IsReachable(approach, kPathTolerance)) {
            GetController().SetState("MoveToStrategicMovement", ActOn(objectId, approach));
        }
        return;
    }
    GetController().SetState("DoStrategicMovement", ActOn(objectId));
}

void ControllerPlayerState::MoveTo(const WorldVec3& position) {
    Character* character = GetCharacter();
    if (character == nullptr || position.GetRegion() == nullptr) {
        return;
    }
    // Very short moves are dropped before any path is looked for, so a command on the spot where
    // he stands does not switch the state.
    if ((position - character->GetPosition()).Length() < kMinMoveDistance) {
        return;
    }
    if (character->IsReachable(position, kPathTolerance)) {
        GetController().SetState("MoveTo", ActOn(0, position));
        return;
    }
    // A tap on a rock or a wall walks up to it.
    const WorldVec3 nearest = character->GetNearestReachablePoint(position);
    if (nearest.GetRegion() != nullptr && character->IsReachable(nearest, kPathTolerance)) {
        GetController().SetState("MoveTo", ActOn(0, nearest));
    }
}

// Gives back the commanded position unchanged unless the hero stands right at an obstacle and some
// turn along it is open. The caller can therefore pass the result on to MoveTo in every case.
WorldVec3 ControllerPlayerState::SlideAlongObstacle(const WorldVec3& position) {
    Character* character = GetCharacter();
    if (character == nullptr || position.GetRegion() == nullptr) {
        return position;
    }
    const WorldVec3 from = character->GetPosition();
    Vec3 ahead = position - from;
    ahead.y = 0.0f;
    const float length = ahead.Length();
    if (!std::isfinite(length) || length < kMinMoveDistance || character->IsReachable(position, kPathTolerance)) {
        return position;
    }
    // Whether he stands at what bars the way is seen by a short look straight ahead at his own
    // height: the pushed point may lie on a roof or deep inside a rock, where no path mesh is
    // near enough for a look that far to end on it.
    constexpr float kLook = 1.0f;
    constexpr float kAtObstacle = 0.15f;
    const Vec3 unit = ahead * (1.0f / length);
    // Looks by asking for the reachable point nearest to the aim. How far that point lies from the
    // hero shows how soon he would be stopped in that direction.
    const auto lookToward = [&](const Vec3& direction, float distance) {
        WorldVec3 aim = from;
        aim.Translate(direction * distance, false);
        return character->GetNearestReachablePoint(aim);
    };
    const WorldVec3 straight = lookToward(unit, std::min(length, kLook));
    // Until he stands at it, he walks up to it.
    if (straight.GetRegion() == nullptr || (straight - from).Length() >= kAtObstacle) {
        return position;
    }
    // A turn is open when a short look along it is not stopped at once: along a wall he leans on,
    // only turns that run along it or away from it are. The look is short so that a corner further
    // along the wall than he can step does not count; the slide then goes as far along the open
    // turn as the push reaches. The turns are tried from the smallest, each to both sides, and
    // the one that gets the hero furthest the way he is pushed wins. Pushed at it within a tenth
    // of a right angle of straight on, no turn is open and he stands, as he does at a wall he
    // walks up to.
    static constexpr std::array kTurnDegrees{15.0f, 30.0f, 45.0f, 60.0f, 75.0f, 80.0f};
    constexpr float kOpenLook = kLook * 0.16f;
    WorldVec3 best;
    float bestProgress = 0.0f;
    for (const float degrees : kTurnDegrees) {
        for (const float side : {1.0f, -1.0f}) {
            const float angle = side * degrees * std::numbers::pi_v<float> / 180.0f;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            // Rotates the pushed direction about the vertical axis. For a push along (0, 0, 1) and
            // 30 degrees the two sides give about (-0.5, 0, 0.87) and (0.5, 0, 0.87).
            const Vec3 turned{unit.x * c - unit.z * s, 0.0f, unit.x * s + unit.z * c};
            const auto progressTo = [&](const WorldVec3& reach) {
                Vec3 moved = reach - from;
                moved.y = 0.0f;
                return Dot(moved, unit);
            };
            const WorldVec3 near = lookToward(turned, kLook);
            // Progress is measured along the push, so an unhindered look of 1 at 80 degrees gains
            // cos 80 = 0.174 and just passes the limit of 0.16. A turn wider than about 81 degrees
            // could not pass even on open ground, so the limit and the turn table have to be
            // changed together.
            if (near.GetRegion() == nullptr || !(progressTo(near) > kOpenLook)) {
                continue;
            }
            // The open turn is now followed as far as the push goes: a push of 5 units along a 60
            // degree turn can gain up to 2.5 in the pushed direction.
            const WorldVec3 reach = lookToward(turned, length);
            if (reach.GetRegion() == nullptr) {
                continue;
            }
            const float progress = progressTo(reach);
            // The comparison is strict, so of two equal gains the one tried first stays, which is
            // the smaller turn. Starting from 0 also rules out a result that would take him
            // backwards.
            if (std::isfinite(progress) && progress > bestProgress) {
                bestProgress = progress;
                best = reach;
            }
        }
    }
    return best.GetRegion() != nullptr ? best : position;
}

// ---- Startup, idles and moves ----

void ControllerPlayerStateStartup::OnEnter() {
    GetController().SetState("LongIdle");
}

void ControllerPlayerStateIdle::OnEnter() {
    GetController().RequestIdle();
    idleTimerMs_ = TheGameEngine().GetRandom().RandomInt(kMinIdleMs, kMaxIdleMs);
}

void ControllerPlayerStateIdle::Update(int elapsedMs) {
    // Combat draws a new waiting time on each update, so the long idle comes only after a full
    // wait outside combat. The timer has to fall below 0: a wait of 30 ms is not over after
    // exactly 30 ms, but on the next update.
    if (Character* player = GetCharacter(); player != nullptr && player->IsInCombat()) {
        idleTimerMs_ = TheGameEngine().GetRandom().RandomInt(kMinIdleMs, kMaxIdleMs);
        return;
    }
    idleTimerMs_ -= elapsedMs;
    if (idleTimerMs_ < 0) {
        GetController().SetState("LongIdle");
    }
}

void ControllerPlayerStateLongIdle::OnEnter() {
    GetController().RequestLongIdle();
}

// Being attacked ends the long idle; entering "Idle" also draws a new waiting time.
void ControllerPlayerStateLongIdle::OnAttacked(uint32_t attackerId) {
    GetController().SetState("Idle");
}

void ControllerPlayerStateMoveTo::OnEnter() {
    ControllerPlayer& controller = GetController();
    const WorldVec3 destination = controller.GetStateLocation();
    controller.RequestMoveTo(destination, 0, 0);
    // The heading is taken once, at the start, and MoveTo compares later commands with it. A
    // destination still waiting from an earlier walk is cleared below, as it would otherwise be
    // followed near the end of this one.
    heading_ = {};
    if (Character* character = GetCharacter()) {
        heading_ = HorizontalDirection(character->GetPosition(), destination);
    }
    pendingDestination_ = WorldVec3();
}

void ControllerPlayerStateMoveTo::Update(int elapsedMs) {
    Character* character = GetCharacter();
    if (character == nullptr) {
        return;
    }
    if (character->GetPath() == nullptr) {
        GetController().SetState("Idle");
        return;
    }
    // What is left of the path is measured as the straight distance to its end.
    const float remaining = (GetController().GetStateLocation() - character->GetPosition()).Length();
    // A waiting destination is taken up only near the end of the present walk, so a held command
    // in a steady direction does not plan a new path on each update.
    if (pendingDestination_.GetRegion() != nullptr && remaining < kReplanRemaining) {
        // Copied and cleared before the call, because the switch it leads to sets this member
        // again. The base version is named on purpose: this state's own MoveTo could judge the
        // heading unchanged and set the destination aside once more.
        const WorldVec3 next = pendingDestination_;
        pendingDestination_ = WorldVec3();
        ControllerPlayerState::MoveTo(next);
    }
}

void ControllerPlayerStateMoveTo::OnMoveEnded() {
    GetController().SetState("Idle");
}

void ControllerPlayerStateMoveTo::MoveTo(const WorldVec3& position) {
    Character* character = GetCharacter();
    if (character == nullptr) {
        return;
    }
    const Vec3 direction = HorizontalDirection(character->GetPosition(), position);
    static const float kCosine = std::cos(kSameHeadingDegrees * 3.14159265f / 180.0f);
    // A smaller angle has a larger cosine, so passing means that the new point lies in nearly the
    // same direction as the walk. Heading (0, 0, 1) against direction (0.6, 0, 0.8) gives 0.8,
    // about 37 degrees. Such a point is kept for later and replaces one kept before; any other is
    // walked to at once.
    if (Dot(direction, heading_) > kCosine) {
        pendingDestination_ = position;
        return;
    }
    ControllerPlayerState::MoveTo(position);
}

// Unlike a plain walk, the request names the object and the skill the hero is walking for.
void ControllerPlayerStateApproach::OnEnter() {
    ControllerPlayer& controller = GetController();
    controller.RequestMoveTo(controller.GetStateLocation(), controller.GetOtherId(),
                             static_cast<uint32_t>(controller.GetSkillId()));
}

// ---- Approaches and their actions ----
// Each approach state switches to "Idle" on the update in which its target is no longer of its
// kind.

void ControllerPlayerStateMoveToNpc::Update(int elapsedMs) {
    IdleUnlessOtherIs<Npc>();
}

// The end of the move is taken as having arrived: the distance is not measured again before the
// action state is entered.
void ControllerPlayerStateMoveToNpc::OnMoveEnded() {
    ActOnOtherIn("TalkToNpc");
}

void ControllerPlayerStateMoveToNpc::OnNpc(uint32_t npcId) {
    if (!IsOther(npcId)) {
        ControllerPlayerState::OnNpc(npcId);
    }
}

void ControllerPlayerStateTalkToNpc::OnEnter() {
    RequestOnOther<EngageNpcAction>(0, 0);
}

void ControllerPlayerStateTalkToNpc::OnNpc(uint32_t npcId) {
    // A repeat is ignored only while the command is held. A fresh tap on the same character is
    // resolved again and can start the talk anew, which the approach state does not allow.
    if (npcId == GetController().GetOtherId() && GetController().IsHoldingCommand()) {
        return;
    }
    ControllerPlayerState::OnNpc(npcId);
}

void ControllerPlayerStateMoveToItem::Update(int elapsedMs) {
    IdleUnlessOtherIs<Item>();
}

void ControllerPlayerStateMoveToItem::OnMoveEnded() {
    ActOnOtherIn("PickupItem");
}

void ControllerPlayerStateMoveToItem::OnItem(const WorldVec3& position, uint32_t itemId) {
    if (!IsOther(itemId)) {
        ControllerPlayerState::OnItem(position, itemId);
    }
}

void ControllerPlayerStatePickupItem::OnEnter() {
    RequestOnOther<PickUpAction>();
}

// Other events of the animation pass without effect; the state is left on "End", so a later
// command on the same item is ignored until then.
void ControllerPlayerStatePickupItem::OnAnimationEvent(const Md5Digest& event) {
    SwitchOnEnd(event, "Idle");
}

void ControllerPlayerStatePickupItem::OnItem(const WorldVec3& position, uint32_t itemId) {
    if (!IsOther(itemId)) {
        ControllerPlayerState::OnItem(position, itemId);
    }
}

void ControllerPlayerStateMoveToFixedItem::Update(int elapsedMs) {
    IdleUnlessOtherIs<FixedItem>();
}

void ControllerPlayerStateMoveToFixedItem::OnMoveEnded() {
    ActOnOtherIn("UseFixedItem");
}

void ControllerPlayerStateMoveToFixedItem::OnFixedItem(uint32_t objectId) {
    if (!IsOther(objectId)) {
        ControllerPlayerState::OnFixedItem(objectId);
    }
}

void ControllerPlayerStateUseFixedItem::OnEnter() {
    RequestOnOther<UseAction>();
}

void ControllerPlayerStateUseFixedItem::OnAnimationEvent(const Md5Digest& event) {
    SwitchOnEnd(event, "Idle");
}

void ControllerPlayerStateUseFixedItem::OnFixedItem(uint32_t objectId) {
    if (!IsOther(objectId)) {
        ControllerPlayerState::OnFixedItem(objectId);
    }
}

void ControllerPlayerStateMoveToStrategicMovement::Update(int elapsedMs) {
    IdleUnlessOtherIs<StrategicMovementBase>();
}

void ControllerPlayerStateMoveToStrategicMovement::OnMoveEnded() {
    ActOnOtherIn("DoStrategicMovement");
}

void ControllerPlayerStateMoveToStrategicMovement::OnStrategicMovement(uint32_t objectId) {
    if (!IsOther(objectId)) {
        ControllerPlayerState::OnStrategicMovement(objectId);
    }
}

// Requests the same action as a fixed item does; the object id decides what is acted on.
void ControllerPlayerStateDoStrategicMovement::OnEnter() {
    RequestOnOther<UseAction>();
}

void ControllerPlayerStateDoStrategicMovement::OnStrategicMovement(uint32_t objectId) {
    if (!IsOther(objectId)) {
        ControllerPlayerState::OnStrategicMovement(objectId);
    }
}

// ---- Skills ----

void ControllerPlayerStateMoveToUseSkill::Update(int elapsedMs) {
    // Without a target the skill is aimed at a point that cannot vanish, so the walk goes on. With
    // one, the walk is given up as soon as the target is gone or can no longer act.
    const uint32_t targetId = GetController().GetOtherId();
    if (targetId == 0) {
        return;
    }
    auto* target = ObjectManager::Instance().GetObject<Character>(targetId);
    if (target == nullptr || !target->CanAct()) {
        GetController().SetState("Idle");
    }
}

// Builds the parameters for the attack: target and skill stay the same, but the location changes
// from the approach point to the aim point stored by UseSkill. Passing the old location would aim
// a skill without a target at the hero's own feet.
void ControllerPlayerStateMoveToUseSkill::OnMoveEnded() {
    ControllerPlayer& controller = GetController();
    AIStateParams params;
    params.targetId = controller.GetOtherId();
    params.otherId = controller.GetOtherId();
    params.value = controller.GetSkillId();
    params.location = controller.GetSkillAimPoint();
    controller.SetState("UseSkill", params);
}

bool ControllerPlayerStateMoveToUseSkill::UseSkill(bool force, uint32_t skillId, WorldVec3& position,
                                                   uint32_t& targetId, bool continuous) {
    ControllerPlayer& controller = GetController();
    // The same skill on the same target is already being carried out, so it is reported as handled
    // without planning the walk again. On the way to use skill 12 on target 7, a command for 12 on
    // 7 changes nothing, while 12 on 8 is resolved afresh.
    if (skillId == static_cast<uint32_t>(controller.GetSkillId()) && targetId == controller.GetOtherId()) {
        return true;
    }
    // No skill of this game refuses to be interrupted on the way, so any other command is resolved.
    return ControllerPlayerState::UseSkill(force, skillId, position, targetId, continuous);
}

void ControllerPlayerStateUseSkill::OnEnter() {
    // When the target is gone the state has already become "Idle", so the reuse time is started
    // only for an attack that was really requested.
    if (RequestSkillAttack("Idle")) {
        reuseTimerMs_ = kReuseMs;
    }
}

void ControllerPlayerStateUseSkill::Update(int elapsedMs) {
    // May end a little below 0 when an update is longer than the rest; the users of the timer only
    // ask whether it is above 0.
    if (reuseTimerMs_ > 0) {
        reuseTimerMs_ -= elapsedMs;
    }
}

void ControllerPlayerStateUseSkill::OnAnimationEvent(const Md5Digest& event) {
    if (event != EndEvent()) {
        return;
    }
    // The hero keeps its attacking state after the attack action has finished on this very
    // event, so that state alone would hold it here until some later animation ends. Only an
    // attack that still runs, or one already waiting to follow, keeps the hero in this state.
    Character* character = GetCharacter();
    ControllerPlayer& controller = GetController();
    if (character != nullptr && character->GetActionState() == ActionState::Attacking &&
        (character->GetActionHandler().IsActionActive() || controller.HasPendingAction() ||
         controller.HasFollowUpAction())) {
        return;
    }
    controller.SetState("Idle");
}

void ControllerPlayerStateUseSkill::MoveTo(const WorldVec3& position) {
    // A held command that slides off its target onto the ground does not break off the attack; a
    // command that is not held does walk away.
    if (!GetController().IsHoldingCommand()) {
        ControllerPlayerState::MoveTo(position);
    }
}

// The moving tolerance is given only for the target this state already strikes, so following up on
// a running enemy is judged differently from turning to a new one.
float ControllerPlayerStateUseSkill::GetRangeTolerance(uint32_t targetId, float range) {
    if (targetId == GetController().GetOtherId()) {
        auto* target = ObjectManager::Instance().GetObject<Character>(targetId);
        if (target != nullptr && target->IsMoving()) {
            return kMovingTargetTolerance;
        }
    }
    return kStandingTargetTolerance;
}

bool ControllerPlayerStateUseSkill::UseSkill(bool force, uint32_t skillId, WorldVec3& position, uint32_t& targetId,
                                             bool continuous) {
    ControllerPlayer& controller = GetController();
    const uint32_t stateTarget = controller.GetOtherId();
    // A repeat is the same skill on the same target, where a state without a target matches any.
    // Both stored target ids have to agree with the command.
    const bool repeat = (stateTarget == 0 || stateTarget == targetId) &&
                        skillId == static_cast<uint32_t>(controller.GetSkillId()) &&
                        (controller.GetTargetId() == 0 || controller.GetTargetId() == targetId);
    if (repeat && controller.IsHoldingCommand()) {
        // A held finger repeats the skill no faster than the reuse time, and not at all once the
        // skill is gone or switched off; the attack under way goes on either way.
        const auto* skill = ObjectManager::Instance().GetObject<Skill>(skillId);
        // True swallows the command without a new attack. If the reuse time were 400 ms with
        // updates of 100 ms, commands during the first three updates would be swallowed and one
        // after the fourth resolved. Commands that are not held skip this wait.
        if (reuseTimerMs_ > 0 || skill == nullptr || !skill->IsEnabled()) {
            return true;
        }
    }
    if (!ControllerPlayerState::UseSkill(force, skillId, position, targetId, continuous)) {
        return false;
    }
    // Started again for each accepted command, including one that left the state as it was, so the
    // next held repeat waits its full time in that case too.
    reuseTimerMs_ = kReuseMs;
    return true;
}

// ---- Held states ----

void ControllerPlayerStateImmobilized::OnEnter() {
    GetController().RequestImmobilize();
}

// The release is tied to leaving the state and not to the end of the effect, so it is also
// submitted when another switch, such as to "Stunned", ends it.
void ControllerPlayerStateImmobilized::OnExit() {
    if (Character* player = GetCharacter()) {
        player->SubmitConfigCommand(std::make_unique<ReleaseImmobilizeConfigCmd>(player->GetObjectId()));
    }
}

void ControllerPlayerStateImmobilized::OnImmobilizeEnd() {
    GetController().SetState("Idle");
}

void ControllerPlayerStateStunned::OnEnter() {
    GetController().RequestTakeStun();
}

void ControllerPlayerStateStunned::OnExit() {
    if (Character* player = GetCharacter()) {
        player->SubmitConfigCommand(std::make_unique<ReleaseStunConfigCmd>(player->GetObjectId()));
    }
}

void ControllerPlayerStateStunned::OnStunEffectEnd() {
    GetController().SetState("Idle");
}

void ControllerPlayerStateTrapped::OnEnter() {
    GetController().RequestTakeTrap();
}

void ControllerPlayerStateTrapped::OnExit() {
    GetController().SubmitReleaseTrap();
}

void ControllerPlayerStateTrapped::OnTrapEnd() {
    GetController().SetState("Idle");
}

// A trapped hero resolves its commands by the shared rules; the moves they lead to are ignored
// here and skills go through the trapped skill rule.
bool ControllerPlayerStateTrapped::HandlePrimary(bool force, WorldVec3& position, uint32_t& targetId, bool continuous) {
    return ControllerPlayerState::HandlePrimary(force, position, targetId, continuous);
}

bool ControllerPlayerStateTrapped::HandleSecondary(bool force, WorldVec3& position, uint32_t& targetId,
                                                   bool continuous) {
    return ControllerPlayerState::HandleSecondary(force, position, targetId, continuous);
}

bool ControllerPlayerStateTrapped::HandlePendingSkill(bool force, WorldVec3& position, uint32_t& targetId,
                                                      bool continuous) {
    return ControllerPlayerState::HandlePendingSkill(force, position, targetId, continuous);
}

// Differs from the shared rule in that there is no approach, no refusal sound and one search
// radius for held and single commands. False leaves the hero in "Trapped".
bool ControllerPlayerStateTrapped::UseSkill(bool force, uint32_t skillId, WorldVec3& position, uint32_t& targetId,
                                            bool continuous) {
    // The hero cannot walk: the skill is used where it stands, on a target within reach unless
    // the command is forced.
    ControllerPlayer& controller = GetController();
    Character* character = GetCharacter();
    auto* skill = skillId != 0 ? ObjectManager::Instance().GetObject<Skill>(skillId) : nullptr;
    if (character == nullptr || skill == nullptr) {
        return false;
    }
    const uint32_t commandTarget = targetId;
    const int32_t kind = TargetKindOf(*skill);
    // Kind 4 is passed as 0, so the target named by the command is kept even when the command is
    // continuous and an enemy or another object is picked.
    if (!ResolveSkillTarget(kind == 4 ? 0 : kind, continuous, targetId)) {
        return false;
    }
    const bool chosen = skill->ChooseTarget(*character, targetId, position, force, kSearchRadius);
    if (skill->GetUseFailure() != SkillUseFailure::Usable || !chosen) {
        return false;
    }
    ObjectManager& objects = ObjectManager::Instance();
    WorldVec3 aim = position;
    if (Character* target = targetId != 0 ? objects.GetObject<Character>(targetId) : nullptr) {
        aim = target->GetPosition();
    } else if (commandTarget != 0) {
        // When resolving left no character to strike, the one the command named is taken back as
        // the target and aimed at. In the shared rule that character only sets the approach.
        Character* given = objects.GetObject<Character>(commandTarget);
        targetId = given != nullptr ? commandTarget : 0;
        if (given != nullptr) {
            aim = given->GetPosition();
        }
    }
    if (!force) {
        const float reach =
            character->GetAttackDistance(targetId, character->GetObjectId(), static_cast<int32_t>(skillId));
        // The exact opposite of the range test in the shared rule: with a reach of 2 and a
        // tolerance of 0.5, a target at 2.5 is refused here, where a free hero would walk closer.
        // A forced command skips the test and strikes toward the aim from any distance.
        if ((aim - character->GetPosition()).Length() >= reach + GetRangeTolerance(targetId, reach)) {
            return false;
        }
    }
    AIStateParams params;
    params.targetId = targetId;
    params.otherId = targetId;
    params.value = static_cast<int32_t>(skillId);
    params.location = aim;
    controller.SetState("UseSkillWhileTrapped", params);
    controller.SetCommandTarget(targetId, aim);
    return true;
}

void ControllerPlayerStateUseSkillWhileTrapped::OnEnter() {
    // The hero is still held when the target has vanished, so the way back leads to "Trapped" and
    // not to "Idle".
    RequestSkillAttack("Trapped");
}

void ControllerPlayerStateUseSkillWhileTrapped::OnAnimationEvent(const Md5Digest& event) {
    SwitchOnEnd(event, "Trapped");
}

// The trap may end during the attack. The release is then submitted directly and the hero goes to
// "Idle"; waiting for "End" would put him back into "Trapped" after its effect is over.
void ControllerPlayerStateUseSkillWhileTrapped::OnTrapEnd() {
    GetController().SubmitReleaseTrap();
    GetController().SetState("Idle");
}

// ---- Respawning ----

void ControllerPlayerStateRespawning::OnEnter() {
    // The life state is set before the action is requested. The respawn place comes from the
    // player object, so the action is requested only when the controller has one.
    if (Character* character = GetCharacter()) {
        character->SetLifeState(LifeState::Respawning);
    }
    if (Player* player = GetController().GetPlayer()) {
        GetController().RequestAction(
            std::make_unique<RespawnAction>(player->GetObjectId(), player->GetRespawnCoords()));
    }
}

void ControllerPlayerStateRespawning::OnAnimationEvent(const Md5Digest& event) {
    SwitchOnEnd(event, "Idle");
}

// A death reported while respawning ends this state at once, without waiting for the "End" event.
void ControllerPlayerStateRespawning::OnDead() {
    GetController().SetState("Idle");
}

} // namespace GAME
