/*
 * Drives the server and client player lists of one rules object through joins, departures,
 * heartbeats, party changes, bans and a full clear, and checks what the lists hold afterwards. The
 * fixture takes both managers from a single engine in single play, where a server broadcast
 * reaches the client list at once, so a call on server_ can be checked on client_ without a
 * network. Tests that need a particular client list fill it with SetPlayerList or empty it with
 * Clear. Notices are counted through the engine, and ban messages are read from a captured log.
 */
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/ServicesModules.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GAME {
namespace {

PlayerNetBasicInfo Entry(uint32_t id, const wchar_t* name, uint32_t level = 1, int32_t party = 0) {
    PlayerNetBasicInfo info;
    info.PlayerId = id;
    info.Name = name;
    info.PlayerLevel = level;
    info.PartyId = party;
    return info;
}

// The slot takes the top four bits and the counter the low 28, so slot 3 with counter 2 gives
// 0x30000002. The tests for leaving and banning need this layout, as both pick players by slot. A
// slot above 15 or a counter of 1 << 28 or more would spoil the id.
constexpr uint32_t IdOfSlot(uint32_t slot, uint32_t counter) {
    return (slot << 28) | counter;
}

class PlayerManagerTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        rules_ = &Make();
        // Single play has a server manager; after SetClientMode the same getter gives null, so the
        // pointer is fetched here, while the mode is still the initial one.
        server_ = rules_->GetServerServicesModule()->GetPlayerManager();
        client_ = rules_->GetPlayerManagerClient();
        ASSERT_NE(server_, nullptr);
        ASSERT_NE(client_, nullptr);
    }
    GameEngine* rules_ = nullptr;
    PlayerManagerServer* server_ = nullptr;
    PlayerManagerClient* client_ = nullptr;
};

TEST_F(PlayerManagerTest, SinglePlayWiresTheModulesToTheInboundInterface) {
    EXPECT_EQ(rules_->GetNetworkInterface(), static_cast<GameEngineNetworkInterface*>(rules_->GetInboundInterface()));
    EXPECT_EQ(rules_->GetClientServicesModule()->GetNetworkInterface(), rules_->GetNetworkInterface());
    rules_->SetClientMode();
    EXPECT_NE(rules_->GetNetworkInterface(), static_cast<GameEngineNetworkInterface*>(rules_->GetInboundInterface()));
    // The modules read the current interface at every use.
    EXPECT_EQ(rules_->GetClientServicesModule()->GetNetworkInterface(), rules_->GetNetworkInterface());
    EXPECT_EQ(rules_->GetServerServicesModule()->GetPlayerManager(), nullptr);
    EXPECT_EQ(rules_->GetServerServicesModule()->GetMarketServer(3), nullptr);
}

TEST_F(PlayerManagerTest, AJoiningPlayerIsListedOnceAndAnnouncedToEachOtherPlayer) {
    server_->AddPlayer(Entry(IdOfSlot(0, 1), L"Host"));
    // The host is alone in the list, so nobody is there to be told of its join.
    EXPECT_EQ(rules_->GetNotificationCount(), 0u);
    // Single play applies the broadcast at once: the client list follows the server's.
    ASSERT_EQ(client_->GetPlayers().size(), 1u);

    server_->AddPlayer(Entry(IdOfSlot(1, 5), L"Guest"));
    EXPECT_EQ(rules_->GetNotificationCount(), 1u);
    // A join is keyed by id: the repeat adds neither an entry nor a second notice.
    server_->AddPlayer(Entry(IdOfSlot(1, 5), L"Guest"));
    EXPECT_EQ(server_->GetPlayerCount(), 2u);
    EXPECT_EQ(rules_->GetNotificationCount(), 1u);
    EXPECT_EQ(client_->GetPlayerIds(), (std::vector<uint32_t>{IdOfSlot(0, 1), IdOfSlot(1, 5)}));
}

TEST_F(PlayerManagerTest, LeavingRemovesEveryPlayerOfTheSlotByIdOnBothLists) {
    server_->AddPlayer(Entry(IdOfSlot(0, 1), L"Host"));
    server_->AddPlayer(Entry(IdOfSlot(3, 2), L"First"));
    server_->AddPlayer(Entry(IdOfSlot(3, 9), L"Second"));
    // An id listed without an entry (the local player before its object exists) must not shift
    // which entry goes.
    client_->SetLocalPlayer(IdOfSlot(5, 1));
    ASSERT_EQ(client_->GetPlayerIds().size(), 4u);
    ASSERT_EQ(client_->GetPlayers().size(), 3u);

    // Slot 3 covers 0x30000002 and 0x30000009, so one call takes both. Id 0x50000001 has no entry
    // and must stay in the id list.
    rules_->RemovePlayersOfSlot(3);
    EXPECT_EQ(server_->GetPlayerIds(), (std::vector<uint32_t>{IdOfSlot(0, 1)}));
    EXPECT_EQ(client_->GetPlayerIds(), (std::vector<uint32_t>{IdOfSlot(0, 1), IdOfSlot(5, 1)}));
    ASSERT_EQ(client_->GetPlayers().size(), 1u);
    EXPECT_EQ(client_->GetPlayers()[0].Name, L"Host");

    // SetLocalPlayer repeated lists the id once.
    client_->SetLocalPlayer(IdOfSlot(5, 1));
    EXPECT_EQ(client_->GetPlayerIds().size(), 2u);
}

