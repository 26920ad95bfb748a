// Player-to-player trade for the local player. A trade runs as an invitation, an acceptance, a time
// in which both sides put items and gold on offer, and a finalization in which each side accepts;
// once both have accepted, each machine takes its own player's offer and gives him the partner's.
// Any change to either offer withdraws both acceptances, and an acceptance names the offer it
// accepts by the count of changes each side had made, so one that crossed a change of the other
// side is ignored rather than taken for an acceptance of the new offer. Neither machine completes
// on the acceptances alone: a side that holds both acceptances of one offer seals it, which it
// tells the partner with a second acceptance of that offer, and completes once the partner's seal
// arrives. A sealed offer can no longer be changed or cancelled by the local player, so a side that
// completed knows the other will too; a change or a cancel that the partner sent before he sealed
// undoes the seal, and then neither side completes. Items cross as replica records: the local offer
// holds copies under fresh ids (the original leaves the player once its copy is on offer), the
// partner's offer holds the copies made from the records he sent. Those copies live on this machine
// only; whatever the player gets back or receives is made anew for him, as any item he receives is.
// The trade window shows both offers and calls the operations below; the messages go through the
// GameEngine's network interface. Owned by the GameEngine; main thread only.
#pragma once

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Game/Items/InventorySack.h"

#include <array>
#include <cstdint>
#include <vector>

namespace GAME {

/// One side's offer: the items by id and place, whether this side has accepted it, and its gold.
class TradeState {
public:
    virtual ~TradeState() = default;

    InventorySack& GetItems() { return sack_; }
    const InventorySack& GetItems() const { return sack_; }
    bool IsAccepted() const { return accepted_; }
    int32_t GetGold() const { return gold_; }

private:
    friend class TradeManager;

    /// Empties the sack, clears the acceptance and the gold; the items are left alone.
    void Clear() {
        sack_.Clear();
        accepted_ = false;
        gold_ = 0;
    }

    InventorySack sack_;
    bool accepted_ = false;
    int32_t gold_ = 0;
};

class TradeManager {
public:
    /// The message type of the invitation's yes-or-no question.
    static constexpr int32_t kInviteQuestionType = 3;
    static constexpr const char* kInviteSound = "Records/Sounds/Soundpak/UI/PartyInviteMessagePak.dbr";
    /// How far apart, in world units, two players may stand for the party portrait's trade command
    /// to send an invitation.
    static constexpr float kMaxTradeDistance = 14.0f;

    TradeManager();
    virtual ~TradeManager();
    TradeManager(const TradeManager&) = delete;
    TradeManager& operator=(const TradeManager&) = delete;

    /// No trade runs and no invitation waits for the local player's answer.
    bool CanStartTrade() const { return !active_ && pendingInviterId_ == 0; }
    bool IsTrading() const { return active_; }
    uint32_t GetPartnerId() const { return partnerId_; }
    bool IsInvitationSent() const { return invitationSent_; }
    uint32_t GetInvitedId() const { return invitedId_; }
    uint32_t GetPendingInviterId() const { return pendingInviterId_; }
    TradeState& GetMyState() { return mine_; }
    TradeState& GetPartnerState() { return theirs_; }
    const TradeState& GetMyState() const { return mine_; }
    const TradeState& GetPartnerState() const { return theirs_; }
    /// How many changes the local player made to his offer and how many of the partner's reached
    /// this machine, this trade: the offer an acceptance names.
    uint32_t GetMyChanges() const { return myChanges_; }
    uint32_t GetPartnerChanges() const { return partnerChanges_; }
    /// Both acceptances of the offers as they stand are here and the partner was told so; the
    /// trade completes once his seal arrives, or ends if he changes or cancels it first.
    bool IsSealed() const { return sealed_; }

