// The sample game's goods in the real program: every item record of the content is made through
// the item classes and shows its picture and a rollover without a missing text; the loot tables
// roll their affixes, which change the item's name, class and price; the hero wears every piece
// and the wanderer's set adds its bonus for each member worn; three wolf-fang parts grow into a
// charm that goes into a sword; and the smith stocks every kind of goods, sells and buys. Pictures
// of the icons and of the hero in the wanderer's set go to the screenshot folder.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/LootTables.h"
#include "Game/Items/MarketClient.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/DescriptionLine.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/Strings/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// An item record of the sample content and the class its source names.
struct SampleRecord {
    std::string name;
    std::string className;
};

/// The records of Content/Records/Items that name a class: the builder files a section [Name] of
/// Items/<File>.toml as "Records/Items/<File>/<Name>.dbr". Affixes and sets name none.
std::vector<SampleRecord> SampleItemRecords() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content/Records/Items")) {
        if (entry.path().extension() == ".toml") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<SampleRecord> records;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line;
        std::string section;
        while (std::getline(in, line)) {
            if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
                section = "Records/Items/" + file.stem().string() + "/" + line.substr(1, line.size() - 2) + ".dbr";
            } else if (!section.empty() && line.rfind("Class = \"", 0) == 0) {
                records.push_back({section, line.substr(9, line.size() - 10)});
            }
        }
    }
    return records;
}

/// Draws each picture at the size it has in a sack, in rows over a dark backdrop.
class IconSheet : public DisplayWidget {
public:
    void Render(GraphicsCanvas& canvas, const ScreenScale& /*scale*/) override {
        canvas.FillRect({0.0f, 0.0f, 1024.0f, 768.0f}, {0.1f, 0.1f, 0.12f, 1.0f});
        float x = 8.0f;
        float y = 8.0f;
        float rowHeight = 0.0f;
        for (GraphicsTexture* picture : pictures) {
            const float w = static_cast<float>(picture->GetWidth()) * 1.25f;
            const float h = static_cast<float>(picture->GetHeight()) * 1.25f;
            if (x + w > 1016.0f) {
                x = 8.0f;
                y += rowHeight + 8.0f;
                rowHeight = 0.0f;
            }
            canvas.FillRect({x, y, w, h}, {0.17f, 0.17f, 0.2f, 1.0f});
            canvas.DrawTexture(
                {x, y, w, h},
                {0.0f, 0.0f, static_cast<float>(picture->GetWidth()), static_cast<float>(picture->GetHeight())},
                picture, {1.0f, 1.0f, 1.0f, 1.0f}, false);
            x += w + 8.0f;
            rowHeight = std::max(rowHeight, h);
        }
    }
    std::vector<GraphicsTexture*> pictures;
};

class ItemsPlay : public BuiltGamePlay {
protected:
    void TearDown() override {
        ObjectManager& objects = ObjectManager::Instance();
        for (uint32_t id : made_) {
            if (Object* object = objects.GetObject(id)) {
                objects.DestroyObject(object);
            }
        }
        BuiltGamePlay::TearDown();
    }

    /// An item of the record with the affixes and seed, kept for the end of the test.
    Item* Make(const std::string& base, uint32_t seed, const std::string& prefix = {}, const std::string& suffix = {}) {
        ItemReplicaInfo info;
        info.baseName = base;
        info.prefixName = prefix;
        info.suffixName = suffix;
        info.seed = seed;
        Item* item = Item::CreateFromReplicaInfo(info);
        if (item != nullptr) {
            made_.push_back(item->GetObjectId());
        }
        return item;
    }
    /// An item the hero carries in its inventory list.
    Item* Carry(const std::string& base, uint32_t seed) {
        Item* item = Make(base, seed);
        if (item != nullptr) {
            Hero()->GetInventory().AddItem(item->GetObjectId(), 0);
        }
        return item;
    }
    EquipmentCtrl& Equipment() { return Brain()->GetEquipmentCtrl(); }
    EquipManager& Body() { return Hero()->GetCombatManager().GetEquipManager(); }

