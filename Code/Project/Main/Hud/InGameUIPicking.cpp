/*
 * Finds which world objects lie under the pointer, sorts them into lists of possible targets and
 * picks one by its distance from the pick ray. CollectCandidatesUnderPointer gathers entities
 * through a thin frustum, Collect files them by type and team, and RemoveHiddenEnemies drops the
 * enemies the hero can't see. PickCharacter and PickOther then search those lists with
 * FindNearestToRay, so they need Collect and SetRay to have run first. Collect appends to the
 * lists, so Reset has to come between two runs. The filter classes apply similar character tests
 * one entity at a time, and UIActorHighlight remembers by id which object is lit.
 */
#include "Main/Hud/InGameUIPicking.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemContainer.h"
#include "Game/WorldObjects/FixedItemDoor.h"
#include "Game/WorldObjects/FixedItemShrine.h"
#include "Game/WorldObjects/StrategicMovementBase.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

// --- Character tests shared by the filters, the capture and the automatic target ---

Player* LocalHero() {
    return TheGameEngine().GetLocalPlayer();
}

// Alive means able to act here: the answer is CanAct's, and no health value is read.
bool IsCharacterAlive(const Character& character) {
    return character.CanAct();
}

// Holds for Npc objects alone; any other character yields false. Life is not tested, so a caller
// that cares must also ask IsCharacterAlive.
bool IsCharacterTalkable(const Character& character) {
    const auto* npc = dynamic_cast<const Npc*>(&character);
    if (npc == nullptr) {
        return false;
    }
    if (npc->GetDialogPak() != nullptr) {
        return true;
    }
    // One the hero's quests gave words to is talkable before its conversation is set up again.
    const Player* hero = LocalHero();
    // The link is looked up by the normalised object name, not by the instance, so two NPCs with
    // the same name get the same answer.
    return hero != nullptr && hero->HasNpcDialogLink(GetNormalizedPath(npc->GetObjectNameString()));
}

// The game's team table, when there is one, overrules the team's own answer; a.IsEnemy(b) counts
// only without a table. AreAllies follows the same order, so both judge a pair by the same source.
bool AreEnemies(const Team& a, const Team& b) {
    if (const TeamRelation* table = TheGameEngine().GetTeamTable(); table != nullptr) {
        return table->IsEnemy(a, b);
    }
    return a.IsEnemy(b);
}

bool AreAllies(const Team& a, const Team& b) {
    if (const TeamRelation* table = TheGameEngine().GetTeamTable(); table != nullptr) {
        return table->IsAlly(a, b);
    }
    return a.IsAlly(b);
}

// Raises the origin by the mesh centre's height and ignores its x and z, so the point stays on the
// entity's own vertical axis. Sight tests and ray distances both measure from here rather than
// from the feet.
WorldVec3 GetCentrePosition(const Entity& entity) {
    WorldVec3 position = entity.GetCoords().GetOrigin();
    position.TranslateLocal(Vec3(0.0f, entity.GetMeshCenter().y, 0.0f));
    return position;
}

// --- Filters ---

bool InGameUIActorFilteringFunction::Accept(Entity& entity) const {
    // The order of these tests matters: each type found returns at once. A Player is settled
    // before the character tests, so another player is accepted even when unable to act.
    if (auto* fixed = dynamic_cast<FixedItem*>(&entity)) {
        return fixed->IsUsable();
    }
    if (entity.IsA<Item>()) {
        return true;
    }
    if (auto* player = dynamic_cast<Player*>(&entity)) {
        return !player->IsLocallyControlled();
    }
    auto* character = dynamic_cast<Character*>(&entity);
    if (character == nullptr) {
        return false;
    }
    Player* hero = LocalHero();
    // A living barrier counts only if hostile to the hero. Without a hero, or with a dead barrier,
    // the decision falls through to the general test below.
    if (entity.IsA<DynamicBarrier>() && hero != nullptr && IsCharacterAlive(*character)) {
        return AreEnemies(hero->GetTeam(), character->GetTeam());
    }
    return IsCharacterAlive(*character) || IsCharacterTalkable(*character);
}

bool InGameUIActorFilteringFunctionItems::Accept(Entity& entity) const {
    return entity.IsA<Item>();
}

bool InGameUIActorFilteringFunctionPlayers::Accept(Entity& entity) const {
    return entity.IsA<Player>();
}