TEST_F(PlayerManagerTest, NamesAreFoundIgnoringCaseAndQuotes) {
    client_->SetPlayerList({Entry(7, L"Astrid Lind"), Entry(8, L"Bo")});
    struct Case {
        std::wstring name;
        uint32_t id;
    };
    // The whole name has to match: a stray quote before b does not find Bo, and a name of nothing
    // but quotes finds nobody. 0 is the answer for no match.
    for (const Case& c : std::vector<Case>{
             {L"astrid lind", 7}, {L"\"ASTRID LIND\"", 7}, {L"bo", 8}, {L"\"b", 0}, {L"\"\"", 0}, {L"Nobody", 0}}) {
        EXPECT_EQ(client_->FindPlayerIdByName(c.name), c.id);
    }
    // An id that is not listed gives a placeholder name but an empty level text, so the two
    // results need different checks.
    EXPECT_EQ(client_->GetPlayerName(99), L"ErrorName");
    EXPECT_EQ(client_->GetPlayerLevelText(8), L"1");
    EXPECT_EQ(client_->GetPlayerLevelText(99), L"");
}

TEST_F(PlayerManagerTest, APartyLevelIsTheMeanRoundedUp) {
    client_->SetPlayerList({Entry(1, L"A", 10, 1), Entry(2, L"B", 15, 1), Entry(3, L"C", 40, 0), Entry(4, L"D", 3, 0)});
    // Party 1 holds levels 10 and 15; their mean of 12.5 goes up to 13.
    EXPECT_EQ(client_->GetPartyLevel(1), 13u);
    // The argument is a player id, not a party id. Player 3 has party 0, and the mean then runs
    // over the players without a party: (40 + 3) / 2 = 21.5, which goes up to 22.
    EXPECT_EQ(client_->GetPartyLevel(3), 22u);
}

TEST_F(PlayerManagerTest, HeartbeatsNeverOverwriteTheLocalEntry) {
    client_->SetPlayerList({Entry(1, L"Me", 4), Entry(2, L"You", 4)});
    client_->SetLocalPlayer(1);
    PlayerNetHeartbeatInfo mine;
    mine.PlayerId = 1;
    mine.PlayerLevel = 30;
    PlayerNetHeartbeatInfo yours;
    yours.PlayerId = 2;
    yours.PlayerLevel = 31;
    // Both heartbeats arrive in one call, and the id set as local decides which is dropped: player
    // 1 stays at level 4 instead of going to 30, while player 2 is updated.
    client_->UpdatePlayerInfos({mine, yours});
    EXPECT_EQ(client_->GetPlayerInfo(1).PlayerLevel, 4);
    EXPECT_EQ(client_->GetPlayerInfo(2).PlayerLevel, 31);
    EXPECT_EQ(client_->GetPlayerInfo(2).Name, L"You");
}

TEST_F(PlayerManagerTest, AHeartbeatSentBeforeAJoinLeavesTheServersPartyAsItIs) {
    const uint32_t leader = IdOfSlot(2, 8);
    const uint32_t member = IdOfSlot(1, 8);
    server_->AddPlayer(Entry(leader, L"Astrid"));
    server_->AddPlayer(Entry(member, L"Bjorn"));
    // A party is named by its leader's player id cast to a signed value, and the leader carries it
    // too. The checks below cast the same way, so both sides agree even for slots that reach the
    // sign bit.
    server_->SetPartyId(member, static_cast<int32_t>(leader));
    server_->SetPartyId(leader, static_cast<int32_t>(leader));
    // The leader's machine sent this before it heard of the join: no party yet, but a new level.
    PlayerNetHeartbeatInfo stale;
    stale.PlayerId = leader;
    stale.PlayerLevel = 7;
    stale.PartyId = 0;
    server_->UpdatePlayerInfo(stale);
    ASSERT_EQ(server_->GetPlayers().size(), 2u);
    for (const PlayerNetBasicInfo& player : server_->GetPlayers()) {
        EXPECT_EQ(player.PartyId, static_cast<int32_t>(leader)) << "both stay in the leader's party";
    }
    EXPECT_EQ(server_->GetPlayers()[0].PlayerLevel, 7) << "the rest of the heartbeat is taken";
    // What the server broadcasts next carries the party.
    server_->BroadcastHeartbeats();
    EXPECT_EQ(client_->GetPlayerInfo(leader).PartyId, static_cast<int32_t>(leader));
    EXPECT_EQ(client_->GetPlayerInfo(member).PartyId, static_cast<int32_t>(leader));
    // Leaving goes through the party id as joining does.
    server_->SetPartyId(member, 0);
    // This heartbeat is the leader's, so the member's entry, second in order of joining, has to
    // stay at 0.
    server_->UpdatePlayerInfo(stale);
    EXPECT_EQ(server_->GetPlayers()[1].PartyId, 0);
}

