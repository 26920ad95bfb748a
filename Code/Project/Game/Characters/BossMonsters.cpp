/*
 * Carries a few boss flags through a saved level and plays out the moment when one boss loses its
 * weapon. Each save writes the monster's state first and its own flags after it, and the matching
 * load reads them back in the same order. Dropping the weapon is shared by play and by loading:
 * the load repeats the drop without its explosion.
 */
#include "Game/Characters/BossMonsters.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/AI/Bosses/ControllerOrmenos.h"
#include "Game/Characters/Team.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/WorldObjects/ProjectileTelekinesis.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

namespace GAME {

GAME_REGISTER_CLASS(Megalesios, Monster);
GAME_REGISTER_CLASS(MegalesiosConduit, Monster);
GAME_REGISTER_CLASS(Ormenos, Monster);
GAME_REGISTER_CLASS(SpiritHost, Monster);

namespace {

constexpr int32_t kRightHandSlot = 1;
constexpr int32_t kLeftHandSlot = 2;

/// A saved flag: 1 or 0 as a 32-bit integer; any non-zero value reads as set.
bool ReadFlag(MemoryReader& reader) {
    // A failed read counts as not set, so a state that ends early leaves the flag false instead of
    // taking a stray value.
    const uint32_t value = reader.ReadUInt32();
    return reader.Ok() && value != 0;
}

} // namespace

// ---- Megalesios ----

void Megalesios::SaveState(BinaryWriter& writer) const {
    Monster::SaveState(writer);
    // The flags have no names in the stream: this order must match LoadState, or a started fight
    // would load as a destroyed conduit.
    writer.WriteUInt32(fightStarted_ ? 1 : 0);
    writer.WriteUInt32(conduitDestroyed_ ? 1 : 0);
}

void Megalesios::LoadState(MemoryReader& reader) {
    Monster::LoadState(reader);
    // Loading only raises a flag; a saved 0 leaves the member as it is.
    if (ReadFlag(reader)) {
        fightStarted_ = true;
    }
    if (ReadFlag(reader)) {
        conduitDestroyed_ = true;
    }
}

void MegalesiosConduit::InitialUpdate() {
    Monster::InitialUpdate();
    SetTeam(TeamRelation::HumanTeam());
}

// ---- Ormenos ----

void Ormenos::Load(const LoadTable& record) {
    Monster::Load(record);
    sickleExplosion_ = record.GetString("sickleExplosion", "");
}

void Ormenos::SaveState(BinaryWriter& writer) const {
    Monster::SaveState(writer);
    writer.WriteUInt32(sickleDropped_ ? 1 : 0);
}

void Ormenos::LoadState(MemoryReader& reader) {
    Monster::LoadState(reader);
    if (ReadFlag(reader)) {
        sickleDropped_ = true;
        DropSickle(false);
    }
}

// Takes the right hand's item, or the left hand's when the right is empty. With both empty nothing
// is removed, but the effect, the idle state and the flag still follow.
void Ormenos::DropSickle(bool withEffect) {
    WorldCoords place = GetCoords();
    const EquipManager& equipment = GetCombatManager().GetEquipManager();
    uint32_t item = equipment.GetItemInSlot(kRightHandSlot);
    if (item != 0) {
        place = equipment.GetSlotCoords(kRightHandSlot);
    } else {
        place = equipment.GetSlotCoords(kLeftHandSlot);
        item = equipment.GetItemInSlot(kLeftHandSlot);
    }
    if (item != 0) {
        // The place was read above, before these commands take the item out of its slot.
        SubmitConfigCommand(std::make_unique<DetachItemConfigCmd>(GetObjectId(), item));
        SubmitConfigCommand(std::make_unique<RemoveInventoryItemConfigCmd>(GetObjectId(), item));
    }
    if (withEffect && !sickleExplosion_.empty()) {
        ObjectManager& objects = ObjectManager::Instance();
        if (auto* effect = objects.CreateObjectFromFile<FxPak>(sickleExplosion_)) {
            place.ResetRotation();
            World* world = TheEngine().GetWorld();
            // The effect belongs to the world only once added; without a world, or when the world
            // refuses it, it is destroyed here.
            if (world == nullptr || !world->AddEntity(effect, place, true)) {
                objects.DestroyObject(effect);
            }
        }
    }
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerOrmenos>(GetControllerId())) {
        controller->SetIdleState();
    }
    sickleDropped_ = true;
}

void Ormenos::Die() {
    Monster::Die();
    // Resting objects of any thrower go with the Ormenos; those in the air are left alone.
    for (ProjectileTelekinesis* object :
         FindEntitiesNear<ProjectileTelekinesis>(GetCoords().GetOrigin(), kRestingObjectsRadius)) {
        if (object->IsIdle()) {
            object->Vanish(false);
        }
    }
}

// ---- SpiritHost ----

void SpiritHost::SaveState(BinaryWriter& writer) const {
    Monster::SaveState(writer);
    writer.WriteUInt32(animated_ ? 1 : 0);
}

void SpiritHost::LoadState(MemoryReader& reader) {
    Monster::LoadState(reader);
    // Assigned outright, unlike the flags above, so a saved 0 clears it.
    animated_ = ReadFlag(reader);
}

} // namespace GAME