    static std::wstring Joined(const std::vector<DescriptionLine>& lines) {
        std::wstring text;
        for (const DescriptionLine& line : lines) {
            text += line.text + L"\n";
        }
        return text;
    }
    static int CountStyle(const std::vector<DescriptionLine>& lines, int32_t style) {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const DescriptionLine& line) { return line.style == style; }));
    }
    static std::wstring Name(Item& item) {
        std::vector<DescriptionLine> lines;
        item.AppendNameLine(lines);
        return lines.empty() ? std::wstring() : lines.front().text;
    }

    std::vector<uint32_t> made_;
};

TEST_F(ItemsPlay, EverySampleItemHasItsClassPictureMeshPriceAndRollover) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<SampleRecord> records = SampleItemRecords();
    ASSERT_GE(records.size(), 28u) << "about thirty items";

    IconSheet sheet;
    std::set<int32_t> places;
    int equipment = 0;
    for (const SampleRecord& record : records) {
        SCOPED_TRACE(record.name);
        Item* item = Make(record.name, 4321);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetClassInfo().GetName(), record.className);
        GraphicsTexture* picture = item->GetBitmap();
        ASSERT_NE(picture, nullptr) << "an inventory picture";
        sheet.pictures.push_back(picture);
        EXPECT_FALSE(item->GetMeshName().empty()) << "a figure to lie in the world";
        EXPECT_FALSE(item->GetDisplayName(false).empty());
        std::vector<DescriptionLine> lines;
        item->AppendDescription(Hero(), lines);
        ASSERT_FALSE(lines.empty());
        const std::wstring rollover = Joined(lines);
        EXPECT_EQ(rollover.find(L"Tag not found"), std::wstring::npos) << "rollover:\n"
                                                                       << std::string(rollover.begin(), rollover.end());
        if (record.className != "OneShot_Gold") {
            EXPECT_GT(item->GetCost(), 0u) << "the smith can price it";
        }
        if (item->IsA<ItemEquipment>()) {
            ++equipment;
            places.insert(item->GetBodyLocation());
        }
    }
    // Weapons and shields, and armour for every place of the body.
    EXPECT_GE(equipment, 20);
    EXPECT_EQ(places, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(UnexpectedErrorLines(log_), "");

    // The engine draws its widgets last to first: the sheet goes right behind the frame capture,
    // in front of the world and the HUD.
    const std::vector<DisplayWidget*> widgets = gEngine->GetDisplayWidgets();
    for (size_t i = 1; i < widgets.size(); ++i) {
        gEngine->RemoveDisplayWidget(widgets[i]);
    }
    gEngine->AddDisplayWidget(&sheet);
    for (size_t i = 1; i < widgets.size(); ++i) {
        gEngine->AddDisplayWidget(widgets[i]);
    }
    Picture("items_icons");
    gEngine->RemoveDisplayWidget(&sheet);
}

