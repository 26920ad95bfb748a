// The values of network play that come from the game's configuration table, and the identity text
// a client's unique id is made from.
#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Options/SettingsTable.h"
#include "Tests/Engine/Network/LinkFixture.h"
#include "Tests/Engine/Network/ManagerFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace GAME {
namespace {

/// Puts the process-wide settings back as they were when the test began.
class SettingsGuard {
public:
    SettingsGuard() : connection_(ConnectionSettings::Current()), link_(LinkSettings::Current()) {}
    ~SettingsGuard() {
        ConnectionSettings::Current() = connection_;
        LinkSettings::Current() = link_;
    }

private:
    ConnectionSettings connection_;
    LinkSettings link_;
};

/// Reads the settings from a configuration table holding the text.
template <class Settings>
void ReadFrom(Settings& settings, const std::string& text) {
    SettingsTable table;
    table.Parse(text);
    settings.Read(table);
}

TEST(ConnectionSettings, TheConfigurationTableSetsThePortAndTheSilenceCheck) {
    struct Case {
        const char* text;
        uint32_t port;
        bool silenceCheck;
    };
    const Case cases[] = {
        {"", 29100, true},
        {"networkControlPort = 29200\nnetworkSilenceCheck = false\n", 29200, false},
        {"networkSilenceCheck = true\n", 29100, true},
        {"networkControlPort = 65535\n", 65535, true},
        // Not a port: the default stands.
        {"networkControlPort = 0\n", 29100, true},
        {"networkControlPort = 65536\n", 29100, true},
        {"networkControlPort = -5\n", 29100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConnectionSettings settings;
        ReadFrom(settings, c.text);
        EXPECT_EQ(settings.controlPort, c.port);
        EXPECT_EQ(settings.silenceCheck, c.silenceCheck);
    }
}

TEST(ConnectionSettings, AStartedHostListensOnTheConfiguredPort) {
    SettingsGuard guard;
    const uint32_t port = test::FreeUdpPort();
    ReadFrom(ConnectionSettings::Current(), "networkControlPort = " + std::to_string(port) + "\n");
    ServerConnectionManager manager;
    manager.Start();
    EXPECT_EQ(manager.GetControlPort(), port);
    EXPECT_EQ(manager.GetControlSocket().QueryLocalPort(), static_cast<int32_t>(port));
    manager.Stop();
}

TEST(LinkSettings, TheConfigurationTableSetsThePassPhrase) {
    LinkSettings settings;
    ReadFrom(settings, "");
    EXPECT_EQ(settings.passPhrase, "Oskavarden");
    ReadFrom(settings, "networkPassPhrase = \n");
    EXPECT_EQ(settings.passPhrase, "Oskavarden");
    ReadFrom(settings, "networkPassPhrase = Lindgrove\n");
    EXPECT_EQ(settings.passPhrase, "Lindgrove");
}

class PassPhraseTest : public Testing::LinkFixture {
protected:
    /// Sends one payload from a link made under the first phrase to one made under the second;
    /// true when it was delivered.
    bool Delivered(const std::string& senderPhrase, const std::string& receiverPhrase) {
        LinkSettings::Current().passPhrase = senderPhrase;
        auto sender = MakeLink();
        LinkSettings::Current().passPhrase = receiverPhrase;
        auto receiver = MakeLink();
        Join(*sender, *receiver);
        auto packet = Testing::PayloadPacket({1, 2, 3});
        sender->Send(*packet);
        for (int i = 0; i < 20; ++i) {
            Step(*sender, *receiver, 10);
        }
        return !Drain(*receiver).empty();
    }

    SettingsGuard guard_;
};

TEST_F(PassPhraseTest, LinksTalkOnlyUnderTheSamePassPhrase) {
    EXPECT_TRUE(Delivered("Lindgrove1", "Lindgrove1"));
    EXPECT_FALSE(Delivered("Lindgrove1", "Oskavarden"));
}

TEST(IdentityText, IsKeptLowerCasedAndDigestedIntoTheUniqueId) {
    StubConnectionManager manager;
    // With the game's empty text, the id is the digest of nothing.
    Engine bare;
    gEngine = &bare;
    const std::array<uint32_t, 4> empty{0xD98C1DD4u, 0x04B2008Fu, 0x980980E9u, 0x7E42F8ECu};
    EXPECT_EQ(manager.GetUniqueId(), empty);

    Engine engine;
    ASSERT_TRUE(engine.Initialize(nullptr, RenderSettings{}, true, GetFileSystem(), "Ada LOVELACE \xC3\x84"));
    gEngine = &engine;
    // Only ASCII letters fold; the UTF-8 bytes of the capital A with diaeresis stay.
    EXPECT_EQ(engine.GetIdentityText(), "ada lovelace \xC3\x84");
    const std::array<uint32_t, 4> digest{0x8BBC62A5u, 0x39CA022Fu, 0x211209F8u, 0x35C6722Eu};
    EXPECT_EQ(manager.GetUniqueId(), digest);
    gEngine = nullptr;
}

} // namespace
} // namespace GAME
