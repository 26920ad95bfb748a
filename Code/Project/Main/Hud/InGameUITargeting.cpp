// The in-game root's aiming: the automatic target chosen around the hero every frame, the pick
// under a finger, the ray that goes on through portals, and what the screen shows of a target.
#include "Main/Hud/InGameUI.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/StrategicMovementBase.h"
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "Main/Hud/UIWorldDescManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace GAME {

namespace {

/// The option that lets items of a classification be chosen and labelled; -1 for none.
int ItemFilterOption(int32_t classification) {
    // A classification outside 0 to 5 falls to the default and gives -1, which IsItemClassShown
    // takes as having no filter.
    switch (classification) {
    case 5:
        return OptionBool::kItemBrokenFilter;
    case 0:
        return OptionBool::kItemCommonFilter;
    case 1:
        return OptionBool::kItemMagicalFilter;
    case 2:
        return OptionBool::kItemRareFilter;
    case 3:
        return OptionBool::kItemEpicFilter;
    case 4:
        return OptionBool::kItemLegendaryFilter;
    default:
        return -1;
    }
}

} // namespace

bool IsItemClassShown(int32_t classification) {
    const int option = ItemFilterOption(classification);
    // The test for a negative option comes first, so the options are never asked with -1 as an
    // index. Classification 2 reads the rare filter, while classification 7 has no option and
    // counts as shown.
    return option < 0 || TheEngine().GetOptions().GetBool(option);
}

// Only the right hand decides. A hand whose id names no Item counts as kind 0, and whatever is
// neither staff nor bow ends in the plain attack pad, as does having no hero.
InGameUI::PadMode InGameUI::GetAttackPadForWeapon() const {
    Player* hero = GetPlayer();
    if (hero == nullptr) {
        return PadMode::Attack;
    }
    const uint32_t weaponId = hero->GetCombatManager().GetEquipManager().GetRightHandWeapon();
    const auto* weapon = ObjectManager::Instance().GetObject<Item>(weaponId);
    const int32_t kind = weapon != nullptr ? weapon->GetRightHandKind() : 0;
    if (kind == HandKind::kStaff) {
        return PadMode::MagicAttack;
    }
    if (kind == HandKind::kBow) {
        return PadMode::BowAttack;
    }
    return PadMode::Attack;
}

// Tries the straight ray first and looks through portals only if that meets nothing. Each portal
// is followed one step deep: the ray cast beyond it is not sent on through further portals. The
// caller tells a miss by a distance that is not finite, so the hit is reset before the first early
// return.
void InGameUI::CastRayThroughPortals(const WorldRay& ray, WorldRayHit& hit) {
    World* world = TheEngine().GetWorld();
    hit = WorldRayHit{};
    if (world == nullptr) {
        return;
    }
    world->CastRay(ray, hit, 0, false);
    if (std::isfinite(hit.distance)) {
        return;
    }
    GameCamera* camera = TheGameEngine().GetCamera();
    Region* cameraRegion = camera != nullptr ? camera->GetRegion() : nullptr;
    if (cameraRegion == nullptr) {
        return;
    }
    const WorldFrustum view = camera->GetWorldFrustum(viewport_);
    std::vector<Region*> regions;
    world->GetRegionsInFrustum(regions, cameraRegion, view.GetPlanes(), false);
    const WorldVec3 eye = camera->GetWorldPosition().GetOrigin();
    // Every portal in view is tried, and the nearest hit beyond any of them is kept: a miss
    // through a later portal must not undo a hit through an earlier one.
    for (Region* region : regions) {
        // Portals are tested in the coordinates of their own region, so the view planes and the
        // eye are converted anew for each region in view.
        ConvexVolume planes;
        view.GetPlanesInRegion(region, planes);
        const Vec3 eyeHere = region->ToLocalCoords(eye);
        for (int i = 0; i < region->GetNumPortals(); ++i) {
            Portal* portal = region->GetPortal(i);
            if (portal == nullptr || portal->IsInFront(eyeHere) || !portal->IntersectsFrustum(planes)) {
                continue;
            }
            Coords transform;
            Region* other = nullptr;
            if (!portal->GetOtherSide(transform, other) || other == nullptr) {
                continue;
            }
            WorldRay through;
            // The origin is moved in two steps: into the coordinates of the region that holds the
            // portal, then through the portal's transform into the region beyond, which the new
            // position names as its own.
            through.origin = WorldVec3(other, transform.TransformPoint(region->ToLocalCoords(ray.origin)));
            through.direction = ray.direction;
            WorldRayHit candidate;
            world->CastRay(through, candidate, 0, false);
            // A hit at 40 gives way to a later one at 25, and a following miss with infinite
            // distance leaves the 25 in place. On a tie the earlier portal keeps its hit.
            if (candidate.distance < hit.distance) {
                hit = candidate;
            }
        }
    }
}

