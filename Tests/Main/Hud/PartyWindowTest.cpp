// The party window's rules: which section and icon each player gets, the buttons it offers, the
// invitations it sends and waits for, handing a party over, leaving a party that has shrunk to the
// local player alone, and the elapsed-time text.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Main/Hud/UIPartyWindow.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Icon = UIPartyWindow::Icon;

// Puts players into parties through the rules engine and checks what the party window makes of
// them: rows, icons and buttons, and the invitations and departures it sets off. A party's id is
// the player id of its leader, and 0 means no party, so handing a party over changes the id for
// everyone in it. Tests change membership first, then call RebuildRows or Update and read the
// window. The ids made here hold the slot in the top four bits and a counter below: slot 2 with
// counter 2 is 0x20000002.
constexpr uint32_t IdOfSlot(uint32_t slot, uint32_t counter) {
    return (slot << 28) | counter;
}

// These three values go into the window's record and are used again in the expected row positions,
// so the layout checks follow when they are changed.
constexpr float kStartX = 20.0f;
constexpr float kStartY = 84.0f;
constexpr float kSpacing = 24.0f;

// Gives each test a rules engine with a local player, me_, and a window loaded from a small
// record. The window starts closed, and several tests leave it so, because invitations, leaving
// and the timer for a deserted party work without it being open.
class PartyWindowTest : public Testing::WidgetScreen {
protected:
    PartyWindowTest() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        AddRecord("Records/UI/Party.dbr", Record()
                                              .Float("GroupStartX", kStartX)
                                              .Float("GroupStartY", kStartY)
                                              .Float("ItemSpacing", kSpacing)
                                              .Float("ItemWidth", 480.0f)
                                              .Float("ItemHeight", 22.0f)
                                              .Text("InviteButton", "Records/UI/Button.dbr")
                                              .Text("RemoveButton", "Records/UI/Button.dbr")
                                              .Text("LeaveButton", "Records/UI/Button.dbr")
                                              .Text("BanButton", "Records/UI/Button.dbr"));
        // All four buttons of the window share this one record, so tests tell them apart by their
        // getters and not by position.
        AddRecord("Records/UI/Button.dbr", Record().Int("bitmapPositionX", 10));
        // The records have to be added before this call; LoadFromRecord below reads the window's
        // values from them.
        OpenRecords();
        rules_ = CreateGameEngine();
        // The cast makes no check at run time and relies on the class name giving a Player. A null
        // result stays null and is caught by the next line.
        auto* player = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
        ASSERT_NE(player, nullptr);
        me_ = player->GetObjectId();
        rules_->GetPlayerManagerClient()->SetLocalPlayer(me_);
        window_ = std::make_unique<UIPartyWindow>();
        window_->LoadFromRecord("Records/UI/Party.dbr");
    }
    // The window goes before the rules engine it works with, and the objects left pending are
    // destroyed after both.
    void TearDown() override {
        window_.reset();
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        WidgetScreen::TearDown();
    }
    /// Listed on the server, which in single play hands its list to the client at once; the local
    /// player is listed already and only takes the party id.
    void Add(uint32_t id, uint32_t party) {
        if (id == me_) {
            rules_->SetPartyId(me_, party);
            return;
        }
        PlayerNetBasicInfo entry;
        entry.PlayerId = id;
        // The field is signed while player ids are not. An id from slot 8 upward has its top bit
        // set and turns negative here, for example 0x90000009 for slot 9, so expected party ids
        // are cast the same way before they are compared.
        entry.PartyId = static_cast<int32_t>(party);
        // The low byte of the id is the counter, so slot 1 with counter 1 is named Player 1.
        entry.Name = L"Player " + std::to_wstring(id & 0xff);
        entry.PlayerLevel = 7;
        rules_->GetServerServicesModule()->GetPlayerManager()->AddPlayer(entry);
    }
    int32_t Party(uint32_t id) const { return rules_->GetPartyManager()->GetPartyId(id); }
    std::vector<uint32_t> Ids(const std::vector<UIPartyWindow::Row>& rows) const {
        std::vector<uint32_t> ids;
        for (const UIPartyWindow::Row& row : rows) {
            ids.push_back(row.playerId);
        }
        return ids;
    }
    std::vector<Icon> Icons(const std::vector<UIPartyWindow::Row>& rows) const {
        std::vector<Icon> icons;
        for (const UIPartyWindow::Row& row : rows) {
            icons.push_back(row.icon);
        }
        return icons;
    }

    // Ended by DestroyGameEngine in TearDown, not through this pointer.
    GameEngine* rules_ = nullptr;
    // The local player's object id. It doubles as the party id in tests where the local player
    // leads.
    uint32_t me_ = 0;
    std::unique_ptr<UIPartyWindow> window_;
};

