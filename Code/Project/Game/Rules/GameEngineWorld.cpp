// Entity groups and proxy picks, actor queries, skill profiles and item sets, player portals, the
// damage record and the forwarding of game-wide changes of the GameEngine.
#include "Game/Rules/GameEngine.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Environment/ZoneManager.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/NpcWanderPoint.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/Team.h"
#include "Game/Items/ItemSet.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/TradeManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/Activities/NetworkRegionLoader.h"
#include "Game/Rules/Activities/RespawnActivity.h"
#include "Game/Rules/Activities/TeleportActivity.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/WorldObjects/BossMarkers.h"
#include "Game/WorldObjects/Decoration.h"
#include "Game/WorldObjects/FixedItemTeleport.h"
#include "Game/WorldObjects/Markers.h"
#include "Game/WorldObjects/Proxy.h"
#include "Game/WorldObjects/StrategicMovementKinds.h"
#include "Utility/Format.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Scalar.h"
#include "Utility/ScratchVector.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <span>

namespace GAME {

namespace {

/// Who a blow or a kill counts for: a pet's or a minion's master, otherwise the character itself.
uint32_t CreditedAttacker(uint32_t attackerId) {
    // An id that names no monster, such as a player's, is returned as it is. Just one step is
    // taken: if the leader has a leader of its own, the credit still stays with the first.
    const Monster* monster = ObjectManager::Instance().GetObject<Monster>(attackerId);
    return monster != nullptr && monster->GetLeaderId() != 0 ? monster->GetLeaderId() : attackerId;
}

/// The key under which a group keeps its pick: its tag, or its id when it has none, so that the
/// many groups that share a name each pick on their own.
std::string GroupKey(const EntityGroup& group) {
    // The prefixes keep the two kinds of key apart, so a tag that happens to look like an id
    // cannot share an entry with a group that has no tag.
    if (!group.GetTag().empty()) {
        return "tag:" + group.GetTag();
    }
    const UniqueId& id = group.GetId();
    // Each word is padded to eight digits. Without the padding the words 1 and 23 would read the
    // same as 12 and 3, and two groups could end up with one key.
    return Format("id:%08x%08x%08x%08x", id.GetWord(0), id.GetWord(1), id.GetWord(2), id.GetWord(3));
}

/// The actor's first group, read under the registry's lock.
EntityGroup* FirstGroup(Actor& actor) {
    EntityGroupRegistry& registry = EntityGroupRegistry::Get();
    std::vector<int> groups;
    registry.Lock();
    // An actor may belong to several groups; the picks and choices below work with the one the
    // registry lists first and ignore the others.
    registry.FindGroupsContaining(actor.GetUniqueId(), groups);
    EntityGroup* first = groups.empty() ? nullptr : registry.GetGroup(static_cast<size_t>(groups.front()));
    registry.Unlock();
    return first;
}

} // namespace

// ---- Entity groups and proxy picks -------------------------------------------------------------

void GameEngine::RegisterEntityGroups() {
    // A group of two classes is registered once per class, in this order.
    const std::pair<const char*, const RTTI_ClassInfo*> groups[] = {
        {kUnifiedProxies, &Proxy::StaticClassInfo()},
        {kUniqueProxies, &Proxy::StaticClassInfo()},
        {"Any Entity", &Entity::StaticClassInfo()},
        {"Decorations", &Decoration::StaticClassInfo()},
        {"Monsters And Weapons", &Monster::StaticClassInfo()},
        {"Monsters And Weapons", &Weapon::StaticClassInfo()},
        {"Patrol Points", &PatrolPoint::StaticClassInfo()},
        {"Patrollers", &Monster::StaticClassInfo()},
        {"ProxyPatrollers", &Proxy::StaticClassInfo()},
        {"Wander Points", &NpcWanderPoint::StaticClassInfo()},
        {"Npc Wanderers", &Npc::StaticClassInfo()},
        {"TeleportShrine", &StrategicMovementTeleportShrine::StaticClassInfo()},
        {"RespawnShrine", &StrategicMovementRespawnShrine::StaticClassInfo()},
        {"Bandari", &Monster::StaticClassInfo()},
        {"Bandari", &Proxy::StaticClassInfo()},
        {"Bandari Teleport Points", &BandariTeleportPoint::StaticClassInfo()},
        {"Terracotta Warriors", &Monster::StaticClassInfo()},
        {"Terracotta Warriors", &Proxy::StaticClassInfo()},
    };
    EntityGroupRegistry& registry = EntityGroupRegistry::Get();
    // The names must match the ones the groups carry in the world data and, for the two proxy
    // groups, the constants that GetProxyGroupKind compares with.
    for (const auto& [name, allowed] : groups) {
        registry.RegisterGroup(name, *allowed);
    }
}

// The first group with one of the two proxy names decides, in the order the registry lists them.
// An actor that is in both is therefore Unified or Unique depending on that order, and groups with
// other names are passed over.
ProxyGroupKind GameEngine::GetProxyGroupKind(Actor& actor) const {
    EntityGroupRegistry& registry = EntityGroupRegistry::Get();
    std::vector<int> groups;
    ProxyGroupKind kind = ProxyGroupKind::None;
    registry.Lock();
    registry.FindGroupsContaining(actor.GetUniqueId(), groups);
    for (int index : groups) {
        const EntityGroup* group = registry.GetGroup(static_cast<size_t>(index));
        if (group == nullptr) {
            continue;
        }
        if (group->GetName() == kUnifiedProxies) {
            // Leaves the loop rather than the method, so that the Unlock below is reached.
            kind = ProxyGroupKind::Unified;
            break;
        }
        if (group->GetName() == kUniqueProxies) {
            kind = ProxyGroupKind::Unique;
            break;
        }
    }
    registry.Unlock();
    return kind;
}

// The pick is made when the first member asks and is then kept, so with three members one of them
// gets true and the other two get false, in whatever order and however often they ask.
bool GameEngine::IsChosenGroupMember(Actor& actor) {
    const EntityGroup* group = FirstGroup(actor);
    if (group == nullptr) {
        return false;
    }
    const std::string key = GroupKey(*group);
    // Proxies ask from their record load, which may run on the level-loading thread.
    CriticalSectionLock guard(groupPickLock_);
    // An earlier pick is final, even if the group's members have changed since. The lock covers
    // both the lookup and the new pick; otherwise two threads asking at once could choose two
    // different members.
    if (const auto it = chosenMembers_.find(key); it != chosenMembers_.end()) {
        return it->second == actor.GetUniqueId();
    }
    const std::vector<UniqueId> members = group->GetMembers();
    // No entry is stored for an empty group, so a later call can still make the pick.
    if (members.empty()) {
        return false;
    }
    const int32_t pick = random_.RandomInt(0, static_cast<int32_t>(members.size()) - 1);
    // The clamp holds the index within the list whatever the generator returns: for three members
    // it lies between 0 and 2.
    const UniqueId& chosen = members[static_cast<size_t>(std::clamp<int32_t>(pick, 0, int32_t(members.size()) - 1))];
    chosenMembers_[key] = chosen;
    return chosen == actor.GetUniqueId();
}

// Reads the number that SetGroupChoice stored for the actor's group. When there is no group or no
// stored number, false is returned and out keeps its old value.
bool GameEngine::GetGroupChoice(Actor& actor, int32_t& out) const {
    const EntityGroup* group = FirstGroup(actor);
    if (group == nullptr) {
        return false;
    }
    const std::string key = GroupKey(*group);
    CriticalSectionLock guard(groupPickLock_);
    const auto it = groupChoices_.find(key);
    if (it == groupChoices_.end()) {
        return false;
    }
    out = it->second;
    return true;
}

void GameEngine::SetGroupChoice(Actor& actor, int32_t value) {
    const EntityGroup* group = FirstGroup(actor);
    if (group == nullptr) {
        return;
    }
    const std::string key = GroupKey(*group);
    CriticalSectionLock guard(groupPickLock_);
    // The value belongs to the group, not to the actor, so it replaces what another member stored
    // before and is what all members of that group read from now on.
    groupChoices_[key] = value;
}

void GameEngine::AddPlacedUniqueCreature(const std::string& recordName) {
    // The record name is used exactly as passed. Adding, removing and asking must therefore spell
    // it alike, unlike the item sets below, whose names are normalised.
    CriticalSectionLock guard(groupPickLock_);
    placedUniqueCreatures_.insert(recordName);
}

void GameEngine::RemovePlacedUniqueCreature(const std::string& recordName) {
    CriticalSectionLock guard(groupPickLock_);
    // Names are not counted: one removal clears the name even if it was added several times.
    placedUniqueCreatures_.erase(recordName);
}

bool GameEngine::IsUniqueCreaturePlaced(const std::string& recordName) const {
    CriticalSectionLock guard(groupPickLock_);
    return placedUniqueCreatures_.contains(recordName);
}

// ---- Actor queries -----------------------------------------------------------------------------

namespace {

/// The world's candidate kept by the queries: a living, targetable character past its initial
/// update that is allied to the team (and no barrier) or hostile to it.
Character* KeptCharacter(Entity* entity, const Team& team, bool allies, const TeamRelation& relation) {
    // The type test has to come before the static_cast below, since the world's searches also
    // return entities that are not characters.
    if (entity == nullptr || !entity->IsA<Character>()) {
        return nullptr;
    }
    auto* character = static_cast<Character*>(entity);
    // Npcs are left out for both sides, whatever their team. A character whose initial update is
    // still to come is skipped as well.
    if (character->IsA<Npc>() || !character->IsInitialUpdateDone() || !character->CanAct() ||
        character->IsUntargetable()) {
        return nullptr;
    }
    if (allies) {
        // Barriers are dropped among allies only; a hostile one remains a valid result. A
        // character that is neither ally nor enemy of the team is kept by neither branch.
        if (character->IsA<DynamicBarrier>()) {
            return nullptr;
        }
        return relation.IsAlly(character->GetTeam(), team) ? character : nullptr;
    }
    return relation.IsEnemy(character->GetTeam(), team) ? character : nullptr;
}

void AppendKept(const std::vector<Entity*>& candidates, const Team& team, bool allies, uint32_t excludedId,
                const TeamRelation& relation, std::vector<uint32_t>& out) {
    // Ids are appended and out is not cleared, so a caller can gather several queries in one list.
    // Object ids rather than pointers go out, and each has to be looked up again when it is used.
    for (Entity* entity : candidates) {
        if (KeptCharacter(entity, team, allies, relation) != nullptr && entity->GetObjectId() != excludedId) {
            out.push_back(entity->GetObjectId());
        }
    }
}

/// The world's entities within the radius, in the borrowed vector the caller reads.
std::vector<Entity*>& EntitiesInRadius(ScratchVector<Entity*>& candidates, const WorldVec3& position, float radius) {
    // The search starts from a region, so a position without one, or a missing world, adds no
    // candidates. The returned reference points into the caller's ScratchVector and must not be
    // used after that is gone.
    if (World* world = TheEngine().GetWorld(); world != nullptr && position.GetRegion() != nullptr) {
        world->GetEntitiesInRadius(*candidates, position.GetRegion(), position.GetRegionPosition(), radius, true, 2);
    }
    return *candidates;
}

} // namespace

void GameEngine::DrawQuerySphere(const WorldVec3& position, float radius) const {
    // Every radius query ends by calling this, but the sphere is drawn only when the debug switch
    // is on; the result of the query does not depend on it.
    if (debugSpheres_) {
        DebugRenderManager::Instance().AddSphere(position.GetRegion(), Sphere{position.GetRegionPosition(), radius},
                                                 DebugColor{1.0f, 0.3f, 0.3f, 1.0f});
    }
}

void GameEngine::GetActorsInRadius(const Team& team, const WorldVec3& position, std::vector<uint32_t>& out,
                                   uint32_t excludedId, bool allies, float radius) {
    // Needs teamTable_ to be set, since it is dereferenced here for the team relations. The ids
    // come in the order of the world's search; use GetActorsInRadiusByDistance where the nearest
    // must come first.
    ScratchVector<Entity*> candidates;
    AppendKept(EntitiesInRadius(candidates, position, radius), team, allies, excludedId, *teamTable_, out);
    DrawQuerySphere(position, radius);
}

void GameEngine::GetActorsInRadiusAnySide(const Team& team, const WorldVec3& position, std::vector<uint32_t>& out,
                                          uint32_t excludedId, float radius) {
    ScratchVector<Entity*> found;
    const std::vector<Entity*>& candidates = EntitiesInRadius(found, position, radius);
    // One search serves both passes. The ids of the allies are appended first and those of the
    // enemies after them; characters neutral to the team appear in neither part.
    AppendKept(candidates, team, true, excludedId, *teamTable_, out);
    AppendKept(candidates, team, false, excludedId, *teamTable_, out);
    DrawQuerySphere(position, radius);
}

void GameEngine::GetActorsInRadiusByDistance(const Team& team, const WorldVec3& position, std::vector<uint32_t>& out,
                                             uint32_t excludedId, bool allies, float radius) {
    // Distances across regions count the regions' offsets, so a neighbour region's characters sort
    // where they stand.
    ScratchVector<std::pair<float, uint32_t>> kept;
    ScratchVector<Entity*> candidates;
    for (Entity* entity : EntitiesInRadius(candidates, position, radius)) {
        Character* character = KeptCharacter(entity, team, allies, *teamTable_);
        if (character == nullptr || character->GetObjectId() == excludedId) {
            continue;
        }
        // The full position difference is measured here and not taken from the search, which
        // returns entities without their distance.
        const Vec3 offset = character->GetPosition() - position;
        // Squared lengths sort like the lengths themselves and save the square root: distances 3
        // and 4 become 9 and 16.
        kept->emplace_back(offset.LengthSquared(), character->GetObjectId());
    }
    // Pairs compare by distance first and then by id, so characters at an equal distance still
    // come in a fixed order.
    std::sort(kept->begin(), kept->end());
    for (const auto& [distance, id] : *kept) {
        // Only the ids found by this call are sorted; anything out already held stays in front of
        // them.
        out.push_back(id);
    }
    DrawQuerySphere(position, radius);
}

void GameEngine::GetActorsOnRay(const Team& team, const WorldRay& ray, std::vector<uint32_t>& out, uint32_t excludedId,
                                bool allies, float length) {
    ScratchVector<Entity*> candidates;
    // Without a world the candidate list gets nothing and AppendKept adds no ids, so the caller
    // sees an empty hit list rather than an error.
    if (World* world = TheEngine().GetWorld()) {
        world->GetEntitiesOnRay(ray, *candidates, 2, length);
    }
    AppendKept(*candidates, team, allies, excludedId, *teamTable_, out);
}

void GameEngine::GetActorsInCone(const Team& team, const WorldVec3& position, const Vec3& direction,
                                 std::vector<uint32_t>& out, uint32_t excludedId, bool allies, float angleDegrees,
                                 float length) {
    ScratchVector<Entity*> candidates;
    if (World* world = TheEngine().GetWorld(); world != nullptr && position.GetRegion() != nullptr) {
        // Callers give the angle in degrees while the world takes radians: 90 degrees is passed on
        // as about 1.571.
        world->GetEntitiesInCone(*candidates, position, direction, true, 2, DegreesToRadians(angleDegrees), length);
    }
    AppendKept(*candidates, team, allies, excludedId, *teamTable_, out);
}

// Markers come from two sources: the entities in view add their own, then the player list adds one
// per player, whether or not that player is inside the frustum.
void GameEngine::CollectMapMarkers(std::vector<MapMarker>& out, const WorldFrustum& frustum) {
    // A frustum without a region skips the entity part only; the player markers below are still
    // added.
    if (World* world = frustum.GetRegion() != nullptr ? TheEngine().GetWorld() : nullptr; world != nullptr) {
        std::vector<Entity*> entities;
        world->GetEntitiesInFrustum(entities, frustum, false, 2, false);
        for (Entity* entity : entities) {
            entity->AddMapMarkers(out);
        }
    }
    const PlayerManagerClient* players = GetPlayerManagerClient();
    if (players == nullptr) {
        return;
    }
    const uint32_t local = players->GetLocalPlayerId();
    const int32_t localParty = players->GetPlayerInfo(local).PartyId;
    for (const PlayerNetBasicInfo& player : players->GetPlayers()) {
        MapMarker marker;
        // Party id 0 means no party, so without the test for 0 two players who are both without a
        // party would be shown as mates. The local player is not his own mate and gets the plain
        // Player kind.
        const bool mate = player.PlayerId != local && localParty != 0 && player.PartyId == localParty;
        marker.kind = mate ? MapMarkerKind::PartyMember : MapMarkerKind::Player;
        marker.name = player.Name;
        marker.position = player.Position;
        // A player whose object is in the world here is shown by its own name, where it stands and the
        // way it faces; the list's entry knows only a last position.
        if (const Player* placed = ObjectManager::Instance().GetObject<Player>(player.PlayerId);
            placed != nullptr && placed->IsInWorld()) {
            const WorldCoords coords = placed->GetCoords();
            marker.name = placed->GetDisplayName(false);
            marker.position = coords.GetOrigin();
            // Row 2 of the coordinates is the direction the player faces. A player known just from
            // the list keeps the marker's default facing.
            marker.facing = coords.GetRow(2);
        }
        out.push_back(marker);
    }
}

// Returns 0 when no candidate is left. For candidates 4, 7, 9 with 7 excluded, left holds 4 and 9
// and the index is 0 or 1. An id listed twice among the candidates stays in twice and is therefore
// twice as likely.
uint32_t GameEngine::PickRandomTarget(const std::vector<uint32_t>& candidates, const std::vector<uint32_t>& excluded) {
    std::vector<uint32_t> left;
    for (uint32_t id : candidates) {
        if (std::find(excluded.begin(), excluded.end(), id) == excluded.end()) {
            left.push_back(id);
        }
    }
    if (left.empty()) {
        return 0;
    }
    const int32_t pick = random_.RandomInt(0, static_cast<int32_t>(left.size()) - 1);
    return left[static_cast<size_t>(std::clamp<int32_t>(pick, 0, static_cast<int32_t>(left.size()) - 1))];
}

// ---- Skill profiles, item sets and skill texts -------------------------------------------------

SkillProfile* GameEngine::GetOrCreateSkillProfile(const Md5Digest& skillKey, const LoadTable& record) {
    // Records also load on the level-loading threads, so the cache is read and filled under its lock.
    CriticalSectionLock lock(skillProfileLock_);
    // The subscript creates an empty entry for a new key, and it is filled before the lock is
    // released, so no other thread can find it unloaded. The key is the low 32 bits of the digest,
    // and FindSkillProfile has to use the same part.
    std::unique_ptr<SkillProfile>& profile = skillProfiles_[skillKey.Low32()];
    // The first caller's record fills the profile; later calls with the same key return that
    // profile and do not look at their own record.
    if (profile == nullptr) {
        profile = std::make_unique<SkillProfile>();
        profile->LoadFromRecord(record);
    }
    // The cache keeps ownership. The profile sits behind a unique_ptr, so the returned pointer
    // stays good when further entries are added.
    return profile.get();
}

SkillProfile* GameEngine::FindSkillProfile(const Md5Digest& skillKey) {
    CriticalSectionLock lock(skillProfileLock_);
    const auto found = skillProfiles_.find(skillKey.Low32());
    // Unlike GetOrCreateSkillProfile, this adds no entry: an unknown key gets the default profile,
    // which is null as long as none has been set.
    return found != skillProfiles_.end() ? found->second.get() : defaultSkillProfile_.get();
}

SkillProfile* GameEngine::GetDefaultSkillProfile() const {
    return defaultSkillProfile_.get();
}

int32_t GameEngine::GetMasteryTierLevel(int32_t tier) const {
    const std::vector<int32_t>& tiers = constants_.masteryTierLevels;
    // Tiers count from 1. The test for an empty list also protects the subtraction below, where
    // size() - 1 would wrap round to a huge index.
    if (tier <= 0 || tiers.empty()) {
        return 0;
    }
    // Tiers beyond the list take its last level. With the levels 1, 10, 25, tier 2 reads index 1
    // and gives 10, and tier 5 is held at index 2 and gives 25.
    const size_t index = std::min(static_cast<size_t>(tier - 1), tiers.size() - 1);
    return tiers[index];
}

void GameEngine::RegisterItemSet(const std::string& recordName) {
    // The normalised path is the key, here and in GetItemSet, so different spellings of one record
    // lead to a single set.
    const std::string key = GetNormalizedPath(recordName);
    CriticalSectionLock lock(itemSetLock_);
    // A set that is already registered is neither loaded again nor replaced, so pointers handed
    // out by GetItemSet stay valid.
    if (itemSets_.contains(key)) {
        return;
    }
    auto set = std::make_unique<ItemSet>();
    set->Load(recordName);
    itemSets_.emplace(key, std::move(set));
    // Reached for a newly added set alone. Stats worked out before it was known have to be
    // computed again.
    CharacterBio::MarkAllStatsDirty();
}

// Only looks up: an item set that has not been registered gives null and is not loaded here. The
// set stays owned by the engine.
ItemSet* GameEngine::GetItemSet(const std::string& recordName) const {
    CriticalSectionLock lock(itemSetLock_);
    const auto it = itemSets_.find(GetNormalizedPath(recordName));
    return it != itemSets_.end() ? it->second.get() : nullptr;
}

namespace {

constexpr int32_t kSeparatorStyle = 0;
constexpr int32_t kRequirementMetStyle = 33;
constexpr int32_t kRequirementNotMetStyle = 34;

void AddSeparator(std::vector<DescriptionLine>& lines) {
    lines.emplace_back(kSeparatorStyle, L" ", false);
}

/// The name of the skill's mastery, empty when the mastery is gone.
std::wstring MasteryName(const Skill& skill) {
    const Skill* mastery = ObjectManager::Instance().GetObject<Skill>(skill.GetMasteryId());
    return mastery != nullptr ? mastery->GetDisplayName() : std::wstring();
}

/// The dependencies of the skill that the local player has learned at level 0, one sentence each.
std::wstring MissingDependencies(const Skill& skill, const Character* player) {
    std::wstring text;
    if (player == nullptr) {
        return text;
    }
    LocalizationManager& texts = LocalizationManager::Instance();
    for (const std::string& record : skill.GetDependencies()) {
        // A dependency is reported if the player holds the skill but has put no point into it yet.
        const Skill* owned = ObjectManager::Instance().GetObject<Skill>(player->FindSkillId(record));
        if (owned != nullptr && owned->GetLevel() == 0) {
            // The sentences are joined without a space or line break, so any gap between two of
            // them has to come from the localised text.
            text += texts.Format("FailedSkillDependancy", owned->GetDisplayName());
        }
    }
    return text;
}

} // namespace

void GameEngine::BuildSkillButtonText(const Skill* skill, std::vector<DescriptionLine>& lines,
                                      const std::array<bool, 9>* flags, bool suppressNextLevel, bool reclaimMode,
                                      int32_t reclaimCost) {
    // Builds the text from top to bottom: title, current level, next level, then at most one
    // requirement line. Each early return below cuts off all parts that would follow.
    if (skill == nullptr) {
        return;
    }
    // The title and base description are the skill's own description; a skill that hides its
    // level blocks (the default weapon attack) says no more.
    skill->AddTitleLines(lines);
    AddSeparator(lines);
    if (skill->HidesLevelLines()) {
        return;
    }
    // An unlearned skill at level 0 has no current level to describe, so its title is followed
    // directly by the next level.
    if (skill->GetSkillLevel() > 0) {
        skill->AddCurrentLevelLines(lines);
        AddSeparator(lines);
    }
    // A missing flags array reads as all false. The test below needs this, since it runs before
    // flags is checked for null.
    const auto flag = [flags](size_t index) { return flags != nullptr && (*flags)[index]; };
    // Flag 3 ends the text ahead of the next level lines, except in reclaim mode, where the
    // reclaim line at the end must still be reached.
    if (suppressNextLevel || (flag(3) && !reclaimMode)) {
        return;
    }
    skill->AddNextLevelLines(lines);
    // Without flags there is nothing to say about requirements, so such a caller gets the
    // descriptions and no closing line.
    if (flags == nullptr) {
        return;
    }
    AddSeparator(lines);

    LocalizationManager& texts = LocalizationManager::Instance();
    const auto requirement = [&lines](int32_t style, std::wstring text) {
        lines.emplace_back(style, std::move(text), true);
    };
    if (reclaimMode) {
        // In reclaim mode flag 1 suppresses the requirement line altogether, while outside that
        // mode the same flag reports a missing mastery level.
        if (flag(1)) {
            return;
        }
        // The order sets which reason is shown when several apply: no mastery, then flag 8, then
        // 6, then 7. With flags 6 and 7 both set, only the message about gold appears. The cost is
        // quoted in the gold message and in the one that allows the reclaim.
        if (skill->HasNoMastery()) {
            requirement(kRequirementNotMetStyle, texts.Format("tagDecreaseMasteryError"));
        } else if (flag(8)) {
            requirement(kRequirementNotMetStyle, texts.Format("tagReclaimNoPoints"));
        } else if (flag(6)) {
            requirement(kRequirementNotMetStyle, texts.Format("tagReclaimNoGold", reclaimCost));
        } else if (flag(7)) {
            requirement(kRequirementNotMetStyle, texts.Format("tagReclaimBase"));
        } else {
            requirement(kRequirementMetStyle, texts.Format("tagReclaimPoint", reclaimCost));
        }
        return;
    }
    if (flag(1)) {
        // The number shown is the gap, not the level required: a skill that needs mastery level 10
        // at mastery level 4 reports 6. A gap of 1 uses the singular text.
        const int32_t missing = skill->GetRequiredMasteryLevel() - skill->GetMasteryLevel();
        requirement(kRequirementNotMetStyle, missing == 1
                                                 ? texts.Format("tagSkillReq01Singular", 1, MasteryName(*skill))
                                                 : texts.Format("tagSkillReq01", missing, MasteryName(*skill)));
    } else if (flag(5)) {
        // A dependency the player lacks altogether adds nothing.
        if (std::wstring text = MissingDependencies(*skill, GetLocalPlayer()); !text.empty()) {
            requirement(kRequirementNotMetStyle, std::move(text));
        }
    } else if (flag(2)) {
        // Shown only when neither flag 1 nor flag 5 is set, as the chain stops at the first flag
        // that applies. If flag 5 is set but yields no text, these later tests are skipped as well
        // and no requirement line is added.
        requirement(kRequirementNotMetStyle, texts.Format("tagSkillReq03", 1, skill->GetRequiredSkillName()));
    } else if (flag(4)) {
        // Flag 4 adds no line but has to stand ahead of the two cases below; otherwise the player
        // would be told to add a point or that he has none.
        return;
    } else if (flag(0)) {
        requirement(kRequirementNotMetStyle, texts.Format("SimpleStringFormat", "NoSkillPointsToAdd"));
    } else {
        requirement(kRequirementMetStyle, texts.Format("SimpleStringFormat", "PressToAddUnusedSkillPoints"));
    }
}

void GameEngine::BuildSkillHotSlotText(const Skill& skill, std::vector<DescriptionLine>& lines) {
    skill.AddTitleLines(lines);
    AddSeparator(lines);
    // Unlike BuildSkillButtonText, a skill that hides its level lines does not end the text here,
    // because the line on its readiness must still follow.
    if (skill.GetSkillLevel() > 0 && !skill.HidesLevelLines()) {
        skill.AddCurrentLevelLines(lines);
        AddSeparator(lines);
    }
    // Skills carry no flag that asks for a configuration before use, so any other code reads as
    // ready.
    const char* tag = "tagSkillUsableReady";
    int32_t style = kRequirementMetStyle;
    // Exactly one status line closes the text. The tag and the style are changed together, so that
    // a reason against using the skill is not shown in the style of a met requirement.
    switch (skill.GetUseFailure()) {
    case SkillUseFailure::WrongWeapon:
        tag = "tagSkillUnusableConfiguration";
        style = kRequirementNotMetStyle;
        break;
    case SkillUseFailure::NotEnoughMana:
        tag = "tagSkillUnusableLowMana";
        style = kRequirementNotMetStyle;
        break;
    case SkillUseFailure::Recharging:
        tag = "tagSkillUnusableCooldown";
        style = kRequirementNotMetStyle;
        break;
    default:
        break;
    }
    lines.emplace_back(style, LocalizationManager::Instance().Format("SimpleStringFormat", tag), false);
}

// ---- Player portals ----------------------------------------------------------------------------

void GameEngine::OpenPortal() {
    const Player* player = GetLocalPlayer();
    // While a question is open a further request is ignored, so it cannot overwrite the place and
    // id that the answer refers to.
    if (player == nullptr || pendingPortal_.pending) {
        return;
    }
    // The id is drawn before the question is put, so a portal that waits for the answer already
    // has the id it will be opened under.
    const uint32_t portalId = ObjectManager::Instance().NewObjectId();
    const World* world = TheEngine().GetWorld();
    const std::string mapName = world != nullptr ? world->GetMapName() : std::string();
    if (HasLocalPortal()) {
        // A player keeps one portal: the new one replaces the old only when he says so.
        messages_.AddMessageTag(MessageButtons::YesOrNo, 0, kPortalQuestionType, "tagPortalDialog", true, 0, true);
        // Keeps the coordinates from the moment of asking, so the place does not depend on where
        // the player has moved by the time he answers.
        pendingPortal_ = PendingPortal{true, player->GetCoords(), player->GetObjectId(), portalId, mapName};
        return;
    }
    // Recipient 0 addresses the whole game and not one player. The list itself is not changed
    // here; that happens in AddPortal.
    SendPortal(player->GetCoords(), player->GetObjectId(), portalId, mapName, 0);
}

void GameEngine::AddPortal(const WorldCoords& position, uint32_t ownerId, uint32_t portalId,
                           const std::string& mapName) {
    // A portal id that is already listed is ignored, so receiving the same portal twice neither
    // doubles the record nor creates a second teleporter.
    if (IsPortal(portalId)) {
        return;
    }
    // The owner's older record goes before the new one is added, which keeps the list at one
    // portal per owner.
    RemovePlayerPortal(ownerId);
    portals_.push_back({portalId, ownerId, position, mapName});
    // All machines keep the record, but the teleporter object is created by the server authority
    // alone.
    if (!IsServerAuthority()) {
        return;
    }
    // Where no level is loaded, or under an id another object already has, only the record is
    // kept: an id that names two objects would hand one machine's portal to something else.
    const Region* region = position.GetRegion();
    if (region == nullptr || !region->IsLevelLoaded()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    // Id 0 stands for no object and is refused along with an id in use. The record added above
    // stays in the list in both cases.
    if (portalId == 0 || objects.GetObject(portalId) != nullptr) {
        Engine::Log(Engine::kLogInfo, "Portal %u is listed without a teleporter: its id is already in use.", portalId);
        return;
    }
    auto* teleporter = objects.CreateObjectFromFile<FixedItemTeleport>(kPortalRecord, portalId);
    World* world = TheEngine().GetWorld();
    // A teleporter that cannot be placed belongs to no world, so it is destroyed at once instead
    // of being left behind as a loose object.
    if (teleporter != nullptr && (world == nullptr || !world->AddEntity(teleporter, position, true))) {
        objects.DestroyObject(teleporter, __FILE__, __LINE__);
    }
}

void GameEngine::RemovePortal(uint32_t id) {
    // The id may be that of the portal or of its owner, so a caller who knows just one of them can
    // use this method. It drops records and leaves the teleporter object alone.
    std::erase_if(portals_, [id](const PlayerPortal& portal) { return portal.portalId == id || portal.ownerId == id; });
}

void GameEngine::RemovePlayerPortal(uint32_t ownerId) {
    std::erase_if(portals_, [ownerId](const PlayerPortal& portal) { return portal.ownerId == ownerId; });
}

void GameEngine::ClosePortal(uint32_t id) {
    // Sends the request to destroy the teleporter and does not touch portals_; the record goes
    // separately through RemovePortal or RemovePlayerPortal.
    if (currentInterface_ != nullptr) {
        currentInterface_->DestroyItemTeleport(id);
    }
}

void GameEngine::SendPlayerPortals(uint32_t recipientId) {
    // Replays the list for one player, for instance one who has just come in. The recipient id
    // must not be 0, because SendPortal would then address everyone for each portal.
    for (const PlayerPortal& portal : portals_) {
        SendPortal(portal.position, portal.ownerId, portal.portalId, portal.mapName, recipientId);
    }
}

void GameEngine::SendPortal(const WorldCoords& position, uint32_t ownerId, uint32_t portalId,
                            const std::string& mapName, uint32_t recipientId) {
    if (currentInterface_ == nullptr) {
        return;
    }
    if (recipientId == 0) {
        currentInterface_->CreateItemTeleport(position, ownerId, portalId, mapName);
        return;
    }
    // Every machine already in the game keeps the portal; only the addressed player's lacks it,
    // and this machine's own player has it here.
    if (recipientId != GetLocalPlayerId()) {
        currentInterface_->SendItemTeleport(position, ownerId, portalId, mapName,
                                            NetworkRecipient::ToMachine(NetworkSlotOf(recipientId)));
    }
}

bool GameEngine::HasLocalPortal() const {
    // The local id is 0 when there is no local player, and that must not be matched against the
    // owner ids in the list.
    const uint32_t local = GetLocalPlayerId();
    return local != 0 && std::any_of(portals_.begin(), portals_.end(),
                                     [local](const PlayerPortal& portal) { return portal.ownerId == local; });
}

int32_t GameEngine::GetLocalPortalZone() const {
    const uint32_t local = GetLocalPlayerId();
    for (const PlayerPortal& portal : portals_) {
        // A portal whose position has no region is passed over, since the zone lookup works on the
        // region. The result is 0 when no usable portal is found.
        if (local != 0 && portal.ownerId == local && portal.position.GetRegion() != nullptr) {
            return ZoneManager::Get()->GetRegionAct(portal.position.GetRegion());
        }
    }
    return 0;
}

bool GameEngine::IsPortal(uint32_t id) const {
    return FindPortal(id) != nullptr;
}

// The pointer leads into the portals_ vector and is good only until a portal is added or removed.
// Keep the id and search again rather than storing the pointer.
const PlayerPortal* GameEngine::FindPortal(uint32_t portalId) const {
    const auto it = std::find_if(portals_.begin(), portals_.end(),
                                 [portalId](const PlayerPortal& portal) { return portal.portalId == portalId; });
    return it != portals_.end() ? &*it : nullptr;
}

// ---- Creature death and damage record ----------------------------------------------------------

namespace {

// The damage record is kept sorted by victim, which is what the binary searches below rely on. The
// attacker takes no part in the order.
bool VictimBefore(const DamageEntry& entry, uint32_t victimId) {
    return entry.victimId < victimId;
}

/// Where the creature's entries end, from the first of them.
template <class Iterator>
Iterator EndOfEntries(Iterator first, Iterator end, uint32_t victimId) {
    // Entries of one victim lie next to each other, so the run ends at the first entry with a
    // different victim.
    return std::find_if(first, end, [victimId](const DamageEntry& entry) { return entry.victimId != victimId; });
}

/// The creature's entries, in the order its attackers first struck it.
std::span<const DamageEntry> EntriesOf(const std::vector<DamageEntry>& record, uint32_t victimId) {
    // For a victim without entries lower_bound gives the place where they would go, and the span
    // is empty. The span looks into the vector itself and must not be used after an entry has been
    // added or erased.
    const auto first = std::lower_bound(record.begin(), record.end(), victimId, VictimBefore);
    return {first, EndOfEntries(first, record.end(), victimId)};
}

void EraseEntriesOf(std::vector<DamageEntry>& record, uint32_t victimId) {
    const auto first = std::lower_bound(record.begin(), record.end(), victimId, VictimBefore);
    record.erase(first, EndOfEntries(first, record.end(), victimId));
}

} // namespace

void GameEngine::RecordDamage(uint32_t victimId, uint32_t attackerId, float damage) {
    // The record lives on the server authority; elsewhere it stays empty, and the damage queries
    // below return 0.
    if (!IsServerAuthority()) {
        return;
    }
    // Blows against players are not recorded, since the record serves to share out what a
    // creature's death brings.
    if (ObjectManager::Instance().GetObject<Player>(victimId) != nullptr) {
        return;
    }
    // Replaced before the search, so that a player's own blows and those of his pets add up in one
    // entry.
    attackerId = CreditedAttacker(attackerId);
    auto it = std::lower_bound(damageRecord_.begin(), damageRecord_.end(), victimId, VictimBefore);
    // Walks the victim's entries. If the attacker is new, the iterator ends just behind the last
    // of them, which is where the insertion below needs it.
    for (; it != damageRecord_.end() && it->victimId == victimId; ++it) {
        if (it->attackerId == attackerId) {
            it->damage += damage;
            return;
        }
    }
    // Inserting here keeps the victims sorted and the attackers in the order of their first blow.
    // With the victim and attacker pairs 5/1, 5/2, 9/1, a first blow by 3 against 5 goes in ahead
    // of 9/1.
    damageRecord_.insert(it, {victimId, attackerId, damage});
}

// Sums over all credited attackers; a creature without entries gives 0.
float GameEngine::GetTotalDamageTaken(uint32_t victimId) const {
    float total = 0.0f;
    for (const DamageEntry& entry : EntriesOf(damageRecord_, victimId)) {
        total += entry.damage;
    }
    return total;
}

float GameEngine::GetDamageDealt(uint32_t attackerId, uint32_t victimId) const {
    float dealt = 0.0f;
    for (const DamageEntry& entry : EntriesOf(damageRecord_, victimId)) {
        // The attacker id is compared as it is given. A pet's blows are recorded under its master,
        // so asking with the pet's id normally finds nothing and the master's id has to be used.
        if (entry.attackerId == attackerId) {
            dealt += entry.damage;
        }
    }
    return dealt;
}

float GameEngine::GetDamageShare(uint32_t attackerId, uint32_t victimId) const {
    const float total = GetTotalDamageTaken(victimId);
    const float dealt = GetDamageDealt(attackerId, victimId);
    // The test for 0 also avoids dividing by zero when nothing has been recorded. Otherwise 30 out
    // of 120 damage gives a share of 0.25.
    if (total == 0.0f || dealt == 0.0f) {
        return 0.0f;
    }
    return dealt / total;
}

void GameEngine::ClearDamageRecord(uint32_t victimId) {
    // Forgets the blows against one creature and leaves those against others as they are; without
    // server authority it does nothing.
    if (IsServerAuthority()) {
        EraseEntriesOf(damageRecord_, victimId);
    }
}

void GameEngine::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    if (!IsServerAuthority()) {
        return;
    }
    // The position for the award is read from the dead creature's object. If that is already gone,
    // no bonus is distributed, but its damage entries are still erased below.
    if (const Character* dead = ObjectManager::Instance().GetObject<Character>(event.deadId); dead != nullptr) {
        Bonus award;
        award.secondWord = event.deadId; // the award's source
        award.experience = 0;
        currentServerModule_->GetPlayerManager()->DistributeBonus(award, dead->GetCoords().GetOrigin(),
                                                                  CreditedAttacker(event.killerId));
    }
    // Comes after the distribution, so the entries exist while the award is shared out. Without
    // this step they would stay in the record after the creature is gone.
    EraseEntriesOf(damageRecord_, event.deadId);
}

void GameEngine::ShareBonus(const Bonus& award, const WorldVec3& position, uint32_t earnerId) {
    if (currentInterface_ != nullptr) {
        // Passes the award to the server side and distributes nothing here. ApplySharedBonus is
        // the counterpart that hands an award to the server's player manager.
        currentInterface_->SendBonusToServer(award, position, earnerId);
    }
}

void GameEngine::ApplySharedBonus(const Bonus& award, const WorldVec3& position, uint32_t earnerId) {
    // Does nothing on a machine without a server module, so the call has no effect on a pure
    // client.
    if (currentServerModule_ != nullptr && currentServerModule_->GetPlayerManager() != nullptr) {
        currentServerModule_->GetPlayerManager()->DistributeBonus(award, position, earnerId);
    }
}

// ---- Network forwarding, teleports and respawns ------------------------------------------------

void GameEngine::CreateItemInWorld(const WorldCoords& position, const ItemReplicaInfo& item) {
    if (currentInterface_ != nullptr) {
        // Owner id 0 means the item is meant for no particular player; CreateItem below is the
        // same call with an owner.
        currentInterface_->CreateItem(0, position, item, nullptr);
    }
}

void GameEngine::CreateItem(uint32_t ownerId, const WorldCoords& position, const ItemReplicaInfo& item, bool /*flag*/) {
    if (currentInterface_ != nullptr) {
        currentInterface_->CreateItem(ownerId, position, item, nullptr);
    }
}

void GameEngine::SpawnObject(const std::string& recordName, const WorldCoords& position, uint32_t objectId) {
    // An object id of 0 asks for a new one. It is drawn here, before the request goes out, so that
    // the request names the object's final id.
    if (objectId == 0) {
        objectId = ObjectManager::Instance().NewObjectId();
    }
    if (currentInterface_ != nullptr) {
        currentInterface_->CreateEntity(position, recordName, objectId);
    }
}

void GameEngine::SendQuestMessage(bool conditionSet, const std::vector<uint32_t>& data, uint32_t receiverId) {
    if (currentInterface_ != nullptr) {
        // The sender is always the local player; the receiver is passed on as the caller gave it.
        currentInterface_->SendQuestMessage(GetLocalPlayerId(), conditionSet, data, receiverId);
    }
}

void GameEngine::SetPartyId(uint32_t playerId, uint32_t partyId) {
    if (currentInterface_ != nullptr) {
        // Despite the name nothing is set here: the change goes out as a request to join the
        // party.
        currentInterface_->JoinParty(playerId, partyId);
    }
}

void GameEngine::SendPlayerMessage(uint32_t recipientId, uint32_t subjectPlayerId, bool chat,
                                   const std::string& textTag) {
    if (currentInterface_ != nullptr) {
        currentInterface_->SendRemoteMessage(recipientId, subjectPlayerId, chat, textTag);
    }
}

void GameEngine::SendPlayerText(uint32_t recipientId, int32_t kind, const std::wstring& text) {
    if (currentInterface_ != nullptr) {
        // The interface knows just a yes or no, so the kind is reduced to it: 0 becomes false, and
        // 1 and 7 both become true.
        currentInterface_->SendRemoteWMessage(recipientId, kind != 0, text);
    }
}

void GameEngine::SendChatMessage(const std::wstring& sender, const std::wstring& text, uint32_t channel,
                                 const std::vector<uint32_t>& recipients) {
    if (currentInterface_ != nullptr) {
        const std::vector<uint32_t> copy = recipients;
        currentInterface_->SendChat(sender, text, channel, copy);
    }
}

void GameEngine::SendTaskToLocation(uint32_t creatureId, int32_t value, const WorldCoords& position, bool flag) {
    if (currentInterface_ == nullptr) {
        return;
    }
    // The flag asks for a walk rather than a run.
    if (flag) {
        // Both commands carry the same fields, so the flag decides nothing but the gait. Just the
        // origin of the position is sent, and its orientation is dropped.
        currentInterface_->QuestCommandWalk(creatureId, 0, position.GetOrigin(), value);
    } else {
        currentInterface_->QuestCommandMove(creatureId, 0, position.GetOrigin(), value);
    }
}

void GameEngine::SendPlayAnimation(uint32_t creatureId, int32_t value, bool flag1, bool flag2) {
    if (currentInterface_ != nullptr) {
        currentInterface_->QuestCommandPlayAnimation(creatureId, value, flag1, flag2);
    }
}

void GameEngine::SendFireSkill(uint32_t creatureId, const std::string& skillRecord, uint32_t targetId, bool flag) {
    if (currentInterface_ != nullptr) {
        currentInterface_->QuestCommandUseSkill(creatureId, skillRecord, targetId, flag);
    }
}

void GameEngine::SendLockFixedItem(uint32_t fixedItemId, bool locked) {
    if (currentInterface_ != nullptr) {
        currentInterface_->QuestCommandLockFixedItem(fixedItemId, locked);
    }
}

void GameEngine::InviteToParty(uint32_t targetId, uint32_t inviterId) {
    if (currentInterface_ == nullptr) {
        return;
    }
    const uint32_t localId = GetLocalPlayerId();
    // A party size of 1 means the local player is on his own, so the notice goes to him alone.
    // Otherwise the party manager passes it on to the inviter's party. The notice must precede the
    // invitation below, which goes out in both cases.
    if (partyManager_->GetPartySize(localId) == 1) {
        currentInterface_->SendRemoteMessage(localId, targetId, true, "tagInviteSend");
    } else {
        partyManager_->NotifyInviteSent(static_cast<int32_t>(partyManager_->GetPartyIdOrSelf(inviterId)), targetId);
    }
    currentInterface_->InviteParty(targetId, inviterId);
}

std::wstring GameEngine::GetPlayerName(uint32_t playerId) const {
    const PlayerManagerClient* players = GetPlayerManagerClient();
    // An unknown id gives an empty string. AskBanPlayer puts the result straight into its texts.
    return players != nullptr && players->HasPlayerInfo(playerId) ? players->GetPlayerName(playerId) : std::wstring();
}

// Null has two meanings here: no player is listed for the slot, or one is listed but his object
// does not exist on this machine.
Player* GameEngine::GetPlayerOfSlot(int32_t networkSlot) const {
    const PlayerManagerClient* players = GetPlayerManagerClient();
    const uint32_t id = players != nullptr ? players->GetPlayerIdOfSlot(networkSlot) : 0;
    if (id == 0) {
        return nullptr;
    }
    return ObjectManager::Instance().GetObject<Player>(id);
}

void GameEngine::RemovePlayersOfSlot(int32_t networkSlot) {
    // A machine may have a server module, a client player list or both, so each side is cleaned up
    // on its own.
    if (currentServerModule_ != nullptr && currentServerModule_->GetPlayerManager() != nullptr) {
        currentServerModule_->GetPlayerManager()->RemovePlayersOfSlot(networkSlot);
    }
    if (PlayerManagerClient* players = GetPlayerManagerClient(); players != nullptr) {
        // Works on its own copy of the ids, so the loop does not depend on the player list staying
        // unchanged while trades and parties are being dissolved.
        const std::vector<uint32_t> ids = players->GetPlayerIds();
        for (uint32_t id : ids) {
            if (NetworkSlotOf(id) != networkSlot) {
                continue;
            }
            if (tradeManager_ != nullptr) {
                tradeManager_->OnPlayerLeft(id);
            }
            // Trade and party are told while the player is still listed; the removal below takes
            // the whole slot off the list afterwards. The other way round, the ids of that slot
            // could no longer be found.
            partyManager_->OnPlayerLeft(id);
        }
        players->RemovePlayersOfSlot(networkSlot);
    }
}

void GameEngine::SendPartyResponse(uint32_t inviteeId, uint32_t inviterId, bool accepted) {
    if (GameEngineNetworkInterface* network = GetNetworkInterface(); network != nullptr) {
        network->SendPartyResponse(inviteeId, inviterId, accepted);
    }
}

void GameEngine::OpenSkillReclaim(uint32_t npcId) {
    if (ui_ != nullptr) {
        ui_->OpenSkillReclaim(npcId);
    }
}

MarketClient* GameEngine::GetOrCreateMarketClient(int32_t merchantId) {
    // Creates the market client if it is missing, which the forwarders further down do not do:
    // they go through MarketOf and have no effect until this has been called for the merchant.
    return currentClientModule_ != nullptr ? currentClientModule_->GetOrCreateMarketClient(merchantId) : nullptr;
}

void GameEngine::RemoveMarketClient(int32_t merchantId) {
    if (currentClientModule_ != nullptr) {
        currentClientModule_->RemoveMarketClient(merchantId);
    }
}

// The market forwarders reach the merchant's market client of the current client services module.
namespace {

MarketClient* MarketOf(GameEngineClientServicesModule* module, int32_t merchantId) {
    // Null covers both a missing client module and a merchant without a market client, so the
    // forwarders need a single test.
    return module != nullptr ? module->GetMarketClient(merchantId) : nullptr;
}

} // namespace

int32_t GameEngine::GetMarketItemState(int32_t merchantId, uint32_t itemId) {
    MarketClient* market = MarketOf(currentClientModule_, merchantId);
    // State 0 is also what a merchant without a market client gives, so the caller cannot tell the
    // two apart.
    return market != nullptr ? static_cast<int32_t>(market->GetEntryState(itemId)) : 0;
}
InventorySack* GameEngine::GetMarketSack(int32_t merchantId, int32_t page) {
    MarketClient* market = MarketOf(currentClientModule_, merchantId);
    // The sack belongs to the market client. The caller must not delete it or keep the pointer
    // after RemoveMarketClient.
    return market != nullptr ? &market->GetSack(page) : nullptr;
}
bool GameEngine::CanAffordMarketItem(int32_t merchantId, uint32_t itemId) {
    MarketClient* market = MarketOf(currentClientModule_, merchantId);
    return market != nullptr && market->CanAfford(itemId);
}
void GameEngine::SetMarketSackView(int32_t merchantId, int32_t& page) {
    if (MarketClient* market = MarketOf(currentClientModule_, merchantId)) {
        // The page goes in as the wish and comes back as the one the market really selected.
        // Without a market client it is left as it was.
        page = market->SelectTab(page);
    }
}
void GameEngine::ClearMarketMarks(int32_t merchantId) {
    if (MarketClient* market = MarketOf(currentClientModule_, merchantId)) {
        market->OnPaneClosed();
    }
}
void GameEngine::DescribeMarketSellValue(int32_t merchantId, uint32_t itemId, std::vector<DescriptionLine>& lines) {
    if (MarketClient* market = MarketOf(currentClientModule_, merchantId)) {
        market->GetValueText(itemId, lines);
    }
}
void GameEngine::DescribeMarketBuyCost(int32_t merchantId, uint32_t itemId, std::vector<DescriptionLine>& lines) {
    if (MarketClient* market = MarketOf(currentClientModule_, merchantId)) {
        market->GetCostText(itemId, lines);
    }
}
bool GameEngine::BuyFromMarket(int32_t merchantId, uint32_t itemId) {
    MarketClient* market = MarketOf(currentClientModule_, merchantId);
    // False covers both a purchase the market client turned down and a merchant that has no market
    // client.
    return market != nullptr && market->Buy(itemId);
}
bool GameEngine::BuyFromMarketAt(int32_t merchantId, uint32_t itemId, const std::array<int32_t, 2>& sackPosition,
                                 InventorySack* /*sack*/) {
    // The item goes to the sack the inventory grid shows.
    MarketClient* market = MarketOf(currentClientModule_, merchantId);
    return market != nullptr && market->BuyAtPosition(itemId, sackPosition, -1);
}
bool GameEngine::BuyFromMarketInto(int32_t merchantId, uint32_t itemId, int32_t equipPlace) {
    MarketClient* market = MarketOf(currentClientModule_, merchantId);
    return market != nullptr && market->BuyIntoSlot(itemId, equipPlace);
}
bool GameEngine::SellToMarket(int32_t merchantId, uint32_t itemId, bool quiet) {
    MarketClient* market = MarketOf(currentClientModule_, merchantId);
    return market != nullptr && market->Sell(itemId, quiet);
}

void GameEngine::StartTeleport(uint32_t playerId, float x, float y, float z) {
    // The test for 0 matters when there is no local player: GetLocalPlayerId then gives 0, and a
    // call with id 0 would otherwise count as local.
    const bool local = playerId != 0 && playerId == GetLocalPlayerId();
    const bool authority = IsServerAuthority();
    std::unique_ptr<TeleportActivity> activity;
    // Two questions pick one of four activities: whether the player is this machine's own, and
    // whether this machine has the server authority. A host moving a guest, for instance, gets the
    // non-local server kind.
    if (local && authority) {
        activity = std::make_unique<TeleportLocalServerActivity>();
    } else if (local) {
        activity = std::make_unique<TeleportLocalClientActivity>();
    } else if (authority) {
        activity = std::make_unique<TeleportNonLocalServerActivity>();
    } else {
        activity = std::make_unique<TeleportNonLocalClientActivity>();
    }
    // The activity takes whole numbers, so fractions of the coordinates are lost, and the cast
    // keeps values too large for an int32_t at its limits. Start has to run before the move below,
    // which leaves the pointer empty.
    activity->Start(SaturatingCast<int32_t>(x), SaturatingCast<int32_t>(y), SaturatingCast<int32_t>(z), playerId);
    GameActivityList::Get().AddActivity(std::move(activity));
}

void GameEngine::TeleportLocalPlayer(float x, float y, float z) {
    StartTeleport(GetLocalPlayerId(), x, y, z);
}

void GameEngine::SendTeleportToOthers(uint32_t playerId, float x, float y, float z) {
    GameEngineNetworkInterface* network = GetNetworkInterface();
    const PlayerManagerClient* players = GetPlayerManagerClient();
    if (network == nullptr || players == nullptr) {
        return;
    }
    const uint32_t localId = GetLocalPlayerId();
    for (const uint32_t listed : players->GetPlayerIds()) {
        // Leaves out this machine's player and the one being teleported, so the message reaches
        // just the onlookers.
        if (listed != localId && listed != playerId) {
            network->SendStartTeleport(playerId, x, y, z,
                                       NetworkRecipient::ToMachine(static_cast<int32_t>(listed >> 28)));
        }
    }
}

void GameEngine::SendTeleportToAll(uint32_t playerId, float x, float y, float z) {
    if (GameEngineNetworkInterface* network = GetNetworkInterface(); network != nullptr) {
        network->SendStartTeleport(playerId, x, y, z, NetworkRecipient::ToEveryone());
    }
}

void GameEngine::SendTeleportToHost(uint32_t playerId, float x, float y, float z) {
    if (GameEngineNetworkInterface* network = GetNetworkInterface(); network != nullptr) {
        network->SendStartTeleport(playerId, x, y, z, NetworkRecipient::ToHost());
    }
}

int32_t GameEngine::StartLocalRespawn(const WorldVec3& position) {
    std::unique_ptr<RespawnActivityBase> activity;
    if (IsServerAuthority()) {
        activity = std::make_unique<RespawnLocalServerActivity>();
    } else {
        activity = std::make_unique<RespawnLocalClientActivity>();
        // A client asks the server to begin its side of the respawn before starting its own
        // activity. With the authority on this machine no message is needed.
        if (GameEngineNetworkInterface* network = GetNetworkInterface(); network != nullptr) {
            network->SendStartServerRespawn(GetLocalPlayerId(), position);
        }
    }
    activity->Start(position, GetLocalPlayerId());
    // Added at once, unlike the teleports, because the caller gets the list's result back.
    return GameActivityList::Get().AddActivityNow(std::move(activity));
}

void GameEngine::StartRespawnForPlayer(uint32_t playerId, const WorldVec3& position) {
    // Takes the server's side for a player on another machine. The authority is not tested here,
    // so the caller has to be the server.
    auto activity = std::make_unique<RespawnNonLocalServerActivity>();
    activity->Start(position, playerId);
    GameActivityList::Get().AddActivity(std::move(activity));
}

void GameEngine::RegisterRegionLoader(uint32_t regionId, NetworkRegionLoaderBase* loader) {
    // The list holds a plain pointer and does not own the loader, so a loader must unregister
    // before it is destroyed. New entries go to the end, and DispatchRegionLoaderPacket relies on
    // that order to find the older one first.
    regionLoaders_.emplace_back(loader, regionId);
}

void GameEngine::UnregisterRegionLoader(NetworkRegionLoaderBase* loader) {
    std::erase_if(regionLoaders_, [loader](const auto& entry) { return entry.first == loader; });
}

void GameEngine::DispatchRegionLoaderPacket(uint32_t loaderId, int32_t state) {
    // A report names only the player. Each side reports every state of a loader once and in
    // order, so when two moves of one player load at once (a teleport and a respawn) the report
    // belongs to the first loader that has not yet heard this far; the second loader would
    // otherwise never hear anything. A repeated report goes to the first loader.
    const auto ofId = [loaderId](const auto& entry) { return entry.second == loaderId; };
    // With two loaders for one id at states 2 and 0, a report of 1 skips the first, since 2 is not
    // below 1, and goes to the second. A report of 3 goes to the first.
    auto it = std::find_if(regionLoaders_.begin(), regionLoaders_.end(),
                           [&](const auto& entry) { return ofId(entry) && entry.first->GetRemoteState() < state; });
    if (it == regionLoaders_.end()) {
        // Reached when all loaders of this id have already heard this state, or when there are
        // none. In the second case the report is dropped.
        it = std::find_if(regionLoaders_.begin(), regionLoaders_.end(), ofId);
    }
    if (it != regionLoaders_.end()) {
        it->first->SetRemoteState(state);
    }
}

void GameEngine::SendLoaderStateToHost(int32_t first, int32_t second) {
    if (GameEngineNetworkInterface* network = GetNetworkInterface(); network != nullptr) {
        // The first value is the loader id that DispatchRegionLoaderPacket looks for, and the
        // second is the state reached. Swapping them would compile without complaint.
        network->SendRegionLoaderState(static_cast<uint32_t>(first), second, NetworkRecipient::ToHost());
    }
}

void GameEngine::SendLoaderStateToAll(int32_t first, int32_t second) {
    if (GameEngineNetworkInterface* network = GetNetworkInterface(); network != nullptr) {
        network->SendRegionLoaderState(static_cast<uint32_t>(first), second, NetworkRecipient::ToEveryone());
    }
}

} // namespace GAME
