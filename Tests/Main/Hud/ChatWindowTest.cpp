// The chat line: its command words, where what is typed goes (everyone, the party, one player),
// the answers to a whisper, the bubbles of received messages and the whisper the party portraits
// ask for, through the game's real chat inbox and player list.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/ChatCommands.h"
#include "Main/Hud/UIChatWindow.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// Loads the command words and the error text, then checks how a typed line is cut up and to whom
// it is sent. The fixture gives the rules an outbound interface that records each chat and passes
// it back to the inbox when this machine is among the recipients. The window reads the typed
// command and picks up received lines in Update, so a test alternates setting text, updating and
// submitting. The texts are loaded before any command table or window is built.
void AddChatTexts() {
    LocalizationManager& text = LocalizationManager::Instance();
    for (const char* line :
         {"SimpleStringFormat=%s0", "tagChatCommand01=party", "tagChatCommand02={all}", "tagChatCommand03=reply",
          "tagChatCommand04=whisper", "tagChatCommandShort01=p", "tagChatCommandShort02=a", "tagChatCommandShort03=r",
          "tagChatCommandShort04=w", "tagChatError=Nobody of that name"}) {
        text.ParseLine(line, "test", LocalizationManager::Table::Main);
    }
}

TEST(ChatCommands, CommandWordsAndWordsAreCutAsTyped) {
    AddChatTexts();
    const ChatCommands commands;
    EXPECT_EQ(commands.GetLong(ChatCommand::All), L"/all") << "braces of the localised text are dropped";
    EXPECT_EQ(commands.GetShort(ChatCommand::Whisper), L"/w");

    struct Case {
        const wchar_t* text;
        ChatCommand command;
        bool starts;
    };
    // A command counts only as the whole first word, in its long or short form, in any case and
    // after leading blanks. So "/partyhi" and "hi /party" fail, "party" lacks its slash, and "/r"
    // is a reply although it ends in a whisper too.
    for (const Case& c : std::vector<Case>{{L"/party hi", ChatCommand::Party, true},
                                           {L"   /PARTY", ChatCommand::Party, true},
                                           {L"/P hi", ChatCommand::Party, true},
                                           {L"/ALL", ChatCommand::All, true},
                                           {L"/partyhi", ChatCommand::Party, false},
                                           {L"hi /party", ChatCommand::Party, false},
                                           {L"party", ChatCommand::Party, false},
                                           {L"/w Bo hi", ChatCommand::Whisper, true},
                                           {L"/whisper", ChatCommand::Whisper, true},
                                           {L"/r", ChatCommand::Whisper, false},
                                           {L"", ChatCommand::All, false}}) {
        EXPECT_EQ(commands.StartsWith(c.text, c.command), c.starts) << c.text;
    }

    // Leading blanks are skipped, and a name in quotes is one word that keeps its quotes.
    EXPECT_EQ(ChatCommands::FirstWord(L"  \"Astrid Lind\" hello"), L"\"Astrid Lind\"");
    EXPECT_EQ(ChatCommands::FirstWord(L"\"Astrid Lind"), L"\"Astrid Lind") << "an open quote runs to the end";
    EXPECT_EQ(ChatCommands::FirstWord(L"Bo hello"), L"Bo");
    // The blanks before the word go with it, those after it stay. This is why the messages sent in
    // the tests below begin with a space.
    EXPECT_EQ(ChatCommands::RemoveFirstWord(L"  /all  hello there"), L"  hello there");
    EXPECT_EQ(ChatCommands::RemoveFirstWord(L"/all"), L"");
    EXPECT_EQ(ChatCommands::RemoveFirstWord(L"\"Astrid Lind\" hi"), L" hi");

    // For a whisper the name goes along with the command, leaving " hi". A reply carries no name,
    // so only "/r" is cut.
    EXPECT_EQ(commands.RemoveCommand(L"/whisper \"Astrid Lind\" hi"), L" hi");
    EXPECT_EQ(commands.RemoveCommand(L"/r hi"), L" hi");
    EXPECT_EQ(commands.RemoveCommand(L"/p"), L"");
    EXPECT_EQ(commands.RemoveCommand(L"/dance hi"), L"/dance hi") << "a slash word that is no command stays";
    // Only a name with a space is put in quotes, so that FirstWord can read it back whole.
    EXPECT_EQ(ChatCommands::QuotedName(L"Astrid Lind"), L"\"Astrid Lind\"");
    EXPECT_EQ(ChatCommands::QuotedName(L"Bo"), L"Bo");
    // The texts sit in a shared instance, which is dropped so that they do not reach the next
    // test.
    LocalizationManager::DestroyInstance();
}