    /// Asks the target to trade; with flag clear it only sends the request. Asking again a player
    /// whose answer is awaited sends nothing: a second request would read as another inviter's.
    void RequestTrade(uint32_t targetId, bool flag);
    /// Whether the local player's request to that player waits for its answer.
    bool IsAwaitingAnswerFrom(uint32_t targetId) const { return invitationSent_ && invitedId_ == targetId; }
    /// Takes the local player's answer to an invitation, and saves the player once the goods a
    /// trade gave him have arrived. Every frame.
    void Update();
    /// Gold given to the local player arrived (on a client it comes back through the host).
    void OnGoldArrived(int32_t amount);
    /// The local player's machine changed his gold other than by a trade (a merchant's price).
    /// The host hands every change back in the order it was sent, so an arrival is matched with
    /// the change that caused it and not with a trade's gold of the same amount.
    void OnGoldSent(uint32_t playerId, int32_t amount);
    /// Items and gold the trades gave the local player that have not reached him yet.
    bool IsAwaitingGoods() const;

    /// What a player owns through trades beyond his sacks and purse.
    struct OwedGoods {
        std::vector<ItemReplicaInfo> items;
        int32_t gold = 0;
    };
    /// Saved with the player, so that a game that ends before they are his still gives them to
    /// him at his next load: the offer he put up while it is still his, the partner's offer and
    /// the gold it moves once the offers are sealed, and what ended trades gave him that has not
    /// arrived yet. Any player written is owed what his load found no room for; only the local
    /// player has trades.
    OwedGoods GetOwedGoods(uint32_t playerId) const;
    /// An item that the save of the player owed him and that found no room as he was loaded. It
    /// stays owed, and is given to him as a trade's goods are once he is the local player and in
    /// the world, where an item without room lands beside him.
    void OweFromLoad(uint32_t playerId, const ItemReplicaInfo& info);

    /// Offers a carried item of the local player: a copy under a fresh id goes into the local
    /// offer and the original leaves the player. False, with nothing offered, when no trade runs,
    /// the offers are sealed, the id names no item or the offer has no room; both acceptances are
    /// withdrawn when no trade runs.
    bool AddItem(uint32_t itemId);
    /// Takes an item out of the local offer: the player receives it back as a new item. Nothing
    /// happens while the offers are sealed.
    void RemoveItem(uint32_t itemId);
    /// Negative amounts are ignored, and so is every amount while the offers are sealed.
    void SetGold(int32_t amount);
    /// The local player accepts the offers as they stand; once he has, a further press sends
    /// nothing. Offering more gold than his purse can pay ends the trade instead.
    void Finalize();
    /// Gives the local offer back to the player, tells the other player when the id is not 0,
    /// and ends the trade or the invitation. Sealed offers are not cancelled: the partner may
    /// already have completed, and this machine completes as soon as his seal arrives.
    void Cancel(uint32_t otherId);
    /// The local player leaves the game: the partner of a trade whose offers are not sealed is told
    /// of the cancel while the link still carries it, as a cancel of the window tells him. The trade
    /// itself ends here as the window closes. Sealed offers are not called off.
    void TellPartnerOfLeaving() const;
    /// Destroys both offers' items and clears everything, without any message. Items a load owed
    /// a hero stay owed to him: they are his by his id, and go with him.
    void Reset();

