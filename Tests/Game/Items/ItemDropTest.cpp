// Letting go of a carried item, as the drop command does on every machine of a game: after each
// way the item can have come into the hero's hands (taken up from the ground, put on and taken
// off, or put on while this machine still had it lying about), the drop leaves it lying in the
// world and out of the hero's hands, or else leaves it where it was and says why.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Support/Game/TextRecordWorld.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kCap = "records/items/cap.dbr";
constexpr int32_t kHead = 5;

class ItemDropTest : public TextRecordWorldTest {
protected:
    void SetUp() override {
        TextRecordWorldTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        hero_ = Place<Player>("records/creature/pc/hero.dbr", "Class,Player,\n", 10.0f, 10.0f);
        ASSERT_NE(hero_, nullptr);
        cap_ = Place<Item>(kCap, "Class,ArmorProtective_Head,\nitemLevel,1,\n", 11.0f, 10.0f);
        ASSERT_NE(cap_, nullptr);
    }

    bool Carried() { return hero_->HoldsItem(cap_->GetObjectId()); }

    Player* hero_ = nullptr;
    Item* cap_ = nullptr;
};

// Each way into the hero's hands, by the commands that carry it out on a machine; the wear
// command names the item by its bare id, so it may find this machine's copy still lying there.
TEST_F(ItemDropTest, ACarriedItemLetGoLiesInTheWorldAndLeavesTheHero) {
    struct Way {
        const char* name;
        std::vector<std::function<void(uint32_t hero, uint32_t cap)>> steps;
    };
    const auto pickUp = [](uint32_t hero, uint32_t cap) { CharPickUpConfigCmd(hero, cap).Execute(); };
    const auto wear = [](uint32_t hero, uint32_t cap) { AttachItemConfigCmd(hero, cap, kHead).Execute(); };
    const auto takeOff = [](uint32_t hero, uint32_t cap) { DetachItemConfigCmd(hero, cap).Execute(); };
    const std::vector<Way> ways = {
        {"taken up", {pickUp}},
        {"taken up, worn and taken off", {pickUp, wear, takeOff}},
        {"worn while it lay here, then taken up and off", {wear, pickUp, takeOff}},
        {"worn while it lay here and taken off", {wear, takeOff}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(cap_->IsInWorld());
        for (const auto& step : way.steps) {
            step(hero_->GetObjectId(), cap_->GetObjectId());
        }
        EXPECT_EQ(cap_->GetRegion(), nullptr) << "carried, the cap lies in no region";
        EXPECT_FALSE(cap_->IsInWorld());
        DropItemConfigCmd(hero_->GetObjectId(), cap_->GetObjectId(), 0.5f, 0.0f).Execute();
        EXPECT_TRUE(cap_->IsInWorld()) << "let go, it lies in the world";
        EXPECT_FALSE(Carried());
        EXPECT_LT((cap_->GetCoords().GetOrigin() - world_.InA(10.0f, 10.0f)).Length(), 3.0f) << "by the hero";
        if (!cap_->IsInWorld()) {
            return;
        }
    }
}

// A drop the world refuses (of an item that lies about, or of one still worn) moves nothing and
// names the item and the reason in an error line.
TEST_F(ItemDropTest, ADropTheWorldRefusesLeavesTheItemAndSaysWhy) {
    for (const bool worn : {false, true}) {
        SCOPED_TRACE(worn ? "worn" : "lying about");
        if (worn) {
            CharPickUpConfigCmd(hero_->GetObjectId(), cap_->GetObjectId()).Execute();
            AttachItemConfigCmd(hero_->GetObjectId(), cap_->GetObjectId(), kHead).Execute();
            ASSERT_TRUE(hero_->GetCombatManager().GetEquipManager().HasItem(cap_->GetObjectId()));
        }
        const WorldVec3 before = cap_->GetCoords().GetOrigin();
        const PhysicsType physics = cap_->GetPhysicsType();
        LogCapture log;
        hero_->DropItem(*cap_, 0.0f, 0.0f);
        EXPECT_EQ(cap_->IsInWorld(), !worn);
        EXPECT_LT((cap_->GetCoords().GetOrigin() - before).Length(), 0.001f) << "it is where it was";
        EXPECT_EQ(cap_->GetPhysicsType(), physics);
        EXPECT_EQ(hero_->GetCombatManager().GetEquipManager().HasItem(cap_->GetObjectId()), worn);
        const std::string errors = log.ErrorLines();
        EXPECT_NE(errors.find(kCap), std::string::npos) << errors;
        EXPECT_NE(errors.find("already in a region"), std::string::npos) << errors;
    }
}

} // namespace
} // namespace GAME::Testing