/// Keeps what the window hands the network and delivers it here as the host would to this machine.
class RecordingInterface : public GameEngineInboundInterface {
public:
    struct Sent {
        std::wstring sender;
        std::wstring message;
        uint32_t kind;
        std::vector<uint32_t> recipients;
    };
    // Records every call first, then hands it to the inbound code only if the local player is a
    // recipient. A party line to kMe and kBo comes back. A whisper to kAstrid does not, so the
    // line its sender sees must come by another way.
    void SendChat(const std::wstring& playerName, const std::wstring& message, uint32_t messageType,
                  const std::vector<uint32_t>& recipients) override {
        sent.push_back({playerName, message, messageType, recipients});
        if (std::find(recipients.begin(), recipients.end(), localId) != recipients.end()) {
            GameEngineInboundInterface::SendChat(playerName, message, messageType, recipients);
        }
    }
    std::vector<Sent> sent;
    // Must be set before the first chat. At 0 it matches none of the players' ids and no line
    // would come back.
    uint32_t localId = 0;
};

PlayerNetBasicInfo Entry(uint32_t id, const wchar_t* name, int32_t party = 0) {
    PlayerNetBasicInfo info;
    info.PlayerId = id;
    info.Name = name;
    info.PartyId = party;
    return info;
}

class ChatWindow : public Testing::WidgetScreen {
protected:
    static constexpr uint32_t kMe = 0x10000001;
    static constexpr uint32_t kAstrid = 0x20000001;
    static constexpr uint32_t kBo = 0x30000001;

    ChatWindow() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        OpenRecords();
        AddChatTexts();
        rules_ = CreateGameEngine();
        // The raw pointer is taken before the move empties the unique_ptr. The rules own the
        // interface from then on, so network_ must not be used once they are destroyed.
        auto outbound = std::make_unique<RecordingInterface>();
        network_ = outbound.get();
        network_->localId = kMe;
        rules_->SetOutboundInterface(std::move(outbound));
        rules_->SetClientMode();
        PlayerManagerClient& players = *rules_->GetPlayerManagerClient();
        players.SetLocalPlayer(kMe);
        // I lead a party with Bo; Astrid plays alone.
        players.SetPlayerList({Entry(kMe, L"Me", static_cast<int32_t>(kMe)), Entry(kAstrid, L"Astrid Lind"),
                               Entry(kBo, L"Bo", static_cast<int32_t>(kMe))});
        chat_ = std::make_unique<UIChatWindow>();
        chat_->Update(0);
    }
    void TearDown() override {
        // The window goes first, while the rules and texts it works with still exist.
        chat_.reset();
        rules_->SetSinglePlayerMode();
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        LocalizationManager::DestroyInstance();
        WidgetScreen::TearDown();
    }

    /// Types the text and presses return.
    void Say(const std::wstring& text) {
        chat_->GetEditBox().SetText(text);
        // This update lets the window read the command word and set its mode before the line is
        // submitted. The one at the end brings in a line that came back.
        chat_->Update(16);
        // The handler takes the address of the event code, so the constant needs a variable of its
        // own.
        const int32_t submitted = EditBoxEvent::kSubmitted;
        chat_->OnEditBoxEvent(&submitted);
        chat_->Update(16);
    }
    // The list must hold at least one line, since back() on an empty one is undefined.
    const UITextContainer::Entry& LastLine() { return chat_->GetMessageList().GetEntries().back(); }

    GameEngine* rules_ = nullptr;
    RecordingInterface* network_ = nullptr;
    std::unique_ptr<UIChatWindow> chat_;
};

