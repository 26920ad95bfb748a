// A host in the test process and clients in child processes, over real sockets on the loopback.
// Each child is killed by its pid when the test ends, whatever happened.
#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace GAME {
namespace {

using test::EngineScope;
using test::Loopback;
using test::PumpUntil;
using test::TestClient;

enum class PeerScript { TalkAndLeave, TalkAndStay };

/// The child's whole life: join, say hello, then leave cleanly or wait to be killed. Its exit
/// code says how far it came.
[[noreturn]] void RunPeer(uint32_t controlPort, PeerScript script) {
    EngineScope scope;
    TestClient client;
    client.Start();
    client.ConnectToServer(Loopback(), controlPort, 0);
    if (!PumpUntil(
            {&client}, [&] { return client.IsConnected(); }, 15000)) {
        _exit(2);
    }
    ClientReadyPacket ready;
    ChatPacket hello;
    hello.Message = L"hello from " + std::to_wstring(getpid());
    if (!client.SendToServer(ready) || !client.SendToServer(hello)) {
        _exit(3);
    }
    if (script == PeerScript::TalkAndStay) {
        PumpUntil(
            {&client}, [] { return false; }, 120000);
        _exit(4);
    }
    if (!PumpUntil(
            {&client}, [&] { return scope.Controller().SawChat(L"welcome"); }, 10000)) {
        _exit(5);
    }
    client.Disconnect();
    _exit(0);
}

class Child {
public:
    Child(uint32_t controlPort, PeerScript script) {
        pid_ = fork();
        if (pid_ == 0) {
            RunPeer(controlPort, script);
        }
    }
    ~Child() { Kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    /// The exit code, or -1 when it did not exit by itself.
    int Wait() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
            pid_ = -1;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exitCode_;
    }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

TEST(TwoProcesses, ClientJoinsTalksAndLeavesCleanly) {
    const uint32_t port = test::UseFreshControlPort();
    Child child(port, PeerScript::TalkAndLeave);
    ASSERT_GT(child.Pid(), 0);
    EngineScope scope;
    ServerConnectionManager host;
    host.Start();
    const std::wstring hello = L"hello from " + std::to_wstring(child.Pid());
    ASSERT_TRUE(PumpUntil(
        {&host},
        [&] {
            const HostEntry* entry = host.GetHostTable().FindHost(1);
            return entry != nullptr && entry->state == HostState::Enabled && scope.Controller().SawChat(hello);
        },
        20000));
    ChatPacket welcome;
    welcome.Message = L"welcome";
    ASSERT_TRUE(host.SendToHost(welcome, 1));
    ASSERT_TRUE(PumpUntil(
        {&host}, [&] { return host.GetHostTable().FindHost(1) == nullptr; }, 15000));
    EXPECT_EQ(scope.Controller().Removed(), std::vector<uint32_t>{1});
    EXPECT_EQ(child.Wait(), 0);
}

TEST(TwoProcesses, KilledClientIsDroppedWhenItFallsSilent) {
    const uint32_t port = test::UseFreshControlPort();
    Child stays(port, PeerScript::TalkAndStay);
    Child killed(port, PeerScript::TalkAndStay);
    EngineScope scope;
    ServerConnectionManager host;
    host.Start();
    ASSERT_TRUE(PumpUntil(
        {&host},
        [&] {
            const HostEntry* a = host.GetHostTable().FindHost(1);
            const HostEntry* b = host.GetHostTable().FindHost(2);
            return a != nullptr && b != nullptr && a->state == HostState::Enabled && b->state == HostState::Enabled;
        },
        20000));
    const std::wstring killedHello = L"hello from " + std::to_wstring(killed.Pid());
    ASSERT_TRUE(PumpUntil(
        {&host}, [&] { return scope.Controller().SawChat(killedHello); }, 5000));
    killed.Kill();
    const auto start = std::chrono::steady_clock::now();
    // Six heartbeats of five seconds without an answer, once the client was ready.
    ASSERT_TRUE(PumpUntil(
        {&host}, [&] { return host.GetHostTable().CountActiveHosts() == 2; }, 45000));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 20);
    ASSERT_EQ(scope.Controller().Removed().size(), 1u);
    // Which child got which id is the order their requests came in.
    const auto killedId = static_cast<int32_t>(scope.Controller().Removed()[0]);
    // The other child is still served.
    const int32_t otherId = killedId == 1 ? 2 : 1;
    ASSERT_NE(host.GetHostTable().FindHost(otherId), nullptr);
    ChatPacket still;
    still.Message = L"still there?";
    EXPECT_TRUE(host.SendToHost(still, otherId));
}

} // namespace
} // namespace GAME