TEST_F(ItemsPlay, TheTablesRollAffixesThatChangeNameClassAndPrice) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    struct Kind {
        const char* table;
        bool prefixes;
        bool broken;
    };
    const Kind kinds[] = {{"Swords", true, true},    {"Axes", true, true},       {"Maces", true, true},
                          {"Bows", true, true},      {"Staves", true, true},     {"Shields", true, false},
                          {"Helms", true, false},    {"BodyArmor", true, false}, {"Greaves", true, false},
                          {"Armbands", true, false}, {"Rings", false, false},    {"Bracelets", false, false},
                          {"Amulets", false, false}, {"Weapons", true, true},    {"Armor", true, false},
                          {"Jewelry", false, false}, {"Potions", false, false}};
    ObjectManager& objects = ObjectManager::Instance();
    for (const Kind& kind : kinds) {
        const std::string name = std::string("Records/Loot/Tables/") + kind.table + ".dbr";
        SCOPED_TRACE(name);
        auto* table = objects.CreateObjectFromFile<LootBase>(name);
        ASSERT_NE(table, nullptr);
        RandomUniform random;
        random.Seed(97);
        std::set<std::string> prefixes;
        std::set<std::string> suffixes;
        int plain = 0;
        for (int roll = 0; roll < 400; ++roll) {
            std::string item;
            std::string prefix;
            std::string suffix;
            int32_t depth = 5;
            table->GenerateItem(item, prefix, suffix, random, depth);
            ASSERT_FALSE(item.empty());
            ASSERT_NE(Make(item, 1 + roll, prefix, suffix), nullptr) << item << " " << prefix << " " << suffix;
            plain += prefix.empty() && suffix.empty() ? 1 : 0;
            if (!prefix.empty()) {
                prefixes.insert(prefix);
            }
            if (!suffix.empty()) {
                suffixes.insert(suffix);
            }
        }
        objects.DestroyObject(table);
        const bool potions = std::string(kind.table) == "Potions";
        EXPECT_EQ(!prefixes.empty(), kind.prefixes) << "prefixes";
        EXPECT_EQ(!suffixes.empty(), !potions) << "suffixes";
        // The database hands record names back in their normal form.
        EXPECT_EQ(prefixes.contains("records\\items\\affixes\\rusty.dbr"), kind.broken)
            << ::testing::PrintToString(prefixes);
        if (!potions) {
            // Most of what drops is plain; affixes stay the exception.
            EXPECT_GT(plain, 120);
            EXPECT_LT(plain, 320);
        }
    }

    // An affix puts its word into the name, raises the class to magical and adds its price; the
    // broken prefix marks the item broken and halves what it is worth. The same seed gives the
    // same item.
    Item* plain = Make("Records/Items/Weapons/ShortSword.dbr", 5);
    Item* magic = Make("Records/Items/Weapons/ShortSword.dbr", 5, "Records/Items/Affixes/Sharp.dbr",
                       "Records/Items/Affixes/OfTheBear.dbr");
    Item* again = Make("Records/Items/Weapons/ShortSword.dbr", 5, "Records/Items/Affixes/Sharp.dbr",
                       "Records/Items/Affixes/OfTheBear.dbr");
    Item* rusty = Make("Records/Items/Weapons/ShortSword.dbr", 5, "Records/Items/Affixes/Rusty.dbr");
    ASSERT_TRUE(plain != nullptr && magic != nullptr && again != nullptr && rusty != nullptr);
    EXPECT_EQ(Name(*plain), L"Short Sword");
    EXPECT_EQ(Name(*magic), L"Sharp Short Sword of the Bear");
    EXPECT_EQ(Name(*rusty), L"Rusty Short Sword");
    EXPECT_EQ(plain->GetClassification(), 0);
    EXPECT_EQ(magic->GetClassification(), 1);
    EXPECT_EQ(rusty->GetClassification(), 5);
    EXPECT_GT(magic->GetCost(), plain->GetCost());
    EXPECT_LT(rusty->GetCost(), plain->GetCost());
    std::vector<DescriptionLine> first;
    std::vector<DescriptionLine> second;
    magic->AppendDescription(Hero(), first);
    again->AppendDescription(Hero(), second);
    EXPECT_EQ(first, second);
    EXPECT_GT(first.size(), 3u);
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

