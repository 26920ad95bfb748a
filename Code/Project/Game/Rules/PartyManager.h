// Parties of a network game. A party has no object of its own: every entry of the client player
// list carries a party id, 0 in no party, otherwise the object id of the player who leads it. The
// PartyManager answers party questions from that list and changes party ids only through the
// GameEngine's network interface, so that every machine's lists change alike. Owned by the
// GameEngine. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <vector>

namespace GAME {

struct PlayerNetBasicInfo;

class PartyManager {
public:
    PartyManager() = default;
    PartyManager(const PartyManager&) = delete;
    PartyManager& operator=(const PartyManager&) = delete;

    /// The entry's party id; 0 when the player has no entry.
    int32_t GetPartyId(uint32_t playerId) const;
    /// The party id, or the player id itself when he is in no party.
    uint32_t GetPartyIdOrSelf(uint32_t playerId) const;
    /// A player is always in his own party; two others only when both are listed in one party.
    bool AreInSameParty(uint32_t a, uint32_t b) const;
    /// 1 in no party, otherwise the number of entries with the player's party id.
    int32_t GetPartySize(uint32_t playerId) const;
    /// The ids of the player's party in list order; just the player when he is in no party.
    void GetPartyMembers(uint32_t playerId, std::vector<uint32_t>& out) const;
    /// 1 for party 0; otherwise the entries of the party within the radius (inclusive) of the
    /// position. An entry without a region never counts.
    int32_t CountMembersNear(int32_t partyId, const WorldVec3& position, float radius) const;
    /// The fraction of the creature's damage dealt by the player's party (the player alone in no
    /// party).
    float GetPartyDamageShare(uint32_t playerId, uint32_t creatureId) const;

    /// "tagMessageJoin" to every member of the party but the joiner.
    void NotifyJoin(int32_t partyId, uint32_t joinerId) const;
    /// "tagInviteSend" to every member of the party but the invitee.
    void NotifyInviteSent(int32_t partyId, uint32_t inviteeId) const;
    /// "tagMessageLeave" to every member of the party but the leaver.
    void NotifyLeave(int32_t partyId, uint32_t leaverId) const;

    /// The local player, leading a party, removes one of its members.
    void Kick(uint32_t targetId) const;
    /// The party of a leader who leaves the game passes to its first remaining member, or
    /// dissolves when only one member remains. Called while the leader's entry is still listed.
    void PassLeadership(uint32_t formerLeaderId) const;

private:
    static const std::vector<PlayerNetBasicInfo>* Entries();
    static const PlayerNetBasicInfo* FindEntry(uint32_t playerId);
    void NotifyParty(int32_t partyId, uint32_t subjectId, const char* textTag) const;
};

} // namespace GAME
