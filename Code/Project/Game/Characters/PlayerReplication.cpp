// How a player travels to the other machines of a network game, and how the preview copy is made
// from the player: the replication record written, read into a pending record, and applied; and
// the short per-player summary of party windows and player lists.
//
// A record from a peer is checked as it is read: every count and length is compared with the
// bytes left before anything is allocated, and a record that runs short is dropped whole.
#include "Game/Characters/Player.h"

#include "Game/Characters/PlayerReplicationRecord.h"
#include <cmath>
#include <limits>

#include "Engine/Core/Engine.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Skills/BuffCreationRecord.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Math/Scalar.h"

#include <cmath>
#include <limits>

namespace GAME {

namespace {

/// Slot codes a replicated item may name; anything else is carried, not worn.
constexpr int32_t kMaxItemSlot = 8;
/// The smallest wire sizes, for checking counts against the bytes left.
constexpr size_t kDurationEntryMin = 12;
// The kind and the pair count, 4 bytes each; the entry with an attacker has 4 more, which gives
// the 12 above.
constexpr size_t kFixedEntryMin = 8;
// A record name of at least 4 bytes, then the skill state and the active state, each padded to 8:
// 20 bytes.
constexpr size_t kSkillEntryMin = 4 + 8 + 8;
// Three runs of name, state and active state (the buff and its two modifiers) and the 4-byte
// duration: 3 * 20 + 4 = 64 bytes.
constexpr size_t kSkillGroupEntryMin = 3 * kSkillEntryMin + 4;
// The slot, the record name and the least that the replica info takes: 13 bytes.
constexpr size_t kItemEntryMin = 4 + 4 + 5;
constexpr size_t kPairSize = 8;

// The count is widened to 64 bits so that the product cannot wrap: 4294967295 entries of 20 bytes
// give 85899345900, which is compared as it stands. A reader that has already failed is refused
// first, since its count means nothing. The sizes are minimums, so passing here does not promise
// that the entries are complete.
bool Fits(const NetPacketReader& reader, uint64_t count, size_t entrySize) {
    return !reader.HasFailed() && count * entrySize <= reader.GetRemaining();
}

void WriteSkillState(NetPacketWriter& writer, const SkillState& state) {
    writer.WriteInt32(state.skillLevel);
    writer.WriteBool(state.skillEnabled);
    // Padding that brings the state to 8 bytes. ReadSkillState has to consume the same three
    // bytes, or each field after them shifts.
    writer.WriteUInt8(0);
    writer.WriteUInt16(0);
}

void WriteActiveState(NetPacketWriter& writer, const SkillActiveState& state) {
    writer.WriteInt32(state.skillSubLevel);
    writer.WriteBool(state.skillActive);
    writer.WriteBool(state.skillTransition);
    writer.WriteUInt16(0);
}

SkillState ReadSkillState(NetPacketReader& reader) {
    SkillState state;
    state.skillLevel = reader.ReadInt32();
    state.skillEnabled = reader.ReadBool();
    reader.ReadUInt8();
    reader.ReadUInt16();
    return state;
}

SkillActiveState ReadActiveState(NetPacketReader& reader) {
    SkillActiveState state;
    state.skillSubLevel = reader.ReadInt32();
    state.skillActive = reader.ReadBool();
    state.skillTransition = reader.ReadBool();
    reader.ReadUInt16();
    return state;
}

// The attacker is on the wire only for damage groups. Nothing in the entry says whether it is
// there, so writer and reader must agree on withAttacker for each list: true for the first, false
// for the second.
void WriteDurationBlock(NetPacketWriter& writer, const DurationDamageBlock& block, bool withAttacker) {
    writer.WriteInt32(block.kind);
    if (withAttacker) {
        writer.WriteUInt32(block.attacker);
    }
    writer.WriteUInt32(static_cast<uint32_t>(block.runs.size()));
    for (const auto& [value, duration] : block.runs) {
        writer.WriteFloat(value);
        writer.WriteFloat(duration);
    }
}

/// Reads one entry and has the duration-damage code check it; false for a damaged one.
bool ReadDurationBlock(NetPacketReader& reader, DurationDamageBlock& block, bool withAttacker) {
    // The entry is copied field by field into a local buffer in the same layout, because the
    // checking functions below take a MemoryReader and not the packet's reader.
    BinaryWriter bytes(64);
    bytes.WriteInt32(reader.ReadInt32());
    if (withAttacker) {
        bytes.WriteUInt32(reader.ReadUInt32());
    }
    const uint32_t pairs = reader.ReadUInt32();
    if (!Fits(reader, pairs, kPairSize)) {
        // Marks the whole packet as failed, so that the test at the end of ReadReplicationData
        // would refuse the record as well.
        reader.Fail();
        return false;
    }
    bytes.WriteUInt32(pairs);
    for (uint32_t i = 0; i < pairs; ++i) {
        bytes.WriteFloat(reader.ReadFloat());
        bytes.WriteFloat(reader.ReadFloat());
    }
    MemoryReader checked(bytes.GetData(), bytes.GetSize());
    return withAttacker ? ReadDurationDamageBlock(checked, block) : ReadFixedDurationBlock(checked, block);
}

/// Whole and not negative: a peer's negative or not-a-number value becomes 0.
uint32_t ToWhole(float value) {
    return SaturatingCast<uint32_t>(value > 0.0f ? value : 0.0f);
}

/// Not negative and finite: a peer's negative or not-a-number value becomes 0, an endless one the
/// largest float.
float NotNegative(float value) {
    // Written as "not greater than zero" so that not-a-number, for which each comparison is false,
    // takes this branch too; a plain "less than zero" test would let it through.
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return std::isfinite(value) ? value : std::numeric_limits<float>::max();
}

} // namespace

// The order of the writes is the format: ReadReplicationData takes the fields in the same sequence
// with no tags between them, so a field added or moved here must change there as well.
// CloneForPreview sends its record through the same two methods.
void Player::WriteReplicationData(NetPacketWriter& writer) const {
    // Used only to reach the managers and the inventory for gathering their state.
    auto& self = const_cast<Player&>(*this);

    writer.WriteUInt32(static_cast<uint32_t>(playerName_.size()));
    // Each character takes 4 bytes whatever the platform's wchar_t width is, which is why the
    // reader checks the length against 4 bytes per character.
    for (wchar_t c : playerName_) {
        writer.WriteUInt32(static_cast<uint32_t>(c));
    }
    writer.WriteWorldCoords(GetCoords());

    // The bio's own replication form: life, mana, the regeneration byte, stats 4, 5, 1, 2, 3.
    BinaryWriter bioBytes(64);
    GetBio().WriteReplication(bioBytes);
    MemoryReader bio(bioBytes.GetData(), bioBytes.GetSize());
    // Life and mana travel with their fractions: a machine that took only the whole numbers would
    // show a hero short of what every other machine shows until he is healed to the full.
    bio.ReadUInt32();
    bio.ReadUInt32();
    writer.WriteFloat(GetBio().GetCurrentLife());
    writer.WriteFloat(GetBio().GetCurrentMana());
    // The scratch reader now stands just past life and mana, so this is the regeneration byte and
    // the five reads after it are the stats.
    writer.WriteUInt8(bio.ReadUInt8());
    for (int i = 0; i < 5; ++i) {
        writer.WriteFloat(static_cast<float>(bio.ReadUInt32()));
    }

    const Team team = GetTeam();
    writer.WriteInt32(team.GetMajor());
    writer.WriteInt32(team.GetMinor());
    writer.WriteBool(team.IsSet());
    writer.WriteUInt8(0);
    writer.WriteUInt16(0);

    writer.WriteInt32(GetLevel());
    writer.WriteUInt32(GetExperience());
    writer.WriteUInt32(static_cast<uint32_t>(GetMoney()));
    writer.WriteStringIndex(playerTexture_);

    std::vector<DurationDamageBlock> blocks;
    self.GetDurationDamageManager().GetDamageGroupBlocks(blocks);
    writer.WriteUInt32(static_cast<uint32_t>(blocks.size()));
    for (const DurationDamageBlock& block : blocks) {
        WriteDurationBlock(writer, block, true);
    }
    blocks.clear();
    self.GetDurationDamageManager().GetFixedGroupBlocks(blocks);
    writer.WriteUInt32(static_cast<uint32_t>(blocks.size()));
    for (const DurationDamageBlock& block : blocks) {
        WriteDurationBlock(writer, block, false);
    }

    std::vector<SkillStateEntry> skills;
    self.GetSkillManager().WriteSkillStates(skills);
    writer.WriteUInt32(static_cast<uint32_t>(skills.size()));
    for (const SkillStateEntry& entry : skills) {
        writer.WriteRecordName(entry.skillName);
        WriteSkillState(writer, entry.state);
        WriteActiveState(writer, entry.activeState);
    }
    std::vector<BuffCreationRecord> groups;
    self.GetSkillManager().WriteBuffs(groups);
    writer.WriteUInt32(static_cast<uint32_t>(groups.size()));
    for (const BuffCreationRecord& group : groups) {
        writer.WriteRecordName(group.buffName);
        WriteSkillState(writer, group.buffState);
        WriteActiveState(writer, group.buffActiveState);
        writer.WriteRecordName(group.modifierName1);
        WriteSkillState(writer, group.modifierState1);
        WriteActiveState(writer, group.modifierActiveState1);
        writer.WriteRecordName(group.modifierName2);
        WriteSkillState(writer, group.modifierState2);
        WriteActiveState(writer, group.modifierActiveState2);
        writer.WriteInt32(group.durationMs);
    }

    // Carried items with slot 0, then worn items with their slots.
    ObjectManager& objects = ObjectManager::Instance();
    // Collected before anything is written, because the count goes first and ids that do not
    // resolve to an Item are left out. With 12 ids of which one is gone, the packet says 11 and 11
    // entries follow.
    std::vector<std::pair<int32_t, const Item*>> items;
    for (uint32_t id : self.GetInventory().GetItems()) {
        if (const auto* item = objects.GetObject<Item>(id)) {
            items.emplace_back(0, item);
        }
    }
    for (const EquipSlotEntry& entry : self.GetCombatManager().GetEquipManager().GetSlots()) {
        if (const auto* item = objects.GetObject<Item>(entry.itemId)) {
            items.emplace_back(entry.slotType, item);
        }
    }
    writer.WriteUInt32(static_cast<uint32_t>(items.size()));
    for (const auto& [slot, item] : items) {
        writer.WriteInt32(slot);
        writer.WriteRecordName(item->GetObjectNameString());
        ItemReplicaInfo info;
        item->GetReplicaInfo(info);
        // The sender's object id travels along, so that the item can be created under the same id
        // on the other side; a preview copy sets it to 0 after reading.
        info.objectId = item->GetObjectId();
        info.WritePacket(writer);
    }

    const ActionState state = GetActionState();
    writer.WriteInt32(static_cast<int32_t>(state));
    const bool moving = IsMoving();
    writer.WriteBool(moving);
    // The target follows only when the flag is true; the reader tests the same flag before it
    // reads these fields.
    if (moving) {
        const MoveTarget& target = GetMoveTarget();
        writer.WriteWorldVec3(target.position);
        writer.WriteInt32(target.skillId);
        writer.WriteUInt32(target.targetId);
    }
}

// Fills a local record and hands it to pendingReplication_ only at the very end. Each early return
// therefore leaves the member null, and ApplyReplicationData then logs an error and changes
// nothing.
void Player::ReadReplicationData(NetPacketReader& reader) {
    // Drops a record that was read but not yet applied, so that a damaged packet cannot lead to
    // the older one being applied in its place.
    pendingReplication_.reset();
    auto record = std::make_unique<PlayerReplicationRecord>();

    const uint32_t nameLength = reader.ReadUInt32();
    if (!Fits(reader, nameLength, 4)) {
        reader.Fail();
        return;
    }
    record->name.reserve(nameLength);
    for (uint32_t i = 0; i < nameLength; ++i) {
        record->name.push_back(static_cast<wchar_t>(reader.ReadUInt32()));
    }
    record->coords = GetSpawnCoords();
    reader.ReadWorldCoords(record->coords);
    record->pools[0] = reader.ReadFloat();
    record->pools[1] = reader.ReadFloat();
    record->regeneration = reader.ReadUInt8() != 0;
    // In the order the writer used: stats 4, 5, 1, 2, 3.
    for (float& stat : record->stats) {
        stat = reader.ReadFloat();
    }
    const int32_t major = reader.ReadInt32();
    const int32_t minor = reader.ReadInt32();
    const bool teamSet = reader.ReadBool();
    reader.ReadUInt8();
    reader.ReadUInt16();
    // Without the flag the two numbers are still consumed, but the record keeps its default team.
    if (teamSet) {
        record->team = Team(major, minor);
    }
    record->level = reader.ReadUInt32();
    record->experience = reader.ReadUInt32();
    record->gold = reader.ReadUInt32();
    record->texture = reader.ReadRecordName();

    // Both duration lists have the same shape, a count and then the entries, and differ only in
    // the attacker field and so in the minimum size. The tuple order must match the writer: damage
    // groups first, fixed groups second.
    for (auto [list, withAttacker, minimum] : {std::tuple{&record->durationA, true, kDurationEntryMin},
                                               std::tuple{&record->durationB, false, kFixedEntryMin}}) {
        const uint32_t count = reader.ReadUInt32();
        if (!Fits(reader, count, minimum)) {
            reader.Fail();
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            DurationDamageBlock block;
            if (!ReadDurationBlock(reader, block, withAttacker)) {
                reader.Fail();
                return;
            }
            list->push_back(std::move(block));
        }
    }

    uint32_t count = reader.ReadUInt32();
    if (!Fits(reader, count, kSkillEntryMin)) {
        reader.Fail();
        return;
    }
    // The entries are not tested one by one. The check above bounds the number of passes by the
    // packet's size, and an entry that runs short is caught by the HasFailed test at the end.
    for (uint32_t i = 0; i < count; ++i) {
        SkillStateEntry entry;
        entry.skillName = reader.ReadRecordName();
        entry.state = ReadSkillState(reader);
        entry.activeState = ReadActiveState(reader);
        record->skills.push_back(std::move(entry));
    }
    count = reader.ReadUInt32();
    if (!Fits(reader, count, kSkillGroupEntryMin)) {
        reader.Fail();
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        BuffCreationRecord group;
        group.buffName = reader.ReadRecordName();
        group.buffState = ReadSkillState(reader);
        group.buffActiveState = ReadActiveState(reader);
        group.modifierName1 = reader.ReadRecordName();
        group.modifierState1 = ReadSkillState(reader);
        group.modifierActiveState1 = ReadActiveState(reader);
        group.modifierName2 = reader.ReadRecordName();
        group.modifierState2 = ReadSkillState(reader);
        group.modifierActiveState2 = ReadActiveState(reader);
        group.durationMs = reader.ReadInt32();
        record->skillGroups.push_back(std::move(group));
    }

    count = reader.ReadUInt32();
    // An item needs at least 13 bytes, so with 130 bytes left a count of 10 passes and 11 is
    // refused before the list grows.
    if (!Fits(reader, count, kItemEntryMin)) {
        reader.Fail();
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        PlayerReplicationRecord::ItemEntry entry;
        entry.slot = reader.ReadInt32();
        entry.info.baseName = reader.ReadRecordName();
        entry.info.ReadPacket(reader);
        if (isPreviewCopy_) {
            // The copy's items get ids of their own.
            entry.info.objectId = 0;
        }
        record->items.push_back(std::move(entry));
    }

    record->actionState = reader.ReadInt32();
    record->moving = reader.ReadBool();
    // For a player standing still the record keeps its default target and values, and
    // ApplyReplicationData passes those on.
    if (record->moving) {
        record->moveTarget = WorldVec3();
        reader.ReadWorldVec3(record->moveTarget);
        record->moveValue1 = reader.ReadInt32();
        record->moveValue2 = reader.ReadInt32();
    }
    // Catches the reads that ran past the end after their count had passed, such as a long record
    // name in the last item; the local record is then thrown away whole.
    if (reader.HasFailed()) {
        return;
    }
    pendingReplication_ = std::move(record);
}

void Player::ApplyReplicationData() {
    if (pendingReplication_ == nullptr) {
        Engine::Log(Engine::kLogError, "Player::ApplyReplicationData: Attempt to apply NULL replication data.");
        return;
    }
    // Taken out of the member first, so one record is applied once: a second call without a new
    // read ends in the error above.
    std::unique_ptr<PlayerReplicationRecord> record = std::move(pendingReplication_);

    playerName_ = record->name;
    SetSpawnCoords(record->coords);

    // Back into the bio's own form: life, mana, the regeneration byte, stats 4, 5, 1, 2, 3.
    BinaryWriter bioBytes(64);
    // The bio reads whole numbers in a fixed sequence, so these writes must keep the order life,
    // mana, regeneration byte, stats.
    bioBytes.WriteUInt32(ToWhole(record->pools[0]));
    bioBytes.WriteUInt32(ToWhole(record->pools[1]));
    bioBytes.WriteUInt8(record->regeneration ? 1 : 0);
    for (float stat : record->stats) {
        bioBytes.WriteUInt32(ToWhole(stat));
    }
    MemoryReader bio(bioBytes.GetData(), bioBytes.GetSize());
    GetBio().ReadReplication(bio, true);
    // Follows ReadReplication, which was given only whole numbers, so that the fractions of life
    // and mana are put in last.
    GetBio().SetReplicatedPools(NotNegative(record->pools[0]), NotNegative(record->pools[1]));

    SetTeam(record->team);
    GetDurationDamageManager().RestoreDamageGroups(record->durationA);
    GetDurationDamageManager().RestoreFixedGroups(record->durationB);
    GetSkillManager().ApplySkillStates(record->skills);
    GetSkillManager().ApplyBuffs(record->skillGroups);

    ObjectManager& objects = ObjectManager::Instance();
    for (PlayerReplicationRecord::ItemEntry& entry : record->items) {
        // A peer may name the id of an object that already exists, another player's item among
        // them: such an entry is never created under that id.
        if (entry.info.objectId != 0 && objects.GetObject(entry.info.objectId) != nullptr) {
            continue;
        }
        Item* item = Item::CreateFromReplicaInfo(entry.info);
        if (item == nullptr) {
            continue;
        }
        // Worn items go into the inventory as well; EquipItem comes second and only for a slot
        // other than 0.
        GetInventory().AddItem(item->GetObjectId(), 1);
        // Codes from 1 to 8 are kept; -1 or 9 becomes 0, so the item is still carried but not
        // worn.
        const int32_t slot = entry.slot < 0 || entry.slot > kMaxItemSlot ? 0 : entry.slot;
        if (slot != 0) {
            EquipItem(item->GetObjectId(), slot);
        }
    }

    GetExperienceControl().SetLevelAndExperience(record->level, record->experience);
    // Money is set through the difference: with 30 held and 10 in the record, -20 is added.
    // Widening to a signed 64-bit value first keeps that from wrapping.
    AddMoney(static_cast<int64_t>(record->gold) - GetMoney());
    playerTexture_ = record->texture;
    ApplyPlayerTexture();

    // The action is handed over as a pending one, after items, skills and level are in place.
    PendingAction action;
    action.kind = record->actionState;
    action.target = record->moveTarget;
    action.skillId = record->moveValue1;
    action.value = static_cast<float>(record->moveValue2);
    SetPendingAction(action);
}

// The part shared by the heartbeat and the full summary; FillNetBasicInfo calls it and adds name
// and gender. Stats 4 and 5 serve as the maxima of life and mana here.
void Player::FillNetBasicInfoCommon(PlayerNetHeartbeatInfo& info) const {
    info.PlayerId = GetObjectId();
    info.Health = GetBio().GetCurrentLife();
    info.MaxHealth = GetBio().GetStat(4);
    info.Mana = GetBio().GetCurrentMana();
    info.MaxMana = GetBio().GetStat(5);
    info.PlayerLevel = GetLevel();
    info.PartyId = static_cast<int32_t>(GetPartyId());
    info.Position = GetCoords().GetOrigin();
    info.ClassTag = GetClassTag();
    // Emptied first, so that an info object used again does not keep the names of an earlier fill.
    info.StatusEffects.clear();
    GetActiveSkillNames(info.StatusEffects);
}

void Player::FillNetBasicInfo(PlayerNetBasicInfo& info) const {
    FillNetBasicInfoCommon(info);
    info.Name = playerName_;
    info.IsMale = GetGenderProfile() == 1;
}

} // namespace GAME
