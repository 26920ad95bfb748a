/*
 * Applies incoming game messages to this machine's state by finding the object or manager
 * concerned and handing the arguments on. Client-side and server-side managers are reached through
 * small lookup helpers, and a null result there turns the message into a no-op, so one set of
 * handlers serves a machine in either role or both. Item messages build an item from its replica
 * data, then hand it to a character or the world, or destroy it if nobody takes it. Purchase and
 * sale requests also depend on requestSenderHost_, which must describe the sender before the
 * handler runs.
 */
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Engine/Core/TheEngine.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Rules/ServicesModules.h"

#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerAI.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Items/TradeManager.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Utility/Log.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

constexpr float kTwoPi = 6.2831855f;

// Null when there is no client player manager, which callers take as a sign to skip client-side
// work.
PlayerManagerClient* ClientPlayers() {
    return TheGameEngine().GetPlayerManagerClient();
}

// Null when no server services module exists, so a non-null result also serves as the test that
// this machine acts as server.
PlayerManagerServer* ServerPlayers() {
    GameEngineServerServicesModuleBase* module = TheGameEngine().GetServerServicesModule();
    return module != nullptr ? module->GetPlayerManager() : nullptr;
}

// Returns null both for an id that is not a Character and for a character without an AI
// controller, so the quest handlers need just one check.
ControllerAI* ScriptedController(uint32_t characterId) {
    Character* character = ObjectManager::Instance().GetObject<Character>(characterId);
    return character != nullptr ? character->GetControllerAI() : nullptr;
}

void DestroyItem(Item& item) {
    ObjectManager::Instance().DestroyObject(&item, __FILE__, __LINE__);
}

} // namespace

// ---- Trade -------------------------------------------------------------------------------------

namespace {

/// The trade manager, when the receiver is this machine's player.
TradeManager* TradesFor(uint32_t receiverId) {
    // Zero is refused explicitly, because it would otherwise match if the local player id were
    // itself 0.
    if (receiverId == 0 || receiverId != TheGameEngine().GetLocalPlayerId()) {
        return nullptr;
    }
    return TheGameEngine().GetTradeManager();
}

} // namespace

// The invited player is the receiver here, so the message has an effect only on that player's
// machine, and the trade manager is told who started the trade.
void GameEngineInboundInterface::TradeInitiate(uint32_t initiatorId, uint32_t invitedId) {
    if (TradeManager* trades = TradesFor(invitedId); trades != nullptr) {
        trades->OnTradeInitiate(initiatorId);
    }
}

// In this and the following trade handlers playerId is the side that acted and partnerId the side
// being told. The partner must be the local player, and the trade manager receives the acting
// player's id.
void GameEngineInboundInterface::TradeCancel(uint32_t playerId, uint32_t partnerId) {
    if (TradeManager* trades = TradesFor(partnerId); trades != nullptr) {
        trades->OnTradeCancel(playerId);
    }
}

// Both change counts are passed on in the order received, the acting player's first; swapping them
// would attribute each side's changes to the other.
void GameEngineInboundInterface::TradeFinalize(uint32_t playerId, uint32_t partnerId, uint32_t playerChanges,
                                               uint32_t partnerChanges) {
    if (TradeManager* trades = TradesFor(partnerId); trades != nullptr) {
        trades->OnTradeFinalize(playerId, playerChanges, partnerChanges);
    }
}

void GameEngineInboundInterface::TradeAddItem(uint32_t playerId, uint32_t partnerId,
                                              const std::array<float, 2>& gridPosition, const ItemReplicaInfo& item) {
    if (TradeManager* trades = TradesFor(partnerId); trades != nullptr) {
        trades->OnTradeAddItem(playerId, gridPosition, item);
    }
}

void GameEngineInboundInterface::TradeRemoveItem(uint32_t playerId, uint32_t partnerId, uint32_t itemId) {
    if (TradeManager* trades = TradesFor(partnerId); trades != nullptr) {
        trades->OnTradeRemoveItem(playerId, itemId);
    }
}