TEST_F(ItemsPlay, TheHeroWearsEveryPieceAndTheWanderersSetGrowsWithEachMember) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    // Old enough for the long sword's level.
    hero->AddExperience(60000, true);
    ASSERT_GE(hero->GetLevel(), 7);

    for (const SampleRecord& record : SampleItemRecords()) {
        Item* item = Carry(record.name, 77);
        ASSERT_NE(item, nullptr);
        if (!item->IsA<ItemEquipment>()) {
            continue;
        }
        SCOPED_TRACE(record.name);
        const uint32_t id = item->GetObjectId();
        ASSERT_TRUE(Equipment().CanEquipItem(id));
        ASSERT_TRUE(Equipment().EquipItem(id));
        EXPECT_TRUE(Equipment().IsAttached(id)) << "the hero meets its requirements";
        EXPECT_TRUE(Body().HasItem(id));
        EXPECT_EQ(item->GetHolderCharacter(), hero);
        // Whatever it holds, the hero has a stance, a stride and a blow for it.
        if (item->IsA<Weapon>() && !item->IsA<WeaponArmor_Shield>()) {
            const AnimationSet* stance = hero->GetAnimationSetForStyle(Body().GetAnimationStyle());
            ASSERT_NE(stance, nullptr);
            EXPECT_TRUE(stance->HasAnimation(static_cast<int>(AnimationKind::Walk)));
            EXPECT_TRUE(stance->HasAnimation(static_cast<int>(AnimationKind::Attack)));
        }
        ASSERT_TRUE(Equipment().UnequipItem(id));
        EXPECT_FALSE(Body().HasItem(id));
        EXPECT_TRUE(hero->GetInventory().HasItem(id));
    }

    // The set's bonus is indexed by the number of members worn: nothing for one, life for two,
    // strength from three, more of both for all four. The ring adds its own strength.
    const char* set[] = {"Records/Items/Armor/LeatherCap.dbr", "Records/Items/Armor/LeatherJerkin.dbr",
                         "Records/Items/Armor/LeatherTassets.dbr", "Records/Items/Armor/CopperRing.dbr"};
    const float life[] = {0.0f, 25.0f, 40.0f, 60.0f};
    const float strength[] = {0.0f, 0.0f, 5.0f, 13.0f};
    hero->RecalculateBio();
    const float bareLife = hero->GetMaxLife();
    const float bareStrength = hero->GetAttribute(1);
    std::vector<Item*> worn;
    for (int i = 0; i < 4; ++i) {
        worn.push_back(Carry(set[i], 200 + i));
        ASSERT_NE(worn.back(), nullptr);
        ASSERT_TRUE(Equipment().EquipItem(worn.back()->GetObjectId()));
        hero->RecalculateBio();
        EXPECT_FLOAT_EQ(hero->GetMaxLife(), bareLife + life[i]) << i + 1 << " worn";
        EXPECT_FLOAT_EQ(hero->GetAttribute(1), bareStrength + strength[i]) << i + 1 << " worn";
    }
    std::vector<DescriptionLine> lines;
    worn.front()->AppendDescription(hero, lines);
    EXPECT_EQ(CountStyle(lines, 15), 1) << "the set's name";
    EXPECT_EQ(CountStyle(lines, 18), 4) << "every member worn";
    EXPECT_EQ(CountStyle(lines, 17), 0);
    EXPECT_GE(CountStyle(lines, 19), 2) << "the bonus for four";

    Item* sword = Carry("Records/Items/Weapons/ShortSword.dbr", 9);
    Item* shield = Carry("Records/Items/Weapons/RoundShield.dbr", 9);
    ASSERT_TRUE(Equipment().EquipItem(sword->GetObjectId()));
    ASSERT_TRUE(Equipment().EquipItem(shield->GetObjectId()));
    EXPECT_EQ(Body().GetRightHandWeapon(), sword->GetObjectId());
    EXPECT_EQ(Body().GetShieldId(), shield->GetObjectId());

    // The character window shows what the hero wears and carries by the items' own pictures.
    for (const char* name : {"Records/Items/Weapons/LongSword.dbr", "Records/Items/Weapons/IronMace.dbr",
                             "Records/Items/Armor/ChainShirt.dbr", "Records/Items/Armor/IronHelm.dbr",
                             "Records/Items/Armor/SilverRing.dbr", "Records/Items/Potions/HealthPotion.dbr"}) {
        Item* carried = Make(name, 12);
        ASSERT_NE(carried, nullptr);
        EXPECT_TRUE(Brain()->TakeItem(carried->GetObjectId()));
    }
    UIPlayerHud& hud = *gGame->GetInGameUI()->GetPlayerHud();
    hud.OpenCharacterWindow();
    EXPECT_TRUE(hud.GetCharacterWindow().IsOpen());
    // The in-game interface draws the world itself; the test's own view would cover the window.
    gEngine->RemoveDisplayWidget(&view_);
    Until([] { return false; }, 10);
    Picture("items_character_window");
    gEngine->AddDisplayWidget(&view_);
    EXPECT_EQ(UnexpectedErrorLines(log_), "");

    // A close look at the hero in the set, sword in hand.
    GameCamera* camera = gGameEngine->GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetLimits(4.0f, 22.0f, 25.0f, 70.0f);
    camera->Zoom(-3.0f);
    Until([] { return false; }, 60);
    Picture("items_hero_wanderer");
}

