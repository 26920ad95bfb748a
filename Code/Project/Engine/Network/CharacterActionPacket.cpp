/*
 * Frames an action packet as a flag, the approach move when the flag is set, and then the
 * subclass's own fields through a pair of virtual hooks that do nothing by default.
 */
#include "Engine/Network/CharacterActionPacket.h"

#include "Engine/Network/NetPacketSerializer.h"

namespace GAME {

uint32_t CharacterActionPacket::Write() {
    NetPacketWriter writer(*this);
    writer.WriteBool(HasApproachMove);
    // Nothing marks the approach fields as absent except the flag, so Read must test it too and
    // take the same fields in the same order.
    if (HasApproachMove) {
        writer.WriteWorldVec3(ApproachDestination);
        writer.WriteUInt32(ApproachTargetId);
        writer.WriteUInt32(ApproachSkillNumber);
        writer.WriteFloat(ApproachSpeed);
    }
    WriteActionData(writer);
    return writer.Finish();
}

void CharacterActionPacket::Read(const uint8_t* data, int32_t length) {
    NetPacketReader reader(header_, data, length < 0 ? 0 : static_cast<size_t>(length));
    HasApproachMove = reader.ReadBool();
    if (HasApproachMove) {
        reader.ReadWorldVec3(ApproachDestination);
        ApproachTargetId = reader.ReadUInt32();
        ApproachSkillNumber = reader.ReadUInt32();
        ApproachSpeed = reader.ReadFloat();
    }
    ReadActionData(reader);
    SetReadFailed(reader.HasFailed());
    // Reader errors are looked at once, after the subclass has read its fields, so a failure there
    // also discards the spawn data.
    if (reader.HasFailed()) {
        DiscardSpawnData();
    }
}

void CharacterActionPacket::WriteActionData(NetPacketWriter& /*writer*/) {}
void CharacterActionPacket::ReadActionData(NetPacketReader& /*reader*/) {}

} // namespace GAME