    // What the other machines send; sender is the player who acts.
    void OnTradeInitiate(uint32_t senderId);
    /// A cancel of the partner's ends the trade and is answered with one; the answer to a cancel
    /// of the local player's, or the partner's own that crossed it, is taken without effect.
    void OnTradeCancel(uint32_t senderId);
    /// The counts name the offer the partner accepted: his changes to his own side, and how many of
    /// the local player's changes had reached him. An acceptance of any other offer is ignored; a
    /// second one of the offer already accepted is the partner's seal.
    void OnTradeFinalize(uint32_t senderId, uint32_t senderChanges, uint32_t receiverChanges);
    void OnTradeSetGold(uint32_t senderId, int32_t amount);
    /// The item is made under the record's own object id at the cell; an offer whose id is
    /// already in use, whose record makes no item or whose cell lies outside the sack is ignored.
    void OnTradeAddItem(uint32_t senderId, const std::array<float, 2>& cell, const ItemReplicaInfo& replica);
    void OnTradeRemoveItem(uint32_t senderId, uint32_t itemId);
    /// A player left the game: a trade or an invitation with him ends as if he had cancelled it,
    /// and the local offer goes back to the player. Offers sealed on the partner's acceptance of
    /// an offer the local player had already accepted are exchanged instead: the partner had the
    /// local acceptance when he sent his, or soon after, and his save holds the exchange.
    void OnPlayerLeft(uint32_t playerId);
    /// A client lost its host, which left, fell silent or sent it away: every other player of
    /// the game is beyond reach with it. A trade or an invitation ends as OnPlayerLeft ends it
    /// for the player who left, so that a sealed trade is judged by the one rule every machine
    /// applies to a partner gone without a word, here as well as on a host that lost this client.
    void OnExitGame(const GameEvent_ExitGame& event);

private:
    /// Also undoes a seal: only a change or a cancel of the partner's comes here while sealed.
    void ClearAcceptances();
    /// Writes what the player now owns, owed goods with it, while the game runs; false when a
    /// save was due and could not be written.
    static bool SaveNow();
    bool IsFromPartner(uint32_t senderId) const { return active_ && senderId != 0 && senderId == partnerId_; }
    /// A change of the local offer: both acceptances go, and the count the partner must name grows.
    void ChangeMyOffer() {
        ClearAcceptances();
        ++myChanges_;
    }
    /// A change of the partner's offer arrived; counted whether or not it could be shown.
    void ChangeTheirOffer() {
        ClearAcceptances();
        ++partnerChanges_;
    }
    /// The local offer's gold is more than the local player carries, less what he has spent that has
    /// not yet left his purse.
    bool IsOfferUnpaid() const;
    /// Sends an acceptance of the offers as they stand, naming them by the two counts.
    void SendFinalize() const;
    /// Both acceptances are here: the offers are sealed, the player saved and the partner told so;
    /// an unpaid offer or a failed save ends the trade instead. acceptedFirst: the local acceptance
    /// had left before the partner's arrived.
    void Seal(bool acceptedFirst);
    void Complete();
    /// Remembers items given to the local player; the player is saved once they are his.
    void Owe(const std::vector<ItemReplicaInfo>& items);
    void OweGold(int32_t amount);
    /// Drops the owed items that have reached the player.
    void ForgetArrivedItems();
    /// Gives the items owed since the load once the loaded player plays in the world.
    void GiveWhatTheLoadOwed();
    /// Saves the player once the owed goods are his. Until then every save carries them as owed,
    /// however long they take: a host that went away is noticed only after many seconds, and the
    /// game that then ends gives them to the player at his next load.
    void SaveWhenGoodsArrived();
    /// Cancel without the check for a seal: the trade ends whatever its state.
    void End(uint32_t otherId);
    /// Tells the sender the local player is busy and ends his invitation.
    void ReplyBusy(uint32_t senderId) const;
    void PlayInviteSound();

    uint32_t inviteSoundId_ = 0;
    bool inviteSoundTried_ = false;
    TradeState mine_;
    TradeState theirs_;
    bool invitationSent_ = false;
    bool active_ = false;
    uint32_t partnerId_ = 0;
    uint32_t pendingInviterId_ = 0;
    uint32_t invitedId_ = 0;
    /// Changes made to the local offer and changes of the partner's offer received, this trade.
    uint32_t myChanges_ = 0;
    uint32_t partnerChanges_ = 0;
    bool sealed_ = false;
    /// While sealed: the local acceptance left before the partner's arrived.
    bool acceptedFirst_ = false;
    /// What ended trades gave the local player, by record under the new item id, until it arrives.
    std::vector<ItemReplicaInfo> owedItems_;
    /// Every change of the local player's gold sent and not yet back, in the order sent; the
    /// trades' own are owed to him until they arrive.
    struct GoldOnItsWay {
        int32_t amount = 0;
        bool owed = false;
    };
    std::vector<GoldOnItsWay> goldOnItsWay_;
    /// Items that found no room as the player of that id was loaded, not yet given to him.
    uint32_t loadedPlayerId_ = 0;
    std::vector<ItemReplicaInfo> owedFromLoad_;
    /// Partners whose answer to a cancel of ours is still on its way, once for each cancel.
    std::vector<uint32_t> cancelsAwaited_;
    bool resultUnsaved_ = false;
    ExitGameHandler<TradeManager> exitGameHandler_;
};

} // namespace GAME
