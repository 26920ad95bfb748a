#include "Engine/Network/CharacterActionPackets.h"

#include "Engine/Network/PacketWalkers.h"

namespace GAME {

template <class Derived>
void WalkedActionPacket<Derived>::WriteActionData(NetPacketWriter& writer) {
    PacketWriteWalker walker(writer);
    static_cast<Derived&>(*this).Walk(walker);
}

template <class Derived>
void WalkedActionPacket<Derived>::ReadActionData(NetPacketReader& reader) {
    PacketReadWalker walker(reader);
    static_cast<Derived&>(*this).Walk(walker);
}

template <class Derived>
std::string WalkedActionPacket<Derived>::Describe(bool withOffsets) {
    return DescribePacketFields(static_cast<Derived&>(*this), withOffsets);
}

template <class Walker>
void MoveToPacket::Walk(Walker& w) {
    w.SmartObjectId("Entity ID: ", EntityId);
    w.UInt32("Target ID: ", TargetId);
    w.WorldVec3("Start Location: ", StartLocation);
    w.WorldVec3("World Location: ", WorldLocation);
    w.UInt16OrNone("Skill Number: ", SkillNumber);
    w.Float("Speed: ", Speed);
}

template <class Walker>
void WalkPacket::Walk(Walker& w) {
    w.SmartObjectId("Entity ID: ", EntityId);
    w.UInt32("Target ID: ", TargetId);
    w.WorldVec3("Start Location: ", StartLocation);
    w.WorldVec3("World Location: ", WorldLocation);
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
    WalkList(w, false, nullptr, 4, DeathHandlerIds, [&w](uint32_t& id) { w.UInt32("Death Handler Id: ", id); });
}

template <class Walker>
void PlayAnimationActionPacket::Walk(Walker& w) {
    w.SmartObjectId("Entity ID: ", EntityId);
    w.UInt32("Animation Type: ", AnimationType);
    w.Bytes(AnimationNameDigest.data(), AnimationNameDigest.size());
    w.Float("Speed Modifier: ", SpeedModifier);
    w.Bool("Loop: ", Loop);
    w.UInt32("Iteration: ", Iteration);
}

template <class Walker>
void SpawnActionPacket::Walk(Walker& w) {
    w.SmartObjectId("Entity ID: ", EntityId);
}

template <class Walker>
void RespawnPacket::Walk(Walker& w) {
    w.SmartObjectId("Entity ID: ", EntityId);
    w.WorldCoords("RespawnCoords: ", RespawnCoords);
}

template class WalkedActionPacket<IdleActionPacket>;
template class WalkedActionPacket<LongIdleActionPacket>;
template class WalkedActionPacket<MoveToPacket>;
template class WalkedActionPacket<WalkPacket>;
template class WalkedActionPacket<PickUpItemPacket>;
template class WalkedActionPacket<UseItemPacket>;
template class WalkedActionPacket<AttackPacket>;
template class WalkedActionPacket<TakeStunPacket>;
template class WalkedActionPacket<ImmobilizePacket>;
template class WalkedActionPacket<TakeTrapPacket>;
template class WalkedActionPacket<DiePacket>;
template class WalkedActionPacket<ChatActionPacket>;
template class WalkedActionPacket<EngageNpcPacket>;
template class WalkedActionPacket<PlayAnimationActionPacket>;
template class WalkedActionPacket<SpawnActionPacket>;
template class WalkedActionPacket<RespawnPacket>;

} // namespace GAME
