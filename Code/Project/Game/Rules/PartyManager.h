// Parties of a network game. A party has no object of its own: every entry of the client player
// list carries a party id, 0 in no party, otherwise the object id of the player who leads it. The
// PartyManager answers party questions from that list and changes party ids only through the
// GameEngine's network interface, so that every machine's lists change alike. It also asks the
// local player about the invitations sent to him, one at a time. Owned by the GameEngine. Main
// thread only.
#pragma once

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <vector>

namespace GAME {

struct PlayerNetBasicInfo;

class PartyManager {
public:
    /// The message type of the invitation's yes-or-no question.
    static constexpr int32_t kInviteQuestionType = 6;
    static constexpr const char* kInviteSound = "Records/Sounds/Soundpak/UI/PartyInviteMessagePak.dbr";

    PartyManager();
    ~PartyManager();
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

    /// An invitation delivered to every machine; only its target's machine asks, and only while
    /// the local player is in no party.
    void ReceiveInvite(uint32_t targetId, uint32_t inviterId) const;
    /// Asks at once, or after the invitation on screen has been answered.
    void OnInvite(const GameEvent_InviteToParty& event);
    /// Where the event handler delivers.
    void OnInviteToParty(const GameEvent_InviteToParty& event) { OnInvite(event); }
    /// Takes the local player's answer to the invitation on screen. Every frame. Once the local
    /// player is in a party the invitation on screen is answered no in his stead, and those
    /// waiting are dropped unanswered.
    void Update();
    bool IsInvitationShown() const { return invitationShown_; }
    /// Forgets the invitation on screen and those waiting: they were sent in a game that has
    /// ended. Its question is taken off the message queue by whoever ends the game.
    void ForgetInvitations();
    /// A player has left the game: his invitation on screen is taken off the message queue, the
    /// next waiting one is asked, and those of his still waiting are forgotten. Nobody is left to
    /// lead the party a yes would join, and a player who comes back under the same id is another.
    void OnPlayerLeft(uint32_t playerId);

private:
    void ShowInvitation(uint32_t inviterId);
    /// Shows the oldest waiting invitation, when one waits.
    void AskNextInvitation();

    static const std::vector<PlayerNetBasicInfo>* Entries();
    static const PlayerNetBasicInfo* FindEntry(uint32_t playerId);
    void NotifyParty(int32_t partyId, uint32_t subjectId, const char* textTag) const;

    bool invitationShown_ = false;
    InviteToPartyHandler<PartyManager> inviteHandler_;
    /// A SoundPak of the ObjectManager, made the first time an invitation is shown; 0 when none.
    uint32_t inviteSoundId_ = 0;
    bool inviteSoundTried_ = false;
    /// The inviters of the invitations that came while another was on screen, oldest first.
    std::vector<uint32_t> pendingInviters_;
    uint32_t currentInviter_ = 0;
};

} // namespace GAME