TEST_F(ItemsPlay, ThreeFangPartsMakeACharmThatGoesIntoASword) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    const std::string fang = "Records/Items/Relics/WolfFang.dbr";
    auto* first = static_cast<ItemRelic*>(Carry(fang, 31));
    auto* second = static_cast<ItemRelic*>(Carry(fang, 32));
    auto* third = static_cast<ItemRelic*>(Carry(fang, 33));
    Item* sword = Carry("Records/Items/Weapons/ShortSword.dbr", 34);
    Item* amulet = Carry("Records/Items/Armor/BoneAmulet.dbr", 35);
    ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr && sword != nullptr && amulet != nullptr);
    ASSERT_TRUE(first->IsA<ItemRelic>());
    EXPECT_EQ(first->GetClassification(), 8);

    hero->UseRelic(first->GetObjectId(), second->GetObjectId());
    EXPECT_EQ(second->GetShardCount(), 2);
    EXPECT_FALSE(second->IsComplete());
    EXPECT_FALSE(hero->GetInventory().HasItem(first->GetObjectId())) << "the part went into the other";
    hero->UseRelic(third->GetObjectId(), second->GetObjectId());
    ASSERT_TRUE(second->IsComplete());
    const std::string bonus = second->GetCurrentReplicaInfo().relicBonus;
    const bool swift = IsSamePath(bonus, "Records/Items/Relics/FangBonusSwift.dbr");
    EXPECT_TRUE(swift || IsSamePath(bonus, "Records/Items/Relics/FangBonusHardy.dbr")) << bonus;

    // The charm does not go into an amulet; into the sword it does, and the sword is worth more.
    bool intoEmpty = false;
    EXPECT_FALSE(second->CanCombine(amulet, intoEmpty));
    ASSERT_TRUE(second->CanCombine(sword, intoEmpty));
    EXPECT_TRUE(intoEmpty);
    const uint32_t swordCost = sword->GetCost();
    const uint32_t charmCost = second->GetCost();
    EXPECT_EQ(charmCost, 120u);
    hero->UseRelic(second->GetObjectId(), sword->GetObjectId());
    auto* charmed = static_cast<ItemEquipment*>(sword);
    ASSERT_TRUE(charmed->HasRelic());
    EXPECT_TRUE(charmed->GetRelic()->IsComplete());
    EXPECT_EQ(charmed->GetCurrentReplicaInfo().relicBonus, bonus);
    EXPECT_EQ(sword->GetCost(), swordCost + charmCost);
    EXPECT_EQ(sword->GetClassification(), 8) << "it shows the relic's colour";

    // Worn, the sword lends the complete charm's dexterity and its bonus.
    hero->RecalculateBio();
    const float dexterity = hero->GetAttribute(2);
    const float life = hero->GetMaxLife();
    ASSERT_TRUE(Equipment().EquipItem(sword->GetObjectId()));
    hero->RecalculateBio();
    EXPECT_FLOAT_EQ(hero->GetAttribute(2), dexterity + 4.0f + (swift ? 5.0f : 0.0f));
    EXPECT_FLOAT_EQ(hero->GetMaxLife(), life + (swift ? 0.0f : 30.0f));
    std::vector<DescriptionLine> lines;
    sword->AppendDescription(hero, lines);
    EXPECT_EQ(Joined(lines).find(L"Tag not found"), std::wstring::npos);
    EXPECT_NE(Joined(lines).find(L"Complete charm"), std::wstring::npos);
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

