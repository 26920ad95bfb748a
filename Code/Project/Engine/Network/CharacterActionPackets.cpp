/*
 * Binds each action packet's single field list to writing, reading and describing. The frame wraps
 * the writer or reader in a walker and hands it to the derived packet's Walk, which names the
 * fields in wire order. Since one Walk serves both directions, the order of its calls is the wire
 * format, and moving a line changes it for sender and receiver alike.
 */
#include "Engine/Network/CharacterActionPackets.h"

#include "Engine/Network/PacketWalkers.h"

namespace GAME {

// Walk is a template and so cannot be virtual; the cast to Derived reaches it instead. Derived
// must therefore be the very class that inherits from this frame.
template <class Derived, PacketType Type>
void WalkedActionPacket<Derived, Type>::WriteActionData(NetPacketWriter& writer) {
    PacketWriteWalker walker(writer);
    static_cast<Derived&>(*this).Walk(walker);
}

template <class Derived, PacketType Type>
void WalkedActionPacket<Derived, Type>::ReadActionData(NetPacketReader& reader) {
    PacketReadWalker walker(reader);
    static_cast<Derived&>(*this).Walk(walker);
}

template <class Derived, PacketType Type>
std::string WalkedActionPacket<Derived, Type>::Describe(bool withOffsets) {
    return DescribePacketFields(static_cast<Derived&>(*this), withOffsets);
}

// The shared route fields come first, so a change to WalkRoute also changes the walk packet.
template <class Walker>
void MoveToPacket::Walk(Walker& w) {
    WalkRoute(w);
    w.UInt16OrNone("Skill Number: ", SkillNumber);
    w.Float("Speed: ", Speed);
}

template <class Walker>
void AttackPacket::Walk(Walker& w) {
    w.SmartObjectId("Attacker ID: ", AttackerId);
    w.UInt32("Defender ID: ", DefenderId);
    w.WorldVec3("Location: ", Location);
    w.UInt16OrNone("Skill Number: ", SkillNumber);
    w.Int16("Seed: ", Seed);
    w.WorldVec3(nullptr, AttackerPosition);
}

template <class Walker>
void DiePacket::Walk(Walker& w) {
    w.SmartObjectId("Entity ID: ", EntityId);
    // The lambda takes each id by reference, so the same call can print or send an id and also
    // fill one in while reading.
    WalkList(w, false, nullptr, 4, DeathHandlerIds, [&w](uint32_t& id) { w.UInt32("Death Handler Id: ", id); });
}

template <class Walker>
void PlayAnimationActionPacket::Walk(Walker& w) {
    w.SmartObjectId("Entity ID: ", EntityId);
    w.UInt32("Animation Type: ", AnimationType);
    // The digest goes as its 16 raw bytes with no label; its size is fixed by the array.
    w.Bytes(AnimationNameDigest.data(), AnimationNameDigest.size());
    w.Float("Speed Modifier: ", SpeedModifier);
    w.Bool("Loop: ", Loop);
    w.UInt32("Iteration: ", Iteration);
}

template <class Walker>
void RespawnPacket::Walk(Walker& w) {
    w.SmartObjectId("Entity ID: ", EntityId);
    w.WorldCoords("RespawnCoords: ", RespawnCoords);
}

// The frame's member functions are defined only in this source, so each packet type needs a line
// here. Without one, the virtual functions of a new packet would be missing at link time.
template class WalkedActionPacket<IdleActionPacket, PacketType::IdleAction>;
template class WalkedActionPacket<LongIdleActionPacket, PacketType::LongIdleAction>;
template class WalkedActionPacket<MoveToPacket, PacketType::MoveTo>;
template class WalkedActionPacket<WalkPacket, PacketType::Walk>;
template class WalkedActionPacket<PickUpItemPacket, PacketType::PickUpItem>;
template class WalkedActionPacket<UseItemPacket, PacketType::UseItem>;
template class WalkedActionPacket<AttackPacket, PacketType::Attack>;
template class WalkedActionPacket<TakeStunPacket, PacketType::TakeStun>;
template class WalkedActionPacket<ImmobilizePacket, PacketType::Immobilize>;
template class WalkedActionPacket<TakeTrapPacket, PacketType::TakeTrap>;
template class WalkedActionPacket<DiePacket, PacketType::Die>;
template class WalkedActionPacket<ChatActionPacket, PacketType::ChatAction>;
template class WalkedActionPacket<EngageNpcPacket, PacketType::EngageNpc>;
template class WalkedActionPacket<PlayAnimationActionPacket, PacketType::PlayAnimationAction>;
template class WalkedActionPacket<SpawnActionPacket, PacketType::SpawnAction>;
template class WalkedActionPacket<RespawnPacket, PacketType::Respawn>;

} // namespace GAME