TEST_F(PartyWindowTest, PlayersAreSortedIntoTheAvailableSectionAndUpToThreeParties) {
    // Players appear in list order: the local player first, then the others by slot.
    const uint32_t loner = IdOfSlot(1, 1), alone = IdOfSlot(2, 2);
    const uint32_t lead = IdOfSlot(3, 3), member = IdOfSlot(4, 4);
    const uint32_t otherLead = IdOfSlot(5, 5), otherMember = IdOfSlot(6, 6);
    const uint32_t thirdLead = IdOfSlot(7, 7), thirdMember = IdOfSlot(8, 8);
    const uint32_t fourthLead = IdOfSlot(9, 9), fourthMember = IdOfSlot(10, 10);
    Add(loner, 0);
    Add(alone, alone); // a leader whose party holds nobody else
    Add(lead, lead);
    Add(member, lead);
    // Set after the other two members, yet the local player heads this party's rows below, because
    // the list already held that player from the start.
    Add(me_, lead);
    Add(otherMember, otherLead); // a party's section is taken by its first listed player
    Add(otherLead, otherLead);
    Add(thirdLead, thirdLead);
    Add(thirdMember, thirdLead);
    Add(fourthLead, fourthLead);
    Add(fourthMember, fourthLead);
    window_->RebuildRows();

    // Three parties fill the three sections, so both members of the fourth fall back into this
    // list. The player leading a party of one is here as well, with the same icon as somebody in
    // no party.
    EXPECT_EQ(Ids(window_->GetAvailableRows()), (std::vector<uint32_t>{loner, alone, fourthLead, fourthMember}));
    EXPECT_EQ(Icons(window_->GetAvailableRows()),
              (std::vector<Icon>{Icon::Ungrouped, Icon::Ungrouped, Icon::OtherGroupLeader, Icon::OtherGroup}))
        << "a fourth party keeps its group icons among the available players";
    EXPECT_EQ(window_->GetGroupPartyId(0), static_cast<int32_t>(lead));
    EXPECT_EQ(Icons(window_->GetGroupRows(0)), (std::vector<Icon>{Icon::GroupedMe, Icon::GroupLeader, Icon::Grouped}));
    EXPECT_EQ(window_->GetGroupPartyId(1), static_cast<int32_t>(otherLead));
    EXPECT_EQ(Ids(window_->GetGroupRows(1)), (std::vector<uint32_t>{otherMember, otherLead}));
    EXPECT_EQ(Icons(window_->GetGroupRows(1)), (std::vector<Icon>{Icon::OtherGroup, Icon::OtherGroupLeader}));
    EXPECT_EQ(window_->GetGroupPartyId(2), static_cast<int32_t>(thirdLead));

    // One title line above the available rows and above each party's rows.
    EXPECT_FLOAT_EQ(window_->GetAvailableRows()[0].rect.y, kStartY + kSpacing);
    EXPECT_FLOAT_EQ(window_->GetAvailableRows()[0].rect.x, kStartX);
    // Six lines lie above this row: a title, four available players and the party's own title, so
    // y is 84 + 6 * 24 = 228.
    EXPECT_FLOAT_EQ(window_->GetGroupRows(0)[0].rect.y, kStartY + 6 * kSpacing);
    // The first party adds three rows and the second its title, which makes ten lines: 84 + 10 *
    // 24 = 324.
    EXPECT_FLOAT_EQ(window_->GetGroupRows(1)[0].rect.y, kStartY + 10 * kSpacing);
}