// The fort's ember rune is a relic, not a charm: its two halves, as the champion and his chest
// give them, make it whole, and the whole rune goes into a bow but not into a ring.
TEST_F(ItemsPlay, TheTwoHalvesOfTheEmberRuneMakeARelicThatGoesIntoABow) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    const std::string rune = "Records/Items/Relics/EmberRune.dbr";
    auto* first = static_cast<ItemRelic*>(Carry(rune, 41));
    auto* second = static_cast<ItemRelic*>(Carry(rune, 42));
    Item* bow = Carry("Records/Items/Weapons/HuntingBow.dbr", 43);
    Item* ring = Carry("Records/Items/Armor/CopperRing.dbr", 44);
    ASSERT_TRUE(first != nullptr && second != nullptr && bow != nullptr && ring != nullptr);
    ASSERT_TRUE(first->IsA<ItemRelic>());
    EXPECT_FALSE(first->IsA<ItemCharm>());
    std::vector<DescriptionLine> lines;
    first->AppendDescription(hero, lines);
    EXPECT_NE(Joined(lines).find(L"Relic shard"), std::wstring::npos) << "a half is a shard of a relic";

    hero->UseRelic(first->GetObjectId(), second->GetObjectId());
    ASSERT_TRUE(second->IsComplete()) << "two halves make the rune";
    const std::string bonus = second->GetCurrentReplicaInfo().relicBonus;
    EXPECT_TRUE(IsSamePath(bonus, "Records/Items/Relics/RuneBonusFlame.dbr") ||
                IsSamePath(bonus, "Records/Items/Relics/RuneBonusWard.dbr"))
        << bonus;

    bool intoEmpty = false;
    EXPECT_FALSE(second->CanCombine(ring, intoEmpty));
    ASSERT_TRUE(second->CanCombine(bow, intoEmpty));
    hero->UseRelic(second->GetObjectId(), bow->GetObjectId());
    auto* set = static_cast<ItemEquipment*>(bow);
    ASSERT_TRUE(set->HasRelic());
    lines.clear();
    bow->AppendDescription(hero, lines);
    const std::wstring rollover = Joined(lines);
    EXPECT_EQ(rollover.find(L"Tag not found"), std::wstring::npos);
    EXPECT_NE(rollover.find(L"Complete relic"), std::wstring::npos);
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

