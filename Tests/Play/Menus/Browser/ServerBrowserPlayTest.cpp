// The way into a network game from the menus, played in the real program inside a network
// namespace of the test's own: the play menu's choice of joining opens the browser of nearby
// games, which lists the hosts that answer its broadcast, shows a game's details, refuses the
// games the hero may not join with their reasons, asks for a locked game's password and checks
// the game's map again before it connects. The hosts are a small test program that speaks the
// query and answer of the protocol from addresses of the namespace's bridge.
#include "Engine/Core/Engine.h"
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Network/Matchmaking.h"
#include "Engine/Network/NetworkServerBrowser.h"
#include "Engine/Network/PacketHeader.h"
#include "Engine/Network/UdpSocket.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Main/Menus/ServerBrowserInternet.h"
#include "Main/Menus/ServerBrowserLAN.h"
#include "Main/Widgets/UISimpleTextBox.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/NetworkNamespace.h"
#include "Tools/Matchmaker/Service/MatchmakingService.h"
#include "Utility/Unicode.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kInNamespace = "OSKA_BROWSER_PLAY_IN_NAMESPACE";

/// Hosts that answer the local-network query, each from an address of its own, and note what
/// reaches them. A thread of their own serves them; it ends with the object, at the latest after
/// three minutes.
class AnsweringHosts {
public:
    struct Host {
        std::string address;
        std::string name;
        std::string level = "Levels/World/World01.map";
        uint32_t players = 1;
        uint32_t maxPlayers = 4;
        int32_t hostLevel = 1;
        int32_t difficulty = 0;
        bool password = false;
        uint32_t playTime = 0;
        std::vector<std::wstring> playerNames;
        int handle = -1;
        std::vector<uint32_t> received;
    };

