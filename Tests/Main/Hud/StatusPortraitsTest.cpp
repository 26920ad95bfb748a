// The party status portraits: which members and pets get one and where they stand, the life and
// mana bars from a peer's reported figures (held inside the portrait whatever the peer says), the
// red icon after a loss of life, and the long-press menu with its choices.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Main/Hud/UIStatusManager.h"
#include "Main/Widgets/UIDropMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GAME {
namespace {

// Drives the status manager's portraits with a real engine and local player, while the other
// members are mere entries in the player list. Add enters a member through the server's player
// manager, Report changes his figures through a client heartbeat, and the next manager Update
// creates, moves, refreshes or drops portraits. Pointer tests call Draw before they read hit or
// menu rectangles. Member ids carry the slot in the top four bits and a counter below, so slot 2
// with counter 2 gives 0x20000002.
constexpr uint32_t IdOfSlot(uint32_t slot, uint32_t counter) {
    return (slot << 28) | counter;
}

// These values go into the records and into the expected results alike. They are cast to whole
// numbers for the records, so a fraction here would make the two disagree.
constexpr float kOriginX = 8.0f;
constexpr float kOriginY = 100.0f;
constexpr float kDistance = 50.0f;
// With a width of 100 the fill of a bar equals its percentage, which lets the cases be read
// directly.
constexpr float kBarWidth = 100.0f;

// Collects the text of each chat event. The test never calls the method itself; a
// ChatPlayerHandler does once SetOwner has linked it to this object.
struct ChatListener {
    void OnChatPlayer(const GameEvent_ChatPlayer& event) { names.push_back(event.text); }
    std::vector<std::wstring> names;
};

class StatusPortraitsTest : public Testing::WidgetScreen {
protected:
    StatusPortraitsTest() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        AddRecord("Records/UI/Status.dbr", Record()
                                               .Int("initialPanelPositionX", static_cast<int32_t>(kOriginX))
                                               .Int("initialPanelPositionY", static_cast<int32_t>(kOriginY))
                                               .Int("panelDistance", static_cast<int32_t>(kDistance)));
        // The frame picture is 160 wide, which the long-press test finds again as the width of the
        // portrait's hit area. Both bars start 46 to the right of the portrait's corner.
        AddRecord(UIStatusWidget::kRecord,
                  Record()
                      .Text("BackgroundImagePlayer", Texture("frame", 160, 44, {60, 50, 40, 255}))
                      .Int("PlayerHealthBarX", 46)
                      .Int("PlayerHealthBarY", 20)
                      .Int("PlayerHealthBarWidth", static_cast<int32_t>(kBarWidth))
                      .Int("PlayerHealthBarHeight", 8)
                      .Int("PlayerManaBarX", 46)
                      .Int("PlayerManaBarY", 32)
                      .Int("PlayerManaBarWidth", static_cast<int32_t>(kBarWidth))
                      .Int("PlayerManaBarHeight", 6));
        AddRecord(UIDropMenu::kNormalStyle, Record().Int("fontSize", 16));
        AddRecord(UIDropMenu::kBrightStyle, Record().Int("fontSize", 16));
        AddRecord(UIStatusWidget::kMenuTitleStyle, Record().Int("fontSize", 16));
        AddRecord(UIStatusWidget::kMenuClassStyle, Record().Int("fontSize", 13));
        OpenRecords();
        LocalizationManager& texts = LocalizationManager::Instance();
        // Menu entries and notices are compared with these very words, so a changed text here
        // needs the same change in the tests.
        for (const char* line :
             {"SimpleStringFormat=%s0", "tagPortraitRemove=Remove", "tagPortraitTrade=Trade", "tagPortraitChat=Whisper",
              "tagSBan=Ban", "tagTradeDistance=Too far to trade", "tagTradeWaiting=Still waiting"}) {
            texts.ParseLine(line, "test.txt", LocalizationManager::Table::Main);
        }
        rules_ = CreateGameEngine();
        auto* player = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
        ASSERT_NE(player, nullptr);
        // The local player is a real object with an id given by the object manager, so tests must
        // use me_ and cannot make up an id for him.
        me_ = player->GetObjectId();
        rules_->GetPlayerManagerClient()->SetLocalPlayer(me_);
        // Made last, when the engine and the local player it reports on are in place.
        manager_ = std::make_unique<UIStatusManager>();
        manager_->LoadFromRecord("Records/UI/Status.dbr");
    }
    void TearDown() override {
        // The portraits go first, while the engine they were reading from still exists.
        manager_.reset();
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        // Dropping the singleton keeps the test texts from reaching later tests.
        LocalizationManager::DestroyInstance();
        WidgetScreen::TearDown();
    }
    void Add(uint32_t id, uint32_t party, const std::wstring& name = L"") {
        // The local player needs no new entry, only a party; a party of 0 means none.
        if (id == me_) {
            rules_->SetPartyId(me_, party);
            return;
        }
        PlayerNetBasicInfo entry;
        entry.PlayerId = id;
        entry.PartyId = static_cast<int32_t>(party);
        // A member without a given name is called after the low byte of his id: slot 1 with
        // counter 1 becomes Player1.
        entry.Name = name.empty() ? L"Player" + std::to_wstring(id & 0xff) : name;
        entry.PlayerLevel = 9;
        entry.Health = 100.0f;
        entry.MaxHealth = 100.0f;
        entry.Mana = 40.0f;
        entry.MaxMana = 80.0f;
        rules_->GetServerServicesModule()->GetPlayerManager()->AddPlayer(entry);
    }
    /// A heartbeat from the member's machine with the figures it reports.
    void Report(uint32_t id, float life, float maxLife, float mana, float maxMana) {
        // Starting from the known entry keeps the id and the position, so only the four figures
        // below differ from the last report.
        PlayerNetHeartbeatInfo beat = rules_->GetPlayerManagerClient()->GetPlayerInfo(id);
        beat.Health = life;
        beat.MaxHealth = maxLife;
        beat.Mana = mana;
        beat.MaxMana = maxMana;
        rules_->GetPlayerManagerClient()->UpdatePlayerInfos({beat});
    }
    // The order is that of the widgets on the screen, so comparing the result checks order and
    // number as well as membership.
    std::vector<uint32_t> PartyTargets() const {
        std::vector<uint32_t> ids;
        for (const auto& widget : manager_->GetPartyWidgets()) {
            ids.push_back(widget->GetTarget());
        }
        return ids;
    }
    // at() throws on a missing index instead of reading past the end. The reference is good only
    // while the manager keeps that widget, so fetch it anew after members change.
    UIStatusWidget& Portrait(size_t index) const { return *manager_->GetPartyWidgets().at(index); }
    void Draw() { manager_->Render(*canvas_, {0.0f, 0.0f}, {1.0f, 1.0f}, 1.0f); }

