/*
 * Runs portals of two kinds, split by staticPortal_ in nearly every method. A static portal looks
 * up its entity group by unique id and hands the other member's place to a boat activity. A player
 * portal depends on its entry in the rules' portal list: Update checks it each frame, and Use
 * reads its owner to decide between the teleport menu and an error message. When the entry
 * disappears, Update locks the portal, counts up and finally destroys it. Each lock change also
 * refreshes the look.
 */
#include "Game/WorldObjects/FixedItemTeleport.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/Activities/BoatActivity.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PartyManager.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace GAME {

GAME_REGISTER_CLASS(FixedItemTeleport, FixedItem);

namespace {

uint32_t LocalPlayerId() {
    return TheGameEngine().GetLocalPlayerId();
}

} // namespace

void FixedItemTeleport::Load(const LoadTable& record) {
    FixedItem::Load(record);
    staticPortal_ = record.GetBool("staticPortal", false);
    textTag_ = record.GetString("textTag", kDefaultTextTag);
    look_.Load(record, 0.0f);
}

void FixedItemTeleport::PreloadResources(bool withTextures) {
    FixedItem::PreloadResources(withTextures);
    look_.RequestLoad();
}

void FixedItemTeleport::InitialUpdate() {
    FixedItem::InitialUpdate();
    // Animation only, so a portal that enters the world takes its pose without the sound and
    // effect of opening or closing.
    look_.Show(*this, IsLocked(), true);
}

void FixedItemTeleport::ShowLockLook(bool animationOnly) {
    look_.Show(*this, IsLocked(), animationOnly);
}

void FixedItemTeleport::SetLocked(bool locked) {
    // The base call comes first because the look is chosen from IsLocked(). The look plays on each
    // call, even when the lock does not change.
    FixedItem::SetLocked(locked);
    ShowLockLook(false);
}

void FixedItemTeleport::WriteReplicationData(NetPacketWriter& writer) const {
    FixedItem::WriteReplicationData(writer);
    // Adds one byte without an id, or 17 with one: the flag and four words of four bytes.
    // ReadReplicationData must take them in the same order, or whatever follows in the packet is
    // misread.
    if (!HasUniqueId()) {
        writer.WriteUInt8(0);
        return;
    }
    writer.WriteUInt8(1);
    const UniqueId& id = const_cast<FixedItemTeleport*>(this)->GetUniqueId();
    for (int i = 0; i < 4; ++i) {
        writer.WriteUInt32(id.GetWord(i));
    }
}

void FixedItemTeleport::ReadReplicationData(NetPacketReader& reader) {
    FixedItem::ReadReplicationData(reader);
    // The values are only stored here; the id is set in ApplyReplicationData. Without the flag the
    // stored words are left as they were and are not used.
    replicatedHasUniqueId_ = reader.ReadUInt8() != 0;
    if (replicatedHasUniqueId_) {
        for (int i = 0; i < 4; ++i) {
            replicatedUniqueId_.SetWord(i, reader.ReadUInt32());
        }
    }
}

void FixedItemTeleport::ApplyReplicationData() {
    FixedItem::ApplyReplicationData();
    if (replicatedHasUniqueId_) {
        SetUniqueId(replicatedUniqueId_);
    }
}

void FixedItemTeleport::Update(int elapsedMs) {
    FixedItem::Update(elapsedMs);
    if (staticPortal_) {
        return;
    }
    // Checked before the portal list, so past the limit the portal goes even if it is listed
    // again. The return matters: this object must not be touched after DestroyObject.
    if (orphanTimeMs_ > kOrphanLifetimeMs) {
        if (World* world = TheEngine().GetWorld()) {
            world->RemoveEntity(this);
        }
        ObjectManager::Instance().DestroyObject(this, __FILE__, __LINE__);
        return;
    }
    GameEngine& rules = TheGameEngine();
    if (const PlayerPortal* entry = rules.FindPortal(GetObjectId())) {
        // The name is kept so that GetDisplayName can still show it after the entry is gone.
        ownerName_ = rules.GetPlayerName(entry->ownerId);
        orphanTimeMs_ = 0;
        return;
    }
    // At least 1, so that the counter leaves 0 even in a frame of no length and the lock below
    // happens once per count. At most 100, so that a five-second stall does not use up the whole
    // lifetime. With 100 ms steps the counter reaches 2100 on the 21st update and the portal goes
    // on the 22nd.
    const int32_t step = std::clamp(elapsedMs, 1, kOrphanStepMs);
    if (orphanTimeMs_ == 0) {
        SetLocked(true);
    }
    orphanTimeMs_ += step;
}