// Puts the pad, the highlight, the description box and the ground labels in line with one object.
// An object that is refused goes through the same clearing as null, which also ends the retarget
// hold, so a caller must set the hold before this call and not after it. Clearing leaves the
// description's target alone; DropTarget empties that separately.
void InGameUI::ShowTargetInfo(Entity* object) {
    groundLabels_->ClearLabels();
    auto clear = [this] {
        retargetHoldMs_ = 0;
        SetPadMode(GetAttackPadForWeapon());
        highlight_.Clear();
    };
    if (object == nullptr) {
        clear();
        return;
    }
    auto describe = [this, object](bool nameOnly) {
        description_.SetTarget(object->GetObjectId());
        description_.SetNameOnly(nameOnly);
    };
    if (auto* npc = dynamic_cast<Npc*>(object)) {
        if (!npc->IsVisible()) {
            clear();
            return;
        }
        // The box is filled before the talk test, so a visible character with nothing to say is
        // still named there, although pad and highlight are cleared.
        describe(true);
        if (!IsCharacterTalkable(*npc)) {
            clear();
            return;
        }
        SetPadMode(PadMode::Talk);
        if (npc->IsA<NpcMerchant>()) {
            merchantPicked_ = true;
        } else {
            talkablePicked_ = true;
        }
        highlight_.SetObject(object);
    } else if (object->IsA<StrategicMovementBase>() || object->IsA<FixedItem>()) {
        SetPadMode(PadMode::Interaction);
        describe(true);
        highlight_.SetObject(object);
    } else if (object->IsA<Monster>()) {
        SetPadMode(GetAttackPadForWeapon());
        describe(false);
        highlight_.SetObject(object);
    } else if (auto* player = dynamic_cast<Player*>(object)) {
        // The hero is never a target of its own; other players get the interaction pad and the
        // full description.
        if (player == GetPlayer()) {
            clear();
            return;
        }
        SetPadMode(PadMode::Interaction);
        describe(false);
        highlight_.SetObject(object);
    } else {
        if (!object->IsVisible()) {
            clear();
            return;
        }
        // The labels were cleared on entry, so this selection is made on a fresh state. The
        // description box is not changed for these objects.
        groundLabels_->Select(object->GetObjectId());
        SetPadMode(PadMode::Interaction);
        highlight_.SetObject(object);
    }
}

// Compares the hero's place with the one stored by the previous call and then stores the new one.
// It therefore has to run once per update: a second call in the same frame would find no distance
// and hide the jump. A hero with another id than last time has no known former place and never
// counts as jumped.
bool InGameUI::HeroJumped(const Player& hero) {
    const WorldVec3 here = hero.GetCoords().GetOrigin();
    const bool known = lastHeroId_ == hero.GetObjectId() && lastHeroPosition_.GetRegion() != nullptr;
    World* world = TheEngine().GetWorld();
    // Written as a negated "not farther than", so a distance that is not a number also counts as a
    // jump; a plain "greater than" would let it pass.
    const bool jumped = known && here.GetRegion() != nullptr && world != nullptr &&
                        !(world->GetDistance(lastHeroPosition_, here) <= kHeroJumpDistance);
    lastHeroId_ = hero.GetObjectId();
    lastHeroPosition_ = here;
    return jumped;
}

// Goes further than ShowTargetInfo(nullptr): it also takes the enemy target from the controller
// and empties the description box, which that call leaves filled.
void InGameUI::DropTarget() {
    if (ControllerPlayer* controller = GetController()) {
        controller->SetEnemyTarget(0);
    }
    ShowTargetInfo(nullptr);
    if (description_.GetTarget() != 0) {
        description_.SetTarget(0);
    }
}

