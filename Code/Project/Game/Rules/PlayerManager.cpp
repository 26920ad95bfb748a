/*
 * Keeps the list of players in a game twice, as a client's view and as the server authority's own
 * list, and shares kill awards among those near the kill. A new local player enters the client
 * list first; on the authority it is handed on to the server list, which sends the full list out.
 * After that short heartbeats keep the entries current, with a full list in between. Both sides
 * hold plain ids apart from the full entries, so an id can be known before its details. Changes to
 * the client's lists are made under its lock.
 */
#include "Game/Rules/PlayerManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/GameUtility.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>

namespace GAME {

namespace {

GameEngineNetworkInterface* CurrentInterface() {
    return TheGameEngine().GetNetworkInterface();
}

// The sizes are compared first because the three-iterator std::equal reads b for the full length
// of a. Case is folded one wchar_t at a time by the C locale, so "ANN" matches "ann", but
// spellings of different length never match.
bool SameNameIgnoringCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

/// The player character of the id, when it exists.
Player* FindPlayerCharacter(uint32_t id) {
    // Id 0 stands for no player and is answered without asking the object manager, so callers can
    // pass an unset id and need only test for null.
    return id != 0 ? ObjectManager::Instance().GetObject<Player>(id) : nullptr;
}

/// A share of an award as a whole number: the fraction dropped, negative values and NaN giving 0.
uint32_t ToWholeAmount(float value) {
    // Written as a negated comparison because any comparison with NaN is false: NaN lands here
    // together with zero and negative values. A plain value <= 0 test would let it through to the
    // cast.
    if (!(value > 0.0f)) {
        return 0;
    }
    // The limit is 2^32, since the largest uint32_t, 4294967295, has no exact float. Converting a
    // float at or above it would be undefined behaviour, so such amounts are held at the maximum.
    if (value >= 4294967296.0f) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

constexpr const char* kBonusSharingRecord = "Records/Game/BonusSharing.dbr";

} // namespace

// ---- PlayerManagerClient -----------------------------------------------------------------------

void PlayerManagerClient::SetLocalPlayer(uint32_t playerId) {
    // The new entry is built under the lock but used after it, so it is kept in a local copy
    // rather than as a reference into players_.
    PlayerNetBasicInfo added;
    bool addedEntry = false;
    {
        CriticalSectionLock guard(lock_);
        localPlayerId_ = playerId;
        // A repeated call for a player that already has an entry ends here, after renewing
        // localPlayerId_, and does not register with the server again.
        if (FindEntry(playerId) != nullptr) {
            return;
        }
        // The id may already be listed without an entry, when an earlier call came before the
        // character existed. This call can then add the missing entry without listing the id
        // twice.
        if (!IsPlayer(playerId)) {
            playerIds_.push_back(playerId);
        }
        if (const Player* player = FindPlayerCharacter(playerId); player != nullptr) {
            player->FillNetBasicInfo(added);
            // The entry is keyed by the id that was asked for, because FindEntry searches by
            // PlayerId and must find it again on the next call.
            added.PlayerId = playerId;
            players_.push_back(added);
            addedEntry = true;
        }
    }
    // Only the authority has a server list to fill. The call is made with the lock released,
    // because AddPlayer goes on to send the list and messages through the network interface.
    if (addedEntry && TheGameEngine().IsServerAuthority()) {
        if (PlayerManagerServer* server = TheGameEngine().GetServerServicesModule()->GetPlayerManager();
            server != nullptr) {
            server->AddPlayer(added);
        }
    }
}

// The local entry is refreshed in each update, but the network hears of it only when the timer has
// passed the interval. The timer restarts from 0 and drops the excess, so the real spacing is the
// interval plus up to about one update.
void PlayerManagerClient::Update(int32_t elapsedMs) {
    heartbeatTimerMs_ += elapsedMs;
    RefreshLocalEntry();
    if (heartbeatTimerMs_ > kHeartbeatIntervalMs) {
        SendHeartbeat();
        heartbeatTimerMs_ = 0;
    }
}

// Copies the living character's figures into its own list entry. Does nothing while the character
// does not exist, which leaves the last known figures in place.
void PlayerManagerClient::RefreshLocalEntry() {
    const uint32_t local = TheGameEngine().GetLocalPlayerId();
    const Player* player = FindPlayerCharacter(local);
    if (player == nullptr) {
        return;
    }
    CriticalSectionLock guard(lock_);
    for (PlayerNetBasicInfo& entry : players_) {
        if (entry.PlayerId == local) {
            player->FillNetBasicInfo(entry);
        }
    }
}

// Sends only the common part of the player's data, read straight from the character and not from
// the list, so it works even before an entry exists. Without a character or a network interface
// nothing is sent.
void PlayerManagerClient::SendHeartbeat() {
    const Player* player = FindPlayerCharacter(localPlayerId_);
    if (player == nullptr) {
        return;
    }
    PlayerNetHeartbeatInfo heartbeat;
    player->FillNetBasicInfoCommon(heartbeat);
    if (GameEngineNetworkInterface* network = CurrentInterface(); network != nullptr) {
        network->UpdateSinglePlayerHeartbeat(heartbeat);
    }
}

// Replaces the whole list with the one received. The lock is held for the swap only, since the two
// calls that follow take it themselves.
void PlayerManagerClient::SetPlayerList(const std::vector<PlayerNetBasicInfo>& players) {
    {
        CriticalSectionLock guard(lock_);
        playerIds_.clear();
        for (const PlayerNetBasicInfo& player : players) {
            // An id that occurs twice in the received list is listed once, so that counts made
            // over playerIds_ do not take one player for two.
            if (!IsPlayer(player.PlayerId)) {
                playerIds_.push_back(player.PlayerId);
            }
        }
        players_ = players;
    }
    // The received list carries the local player as the sender last knew it, so its entry is
    // overwritten from the character again before the names are published.
    RefreshLocalEntry();
    PublishPlayerNames();
}

// Rebuilds the names in the game info from nothing, so departed players vanish from it. The count
// comes from the same entries under the same lock and therefore agrees with the names.
void PlayerManagerClient::PublishPlayerNames() {
    GameInfo& info = TheEngine().GetGameInfo();
    info.ClearPlayerNames();
    CriticalSectionLock guard(lock_);
    for (const PlayerNetBasicInfo& player : players_) {
        info.AddPlayerName(player.Name);
    }
    info.SetNumPlayers(static_cast<uint32_t>(players_.size()));
}

// Merges heartbeats into entries already known. One for an unknown id is dropped, because it lacks
// the full details an entry needs; those come with SetPlayerList.
void PlayerManagerClient::UpdatePlayerInfos(const std::vector<PlayerNetHeartbeatInfo>& heartbeats) {
    CriticalSectionLock guard(lock_);
    for (const PlayerNetHeartbeatInfo& heartbeat : heartbeats) {
        // The local entry is filled from the character itself, and a heartbeat that has been round
        // the network would put older figures back.
        if (heartbeat.PlayerId == localPlayerId_) {
            continue;
        }
        if (PlayerNetBasicInfo* entry = FindEntry(heartbeat.PlayerId); entry != nullptr) {
            entry->SetHeartbeat(heartbeat);
        }
    }
}

void PlayerManagerClient::RemovePlayersOfSlot(int32_t networkSlot) {
    // The ids are gathered before the erase, since afterwards nothing tells which players left,
    // and their portals are removed once the lock is released.
    std::vector<uint32_t> removed;
    {
        CriticalSectionLock guard(lock_);
        for (uint32_t id : playerIds_) {
            if (NetworkSlotOf(id) == networkSlot) {
                removed.push_back(id);
            }
        }
        // Ids and entries are removed each by id: an id can be listed before its entry arrives.
        std::erase_if(playerIds_, [networkSlot](uint32_t id) { return NetworkSlotOf(id) == networkSlot; });
        std::erase_if(players_, [networkSlot](const PlayerNetBasicInfo& player) {
            return NetworkSlotOf(player.PlayerId) == networkSlot;
        });
    }
    for (uint32_t id : removed) {
        TheGameEngine().RemovePlayerPortal(id);
    }
}

void PlayerManagerClient::SetPartyId(uint32_t playerId, int32_t partyId) {
    CriticalSectionLock guard(lock_);
    if (PlayerNetBasicInfo* entry = FindEntry(playerId); entry != nullptr) {
        entry->PartyId = partyId;
    }
}

void PlayerManagerClient::ApplyBonus(const Bonus& bonus) const {
    // The first word names the recipient, the second where the award came from.
    const uint32_t localId = TheGameEngine().GetLocalPlayerId();
    // An award that came from the local player is not applied on this machine, whoever the
    // recipient is. The test for 0 keeps an unset local id from matching an award whose second
    // word is 0.
    if (localId != 0 && bonus.secondWord == localId) {
        return;
    }
    if (Player* recipient = FindPlayerCharacter(bonus.firstWord); recipient != nullptr) {
        recipient->ApplyReward(bonus, 0, 0);
    }
}

void PlayerManagerClient::Clear() {
    CriticalSectionLock guard(lock_);
    playerIds_.clear();
    players_.clear();
    localPlayerId_ = 0;
}

// Looks at the ids only, so it can be true while HasPlayerInfo is still false for the same player.
bool PlayerManagerClient::IsPlayer(uint32_t id) const {
    return std::find(playerIds_.begin(), playerIds_.end(), id) != playerIds_.end();
}

bool PlayerManagerClient::HasPlayerInfo(uint32_t id) const {
    return FindEntry(id) != nullptr;
}

// Gives the first listed player of the slot, or 0 when the slot has none.
uint32_t PlayerManagerClient::GetPlayerIdOfSlot(int32_t networkSlot) const {
    const auto it = std::find_if(playerIds_.begin(), playerIds_.end(),
                                 [networkSlot](uint32_t id) { return NetworkSlotOf(id) == networkSlot; });
    return it != playerIds_.end() ? *it : 0;
}

PlayerNetBasicInfo PlayerManagerClient::GetPlayerInfo(uint32_t id) const {
    const PlayerNetBasicInfo* entry = FindEntry(id);
    return entry != nullptr ? *entry : PlayerNetBasicInfo();
}

// An unknown id gives the placeholder "ErrorName" rather than an empty text, so messages built
// from the result still show something.
std::wstring PlayerManagerClient::GetPlayerName(uint32_t id) const {
    const PlayerNetBasicInfo* entry = FindEntry(id);
    return entry != nullptr ? entry->Name : std::wstring(L"ErrorName");
}

std::string PlayerManagerClient::GetPlayerClassName(uint32_t id) const {
    const PlayerNetBasicInfo* entry = FindEntry(id);
    return entry != nullptr ? entry->ClassTag : std::string();
}

WorldVec3 PlayerManagerClient::GetPlayerPosition(uint32_t id) const {
    const PlayerNetBasicInfo* entry = FindEntry(id);
    return entry != nullptr ? entry->Position : WorldVec3();
}

std::wstring PlayerManagerClient::GetPlayerLevelText(uint32_t id) const {
    const PlayerNetBasicInfo* entry = FindEntry(id);
    return entry != nullptr ? Utf8ToWide(Format("%d", entry->PlayerLevel)) : std::wstring();
}

uint32_t PlayerManagerClient::FindPlayerIdByName(const std::wstring& name) const {
    std::wstring_view wanted = name;
    // A leading quote marks a quoted name, and the first and last characters are cut off: "Ann"
    // with its quotes has 5 characters and becomes the 3 between them. Fewer than 3 characters
    // leave no name inside, which gives 0.
    if (!wanted.empty() && wanted.front() == L'"') {
        if (wanted.size() < 3) {
            return 0;
        }
        wanted = wanted.substr(1, wanted.size() - 2);
    }
    for (const PlayerNetBasicInfo& player : players_) {
        if (SameNameIgnoringCase(player.Name, wanted)) {
            return player.PlayerId;
        }
    }
    return 0;
}

// Works from the living characters, not from the entries, so a listed player whose character does
// not exist here counts in none of the figures. The difficulty field of out is left as it was;
// with no characters the other four become 0.
void PlayerManagerClient::GetLevelStats(PlayerLevelStats& out) const {
    CriticalSectionLock guard(lock_);
    uint32_t sum = 0;
    uint32_t count = 0;
    uint32_t lowest = 0;
    uint32_t highest = 0;
    for (uint32_t id : playerIds_) {
        const Character* player = FindPlayerCharacter(id);
        if (player == nullptr) {
            continue;
        }
        const auto level = static_cast<uint32_t>(std::max(0, player->GetLevel()));
        // The first character found sets both bounds. Starting from the initial 0 with std::min
        // would keep the lowest level at 0 for good.
        lowest = count == 0 ? level : std::min(lowest, level);
        highest = count == 0 ? level : std::max(highest, level);
        sum += level;
        ++count;
    }
    out.numberOfPlayers = count;
    out.minPlayerLevel = lowest;
    out.maxPlayerLevel = highest;
    // Rounded to the nearest whole level: 10 and 11 average 10.5 and give 11, while 10, 10 and 11
    // give 10. The zero test avoids a division by zero.
    out.averagePlayerLevel =
        count == 0 ? 0 : static_cast<uint32_t>(static_cast<float>(sum) / static_cast<float>(count) + 0.5f);
}

uint32_t PlayerManagerClient::GetPartyLevel(uint32_t playerId) const {
    const PartyManager* parties = TheGameEngine().GetPartyManager();
    const PlayerNetBasicInfo* self = FindEntry(playerId);
    // The party manager's answer is preferred where there is one. Otherwise the party noted in the
    // player's own entry is used, and 0 when there is no entry either.
    const int32_t partyId = parties != nullptr ? parties->GetPartyId(playerId) : self != nullptr ? self->PartyId : 0;
    uint64_t sum = 0;
    uint32_t count = 0;
    for (const PlayerNetBasicInfo& player : players_) {
        if (player.PartyId == partyId) {
            sum += static_cast<uint64_t>(std::max(0, player.PlayerLevel));
            ++count;
        }
    }
    if (count == 0) {
        return 0;
    }
    // Rounded up, unlike the average in GetLevelStats: levels 10, 10 and 11 give 11 here and 10
    // there.
    return static_cast<uint32_t>(std::ceil(static_cast<double>(sum) / static_cast<double>(count)));
}

void PlayerManagerClient::BanPlayer(const std::wstring& name) {
    for (const PlayerNetBasicInfo& player : players_) {
        // The name must match exactly, case included, and its character must exist. The loop goes
        // on after a match, so every player of that name is banned by network slot.
        if (player.Name != name || FindPlayerCharacter(player.PlayerId) == nullptr) {
            continue;
        }
        const int32_t slot = NetworkSlotOf(player.PlayerId);
        if (ConnectionManager* connections = TheEngine().GetConnectionManager()) {
            connections->BanHost(slot, GameEngine::kBanReason);
        }
        Log(LogLevel::Information, "Banning Host %d (%s)", slot, WideToUtf8(player.Name));
    }
}

const PlayerNetBasicInfo* PlayerManagerClient::FindEntry(uint32_t id) const {
    const auto it = std::find_if(players_.begin(), players_.end(),
                                 [id](const PlayerNetBasicInfo& player) { return player.PlayerId == id; });
    return it != players_.end() ? &*it : nullptr;
}

PlayerNetBasicInfo* PlayerManagerClient::FindEntry(uint32_t id) {
    const auto it = std::find_if(players_.begin(), players_.end(),
                                 [id](const PlayerNetBasicInfo& player) { return player.PlayerId == id; });
    return it != players_.end() ? &*it : nullptr;
}

// ---- PlayerManagerServer -----------------------------------------------------------------------

PlayerManagerServer::PlayerManagerServer(GameEngineServerServicesModule* owner) : owner_(owner) {
    // The four sharing formulas come from a game record. This object is passed along as the source
    // of their variables, which GetVariable answers from the fields DistributeBonus sets.
    const LoadTable& record = ObjectManager::Instance().LoadTable(kBonusSharingRecord);
    activeExperienceEquation_ = ParseAlgebraEquation(record.GetString("ActiveExperience", ""),
                                                     "-=- Equation Load Failure: activeExperienceEquation", this);
    passiveExperienceEquation_ = ParseAlgebraEquation(record.GetString("PassiveExperience", ""),
                                                      "-=- Equation Load Failure: passiveExperienceEquation", this);
    activeGoldEquation_ =
        ParseAlgebraEquation(record.GetString("ActiveGold", ""), "-=- Equation Load Failure: activeGoldEquation", this);
    passiveGoldEquation_ = ParseAlgebraEquation(record.GetString("PassiveGold", ""),
                                                "-=- Equation Load Failure: passiveGoldEquation", this);
}

PlayerManagerServer::~PlayerManagerServer() = default;

void PlayerManagerServer::AddPlayer(const PlayerNetBasicInfo& player) {
    // A player already listed is ignored entirely, so neither the list, the portals nor the join
    // message goes out a second time.
    if (IsPlayer(player.PlayerId)) {
        return;
    }
    playerIds_.push_back(player.PlayerId);
    players_.push_back(player);
    GameEngineNetworkInterface* network = CurrentInterface();
    if (network != nullptr) {
        // The full list, newcomer included, is sent before the portals and the join messages, so
        // the newcomer is announced after its entry has gone out.
        network->UpdateAllPlayersBasicInfo(players_);
    }
    TheGameEngine().SendPlayerPortals(player.PlayerId);
    for (uint32_t id : playerIds_) {
        if (id != player.PlayerId && network != nullptr) {
            network->SendRemoteMessage(id, player.PlayerId, true, "tagMessageGameJoin");
        }
    }
}

void PlayerManagerServer::RemovePlayersOfSlot(int32_t networkSlot) {
    uint32_t departing = 0;
    for (uint32_t id : playerIds_) {
        if (NetworkSlotOf(id) == networkSlot) {
            departing = id;
        }
    }
    // The name is taken from the client's list, so the client must still hold the departing player
    // at this point; once it has been removed there, the message would carry the placeholder name.
    const PlayerManagerClient* client = TheGameEngine().GetPlayerManagerClient();
    const std::wstring name = client != nullptr ? client->GetPlayerName(departing) : std::wstring(L"ErrorName");
    const std::wstring text = LocalizationManager::Instance().Format("tagMessageGameLeave", name);
    if (GameEngineNetworkInterface* network = CurrentInterface(); network != nullptr) {
        for (uint32_t id : playerIds_) {
            if (id != departing) {
                network->SendRemoteWMessage(id, true, text);
            }
        }
    }
    // Erased only after the farewell loop, which needs the remaining ids as recipients. The party
    // manager is called last, when both lists are already without the departing player.
    std::erase_if(playerIds_, [networkSlot](uint32_t id) { return NetworkSlotOf(id) == networkSlot; });
    std::erase_if(players_, [networkSlot](const PlayerNetBasicInfo& player) {
        return NetworkSlotOf(player.PlayerId) == networkSlot;
    });
    if (departing != 0 && TheGameEngine().GetPartyManager() != nullptr) {
        TheGameEngine().GetPartyManager()->PassLeadership(departing);
    }
}

void PlayerManagerServer::UpdatePlayerInfo(const PlayerNetHeartbeatInfo& heartbeat) {
    for (PlayerNetBasicInfo& player : players_) {
        if (player.PlayerId == heartbeat.PlayerId) {
            // Parties change only through SetPartyId, which reaches this list first. A heartbeat
            // that left its machine before that machine heard of a join would otherwise put the
            // player back out of the party here, and the next broadcast everywhere.
            const int32_t party = player.PartyId;
            player.SetHeartbeat(heartbeat);
            player.PartyId = party;
            return;
        }
    }
}

void PlayerManagerServer::SetPartyId(uint32_t playerId, int32_t partyId) {
    for (PlayerNetBasicInfo& player : players_) {
        if (player.PlayerId == playerId) {
            player.PartyId = partyId;
            return;
        }
    }
}

void PlayerManagerServer::Update(int32_t elapsedMs) {
    broadcastTimerMs_ += elapsedMs;
    if (broadcastTimerMs_ < kBroadcastIntervalMs) {
        return;
    }
    // A full list sets the count to 1, three heartbeats raise it to 4, and the next broadcast is a
    // full list again: one in four. The full list brings in entries that heartbeats cannot create
    // on a client.
    if (broadcastCount_ < 4) {
        BroadcastHeartbeats();
        ++broadcastCount_;
    } else {
        if (GameEngineNetworkInterface* network = CurrentInterface(); network != nullptr) {
            network->UpdateAllPlayersBasicInfo(players_);
        }
        broadcastCount_ = 1;
    }
    broadcastTimerMs_ = 0;
}

void PlayerManagerServer::BroadcastHeartbeats() {
    // Each entry is reduced to its heartbeat part, which keeps these frequent messages smaller
    // than the full list.
    std::vector<PlayerNetHeartbeatInfo> heartbeats(players_.begin(), players_.end());
    if (GameEngineNetworkInterface* network = CurrentInterface(); network != nullptr) {
        network->UpdateAllPlayersHeartbeat(heartbeats);
    }
}

bool PlayerManagerServer::IsPlayer(uint32_t id) const {
    return std::find(playerIds_.begin(), playerIds_.end(), id) != playerIds_.end();
}

void PlayerManagerServer::Clear() {
    playerIds_.clear();
    players_.clear();
}

// Supplies the sharing equations with their inputs. The values are those of the recipient being
// worked on in DistributeBonus; for any other name value stays untouched.
bool PlayerManagerServer::GetVariable(const std::string& name, float& value) {
    if (name == "amountOfGold") {
        value = amountOfGold_;
    } else if (name == "amountOfExperience") {
        value = amountOfExperience_;
    } else if (name == "evaluatingPartyMemberCount") {
        value = evaluatingPartyMemberCount_;
    } else {
        return false;
    }
    return true;
}

// A formula that is absent counts as 0, so its share is simply nothing. The result is cut to a
// whole number: 100.9 becomes 100.
uint32_t PlayerManagerServer::EvaluateWhole(const DesignerEquation_Algebra* equation) {
    return equation != nullptr ? ToWholeAmount(equation->Evaluate()) : 0;
}

// Splits one award into a separate bonus per recipient. A lone player gets the gold whole and
// experience by damage dealt; with more players, each one near enough gets amounts from the
// equations, and experience is scaled again by damage share.
void PlayerManagerServer::DistributeBonus(const Bonus& award, const WorldVec3& position, uint32_t earnerId) {
    ObjectManager& objects = ObjectManager::Instance();
    // The first word of a shared bonus names its recipient, the second where it came from.
    const Monster* monster = objects.GetObject<Monster>(award.secondWord);
    GameEngineNetworkInterface* network = CurrentInterface();
    if (network == nullptr) {
        return;
    }
    GameEngine& rules = TheGameEngine();
    const auto killExperience = [&](uint32_t playerId) {
        // A monster works out its experience for each player separately. When the source is not a
        // monster, the award's own figure is used for everyone.
        return monster != nullptr ? monster->GetKillExperience(playerId) : award.experience;
    };
    const auto send = [&](uint32_t recipientId, int32_t gold, uint32_t experience) {
        Bonus share;
        // The copy comes first and the recipient, gold and experience are set over it, so the
        // share's own figures stand.
        share.CopyValues(award);
        share.effectName = award.effectName;
        share.firstWord = recipientId;
        share.gold = gold;
        share.experience = experience;
        network->SendBonusToClient(share);
    };

    if (playerIds_.size() == 1) {
        if (earnerId != rules.GetLocalPlayerId()) {
            return;
        }
        const float dealt = rules.GetDamageDealt(earnerId, award.secondWord);
        // Dealing 75 of 100 damage taken gives 0.75, so a kill worth 200 experience brings 150.
        // With no damage dealt the division is skipped, which also avoids 0 / 0.
        const float share = dealt != 0.0f ? dealt / rules.GetTotalDamageTaken(award.secondWord) : 0.0f;
        send(earnerId, award.gold, ToWholeAmount(static_cast<float>(killExperience(earnerId)) * share));
        return;
    }

    const PartyManager* parties = rules.GetPartyManager();
    // A bonus applied in single play runs inside the call, so the list is walked as a copy.
    const std::vector<uint32_t> recipients = playerIds_;
    for (uint32_t playerId : recipients) {
        const auto entry = std::find_if(players_.begin(), players_.end(), [playerId](const PlayerNetBasicInfo& player) {
            return player.PlayerId == playerId;
        });
        // Players without an entry have no known position and get nothing. The distance must be
        // strictly below the radius, and the negated test also rules out a NaN distance. The entry
        // is not used after this line, so changes to players_ during a send do no harm.
        if (entry == players_.end() || !((entry->Position - position).Length() < kBonusRadius)) {
            continue;
        }
        const int32_t partyId = parties != nullptr ? parties->GetPartyId(playerId) : 0;
        // These three fields are the equations' inputs and must be set anew for each player before
        // the evaluations below, or the formulas would read the previous recipient's values.
        amountOfGold_ = static_cast<float>(award.gold);
        amountOfExperience_ = static_cast<float>(killExperience(playerId));
        evaluatingPartyMemberCount_ =
            static_cast<float>(parties != nullptr ? parties->CountMembersNear(partyId, position, kBonusRadius) : 1);
        const uint32_t activeExperience = EvaluateWhole(activeExperienceEquation_.get());
        const uint32_t activeGold = EvaluateWhole(activeGoldEquation_.get());
        const uint32_t passiveExperience = EvaluateWhole(passiveExperienceEquation_.get());
        const uint32_t passiveGold = EvaluateWhole(passiveGoldEquation_.get());
        // With a party manager the share is asked for the player's party, otherwise for the player
        // alone.
        const float damageShare = parties != nullptr ? parties->GetPartyDamageShare(playerId, award.secondWord)
                                                     : rules.GetDamageShare(playerId, award.secondWord);
        const bool earner = playerId == earnerId;
        // The player who earned the award gets the active amounts, the others nearby the passive
        // ones.
        const uint32_t experience = earner ? activeExperience : passiveExperience;
        const uint32_t gold = earner ? activeGold : passiveGold;
        // Gold is unsigned here but signed in the bonus, so it is capped at 2147483647 to keep it
        // from turning negative. Only experience is multiplied by the damage share: 100 at a share
        // of 0.5 gives 50.
        send(playerId, static_cast<int32_t>(std::min<uint32_t>(gold, std::numeric_limits<int32_t>::max())),
             ToWholeAmount(static_cast<float>(experience) * damageShare));
    }
}

} // namespace GAME