std::wstring FixedItemTeleport::GetDisplayName(bool flag) const {
    if (staticPortal_) {
        return FixedItem::GetDisplayName(flag);
    }
    std::wstring owner = ownerName_;
    // The listed owner comes first; the name saved by Update serves once the entry has gone.
    if (const PlayerPortal* entry = TheGameEngine().FindPortal(GetObjectId())) {
        owner = TheGameEngine().GetPlayerName(entry->ownerId);
    }
    return LocalizationManager::Instance().Format("tagPlayerPortal", owner);
}

bool FixedItemTeleport::IsUsable() const {
    return !IsLocked() || !GetLockedTextTag().empty();
}

WorldVec3 FixedItemTeleport::GetUsePosition(uint32_t /*userId*/) {
    WorldVec3 position = GetCoords().GetOrigin();
    position.SnapToGround();
    return position;
}

void FixedItemTeleport::RebuildObstacles() {
    if (staticPortal_) {
        FixedItem::RebuildObstacles();
    }
}

void FixedItemTeleport::RemoveObstacles() {
    if (staticPortal_) {
        FixedItem::RemoveObstacles();
    }
}

void FixedItemTeleport::Use(uint32_t userId) {
    if (IsLocked()) {
        PlayLockedSound();
        return;
    }
    GameEvent_FixedItemUse use;
    use.userId = userId;
    use.objectId = GetObjectId();
    use.recordName = GetObjectNameString();
    // Sent for both kinds and for any user, before the checks for the local player. A locked
    // portal returns earlier and sends nothing.
    EventManager::Instance()->SendEvent(use, "GameEvent_FixedItemUse");
    if (staticPortal_) {
        // The test against 0 keeps a use without a user from matching a local player id of 0.
        if (userId != 0 && userId == LocalPlayerId()) {
            StartBoatPassage();
        }
        return;
    }
    UsePlayerPortal(userId);
}

void FixedItemTeleport::StartBoatPassage() {
    EntityGroupRegistry& groups = EntityGroupRegistry::Get();
    const UniqueId self = GetUniqueId();
    std::vector<int> found;
    groups.FindGroupsContaining(self, found);
    if (found.empty()) {
        Engine::Log(Engine::kLogDetail, "Requested to use a boat that was not in a group with a destination.");
        return;
    }
    // Only the first group found counts, even if the portal belongs to several.
    const EntityGroup* group = groups.GetGroup(static_cast<size_t>(found.front()));
    if (group == nullptr) {
        return;
    }
    for (size_t i = 0; i < group->GetMemberCount(); ++i) {
        // The first member other than this portal is the destination: in a group of A, this portal
        // and C, the passage leads to A. A group with no other member ends the loop and nothing
        // happens.
        if (group->GetMember(i) == self) {
            continue;
        }
        // The destination comes from the location stored in the group, so the other portal's
        // object is not looked up.
        const EntityGroup::MemberLocation& location = group->GetMemberLocation(i);
        const World* world = TheEngine().GetWorld();
        Region* region = world != nullptr ? world->GetRegionById(location.region, false) : nullptr;
        if (region == nullptr) {
            // A passage to nowhere would leave the player without a region.
            Engine::Log(Engine::kLogInfo, "Boat %s leads to a region the world does not know; no passage.",
                        GetObjectNameString());
            return;
        }
        auto passage = std::make_unique<BoatActivity>();
        passage->Setup(textTag_, WorldVec3(region, location.position));
        // The list takes over the activity, which already carries the question's text tag and the
        // destination.
        GameActivityList::Get().AddActivity(std::move(passage));
        return;
    }
}

void FixedItemTeleport::UsePlayerPortal(uint32_t userId) {
    GameEngine& rules = TheGameEngine();
    const uint32_t local = rules.GetLocalPlayerId();
    const PlayerPortal* entry = rules.FindPortal(GetObjectId());
    const PartyManager* parties = rules.GetPartyManager();
    // The owner passes even without a party manager. An unlisted portal has no owner to compare,
    // so nobody passes.
    const bool sameParty =
        entry != nullptr &&
        (entry->ownerId == userId || (parties != nullptr && parties->AreInSameParty(entry->ownerId, userId)));
    if (sameParty) {
        // The menu opens only on the user's own machine and only while its Player object exists;
        // for other party members this machine does nothing more.
        if (userId != 0 && userId == local && ObjectManager::Instance().GetObject<Player>(userId) != nullptr) {
            GameEvent_ActivateTeleportMenu menu;
            menu.shrineId = GetObjectId();
            EventManager::Instance()->SendEvent(menu, "GameEvent_ActivateTeleportMenu");
        }
        return;
    }
    if (userId != 0 && userId == local) {
        rules.GetMessageQueue().AddMessageTag(MessageButtons::Confirm, 0, kPortalErrorType, "tagPortalError", false, 0,
                                              false);
    }
}

} // namespace GAME
