// The figures a player reads in the character and merchant window of the real program: the
// statistics page, open while the game stands still behind it, follows a weapon taken into the
// hand and the strength the hero's points buy; a sharp sword's rollover shows the edge's damage
// beside the sword's own; and a draught bought from the smith and let go on the stack of the same
// draught joins that stack. Pictures go to the screenshot folder.
#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/ServicesModules.h"
#include "Main/Windows/CursorHandler.h"
#include "Main/Windows/UICharStatsTab1.h"
#include "Main/Windows/UICharacterPane.h"
#include "Main/Windows/UIItem.h"
#include "Main/Windows/UIMarketInventory.h"
#include "Main/Windows/UIMarketPane.h"
#include "Tests/Play/Windows/WindowsPlay.h"
#include "Utility/Strings/Paths.h"

#include <map>

namespace GAME::Testing {
namespace {

/// The market page the smith's draughts are offered on.
constexpr int32_t kMiscPage = 4;

class SheetFiguresPlay : public WindowsPlay {
protected:
    UICharStatsTab1& Sheet() { return Window().GetCharacterPane().GetTab1(); }
    int Shown(StatRowId row) { return std::stoi(Sheet().GetRow(row).GetText()); }
    /// A new item of the record, with affixes, taken up by the hero as from the ground: a weapon
    /// goes into the empty hand.
    uint32_t TakeUp(const char* record, const char* prefix = "") {
        Item* item = HeldItem(record, prefix);
        if (item == nullptr) {
            return 0;
        }
        EXPECT_TRUE(Brain()->TakeItem(item->GetObjectId())) << record;
        return item->GetObjectId();
    }
    std::vector<std::wstring> Lines(uint32_t itemId) {
        std::vector<std::wstring> texts;
        if (Item* item = ObjectManager::Instance().GetObject<Item>(itemId)) {
            std::vector<DescriptionLine> lines;
            item->AppendDescription(Hero(), lines);
            for (const DescriptionLine& line : lines) {
                texts.push_back(line.text);
            }
        }
        return texts;
    }
};

TEST_F(SheetFiguresPlay, TheStatisticsFollowTheWeaponInHandAndTheHerosStrength) {
    OpenCharacterWindow();
    Steps(5);
    EXPECT_EQ(Shown(StatRowId::AttackSpeed), 100) << "bare hands swing at the hero's own pace";

    // The short sword, a fast blade, adds a tenth to the pace (its record's base attack speed).
    const uint32_t sword = TakeUp(kSword);
    Steps(12);
    ASSERT_EQ(Worn(8), sword);
    EXPECT_EQ(Shown(StatRowId::AttackSpeed), 110) << "the sword's pace shows while the window is open";
    const int damage = Shown(StatRowId::TotalDamage);
    EXPECT_EQ(damage, 6) << "the middle of the sword's 4 to 9 at the strength a new hero has";

    // Three points into strength, four strength each: 72, and the sword's blows a twelfth harder.
    ASSERT_EQ(Hero()->GetAttribute(1), 60.0f);
    Hero()->AddAttributePoints(3);
    for (int i = 0; i < 3; ++i) {
        Hero()->IncrementBaseStrength();
    }
    Steps(12);
    ASSERT_EQ(Hero()->GetAttribute(1), 72.0f);
    EXPECT_EQ(Shown(StatRowId::TotalDamage), 7) << "6.5 and twelve hundredths of it";
    Picture("sheet_strength");
}

TEST_F(SheetFiguresPlay, TheAttackSpeedOfEachWeaponFitsTheWordItsRolloverGives) {
    // Bare hands swing at the hero's own pace, 100; a weapon its rollover calls fast swings
    // faster, an average one at that pace, a slow one slower: the page shows how often the hero
    // strikes, his weapon's own attack taken into account.
    OpenCharacterWindow();
    Brain()->GetEquipmentCtrl().SetIgnoreRequirements(true);
    const std::map<std::string, int> word{
        {"CharacterAttackSpeedFast", 1}, {"CharacterAttackSpeedAverage", 0}, {"CharacterAttackSpeedSlow", -1}};
    for (const char* name :
         {"ShortSword", "Hatchet", "LongSword", "IronMace", "BroadAxe", "HuntingBow", "Longbow", "OakStaff"}) {
        const std::string record = std::string("Records/Items/Weapons/") + name + ".dbr";
        const uint32_t id = TakeUp(record.c_str());
        ASSERT_NE(id, 0u) << name;
        Steps(12);
        ASSERT_TRUE(Worn(8) == id || Worn(9) == id) << name << " is in the hand";
        const std::vector<std::wstring> lines = Lines(id);
        int pace = 2;
        for (const auto& [tag, sign] : word) {
            if (std::find(lines.begin(), lines.end(), LocalizationManager::Instance().LookupTag(tag)) != lines.end()) {
                pace = sign;
            }
        }
        ASSERT_NE(pace, 2) << name << "'s rollover names its speed";
        const int shown = Shown(StatRowId::AttackSpeed);
        if (pace > 0) {
            EXPECT_GT(shown, 100) << name << " is fast";
        } else if (pace == 0) {
            EXPECT_EQ(shown, 100) << name << " is average";
        } else {
            EXPECT_LT(shown, 100) << name << " is slow";
        }
        if (std::string(name) == "BroadAxe") {
            Picture("sheet_slow_axe");
        }
        ASSERT_TRUE(Brain()->GetEquipmentCtrl().UnequipItem(id)) << name;
        Steps(12);
    }
}

TEST_F(SheetFiguresPlay, ASharpSwordShowsItsEdgeBesideTheSwordsOwnDamage) {
    const uint32_t plain = Stored(kSword, 0, 0);
    ItemReplicaInfo info;
    info.baseName = kSword;
    info.prefixName = "Records/Items/Affixes/Sharp.dbr";
    info.seed = 11;
    Item* made = Item::CreateFromReplicaInfo(info);
    ASSERT_NE(made, nullptr);
    const std::vector<std::wstring> plainLines = Lines(plain);
    const std::vector<std::wstring> sharpLines = Lines(made->GetObjectId());
    const std::wstring own = L"4 - 9 " + LocalizationManager::Instance().LookupTag("DamageBasePhysical");
    const std::wstring edge = L"2 - 3 " + LocalizationManager::Instance().LookupTag("DamageBonusPhysical");
    const auto has = [](const std::vector<std::wstring>& lines, const std::wstring& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has(plainLines, own)) << "the sword's own damage";
    EXPECT_FALSE(has(plainLines, edge));
    EXPECT_TRUE(has(sharpLines, own)) << "a weapon's own damage is its record's";
    EXPECT_TRUE(has(sharpLines, edge)) << "and the edge adds its own beside it";

    // In the hand, the edge counts in the sheet's damage: 6.5 and 2.5.
    OpenCharacterWindow();
    Hero()->GetInventory().AddItem(made->GetObjectId(), 0);
    ASSERT_TRUE(Brain()->TakeItem(made->GetObjectId()));
    Steps(12);
    EXPECT_EQ(Shown(StatRowId::TotalDamage), 9);
    Picture("sheet_sharp_sword");
}

TEST_F(SheetFiguresPlay, ADraughtBoughtOntoItsStackJoinsIt) {
    MarketClient* market = nullptr;
    ASSERT_NO_FATAL_FAILURE(VisitTheSmith(market));
    const uint32_t first = Stored(kHealthPotion, 0, 0);
    ASSERT_NE(first, 0u);
    ui_->GetPlayerHud()->OpenMerchantWindow(static_cast<uint32_t>(kSmith));
    ASSERT_TRUE(Window().IsOpen());
    UIMarketPane& pane = Window().GetMarketPane();
    UIMarketInventory& stock = pane.GetGrid();
    ASSERT_TRUE(Until([&] { return !market->GetStaticList().empty(); }, 120)) << "the smith offers his draughts";
    const float u = Window().ContentScale(Scale());
    const Vec2 content = Window().ContentOrigin({0.0f, 0.0f});
    const Rect area = pane.GetRect();
    const auto onPane = [&](const Rect& r) {
        return Vec2{content.x + (area.x + r.x + r.width / 2.0f) * u, content.y + (area.y + r.y + r.height / 2.0f) * u};
    };
    Tap(onPane(pane.GetTabButton(UIMarketPane::TabOfPage(kMiscPage)).GetRect()));
    Steps(5);
    ASSERT_TRUE(Until([&] { return stock.GetEntries().size() >= 2; }, 60)) << "the page shows the draughts";
    Steps(12);
    // Where the healing draught lies on the page: a finger on each place of the first row in turn
    // picks up what lies there, and let go on the stock again buys nothing.
    const Rect grid = stock.GetRect();
    std::optional<Vec2> at;
    for (int cell = 0; cell < 8 && !at; ++cell) {
        const Vec2 point{content.x + (area.x + grid.x + 40.0f * static_cast<float>(cell) + 20.0f) * u,
                         content.y + (area.y + grid.y + 20.0f) * u};
        Finger(SDL_FINGERDOWN, point.x, point.y);
        Steps(2);
        const CursorHandler* held = Cursor().GetCursorHandler();
        const Item* item = held != nullptr ? ObjectManager::Instance().GetObject<Item>(held->GetItemId()) : nullptr;
        if (item != nullptr && IsSamePath(item->GetObjectNameString(), kHealthPotion)) {
            at = point;
        }
        Finger(SDL_FINGERUP, point.x, point.y);
        Steps(12);
    }
    ASSERT_TRUE(at.has_value()) << "the healing draught is on the page";
    ASSERT_EQ(Sacks().CountPotions(0), 1u) << "picking up and letting go on the stock buys nothing";

    for (uint32_t count = 2; count <= 3; ++count) {
        const int32_t gold = Hero()->GetMoney();
        Drag(*at, Cell(0, 0));
        ASSERT_TRUE(Until([&] { return Sacks().CountPotions(0) == count; }, 30)) << "bought";
        EXPECT_LT(Hero()->GetMoney(), gold) << "paid";
        EXPECT_EQ(Sacks().GetSackPlacements(0)->size(), 1u) << "one stack in one place";
        EXPECT_TRUE(Sacks().GetSackPlacements(0)->contains(first)) << "the stack the draught was let go on";
    }
    Picture("sheet_bought_draughts");
}

} // namespace
} // namespace GAME::Testing