    GameEngine* rules_ = nullptr;
    uint32_t me_ = 0;
    std::unique_ptr<UIStatusManager> manager_;
};

TEST_F(StatusPortraitsTest, EveryOtherMemberOfTheLocalPlayersPartyHasOnePortraitBelowThePets) {
    const uint32_t first = IdOfSlot(1, 1), second = IdOfSlot(2, 2), outsider = IdOfSlot(3, 3);
    Add(first, 0);
    Add(second, 0);
    Add(outsider, 0);
    manager_->Update(16);
    EXPECT_TRUE(manager_->GetPartyWidgets().empty()) << "in no party there is nobody to show";

    // A party carries its leader's id, which makes the local player the leader here.
    rules_->SetPartyId(me_, me_);
    rules_->SetPartyId(first, me_);
    manager_->Update(16);
    ASSERT_EQ(PartyTargets(), std::vector<uint32_t>{first}) << "a party of two shows the other member";

    rules_->SetPartyId(second, me_);
    // Updating twice with nothing changed shows that a member who already has a portrait does not
    // get a second one.
    manager_->Update(16);
    manager_->Update(16);
    EXPECT_EQ(PartyTargets(), (std::vector<uint32_t>{first, second}));
    EXPECT_FLOAT_EQ(Portrait(1).GetPosition().x, kOriginX);
    // The second place is one step down: 100 + 50 = 150.
    EXPECT_FLOAT_EQ(Portrait(1).GetPosition().y, kOriginY + kDistance);

    // A pet comes first and pushes the members one step down.
    auto* pet = ObjectManager::Instance().CreateObjectByClassName("Monster");
    ASSERT_NE(pet, nullptr);
    rules_->AddPlayerPet(pet->GetObjectId());
    manager_->Update(16);
    ASSERT_EQ(manager_->GetPetWidgets().size(), 1u);
    EXPECT_FLOAT_EQ(manager_->GetPetWidgets()[0]->GetPosition().y, kOriginY);
    EXPECT_FLOAT_EQ(Portrait(0).GetPosition().y, kOriginY + kDistance);
    // With the pet in the first place at 100, the members stand at 150 and 200.
    EXPECT_FLOAT_EQ(Portrait(1).GetPosition().y, kOriginY + 2 * kDistance);
    rules_->RemovePlayerPet(pet->GetObjectId());

    rules_->SetPartyId(first, 0);
    manager_->Update(16);
    EXPECT_EQ(PartyTargets(), std::vector<uint32_t>{second}) << "who left the party loses his portrait";
    EXPECT_TRUE(manager_->GetPetWidgets().empty());
    // The second member moves up to 100, since neither the pet nor the first member holds a place
    // above him any more.
    EXPECT_FLOAT_EQ(Portrait(0).GetPosition().y, kOriginY);
}

