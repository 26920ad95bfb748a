/*
 * Drives a monster that waits unseen, and the simple reactions of ambient critters. For the
 * monster, a replacement "Startup" state polls for a near enemy in Update, records its id in
 * wokenBy_ and starts the spawn animation; the animation's "End" event then hands that id to the
 * "Pursue" state. The critter side keeps no state here: each callback looks up the character and
 * either requests an action or drops loot.
 */
#include "Game/AI/ControllerMonsterVariants.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Characters/Monster.h"
#include "Game/Items/LootLoader.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerLevelStats.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace GAME {

GAME_REGISTER_CLASS(ControllerMonsterHidden, ControllerMonster);
GAME_REGISTER_CLASS(ControllerAktaios, ControllerMonster);
GAME_REGISTER_CLASS(ControllerAlly, ControllerMonster);
GAME_REGISTER_CLASS(ControllerStooge, ControllerCombat);

// ---- Hidden ----

void ControllerMonsterHidden::Load(const LoadTable& record) {
    appearDistance_ = record.GetFloat("appearDistance", kDefaultAppearDistance);
}

void ControllerMonsterHidden::CreateStates() {
    // The base registers its own states first, so the "Startup" added next is the one that stands.
    ControllerMonster::CreateStates();
    AddState("Startup", std::make_unique<ControllerMonsterStateHidden>(*this));
}

ControllerMonsterStateHidden::ControllerMonsterStateHidden(ControllerMonsterHidden& controller)
    : MonsterStateBase(controller, MonsterRoute::Scared), hidden_(controller) {}

void ControllerMonsterStateHidden::OnEnter() {
    // The flag lives in the monster's saved state, so one that showed itself before a save or a
    // level reload does not hide again.
    const auto* monster = dynamic_cast<const Monster*>(GetCharacter());
    // SetHidden(true) is called at the moment of appearing, so a true flag here means the wait is
    // over, not that the monster is still waiting.
    if (monster != nullptr && monster->IsHidden()) {
        GetController().SetState("Idle");
        return;
    }
    wokenBy_ = 0;
    GetController().RequestLongIdle();
}

void ControllerMonsterStateHidden::Update(int elapsedMs) {
    Character* self = GetCharacter();
    // A nonzero wokenBy_ marks the spawn animation as under way; without this check each update
    // would search again and restart it.
    if (wokenBy_ != 0 || self == nullptr) {
        return;
    }
    std::vector<Character*> enemies;
    // The search is centred on the spawn point with the view distance, while closeness is measured
    // below from where the monster stands now.
    GetController().GatherCharacters(enemies, self->GetSpawnCoords().GetOrigin(), Behavior().viewDistance, true);
    Character* closest = nullptr;
    float closestDistance = std::numeric_limits<float>::infinity();
    const WorldVec3 here = self->GetCoords().GetOrigin();
    for (Character* enemy : enemies) {
        const float distance = (enemy->GetCoords().GetOrigin() - here).Length();
        if (distance < closestDistance) {
            closest = enemy;
            closestDistance = distance;
        }
    }
    // The comparison is strict: with the default of 5.0, an enemy at 4.9 wakes the monster and one
    // at exactly 5.0 does not. With nobody found the wait goes on.
    if (closest == nullptr || !(closestDistance < hidden_.GetAppearDistance())) {
        return;
    }
    wokenBy_ = closest->GetObjectId();
    PlayAnimation(static_cast<int>(AnimationKind::Spawn), nullptr, false);
    if (auto* monster = dynamic_cast<Monster*>(self)) {
        monster->SetHidden(true);
    }
}

void ControllerMonsterStateHidden::OnAnimationEvent(const Md5Digest& event) {
    static const Md5Digest kEnd = HashName("End");
    // An "End" that arrives before an enemy was noticed belongs to some other animation, such as
    // an idle, and must not start the pursuit.
    if (wokenBy_ == 0 || event != kEnd) {
        return;
    }
    ControllerMonster& controller = GetController();
    // The waker gets its threat before the skill is chosen against it, and both the id and the
    // skill travel to "Pursue" in the parameters.
    controller.AddThreat(wokenBy_, 100.0f);
    AIStateParams params;
    params.targetId = wokenBy_;
    params.value = static_cast<int32_t>(controller.ChooseBestSkill(wokenBy_, false));
    controller.SetState("Pursue", params);
}

// ---- Stooge ----

void ControllerStooge::Initialize() {
    ControllerCombat::Initialize();
    Character* character = GetCharacter();
    if (character != nullptr && character->HasAnimation(static_cast<int>(AnimationKind::Spawn))) {
        RequestAction(std::make_unique<PlayAnimationAction>(
            character->GetObjectId(), static_cast<int32_t>(AnimationKind::Spawn), Md5Digest{}, false, 0, 1.0f));
    }
}

void ControllerStooge::OnAttacked(uint32_t attackerId) {
    // Whoever hit it, the critter answers with its own skill on itself.
    auto* critter = ObjectManager::Instance().GetObject<AmbientCharacter>(GetParentId());
    if (critter == nullptr) {
        return;
    }
    const int32_t skillIndex = critter->GetSkillIndex(critter->GetPrimarySkillId());
    // The critter's id is passed both as the user and as the target, with its own position as the
    // aim point; attackerId plays no part.
    RequestAction(std::make_unique<AttackAction>(critter->GetObjectId(), critter->GetObjectId(),
                                                 critter->GetCoords().GetOrigin(), skillIndex,
                                                 static_cast<uint16_t>(TheGameEngine().GenerateRandomSeed())));
}

void ControllerStooge::OnDead() {
    // A critter drops its misc items without the classification's modifiers or the no-broken rule.
    Character* critter = GetCharacter();
    if (critter == nullptr) {
        return;
    }
    PlayerLevelStats players;
    TheGameEngine().GetPlayerLevelStats(players);
    LootLoader loader;
    // The level is clamped before the unsigned cast, since -1 would otherwise turn into
    // 4294967295.
    loader.SetLevelInfo(static_cast<uint32_t>(std::max(0, critter->GetLevel())), players.averagePlayerLevel);
    ControllerMonster::DropMiscItems(*critter, ObjectManager::Instance().LoadTable(critter->GetObjectNameString()),
                                     loader, true);
}

} // namespace GAME