TEST_F(PartyWindowTest, WithNobodyAvailableTheListStartsWithTheFirstPartysTitle) {
    const uint32_t member = IdOfSlot(1, 1);
    Add(me_, me_);
    Add(member, me_);
    window_->RebuildRows();
    EXPECT_TRUE(window_->GetAvailableRows().empty());
    EXPECT_EQ(Icons(window_->GetGroupRows(0)), (std::vector<Icon>{Icon::GroupLeaderMe, Icon::Grouped}));
    // An empty available section takes no title line either, so only the party's own title lies
    // above: 84 + 24 = 108.
    EXPECT_FLOAT_EQ(window_->GetGroupRows(0)[0].rect.y, kStartY + kSpacing);
    // The level given to each player by Add.
    EXPECT_EQ(window_->GetGroupRows(0)[1].levelText, L"7");
}

TEST_F(PartyWindowTest, TheButtonsOfferOnlyWhatTheLocalPlayerMayDo) {
    const uint32_t loner = IdOfSlot(1, 1), member = IdOfSlot(2, 2), lead = IdOfSlot(3, 3), otherMember = IdOfSlot(4, 4);
    Add(loner, 0);
    Add(member, me_);
    Add(me_, me_);
    Add(lead, lead);
    Add(otherMember, lead);
    window_->SetOpen(true);
    // An id of 0 means that nobody is selected. Invite needs a player in no party, and remove a
    // member of the local player's own party; the leader of another party gets neither.
    struct Case {
        uint32_t selected;
        bool invite, remove, ban;
    };
    // Single play runs the rules here: the ban button shows for everybody but the local player.
    for (const Case& c :
         {Case{loner, true, false, true}, Case{member, false, true, true}, Case{lead, false, false, true},
          Case{me_, false, false, false}, Case{0, false, false, true}}) {
        window_->SelectPlayer(c.selected);
        // The buttons are read only after an Update, both here and after the party changes further
        // down.
        window_->Update(16);
        EXPECT_EQ(!window_->GetInviteButton().IsHidden(), c.invite) << c.selected;
        EXPECT_EQ(!window_->GetRemoveButton().IsHidden(), c.remove) << c.selected;
        EXPECT_EQ(!window_->GetBanButton().IsHidden(), c.ban) << c.selected;
        EXPECT_FALSE(window_->GetLeaveButton().IsHidden()) << "the leader of a party of two may leave";
    }

    // A member, not the leader, of another party invites nobody.
    rules_->SetPartyId(me_, lead);
    window_->SelectPlayer(loner);
    window_->Update(16);
    EXPECT_TRUE(window_->GetInviteButton().IsHidden());
    EXPECT_FALSE(window_->GetLeaveButton().IsHidden());

    rules_->SetPartyId(me_, 0);
    // The selection is still the loner; only the local player's own party has changed.
    window_->Update(16);
    EXPECT_TRUE(window_->GetLeaveButton().IsHidden()) << "in no party there is nothing to leave";
}

TEST_F(PartyWindowTest, AnInvitationIsSentOnceAndWaitsForItsAnswer) {
    const uint32_t first = IdOfSlot(1, 1), second = IdOfSlot(2, 2);
    Add(first, 0);
    Add(second, 0);
    window_->SelectPlayer(first);
    window_->OnButtonEvent(ButtonEventKind::kClicked, &window_->GetInviteButton());
    EXPECT_TRUE(window_->GetPendingInvitations().empty()) << "only a press acts";

    window_->OnButtonEvent(ButtonEventKind::kPressed, &window_->GetInviteButton());
    // This second press falls within the wait started by the first and adds nothing.
    window_->OnButtonEvent(ButtonEventKind::kPressed, &window_->GetInviteButton());
    window_->SelectPlayer(second);
    // One millisecond short of the 700, so the press for the second player is still ignored.
    window_->Update(699);
    window_->OnButtonEvent(ButtonEventKind::kPressed, &window_->GetInviteButton());
    EXPECT_EQ(window_->GetPendingInvitations(), std::vector<uint32_t>{first}) << "within 700 ms nothing more is sent";
    EXPECT_TRUE(window_->IsInvitationPending(first));

    // Completes the wait: 699 + 1 = 700. The long step before it counted in full, unlike the timer
    // for a deserted party, which takes at most 200 ms from a frame.
    window_->Update(1);
    window_->SelectPlayer(first);
    window_->OnButtonEvent(ButtonEventKind::kPressed, &window_->GetInviteButton());
    EXPECT_EQ(window_->GetPendingInvitations(), std::vector<uint32_t>{first}) << "invited already";
    // The press started the full wait again, although the list of invitations did not change.
    EXPECT_EQ(window_->GetInviteCooldown(), UIPartyWindow::kInviteCooldownMs);

    // A notice with party 0 is a refusal. The window takes it in during the next Update and drops
    // the invitation.
    rules_->PushPartyNotice(first, 0);
    window_->Update(16);
    EXPECT_FALSE(window_->IsInvitationPending(first)) << "a no ends the invitation too";
}

