// The preview copy: a second Player, made from the player through its replication record, that
// stands alone in a private region for the interface's 3D views and wears copies of what the
// player wears.
#include "Game/Characters/Player.h"

#include "Engine/Entities/Light.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/PacketHeader.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/CharacterActions.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"

namespace GAME {

namespace {

/// The packet types a spawn travels as.
constexpr uint32_t kSpawnPlayerPacketType = 30;
constexpr uint32_t kSpawnActorPacketType = 31;
constexpr float kPreviewHalfExtent = 20.0f;
constexpr int32_t kEquipSlotTypes = 10;

/// Copies one entity into another through the replication record, as a network peer would.
bool CopyThroughPacket(const Entity& from, Entity& to, uint32_t packetType) {
    NetPacket packet(packetType);
    NetPacketWriter writer(packet);
    from.WriteReplicationData(writer);
    const uint32_t size = writer.Finish();
    if (size == 0 || packet.GetBuffer() == nullptr) {
        return false;
    }
    PacketHeader header;
    NetPacketReader reader(header, packet.GetBuffer(), size);
    to.ReadReplicationData(reader);
    to.ApplyReplicationData();
    return !reader.HasFailed();
}

} // namespace

Player* Player::GetPreviewActor() const {
    return previewCopyId_ != 0 ? ObjectManager::Instance().GetObject<Player>(previewCopyId_) : nullptr;
}

Player* Player::CloneForPreview() const {
    ObjectManager& objects = ObjectManager::Instance();
    auto* copy = objects.CreateObjectFromFile<Player>(GetObjectNameString());
    if (copy == nullptr) {
        return nullptr;
    }
    // Raised before the record is read, so that the copy's items get ids of their own.
    copy->isPreviewCopy_ = true;
    if (!CopyThroughPacket(*this, *copy, kSpawnPlayerPacketType)) {
        objects.DestroyObject(copy, __FILE__, __LINE__);
        return nullptr;
    }
    copy->SetLocallyControlled(false);
    return copy;
}

Entity* Player::CreatePreviewItem(uint32_t itemId) const {
    ObjectManager& objects = ObjectManager::Instance();
    const auto* item = objects.GetObject<Entity>(itemId);
    if (item == nullptr) {
        return nullptr;
    }
    auto* copy = objects.CreateObjectFromFile<Entity>(item->GetObjectNameString());
    if (copy == nullptr) {
        return nullptr;
    }
    CopyThroughPacket(*item, *copy, kSpawnActorPacketType);
    return copy;
}

void Player::RemoveLight() {
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* light = objects.GetObject<Light>(lightId_)) {
        DetachEntity(light);
        objects.DestroyObject(light, __FILE__, __LINE__);
    }
    lightId_ = 0;
}

void Player::DestroyPreview() {
    ObjectManager& objects = ObjectManager::Instance();
    // The copy stands in the region about to go: it goes with it, and so do the item copies it
    // wears, rather than being left pointing at a freed region. Nobody else holds its id, so
    // a copy left behind would never be destroyed.
    if (Player* old = GetPreviewActor()) {
        if (previewRegion_ != nullptr) {
            previewRegion_->RemoveEntity(old);
        }
        for (const auto& [itemId, copyId] : previewItems_) {
            if (Object* itemCopy = objects.GetObject(copyId)) {
                objects.DestroyObject(itemCopy, __FILE__, __LINE__);
            }
        }
        objects.DestroyObject(old, __FILE__, __LINE__);
    }
    previewItems_.clear();
    previewCopyId_ = 0;
    previewRegion_.reset();
}

void Player::RebuildPreview() {
    DestroyPreview();

    const Vec3 half(kPreviewHalfExtent, kPreviewHalfExtent, kPreviewHalfExtent);
    previewRegion_ = std::make_unique<Region>(AABB{-half, half});

    Player* copy = CloneForPreview();
    if (copy == nullptr) {
        return;
    }
    previewCopyId_ = copy->GetObjectId();

    const EquipManager& mine = GetCombatManager().GetEquipManager();
    const EquipManager& theirs = copy->GetCombatManager().GetEquipManager();
    for (int32_t slot = 0; slot < kEquipSlotTypes; ++slot) {
        const uint32_t itemId = mine.GetItemInSlot(slot);
        if (itemId != 0) {
            previewItems_.emplace(itemId, theirs.GetItemInSlot(slot));
        }
    }

    previewRegion_->AddEntity(copy, WorldCoords(WorldVec3(previewRegion_.get(), Vec3())), true);
    copy->GetActionHandler().Execute(std::make_unique<LongIdleAction>(copy->GetObjectId()));
    copy->RemoveLight();
}

void Player::EquipItem(uint32_t itemId, int32_t slot) {
    Character::EquipItem(itemId, slot);
    Player* copy = GetPreviewActor();
    if (itemId == 0 || copy == nullptr) {
        return;
    }
    Entity* itemCopy = CreatePreviewItem(itemId);
    if (itemCopy == nullptr) {
        return;
    }
    previewItems_.emplace(itemId, itemCopy->GetObjectId());
    copy->EquipItem(itemCopy->GetObjectId(), slot);
}

void Player::UnequipItem(uint32_t itemId) {
    Character::UnequipItem(itemId);
    Player* copy = GetPreviewActor();
    const auto mapped = previewItems_.find(itemId);
    if (itemId == 0 || copy == nullptr || mapped == previewItems_.end()) {
        return;
    }
    const uint32_t copyId = mapped->second;
    copy->UnequipItem(copyId);
    previewItems_.erase(mapped);
    copy->GetInventory().RemoveItem(copyId);
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* itemCopy = objects.GetObject(copyId)) {
        objects.DestroyObject(itemCopy, __FILE__, __LINE__);
    }
}

} // namespace GAME
