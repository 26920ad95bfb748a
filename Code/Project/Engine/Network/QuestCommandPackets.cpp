/*
 * One Walk per command names the fields in wire order, and the same body serves reading, writing
 * and describing.
 */
#include "Engine/Network/QuestCommandPackets.h"

#include "Engine/Network/PacketWalkers.h"

namespace GAME {

template <class Walker>
void QuestCommandPlayAnimationPacket::Walk(Walker& w) {
    // Reordering these calls changes the packet's layout, so sender and receiver must change
    // together.
    w.UInt32("Character Id: ", CharacterId);
    w.UInt32("Animation: ", Animation);
    w.Bool("Looping: ", Looping);
    w.Bool("allow Interruptions: ", AllowInterruptions);
}

template <class Walker>
void QuestCommandUseSkillPacket::Walk(Walker& w) {
    w.UInt32("Character Id: ", CharacterId);
    w.UInt32("Target Id: ", TargetId);
    w.RecordName("Skill Name: ", SkillName);
    w.Bool("allow Interruptions: ", AllowInterruptions);
}

template <class Walker>
void QuestCommandLockFixedItemPacket::Walk(Walker& w) {
    w.UInt32("Object Id: ", ObjectId);
    w.Bool("Locked: ", Locked);
}

// This packet and the next inherit their Walk from QuestCommandMotionPacket.
template class WalkedPacket<QuestCommandMovePacket>;
template class WalkedPacket<QuestCommandWalkPacket>;
// These Walk bodies are defined only here, so their packets must be instantiated here too.
template class WalkedPacket<QuestCommandPlayAnimationPacket>;
template class WalkedPacket<QuestCommandUseSkillPacket>;
template class WalkedPacket<QuestCommandLockFixedItemPacket>;

} // namespace GAME