void GameEngineInboundInterface::TradeSetGold(uint32_t playerId, uint32_t partnerId, int32_t amount) {
    if (TradeManager* trades = TradesFor(partnerId); trades != nullptr) {
        trades->OnTradeSetGold(playerId, amount);
    }
}

// ---- Gold, items and entities ------------------------------------------------------------------

void GameEngineInboundInterface::GiveGold(uint32_t playerId, int32_t amount) {
    Player* player = ObjectManager::Instance().GetObject<Player>(playerId);
    if (player == nullptr || amount == 0) {
        return;
    }
    if (amount > 0) {
        player->AddMoney(amount);
    } else {
        // Widened before negation because the lowest int32_t has no positive counterpart:
        // -2147483648 becomes 2147483648 in 64 bits but would overflow in 32.
        player->RemoveMoney(-static_cast<int64_t>(amount));
    }
    // The trade manager hears only of changes to the local player's gold. It gets the signed
    // amount, so a removal arrives as a negative number.
    if (playerId == TheGameEngine().GetLocalPlayerId()) {
        gGameEngine->GetTradeManager()->OnGoldArrived(amount);
    }
}

// Builds the item without placing it anywhere. From here the caller is responsible for it and must
// give it to a character, put it in the world or destroy it. The character id plays no part, and
// displayName may be null when no name is wanted.
Item* GameEngineInboundInterface::CreateForCharacter(uint32_t /*characterId*/, const ItemReplicaInfo& info,
                                                     std::wstring* displayName) {
    Item* item = Item::CreateFromReplicaInfo(info);
    if (item == nullptr) {
        return nullptr;
    }
    if (displayName != nullptr) {
        *displayName = item->GetDisplayName(false);
    }
    return item;
}

// Character id 0 means the item belongs to nobody and is dropped at coords. Otherwise the
// character is asked to take it, and coords go unused. displayName is filled as soon as the item
// exists, so it can be set even if the item is destroyed a moment later.
void GameEngineInboundInterface::CreateItem(uint32_t characterId, const WorldCoords& coords,
                                            const ItemReplicaInfo& info, std::wstring* displayName) {
    Item* item = CreateForCharacter(characterId, info, displayName);
    if (item == nullptr) {
        return;
    }
    if (characterId == 0) {
        DropItemIntoWorld(*item, coords, info.seed);
        return;
    }
    Character* character = ObjectManager::Instance().GetObject<Character>(characterId);
    if (character == nullptr) {
        Log(LogLevel::Error, "GameEngine: Unable to resolve character (%d) to give item (%d)",
            static_cast<int32_t>(characterId), static_cast<int32_t>(info.objectId));
        // The item already exists at this point, so returning without destroying it would leave an
        // object that nobody holds.
        DestroyItem(*item);
        return;
    }
    // Only a player takes an item; one nobody takes is not left registered with no place.
    if (!character->ReceiveItem(*item)) {
        DestroyItem(*item);
    }
}

void GameEngineInboundInterface::CreateItemInInventory(uint32_t characterId, const WorldCoords& coords,
                                                       const std::array<float, 2>& gridPosition,
                                                       const std::array<float, 2>& /*cells*/,
                                                       const ItemReplicaInfo& info) {
    // The lambda captures gridPosition by reference, which works because GiveToPlayer calls it
    // before returning. It must not be stored for later use.
    GiveToPlayer(characterId, coords, info, [&](Player& player, Item& item) {
        return player.ReceiveItemInSack(item, gridPosition[0], gridPosition[1]);
    });
}

// Differs from the inventory variant only in the receiving step, which names a place by number
// instead of a position in a sack.
void GameEngineInboundInterface::CreateItemAtLocation(uint32_t characterId, const WorldCoords& coords, int32_t location,
                                                      const ItemReplicaInfo& info) {
    GiveToPlayer(characterId, coords, info,
                 [&](Player& player, Item& item) { return player.ReceiveItemInPlace(item, location); });
}

