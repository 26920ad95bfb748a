// A host and two clients talk in the chat, three processes of the real program driven by keys and
// typed text. One client first answers a whisper nobody sent, which sends nothing and shows her
// the chat's error; she then greets everyone, whispers to the other client and says a last line
// to everyone. The greeting reaches every machine once, the whisper only its addressee (and the
// sender's own echo), and every machine takes a picture of its chat.
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/TogetherChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {
namespace {

TEST(Play, Chat) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(3);
    ASSERT_TRUE(game.Play(
        "Chat Hall", 1,
        {{"Torvald", "chatwatch"}, {"Astrid", "chatter", {"OSKA_NODE_CHAT_TO=Bjorn"}}, {"Bjorn", "chatwatch"}}, 1200,
        why))
        << why;

    ExpectTheChat(game.coop);

    game.Finish();
}

// A host alone opens the chat for the first time once it has put away the tip on playing
// together: the first chat unlocks a tip the pop-up has no page for, and the one seen before it
// does not rise again.
TEST(Play, TheFirstChatBringsNoEarlierTipBack) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(1);
    ASSERT_TRUE(game.Play("Tip Hall", 1, {{"Sigrid", "chattip"}}, 600, why)) << why;
    EXPECT_EQ(game.coop.SignalFile("Sigrid", "chattip"), "stayed away\n");
    game.Finish();
}

} // namespace
} // namespace GAME::Testing