// The smith's shelf as every machine of a game builds it from the market record, the level index
// and the seed the host sends; the host's answer to a purchase is handed to the market as the
// network delivers it. The host's side of the trade is MarketServer's and has its own tests.
TEST_F(ItemsPlay, TheSmithStocksEveryKindSellsAndBuysBack) {
    StartNewHero();
    ASSERT_FALSE(HasFatalFailure());
    Player* hero = Hero();
    hero->AddMoney(5000);
    constexpr uint32_t kSmith = 0x0ABCDEF;
    MarketClient smith(kSmith);
    smith.OnMarketUpdate("Records/Markets/Smith/Smith.dbr", 1, 1234, {});
    for (int frame = 0; frame < 200 && (smith.GetStockQueueSize() != 0 || smith.GetStaticQueueSize() != 0); ++frame) {
        smith.Update();
    }
    EXPECT_EQ(smith.GetCostAdjustment(), 25.0f);
    EXPECT_EQ(smith.GetDepreciation(), 60.0f);

    std::map<int32_t, int> perTab;
    for (const MarketEntry& entry : smith.GetStockList()) {
        Item* item = ObjectManager::Instance().GetObject<Item>(entry.itemId);
        ASSERT_NE(item, nullptr);
        ++perTab[static_cast<int32_t>(item->GetMarketCategory())];
        EXPECT_EQ(entry.price, item->GetCost() + item->GetCost() / 4) << "a quarter above the worth";
    }
    EXPECT_GE(smith.GetStockList().size(), 9u) << "at least one of every kind that always stocks";
    EXPECT_GE(perTab[1], 5) << "armour and shields";
    EXPECT_GE(perTab[2], 2) << "swords and axes";
    EXPECT_GE(perTab[3], 1) << "bows";
    EXPECT_GE(perTab[4], 1) << "rings";
    // The shelf that never empties: the record's two draughts first, then two strong ones drawn
    // from their table with the game's shared source. A draw that only repeats a strong draught
    // already there is tried five times, so one shelf in thirty-two holds a single strong one.
    const std::vector<MarketEntry>& draughts = smith.GetStaticList();
    ASSERT_GE(draughts.size(), 3u) << "two draughts and one or two strong draughts";
    ASSERT_LE(draughts.size(), 4u) << "two draughts and one or two strong draughts";
    EXPECT_TRUE(IsSamePath(draughts[0].replica.baseName, kHealthPotion)) << draughts[0].replica.baseName;
    EXPECT_TRUE(IsSamePath(draughts[1].replica.baseName, "Records/Items/Potions/ManaPotion.dbr"))
        << draughts[1].replica.baseName;
    std::set<std::string> strong;
    for (size_t i = 2; i < draughts.size(); ++i) {
        const std::string name = GetNormalizedPath(draughts[i].replica.baseName);
        EXPECT_TRUE(IsSamePath(name, "Records/Items/Potions/GreaterHealthPotion.dbr") ||
                    IsSamePath(name, "Records/Items/Potions/GreaterManaPotion.dbr"))
            << name;
        EXPECT_TRUE(strong.insert(name).second) << "no strong draught stands twice: " << name;
    }

    // Buy the first piece on the shelf: the host confirms, the gold goes and the item comes to the
    // hero, who may put it on at once.
    const MarketEntry bought = smith.GetStockList().front();
    const int32_t gold = hero->GetMoney();
    ASSERT_TRUE(smith.Buy(bought.itemId));
    EXPECT_EQ(smith.GetStockList().front().state, 2u) << "asked of the host";
    smith.OnPurchaseConfirmed(bought.index, hero->GetObjectId(), MarketDelivery{});
    EXPECT_EQ(smith.GetStockList().front().state, 3u);
    EXPECT_EQ(hero->GetMoney(), gold - static_cast<int32_t>(bought.price));
    uint32_t mine = 0;
    ASSERT_TRUE(Until(
        [&] {
            std::vector<uint32_t> carried = hero->GetInventory().GetItems();
            Body().AppendItemIds(carried);
            for (uint32_t id : carried) {
                const Item* item = ObjectManager::Instance().GetObject<Item>(id);
                if (item != nullptr && item->GetCurrentReplicaInfo().Equals(bought.replica)) {
                    mine = id;
                }
            }
            return mine != 0;
        },
        60));
    // Sold back within the visit it pays its price and goes back to the shelf, not to buy-back.
    ASSERT_TRUE(smith.Sell(mine, false));
    EXPECT_EQ(hero->GetMoney(), gold);
    EXPECT_TRUE(smith.GetBuyBackList().empty());

    // One of the hero's own things sells for two fifths of its worth and can be bought back.
    Item* sword = Carry("Records/Items/Weapons/LongSword.dbr", 3);
    ASSERT_NE(sword, nullptr);
    const uint32_t worth = sword->GetCost();
    ASSERT_TRUE(smith.Sell(sword->GetObjectId(), false));
    EXPECT_EQ(hero->GetMoney(), gold + static_cast<int32_t>(worth - worth * 60 / 100));
    ASSERT_EQ(smith.GetBuyBackList().size(), 1u);
    const MarketEntry back = smith.GetBuyBackList().front();
    ASSERT_TRUE(smith.Buy(back.itemId));
    EXPECT_EQ(hero->GetMoney(), gold);
    EXPECT_TRUE(smith.GetBuyBackList().empty());

    // A draught from the shelf that never empties.
    const MarketEntry draught = smith.GetStaticList().front();
    EXPECT_TRUE(smith.Buy(draught.itemId));
    EXPECT_TRUE(smith.Buy(draught.itemId));
    EXPECT_EQ(hero->GetMoney(), gold - 2 * static_cast<int32_t>(draught.price));
    EXPECT_EQ(UnexpectedErrorLines(log_), "");
}

} // namespace
} // namespace GAME::Testing