// Shared path for deliveries to a chosen spot. It follows CreateItem but looks up a Player rather
// than any Character, since receive needs player methods. receive reports whether the item was
// taken; on false the item is destroyed here, so receive must not keep a pointer to an item it
// refuses. With character id 0 receive is not called at all.
void GameEngineInboundInterface::GiveToPlayer(uint32_t characterId, const WorldCoords& coords,
                                              const ItemReplicaInfo& info,
                                              const std::function<bool(Player&, Item&)>& receive) {
    Item* item = CreateForCharacter(characterId, info, nullptr);
    if (item == nullptr) {
        return;
    }
    if (characterId == 0) {
        DropItemIntoWorld(*item, coords, info.seed);
        return;
    }
    Player* player = ObjectManager::Instance().GetObject<Player>(characterId);
    if (player == nullptr) {
        Log(LogLevel::Error, "GameEngine: Unable to resolve character (%d) to give item (%d)",
            static_cast<int32_t>(characterId), static_cast<int32_t>(info.objectId));
        DestroyItem(*item);
        return;
    }
    if (!receive(*player, *item)) {
        DestroyItem(*item);
    }
}

// Throws an item out near coords. The random values come from a generator seeded with the item's
// own seed, so the same seed and coords give the same placement and spin. That holds only while
// the order of the draws stays fixed: angle a, angle b, then the three spins.
void GameEngineInboundInterface::DropItemIntoWorld(Item& item, const WorldCoords& coords, uint32_t seed) {
    RandomUniform random;
    random.Seed(seed);
    const float a = random.RandomFloat(0.0f, kTwoPi);
    const float b = random.RandomFloat(0.0f, kTwoPi);
    // Only the origin of coords is used for placement; the item's facing comes from the random
    // turn b about the vertical axis, not from the source's rotation.
    WorldCoords placement(coords.GetOrigin());
    placement = placement.RotateAround(coords.GetOrigin(), Vec3{0.0f, 1.0f, 0.0f}, b);
    // Moves the item half a unit sideways in direction a and one unit up. With a at 0 the offset
    // is (0.5, 1, 0), so items dropped from one origin spread over a circle instead of stacking.
    placement.Translate(Vec3{0.5f * std::cos(a), 1.0f, 0.5f * std::sin(a)});

    item.ApplyPose(SkeletonPose());
    item.SetPhysicsType(PhysicsType::RigidBody);
    World* world = TheEngine().GetWorld();
    if (world == nullptr || !world->AddEntity(&item, placement, false)) {
        // A refused item would stay registered with no place in the world.
        DestroyItem(item);
        return;
    }
    // The throw follows the third row of coords with 4 added upward: a row of (0, 0, 1) gives a
    // velocity of (0, 4, 1).
    Vec3 linear = coords.GetRow(2);
    linear.y += 4.0f;
    // Drawn into named variables because the evaluation order of function arguments is not fixed
    // in C++; drawing them inside a call could assign the same numbers to different axes.
    const float spinX = random.RandomFloat(-8.0f, 8.0f);
    const float spinY = random.RandomFloat(-8.0f, 8.0f);
    const float spinZ = random.RandomFloat(-8.0f, 8.0f);
    if (PhysicsEngine* physics = gEngine->GetPhysicsEngine(); physics != nullptr) {
        physics->SetLinearVelocity(&item, linear);
        physics->SetAngularVelocity(&item, Vec3{spinX, spinY, spinZ});
        physics->SetKillHeight(&item, -25.0f);
    }
    // A dropped item sounds once when it first lands.
    item.ArmLandingSound();
}