// Sorts one entity into foe, usable or nothing, the empty result telling FindAtHand to go on to
// the next. The order of the tests matters: an Npc is judged by its talk alone and never reaches
// the enemy test, and a Guard is refused before the character test could take it for a foe.
std::optional<InGameUI::AtHand> InGameUI::KindAtHand(Entity& entity, const Player& hero,
                                                     ControllerPlayer* controller) const {
    if (auto* npc = dynamic_cast<Npc*>(&entity)) {
        if (!IsCharacterTalkable(*npc)) {
            return std::nullopt;
        }
        return AtHand::Usable;
    }
    if (entity.IsA<Guard>()) {
        return std::nullopt;
    }
    if (auto* character = dynamic_cast<Character*>(&entity)) {
        // The hero's team is passed first because the asking side comes first in the team table.
        // Allies and other characters that are not enemies end in the empty result below.
        if (!character->IsUntargetable() && (IsCharacterAlive(*character) || IsCharacterTalkable(*character)) &&
            character != &hero && AreEnemies(hero.GetTeam(), character->GetTeam())) {
            return AtHand::Enemy;
        }
        return std::nullopt;
    }
    bool usable = false;
    if (auto* item = dynamic_cast<Item*>(&entity)) {
        // An item counts only while ground labels are on, it has no physics object, it fits the
        // inventory and its class is shown. Without a controller the inventory test is left out.
        usable = groundLabelsOn_ && !item->HasPhysicsObject() &&
                 (controller == nullptr || controller->GetInventoryCtrl().CanFit(*item)) &&
                 IsItemClassShown(item->GetClassification());
    } else if (auto* shrine = dynamic_cast<StrategicMovementRespawnShrine*>(&entity)) {
        // Shrines are asked ahead of the general strategic objects so that their extra condition
        // applies: the current respawn point is not offered.
        usable = shrine->IsUsable() && !shrine->IsCurrentRespawnPoint();
    } else if (auto* strategic = dynamic_cast<StrategicMovementBase*>(&entity)) {
        usable = strategic->IsUsable();
    } else if (auto* fixed = dynamic_cast<FixedItem*>(&entity)) {
        usable = fixed->IsUsable();
    }
    if (!usable) {
        return std::nullopt;
    }
    return AtHand::Usable;
}

// The rank holds a value exactly when an entity is returned; it is reset first, so an early return
// cannot leave an old one behind.
Entity* InGameUI::FindAtHand(const Player& hero, ControllerPlayer* controller, std::optional<AtHand>& rank) const {
    rank.reset();
    World* world = TheEngine().GetWorld();
    if (world == nullptr || hero.GetRegion() == nullptr) {
        return nullptr;
    }
    const WorldVec3 at = hero.GetCoords().GetOrigin();
    std::vector<Entity*> nearby;
    world->GetEntitiesInRadiusSorted(nearby, at.GetRegion(), at.GetRegionPosition(), kAutoTargetRadius, true, 2);
    // The nearest the button can act on, a foe, a person or a thing alike.
    Entity* chosen = nullptr;
    // The first entity with a kind wins, whatever the kind: a talkable person at distance 2 is
    // taken before a monster at distance 3.
    for (Entity* entity : nearby) {
        const std::optional<AtHand> choice = KindAtHand(*entity, hero, controller);
        if (choice) {
            rank = choice;
            chosen = entity;
            break;
        }
    }
    return chosen;
}

void InGameUI::UseWaitingSkillAtHand() {
    Player* hero = GetPlayer();
    ControllerPlayer* controller = GetController();
    if (hero == nullptr || controller == nullptr) {
        return;
    }
    std::optional<AtHand> rank;
    Entity* chosen = FindAtHand(*hero, controller, rank);
    // With nothing at hand the skill is still handled, at the hero's own position and with target
    // id 0.
    WorldVec3 position = chosen != nullptr ? chosen->GetCoords().GetOrigin() : hero->GetCoords().GetOrigin();
    uint32_t targetId = chosen != nullptr ? chosen->GetObjectId() : 0;
    // At most one of the two ids is set and the other is zeroed. An empty rank does not equal
    // Enemy, so with nothing chosen both become 0.
    controller->SetEnemyTarget(rank == AtHand::Enemy ? targetId : 0);
    controller->SetPickedObject(rank == AtHand::Enemy ? 0 : targetId);
    auto* actor = dynamic_cast<Actor*>(chosen);
    if (actor != nullptr) {
        retargetHoldMs_ = kRetargetHoldMs;
    }
    ShowTargetInfo(actor);
    controller->HandlePendingSkill(stationaryAttack_, false, position, targetId);
    actionResult_ = false;
}