TEST_F(ChatWindow, PlainTextGoesToEveryoneThenThePartyOnceItsCommandIsTyped) {
    EXPECT_EQ(chat_->GetMode(), UIChatWindow::Mode::All);
    Say(L"hello all");
    ASSERT_EQ(network_->sent.size(), 1u);
    EXPECT_EQ(network_->sent[0].sender, L"Me");
    EXPECT_EQ(network_->sent[0].message, L"hello all");
    EXPECT_EQ(network_->sent[0].kind, ChatKind::kAll);
    // The sender is among the recipients, which is what brings the line back into the window's own
    // list.
    EXPECT_EQ(network_->sent[0].recipients, (std::vector<uint32_t>{kMe, kAstrid, kBo}));
    ASSERT_EQ(chat_->GetMessageList().GetEntries().size(), 1u) << "the line comes back like any other";
    EXPECT_EQ(LastLine().text, L"Me: hello all");
    EXPECT_EQ(LastLine().colour, UIChatWindow::kAllColour);
    EXPECT_TRUE(chat_->GetEditBox().GetText().empty());

    // Nothing is submitted here. The short form in capitals and one update are enough to change
    // the mode.
    chat_->GetEditBox().SetText(L"/P");
    chat_->Update(16);
    EXPECT_EQ(chat_->GetMode(), UIChatWindow::Mode::Party) << "the mode follows the command as it is typed";
    Say(L"/party on my way");
    // This line has no command and still goes to the party: the mode lasts until another command
    // changes it, as "/a" does below.
    Say(L"wait for me");
    ASSERT_EQ(network_->sent.size(), 3u);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(network_->sent[i].kind, ChatKind::kParty);
        EXPECT_EQ(network_->sent[i].recipients, (std::vector<uint32_t>{kMe, kBo}));
    }
    EXPECT_EQ(network_->sent[1].message, L" on my way");
    EXPECT_EQ(network_->sent[2].message, L"wait for me");
    EXPECT_EQ(LastLine().colour, UIChatWindow::kPartyColour);

    Say(L"/a back to all");
    EXPECT_EQ(network_->sent.back().kind, ChatKind::kAll);
    EXPECT_EQ(network_->sent.back().message, L" back to all");
    Say(L"/dance now");
    EXPECT_EQ(network_->sent.back().message, L"/dance now") << "a slash word that is no command is sent as typed";
    const size_t before = network_->sent.size();
    Say(L"");
    EXPECT_EQ(network_->sent.size(), before) << "an empty line sends nothing";
}

TEST_F(ChatWindow, AWhisperReachesOnlyItsNameAndTheSenderSeesItInOrange) {
    // The name is typed in small letters and still finds "Astrid Lind". The quotes keep its two
    // words together, so the message starts after them.
    Say(L"/whisper \"astrid lind\" meet me at the well");
    ASSERT_EQ(network_->sent.size(), 1u);
    EXPECT_EQ(network_->sent[0].kind, ChatKind::kWhisper);
    EXPECT_EQ(network_->sent[0].recipients, (std::vector<uint32_t>{kAstrid}));
    EXPECT_EQ(network_->sent[0].message, L" meet me at the well");
    EXPECT_EQ(LastLine().text, L"Me:  meet me at the well") << "the space after the name stays";
    EXPECT_EQ(LastLine().colour, UIChatWindow::kWhisperColour);
    EXPECT_TRUE(chat_->GetWhisperTarget().empty());

    // The count stays at 1 from the whisper before. The line shown is the text loaded as
    // tagChatError.
    Say(L"/w Nobody hello");
    EXPECT_EQ(network_->sent.size(), 1u) << "nothing goes to a name nobody has";
    EXPECT_EQ(LastLine().text, L"Nobody of that name");
    EXPECT_EQ(LastLine().colour, UIChatWindow::kErrorColour);
}

TEST_F(ChatWindow, AWhisperTypedAndErasedLeavesNoTargetBehind) {
    chat_->GetEditBox().SetText(L"/w Bo");
    chat_->Update(16);
    EXPECT_EQ(chat_->GetWhisperTarget(), L"Bo");
    chat_->GetEditBox().Clear();
    chat_->Update(16);
    // Three recipients are the whole player list, so erasing the command has ended the whisper
    // mode as well as the target.
    Say(L"good hunting everyone");
    ASSERT_EQ(network_->sent.size(), 1u);
    EXPECT_EQ(network_->sent[0].kind, ChatKind::kAll);
    EXPECT_EQ(network_->sent[0].message, L"good hunting everyone") << "no word of it is taken for a name";
    EXPECT_EQ(network_->sent[0].recipients.size(), 3u);
}