TEST_F(StatusPortraitsTest, TheBarsShowTheReportedLifeAndManaHeldInsideThePortrait) {
    const uint32_t member = IdOfSlot(1, 1);
    Add(me_, me_);
    Add(member, me_);
    manager_->Update(16);
    manager_->Update(16);
    ASSERT_EQ(PartyTargets(), std::vector<uint32_t>{member});
    UIStatusWidget& portrait = Portrait(0);
    EXPECT_EQ(portrait.GetLevelText(), L"9");
    // Going from nothing known to 100 life must not count as a change for the worse, or every new
    // portrait would start out red.
    EXPECT_EQ(portrait.GetHurtTimer(), 0) << "a rise of life shows no red";
    // The bar's place in the record is relative to the portrait: 8 + 46 = 54.
    EXPECT_FLOAT_EQ(portrait.GetHealthBacking().x, kOriginX + 46.0f);
    EXPECT_FLOAT_EQ(portrait.GetHealthBacking().width, kBarWidth);

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float life, maxLife, mana, maxMana;
        float healthWidth, manaWidth;
        bool dead;
    };
    // The fill is value over maximum times 100, held between 0 and 100: 40 of 80 gives 50, 250 of
    // 100 gives 100 and -20 gives 0. NaN on either side empties the bar, infinite life fills it,
    // and an infinite maximum empties it. The portrait counts as dead at exactly 0 life or with a
    // maximum of 0, but not for negative or NaN life.
    for (const Case& c : {Case{50, 100, 0, 80, 50, 0, false}, Case{250, 100, 90, 80, 100, 100, false},
                          Case{-20, 100, -1, 80, 0, 0, false}, Case{kNaN, 100, 40, kNaN, 0, 0, false},
                          Case{kInf, 100, 40, kInf, 100, 0, false}, Case{0, 100, 40, 80, 0, 50, true},
                          Case{30, 0, 40, 80, 0, 50, true}}) {
        Report(member, c.life, c.maxLife, c.mana, c.maxMana);
        manager_->Update(16);
        EXPECT_FLOAT_EQ(portrait.GetHealthFill().width, c.healthWidth) << c.life << "/" << c.maxLife;
        EXPECT_FLOAT_EQ(portrait.GetManaFill().width, c.manaWidth) << c.mana << "/" << c.maxMana;
        EXPECT_EQ(portrait.IsDead(), c.dead) << c.life << "/" << c.maxLife;
    }

    // The last case left 30 life with no maximum, so a known level of 100 is set first; the drop
    // to 90 is then the only loss.
    Report(member, 100, 100, 40, 80);
    manager_->Update(16);
    Report(member, 90, 100, 40, 80);
    manager_->Update(16);
    // The timer starts at its full value in the update that notices the loss; the 16 ms of that
    // update are not taken off.
    EXPECT_EQ(portrait.GetHurtTimer(), UIStatusWidget::kHurtMs) << "life dropped from 100 to 90";
    manager_->Update(300);
    // 500 - 300 leaves 200. The next 300 ms are more than that, and the timer stops at 0 instead
    // of wrapping or going negative.
    EXPECT_EQ(portrait.GetHurtTimer(), 200);
    manager_->Update(300);
    EXPECT_EQ(portrait.GetHurtTimer(), 0);
}