// Runs in three stages: drop what a dead or displaced hero left behind, keep a target that is
// held, or else search afresh. A dropped target has no hold and no highlight left, so a living
// hero that jumped goes straight on to the search unless a hot slot is targeting.
void InGameUI::UpdateAutomaticTarget() {
    Player* hero = GetPlayer();
    ControllerPlayer* controller = GetController();
    // What was chosen beside a hero that falls, wakes elsewhere or is teleported stays behind:
    // the pad and the description box must not go on offering it, and a hero that arrives
    // somewhere looks afresh at what is around it.
    if (hero != nullptr) {
        // Asked before the life test so that the stored position also follows a dead hero;
        // otherwise the way covered while dead would show up later as a jump.
        const bool jumped = HeroJumped(*hero);
        if (!IsCharacterAlive(*hero)) {
            // Drops only while something is still offered, so the work is not repeated in every
            // frame the hero stays dead.
            if (retargetHoldMs_ > 0 || highlight_.GetId() != 0 || padMode_ != GetAttackPadForWeapon() ||
                description_.GetTarget() != 0) {
                DropTarget();
            }
        } else if (jumped) {
            DropTarget();
        }
    }
    // A held action button keeps what it acts on; once that is gone (a foe felled, a thing taken
    // up), it looks for the next, as a thumb kept on the button means to go on.
    const bool held = stationaryAttack_ && highlight_.GetId() != 0;
    // A null hero always enters this branch, and the branch always returns, which is why the code
    // after it may dereference the hero.
    if (held || hero == nullptr || retargetHoldMs_ > 0 || IsHotSlotTargeting()) {
        if (highlight_.GetId() == 0) {
            return;
        }
        auto* actor = ObjectManager::Instance().GetObject<Actor>(highlight_.GetId());
        // A thing that has left the world (an item the hero took up, for one) is as gone as one
        // destroyed: kept at hand, the held action button would go on acting on it and on nothing else.
        if (actor != nullptr && !actor->IsInWorld()) {
            actor = nullptr;
        }
        // With a null actor this clears the highlight and the hold. On the next update the held
        // button no longer counts as holding anything, and the search below runs.
        ShowTargetInfo(actor);
        if (auto* character = dynamic_cast<Character*>(actor); character != nullptr && !IsCharacterAlive(*character)) {
            highlight_.Clear();
            if (controller != nullptr) {
                controller->SetEnemyTarget(0);
            }
            retargetHoldMs_ = 0;
            SetPadMode(GetAttackPadForWeapon());
        }
        return;
    }
    // Both ids are zeroed before the search, so a search that finds nothing leaves no earlier
    // target with the controller.
    if (controller != nullptr) {
        controller->SetEnemyTarget(0);
        controller->SetPickedObject(0);
    }
    if (!IsCharacterAlive(*hero)) {
        highlight_.Clear();
        return;
    }
    std::optional<AtHand> best;
    Entity* chosen = FindAtHand(*hero, controller, best);
    // Only a foe is handed to the controller here; a usable thing is shown on the pad while the
    // picked object stays 0. A rank of Enemy guarantees that chosen is not null.
    if (best == AtHand::Enemy && controller != nullptr) {
        controller->SetEnemyTarget(chosen->GetObjectId());
    }
    auto* actor = dynamic_cast<Actor*>(chosen);
    if (actor != nullptr) {
        retargetHoldMs_ = kRetargetHoldMs;
    }
    ShowTargetInfo(actor);
}

