// The base of the character-action packets (types 63 to 78): the approach move every action
// packet writes before its own fields. A subclass adds its fields in WriteActionData and
// ReadActionData and prints them in its own Describe. Never created from its own type id.
// Main thread only.
#pragma once

#include "Engine/Network/ObjectInteractionPacket.h"
#include "Engine/World/WorldCoords.h"

#include <cstdint>

namespace GAME {

class NetPacketReader;
class NetPacketWriter;

class CharacterActionPacket : public ObjectInteractionPacket {
public:
    explicit CharacterActionPacket(uint32_t typeId) : ObjectInteractionPacket(typeId) {}

    /// The prefix, then WriteActionData, then the assembled packet.
    uint32_t Write() override;
    /// The prefix, then ReadActionData.
    void Read(const uint8_t* data, int32_t length) override;

    virtual void WriteActionData(NetPacketWriter& writer);
    virtual void ReadActionData(NetPacketReader& reader);

    bool HasApproachMove = false;
    /// Keeps its constructed value, a position without a region, when no approach move came.
    WorldVec3 ApproachDestination;
    uint32_t ApproachTargetId = 0;
    uint32_t ApproachSkillNumber = 0;
    float ApproachSpeed = 0.0f;
};

} // namespace GAME