TEST_F(StatusPortraitsTest, ALongPressOpensOneMenuWhoseChoiceActsAndClosesIt) {
    const uint32_t first = IdOfSlot(1, 1), second = IdOfSlot(2, 2);
    Add(me_, me_);
    Add(first, me_, L"Astrid Ironhand");
    Add(second, me_);
    ChatListener chat;
    ChatPlayerHandler<ChatListener> handler;
    // The handler must be linked before the menu choice, since the event is sent while the release
    // is being handled.
    handler.SetOwner(&chat);
    manager_->Update(16);
    manager_->Update(16);
    // The portraits are drawn before their hit areas are read, and the width check below makes
    // sure the area is the full frame.
    Draw();
    const Rect hit = Portrait(0).GetHitRect();
    ASSERT_FLOAT_EQ(hit.width, 160.0f);
    const Vec2 inside{hit.x + 20.0f, hit.y + 20.0f};

    InputDevice::PointerEvent press = Testing::Touch(PointerKind::kPress, inside);
    EXPECT_TRUE(manager_->HandlePointerEvent(press, {0, 0}, nullptr, {1, 1})) << "a touch on a player is taken";
    EXPECT_FALSE(Portrait(0).HasOpenMenu());
    InputDevice::PointerEvent held = Testing::Touch(PointerKind::kDrag, inside);
    // The duration tells how long the finger has been down. 150 ms opens nothing and 250 ms does,
    // so the limit lies between them.
    held.duration = 150;
    manager_->HandlePointerEvent(held, {0, 0}, nullptr, {1, 1});
    EXPECT_FALSE(Portrait(0).HasOpenMenu()) << "held 150 ms is not yet a long press";

    // The second portrait's menu first: opening the first's closes it.
    const Rect secondHit = Portrait(1).GetHitRect();
    held = Testing::Touch(PointerKind::kDrag, {secondHit.x + 20.0f, secondHit.y + 20.0f});
    held.duration = 250;
    EXPECT_TRUE(manager_->HandlePointerEvent(held, {0, 0}, nullptr, {1, 1}));
    ASSERT_TRUE(Portrait(1).HasOpenMenu());
    held = Testing::Touch(PointerKind::kDrag, inside);
    held.duration = 250;
    EXPECT_TRUE(manager_->HandlePointerEvent(held, {0, 0}, nullptr, {1, 1}));
    EXPECT_FALSE(Portrait(1).HasOpenMenu()) << "one menu at a time";
    ASSERT_TRUE(Portrait(0).HasOpenMenu());

    // The leader may remove; single play runs the rules here, so ban is offered too.
    UIDropMenu& menu = *Portrait(0).GetMenu();
    ASSERT_EQ(menu.GetItemCount(), 4u);
    EXPECT_EQ(menu.GetItemText(0), L"Remove");
    EXPECT_EQ(menu.GetItemText(1), L"Trade");
    EXPECT_EQ(menu.GetItemText(2), L"Whisper");
    EXPECT_EQ(menu.GetItemText(3), L"Ban");

    // Lifting the finger on the whisper item: the menu closes from inside its own handler and is
    // deleted only once that handler has returned.
    Draw();
    const Rect r = menu.GetMenuRect();
    // Items are counted from 0, so Whisper is the third line; two and a half line heights below
    // the header hit its middle.
    const float whisperY = r.y + menu.GetHeaderHeight() + menu.GetLineHeight() * 2.5f;
    // The menu reference must not be used after this call, as the choice closes the menu; the
    // checks below go through the portrait.
    EXPECT_TRUE(manager_->HandlePointerEvent(Testing::Touch(PointerKind::kRelease, {r.x + r.width / 2, whisperY}),
                                             {0, 0}, nullptr, {1, 1}));
    EXPECT_FALSE(Portrait(0).HasOpenMenu());
    EXPECT_EQ(chat.names, std::vector<std::wstring>{L"\"Astrid Ironhand\""}) << "a name with a space is quoted";
}