// An objectId of 0 asks for a fresh id from the object manager; any other value is used as given,
// so the entity can carry an id chosen by the sender. An empty record name creates nothing.
void GameEngineInboundInterface::CreateEntity(const WorldCoords& coords, const std::string& recordName,
                                              uint32_t objectId) {
    if (recordName.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const uint32_t id = objectId != 0 ? objectId : objects.NewObjectId();
    auto* entity = objects.CreateObjectFromFile<Entity>(recordName, id, true);
    if (entity == nullptr) {
        return;
    }
    World* world = TheEngine().GetWorld();
    // An entity that cannot enter a world is destroyed at once, so it does not remain registered
    // without a place.
    if (world == nullptr || !world->AddEntity(entity, coords, false)) {
        objects.DestroyObject(entity, __FILE__, __LINE__);
    }
}

void GameEngineInboundInterface::CreateItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t teleportId,
                                                    const std::string& mapName) {
    TheGameEngine().AddPortal(coords, ownerId, teleportId, mapName);
}

void GameEngineInboundInterface::DestroyItemTeleport(uint32_t id) {
    TheGameEngine().RemovePortal(id);
}

// ---- Players -----------------------------------------------------------------------------------

void GameEngineInboundInterface::UpdateAllPlayersHeartbeat(const std::vector<PlayerNetHeartbeatInfo>& heartbeats) {
    if (PlayerManagerClient* players = ClientPlayers(); players != nullptr) {
        players->UpdatePlayerInfos(heartbeats);
    }
}

void GameEngineInboundInterface::UpdateSinglePlayerHeartbeat(const PlayerNetHeartbeatInfo& heartbeat) {
    if (PlayerManagerServer* players = ServerPlayers(); players != nullptr) {
        players->UpdatePlayerInfo(heartbeat);
    }
}

// Compares the new list with the known one and winds up trades and invitations of missing players
// before the list is replaced. With players 1, 2 and 3 known and 1 and 3 listed, player 2 is
// reported as gone.
void GameEngineInboundInterface::UpdateAllPlayersBasicInfo(const std::vector<PlayerNetBasicInfo>& list) {
    PlayerManagerClient* players = ClientPlayers();
    if (players == nullptr) {
        return;
    }
    // A player the host no longer lists has left the game. The host passed on everything he sent
    // before it let him go, so a trade or an invitation with him ends here as it does on the host.
    std::vector<uint32_t> gone;
    for (const PlayerNetBasicInfo& known : players->GetPlayers()) {
        if (std::none_of(list.begin(), list.end(),
                         [&](const PlayerNetBasicInfo& listed) { return listed.PlayerId == known.PlayerId; })) {
            gone.push_back(known.PlayerId);
        }
    }
    for (uint32_t id : gone) {
        TheGameEngine().GetTradeManager()->OnPlayerLeft(id);
        TheGameEngine().GetPartyManager()->OnPlayerLeft(id);
    }
    // Has to come last: replacing the list earlier would remove the very entries the comparison
    // needs to find who left.
    players->SetPlayerList(list);
}

// Goes to the server-side manager, which adds one player; the client-side counterpart above
// replaces its entire list.
void GameEngineInboundInterface::UpdateSinglePlayerBasicInfo(const PlayerNetBasicInfo& player) {
    if (PlayerManagerServer* players = ServerPlayers(); players != nullptr) {
        players->AddPlayer(player);
    }
}

void GameEngineInboundInterface::SendBonusToClient(const Bonus& bonus) {
    if (PlayerManagerClient* players = ClientPlayers(); players != nullptr) {
        players->ApplyBonus(bonus);
    }
}

// The player manager is looked up only to test for the server role; the engine itself shares out
// the bonus, using the position and the activating player.
void GameEngineInboundInterface::SendBonusToServer(const Bonus& award, const WorldVec3& position,
                                                   uint32_t activatingPlayerId) {
    if (ServerPlayers() != nullptr) {
        TheGameEngine().ApplySharedBonus(award, position, activatingPlayerId);
    }
}

// conditionSet selects how the words are read: as satisfied conditions when true, as a general
// quest message when false. The sender's id goes along in both cases, and the last parameter is
// ignored.
void GameEngineInboundInterface::SendQuestMessage(uint32_t senderId, bool conditionSet,
                                                  const std::vector<uint32_t>& words, uint32_t) {
    if (conditionSet) {
        QuestRepository::Get().ReceiveSatisfiedConditions(words, senderId);
    } else {
        QuestRepository::Get().ReceiveQuestNetMsg(words, senderId);
    }
}