    explicit AnsweringHosts(std::vector<Host> hosts) : hosts_(std::move(hosts)) {
        query_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        const int on = 1;
        ::setsockopt(query_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in any =
            MakeSocketAddress(htonl(INADDR_ANY), htons(static_cast<uint16_t>(ConnectionSettings::kDefaultControlPort)));
        bound_ = ::bind(query_, reinterpret_cast<sockaddr*>(&any), sizeof(any)) == 0;
        for (Host& host : hosts_) {
            host.handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
            sockaddr_in own = MakeSocketAddress(inet_addr(host.address.c_str()), 0);
            bound_ = bound_ && ::bind(host.handle, reinterpret_cast<sockaddr*>(&own), sizeof(own)) == 0;
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~AnsweringHosts() {
        stop_ = true;
        thread_.join();
        ::close(query_);
        for (const Host& host : hosts_) {
            ::close(host.handle);
        }
    }

    bool IsBound() const { return bound_; }
    int Queries() const { return queries_; }
    void SetLevel(const std::string& name, const std::string& level) {
        const std::lock_guard lock(mutex_);
        for (Host& host : hosts_) {
            if (host.name == name) {
                host.level = level;
            }
        }
    }
    std::vector<uint32_t> Received(const std::string& name) {
        const std::lock_guard lock(mutex_);
        for (const Host& host : hosts_) {
            if (host.name == name) {
                return host.received;
            }
        }
        return {};
    }

private:
    void Serve() {
        // Longer than a slow run of the whole test on a loaded machine takes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        std::vector<pollfd> fds;
        fds.push_back({query_, POLLIN, 0});
        for (const Host& host : hosts_) {
            fds.push_back({host.handle, POLLIN, 0});
        }
        std::vector<uint8_t> bytes(2048);
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            if (::poll(fds.data(), fds.size(), 50) <= 0) {
                continue;
            }
            for (size_t i = 0; i < fds.size(); ++i) {
                if ((fds[i].revents & POLLIN) == 0) {
                    continue;
                }
                sockaddr_in from{};
                socklen_t length = sizeof(from);
                const ssize_t got =
                    ::recvfrom(fds[i].fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
                PacketHeader header;
                if (got <= 0 || !header.Parse(bytes.data(), static_cast<size_t>(got))) {
                    continue;
                }
                const std::lock_guard lock(mutex_);
                if (i == 0) {
                    if (header.packetType == ToId(PacketType::ClientServerQuery)) {
                        ++queries_;
                        Answer(from);
                    }
                } else {
                    hosts_[i - 1].received.push_back(header.packetType);
                }
            }
        }
    }
    void Answer(const sockaddr_in& to) {
        for (const Host& host : hosts_) {
            ServerAnnouncePacket announce;
            announce.Info.SetServerName(std::string_view(host.name));
            announce.Info.SetLevelName(std::string_view(host.level));
            announce.Info.SetNumPlayers(host.players);
            announce.Info.SetMaxPlayers(host.maxPlayers);
            announce.Info.SetHostLevel(host.hostLevel);
            announce.Info.SetLevelRange(5);
            announce.Info.SetDifficulty(host.difficulty);
            announce.Info.SetPlayTime(host.playTime);
            if (host.password) {
                announce.Info.SetPassword(L"x");
            }
            for (const std::wstring& name : host.playerNames) {
                announce.Info.AddPlayerName(name);
            }
            announce.ServerAddress = inet_addr(host.address.c_str());
            const uint32_t size = announce.Write();
            ::sendto(host.handle, announce.GetBuffer(), size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        }
    }

    std::vector<Host> hosts_;
    int query_ = -1;
    bool bound_ = false;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::atomic<int> queries_{0};
    std::thread thread_;
};

/// Runs the test again inside a namespace whose bridge carries the browser's broadcast to the
/// answering hosts at 10.77.0.2 and up, and nowhere else.
Testing::NamespaceRun InBrowsingNamespace(int hosts) {
    std::string setup = "ip link set lo up && ip link add nb0 type bridge && ip addr add 10.77.0.1/24 dev nb0";
    for (int host = 2; host < 2 + hosts; ++host) {
        setup += " && ip addr add 10.77.0." + std::to_string(host) + "/24 dev nb0";
    }
    setup += " && ip link set nb0 up && ip route add default dev nb0";
    return Testing::RunInOwnNetworkNamespace(kInNamespace, setup, "the namespace's bridge could not be made");
}

/// Goes on in the inner run only; the outer one is skipped or reports the inner one's outcome.
#define OSKA_CONTINUE_IN_NAMESPACE(run)                                                                                \
    if (!(run).skipReason.empty()) {                                                                                   \
        GTEST_SKIP() << (run).skipReason;                                                                              \
    }                                                                                                                  \
    if (!(run).inside) {                                                                                               \
        EXPECT_EQ((run).exitCode, 0) << "the run inside the namespace failed";                                         \
        return;                                                                                                        \
    }

class ServerBrowserPlay : public ::testing::Test {
protected:
    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    ServerBrowserLAN* Browser() const {
        return Menus() != nullptr ? dynamic_cast<ServerBrowserLAN*>(Menus()->GetCurrentScreen()) : nullptr;
    }
    int32_t RowOf(const ServerBrowserMenu& browser, const std::wstring& name) const {
        MenuList& list = *browser.GetServerList();
        for (int32_t row = 0; row < list.GetRowCount(); ++row) {
            if (list.GetCell(row, 1) == name) {
                return row;
            }
        }
        return -1;
    }
    /// Chooses the game by its row and presses Join.
    void Join(ServerBrowserMenu& browser, const std::wstring& name) {
        const int32_t row = RowOf(browser, name);
        ASSERT_GE(row, 0) << "the game is listed";
        steps_.ClickRow(*browser.GetServerList(), row);
        ASSERT_EQ(browser.GetServerList()->GetSelection(), row);
        ASSERT_TRUE(browser.GetJoinButton()->IsEnabled());
        steps_.Click(*browser.GetJoinButton(), {steps_.Uniform(), steps_.Uniform()});
        ASSERT_TRUE(play_.RunFrames(3));
    }
    /// Starts the program on a screen of the size and makes a hero of the name in the play menu,
    /// which it answers; null, with the failure told, when a step fails.
    PlayMenu* StartWithNewHero(const std::string& name, int width = 1024, int height = 768) {
        if (!play_.HasDatabase()) {
            ADD_FAILURE() << "build the content target first";
            return nullptr;
        }
        play_.WriteResolution(width, height);
        if (play_.Start() != 0 || !play_.RunUntilDone([&] { return Menus() != nullptr && Menus()->IsSceneReady(); })) {
            ADD_FAILURE() << "the program starts on its menus";
            return nullptr;
        }
        PlayMenu* menu = steps_.OpenPlayMenu();
        if (menu == nullptr || menu->GetCreateDialog() == nullptr) {
            ADD_FAILURE() << "the play menu opens on the making of a hero";
            return nullptr;
        }
        const float s = steps_.Uniform();
        steps_.Type(name);
        steps_.Click(*menu->GetCreateOkButton(), {s, s});
        EXPECT_EQ(menu->GetCharacters().size(), 1u);
        return menu;
    }
    std::wstring DialogText(const ServerBrowserMenu& browser) const {
        auto* dialog = dynamic_cast<MessageDialogWindow*>(browser.GetCurrentDialog());
        return dialog != nullptr ? dialog->GetLabel()->GetText() : std::wstring();
    }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    LogCapture log_;
};

// On a machine whose only network is its loopback the kernel refuses the search's broadcast:
// the browser says that nothing nearby can be searched for instead of showing an empty list
// without a word, and keeps saying so while it stays open.
TEST_F(ServerBrowserPlay, WithOnlyTheLoopbackTheBrowserSaysItCannotSearch) {
    const Testing::NamespaceRun run =
        Testing::RunInOwnNetworkNamespace(kInNamespace, "ip link set lo up", "the namespace could not be made");
    OSKA_CONTINUE_IN_NAMESPACE(run);
    PlayMenu* menu = StartWithNewHero("Ylva");
    ASSERT_NE(menu, nullptr);
    const float s = steps_.Uniform();
    steps_.Click(*menu->GetModeChoice(GameMode::kJoin), {s, s});
    steps_.Click(*menu->GetLocalNetworkCheck(), {s, s});
    steps_.Click(*menu->GetStartButton(), {s, s});
    ASSERT_TRUE(play_.RunUntil([&] { return Browser() != nullptr; }, 10));
    ServerBrowserLAN& browser = *Browser();
    ASSERT_TRUE(play_.RunUntilDone([&] { return browser.GetSearchNotice() != nullptr; }, std::chrono::seconds(10)))
        << "the browser tells that it cannot search";
    EXPECT_EQ(browser.GetSearchNotice()->GetText(),
              L"Games nearby cannot be searched for: this machine is on no network but its own.");
    EXPECT_EQ(browser.GetServerList()->GetRowCount(), 0);
    // The next search, five seconds on, cannot leave either: the notice stays.
    ASSERT_TRUE(play_.RunFrames(ServerBrowserLAN::kRefreshIntervalMs / PlayHarness::kFrameMilliseconds + 30));
    ASSERT_NE(browser.GetSearchNotice(), nullptr);
    ASSERT_FALSE(play_.Screenshot("browser_lan_cannot_search").empty());
    EXPECT_TRUE(log_.Contains("The server query could not be broadcast"));
    EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
    EXPECT_EQ(play_.Stop(), 0);
}

TEST_F(ServerBrowserPlay, NearbyGamesAreListedCheckedAndJoined) {
    // The browser broadcasts: it runs only inside a namespace of the test's own.
    const Testing::NamespaceRun run = InBrowsingNamespace(4);
    OSKA_CONTINUE_IN_NAMESPACE(run);

    std::vector<AnsweringHosts::Host> games(4);
    games[0].address = "10.77.0.2";
    games[0].name = "Hollow Fort";
    games[0].playTime = 125000;
    games[0].playerNames = {L"Brita", L"Osk"};
    games[1].address = "10.77.0.3";
    games[1].name = "Locked Keep";
    games[1].password = true;
    games[2].address = "10.77.0.4";
    games[2].name = "Full Hall";
    games[2].players = 4;
    games[3].address = "10.77.0.5";
    games[3].name = "Far Peaks";
    games[3].hostLevel = 30;
    games[3].difficulty = 3;
    games[3].playTime = 3723000;
    AnsweringHosts hosts(std::move(games));
    ASSERT_TRUE(hosts.IsBound());
    PlayMenu* menu = StartWithNewHero("Ylva");
    ASSERT_NE(menu, nullptr);
    const float s = steps_.Uniform();
    // The play menu opens on playing alone; joining shows the network kind, on the nearby games.
    EXPECT_TRUE(menu->GetModeChoice(GameMode::kSinglePlayer)->IsChecked());
    EXPECT_EQ(menu->GetNetworkKindPanel(), nullptr);
    EXPECT_EQ(menu->GetTitle()->GetText(), L"Single Player");
    // Hosting shows the host's settings under the options.
    steps_.Click(*menu->GetModeChoice(GameMode::kHost), {s, s});
    ASSERT_EQ(Menus()->GetGameMode(), GameMode::kHost);
    ASSERT_NE(menu->GetHostPanel(), nullptr);
    EXPECT_EQ(menu->GetTitle()->GetText(), L"Multiplayer") << "the title plate names the way of play chosen";
    EXPECT_EQ(menu->GetGameNameBox()->GetText(), L"Oskavarden Server");
    EXPECT_EQ(menu->GetDifficultyPanelMode(), 3);
    ASSERT_TRUE(play_.RunFrames(20));
    ASSERT_FALSE(play_.Screenshot("browser_play_menu_host").empty());
    steps_.Click(*menu->GetModeChoice(GameMode::kJoin), {s, s});
    EXPECT_EQ(menu->GetHostPanel(), nullptr);
    ASSERT_EQ(Menus()->GetGameMode(), GameMode::kJoin);
    ASSERT_NE(menu->GetNetworkKindPanel(), nullptr);
    EXPECT_EQ(menu->GetTitle()->GetText(), L"Multiplayer");
    EXPECT_EQ(menu->GetHostPanel(), nullptr);
    steps_.Click(*menu->GetLocalNetworkCheck(), {s, s});
    EXPECT_EQ(Menus()->GetNetworkKind(), NetworkKind::kLocal);
    EXPECT_EQ(menu->GetDifficultyPanelMode(), 0) << "a joining hero plays the host's difficulty";
    ASSERT_TRUE(play_.RunFrames(20));
    ASSERT_FALSE(play_.Screenshot("browser_play_menu_join").empty());
    steps_.Click(*menu->GetStartButton(), {s, s});

    ASSERT_TRUE(play_.RunUntil([&] { return Browser() != nullptr; }, 10));
    ServerBrowserLAN& browser = *Browser();
    EXPECT_TRUE(gEngine->IsClient());
    ASSERT_TRUE(
        play_.RunUntilDone([&] { return browser.GetServerList()->GetRowCount() == 4; }, std::chrono::seconds(15)))
        << "queries answered: " << hosts.Queries();
    ASSERT_TRUE(play_.RunFrames(40));
    ASSERT_FALSE(play_.Screenshot("browser_lan_list").empty());

    const int32_t fort = RowOf(browser, L"Hollow Fort");
    ASSERT_GE(fort, 0);
    steps_.ClickRow(*browser.GetServerList(), fort);
    ASSERT_TRUE(play_.RunFrames(2));
    EXPECT_EQ(browser.GetSelectedRow(), fort);
    EXPECT_EQ(browser.GetMapNameLabel()->GetText(), L"The Valley");
    EXPECT_EQ(browser.GetPlayersLabel()->GetText(), L"Players 1 / 4");
    EXPECT_EQ(browser.GetPlayerNameLabel(0)->GetText(), L"Brita");
    EXPECT_EQ(browser.GetPlayerNameLabel(1)->GetText(), L"Osk");
    EXPECT_EQ(browser.GetPlayerNameLabel(2)->GetText(), L"");
    EXPECT_EQ(browser.GetPlayTimeLabel()->GetText(), L"0 h 2 min 5 s");
    EXPECT_EQ(browser.GetLevelWindowLabel()->GetText(), L"[1 - 6]");
    EXPECT_EQ(browser.GetDifficultyNameLabel()->GetText(), L"Normal");
    EXPECT_FALSE(browser.GetLockIcon()->IsVisible());
    ASSERT_FALSE(play_.Screenshot("browser_lan_details").empty());

    // An announced difficulty the game does not know has no name and no mark.
    const int32_t peaks = RowOf(browser, L"Far Peaks");
    EXPECT_EQ(browser.GetServerList()->GetCell(peaks, 2), L"");
    steps_.ClickRow(*browser.GetServerList(), peaks);
    ASSERT_TRUE(play_.RunFrames(2));
    EXPECT_EQ(browser.GetDifficultyNameLabel()->GetText(), L"");
    EXPECT_FALSE(browser.GetDifficultyIcon()->IsVisible());
    EXPECT_EQ(browser.GetPlayTimeLabel()->GetText(), L"1 h 2 min 3 s");
    EXPECT_EQ(browser.GetLevelWindowLabel()->GetText(), L"[25 - 35]");

    // A full game is refused before its level window is looked at; so is a hero outside it.
    Join(browser, L"Full Hall");
    EXPECT_EQ(DialogText(browser), L"This game is full.");
    steps_.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(play_.RunFrames(2));
    Join(browser, L"Far Peaks");
    EXPECT_EQ(DialogText(browser), L"Only heroes of level 25 to 35 may join this game.");
    ASSERT_FALSE(play_.Screenshot("browser_lan_level_refused").empty());
    steps_.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(play_.RunFrames(2));

    // A locked game asks for its password; while the dialog stands, its host starts announcing
    // another map, which the hero has no business loading: the join is refused after the password.
    Join(browser, L"Locked Keep");
    ConfirmWithTextDialogWindow* password = browser.GetPasswordDialog();
    ASSERT_NE(password, nullptr);
    steps_.Click(*password->GetTextBox(), {s, s});
    steps_.Type("open sesame");
    ASSERT_TRUE(play_.RunFrames(2));
    ASSERT_FALSE(play_.Screenshot("browser_lan_password").empty());
    hosts.SetLevel("Locked Keep", "Levels/Trap/Trap01.map");
    auto* client = dynamic_cast<ClientConnectionManager*>(gEngine->GetConnectionManager());
    ASSERT_NE(client, nullptr);
    // The browser asks again once 5000 ms of its game time have passed, 152 frames here, and the
    // hosts answer at once: two rounds of asking are waited for in frames, and a loaded machine
    // that runs them slowly is given the real time they take.
    const int asked = hosts.Queries();
    const auto heard = [&] {
        const ServerEntry* keep = client->GetServerBrowser().FindServer(inet_addr("10.77.0.3"));
        return keep != nullptr && keep->Info.GetLevelName() == "Levels/Trap/Trap01.map";
    };
    const int rounds = 2 * (5000 / PlayHarness::kFrameMilliseconds + 1);
    int frames = 0;
    static_cast<void>(play_.RunUntilDone([&] { return heard() || ++frames > rounds; }, std::chrono::minutes(2)));
    ASSERT_TRUE(heard()) << "the browser heard the changed map within " << frames
                         << " frames; queries answered meanwhile: " << hosts.Queries() - asked;
    steps_.Click(*password->GetOkButton(), {s, s});
    ASSERT_TRUE(play_.RunFrames(3));
    EXPECT_EQ(browser.GetPasswordDialog(), nullptr);
    EXPECT_EQ(Menus()->GetGameInfo().GetPassword(), L"open sesame");
    EXPECT_EQ(DialogText(browser), L"The game could not be started.");
    EXPECT_EQ(Menus()->GetNextMenu(), MenuId::kNone);
    EXPECT_FALSE(browser.IsConnecting());
    EXPECT_NE(Menus()->GetGameInfo().GetLevelName(), "Levels/Trap/Trap01.map");
    steps_.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(play_.RunFrames(2));

    // The open game is joined: the loading screen takes over and the connect request reaches
    // that host.
    Join(browser, L"Hollow Fort");
    ASSERT_TRUE(play_.RunUntil([&] { return Menus()->GetLoadingScreen() != nullptr; }, 10))
        << "in menu " << Menus()->GetCurrentMenu() << ", told \"" << WideToUtf8(DialogText(browser)) << "\"\n"
        << log_.ErrorLines();
    EXPECT_EQ(Menus()->GetGameInfo().GetServerName(), "Hollow Fort");
    EXPECT_EQ(Menus()->GetGameInfo().GetLevelName(), "Levels/World/World01.map");
    ASSERT_TRUE(play_.RunUntilDone(
        [&] {
            const std::vector<uint32_t> got = hosts.Received("Hollow Fort");
            return std::find(got.begin(), got.end(), ToId(PacketType::ServerConnectRequest)) != got.end();
        },
        std::chrono::seconds(15)));
    EXPECT_TRUE(hosts.Received("Locked Keep").empty());
    EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
    EXPECT_EQ(play_.Stop(), 0);
}

/// The host panel and the nearby-games browser on a small and a large screen: the password shows
/// as a mask, the game-name box keeps what its kind of box keeps, and every cell of the browser's
/// list stays inside its column.
class ScreenSizePlay : public ServerBrowserPlay {
protected:
    void ShowHostPanelAndBrowser(int width, int height) {
        std::vector<AnsweringHosts::Host> games(3);
        games[0].address = "10.77.0.2";
        games[0].name = "Hollow Fort of Tarnvik";
        games[0].difficulty = 2;
        games[0].maxPlayers = 6;
        games[1].address = "10.77.0.3";
        games[1].name = "Locked Keep";
        games[1].password = true;
        games[2].address = "10.77.0.4";
        games[2].name = "Far Peaks";
        games[2].difficulty = 1;
        games[2].players = 4;
        AnsweringHosts hosts(std::move(games));
        ASSERT_TRUE(hosts.IsBound());
        PlayMenu* menu = StartWithNewHero("Ylva", width, height);
        ASSERT_NE(menu, nullptr);
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const float s = steps_.Uniform();
        steps_.Click(*menu->GetModeChoice(GameMode::kHost), {s, s});
        ASSERT_NE(menu->GetHostPanel(), nullptr);

        MenuTextBox& name = *menu->GetGameNameBox();
        steps_.Click(name, {s, s});
        ASSERT_TRUE(name.HasFocus());
        for (size_t i = name.GetText().size(); i > 0; --i) {
            steps_.Key(SDL_SCANCODE_BACKSPACE);
        }
        // The menus' text boxes refuse the apostrophe with the other characters of their list.
        steps_.Type("Ylva's Hall");
        EXPECT_EQ(name.GetText(), L"Ylvas Hall");
        EXPECT_EQ(Menus()->GetGameInfo().GetServerName(), "Ylvas Hall");

        MenuTextBox& password = *menu->GetPasswordBox();
        steps_.Click(password, {s, s});
        ASSERT_TRUE(password.HasFocus());
        steps_.Type("open sesame");
        EXPECT_EQ(Menus()->GetGameInfo().GetPassword(), L"open sesame");
        EXPECT_TRUE(password.IsMasked());
        EXPECT_EQ(password.GetShownText(), std::wstring(11, MenuTextBox::kMaskCharacter));
        steps_.Key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(play_.RunFrames(20));
        ASSERT_FALSE(play_.Screenshot("host_panel_" + size).empty());

        steps_.Click(*menu->GetModeChoice(GameMode::kJoin), {s, s});
        steps_.Click(*menu->GetLocalNetworkCheck(), {s, s});
        steps_.Click(*menu->GetStartButton(), {s, s});
        ASSERT_TRUE(play_.RunUntil([&] { return Browser() != nullptr; }, 10));
        ServerBrowserLAN& browser = *Browser();
        ASSERT_TRUE(
            play_.RunUntilDone([&] { return browser.GetServerList()->GetRowCount() == 3; }, std::chrono::seconds(15)))
            << "queries answered: " << hosts.Queries();
        steps_.ClickRow(*browser.GetServerList(), RowOf(browser, L"Hollow Fort of Tarnvik"));
        ASSERT_TRUE(play_.RunFrames(40));
        ASSERT_FALSE(play_.Screenshot("browser_" + size).empty());

        // Every cell as drawn keeps to its column; these games' texts all have room to be shown
        // whole, on either screen.
        const MenuList& list = *browser.GetServerList();
        const ScreenScale scale{s, s};
        for (int32_t row = 0; row < list.GetRowCount(); ++row) {
            for (int32_t column = 0; column < 6; ++column) {
                SCOPED_TRACE(testing::Message() << "row " << row << ", column " << column);
                const std::wstring shown = list.GetShownCell(row, column, scale);
                EXPECT_LE(MeasureTextWidth(list.GetComponentFont(), shown, list.GetCellTextSize(scale), 0),
                          list.GetColumnRoom(column, scale));
                EXPECT_EQ(shown, list.GetCell(row, column));
            }
        }
        EXPECT_LE(static_cast<float>(list.GetCellTextSize(scale)), list.GetFontSize() * s + 0.5f)
            << "the text keeps to rows that shrink with the screen";
        EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
        EXPECT_EQ(play_.Stop(), 0);
    }
};

TEST_F(ScreenSizePlay, ASmallScreen) {
    const Testing::NamespaceRun run = InBrowsingNamespace(3);
    OSKA_CONTINUE_IN_NAMESPACE(run);
    ShowHostPanelAndBrowser(400, 300);
}

TEST_F(ScreenSizePlay, ALargeScreen) {
    const Testing::NamespaceRun run = InBrowsingNamespace(3);
    OSKA_CONTINUE_IN_NAMESPACE(run);
    ShowHostPanelAndBrowser(1024, 768);
}

/// The matchmaking service on the loopback, served by a thread of its own until the object goes.
class LoopbackService {
public:
    LoopbackService() {
        EXPECT_TRUE(service_.Open(htonl(INADDR_LOOPBACK), 0));
        serving_ = std::thread([this] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
            while (!stop_ && std::chrono::steady_clock::now() < end) {
                service_.Wait(20);
                service_.Poll(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
            }
        });
    }
    ~LoopbackService() {
        stop_ = true;
        serving_.join();
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(service_.GetPort()); }

private:
    MatchmakingService service_;
    std::atomic<bool> stop_{false};
    std::thread serving_;
};

TEST_F(ServerBrowserPlay, TheInternetBrowserBuildsItsFilterAndHidesWhatTheBoxesAsk) {
    // The service the game is told of, as ./run.sh tells it; the games are announced to it from
    // sockets of their own.
    LoopbackService service;
    ConnectionSettings::Current().matchmakingService = service.Address();
    struct ClearService {
        ~ClearService() { ConnectionSettings::Current().matchmakingService.clear(); }
    } clearService;
    PlayMenu* menu = StartWithNewHero("Brand");
    ASSERT_NE(menu, nullptr);
    const float s = steps_.Uniform();

    // The host's level range takes at most 64 whatever is typed.
    steps_.Click(*menu->GetModeChoice(GameMode::kHost), {s, s});
    ASSERT_NE(menu->GetLevelRangeBox(), nullptr);
    steps_.Click(*menu->GetLevelRangeBox(), {s, s});
    for (int i = 0; i < 3; ++i) {
        steps_.Key(SDL_SCANCODE_BACKSPACE);
    }
    steps_.Type("99");
    EXPECT_EQ(menu->GetLevelRangeBox()->GetText(), L"64");
    EXPECT_EQ(Menus()->GetGameInfo().GetLevelRange(), 64);
    steps_.Click(*menu->GetGameNameBox(), {s, s});
    steps_.Type(" Ash");
    EXPECT_EQ(Menus()->GetGameInfo().GetServerName(), "Oskavarden Server Ash");

    steps_.Click(*menu->GetModeChoice(GameMode::kJoin), {s, s});
    steps_.Click(*menu->GetInternetCheck(), {s, s});
    ASSERT_EQ(Menus()->GetNetworkKind(), NetworkKind::kInternet);
    steps_.Click(*menu->GetStartButton(), {s, s});
    ASSERT_TRUE(play_.RunUntil([&] { return Menus()->GetCurrentMenu() == MenuId::kBrowserInternet; }, 10));
    auto* browser = dynamic_cast<ServerBrowserInternet*>(Menus()->GetCurrentScreen());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->GetOnlyInstalledMaps(), nullptr) << "the default world has no installed-maps box";
    EXPECT_EQ(browser->BuildFilter(), L"(mapname = 'Levels/World/World01.map') and (gametype = 'C')");
    steps_.Click(*browser->GetFilterBox(), {s, s});
    steps_.Type("ok");
    EXPECT_EQ(browser->BuildFilter(),
              L"(mapname = 'Levels/World/World01.map') and (gametype = 'C') and (hostname like '%ok%')");
    // The service's own quote and wildcards in the text are the player's letters.
    browser->GetFilterBox()->SetText(L"o'k_%");
    EXPECT_EQ(browser->BuildFilter(),
              L"(mapname = 'Levels/World/World01.map') and (gametype = 'C') and (hostname like '%o\\'k\\_\\%%')");
    browser->GetFilterBox()->SetText(L"");

    // The games hosts have announced to the service.
    auto* client = dynamic_cast<ClientConnectionManager*>(gEngine->GetConnectionManager());
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->IsInternetReady()) << "the browser set up internet play with the service";
    struct Listed {
        const char* name;
        uint32_t players;
        bool password;
        int32_t difficulty;
        const char* mod;
    };
    const std::optional<sockaddr_in> serviceAddress = Matchmaking::ResolveServiceAddress(service.Address());
    ASSERT_TRUE(serviceAddress.has_value());
    std::vector<std::unique_ptr<Matchmaking::DatagramSocket>> hosts;
    for (const Listed& listed : {Listed{"Open Meadow", 1, false, 0, ""}, Listed{"Full Barn", 4, false, 1, ""},
                                 Listed{"Shut Gate", 2, true, 0, ""}, Listed{"Odd Rules", 1, false, 3, ""},
                                 Listed{"Other Map", 1, false, 0, "Isles"}}) {
        ServerAnnouncePacket packet;
        packet.Info.SetServerName(std::string_view(listed.name));
        packet.Info.SetLevelName(std::string_view("Levels/World/World01.map"));
        packet.Info.SetModName(std::string_view(listed.mod));
        packet.Info.SetNumPlayers(listed.players);
        packet.Info.SetMaxPlayers(4);
        packet.Info.SetDifficulty(listed.difficulty);
        packet.Info.SetPlayTime(3723000);
        if (listed.password) {
            packet.Info.SetPassword(L"gate");
        }
        const uint32_t size = packet.Write();
        Matchmaking::Announce announce;
        announce.gamePort = 29100;
        announce.hostName = listed.name;
        announce.mapName = "Levels/World/World01.map";
        announce.gameType = "C";
        announce.description.assign(packet.GetBuffer(), packet.GetBuffer() + size);
        hosts.push_back(std::make_unique<Matchmaking::DatagramSocket>());
        ASSERT_TRUE(hosts.back()->Open(htonl(INADDR_LOOPBACK), 0));
        ASSERT_TRUE(hosts.back()->SendTo(Matchmaking::Encode(announce), *serviceAddress));
    }
    // The first Refresh takes the notice away; the query ends at once and fills the list.
    ASSERT_NE(browser->GetNotice(), nullptr);
    ASSERT_TRUE(play_.RunFrames(5));
    ASSERT_FALSE(play_.Screenshot("browser_internet_notice").empty());
    const auto names = [&] {
        std::vector<std::wstring> shown;
        for (int32_t row = 0; row < browser->GetServerList()->GetRowCount(); ++row) {
            shown.push_back(browser->GetServerList()->GetCell(row, 1));
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    // The announcements and the query travel apart: refreshed until all four games are in.
    steps_.Click(*browser->GetRefreshButton(), {s, s});
    EXPECT_EQ(browser->GetNotice(), nullptr);
    ASSERT_TRUE(play_.RunUntil([&] { return !browser->IsQueryRunning(); }, 20));
    for (int attempt = 0; attempt < 10 && names().size() < 4; ++attempt) {
        steps_.Click(*browser->GetRefreshButton(), {s, s});
        ASSERT_TRUE(play_.RunUntil([&] { return !browser->IsQueryRunning(); }, 20));
    }
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Full Barn", L"Odd Rules", L"Open Meadow", L"Shut Gate"}))
        << "a custom map's game is not listed with the default world";
    EXPECT_EQ(client->GetServerBrowser().GetPublicAddress(), htonl(INADDR_LOOPBACK));
    ASSERT_TRUE(play_.RunFrames(20));
    ASSERT_FALSE(play_.Screenshot("browser_internet_list").empty());

    const int32_t odd = RowOf(*browser, L"Odd Rules");
    ASSERT_GE(odd, 0);
    EXPECT_EQ(browser->GetServerList()->GetCell(odd, 2), L"") << "an unknown difficulty has no name";
    // A listed game is checked as a nearby one before it is joined.
    Join(*browser, L"Full Barn");
    EXPECT_EQ(DialogText(*browser), L"This game is full.");
    EXPECT_FALSE(browser->IsConnecting());
    steps_.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(play_.RunFrames(2));

    steps_.Click(*browser->GetHideFull(), {s, s});
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Odd Rules", L"Open Meadow", L"Shut Gate"}));
    steps_.Click(*browser->GetHideLocked(), {s, s});
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Odd Rules", L"Open Meadow"}));
    steps_.Click(*browser->GetFilterBox(), {s, s});
    steps_.Type("MEAD");
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Open Meadow"})) << "the text is found whatever its case";
    ASSERT_TRUE(play_.RunFrames(10));
    ASSERT_FALSE(play_.Screenshot("browser_internet_filtered").empty());

    // Escape leaves for the play menu of the same kind and ends the browsing.
    steps_.Click(*browser->GetRefreshButton(), {s, s});
    ASSERT_TRUE(play_.RunUntil([&] { return !browser->IsQueryRunning(); }, 10));
    steps_.Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(play_.RunUntil([&] { return Menus()->GetPlayMenu() != nullptr; }, 10));
    EXPECT_EQ(Menus()->GetCurrentMenu(), MenuId::kPlaySingle);
    EXPECT_FALSE(gEngine->IsClient()) << "leaving the browser is back to single play";
    EXPECT_FALSE(client->IsLanBrowsing());
    EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
    EXPECT_EQ(play_.Stop(), 0);
}

} // namespace
} // namespace GAME::Testing
