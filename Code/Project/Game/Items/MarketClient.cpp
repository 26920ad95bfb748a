/*
 * Runs the player's side of trading with one merchant. A market update brings a record, level and
 * seed; the stock is generated from them into queues, and each Update turns at most one queued
 * entry per queue into an item in a tab's sack. Stock purchases are two-step: the entry is marked
 * requested and sent off, and gold and goods move when the confirmation arrives. Static and
 * buy-back goods are paid for and delivered at once. Stock entries are known to the network by
 * their index, so creation order has to match on every machine. Purchase records let goods go back
 * at full price until the pane closes.
 */
#include "Game/Items/MarketClient.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <limits>

namespace GAME {

namespace {

// Entry states are kept as plain uint32_t, the form in which OnPurchaseDenied and OnStatusUpdate
// receive them, so the enum values are cast once here for comparing.
constexpr uint32_t kAvailable = static_cast<uint32_t>(MarketItemState::Available);
constexpr uint32_t kRequested = static_cast<uint32_t>(MarketItemState::Requested);
constexpr uint32_t kSold = static_cast<uint32_t>(MarketItemState::Sold);

// May be null, so callers test the result before using it.
GameEngineNetworkInterface* Network() {
    return TheGameEngine().GetNetworkInterface();
}

// Id 0 stands for no item and is answered with null without asking the object manager.
Item* FindItem(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Item>(id) : nullptr;
}

Character* LocalCharacter() {
    const uint32_t id = TheGameEngine().GetLocalPlayerId();
    return id != 0 ? ObjectManager::Instance().GetObject<Character>(id) : nullptr;
}

/// The local player's controller, which keeps its equipment and sacks.
ControllerPlayer* LocalController() {
    // Goes from player to controller by id; a missing player yields id 0 and so null, which
    // callers have to handle.
    Character* player = LocalCharacter();
    const uint32_t id = player != nullptr ? player->GetControllerId() : 0;
    return id != 0 ? ObjectManager::Instance().GetObject<ControllerPlayer>(id) : nullptr;
}

/// A free equipment place (when allowed) or sack room for the item.
bool LocalPlayerHasRoom(uint32_t itemId, bool equipping) {
    ControllerPlayer* controller = LocalController();
    if (controller == nullptr) {
        return false;
    }
    // The equipment is tried only when equipping is allowed. Otherwise, or when no place takes the
    // item, any sack with room will do.
    return (equipping && controller->GetEquipmentCtrl().CanEquipItem(itemId)) ||
           controller->GetInventoryCtrl().CanFitAnywhere(itemId);
}

/// Whether the sack index (-1 the focused one) names the sack the local player has in focus.
bool IsFocusedSack(int32_t sack) {
    ControllerPlayer* controller = LocalController();
    // Index -1 passes even without a controller, while a numbered sack needs a controller whose
    // focused sack has that number.
    return sack == -1 || (controller != nullptr && controller->GetInventoryCtrl().GetFocusedSack() == sack);
}

uint32_t LocalPlayerId() {
    return TheGameEngine().GetLocalPlayerId();
}

/// The sack of a tab: 0 melee, 1 ranged, 2 armour, 3 misc, 4 buy-back.
size_t SackIndexOfTab(int32_t tab) {
    switch (static_cast<MarketClient::Tab>(tab)) {
    case MarketClient::Tab::Armor:
        return 2;
    case MarketClient::Tab::Melee:
        return 0;
    case MarketClient::Tab::Ranged:
        return 1;
    case MarketClient::Tab::Misc:
        return 3;
    default:
        return 4;
    }
}

} // namespace

// The kinds get a pointer back to this object, so it must stay at the same address for as long as
// they live. Sacks get their size here, before any item is placed.
MarketClient::MarketClient(uint32_t merchantId) : merchantId_(merchantId), kinds_(CreateMarketKinds()) {
    for (const std::unique_ptr<MarketMiniMart>& kind : kinds_) {
        kind->SetMarket(this);
    }
    for (InventorySack& sack : sacks_) {
        sack.SetSize(kSackWidth, kSackHeight, SackPlacement::RowByRow);
    }
}

// The items behind the three lists were created for this market, so they are destroyed with it.
// Copies handed to the player have object ids of their own and are not touched.
MarketClient::~MarketClient() {
    ClearList(stockList_);
    ClearList(staticList_);
    ClearList(buyBackList_);
}

// Destroys the items of a list and empties it. An entry does not record its sack, so the id is
// removed from each of them, and this happens before the item is destroyed so that no sack is left
// naming a dead object.
void MarketClient::ClearList(std::vector<MarketEntry>& list) {
    ObjectManager& objects = ObjectManager::Instance();
    for (const MarketEntry& entry : list) {
        for (InventorySack& sack : sacks_) {
            sack.RemoveItem(entry.itemId);
        }
        // An item that is already gone is skipped; its entry still disappears with the list.
        if (Object* item = entry.itemId != 0 ? objects.GetObject(entry.itemId) : nullptr) {
            objects.DestroyObject(item, __FILE__, __LINE__);
        }
    }
    list.clear();
}

InventorySack& MarketClient::GetSack(int32_t tab) {
    return sacks_[SackIndexOfTab(tab)];
}

// Categories 1 to 3 double as tab numbers; anything else, such as 0 or 7, lands in the Misc sack.
InventorySack& MarketClient::SackOfCategory(int32_t category) {
    return GetSack(category >= 1 && category <= 3 ? category : static_cast<int32_t>(Tab::Misc));
}

void MarketClient::ShowNotice(const char* tag) {
    TheGameEngine().GetMessageQueue().AddMessageTag(MessageButtons::Confirm, 0, 0, tag, false, 0, false);
}

// Sends a pending update request once, then creates at most one stock item and one static item.
// Ten queued stock items therefore need ten calls, and until then the stock list is shorter than
// the full shelf.
void MarketClient::Update() {
    if (updateRequestPending_) {
        // Cleared whether or not there is a network interface, so the request is not repeated on
        // the next call.
        updateRequestPending_ = false;
        if (GameEngineNetworkInterface* network = Network()) {
            network->MarketUpdateRequest(static_cast<int32_t>(merchantId_));
        }
    }
    if (!stockQueue_.empty()) {
        MaterializeStockItem();
    }
    if (!staticQueue_.empty()) {
        MaterializeStaticItem();
    }
}

// The same record, level and seed mean the shelf is unchanged and only the sold marks are
// refreshed; any difference rebuilds it from the seed.
void MarketClient::OnMarketUpdate(const std::string& record, uint32_t level, uint32_t seed,
                                  const std::vector<uint32_t>& sold) {
    if (IsSamePath(record, merchantRecord_) && level == level_ && seed == seed_) {
        // Sold marks are first taken back, so an item returned to the shelf becomes available
        // again. If entry 2 was sold and the new list holds only 1, entry 2 reopens and entry 1
        // closes. Requested entries keep their state unless the list names them.
        for (MarketEntry& entry : stockList_) {
            if (entry.state == kSold) {
                entry.state = kAvailable;
            }
        }
        for (MarketEntry& entry : stockList_) {
            if (std::find(sold.begin(), sold.end(), entry.index) != sold.end()) {
                entry.state = kSold;
            }
        }
    } else {
        merchantRecord_ = record;
        level_ = level;
        seed_ = seed;
        RandomUniform random;
        random.Seed(seed);
        // Settings come before the stock, because GenerateStock queues the potions read here and
        // later pricing uses the cost adjustment.
        LoadSettings();
        GenerateStock(random);
    }
    // Kept for entries that are still queued: MaterializeStockItem looks up its new index here,
    // since the loops above reach only entries that already exist.
    soldIndices_ = sold;
}

void MarketClient::LoadSettings() {
    const LoadTable& record = ObjectManager::Instance().LoadTable(merchantRecord_);
    healthPotion_ = record.GetString("marketHealthPotion", "");
    manaPotion_ = record.GetString("marketManaPotion", "");
    costAdjustment_ = record.GetFloat("marketCostAdjustment", 0.0f);
    depreciation_ = record.GetFloat("marketDepreciation", 0.0f);
    maxPlayerPurchase_ = record.GetInt("maxPlayerPurchase", 0);
}

// Forgets purchases and open requests of the former shelf, since their indices and item ids mean
// nothing on the new one, then empties the lists and queues the new goods. With an empty merchant
// record the market stays empty.
void MarketClient::GenerateStock(RandomUniform& random) {
    stockPurchases_.clear();
    staticPurchases_.clear();
    pendingRequests_.clear();
    ClearList(buyBackList_);
    ClearList(staticList_);
    ClearList(stockList_);
    for (size_t index : {4u, 0u, 1u, 2u}) {
        sacks_[index].Clear();
    }
    // Items of an earlier shelf still waiting would take the first indices of this one, and the
    // indices must follow the generation order on every machine.
    stockQueue_.clear();
    staticQueue_.clear();
    if (merchantRecord_.empty()) {
        return;
    }
    // Potions enter the static queue first, health before mana, and an empty name adds none. Their
    // seeds do not use the passed generator, so they leave the shelf's random sequence unchanged.
    for (const std::string& potion : {healthPotion_, manaPotion_}) {
        if (!potion.empty()) {
            ItemReplicaInfo record;
            record.baseName = potion;
            record.seed = TheGameEngine().GenerateRandomSeed();
            staticQueue_.push_back(std::move(record));
        }
    }
    const LoadTable& record = ObjectManager::Instance().LoadTable(merchantRecord_);
    // The limited kinds share one generator, so each kind's draws depend on those before it.
    // Changing the order of the kinds changes the shelf that a given seed produces.
    for (const std::unique_ptr<MarketMiniMart>& kind : kinds_) {
        // A kind that is not a MarketKind has no row and counts as limited, so it draws from the
        // seeded generator.
        const auto* row = dynamic_cast<const MarketKind*>(kind.get());
        const bool unlimited = row != nullptr && row->GetRow().unlimited;
        if (unlimited) {
            // The unlimited goods come from the shared source and may differ between machines.
            kind->GenerateStock(record, level_, TheGameEngine().GetRandom());
        } else {
            kind->GenerateStock(record, level_, random);
        }
    }
}

// Adds a signed change to a cost and keeps the result between 0 and 2147483647: cost 100 with
// change -150 gives 0. The upper bound is what lets other methods cast a price to int32_t without
// loss.
uint32_t MarketClient::AdjustedPrice(uint32_t cost, double change) {
    // A discount below -100 percent or a depreciation above 100 percent would take the price
    // below 0, which an unsigned price would wrap into a fortune.
    const int64_t price = int64_t{cost} + SaturatingCast<int64_t>(change);
    return static_cast<uint32_t>(std::clamp<int64_t>(price, 0, std::numeric_limits<int32_t>::max()));
}

// The adjustment is a percentage on top of the item's cost: cost 200 with an adjustment of 25
// gives 250, and with -25 gives 150.
uint32_t MarketClient::PriceOf(const Item& item) const {
    // In double precision, so that 50 percent of 40 is 20 and not a hair below it.
    const uint32_t cost = item.GetCost();
    return AdjustedPrice(cost, static_cast<double>(cost) * 0.01 * static_cast<double>(costAdjustment_));
}

// Turns the front of the stock queue into an item, a sack placement and a list entry. The queue
// must not be empty; Update checks that.
void MarketClient::MaterializeStockItem() {
    // Copied rather than referenced, because pop_front destroys the queue's element.
    const ItemReplicaInfo replica = stockQueue_.front();
    stockQueue_.pop_front();
    Item* item = Item::CreateFromReplicaInfo(replica);
    if (item == nullptr) {
        return;
    }
    SackOfCategory(static_cast<int32_t>(item->GetMarketCategory())).AddItem(*item, false);
    MarketEntry entry;
    // The index is the position in the list, and a replica that yields no item uses none up: if
    // the third one fails, the fourth gets index 2. Other methods use the index directly as a
    // subscript, so entries may not be reordered or erased singly.
    entry.index = static_cast<uint32_t>(stockList_.size());
    entry.itemId = item->GetObjectId();
    entry.price = PriceOf(*item);
    entry.replica = replica;
    const auto sold = std::find(soldIndices_.begin(), soldIndices_.end(), entry.index);
    if (sold != soldIndices_.end()) {
        entry.state = kSold;
        // Each sold index is consumed by the one entry that matches it.
        soldIndices_.erase(sold);
    }
    stockList_.push_back(std::move(entry));
}

// Works like the stock version, but the item always goes to the Misc sack and no sold mark is
// looked up, as static goods are not used up by a purchase.
void MarketClient::MaterializeStaticItem() {
    const ItemReplicaInfo replica = staticQueue_.front();
    staticQueue_.pop_front();
    Item* item = Item::CreateFromReplicaInfo(replica);
    if (item == nullptr) {
        return;
    }
    GetSack(static_cast<int32_t>(Tab::Misc)).AddItem(*item, false);
    MarketEntry entry;
    entry.index = static_cast<uint32_t>(staticList_.size());
    entry.itemId = item->GetObjectId();
    entry.price = PriceOf(*item);
    entry.replica = replica;
    staticList_.push_back(std::move(entry));
}

// Id 0 matches nothing, even if an entry holds it. The pointer is into the vector and becomes
// invalid when that list grows or loses entries.
MarketEntry* MarketClient::FindMutable(std::vector<MarketEntry>& list, uint32_t itemId) {
    for (MarketEntry& entry : list) {
        if (entry.itemId == itemId && itemId != 0) {
            return &entry;
        }
    }
    return nullptr;
}

// Searches stock, static and buy-back in that order. The const_cast only gives access to the
// shared search; nothing is changed.
const MarketEntry* MarketClient::FindEntry(uint32_t itemId) const {
    auto& self = const_cast<MarketClient&>(*this);
    for (std::vector<MarketEntry>* list : {&self.stockList_, &self.staticList_, &self.buyBackList_}) {
        if (const MarketEntry* entry = self.FindMutable(*list, itemId)) {
            return entry;
        }
    }
    return nullptr;
}

uint32_t MarketClient::GetEntryState(uint32_t itemId) const {
    const MarketEntry* entry = FindEntry(itemId);
    return entry != nullptr ? entry->state : 0;
}

uint32_t MarketClient::GetPrice(uint32_t itemId) const {
    const MarketEntry* entry = FindEntry(itemId);
    return entry != nullptr ? entry->price : 0;
}

// Adds up the prices of stock requests that are still unanswered. Gold leaves the purse only on
// confirmation, so without this sum the same gold could be promised twice.
uint32_t MarketClient::PendingPrice() const {
    uint32_t sum = 0;
    for (const auto& [index, delivery] : pendingRequests_) {
        if (index < stockList_.size()) {
            sum += stockList_[index].price;
        }
    }
    return sum;
}

// An item priced 0 counts as not affordable, and a negative purse counts as 0. With 100 gold and
// 70 already promised, a price of 40 is refused because 110 exceeds 100. The sum is taken in 64
// bits so that it cannot wrap.
bool MarketClient::CanAfford(uint32_t itemId) const {
    const MarketEntry* entry = FindEntry(itemId);
    const Character* player = LocalCharacter();
    if (entry == nullptr || player == nullptr || entry->price < 1) {
        return false;
    }
    // Requests still waiting for the host have promised their price already.
    const auto gold = static_cast<uint64_t>(std::max(0, player->GetMoney()));
    return static_cast<uint64_t>(entry->price) + PendingPrice() <= gold;
}

bool MarketClient::Buy(uint32_t itemId) {
    return BuyEntry(itemId, MarketDelivery{});
}

bool MarketClient::BuyAtPosition(uint32_t itemId, const std::array<int32_t, 2>& sackPosition, int32_t sack) {
    MarketDelivery delivery;
    delivery.kind = MarketDelivery::Kind::SackPosition;
    delivery.sackPosition = sackPosition;
    delivery.sack = sack;
    return BuyEntry(itemId, delivery);
}

bool MarketClient::BuyIntoSlot(uint32_t itemId, int32_t equipPlace) {
    MarketDelivery delivery;
    delivery.kind = MarketDelivery::Kind::EquipPlace;
    delivery.equipPlace = equipPlace;
    return BuyEntry(itemId, delivery);
}

// Common path of the three buy methods. State, gold and room are checked in that order, and the
// first failure shows its notice and changes nothing. True means for a stock item that the request
// was made, not that the item has arrived.
bool MarketClient::BuyEntry(uint32_t itemId, const MarketDelivery& delivery) {
    const MarketEntry* found = FindEntry(itemId);
    if (found == nullptr || found->state != kAvailable) {
        ShowNotice("tagMarketError03");
        return false;
    }
    // Has to run before the entry joins the pending requests, or its own price would be counted
    // twice.
    if (!CanAfford(itemId)) {
        ShowNotice("tagMarketError01");
        return false;
    }
    if (delivery.kind == MarketDelivery::Kind::Anywhere && !LocalPlayerHasRoom(itemId, true)) {
        if (Player* player = TheGameEngine().GetLocalPlayer()) {
            player->PlayInventoryFullSound();
        }
        ShowNotice("tagMarketError02");
        return false;
    }
    if (delivery.kind == MarketDelivery::Kind::SackPosition && !LocalPlayerHasRoom(itemId, false)) {
        ShowNotice("tagMarketError02");
        return false;
    }
    if (MarketEntry* entry = FindMutable(stockList_, itemId)) {
        // Requested is no longer available, so a second attempt on the same entry is turned away
        // until the answer sets a new state.
        entry->state = kRequested;
        // Stored before the request is sent: OnPurchaseConfirmed pays and delivers only for an
        // index it finds here, so an answer arriving during the call would otherwise be dropped.
        pendingRequests_[entry->index] = delivery;
        if (GameEngineNetworkInterface* network = Network()) {
            // Merchant, level and seed identify the shelf, without which the index would not say
            // which item is meant.
            const std::array<uint32_t, 5> request = {merchantId_, level_, seed_, entry->index, LocalPlayerId()};
            switch (delivery.kind) {
            case MarketDelivery::Kind::Anywhere:
                network->MarketPurchaseRequest(request);
                break;
            case MarketDelivery::Kind::SackPosition:
                network->MarketPurchaseRequestToInventory(request, delivery.sack, delivery.sackPosition);
                break;
            case MarketDelivery::Kind::EquipPlace:
                network->MarketPurchaseRequestToLocation(request, delivery.equipPlace);
                break;
            }
        }
    } else if (MarketEntry* entry = FindMutable(staticList_, itemId)) {
        const uint32_t price = entry->price;
        const uint32_t bought = GiveCopy(entry->replica, price, delivery);
        // Remembers the price paid under the copy's new id, so that GetSellValue can refund it in
        // full until the pane closes.
        staticPurchases_[bought] = price;
    } else if (MarketEntry* entry = FindMutable(buyBackList_, itemId)) {
        // The copy is given before the removal because the replica is passed by reference out of
        // the very entry that RemoveFromBuyBack erases.
        GiveCopy(entry->replica, entry->price, delivery);
        RemoveFromBuyBack(itemId);
    }
    TheGameEngine().PlayPurchaseSound();
    return true;
}

// A positive amount pays the player and a negative one charges them. Prices are capped at the
// int32_t maximum, so the casts below keep their value in both directions.
void MarketClient::ChangeGold(Character& player, int64_t amount) const {
    // In a network game the gold goes the way the item goes, through the network interface: the
    // host applies it to its copy of the hero and hands it on, so that every machine knows the
    // purse that the hero's trades go by. Alone, the purse changes here.
    GameEngineNetworkInterface* network = Network();
    if (network != nullptr && gGameEngine->GetNetworkMode() != GameNetworkMode::SinglePlayer) {
        // Noted before it is sent: where the gold moves at once, it arrives inside the call.
        gGameEngine->GetTradeManager()->OnGoldSent(player.GetObjectId(), static_cast<int32_t>(amount));
        network->GiveGold(player.GetObjectId(), static_cast<int32_t>(amount));
    } else if (amount >= 0) {
        player.AddMoney(amount);
    } else {
        player.RemoveMoney(-amount);
    }
}

// Charges the player and creates a copy of the replica at once. The object id is allocated here,
// not left to the creation, so that it can be returned and the purchase recorded under it; 0 means
// there was no player and nothing was charged.
uint32_t MarketClient::GiveCopy(const ItemReplicaInfo& replica, uint32_t price, const MarketDelivery& delivery) {
    Character* player = LocalCharacter();
    if (player == nullptr) {
        return 0;
    }
    ChangeGold(*player, -static_cast<int64_t>(price));
    ItemReplicaInfo copy = replica;
    copy.objectId = ObjectManager::Instance().NewObjectId();
    CreateForLocalPlayer(copy, delivery);
    return copy.objectId;
}

// Passes the replica to the network interface in the way the delivery asks for. Payment is the
// caller's part and has already been made at this point.
void MarketClient::CreateForLocalPlayer(const ItemReplicaInfo& replica, const MarketDelivery& delivery) {
    GameEngineNetworkInterface* network = Network();
    Character* player = LocalCharacter();
    if (network == nullptr || player == nullptr) {
        return;
    }
    const WorldCoords coords = player->GetCoords();
    switch (delivery.kind) {
    case MarketDelivery::Kind::Anywhere:
        network->CreateItem(player->GetObjectId(), coords, replica, nullptr);
        break;
    case MarketDelivery::Kind::SackPosition:
        // The interface puts the item at the position of the sack the player has in focus, the
        // grid position as two floats and the cells as 1 by 1. Bought for another sack (the
        // inventory has moved on since the request), it goes wherever it fits instead, rather
        // than onto whatever the sack in focus holds at that position.
        if (IsFocusedSack(delivery.sack)) {
            network->CreateItemInInventory(
                player->GetObjectId(), coords,
                {static_cast<float>(delivery.sackPosition[0]), static_cast<float>(delivery.sackPosition[1])},
                {1.0f, 1.0f}, replica);
        } else {
            network->CreateItem(player->GetObjectId(), coords, replica, nullptr);
        }
        break;
    case MarketDelivery::Kind::EquipPlace:
        network->CreateItemAtLocation(player->GetObjectId(), coords, delivery.equipPlace, replica);
        break;
    }
}

// Marks the entry as sold whoever bought it, then pays and delivers if the buyer is the local
// player. The delivery used is the one passed in, not the one stored with the request.
void MarketClient::OnPurchaseConfirmed(uint32_t index, uint32_t buyerId, const MarketDelivery& delivery) {
    if (index >= stockList_.size()) {
        return;
    }
    MarketEntry& entry = stockList_[index];
    entry.state = kSold;
    if (buyerId == 0 || buyerId != LocalPlayerId()) {
        return;
    }
    // Pay and receive only once, and only for a request this machine made.
    const auto pending = pendingRequests_.find(index);
    if (pending == pendingRequests_.end()) {
        return;
    }
    // Erased before paying, so a repeated confirmation finds nothing and charges nothing; it also
    // releases the price that PendingPrice was holding back.
    pendingRequests_.erase(pending);
    Character* player = LocalCharacter();
    if (player == nullptr) {
        return;
    }
    entry.boughtByMe = true;
    ChangeGold(*player, -static_cast<int64_t>(entry.price));
    ItemReplicaInfo copy = entry.replica;
    copy.objectId = ObjectManager::Instance().NewObjectId();
    // Links the player's copy to the shelf item it came from, which is how FindBoughtStockEntry
    // recognises it when it is sold back.
    stockPurchases_[copy.objectId] = entry.itemId;
    CreateForLocalPlayer(copy, delivery);
}

// Takes over the reported state for any buyer. For the local player it also drops the request,
// which frees the promised gold, and shows the notice.
void MarketClient::OnPurchaseDenied(uint32_t index, uint32_t buyerId, uint32_t state) {
    if (index >= stockList_.size()) {
        return;
    }
    stockList_[index].state = state;
    if (buyerId != 0 && buyerId == LocalPlayerId()) {
        pendingRequests_.erase(index);
        ShowNotice("tagMarketError03");
    }
}

void MarketClient::OnStatusUpdate(uint32_t index, uint32_t state) {
    if (index < stockList_.size()) {
        stockList_[index].state = state;
    }
}

// Compares the items as they are now. A purchase that has been altered since in a way its replica
// shows no longer matches the shelf item and loses its link to it.
bool MarketClient::IsSameItem(uint32_t first, uint32_t second) const {
    const Item* a = FindItem(first);
    const Item* b = FindItem(second);
    return a != nullptr && b != nullptr && a->GetCurrentReplicaInfo().Equals(b->GetCurrentReplicaInfo());
}

// Finds the shelf entry a player's item was bought from, or null. It does not look at boughtByMe,
// so callers wanting the full refund test that as well.
const MarketEntry* MarketClient::FindBoughtStockEntry(uint32_t itemId) const {
    const auto bought = stockPurchases_.find(itemId);
    if (bought == stockPurchases_.end() || bought->second == 0 || !IsSameItem(itemId, bought->second)) {
        return nullptr;
    }
    for (const MarketEntry& entry : stockList_) {
        if (entry.itemId == bought->second) {
            return &entry;
        }
    }
    return nullptr;
}

// Goods bought during this visit are worth the price paid. Others lose the depreciation and are
// then capped: cost 200 at 25 percent gives 150, and a maxPlayerPurchase of 100 lowers that to
// 100. A maximum of 0 means no cap, and a result of 0 means the item cannot be sold.
uint32_t MarketClient::GetSellValue(uint32_t itemId) const {
    if (const MarketEntry* entry = FindBoughtStockEntry(itemId); entry != nullptr && entry->boughtByMe) {
        return entry->price;
    }
    if (const auto it = staticPurchases_.find(itemId); it != staticPurchases_.end()) {
        return it->second;
    }
    const Item* item = FindItem(itemId);
    if (item == nullptr) {
        return 0;
    }
    const uint32_t cost = item->GetCost();
    uint32_t value = AdjustedPrice(cost, -(static_cast<double>(depreciation_) * 0.01 * static_cast<double>(cost)));
    if (maxPlayerPurchase_ != 0 && static_cast<int64_t>(value) > maxPlayerPurchase_) {
        value = static_cast<uint32_t>(maxPlayerPurchase_);
    }
    return value;
}

// Pays for the item and decides where it goes: back to the shelf, to the buy-back list, or nowhere
// for static goods. The player's own item is not removed here, and it must still exist, because
// the buy-back copy is made from it.
bool MarketClient::Sell(uint32_t itemId, bool quiet) {
    const uint32_t value = GetSellValue(itemId);
    if (value == 0) {
        ShowNotice("tagMarketError04");
        return false;
    }
    Character* player = LocalCharacter();
    if (player != nullptr) {
        ChangeGold(*player, value);
    }
    bool keepForBuyBack = true;
    const bool stockPurchase = stockPurchases_.contains(itemId);
    if (const MarketEntry* entry = FindBoughtStockEntry(itemId); entry != nullptr && entry->boughtByMe) {
        // Sold back during the visit it was bought in: the host puts it back on the shelf.
        keepForBuyBack = false;
        if (GameEngineNetworkInterface* network = Network()) {
            network->MarketSellBack({merchantId_, level_, seed_, entry->index, LocalPlayerId()});
        }
    }
    // Static goods are not offered for buy-back, since the shelf still holds the same item.
    if (keepForBuyBack && !staticPurchases_.contains(itemId)) {
        AddToBuyBack(itemId, value);
    }
    (void)stockPurchase;
    if (!quiet) {
        TheGameEngine().PlaySaleSound();
    }
    // Comes last, because the value, the shelf entry and the static check above all read these
    // records.
    ForgetPurchase(itemId);
    return true;
}

void MarketClient::ForgetPurchase(uint32_t itemId) {
    stockPurchases_.erase(itemId);
    staticPurchases_.erase(itemId);
}

// Creates a separate item for the buy-back sack, priced at what the player was just paid, so
// undoing a sale costs nothing.
void MarketClient::AddToBuyBack(uint32_t itemId, uint32_t price) {
    const Item* sold = FindItem(itemId);
    if (sold == nullptr) {
        return;
    }
    ItemReplicaInfo replica = sold->GetCurrentReplicaInfo();
    // The sold item still carries its id, so the copy must not claim the same one.
    replica.objectId = 0;
    Item* item = Item::CreateFromReplicaInfo(replica);
    if (item == nullptr) {
        return;
    }
    MarketEntry entry;
    entry.itemId = item->GetObjectId();
    entry.price = price;
    entry.replica = replica;
    buyBackList_.push_back(std::move(entry));
    InventorySack& sack = sacks_[4];
    // Drops the sack's first item until the new one fits. The loop also stops at an empty sack,
    // which is why the fit is tested again before adding.
    while (!sack.CanFit(*item) && !sack.GetPlacements().empty()) {
        RemoveFromBuyBack(sack.FirstItemId());
    }
    if (sack.CanFit(*item)) {
        sack.AddItem(*item, true);
    }
}

// Takes the item out of the sack and the list before destroying it, so neither is left with a dead
// id.
void MarketClient::RemoveFromBuyBack(uint32_t itemId) {
    sacks_[4].RemoveItem(itemId);
    const auto it = std::find_if(buyBackList_.begin(), buyBackList_.end(),
                                 [itemId](const MarketEntry& entry) { return entry.itemId == itemId; });
    if (it != buyBackList_.end()) {
        buyBackList_.erase(it);
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* item = itemId != 0 ? objects.GetObject(itemId) : nullptr) {
        objects.DestroyObject(item, __FILE__, __LINE__);
    }
}

// Keeps the requested tab if its sack holds something, otherwise picks the fullest of melee,
// ranged and armour, or Misc when all three are empty. Ties go to the earlier one: 3 melee, 5
// ranged and 5 armour pieces select Ranged.
int32_t MarketClient::SelectTab(int32_t tab) const {
    auto& self = const_cast<MarketClient&>(*this);
    if (tab >= 1 && tab <= 4 && !self.GetSack(tab).GetPlacements().empty()) {
        return tab;
    }
    int32_t result = static_cast<int32_t>(Tab::Misc);
    size_t best = 0;
    const size_t melee = sacks_[0].GetPlacements().size();
    if (melee != 0) {
        result = static_cast<int32_t>(Tab::Melee);
        best = melee;
    }
    if (sacks_[1].GetPlacements().size() > best) {
        result = static_cast<int32_t>(Tab::Ranged);
        best = sacks_[1].GetPlacements().size();
    }
    if (sacks_[2].GetPlacements().size() > best) {
        result = static_cast<int32_t>(Tab::Armor);
    }
    return result;
}

// Ends the visit's full refunds. The links in stockPurchases_ remain, but with boughtByMe cleared
// a later sale brings the depreciated value and goes to buy-back.
void MarketClient::OnPaneClosed() {
    for (MarketEntry& entry : stockList_) {
        entry.boughtByMe = false;
    }
    staticPurchases_.clear();
}

void MarketClient::GetCostText(uint32_t itemId, std::vector<DescriptionLine>& lines) const {
    LocalizationManager& texts = LocalizationManager::Instance();
    const MarketEntry* entry = FindEntry(itemId);
    // Anything other than available reads as sold, including an entry whose request is still
    // unanswered and an item that is on no list.
    if (entry == nullptr || entry->state != kAvailable) {
        lines.emplace_back(0, texts.Format("SimpleStringFormat", "Sold"), false);
        return;
    }
    const bool buyBack = std::any_of(buyBackList_.begin(), buyBackList_.end(),
                                     [itemId](const MarketEntry& e) { return e.itemId == itemId; });
    const bool affordable = CanAfford(itemId);
    const char* tag = buyBack
                          ? (affordable ? "MarketCostPreviousTransaction" : "MarketCostPreviousTransactionTooExpensive")
                          : (affordable ? "MarketCostAffordable" : "MarketCostTooExpensive");
    lines.emplace_back(0, texts.Format(tag, static_cast<int32_t>(entry->price)), false);
}

// Follows the same rules as Sell: the previous-transaction text for stock bought this visit, the
// plain value otherwise, and a refusal text at 0, where Sell would decline too.
void MarketClient::GetValueText(uint32_t itemId, std::vector<DescriptionLine>& lines) const {
    LocalizationManager& texts = LocalizationManager::Instance();
    const uint32_t value = GetSellValue(itemId);
    const MarketEntry* bought = FindBoughtStockEntry(itemId);
    if (bought != nullptr && bought->boughtByMe) {
        lines.emplace_back(0, texts.Format("MarketValuePreviousTransaction", static_cast<int32_t>(value)), false);
    } else if (value != 0) {
        lines.emplace_back(0, texts.Format("MarketValue", static_cast<int32_t>(value)), false);
    } else {
        lines.emplace_back(0, texts.Format("SimpleStringFormat", "CanNotBeSoldHere"), false);
    }
}

} // namespace GAME