TEST_F(StatusPortraitsTest, AMembersMenuOffersRemoveOnlyToTheLeader) {
    const uint32_t lead = IdOfSlot(1, 1), member = IdOfSlot(2, 2);
    // The party has the id of this member, so he leads it and the local player is an ordinary
    // member.
    Add(lead, lead);
    Add(member, lead);
    Add(me_, lead);
    manager_->Update(16);
    manager_->Update(16);
    ASSERT_EQ(PartyTargets(), (std::vector<uint32_t>{lead, member}));
    Portrait(1).OpenMenu({200.0f, 200.0f});
    ASSERT_TRUE(Portrait(1).HasOpenMenu());
    UIDropMenu& menu = *Portrait(1).GetMenu();
    // Without Remove the list has three items and Trade moves up to index 0, so an item's index
    // depends on who leads.
    ASSERT_EQ(menu.GetItemCount(), 3u);
    EXPECT_EQ(menu.GetItemText(0), L"Trade");

    Portrait(1).CloseMenu();
}

// The trade item asks the member to trade when he stands at most 14 units away, as last reported;
// farther away it shows the distance notice instead, and while a trade runs it does nothing.
TEST_F(StatusPortraitsTest, TheTradeItemAsksOnlyAMemberWithinFourteenUnits) {
    Region region{AABB{{-500, -500, -500}, {500, 500, 500}}};
    auto* me = ObjectManager::Instance().GetObject<Player>(me_);
    me->SetCoords(WorldCoords(WorldVec3(&region, {1.0f, 0.0f, 2.0f})));
    // The region is a local variable, but the player lives on until TearDown. Declared after the
    // region, this guard is destroyed before it and takes the player out, even when a failed
    // ASSERT leaves the test early.
    struct LeaveRegion {
        Player* player;
        ~LeaveRegion() { player->SetCoords(WorldCoords()); }
    } leave{me};
    const uint32_t member = IdOfSlot(1, 1);
    Add(member, me_);
    Add(me_, me_);
    manager_->Update(16);
    manager_->Update(16);
    ASSERT_EQ(PartyTargets(), std::vector<uint32_t>{member});
    TradeManager& trades = *rules_->GetTradeManager();
    MessageQueue& messages = rules_->GetMessageQueue();
    const auto standAt = [&](float x) {
        PlayerNetHeartbeatInfo beat = rules_->GetPlayerManagerClient()->GetPlayerInfo(member);
        // The player stands at x = 1 and the other coordinates match his, so the distance between
        // the two is exactly x.
        beat.Position = WorldVec3(&region, {1.0f + x, 0.0f, 2.0f});
        rules_->GetPlayerManagerClient()->UpdatePlayerInfos({beat});
    };

    // Just over the limit. The distance comes from the heartbeat alone, as the member has no
    // object in this test.
    standAt(14.01f);
    Portrait(0).OnItemSelected("tagPortraitTrade");
    EXPECT_FALSE(trades.IsInvitationSent());
    ASSERT_EQ(messages.GetCount(), 1u);
    EXPECT_EQ(messages.GetFirst().text, L"Too far to trade");
    EXPECT_EQ(messages.GetFirst().type, UIStatusWidget::kMessageType);
    messages.RemoveFirst();

    // The limit itself is included: the member is at x = 15 and the player at 1, which makes 14.
    standAt(14.0f);
    Portrait(0).OnItemSelected("tagPortraitTrade");
    EXPECT_TRUE(trades.IsInvitationSent());
    EXPECT_EQ(trades.GetInvitedId(), member);
    // A successful request shows no message, which also proves that the distance notice was not
    // added a second time.
    EXPECT_EQ(messages.GetCount(), 0u);

    // Asked again before the member answered, the item says the request waits.
    Portrait(0).OnItemSelected("tagPortraitTrade");
    EXPECT_TRUE(trades.IsAwaitingAnswerFrom(member));
    ASSERT_EQ(messages.GetCount(), 1u);
    EXPECT_EQ(messages.GetFirst().text, L"Still waiting");
    messages.RemoveFirst();

    // While a trade runs the item is silent.
    trades.OnTradeInitiate(member);
    ASSERT_TRUE(trades.IsTrading());
    // At 20 units the distance notice would appear if distance were looked at first; silence shows
    // that the running trade is checked before it.
    standAt(20.0f);
    Portrait(0).OnItemSelected("tagPortraitTrade");
    EXPECT_EQ(messages.GetCount(), 0u);
    // Ends the trade while the engine and its trade manager are still there.
    trades.Reset();
}

} // namespace
} // namespace GAME