TEST_F(PartyWindowTest, ALeaderWhoLeavesHandsThePartyToTheLastListedMember) {
    const uint32_t first = IdOfSlot(1, 1), last = IdOfSlot(2, 2), outsider = IdOfSlot(3, 3);
    Add(me_, me_);
    Add(first, me_);
    Add(last, me_);
    // Listed after the last member, so choosing simply the last player on the list would hand the
    // party to somebody outside it.
    Add(outsider, 0);
    window_->OnButtonEvent(ButtonEventKind::kPressed, &window_->GetLeaveButton());
    EXPECT_EQ(Party(me_), 0);
    // The members who stay must all move to the new leader's id, since the old one named the
    // player who left. This happens on the press itself, with no Update in between.
    EXPECT_EQ(Party(first), static_cast<int32_t>(last));
    EXPECT_EQ(Party(last), static_cast<int32_t>(last));
    EXPECT_EQ(Party(outsider), 0);
}

TEST_F(PartyWindowTest, APartyShrunkToTheLocalPlayerIsLeftAfterMoreThan2200Ms) {
    const uint32_t lead = IdOfSlot(1, 1);
    Add(lead, lead);
    Add(me_, lead);
    ASSERT_FALSE(window_->IsOpen());
    rules_->SetPartyId(lead, 0); // the leader leaves: the local player's party has nobody else
    // Eleven frames of 200 ms come to exactly 2200. Counted in full, the first frame of 5000 would
    // already have passed the limit.
    for (int frame = 0; frame < 11; ++frame) {
        window_->Update(5000); // long frames count as 200 ms
    }
    EXPECT_EQ(window_->GetLonelyTimer(), 2200);
    EXPECT_EQ(Party(me_), static_cast<int32_t>(lead)) << "2200 ms are not yet more than 2200";
    // Brings the timer to 2201, the first value above the limit; the player then leaves and the
    // timer starts again from 0.
    window_->Update(1);
    EXPECT_EQ(Party(me_), 0) << "left while the window is closed";
    EXPECT_EQ(window_->GetLonelyTimer(), 0);
}

TEST_F(PartyWindowTest, TheElapsedTimeShowsEverySmallerPartOnceALargerOneIsShown) {
    // The largest case, ten days, is 864,000,000 ms and still fits in 32 signed bits, which run
    // out shortly before 25 days.
    constexpr int32_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;
    struct Case {
        int32_t ms;
        const wchar_t* text;
    };
    // Parts of a second are dropped, not rounded: 5999 ms gives 05, and one millisecond less than
    // a day gives 23:59:59. Larger parts that are zero are left out until the first that is not,
    // and from there on zeros stay, as with the hours in 02:00:03:04. The seconds are shown even
    // for 0.
    for (const Case& c : {Case{0, L"00"}, Case{5 * kSecond + 999, L"05"}, Case{kMinute + 5 * kSecond, L"01:05"},
                          Case{kHour + 5 * kSecond, L"01:00:05"}, Case{kHour, L"01:00:00"},
                          Case{10 * kHour + 11 * kMinute + 12 * kSecond, L"10:11:12"}, Case{kDay - 1, L"23:59:59"},
                          Case{kDay, L"01:00:00:00"}, Case{2 * kDay + 3 * kMinute + 4 * kSecond, L"02:00:03:04"},
                          Case{10 * kDay, L"10:00:00:00"}}) {
        EXPECT_EQ(UIPartyWindow::FormatElapsedTime(c.ms), c.text) << c.ms;
    }
}

} // namespace
} // namespace GAME