// Returns true when the pointer met an object or a surface, and then targetPosition_ is set.
// Characters are tried first and other objects only if that yields none.
bool InGameUI::PickAtPointer(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    World* world = TheEngine().GetWorld();
    GameCamera* camera = TheGameEngine().GetCamera();
    if (world == nullptr || camera == nullptr || camera->GetRegion() == nullptr || viewport_.width <= 0 ||
        viewport_.height <= 0) {
        highlight_.Clear();
        return false;
    }
    // Turns the screen position into a fraction of the viewport: with x at 100 and a width of 800,
    // an event at 500 gives 0.5. The size test above keeps the divisor from being zero.
    const Vec2 unit{(event.x - static_cast<float>(viewport_.x)) / static_cast<float>(viewport_.width),
                    (event.y - static_cast<float>(viewport_.y)) / static_cast<float>(viewport_.height)};
    const WorldRay ray = camera->GetPickRay(unit, viewport_);
    Player* hero = GetPlayer();
    ControllerPlayer* controller = GetController();
    if (controller != nullptr) {
        controller->SetEnemyTarget(0);
        controller->SetPickedObject(0);
    }
    InGameUIActorCapture capture;
    capture.SetViewport(viewport_);
    capture.SetPointerPosition(lastPointer_.x, lastPointer_.y);
    capture.SetTeam(hero != nullptr ? hero->GetTeam() : Team());
    capture.SetRay(ray.origin, ray.direction);
    capture.SetSkipBrokenItems(false);
    capture.Collect();
    Entity* enemy = nullptr;
    Entity* ally = nullptr;
    Entity* object = capture.PickCharacter(enemy, ally);
    if (object != nullptr) {
        if (enemy != nullptr) {
            enemyPicked_ = true;
            if (controller != nullptr) {
                controller->SetEnemyTarget(enemy->GetObjectId());
            }
        }
        if (ally != nullptr && controller != nullptr) {
            controller->SetPickedObject(ally->GetObjectId());
        }
    } else {
        Entity* character = nullptr;
        object = capture.PickOther(character);
        if (character != nullptr && controller != nullptr) {
            controller->SetPickedObject(character->GetObjectId());
        }
    }
    // Empties only the capture's lists; the object chosen from them is still used below.
    capture.Reset();
    WorldRayHit hit;
    CastRayThroughPortals(ray, hit);
    const bool groundHit = std::isfinite(hit.distance);
    if (!groundHit && object == nullptr) {
        return false;
    }
    // The surface under the finger is preferred to the object's own origin. Without a surface the
    // object cannot be null, because the test above has returned in that case.
    targetPosition_ = groundHit ? hit.position : object->GetCoords().GetOrigin();
    highlight_.Clear();
    if (object == nullptr) {
        return true;
    }
    // The box fades out while the finger is over it, so that it does not hide what is picked.
    const Vec2 boxAt{static_cast<float>(viewport_.x) + static_cast<float>(viewport_.width) / 2.0f, 5.0f};
    auto fadeByHitTest = [&] { description_.SetFading(description_.HitTest(event, boxAt, {scale[0], scale[1]})); };
    auto describe = [&](bool nameOnly) {
        description_.SetTarget(object->GetObjectId());
        description_.SetNameOnly(nameOnly);
    };
    // The mark is set at once and taken back in the branches that refuse the object: a hidden or
    // silent Npc, the hero itself, or another object that is not visible.
    highlight_.SetObject(object);
    if (auto* npc = dynamic_cast<Npc*>(object)) {
        if (npc->IsVisible()) {
            describe(true);
        }
        if (npc->IsVisible() && IsCharacterTalkable(*npc)) {
            if (npc->IsA<NpcMerchant>()) {
                merchantPicked_ = true;
            } else {
                talkablePicked_ = true;
            }
        } else {
            highlight_.Clear();
        }
    } else if (object->IsA<StrategicMovementBase>() || object->IsA<FixedItem>()) {
        describe(true);
    } else if (object->IsA<Monster>()) {
        describe(false);
    } else if (object == hero) {
        highlight_.Clear();
    } else if (object->IsA<Player>()) {
        describe(false);
    } else if (!object->IsVisible()) {
        highlight_.Clear();
    } else {
        groundLabels_->Select(object->GetObjectId());
    }
    // Comes after the branches, so the hit test meets the description with its new target already
    // set.
    fadeByHitTest();
    return true;
}

} // namespace GAME
