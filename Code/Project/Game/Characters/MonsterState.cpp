// A monster's snapshot for clients and its level state. The snapshot is written on the host, read on
// the client into a waiting record and applied later; a record that is cut short or carries values
// no monster can have is refused whole, so a damaged packet changes nothing. The level state is
// written and read on the machine that runs the game.

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Skills/BuffCreationRecord.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <cmath>

namespace GAME {

namespace {

// Packs a monster into one compact byte stream and rebuilds it from that stream.
// WriteReplicationData gathers live values and writes them in a fixed order without field tags, so
// ReadRecord must read the same fields in the same order and widths. ReadReplicationData parks the
// result in pendingReplication_, which ApplyReplicationData consumes once. SaveState and LoadState
// form a second, separate pair with its own order. Both paths end in the same leader and life
// state members.
constexpr uint8_t kLifeStateMask = 0x07;
// With the three life state bits these five fill the first byte completely, so another flag needs
// another byte. Life state 5, visible and able to act gives 0x05 + 0x08 + 0x10 = 0x1D.
constexpr uint8_t kVisibleBit = 0x08;
constexpr uint8_t kCanActBit = 0x10;
constexpr uint8_t kMovingBit = 0x20;
constexpr uint8_t kRegeneratingBit = 0x40;
constexpr uint8_t kConsecutiveGearBit = 0x80;
// These sit above the two low bits that hold the team's major number. A byte of 0x0D therefore
// means major 1, team set, minor number in one byte.
constexpr uint8_t kTeamSetBit = 0x04;
constexpr uint8_t kTeamShortMinorBit = 0x08;
// Duration damage kinds run from 0 to 46; a timeline longer than ten minutes of slots is refused.
constexpr uint32_t kMaxDamageKind = 46;
// Bounds the number of value and count pairs in one group, not the counts inside the pairs. At 8
// bytes a pair a full group takes 48000 bytes.
constexpr uint32_t kMaxRuns = 6000;

// The cap comes before the cast; a bare cast would turn 300 into 44, and the count would no longer
// match the entries that follow.
uint8_t ListCount(size_t size) {
    return static_cast<uint8_t>(std::min(size, Monster::kMaxReplicatedEntries));
}

void WriteTeam(NetPacketWriter& writer, const Team& team) {
    std::vector<uint8_t> bytes;
    team.Write(bytes);
    for (uint8_t b : bytes) {
        writer.WriteUInt8(b);
    }
}

// Fills team only when every byte was read; on failure the caller's value stays as it was.
bool ReadTeam(NetPacketReader& reader, Team& team) {
    const uint8_t flags = reader.ReadUInt8();
    // The minor number is consumed even when the set bit is clear. Skipping it would leave its
    // bytes to be read as the next field.
    const uint32_t minor = (flags & kTeamShortMinorBit) != 0 ? reader.ReadUInt8() : reader.ReadUInt32();
    if (reader.HasFailed()) {
        return false;
    }
    team = Team(flags & 3, static_cast<int32_t>(minor));
    // Without the set bit the numbers just read are dropped in favour of a default team.
    if ((flags & kTeamSetBit) == 0) {
        team = Team();
    }
    return true;
}

// A fixed group has no attacker in the stream, so fixed must have the same value here and in
// ReadGroup, or the fields after it shift by four bytes.
void WriteGroup(NetPacketWriter& writer, const MonsterDamageGroupEntry& group, bool fixed) {
    writer.WriteUInt32(group.kind);
    if (!fixed) {
        writer.WriteUInt32(group.attacker);
    }
    writer.WriteUInt32(static_cast<uint32_t>(group.runs.size()));
    for (const auto& [value, count] : group.runs) {
        writer.WriteFloat(value);
        writer.WriteFloat(count);
    }
}

// Checks the run count against both the limit and the bytes left before resizing, so a false count
// cannot cause a large allocation. A group with no runs is accepted.
bool ReadGroup(NetPacketReader& reader, MonsterDamageGroupEntry& group, bool fixed) {
    group.kind = reader.ReadUInt32();
    group.attacker = fixed ? 0 : reader.ReadUInt32();
    const uint32_t runs = reader.ReadUInt32();
    if (reader.HasFailed() || group.kind > kMaxDamageKind || runs > kMaxRuns ||
        static_cast<uint64_t>(runs) * 8 > reader.GetRemaining()) {
        return false;
    }
    group.runs.resize(runs);
    for (auto& [value, count] : group.runs) {
        value = reader.ReadFloat();
        count = reader.ReadFloat();
        // Counts must be finite and not negative; values need only be finite, so a negative value
        // passes.
        if (!std::isfinite(value) || !std::isfinite(count) || count < 0.0f) {
            return false;
        }
    }
    return !reader.HasFailed();
}

void WriteSkill(NetPacketWriter& writer, const MonsterSkillEntry& skill) {
    writer.WriteRecordName(skill.skillName);
    writer.WriteInt32(skill.stateValue);
    writer.WriteInt32(skill.activeValue);
    // Three booleans share one byte: stateFlag and activeFlag2 without activeFlag1 give 1 + 4 = 5.
    // ReadSkill ignores the five upper bits.
    writer.WriteUInt8(
        static_cast<uint8_t>((skill.stateFlag ? 1 : 0) | (skill.activeFlag1 ? 2 : 0) | (skill.activeFlag2 ? 4 : 0)));
}

bool ReadSkill(NetPacketReader& reader, MonsterSkillEntry& skill) {
    skill.skillName = reader.ReadRecordName();
    skill.stateValue = reader.ReadInt32();
    skill.activeValue = reader.ReadInt32();
    const uint8_t flags = reader.ReadUInt8();
    skill.stateFlag = (flags & 1) != 0;
    skill.activeFlag1 = (flags & 2) != 0;
    skill.activeFlag2 = (flags & 4) != 0;
    return !reader.HasFailed();
}

// True when the ids can be rebuilt from the first one alone, as with 40, 41, 42. The sum wraps at
// 32 bits exactly as it does in ReadRecord, so a run across the wrap is rebuilt correctly. Ids
// that are all zero do not qualify and are sent in full.
bool IsConsecutive(const std::array<uint32_t, Character::kRandomGearSlots>& ids) {
    for (size_t i = 1; i < ids.size(); ++i) {
        if (ids[i] != ids[0] + static_cast<uint32_t>(i)) {
            return false;
        }
    }
    return true;
}

// stateValue carries the skill level and activeValue the sub level; activeFlag1 is the active flag
// and activeFlag2 the transition flag. FromEntry undoes this mapping, so the two must change
// together.
MonsterSkillEntry ToEntry(const SkillStateEntry& entry) {
    MonsterSkillEntry out;
    out.skillName = entry.skillName;
    out.stateValue = entry.state.skillLevel;
    out.stateFlag = entry.state.skillEnabled;
    out.activeValue = entry.activeState.skillSubLevel;
    out.activeFlag1 = entry.activeState.skillActive;
    out.activeFlag2 = entry.activeState.skillTransition;
    return out;
}

SkillStateEntry FromEntry(const MonsterSkillEntry& entry) {
    SkillStateEntry out;
    out.skillName = entry.skillName;
    out.state.skillLevel = entry.stateValue;
    out.state.skillEnabled = entry.stateFlag;
    out.activeState.Set(entry.activeValue, entry.activeFlag1, entry.activeFlag2);
    return out;
}

// Returns false at the first bad value and may leave record half filled, so the caller must
// discard it then. The flags read first decide whether the gear and move blocks at the end are
// present.
bool ReadRecord(NetPacketReader& reader, MonsterReplication& record) {
    const uint8_t flags = reader.ReadUInt8();
    const uint8_t lifeState = flags & kLifeStateMask;
    // Life states run from 0 to 5; 6 and 7 fit the three bits but name nothing.
    if (lifeState > static_cast<uint8_t>(LifeState::Respawning)) {
        return false;
    }
    record.lifeState = static_cast<LifeState>(lifeState);
    record.visible = (flags & kVisibleBit) != 0;
    record.canAct = (flags & kCanActBit) != 0;
    record.moving = (flags & kMovingBit) != 0;
    record.regenerating = (flags & kRegeneratingBit) != 0;
    record.actionState = reader.ReadInt32();
    record.life = reader.ReadFloat();
    record.mana = reader.ReadFloat();
    record.leaderId = reader.ReadUInt32();
    record.spawnGroupSize = reader.ReadUInt8();
    record.spawnProxyName = reader.ReadRecordName();
    if (reader.HasFailed() || !ReadTeam(reader, record.team)) {
        return false;
    }
    // The list's address tells the two kinds apart: only entries of the fixed list are read
    // without an attacker.
    for (auto* list : {&record.damageGroups, &record.fixedDamageGroups}) {
        const uint8_t count = reader.ReadUInt8();
        list->resize(count);
        for (MonsterDamageGroupEntry& group : *list) {
            if (!ReadGroup(reader, group, list == &record.fixedDamageGroups)) {
                return false;
            }
        }
    }
    // The count is a single byte, so at most 255 entries are allocated before ReadSkill notices
    // that the data has run out.
    record.skills.resize(reader.ReadUInt8());
    for (MonsterSkillEntry& skill : record.skills) {
        if (!ReadSkill(reader, skill)) {
            return false;
        }
    }
    record.buffs.resize(reader.ReadUInt8());
    for (MonsterBuffEntry& buff : record.buffs) {
        if (!ReadSkill(reader, buff.buff) || !ReadSkill(reader, buff.related1) || !ReadSkill(reader, buff.related2)) {
            return false;
        }
        buff.value = reader.ReadInt32();
    }
    // Gear is in the stream only for a monster that can act. Otherwise these fields keep their
    // initial values, and ApplyReplicationData does not use them.
    if (record.canAct) {
        record.gearSeed = static_cast<uint16_t>(reader.ReadUInt16());
        record.gearLevel = static_cast<uint16_t>(reader.ReadUInt16());
        record.gearIds[0] = reader.ReadUInt32();
        for (size_t i = 1; i < record.gearIds.size(); ++i) {
            // With the consecutive bit only the first id was sent: 40 yields 41, 42 and so on.
            // Without it each further id is read.
            record.gearIds[i] =
                (flags & kConsecutiveGearBit) != 0 ? record.gearIds[0] + static_cast<uint32_t>(i) : reader.ReadUInt32();
        }
    }
    if (record.moving) {
        reader.ReadWorldVec3(record.moveTarget);
        record.moveValue1 = reader.ReadUInt32();
        record.moveValue2 = reader.ReadUInt32();
    }
    // Catches a stream that ended in the fields read since the last check, such as the gear or
    // move block.
    return !reader.HasFailed();
}

} // namespace

// Gathers first and writes afterwards. The canAct and moving values captured in the record set the
// flag bits and also choose the blocks written at the end; asking the monster again there could
// contradict the flags already sent.
void Monster::WriteReplicationData(NetPacketWriter& writer) const {
    MonsterReplication record;
    record.lifeState = GetLifeState();
    record.visible = IsVisible();
    record.canAct = CanAct();
    record.moving = IsMoving();
    record.regenerating = GetBio().IsTracking();
    record.actionState = static_cast<int32_t>(GetActionState());
    record.life = GetLife();
    record.mana = GetMana();
    // The managers answer only through a mutable character; reading them changes nothing.
    auto& self = const_cast<Monster&>(*this);
    std::vector<DurationDamageBlock> blocks;
    self.GetDurationDamageManager().GetDamageGroupBlocks(blocks);
    for (const DurationDamageBlock& block : blocks) {
        record.damageGroups.push_back({static_cast<uint32_t>(block.kind), block.attacker, block.runs});
    }
    // Emptied before reuse so that ordinary groups cannot slip into the fixed list.
    blocks.clear();
    self.GetDurationDamageManager().GetFixedGroupBlocks(blocks);
    for (const DurationDamageBlock& block : blocks) {
        record.fixedDamageGroups.push_back({static_cast<uint32_t>(block.kind), 0, block.runs});
    }
    SkillManager& skills = self.GetSkillManager();
    std::vector<SkillStateEntry> states;
    skills.WriteSkillStates(states);
    for (const SkillStateEntry& entry : states) {
        // Skills at level zero are dropped before the list is capped, so they take none of its 255
        // places.
        if (entry.state.skillLevel > 0) {
            record.skills.push_back(ToEntry(entry));
        }
    }
    std::vector<BuffCreationRecord> buffs;
    skills.WriteBuffs(buffs);
    for (const BuffCreationRecord& buff : buffs) {
        MonsterBuffEntry entry;
        // A buff travels as three skill entries, the buff and its two modifiers, so WriteSkill and
        // ReadSkill serve both lists. All three are sent even when a modifier is unused, since the
        // reader expects three.
        entry.buff = ToEntry({buff.buffName, buff.buffState, buff.buffActiveState});
        entry.related1 = ToEntry({buff.modifierName1, buff.modifierState1, buff.modifierActiveState1});
        entry.related2 = ToEntry({buff.modifierName2, buff.modifierState2, buff.modifierActiveState2});
        entry.value = buff.durationMs;
        record.buffs.push_back(entry);
    }

    uint8_t flags = static_cast<uint8_t>(static_cast<uint32_t>(record.lifeState) & kLifeStateMask);
    const auto& gearIds = GetRandomGearIds();
    const bool consecutive = IsConsecutive(gearIds);
    flags |= record.visible ? kVisibleBit : 0;
    flags |= record.canAct ? kCanActBit : 0;
    flags |= record.moving ? kMovingBit : 0;
    flags |= record.regenerating ? kRegeneratingBit : 0;
    // Set from the ids alone, even when canAct is false; the reader looks at it only inside the
    // gear block.
    flags |= consecutive ? kConsecutiveGearBit : 0;
    writer.WriteUInt8(flags);
    writer.WriteInt32(record.actionState);
    writer.WriteFloat(record.life);
    writer.WriteFloat(record.mana);
    writer.WriteUInt32(leaderId_);
    // Only the low eight bits travel, so sizes from 0 to 255 arrive intact. The saved level state
    // keeps all 32 bits.
    writer.WriteUInt8(static_cast<uint8_t>(spawnGroupSize_ & 0xFF));
    writer.WriteRecordName(spawnProxyName_);
    WriteTeam(writer, GetTeam());
    // A list of more than 255 entries sends its first 255: the count travels in one byte.
    for (const auto* list : {&record.damageGroups, &record.fixedDamageGroups}) {
        const uint8_t count = ListCount(list->size());
        writer.WriteUInt8(count);
        for (size_t i = 0; i < count; ++i) {
            WriteGroup(writer, (*list)[i], list == &record.fixedDamageGroups);
        }
    }
    writer.WriteUInt8(ListCount(record.skills.size()));
    for (size_t i = 0; i < ListCount(record.skills.size()); ++i) {
        WriteSkill(writer, record.skills[i]);
    }
    writer.WriteUInt8(ListCount(record.buffs.size()));
    for (size_t i = 0; i < ListCount(record.buffs.size()); ++i) {
        const MonsterBuffEntry& buff = record.buffs[i];
        WriteSkill(writer, buff.buff);
        WriteSkill(writer, buff.related1);
        WriteSkill(writer, buff.related2);
        writer.WriteInt32(buff.value);
    }
    if (record.canAct) {
        writer.WriteUInt16(GetRandomGearSeed());
        writer.WriteUInt16(GetRandomGearLevel());
        writer.WriteUInt32(gearIds[0]);
        if (!consecutive) {
            for (size_t i = 1; i < gearIds.size(); ++i) {
                writer.WriteUInt32(gearIds[i]);
            }
        }
    }
    if (record.moving) {
        const MoveTarget& move = GetMoveTarget();
        writer.WriteWorldVec3(move.position);
        // The target id arrives as moveValue1 and the skill id as moveValue2.
        writer.WriteUInt32(move.targetId);
        writer.WriteUInt32(static_cast<uint32_t>(move.skillId));
    }
}

void Monster::ReadReplicationData(NetPacketReader& reader) {
    // Any earlier record still waiting is dropped first, so after a refusal nothing is pending,
    // not even an older snapshot.
    pendingReplication_.reset();
    auto record = std::make_unique<MonsterReplication>();
    if (!ReadRecord(reader, *record)) {
        // ReadRecord can refuse a value, such as life state 6, while the reader itself is still
        // good. Marking it failed lets the caller see the refusal too.
        reader.Fail();
        Log(LogLevel::Error, "Monster::ReadReplicationData: refused a damaged record for %s (id %d).",
            GetObjectNameString(), GetObjectId());
        return;
    }
    pendingReplication_ = std::move(record);
}

// Needs a record accepted by ReadReplicationData, and uses it up: a second call without a new read
// logs an error and changes nothing.
void Monster::ApplyReplicationData() {
    if (pendingReplication_ == nullptr) {
        Log(LogLevel::Error, "Monster::ApplyReplicationData: Attempt to Apply NULL replication data.");
        return;
    }
    const MonsterReplication& record = *pendingReplication_;
    // Life and mana arrive as floats; negative, infinite or NaN values must not wrap.
    GetBio().SetReplicatedState(SaturatingCast<uint32_t>(record.life), SaturatingCast<uint32_t>(record.mana),
                                record.regenerating);
    // Team and leader are set directly instead of through JoinMe, so no join timer is started, no
    // former team is saved and no banner is created.
    SetTeam(record.team);
    UpdateForcedUpdate(record.leaderId);
    leaderId_ = record.leaderId;
    SetVisible(record.visible);
    for (const auto* list : {&record.damageGroups, &record.fixedDamageGroups}) {
        std::vector<DurationDamageBlock> blocks;
        for (const MonsterDamageGroupEntry& group : *list) {
            blocks.push_back({static_cast<int32_t>(group.kind), group.attacker, group.runs});
        }
        // Both restore calls are made on each apply, with an empty vector when the snapshot held
        // no groups of that kind.
        if (list == &record.damageGroups) {
            GetDurationDamageManager().RestoreDamageGroups(blocks);
        } else {
            GetDurationDamageManager().RestoreFixedGroups(blocks);
        }
    }
    std::vector<SkillStateEntry> states;
    for (const MonsterSkillEntry& skill : record.skills) {
        states.push_back(FromEntry(skill));
    }
    GetSkillManager().ApplySkillStates(states);
    std::vector<BuffCreationRecord> buffs;
    for (const MonsterBuffEntry& entry : record.buffs) {
        BuffCreationRecord buff;
        // Unfolds the three entries in the order in which WriteReplicationData packed them: buff,
        // first modifier, second modifier.
        const SkillStateEntry main = FromEntry(entry.buff);
        const SkillStateEntry first = FromEntry(entry.related1);
        const SkillStateEntry second = FromEntry(entry.related2);
        buff.buffName = main.skillName;
        buff.buffState = main.state;
        buff.buffActiveState = main.activeState;
        buff.modifierName1 = first.skillName;
        buff.modifierState1 = first.state;
        buff.modifierActiveState1 = first.activeState;
        buff.modifierName2 = second.skillName;
        buff.modifierState2 = second.state;
        buff.modifierActiveState2 = second.activeState;
        buff.durationMs = entry.value;
        buffs.push_back(buff);
    }
    GetSkillManager().ApplyBuffs(buffs);
    SetLifeState(record.lifeState);
    spawnProxyName_ = record.spawnProxyName;
    spawnGroupSize_ = record.spawnGroupSize;
    // Passed on even when the monster was not moving; the target and both move values are then the
    // ones a new record starts with.
    PendingAction pending;
    pending.kind = record.actionState;
    pending.target = record.moveTarget;
    pending.skillId = static_cast<int32_t>(record.moveValue2);
    pending.value = static_cast<float>(record.moveValue1);
    SetPendingAction(pending);
    // Without gear in the snapshot the monster's present gear data is left alone.
    if (record.canAct) {
        SetRandomGear(RandomGearSeed{record.gearSeed, record.gearLevel, record.gearIds});
    }
    // Must stay last, because record is a reference into the object released here.
    pendingReplication_.reset();
}

// Takes the id as an argument because callers may run it before leaderId_ is assigned. Only id 0
// takes the monster off the forced list; an id that finds no Player object neither adds nor
// removes it.
void Monster::UpdateForcedUpdate(uint32_t leaderId) {
    Engine& engine = TheEngine();
    if (leaderId == 0) {
        engine.RemoveForcedEntity(GetObjectId());
        return;
    }
    // Only a player's followers are kept updated wherever they are; any other leader changes
    // nothing.
    if (ObjectManager::Instance().GetObject<Player>(leaderId) != nullptr) {
        engine.AddForcedEntity(GetObjectId());
    }
}

// The order and widths here are the format that LoadState reads, with the Character part first. Of
// the bond to a leader only the id is saved, not the timer or the former team.
void Monster::SaveState(BinaryWriter& writer) const {
    Character::SaveState(writer);
    writer.WriteUInt32(static_cast<uint32_t>(GetLifeState()));
    writer.WriteUInt16(GetRandomGearSeed());
    writer.WriteUInt16(GetRandomGearLevel());
    writer.WriteUInt32(leaderId_);
    writer.WriteString(spawnProxyName_);
    writer.WriteInt32(spawnGroupSize_);
    perPartyMemberDrop_.WriteBinary(writer);
    writer.WriteUInt32(hidden_ ? 1 : 0);
}

// Applies fields as it goes, so a failure part way keeps what was already set. The life state is
// checked before any of the monster's own fields change, but the Character part has been loaded by
// then.
void Monster::LoadState(MemoryReader& reader) {
    Character::LoadState(reader);
    const uint32_t lifeState = reader.ReadUInt32();
    if (reader.Failed() || lifeState > static_cast<uint32_t>(LifeState::Respawning)) {
        Log(LogLevel::Error, "Monster::LoadState: damaged state of %s.", GetObjectNameString());
        return;
    }
    SetLifeState(static_cast<LifeState>(lifeState));
    StartPendingAction();
    // Seed and level are read for a dead monster too, to keep the position right; only the
    // creation of equipment is skipped.
    const uint16_t seed = reader.ReadUInt16();
    const uint16_t level = reader.ReadUInt16();
    if (reader.Ok() && GetLifeState() != LifeState::Dead) {
        CreateEquipment(seed, level);
    }
    const uint32_t leader = reader.ReadUInt32();
    if (reader.Ok() && leader != 0 && CanAct()) {
        // A duration of -1 means no time limit, since UpdateLeader counts down only from 1
        // upwards. JoinMe looks the leader up at once, so that object must already exist;
        // otherwise it logs and returns without joining.
        JoinMe(leader, -1, false);
    }
    const uint32_t nameLength = reader.ReadUInt32();
    // The length is tested against the limit and the remaining bytes before the string is read.
    // Zero is valid and gives an empty name.
    if (reader.Failed() || nameLength > kMaxSavedNameLength || nameLength > reader.GetRemaining()) {
        // The fields after the name cannot be found any more.
        Log(LogLevel::Error, "Monster::LoadState: damaged spawn proxy name in the state of %s.", GetObjectNameString());
        return;
    }
    spawnProxyName_ = reader.ReadString(nameLength);
    spawnGroupSize_ = reader.ReadInt32();
    // The record name stays the one the record load gave.
    perPartyMemberDrop_.ReadBinary(reader);
    const uint32_t hidden = reader.ReadUInt32();
    // A failed read leaves hidden_ as it was; otherwise any value but zero counts as hidden.
    if (reader.Ok()) {
        hidden_ = hidden != 0;
    }
}

} // namespace GAME
