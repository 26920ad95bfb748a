#include "Game/Items/TradeManager.h"

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/MessageQueue.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace GAME {

namespace {

GameEngineNetworkInterface* Network() {
    return TheGameEngine().GetNetworkInterface();
}

uint32_t LocalPlayerId() {
    return TheGameEngine().GetLocalPlayerId();
}

} // namespace

TradeManager::TradeManager() {
    exitGameHandler_.SetOwner(this);
}

TradeManager::~TradeManager() {
    exitGameHandler_.SetOwner(nullptr);
    ObjectManager& objects = ObjectManager::Instance();
    mine_.sack_.DestroyAllItems();
    theirs_.sack_.DestroyAllItems();
    if (Object* sound = objects.GetObject(inviteSoundId_); sound != nullptr) {
        objects.DestroyObject(sound, __FILE__, __LINE__);
    }
}

void TradeManager::RequestTrade(uint32_t targetId, bool flag) {
    if (flag && IsAwaitingAnswerFrom(targetId)) {
        return;
    }
    invitationSent_ = flag;
    if (flag) {
        invitedId_ = targetId;
    }
    if (GameEngineNetworkInterface* network = Network(); network != nullptr) {
        network->TradeInitiate(LocalPlayerId(), targetId);
    }
}

void TradeManager::ReplyBusy(uint32_t senderId) const {
    GameEngineNetworkInterface* network = Network();
    if (network == nullptr) {
        return;
    }
    const uint32_t localId = LocalPlayerId();
    network->SendRemoteMessage(senderId, localId, false, "tagTradeError01");
    network->TradeCancel(localId, senderId);
}

void TradeManager::PlayInviteSound() {
    ObjectManager& objects = ObjectManager::Instance();
    if (!inviteSoundTried_) {
        inviteSoundTried_ = true;
        const auto* made = objects.CreateObjectFromFile<SoundPak>(kInviteSound);
        inviteSoundId_ = made != nullptr ? made->GetObjectId() : 0;
    }
    if (auto* sound = objects.GetObject<SoundPak>(inviteSoundId_); sound != nullptr) {
        sound->Play(true, nullptr, 1.0f);
    }
}

void TradeManager::OnTradeInitiate(uint32_t senderId) {
    if (senderId == 0 || senderId == LocalPlayerId()) {
        return;
    }
    if (invitationSent_) {
        if (senderId == invitedId_) {
            partnerId_ = senderId;
            invitationSent_ = false;
            active_ = true;
        } else {
            ReplyBusy(senderId);
        }
        return;
    }
    if (partnerId_ == 0 && pendingInviterId_ == 0) {
        TheGameEngine().GetMessageQueue().AddMessageTag(MessageButtons::YesOrNo, 0, kInviteQuestionType,
                                                        "tagTradeError03", true, senderId, true);
        PlayInviteSound();
        pendingInviterId_ = senderId;
        return;
    }
    // The partner, or the player whose question is still up asking again: nothing new.
    if (senderId == partnerId_ || senderId == pendingInviterId_) {
        return;
    }
    ReplyBusy(senderId);
}

void TradeManager::Update() {
    GiveWhatTheLoadOwed();
    SaveWhenGoodsArrived();
    if (pendingInviterId_ == 0) {
        return;
    }
    MessageQueue& messages = TheGameEngine().GetMessageQueue();
    if (messages.CountReplies(kInviteQuestionType) == 0) {
        return;
    }
    const bool accepted = ReplyAnswer(messages.TakeReply(kInviteQuestionType));
    const uint32_t inviterId = pendingInviterId_;
    const uint32_t localId = LocalPlayerId();
    GameEngineNetworkInterface* network = Network();
    if (accepted) {
        partnerId_ = inviterId;
        invitationSent_ = false;
        if (network != nullptr) {
            network->TradeInitiate(localId, partnerId_);
        }
        active_ = true;
    } else {
        if (network != nullptr) {
            network->SendRemoteMessage(inviterId, localId, false, "tagTradeError02");
        }
        Cancel(inviterId);
    }
    pendingInviterId_ = 0;
}

void TradeManager::Owe(const std::vector<ItemReplicaInfo>& items) {
    if (items.empty()) {
        return;
    }
    owedItems_.insert(owedItems_.end(), items.begin(), items.end());
    resultUnsaved_ = true;
}

void TradeManager::OweGold(int32_t amount) {
    goldOnItsWay_.push_back({amount, true});
    resultUnsaved_ = true;
}

void TradeManager::OnGoldSent(uint32_t playerId, int32_t amount) {
    if (amount != 0 && playerId != 0 && playerId == LocalPlayerId()) {
        goldOnItsWay_.push_back({amount, false});
    }
}

void TradeManager::OnGoldArrived(int32_t amount) {
    // Changes come back in the order they were sent, so the first of that amount is the one that
    // arrived; the amount is compared all the same, so that one that never returns misleads no
    // later arrival.
    const auto sent = std::find_if(goldOnItsWay_.begin(), goldOnItsWay_.end(),
                                   [amount](const GoldOnItsWay& gold) { return gold.amount == amount; });
    if (sent != goldOnItsWay_.end()) {
        goldOnItsWay_.erase(sent);
    }
}

bool TradeManager::IsAwaitingGoods() const {
    return !owedItems_.empty() ||
           std::any_of(goldOnItsWay_.begin(), goldOnItsWay_.end(), [](const GoldOnItsWay& gold) { return gold.owed; });
}

void TradeManager::SaveWhenGoodsArrived() {
    // Looked for every frame, during a trade too: an item that has arrived may be offered, sold
    // or dropped soon after, and must not be owed again once it is gone.
    ForgetArrivedItems();
    // While a trade runs nothing is saved anyway; its end writes what it leaves.
    if (!resultUnsaved_ || active_ || IsAwaitingGoods()) {
        return;
    }
    resultUnsaved_ = false;
    TheGameEngine().SavePlayer();
}

void TradeManager::OweFromLoad(uint32_t playerId, const ItemReplicaInfo& info) {
    if (playerId != loadedPlayerId_) {
        owedFromLoad_.clear();
        loadedPlayerId_ = playerId;
    }
    owedFromLoad_.push_back(info);
}

void TradeManager::GiveWhatTheLoadOwed() {
    if (owedFromLoad_.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const auto* player = objects.GetObject<Entity>(loadedPlayerId_);
    if (player == nullptr) {
        // That hero's game has ended, and his saves carried these.
        owedFromLoad_.clear();
        loadedPlayerId_ = 0;
        return;
    }
    if (LocalPlayerId() != loadedPlayerId_ || !player->IsInWorld()) {
        return;
    }
    std::vector<ItemReplicaInfo> given = std::exchange(owedFromLoad_, {});
    GameEngine& rules = TheGameEngine();
    for (ItemReplicaInfo& info : given) {
        info.objectId = objects.NewObjectId();
        rules.CreateItem(loadedPlayerId_, player->GetCoords(), info, false);
    }
    Owe(given);
}

void TradeManager::ForgetArrivedItems() {
    ObjectManager& objects = ObjectManager::Instance();
    std::erase_if(owedItems_, [&](const ItemReplicaInfo& info) { return objects.GetObject(info.objectId) != nullptr; });
}

TradeManager::OwedGoods TradeManager::GetOwedGoods(uint32_t playerId) const {
    OwedGoods owed;
    // A hero loaded and written again before he plays, as joining a game for another difficulty
    // or an import does, keeps what his load could not give him.
    if (playerId != 0 && playerId == loadedPlayerId_) {
        owed.items = owedFromLoad_;
    }
    if (playerId == 0 || playerId != LocalPlayerId()) {
        return owed;
    }
    ObjectManager& objects = ObjectManager::Instance();
    for (const ItemReplicaInfo& info : owedItems_) {
        if (objects.GetObject(info.objectId) == nullptr) {
            owed.items.push_back(info);
        }
    }
    // Summed wide: two large amounts must not wrap into a debt. No purse holds more than the
    // most gold there is, so an amount beyond it gives the same purse.
    int64_t gold = 0;
    for (const GoldOnItsWay& sent : goldOnItsWay_) {
        if (sent.owed) {
            gold += sent.amount;
        }
    }
    const auto clamped = [](int64_t amount) {
        return static_cast<int32_t>(std::clamp<int64_t>(amount, -Character::kMaxGold, Character::kMaxGold));
    };
    owed.gold = clamped(gold);
    if (!active_) {
        return owed;
    }
    // Until the offers are sealed a trade may still end with nothing exchanged, and the local
    // offer left the player's sacks; once sealed, this machine completes whatever happens.
    const TradeState& coming = sealed_ ? theirs_ : mine_;
    for (const auto& [id, rect] : coming.sack_.GetPlacements()) {
        if (const Item* item = objects.GetObject<Item>(id); item != nullptr) {
            owed.items.push_back(item->GetCurrentReplicaInfo());
        }
    }
    if (sealed_) {
        owed.gold = clamped(gold + theirs_.gold_ - mine_.gold_);
    }
    return owed;
}

bool TradeManager::SaveNow() {
    GameEngine& rules = TheGameEngine();
    // Without a game interface there is no file to keep up to date. The save cannot wait for an
    // item the player carries to land: the seal leaves as soon as it is written.
    return rules.SavePlayerNow() || rules.GetGameUIInterface() == nullptr;
}

void TradeManager::ClearAcceptances() {
    mine_.accepted_ = false;
    theirs_.accepted_ = false;
    if (sealed_) {
        // The last save gives the player the partner's offer: it must give him back his own.
        sealed_ = false;
        SaveNow();
    }
}

void TradeManager::Cancel(uint32_t otherId) {
    if (sealed_) {
        Log(LogLevel::Information, "Trade: the offers are sealed; the trade completes once the partner's seal arrives");
        return;
    }
    End(otherId);
}

void TradeManager::End(uint32_t otherId) {
    const bool wasSealed = sealed_;
    // Both offers hold copies: the local one goes back to the player as new items, the
    // partner's is only a picture of what his machine holds.
    Owe(mine_.sack_.DropAllToWorld());
    theirs_.sack_.DestroyAllItems();
    if (otherId != 0) {
        // The partner answers the cancel of a trade with his own, unless his crossed this one.
        if (active_ && otherId == partnerId_) {
            cancelsAwaited_.push_back(otherId);
        }
        if (GameEngineNetworkInterface* network = Network(); network != nullptr) {
            network->TradeCancel(LocalPlayerId(), otherId);
        }
    }
    partnerId_ = 0;
    pendingInviterId_ = 0;
    invitedId_ = 0;
    invitationSent_ = false;
    active_ = false;
    myChanges_ = 0;
    partnerChanges_ = 0;
    sealed_ = false;
    mine_.Clear();
    theirs_.Clear();
    // The last save holds the sealed offers as exchanged; what the player is owed now replaces it.
    if (wasSealed && SaveNow()) {
        // What came at once is in this save already and need not be written a second time.
        ForgetArrivedItems();
        if (!IsAwaitingGoods()) {
            resultUnsaved_ = false;
        }
    }
}

void TradeManager::TellPartnerOfLeaving() const {
    // Without it the partner hears only that the player left, which cannot tell him whether this
    // side had sealed: a partner who sealed on this player's acceptance would take the exchange.
    if (!active_ || sealed_ || partnerId_ == 0) {
        return;
    }
    if (GameEngineNetworkInterface* network = Network(); network != nullptr) {
        network->TradeCancel(LocalPlayerId(), partnerId_);
    }
}

void TradeManager::OnTradeCancel(uint32_t senderId) {
    if (senderId == 0) {
        return;
    }
    // The answer to a cancel of ours, or the partner's own cancel that crossed it, belongs to the
    // trade that ended: it must not end an invitation sent since.
    if (const auto awaited = std::find(cancelsAwaited_.begin(), cancelsAwaited_.end(), senderId);
        awaited != cancelsAwaited_.end()) {
        cancelsAwaited_.erase(awaited);
        return;
    }
    const bool fromPartner = partnerId_ != 0 && senderId == partnerId_;
    const bool fromInvited = invitationSent_ && senderId == invitedId_;
    if (!(fromPartner || fromInvited)) {
        return;
    }
    // A sealed trade ends too: the partner cancelled before he sealed, so he never completes.
    End(0);
    // Answered, so that the partner knows which cancel closes the trade he ended.
    if (fromPartner) {
        if (GameEngineNetworkInterface* network = Network(); network != nullptr) {
            network->TradeCancel(LocalPlayerId(), senderId);
        }
    }
}

void TradeManager::OnPlayerLeft(uint32_t playerId) {
    if (playerId == 0) {
        return;
    }
    std::erase(cancelsAwaited_, playerId);
    if (playerId == pendingInviterId_) {
        // Nobody is left to answer: the question goes too.
        TheGameEngine().GetMessageQueue().RemoveType(kInviteQuestionType);
        pendingInviterId_ = 0;
    }
    if (active_ && playerId == partnerId_ && sealed_ && acceptedFirst_) {
        // His machine saves the exchange the moment it holds both acceptances. This side's left
        // before his arrived, so he had it when he accepted, and sealed in the same step, or it
        // crossed his on the way. Either way his seal is what failed to arrive, and his save,
        // like this side's, holds the exchange. Had his acceptance been here first, this side's
        // was still on its way to him: he most likely left before it reached him, with his save
        // holding his offer as his, and the trade ends below as his cancel.
        Log(LogLevel::Information, "Trade: the partner left while the offers were sealed; the exchange stands");
        Complete();
        return;
    }
    if ((active_ && playerId == partnerId_) || (invitationSent_ && playerId == invitedId_)) {
        End(0);
    }
}

void TradeManager::OnExitGame(const GameEvent_ExitGame& /*event*/) {
    // Without a host nothing more arrives: a sealed offer waits for no seal, and neither the
    // partner's cancel nor his change can come. The ids are taken first, as the first end clears them.
    for (const uint32_t id : {partnerId_, pendingInviterId_, invitedId_}) {
        if (id != 0) {
            OnPlayerLeft(id);
        }
    }
}

bool TradeManager::AddItem(uint32_t itemId) {
    // An add that offers nothing during a trade leaves the acceptances alone: the partner is not
    // told of it, and an acceptance withdrawn here alone would let his machine complete while this
    // one gives the offer back.
    if (!active_) {
        ClearAcceptances();
        return false;
    }
    if (sealed_) {
        return false;
    }
    ObjectManager& objects = ObjectManager::Instance();
    Item* original = objects.GetObject<Item>(itemId);
    if (original == nullptr) {
        return false;
    }
    ItemReplicaInfo replica;
    original->GetReplicaInfo(replica);
    replica.objectId = objects.NewObjectId();
    Item* copy = Item::CreateFromReplicaInfo(replica);
    if (copy == nullptr) {
        return false;
    }
    const auto [x, y] = mine_.sack_.AddItemFirstFit(*copy);
    if (x == -1.0f && y == -1.0f) {
        objects.DestroyObject(copy, __FILE__, __LINE__);
        return false;
    }
    copy->GetReplicaInfo(replica);
    ChangeMyOffer();
    // The copy stands for the original from now on; a cancel gives the player a new one.
    if (Player* player = TheGameEngine().GetLocalPlayer(); player != nullptr) {
        if (auto* controller = objects.GetObject<ControllerCharacter>(player->GetControllerId());
            controller != nullptr) {
            controller->RemoveItem(itemId);
        }
    }
    const auto [cellX, cellY] = mine_.sack_.PositionToCell(x, y);
    if (GameEngineNetworkInterface* network = Network(); network != nullptr) {
        network->TradeAddItem(LocalPlayerId(), partnerId_, {static_cast<float>(cellX), static_cast<float>(cellY)},
                              replica);
    }
    return true;
}

void TradeManager::OnTradeAddItem(uint32_t senderId, const std::array<float, 2>& cell, const ItemReplicaInfo& replica) {
    if (!IsFromPartner(senderId)) {
        return;
    }
    ChangeTheirOffer();
    ObjectManager& objects = ObjectManager::Instance();
    const InventorySack& sack = theirs_.sack_;
    const bool cellInSack = std::isfinite(cell[0]) && std::isfinite(cell[1]) && cell[0] >= 0.0f && cell[1] >= 0.0f &&
                            cell[0] < static_cast<float>(sack.GetColumns()) &&
                            cell[1] < static_cast<float>(sack.GetRows());
    if (replica.objectId == 0 || objects.GetObject(replica.objectId) != nullptr || !cellInSack) {
        Log(LogLevel::Error, "Trade: ignored the offer of item %u at cell (%g, %g)", replica.objectId,
            static_cast<double>(cell[0]), static_cast<double>(cell[1]));
        return;
    }
    Item* item = Item::CreateFromReplicaInfo(replica);
    if (item == nullptr) {
        Log(LogLevel::Error, "Trade: the offered record \"%s\" makes no item", replica.baseName.c_str());
        return;
    }
    const auto [x, y] = InventorySack::CellToPosition(static_cast<int32_t>(cell[0]), static_cast<int32_t>(cell[1]));
    float width = 0.0f;
    float height = 0.0f;
    const bool fits =
        InventorySack::GetItemSize(*item, width, height) &&
        x + width <=
            static_cast<float>(sack.GetColumns()) * InventorySack::kCellSize + InventorySack::kOverlapTolerance &&
        y + height <= static_cast<float>(sack.GetRows()) * InventorySack::kCellSize + InventorySack::kOverlapTolerance;
    if (!fits || !theirs_.sack_.AddItemAt({x, y}, {1.0f, 1.0f}, *item, true)) {
        Log(LogLevel::Error, "Trade: the offered item %u does not fit the sack at (%g, %g)", replica.objectId,
            static_cast<double>(cell[0]), static_cast<double>(cell[1]));
        objects.DestroyObject(item, __FILE__, __LINE__);
    }
}

void TradeManager::RemoveItem(uint32_t itemId) {
    if (!active_ || sealed_) {
        return;
    }
    ChangeMyOffer();
    // The copy is known to this machine alone: the player gets the item back as a new one, made
    // the way every item he receives is made, and the copy goes.
    if (ItemReplicaInfo given = mine_.sack_.DropItemToWorld(itemId); given.objectId != 0) {
        Owe({given});
    }
    if (GameEngineNetworkInterface* network = Network(); network != nullptr) {
        network->TradeRemoveItem(LocalPlayerId(), partnerId_, itemId);
    }
}

void TradeManager::OnTradeRemoveItem(uint32_t senderId, uint32_t itemId) {
    if (!IsFromPartner(senderId)) {
        return;
    }
    ChangeTheirOffer();
    if (!theirs_.sack_.RemoveItem(itemId)) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* item = objects.GetObject(itemId); item != nullptr) {
        objects.DestroyObject(item, __FILE__, __LINE__);
    }
}

void TradeManager::SetGold(int32_t amount) {
    if (!active_ || sealed_ || amount < 0) {
        return;
    }
    ChangeMyOffer();
    mine_.gold_ = amount;
    if (GameEngineNetworkInterface* network = Network(); network != nullptr) {
        network->TradeSetGold(LocalPlayerId(), partnerId_, amount);
    }
}

void TradeManager::OnTradeSetGold(uint32_t senderId, int32_t amount) {
    if (!IsFromPartner(senderId)) {
        return;
    }
    // A negative amount is refused, but it still counts among the partner's changes.
    ChangeTheirOffer();
    if (amount < 0) {
        return;
    }
    theirs_.gold_ = amount;
}

bool TradeManager::IsOfferUnpaid() const {
    if (mine_.gold_ <= 0) {
        return false;
    }
    const Player* player = TheGameEngine().GetLocalPlayer();
    if (player == nullptr) {
        return true;
    }
    // Gold the player has spent (a merchant's price, an earlier trade's offer) leaves his purse only
    // once the host hands the change back, but it is no longer his to offer. Gold coming to him is
    // not counted before it is here.
    int64_t purse = player->GetMoney();
    for (const GoldOnItsWay& gold : goldOnItsWay_) {
        purse += std::min(gold.amount, 0);
    }
    return mine_.gold_ > purse;
}

void TradeManager::SendFinalize() const {
    if (GameEngineNetworkInterface* network = Network(); network != nullptr) {
        network->TradeFinalize(LocalPlayerId(), partnerId_, myChanges_, partnerChanges_);
    }
}

void TradeManager::Finalize() {
    // A second acceptance of the same offers would be taken for the seal.
    if (!active_ || mine_.accepted_) {
        return;
    }
    // An offer the purse cannot pay is never accepted: the partner would take gold nobody has.
    if (IsOfferUnpaid()) {
        End(partnerId_);
        return;
    }
    SendFinalize();
    mine_.accepted_ = true;
    if (theirs_.accepted_) {
        Seal(false);
    }
}

void TradeManager::Seal(bool acceptedFirst) {
    // The last moment this side may still back out: the partner completes only on this side's
    // seal, so a cancel sent now ends the trade on both machines.
    if (IsOfferUnpaid()) {
        End(partnerId_);
        return;
    }
    sealed_ = true;
    acceptedFirst_ = acceptedFirst;
    // Saved before the seal leaves: once the partner has it he completes, and so does this
    // machine on his seal, so a player whose game ends from here on is loaded with the exchange.
    // A file that could not be written still holds the offer as his: the seal is not sent, and
    // the trade ends here as a cancel, which ends it on the partner's machine too.
    if (!SaveNow()) {
        Log(LogLevel::Error, "Trade: the player could not be saved before sealing; the trade is cancelled");
        sealed_ = false;
        End(partnerId_);
        return;
    }
    SendFinalize();
}

void TradeManager::OnTradeFinalize(uint32_t senderId, uint32_t senderChanges, uint32_t receiverChanges) {
    if (!IsFromPartner(senderId)) {
        return;
    }
    if (senderChanges != partnerChanges_ || receiverChanges != myChanges_) {
        Log(LogLevel::Information, "Trade: ignored an acceptance of an older offer (%u, %u; now %u, %u)", senderChanges,
            receiverChanges, partnerChanges_, myChanges_);
        return;
    }
    if (theirs_.accepted_) {
        // The partner holds both acceptances and can no longer back out.
        if (sealed_) {
            Complete();
        } else {
            Log(LogLevel::Error, "Trade: the partner sealed offers this side has not accepted");
        }
        return;
    }
    theirs_.accepted_ = true;
    if (mine_.accepted_) {
        Seal(true);
    }
}

void TradeManager::Complete() {
    if (!active_) {
        return;
    }
    // The purse was checked when sealing; the partner completes now whatever this side does.
    // The originals left the player when they were offered; the copies are no longer needed.
    // They are destroyed here only: the partner's machine holds its own objects of the same ids.
    mine_.sack_.DestroyAllItems();
    const uint32_t localId = LocalPlayerId();
    if (GameEngineNetworkInterface* network = Network(); network != nullptr) {
        // Owed before sent: where the gold moves at once, it arrives inside the call.
        if (theirs_.gold_ != 0) {
            OweGold(theirs_.gold_);
            network->GiveGold(localId, theirs_.gold_);
        }
        if (mine_.gold_ != 0) {
            OweGold(-mine_.gold_);
            network->GiveGold(localId, -mine_.gold_);
        }
    }
    Owe(theirs_.sack_.DropAllToWorld());
    // The save made as the offers were sealed holds this exchange, with whatever else was owed
    // then, and a file that owes the goods gives the same hero as one that holds them: the
    // trade's end writes nothing more, and the player is next saved as the trade window closes.
    sealed_ = false;
    // The partner is not told: he completes on this side's seal, which left before his own arrived
    // here. A cancel sent now could reach him after he has asked this player to trade anew, and
    // would end that invitation.
    End(0);
    resultUnsaved_ = false;
}

void TradeManager::Reset() {
    mine_.sack_.DestroyAllItems();
    theirs_.sack_.DestroyAllItems();
    mine_.Clear();
    theirs_.Clear();
    invitationSent_ = false;
    active_ = false;
    partnerId_ = 0;
    pendingInviterId_ = 0;
    invitedId_ = 0;
    myChanges_ = 0;
    partnerChanges_ = 0;
    sealed_ = false;
    cancelsAwaited_.clear();
    owedItems_.clear();
    goldOnItsWay_.clear();
    resultUnsaved_ = false;
}

} // namespace GAME