// Barriers are refused whatever their team, unlike in the enemies filter, where a hostile living
// barrier passes. The hero is not excluded here; the NotSelf variant does that by comparing
// addresses.
bool InGameUIActorFilteringFunctionFriends::Accept(Entity& entity) const {
    auto* character = dynamic_cast<Character*>(&entity);
    Player* hero = LocalHero();
    if (character == nullptr || entity.IsA<DynamicBarrier>() || hero == nullptr) {
        return false;
    }
    return IsCharacterAlive(*character) && AreAllies(hero->GetTeam(), character->GetTeam());
}

bool InGameUIActorFilteringFunctionFriendsNotSelf::Accept(Entity& entity) const {
    return InGameUIActorFilteringFunctionFriends::Accept(entity) && &entity != LocalHero();
}

bool InGameUIActorFilteringFunctionEnemies::Accept(Entity& entity) const {
    auto* character = dynamic_cast<Character*>(&entity);
    Player* hero = LocalHero();
    if (character == nullptr || hero == nullptr) {
        return false;
    }
    return IsCharacterAlive(*character) && AreEnemies(hero->GetTeam(), character->GetTeam());
}

// --- Highlight ---

namespace {

// Resolves the id afresh each time, so an object that no longer exists is skipped instead of being
// reached through a stale pointer.
void SetActorHighlight(uint32_t id, bool on) {
    if (auto* actor = ObjectManager::Instance().GetObject<Actor>(id)) {
        actor->SetHighlighted(on);
    }
}

} // namespace

// Moves the highlight to another actor, putting out the old one first. An id that finds no Actor
// leaves id_ at 0, so a later call with that same id tries again instead of returning early.
void UIActorHighlight::Set(uint32_t id) {
    if (id == id_) {
        return;
    }
    SetActorHighlight(id_, false);
    id_ = 0;
    if (auto* actor = ObjectManager::Instance().GetObject<Actor>(id)) {
        actor->SetHighlighted(true);
        id_ = id;
    }
}

void UIActorHighlight::SetObject(Entity* object) {
    if (object == nullptr) {
        Clear();
        return;
    }
    if (object->GetObjectId() == id_) {
        return;
    }
    SetActorHighlight(id_, false);
    if (auto* actor = dynamic_cast<Actor*>(object)) {
        actor->SetHighlighted(true);
    }
    // Stored even when the object is not an Actor and nothing was lit, unlike in Set. The id can
    // therefore name an object without a visible highlight.
    id_ = object->GetObjectId();
}

void UIActorHighlight::Clear() {
    SetActorHighlight(id_, false);
    id_ = 0;
}

// --- Capture ---

void InGameUIActorCapture::SetRay(const WorldVec3& origin, const Vec3& direction) {
    ray_.origin = origin;
    ray_.direction = direction;
}

// Accepts exactly the entities Collect put in interactive_, compared by address, so the ray query
// in PickOther can't stop at anything else.
bool InGameUIActorCapture::OtherFilter::Accept(Entity& entity) const {
    const auto& list = owner_.interactive_;
    return std::find(list.begin(), list.end(), &entity) != list.end();
}

// Sorts the raw candidates; one entity may land in several lists. primary_ serves PickCharacter,
// interactive_ serves PickOther. The type tests run from special to general: an Npc ends in the
// first branch and never reaches primary_ or allies_.
void InGameUIActorCapture::Collect() {
    Player* local = LocalHero();
    // With rawGiven_ set, raw_ already holds the candidates and the pointer is not consulted.
    if (!rawGiven_) {
        raw_.clear();
        CollectCandidatesUnderPointer(viewport_, pointer_, raw_);
    }
    for (Entity* entity : raw_) {
        if (auto* npc = dynamic_cast<Npc*>(entity)) {
            if (IsCharacterTalkable(*npc)) {
                interactive_.push_back(entity);
            }
        } else if (entity->IsA<Guard>()) {
            continue;
        } else if (auto* character = dynamic_cast<Character*>(entity)) {
            if (character->IsUntargetable() || (!IsCharacterAlive(*character) && !IsCharacterTalkable(*character)) ||
                character == local) {
                continue;
            }
            // Hostility is judged against team_, not the hero's current team. A barrier that is
            // not an enemy goes into no list.
            if (AreEnemies(team_, character->GetTeam())) {
                primary_.push_back(entity);
                enemies_.push_back(entity);
            } else if (!entity->IsA<DynamicBarrier>()) {
                primary_.push_back(entity);
                allies_.push_back(entity);
                interactive_.push_back(entity);
            }
        } else if (auto* item = dynamic_cast<Item*>(entity)) {
            if (item->HasPhysicsObject() || (skipBrokenItems_ && item->GetClassification() == 5)) {
                continue;
            }
            interactive_.push_back(entity);
            items_.push_back(entity);
        } else if (auto* strategic = dynamic_cast<StrategicMovementBase*>(entity)) {
            if (strategic->IsUsable()) {
                interactive_.push_back(entity);
            }
        } else if (auto* fixed = dynamic_cast<FixedItem*>(entity)) {
            if (fixed->IsUsable()) {
                interactive_.push_back(entity);
                if (entity->IsA<FixedItemContainer>()) {
                    items_.push_back(entity);
                }
                // A usable shrine joins primary_ too, so PickCharacter can return something that
                // is not a character.
                if (entity->IsA<FixedItemShrine>()) {
                    primary_.push_back(entity);
                }
            }
        }
    }
    // The sight test starts at the hero and dereferences it unchecked, so it must not run without
    // one.
    if (local != nullptr) {
        RemoveHiddenEnemies();
    }
}

