/*
 * Makes a warrior wait, march straight ahead and then go over to "Return", by measuring how far
 * its angriest enemy lies along its facing. Both states poll that distance in Update, while the
 * march keeps itself going by requesting a new step whenever the last one ends.
 */
#include "Game/AI/Bosses/ControllerTerracotta.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(ControllerTerracotta, ControllerMonster);

void ControllerTerracotta::Load(const LoadTable& record) {
    ControllerMonster::Load(record);
    attackRange_ = record.GetFloat("AttackRange", kDefaultAttackRange);
    marchRange_ = record.GetFloat("MarchRange", kDefaultMarchRange);
}

void ControllerTerracotta::CreateStates() {
    ControllerMonster::CreateStates();
    // This follows the base call because the last state added under a name replaces the earlier
    // one.
    AddState("Startup", std::make_unique<ControllerTerracottaStateStartup>(*this));
    AddState("AttackMarch", std::make_unique<ControllerTerracottaStateAttackMarch>(*this));
}

float ControllerTerracotta::GetDistanceAhead(const Character& enemy) const {
    const Character* self = GetCharacter();
    if (self == nullptr) {
        return 0.0f;
    }
    const WorldCoords& coords = self->GetCoords();
    const Vec3 offset = enemy.GetCoords().GetOrigin() - coords.GetOrigin();
    // The projection on the facing ignores sideways distance: an enemy 3 ahead and 40 to the side
    // counts as 3. Negative values, for enemies behind, become 0.
    return std::max(0.0f, Dot(offset, coords.GetRow(2)));
}

namespace {

/// The warrior's angriest enemy while it exists.
Character* AngriestEnemy(ControllerTerracotta& controller) {
    const uint32_t id = controller.GetAngriestEnemy();
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<Character>(id);
}

} // namespace

ControllerTerracottaStateStartup::ControllerTerracottaStateStartup(ControllerTerracotta& controller)
    : MonsterStateBase(controller, MonsterRoute::SeekEnemies), terracotta_(controller) {}

void ControllerTerracottaStateStartup::OnEnter() {
    terracotta_.RequestIdle();
}

void ControllerTerracottaStateStartup::Update(int /*elapsedMs*/) {
    Character* enemy = AngriestEnemy(terracotta_);
    if (enemy == nullptr) {
        return;
    }
    const float ahead = terracotta_.GetDistanceAhead(*enemy);
    // The march range is tested first and wins where both apply. With ranges 20 and 2, an enemy 12
    // ahead starts the march, and so does one 1 ahead, which the march's own Update then sends to
    // "Return". With the default march range of 0 this test can't pass, as the distance is never
    // negative.
    if (ahead < terracotta_.GetMarchRange()) {
        terracotta_.SetState("AttackMarch");
    } else if (ahead < terracotta_.GetAttackRange()) {
        terracotta_.SetState("Return");
    }
}

ControllerTerracottaStateAttackMarch::ControllerTerracottaStateAttackMarch(ControllerTerracotta& controller)
    : MonsterStateBase(controller, MonsterRoute::SeekEnemies), terracotta_(controller) {}

void ControllerTerracottaStateAttackMarch::MarchOn() {
    Character* self = GetCharacter();
    if (self == nullptr) {
        return;
    }
    // Straight ahead, not towards the enemy: the warriors advance in rank.
    WorldVec3 next = self->GetCoords().GetOrigin();
    next.Translate(self->GetCoords().GetRow(2) * ControllerTerracotta::kMarchStep, false);
    terracotta_.RequestWalk(next, 0);
}

void ControllerTerracottaStateAttackMarch::Update(int /*elapsedMs*/) {
    Character* enemy = AngriestEnemy(terracotta_);
    // Without an angriest enemy the march goes on. An enemy that has fallen behind measures 0 and
    // ends it for any positive attack range.
    if (enemy != nullptr && terracotta_.GetDistanceAhead(*enemy) < terracotta_.GetAttackRange()) {
        terracotta_.SetState("Return");
    }
}

} // namespace GAME