TEST_F(PlayerManagerTest, TheServerSendsThreeHeartbeatRoundsThenTheFullList) {
    server_->AddPlayer(Entry(1, L"Host"));
    // AddPlayer has already filled the client list. Emptying it makes the kinds of broadcast
    // distinguishable: heartbeats add no entry, so a player can come back only with the full list.
    client_->Clear();
    server_->Update(1100);
    server_->Update(1); // 1101 ms: the first broadcast, heartbeats only
    EXPECT_TRUE(client_->GetPlayers().empty());
    for (int i = 0; i < 3; ++i) {
        server_->Update(1101);
    }
    EXPECT_TRUE(client_->GetPlayers().empty());
    server_->Update(1101); // the fifth broadcast carries the list
    ASSERT_EQ(client_->GetPlayers().size(), 1u);
    client_->Clear();
    // From here the cycle is three heartbeat rounds and then the list: broadcasts 6 to 8 leave the
    // client empty and the ninth fills it. The first list came one round later in its cycle, after
    // four heartbeat rounds.
    for (int i = 0; i < 3; ++i) {
        server_->Update(1101);
    }
    EXPECT_TRUE(client_->GetPlayers().empty());
    server_->Update(1101);
    EXPECT_EQ(client_->GetPlayers().size(), 1u);
}

TEST_F(PlayerManagerTest, TheBalanceLevelIsSentOnlyWhenItChanges) {
    auto* module = static_cast<GameEngineServerServicesModule*>(rules_->GetServerServicesModule());
    module->Update(0);
    EXPECT_EQ(module->GetLastBalanceLevelSent(), 0);
    server_->AddPlayer(Entry(1, L"Host"));
    module->Update(0);
    EXPECT_EQ(rules_->GetBalanceLevel(), 1);
    // This goes past the module, which still has 1 as the last level sent. Its next update works
    // out 1 again, finds no change and sends nothing, so 5 stays; a resend would put 1 back.
    rules_->SetBalanceLevel(5);
    module->Update(0);
    EXPECT_EQ(rules_->GetBalanceLevel(), 5);
}

TEST_F(PlayerManagerTest, ClearingTheGameEmptiesBothLists) {
    server_->AddPlayer(Entry(1, L"Host"));
    client_->SetLocalPlayer(1);
    rules_->ClearGame();
    EXPECT_EQ(server_->GetPlayerCount(), 0u);
    EXPECT_TRUE(client_->GetPlayerIds().empty());
    // The local id was set on the client manager but is read through the rules, so clearing has to
    // reach both views of it.
    EXPECT_EQ(rules_->GetLocalPlayerId(), 0u);
}

TEST_F(PlayerManagerTest, AConfirmedBanTellsTheOthersAndTakesOnlyTheAskedPlayersSlot) {
    // Two players share a name, so the ban can be right only if it goes by id and slot.
    client_->SetPlayerList(
        {Entry(IdOfSlot(0, 1), L"Host"), Entry(IdOfSlot(2, 4), L"Twin"), Entry(IdOfSlot(3, 8), L"Twin")});
    Testing::LogCapture log;
    rules_->AskBanPlayer(IdOfSlot(3, 8), false);
    // Each other listed player hears of it; one of them shares the banned player's name.
    EXPECT_EQ(rules_->GetNotificationCount(), 1u); // equal notices in a row are kept once
    EXPECT_TRUE(log.Contains("Banning Host 3 (Twin)"));
    EXPECT_FALSE(log.Contains("Banning Host 2"));

    // Without this, the message from the ban of slot 3 would still match the shorter text looked
    // for below.
    log.Clear();
    // Slot 0 is the host's own, and asking to ban it logs no ban.
    rules_->AskBanPlayer(IdOfSlot(0, 1), false);
    EXPECT_FALSE(log.Contains("Banning Host"));
}

} // namespace
} // namespace GAME