// Updates both lists where they exist. A machine that is client and server at once holds two, and
// changing just one would let them disagree about the party.
void GameEngineInboundInterface::JoinParty(uint32_t playerId, uint32_t partyId) {
    if (PlayerManagerClient* players = ClientPlayers(); players != nullptr) {
        players->SetPartyId(playerId, static_cast<int32_t>(partyId));
    }
    if (PlayerManagerServer* players = ServerPlayers(); players != nullptr) {
        players->SetPartyId(playerId, static_cast<int32_t>(partyId));
    }
    // The party manager reads party ids from these lists and keeps no copy, so nothing else
    // needs refreshing.
}

void GameEngineInboundInterface::InviteParty(uint32_t targetId, uint32_t inviterId) {
    TheGameEngine().GetPartyManager()->ReceiveInvite(targetId, inviterId);
}

// Goes through SetBalanceLevel rather than writing the level alone, so stats are marked dirty and
// listeners get their event.
void GameEngineInboundInterface::UpdateGameBalance(int32_t level) {
    TheGameEngine().SetBalanceLevel(level);
}

// ---- Markets -----------------------------------------------------------------------------------

namespace {

// Null when there is no client module or it yields no market for this merchant; the handlers then
// drop the message.
MarketClient* FindMarketClient(int32_t merchantId) {
    GameEngineClientServicesModule* module = TheGameEngine().GetClientServicesModule();
    return module != nullptr ? module->GetMarketClient(merchantId) : nullptr;
}

// Server-side counterpart, null when this machine has no server module or no market for the
// merchant.
MarketServer* FindMarketServer(int32_t merchantId) {
    GameEngineServerServicesModuleBase* module = TheGameEngine().GetServerServicesModule();
    return module != nullptr ? module->GetMarketServer(merchantId) : nullptr;
}

// Common end of the three confirmation messages, which differ only in the delivery they describe.
void ConfirmPurchase(int32_t merchantId, int32_t slot, uint32_t buyerId, const MarketDelivery& delivery) {
    if (MarketClient* client = FindMarketClient(merchantId)) {
        client->OnPurchaseConfirmed(static_cast<uint32_t>(slot), buyerId, delivery);
    }
}

} // namespace

// Decides which player a request is accepted from. A negative requestSenderHost_ yields the local
// player, whatever buyer the request names. Otherwise the named buyer counts only if its id was
// made by the sending machine, and a mismatch yields 0.
uint32_t GameEngineInboundInterface::RequestSender(uint32_t namedBuyer) const {
    if (requestSenderHost_ < 0) {
        return TheGameEngine().GetLocalPlayerId();
    }
    // A player's object id carries the machine that made it in its top four bits.
    return static_cast<int32_t>(namedBuyer >> 28) == requestSenderHost_ ? namedBuyer : 0;
}

// request[0] selects the merchant and the other four values are passed on in order. request[4] is
// the buyer as named in the message, and it is handed over together with the result of
// RequestSender, so the market server receives both the claim and the resolved sender.
void GameEngineInboundInterface::HandlePurchase(const std::array<uint32_t, 5>& request,
                                                const MarketDelivery& delivery) const {
    if (MarketServer* server = FindMarketServer(static_cast<int32_t>(request[0]))) {
        server->HandlePurchase(request[1], request[2], request[3], request[4], RequestSender(request[4]), delivery);
    }
}

