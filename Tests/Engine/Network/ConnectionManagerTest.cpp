/*
 * Pins down the idle answers of the stub manager and the way stopping a real one clears its
 * started, hosting and browsing state.
 */
#include "Engine/Network/ConnectionManager.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(StubConnectionManager, IsReadySendsNothingAndStopsAtOnce) {
    StubConnectionManager stub;
    EXPECT_TRUE(stub.IsReady());
    EXPECT_NE(stub.GetEntityList(), nullptr);
    EXPECT_TRUE(stub.Stop());
    // A repeated stop still reports success.
    EXPECT_TRUE(stub.Stop());
    EXPECT_EQ(stub.GetHostId(), -1);
    EXPECT_EQ(stub.GetPortCounter(), ConnectionManager::kFirstPort);
    EXPECT_EQ(stub.GetLocalAddressText(), "0.0.0.0");
}

TEST(ConnectionManager, StopResetsTheStateOfAStartedManager) {
    ConnectionManager manager;
    // Stopping before any start is allowed too.
    EXPECT_TRUE(manager.Stop());
    manager.Start();
    manager.SetHosting();
    // Hosting and browsing are both switched on first, giving the stop something to reset.
    manager.StartServerBrowsing();
    EXPECT_TRUE(manager.IsStarted());
    EXPECT_TRUE(manager.Stop());
    EXPECT_FALSE(manager.IsStarted());
    EXPECT_FALSE(manager.IsHosting());
    EXPECT_FALSE(manager.IsLanBrowsing());
}

} // namespace
} // namespace GAME