TEST_F(ChatWindow, AReplyAnswersTheLastWhispererAndWithNobodyToAnswerSendsNothing) {
    // Nobody has whispered yet. The reply must fail rather than read "Bo" as a name, and the edit
    // box is emptied all the same.
    Say(L"/r Bo told me so");
    EXPECT_TRUE(network_->sent.empty()) << "the reply's words are not a name";
    ASSERT_EQ(chat_->GetMessageList().GetEntries().size(), 1u);
    EXPECT_EQ(LastLine().text, L"Nobody of that name");
    EXPECT_EQ(LastLine().colour, UIChatWindow::kErrorColour);
    EXPECT_TRUE(chat_->GetEditBox().GetText().empty());

    // This goes straight to the inbox and not through network_, so the list of sent chats stays
    // empty and the reply below is its first entry.
    rules_->GetInboundInterface()->SendChat(L"Astrid Lind", L"psst", ChatKind::kWhisper, {kMe});
    chat_->Update(16);
    EXPECT_EQ(chat_->GetLastWhisperer(), L"Astrid Lind");
    EXPECT_EQ(LastLine().text, L"Astrid Lind: psst");
    EXPECT_EQ(LastLine().colour, UIChatWindow::kWhisperColour);

    Say(L"/reply yes?");
    ASSERT_EQ(network_->sent.size(), 1u);
    EXPECT_EQ(network_->sent[0].kind, ChatKind::kWhisper);
    EXPECT_EQ(network_->sent[0].recipients, (std::vector<uint32_t>{kAstrid}));
    // One space was typed after the command, yet two stand in front of the message.
    EXPECT_EQ(network_->sent[0].message, L"  yes?");
}

TEST_F(ChatWindow, ThePortraitsWhisperRequestOpensTheWindowWithTheNameInFront) {
    chat_->GetEditBox().SetText(L"/party see you");
    GameEvent_ChatPlayer event;
    event.text = L"\"Astrid Lind\"";
    // The event goes through the manager by name, so the window must have registered for it
    // itself. The name is passed already quoted.
    EventManager::Instance()->SendEvent(event, "GameEvent_ChatPlayer");
    EXPECT_TRUE(chat_->IsOpen());
    // Cutting "/party" leaves " see you", and the new command adds a space of its own, which makes
    // two.
    EXPECT_EQ(chat_->GetEditBox().GetText(), L"/whisper \"Astrid Lind\"  see you");
    EXPECT_TRUE(chat_->GetEditBox().IsFocused());
    EXPECT_TRUE(rules_->IsTutorialUnlocked(UIChatWindow::kTutorialPage));

    UISpeakToOptions::OptionRow row;
    row.command = L"/all";
    chat_->SetSpeakToCommand(row);
    // The swap cuts the command together with the quoted name, keeps the two spaces and adds one
    // more, so three stand before the text.
    EXPECT_EQ(chat_->GetEditBox().GetText(), L"/all   see you");
}

TEST_F(ChatWindow, BubblesGiveWayToNewerOnesAndFadeOut) {
    for (int i = 0; i < 5; ++i) {
        rules_->GetInboundInterface()->SendChat(L"Bo", L"line " + std::to_wstring(i), ChatKind::kAll, {kMe});
    }
    // No time passes, so the five bubbles are made and measured at their full life.
    chat_->Update(0);
    // This refers to the window's own list, so the checks below see each later update without
    // fetching it again.
    const auto& popups = chat_->GetPopups();
    ASSERT_EQ(popups.size(), 5u);
    EXPECT_GT(popups[0].height, 0.0f);
    // At the next update the two oldest give way to the three newer ones.
    chat_->Update(10);
    ASSERT_EQ(popups.size(), 5u);
    EXPECT_EQ(popups[0].timeLeftMs, 0);
    EXPECT_EQ(popups[1].timeLeftMs, 0);
    EXPECT_EQ(popups[2].timeLeftMs, UIChatWindow::kPopupLifeMs - 10);
    // The fade takes 300 ms, so 150 leaves half the alpha. The next 151 make 301 and carry the two
    // bubbles past its end.
    chat_->Update(150);
    EXPECT_FLOAT_EQ(popups[0].alpha, 0.5f);
    chat_->Update(151);
    ASSERT_EQ(popups.size(), 3u) << "faded bubbles go";
    // An undisturbed bubble lasts its life, then fades.
    chat_->Update(UIChatWindow::kPopupLifeMs - 311 - 1);
    EXPECT_EQ(popups.size(), 3u);
    EXPECT_FLOAT_EQ(popups[0].alpha, 1.0f);
    // The last 1 ms of life and 301 ms of fading, just past the 300 it takes.
    chat_->Update(302);
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(rules_->IsTutorialUnlocked(UIChatWindow::kTutorialPage));
}

} // namespace
} // namespace GAME