void GameEngineInboundInterface::MarketStockUpdate(int32_t merchantId, const std::string& merchantRecord, int32_t level,
                                                   int32_t seed, const std::vector<uint32_t>& soldIndices) {
    if (MarketClient* client = FindMarketClient(merchantId)) {
        client->OnMarketUpdate(merchantRecord, static_cast<uint32_t>(level), static_cast<uint32_t>(seed), soldIndices);
    }
}
void GameEngineInboundInterface::MarketPurchaseConfirmed(int32_t merchantId, int32_t slot, uint32_t buyerId) {
    // A default-constructed delivery names no particular place, unlike the two variants below.
    ConfirmPurchase(merchantId, slot, buyerId, MarketDelivery{});
}
void GameEngineInboundInterface::MarketPurchaseConfirmedToInventory(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                                    int32_t sack, const std::array<int32_t, 2>& place) {
    MarketDelivery delivery;
    // kind tells the receiver which of the other fields apply, so it has to be set together with
    // the sack and its position.
    delivery.kind = MarketDelivery::Kind::SackPosition;
    delivery.sack = sack;
    delivery.sackPosition = place;
    ConfirmPurchase(merchantId, slot, buyerId, delivery);
}
void GameEngineInboundInterface::MarketPurchaseConfirmedToLocation(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                                   int32_t location) {
    MarketDelivery delivery;
    // Here only equipPlace is filled; the sack fields keep their defaults.
    delivery.kind = MarketDelivery::Kind::EquipPlace;
    delivery.equipPlace = location;
    ConfirmPurchase(merchantId, slot, buyerId, delivery);
}
void GameEngineInboundInterface::MarketPurchaseDenied(int32_t merchantId, int32_t slot, uint32_t buyerId,
                                                      int32_t state) {
    if (MarketClient* client = FindMarketClient(merchantId)) {
        client->OnPurchaseDenied(static_cast<uint32_t>(slot), buyerId, static_cast<uint32_t>(state));
    }
}
void GameEngineInboundInterface::MarketStatusUpdate(int32_t merchantId, int32_t slot, int32_t state) {
    if (MarketClient* client = FindMarketClient(merchantId)) {
        client->OnStatusUpdate(static_cast<uint32_t>(slot), static_cast<uint32_t>(state));
    }
}
// The three purchase requests mirror the three confirmations, so a requested place is described by
// the same MarketDelivery values in both directions.
void GameEngineInboundInterface::MarketPurchaseRequest(const std::array<uint32_t, 5>& request) {
    HandlePurchase(request, MarketDelivery{});
}
void GameEngineInboundInterface::MarketPurchaseRequestToInventory(const std::array<uint32_t, 5>& request, int32_t sack,
                                                                  const std::array<int32_t, 2>& place) {
    MarketDelivery delivery;
    delivery.kind = MarketDelivery::Kind::SackPosition;
    delivery.sack = sack;
    delivery.sackPosition = place;
    HandlePurchase(request, delivery);
}
void GameEngineInboundInterface::MarketPurchaseRequestToLocation(const std::array<uint32_t, 5>& request,
                                                                 int32_t location) {
    MarketDelivery delivery;
    delivery.kind = MarketDelivery::Kind::EquipPlace;
    delivery.equipPlace = location;
    HandlePurchase(request, delivery);
}
// Unlike a purchase, only the resolved sender reaches the market server, not the id named in
// request[4]. An id from another machine therefore arrives as 0.
void GameEngineInboundInterface::MarketSellBack(const std::array<uint32_t, 5>& request) {
    if (MarketServer* server = FindMarketServer(static_cast<int32_t>(request[0]))) {
        // The seller is found like the buyer of a purchase request.
        server->HandleSellBack(request[1], request[2], request[3], RequestSender(request[4]));
    }
}
void GameEngineInboundInterface::MarketUpdateRequest(int32_t merchantId) {
    if (MarketServer* server = FindMarketServer(merchantId)) {
        server->SendUpdateIfReady();
    }
}

// ---- Messages and chat -------------------------------------------------------------------------

void GameEngineInboundInterface::ShowRemoteText(const std::wstring& text, bool asBubble) {
    if (asBubble) {
        TheGameEngine().AddNotification(6, text, false);
    } else {
        TheGameEngine().GetMessageQueue().AddMessage(MessageButtons::Confirm, 0, 12, text, true, true);
    }
}