// Keeps the enemies in view of the hero, not of the camera. A blocked enemy must leave primary_ as
// well as enemies_, or PickCharacter could still return it. Allies are not tested.
void InGameUIActorCapture::RemoveHiddenEnemies() {
    Player* local = LocalHero();
    World* world = TheEngine().GetWorld();
    const WorldVec3 eye = GetCentrePosition(*local);
    std::vector<Entity*> visible;
    for (Entity* enemy : enemies_) {
        if (!enemy->IsA<Actor>()) {
            continue;
        }
        const Vec3 v = GetCentrePosition(*enemy) - eye;
        const float distance = v.Length();
        bool blocked = false;
        // An enemy at the hero's own point is in plain view: no ray to cast.
        if (distance > 0.0f && std::isfinite(distance) && world != nullptr) {
            const WorldRay ray{eye, v * (1.0f / distance)};
            std::vector<Entity*> onRay;
            // The query ends at the enemy's distance, so a door behind the enemy doesn't hide it.
            world->GetEntitiesOnRay(ray, onRay, 0, distance);
            blocked = std::any_of(onRay.begin(), onRay.end(), [](Entity* e) { return e->IsA<FixedItemDoor>(); });
            Region* region = local->GetRegion();
            if (!blocked && region != nullptr && region->IsLevelLoaded()) {
                WorldRayHit hit;
                world->CastRay(ray, hit, 7, true);
                // With an enemy 12 away, a hit at 7 blocks the view and one at 15 does not. The
                // hit must also have a region and a detail of 0.
                blocked = hit.distance < distance && hit.position.GetRegion() != nullptr && hit.detail == 0;
            }
        }
        if (blocked) {
            if (auto it = std::find(primary_.begin(), primary_.end(), enemy); it != primary_.end()) {
                primary_.erase(it);
            }
        } else {
            visible.push_back(enemy);
        }
    }
    enemies_ = std::move(visible);
}

// Gives nothing when no enemy is left, even if primary_ holds allies or shrines; PickOther can
// still find those through interactive_. enemy and ally are written only when the pick is a
// Character, so the caller must initialise both.
Entity* InGameUIActorCapture::PickCharacter(Entity*& enemy, Entity*& ally) {
    if (enemies_.empty()) {
        return nullptr;
    }
    Entity* object = FindNearestToRay(ray_, primary_);
    if (object != nullptr && object->IsA<Character>()) {
        enemy = FindNearestToRay(ray_, enemies_);
        ally = FindNearestToRay(ray_, allies_);
    }
    return object;
}

Entity* InGameUIActorCapture::PickOther(Entity*& character) {
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return nullptr;
    }
    const OtherFilter filter(*this);
    // This asks just whether the ray meets any interactive entity. The choice is made afterwards
    // by distance from centre to ray, so the object returned need not be the one hit.
    if (world->FindFirstEntityOnRay(ray_, filter) == nullptr) {
        return nullptr;
    }
    Entity* object = FindNearestToRay(ray_, interactive_);
    if (object != nullptr && object->IsA<Character>()) {
        character = object;
    }
    return object;
}

// Empties the lists and both flags, so the next Collect gathers from the pointer again. The ray,
// viewport, pointer and team keep their values.
void InGameUIActorCapture::Reset() {
    raw_.clear();
    primary_.clear();
    enemies_.clear();
    allies_.clear();
    items_.clear();
    interactive_.clear();
    skipBrokenItems_ = false;
    rawGiven_ = false;
}

// --- Routines ---

