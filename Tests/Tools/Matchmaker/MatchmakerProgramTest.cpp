// The matchmaking service program itself, run as a child on the loopback: it says where it
// listens, lists what a host announced to a browser's query, and ends cleanly when terminated.
#include "Engine/Network/Matchmaking.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the child
// inherits the test's environment.
extern char** environ;

namespace GAME {
namespace {

using namespace Matchmaking;

/// The service as a child process; killed by pid when the test ends, whatever happened.
class ServiceProcess {
public:
    // Starts the program with its standard output going into a pipe that FirstLine reads. When the
    // pipe or the spawn fails, pid_ stays or becomes -1, so a test has to ask IsRunning before it
    // goes on.
    explicit ServiceProcess(const std::string& listen) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = std::string(OSKA_TEST_BINARY_DIR) + "/bin/oskavarden_matchmaker";
        std::string flag = "--listen";
        std::string where = listen;
        // posix_spawn takes mutable char pointers, hence the local strings, which have to outlive
        // the call. The null at the end closes the list.
        char* argv[] = {const_cast<char*>(program.c_str()), flag.data(), where.data(), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent gives up its copy of the write end. If it stayed open, read would not report
        // the end of output after the child died, and FirstLine would wait out its whole time.
        close(out[1]);
        output_ = out[0];
    }
    // SIGKILL cannot be caught, so the waitpid after it does not hang on a child that ignores
    // requests, and it leaves no zombie.
    ~ServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            close(output_);
        }
    }

    bool IsRunning() const { return pid_ > 0; }

    /// The first line the program writes, within the time.
    std::string FirstLine(int timeoutMs) {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            pollfd waiting{output_, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop look at its deadline again, so a silent
            // child delays the return by about one slice at worst.
            if (poll(&waiting, 1, 100) <= 0) {
                continue;
            }
            char c = 0;
            // Reading a single byte at a time leaves whatever follows the newline in the pipe. A
            // result of 0 means that the output was closed; the part of the line read so far is
            // then returned.
            if (read(output_, &c, 1) != 1) {
                break;
            }
            if (c == '\n') {
                return line;
            }
            line += c;
        }
        return line;
    }

    /// Terminates the program and answers its exit status, or -1 when it did not end in time.
    int Terminate(int timeoutMs) {
        kill(pid_, SIGTERM);
        return WaitExit(timeoutMs);
    }

    /// Waits for the program to end by itself; its exit status, or -1.
    int WaitExit(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // WNOHANG returns 0 while the child still runs, which keeps the deadline in force.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // Once reaped, the pid may be given to another process; clearing it keeps the
                // destructor from killing that one. After a timeout it stays set, and the
                // destructor still cleans up.
                pid_ = -1;
                // A child ended by a signal also gives -1, so the tests take a status of 0 or more
                // as a normal exit.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

// Takes one datagram from the socket and decodes it as Message. Silence, a failed receive and a
// datagram that does not decode as this type give the same empty result, and the datagram is used
// up in the last case.
template <class Message>
std::optional<Message> Await(DatagramSocket& socket, int timeoutMs) {
    std::array<uint8_t, kMaxDatagram> buffer{};
    if (!socket.Wait(timeoutMs)) {
        return std::nullopt;
    }
    sockaddr_in source{};
    const int32_t size = socket.Receive(buffer, source);
    Message message;
    if (size < 0 || !Decode(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(size)), message)) {
        return std::nullopt;
    }
    return message;
}

TEST(MatchmakerProgram, ListsAnAnnouncedGameToABrowserAndEndsWhenTerminated) {
    ServiceProcess service("127.0.0.1:0");
    ASSERT_TRUE(service.IsRunning());
    const std::string line = service.FirstLine(20000);
    const std::string prefix = "Matchmaking service listening on 127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    // Port 0 was asked for, so the system picks a free one and the printed line is the only place
    // the test learns it from.
    const uint16_t port = static_cast<uint16_t>(std::stoul(line.substr(prefix.size())));
    ASSERT_NE(port, 0);
    const std::optional<sockaddr_in> address = ResolveServiceAddress("127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(address.has_value());

    DatagramSocket host;
    ASSERT_TRUE(host.Open(htonl(INADDR_LOOPBACK), 0));
    Announce announce;
    announce.gamePort = 29100;
    announce.hostName = "Open Meadow";
    announce.mapName = "Levels/World/World01.map";
    announce.gameType = "C";
    announce.description = {7, 8, 9};
    ASSERT_TRUE(host.SendTo(Encode(announce), *address));

    DatagramSocket browser;
    ASSERT_TRUE(browser.Open(htonl(INADDR_LOOPBACK), 0));
    // The announcement and the query travel apart; a few bounded tries let the first arrive.
    std::optional<Answer> answer;
    // Stops at the first answer that counts a game. An answer with a total of 0 came before the
    // announcement was taken in, so the query is sent again under the next id, for 20 tries of at
    // most 2 seconds.
    for (int attempt = 0; attempt < 20 && (!answer.has_value() || answer->total == 0); ++attempt) {
        Query query;
        query.queryId = static_cast<uint32_t>(attempt + 1);
        // The lower-case pattern has to match the capital in "Open Meadow", so like must ignore
        // case here.
        query.filter = "(mapname = 'Levels/World/World01.map') and (hostname like '%meadow%')";
        ASSERT_TRUE(browser.SendTo(Encode(query), *address));
        answer = Await<Answer>(browser, 2000);
    }
    ASSERT_TRUE(answer.has_value());
    ASSERT_EQ(answer->total, 1u);
    EXPECT_EQ(answer->publicAddress, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(answer->publicPort, browser.GetLocalPort());
    // The game comes as a datagram of its own after the answer, on the same socket, tied to it by
    // the query id.
    const std::optional<Game> game = Await<Game>(browser, 2000);
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->queryId, answer->queryId);
    // The announcement was given no address, yet the listing must show the loopback one it was
    // sent from, together with the announced game port and not the port of the host's socket.
    EXPECT_EQ(game->address, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(game->port, 29100);
    EXPECT_EQ(game->description, (std::vector<uint8_t>{7, 8, 9}));

    // Status 0 needs a normal exit, so the service has to handle SIGTERM; dying of the signal
    // would give -1.
    EXPECT_EQ(service.Terminate(10000), 0);
}

// One address has a host that is no numeric address, the other a port above 65535. Spawning
// succeeds in both cases, so the refusal shows in the exit status, 2, which the program must reach
// without being terminated.
TEST(MatchmakerProgram, RefusesAnAddressItCannotListenOn) {
    for (const char* listen : {"nowhere:1", "127.0.0.1:70000"}) {
        ServiceProcess service(listen);
        ASSERT_TRUE(service.IsRunning());
        EXPECT_EQ(service.WaitExit(20000), 2) << listen;
    }
}

} // namespace
} // namespace GAME