// With a player id, textTag is the format and the player's name its argument. With id 0, textTag
// is itself the argument of the fixed SimpleStringFormat entry. The receiver id is not checked
// here.
void GameEngineInboundInterface::SendRemoteMessage(uint32_t /*receiverId*/, uint32_t insertedPlayerId, bool asBubble,
                                                   const std::string& textTag) {
    LocalizationManager& texts = LocalizationManager::Instance();
    // The arguments are typed and counted: a placeholder without an argument stays empty.
    std::wstring text;
    if (insertedPlayerId != 0) {
        const PlayerManagerClient* players = ClientPlayers();
        // Without a client player manager the name is empty, and the message is still shown.
        const std::wstring name = players != nullptr ? players->GetPlayerName(insertedPlayerId) : std::wstring();
        text = texts.Format(textTag, name);
    } else {
        text = texts.Format("SimpleStringFormat", textTag);
    }
    ShowRemoteText(text, asBubble);
}

// The text arrives ready to display, so no localization lookup takes place.
void GameEngineInboundInterface::SendRemoteWMessage(uint32_t /*receiverId*/, bool asBubble, const std::wstring& text) {
    ShowRemoteText(text, asBubble);
}

void GameEngineInboundInterface::SendChat(const std::wstring& playerName, const std::wstring& message,
                                          uint32_t messageType, const std::vector<uint32_t>& /*recipients*/) {
    TheGameEngine().AddChatLine(playerName, message, messageType);
}

// ---- Scripted quest moves ----------------------------------------------------------------------

void GameEngineInboundInterface::QuestCommandMove(uint32_t characterId, uint32_t targetId, const WorldVec3& destination,
                                                  int32_t value) {
    // The integer value acts as a flag here: zero is false and any other number is true.
    if (ControllerAI* controller = ScriptedController(characterId); controller != nullptr) {
        controller->QuestMove(targetId, destination, value != 0);
    }
}

void GameEngineInboundInterface::QuestCommandWalk(uint32_t characterId, uint32_t targetId, const WorldVec3& destination,
                                                  int32_t value) {
    // Looks up the character itself instead of using ScriptedController, because CanWalk must be
    // asked first. A character that cannot walk ignores the command; it is not turned into a
    // QuestMove.
    Character* character = ObjectManager::Instance().GetObject<Character>(characterId);
    if (character == nullptr || !character->CanWalk()) {
        return;
    }
    if (ControllerAI* controller = character->GetControllerAI(); controller != nullptr) {
        controller->QuestWalk(targetId, destination, value != 0);
    }
}

void GameEngineInboundInterface::QuestCommandPlayAnimation(uint32_t characterId, int32_t animation, bool first,
                                                           bool second) {
    if (ControllerAI* controller = ScriptedController(characterId); controller != nullptr) {
        controller->QuestPlayAnimation(animation, first, second);
    }
}

void GameEngineInboundInterface::QuestCommandUseSkill(uint32_t characterId, const std::string& skillRecord,
                                                      uint32_t targetId, bool flag) {
    Character* character = ObjectManager::Instance().GetObject<Character>(characterId);
    if (character == nullptr) {
        return;
    }
    // The message names the skill by record, and the id is looked up on this character. An id of 0
    // means there is no skill to use, and the command is dropped.
    const uint32_t skillId = character->FindSkillId(skillRecord);
    if (ControllerAI* controller = character->GetControllerAI(); controller != nullptr && skillId != 0) {
        controller->QuestUseSkill(skillId, targetId, flag);
    }
}

// An id that does not resolve to a FixedItem is ignored, so the command has no effect where the
// object is not present.
void GameEngineInboundInterface::QuestCommandLockFixedItem(uint32_t fixedItemId, bool locked) {
    if (auto* item = ObjectManager::Instance().GetObject<FixedItem>(fixedItemId)) {
        item->SetLocked(locked);
    }
}

} // namespace GAME