void CollectCandidatesUnderPointer(const IntRect& viewport, Vec2 pointer, std::vector<Entity*>& out) {
    World* world = TheEngine().GetWorld();
    GameCamera* camera = TheGameEngine().GetCamera();
    if (world == nullptr || camera == nullptr || camera->GetRegion() == nullptr || viewport.width <= 0 ||
        viewport.height <= 0) {
        return;
    }
    const Vec2 unit{pointer.x / static_cast<float>(viewport.width), pointer.y / static_cast<float>(viewport.height)};
    const WorldRay ray = camera->GetPickRay(unit, viewport);
    WorldRayHit hit;
    world->CastRay(ray, hit, 0, false);
    // The search depth stops at the first thing hit, but at no more than twice the camera
    // distance. At distance 20 a hit at 55 gives 40, and a hit at 30 gives 30.
    const float farDistance = std::min(2.0f * camera->GetDistance(), hit.distance);
    // The frustum reaches 0.01 of the viewport to each side of the pointer, which forgives a near
    // miss: 1000 pixels of width give a strip 20 wide.
    const WorldFrustum frustum = camera->GetWorldFrustumForRect(
        {unit.x - 0.01f, unit.y - 0.01f}, {unit.x + 0.01f, unit.y + 0.01f}, viewport, farDistance);
    std::vector<Entity*> inFrustum;
    world->GetEntitiesInFrustum(inFrustum, frustum, true, 0, false);
    KeepObjectsInFrustum(frustum, inFrustum, out);
}

void KeepObjectsInFrustum(const WorldFrustum& frustum, const std::vector<Entity*>& candidates,
                          std::vector<Entity*>& out) {
    for (Entity* entity : candidates) {
        auto* actor = dynamic_cast<Actor*>(entity);
        // What can't be tested against a mesh box is kept, not dropped, so non-actors and actors
        // without a mesh pass through.
        if (actor == nullptr || frustum.GetRegion() == nullptr || actor->GetMeshInstance() == nullptr) {
            out.push_back(entity);
            continue;
        }
        ConvexVolume planes;
        // The planes are requested for the actor's own region, which may differ from the
        // frustum's, so that they can be compared with its box.
        frustum.GetPlanesInRegion(actor->GetRegion(), planes);
        if (planes.IntersectsOrientedBox(actor->GetMeshInstance()->GetWorldBox())) {
            out.push_back(entity);
        }
    }
}

WorldVec3 ClosestPointOnSegment(const WorldVec3& a, const WorldVec3& b, const WorldVec3& p) {
    const Vec3 ab = b - a;
    const float length = ab.Length();
    // Written as a negation so that a NaN length is caught too; a segment without usable length
    // collapses to a.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return a;
    }
    const Vec3 u = ab * (1.0f / length);
    // Distance along the segment of p's projection. With a at 0, b at 10 on the x axis and p at
    // (4, 3, 0), t is 4 and the result lies 4 from a; -2 would give a, and 12 would give b.
    const float t = Dot(u, p - a);
    if (t < 0.0f) {
        return a;
    }
    if (t > length) {
        return b;
    }
    WorldVec3 out = a;
    out.Translate(u * t, false);
    return out;
}

// Nearest means the smallest gap between an entity's centre and the ray, not the nearest to the
// eye: one 50 away and 0.5 off the ray beats one 5 away and 1 off. The ray is cut at 10000 units,
// and an entity behind the origin is measured to the origin.
Entity* FindNearestToRay(const WorldRay& ray, const std::vector<Entity*>& list) {
    if (list.empty()) {
        return nullptr;
    }
    WorldVec3 end = ray.origin;
    end.Translate(ray.direction * 10000.0f, false);
    Entity* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Entity* entity : list) {
        const WorldVec3 p = GetCentrePosition(*entity);
        const float distance = (p - ClosestPointOnSegment(ray.origin, end, p)).Length();
        // The strict comparison lets the earlier entry win a tie and passes over a NaN distance.
        // If no entry has a finite distance, the result is null.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entity;
        }
    }
    return best;
}

// Splits at the first asterisk, which is dropped: "a*b*c" gives "a" and "b*c". Without one, both
// outputs receive the whole name. prefix must not be the same string as name, since it is written
// before the suffix is cut.
void SplitAtAsterisk(const std::string& name, std::string& prefix, std::string& suffix) {
    const size_t star = name.find('*');
    if (star == std::string::npos) {
        prefix = name;
        suffix = name;
        return;
    }
    prefix = name.substr(0, star);
    suffix = name.substr(star + 1);
}

} // namespace GAME
