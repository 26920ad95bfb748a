/*
 * Exercises the host table's slot, ownership, lookup and ban rules, then the connection manager's
 * search for a free UDP port. The table tests need no peer: they enter links pointed at loopback
 * ports and check the ids, pointers and counts that come back. The port tests bind real sockets,
 * so ports held by other programs affect them; they therefore skip, or check bounds instead of
 * exact ports. Within a test the steps build on each other, since later expectations depend on the
 * ids and ports taken earlier.
 */
#include "ManagerFixture.h"

#include "Engine/Network/HostTable.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace GAME {
namespace {

using test::Loopback;

// Takes the port in host order and converts it, while Loopback() is already in network order.
// Lookups must use the same form to match.
std::unique_ptr<NetworkConnection> LinkTo(uint16_t port) {
    auto link = std::make_unique<NetworkConnection>();
    link->Connect(Loopback(), htons(port));
    return link;
}

TEST(HostTable, IdsAreTheLowestFreeAndTheLimitHolds) {
    HostTable table;
    std::vector<std::unique_ptr<NetworkConnection>> links;
    for (int i = 0; i < 4; ++i) {
        links.push_back(LinkTo(static_cast<uint16_t>(40000 + i)));
    }
    // Passing the raw pointer lends the link to the table; the overload taking the unique_ptr
    // hands it over instead.
    EXPECT_EQ(table.AddHost(links[0].get(), true, true, 0), 0);
    EXPECT_EQ(table.AddHost(links[1].get(), true, true, 1), 1);
    EXPECT_EQ(table.AddHost(links[2].get(), true, true, 2), 2);
    EXPECT_EQ(table.AddHost(links[3].get(), true, true, 3), 3);
    table.RemoveHost(2);
    // The borrowed link is still the caller's and alive.
    EXPECT_EQ(links[2]->GetRemoteAddress().sin_port, htons(40002));
    // Entries 0, 1 and 3 remain, so the gap at 2 is filled before 4 is used. The same link may
    // then be entered again under further ids.
    EXPECT_EQ(table.AddHost(links[2].get(), true, true, 2), 2);
    EXPECT_EQ(table.AddHost(links[2].get(), true, true, 4), 4);
    EXPECT_EQ(table.AddHost(links[2].get(), true, true, 5), 5);
    // Six entries: the default limit, whatever ids are free.
    EXPECT_EQ(table.AddHost(links[2].get(), true, true, 6), -1);

    table.SetMaxHosts(20);
    for (int id = 6; id <= HostTable::kMaxHostId; ++id) {
        EXPECT_EQ(table.AddHost(links[0].get(), true, true, id), id);
    }
    // Ids 0 to 5 were taken above and the loop took the rest up to kMaxHostId, so no id is left to
    // give.
    EXPECT_EQ(table.AddHost(links[0].get(), true, true, 99), -1);
    // The links are declared after the table and so destroyed before it. Clearing here drops the
    // borrowed pointers while they still point to live links.
    table.Clear();
}

TEST(HostTable, OwnedLinksGoWithTheirEntryAndFailedAddsKeepThem) {
    HostTable table;
    table.SetMaxHosts(1);
    auto first = LinkTo(40010);
    EXPECT_EQ(table.AddHost(first, true, true, 11), 0);
    EXPECT_EQ(first, nullptr);
    auto second = LinkTo(40011);
    // The limit of one is reached. A refused add must leave the caller's pointer set, so the link
    // is not lost.
    EXPECT_EQ(table.AddHost(second, true, true, 12), -1);
    EXPECT_NE(second, nullptr);
    EXPECT_TRUE(table.FindHost(0)->ownsConnection);
}

TEST(HostTable, SearchesCompareAddressAndPortAndSkipRemovedEntries) {
    HostTable table;
    auto a = LinkTo(40020);
    auto b = LinkTo(40021);
    table.AddHost(a, true, true, 100);
    table.AddHost(b, true, true, 200);
    // Two clients on one machine keep their own entries.
    EXPECT_EQ(table.FindHostByAddress(MakeSocketAddress(Loopback(), htons(40021)))->hostId, 1);
    EXPECT_EQ(table.FindHostByAddress(MakeSocketAddress(Loopback(), htons(40020)))->hostId, 0);
    EXPECT_EQ(table.FindHostByAddress(MakeSocketAddress(Loopback(), htons(40022))), nullptr);
    EXPECT_EQ(table.FindHostByTag(200)->hostId, 1);

    // Marking alone hides the entry from all three searches and from the active count; the purge
    // then leaves one entry in the list.
    table.MarkRemoved(1);
    EXPECT_EQ(table.FindHost(1), nullptr);
    EXPECT_EQ(table.FindHostByTag(200), nullptr);
    EXPECT_EQ(table.FindHostByAddress(MakeSocketAddress(Loopback(), htons(40021))), nullptr);
    EXPECT_EQ(table.CountActiveHosts(), 1);
    table.PurgeRemoved();
    EXPECT_EQ(table.GetHosts().size(), 1u);
}

TEST(HostTable, BanListComparesWholeIds) {
    HostTable table;
    // An empty id matches nothing until it is banned itself, and a shorter id that is only a
    // prefix of a banned one does not match.
    EXPECT_FALSE(table.IsBanned({}));
    table.AddBan({1, 2, 3, 4});
    EXPECT_TRUE(table.IsBanned({1, 2, 3, 4}));
    EXPECT_FALSE(table.IsBanned({1, 2, 3}));
    EXPECT_FALSE(table.IsBanned({}));
    table.AddBan({});
    EXPECT_TRUE(table.IsBanned({}));
    table.Clear();
    EXPECT_FALSE(table.IsBanned({1, 2, 3, 4}));
}

TEST(ConnectionManagerPorts, SearchSkipsTakenPortsAndJumpsAfterTwenty) {
    // Hold the first run's ports ourselves; when any of them is busy elsewhere the search cannot
    // be shown here.
    std::vector<std::unique_ptr<UdpSocket>> held;
    for (uint32_t port = ConnectionManager::kFirstPort; port < ConnectionManager::kFirstPort + 20; ++port) {
        held.push_back(std::make_unique<UdpSocket>());
        if (!held.back()->Bind(port, 0)) {
            GTEST_SKIP() << "port " << port << " is in use by another program";
        }
    }
    ConnectionManager manager;
    NetworkConnection link;
    const int32_t port = manager.BindConnectionOnFreePort(link);
    ASSERT_NE(port, -1);
    // Twenty taken ports move the search to offset 20, and the jump adds 100, giving 120. It is a
    // lower bound because ports there may be busy too.
    EXPECT_GE(port, static_cast<int32_t>(ConnectionManager::kFirstPort + 120));
    EXPECT_EQ(manager.GetPortCounter(), static_cast<uint32_t>(port) + 1);
}

TEST(ConnectionManagerPorts, WithBothRunsTakenTheRestOfTheRangeIsSearched) {
    // Several games on one machine hold the forty ports every search starts with.
    std::vector<std::unique_ptr<UdpSocket>> held;
    std::vector<int32_t> heldPorts;
    // The two runs cover offsets 0 to 19 and 120 to 139.
    for (const uint32_t start : {ConnectionManager::kFirstPort, ConnectionManager::kFirstPort + 120}) {
        for (uint32_t port = start; port < start + 20; ++port) {
            // A port another program holds is taken all the same.
            held.push_back(std::make_unique<UdpSocket>());
            // The result is ignored on purpose: a failed bind means the port is already occupied,
            // which serves the test equally well.
            held.back()->Bind(port, 0);
            heldPorts.push_back(static_cast<int32_t>(port));
        }
    }
    ConnectionManager manager;
    NetworkConnection link;
    const int32_t port = manager.BindConnectionOnFreePort(link);
    ASSERT_NE(port, -1);
    EXPECT_GE(port, static_cast<int32_t>(ConnectionManager::kFirstPort));
    EXPECT_LE(port, static_cast<int32_t>(ConnectionManager::kLastPort));
    EXPECT_EQ(std::count(heldPorts.begin(), heldPorts.end(), port), 0);
    EXPECT_EQ(link.GetLocalPort(), port);
    EXPECT_EQ(manager.GetPortCounter(), static_cast<uint32_t>(port) + 1);
}

TEST(ConnectionManagerPorts, AHostThatBoundEveryPortOfTheRangeStartsAgainAtItsFirst) {
    // A long-running host binds one link for every join attempt, each closed again later.
    ConnectionManager manager;
    // Both ends of the range count, hence the added one.
    constexpr uint32_t kRange = ConnectionManager::kLastPort - ConnectionManager::kFirstPort + 1;
    uint32_t failures = 0;
    int32_t last = -1;
    for (uint32_t i = 0; i < kRange + 10; ++i) {
        // The link lives for one pass only, so its port is given up before the next search.
        NetworkConnection link;
        last = manager.BindConnectionOnFreePort(link);
        failures += last == -1 ? 1 : 0;
    }
    EXPECT_EQ(failures, 0u);
    EXPECT_GE(last, static_cast<int32_t>(ConnectionManager::kFirstPort));
    // With no port busy, the ten extra passes would end at kFirstPort + 9; the wide margin allows
    // for skipped ports and jumps.
    EXPECT_LT(last, static_cast<int32_t>(ConnectionManager::kFirstPort + 1000)) << "the counter started again";
}

} // namespace
} // namespace GAME
