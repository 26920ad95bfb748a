// A host and two clients talk in the chat, three processes of the real program driven by keys and
// typed text. One client first answers a whisper nobody sent, which sends nothing and shows her
// the chat's error; she then greets everyone, whispers to the other client and says a last line
// to everyone. The greeting reaches every machine once, the whisper only its addressee (and the
// sender's own echo), and every machine takes a picture of its chat.
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/TestNetwork.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// How many lines of the log are exactly the text.
int Count(const std::string& log, const std::string& line) {
    std::istringstream lines(log);
    int count = 0;
    for (std::string read; std::getline(lines, read);) {
        count += read == line ? 1 : 0;
    }
    return count;
}

TEST(Play, Chat) {
    std::string why;
    if (!TestNetwork::CanBeMade({}, why)) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(std::filesystem::exists(CoopHarness::NodeProgram())) << CoopHarness::NodeProgram();
    TempDir work;
    TestNetwork network(3, {}, work.path());
    ASSERT_FALSE(network.Failed()) << network.Error();
    CoopHarness coop(network, work.path());
    coop.Start(0, "Torvald", "host", "Chat Hall", "", 3, 1, {"OSKA_NODE_PARTS=chatwatch"});
    coop.Start(1, "Astrid", "join", "Chat Hall", "", 3, 1, {"OSKA_NODE_PARTS=chatter", "OSKA_NODE_CHAT_TO=Bjorn"});
    coop.Start(2, "Bjorn", "join", "Chat Hall", "", 3, 1, {"OSKA_NODE_PARTS=chatwatch"});
    ASSERT_TRUE(coop.WaitForAll("played", 1200, why)) << why;

    const std::string torvald = coop.SignalFile("Torvald", "chatlog");
    const std::string astrid = coop.SignalFile("Astrid", "chatlog");
    const std::string bjorn = coop.SignalFile("Bjorn", "chatlog");
    for (const auto& [hero, log] : {std::pair{"Torvald", torvald}, {"Astrid", astrid}, {"Bjorn", bjorn}}) {
        EXPECT_EQ(Count(log, "Astrid: hello everyone"), 1) << hero << "'s chat:\n" << log;
        EXPECT_EQ(Count(log, "Astrid: that was all"), 1) << hero << "'s chat:\n" << log;
        EXPECT_EQ(Count(log, "Astrid: anyone there"), 0) << "a reply to nobody went to " << hero;
    }
    EXPECT_EQ(Count(bjorn, "Astrid:  just for you"), 1) << "the whisper reached its addressee:\n" << bjorn;
    EXPECT_EQ(Count(torvald, "Astrid:  just for you"), 0) << "the whisper stayed from the host's player:\n" << torvald;
    EXPECT_EQ(Count(astrid, "Astrid:  just for you"), 1) << "the sender sees her whisper once:\n" << astrid;
    EXPECT_EQ(Count(astrid, "No player of that name is in the game."), 1)
        << "the reply to nobody showed the chat's error:\n"
        << astrid;
    EXPECT_EQ(astrid.rfind("No player of that name is in the game.\n", 0), 0u) << "the error came first:\n" << astrid;

    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why)) << why;
    coop.Say("leave");
    ASSERT_TRUE(network.WaitAll(180));
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        EXPECT_EQ(coop.ChildOf(machine).status, 0) << coop.Machines()[machine].hero << ":\n"
                                                   << CoopHarness::Tail(coop.LogPath(machine));
    }
}

} // namespace
} // namespace GAME::Testing
