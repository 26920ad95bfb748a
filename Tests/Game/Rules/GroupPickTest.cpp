// Proxy groups pick their unique member and share their pool choice, each group on its own.
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/Objects/RTTI_ClassInfo.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Utility/Bytes/MemoryReader.h"

#include <vector>

namespace GAME {
namespace {

/// A groups block as levels store it: version 1 groups of tag, name and members.
class GroupsBlock {
public:
    // The number of groups comes first in the block, so it must match the number of Group() calls
    // that follow; nothing here checks it.
    explicit GroupsBlock(uint32_t count) { U32(count); }
    GroupsBlock& Group(const std::string& tag, const std::string& name, const std::vector<uint32_t>& members) {
        // The leading 1 is the group's version, and the member count has to stand directly before
        // the members.
        U32(1).Text(tag).Text(name).U32(static_cast<uint32_t>(members.size()));
        for (uint32_t n : members) {
            // The same number fills all four words, matching the UniqueId(n, n, n, n) that
            // Member() gives its actor. That equality is what ties an actor to its group.
            U32(n).U32(n).U32(n).U32(n);         // the member's id
            U32(0xA).U32(0xB).U32(0xC).U32(0xD); // its region
            U32(0).U32(0).U32(0);                // its position
        }
        return *this;
    }
    std::vector<uint8_t> data;

private:
    // Writes the lowest byte first on any machine: 0x01020304 becomes 04 03 02 01.
    GroupsBlock& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    // The length goes first and no terminator follows, so an empty tag is just four zero bytes.
    GroupsBlock& Text(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
};

// Fills the group registry with two unique groups and one unified group before each test. The
// actors are made later, by the test that needs them.
class GroupPickTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        // The registry is one shared object that the base fixture does not touch, so it is emptied
        // here and again in TearDown.
        EntityGroupRegistry::Get().Clear();
        GroupsBlock block(3);
        // The first two groups share a name and differ in tag and members, so a choice stored by
        // name alone would serve both camps at once.
        block.Group("tagCampA", GameEngine::kUniqueProxies, {1, 2, 3})
            .Group("tagCampB", GameEngine::kUniqueProxies, {4, 5, 6})
            .Group("", GameEngine::kUnifiedProxies, {7, 8});
        MemoryReader reader(block.data);
        ASSERT_TRUE(EntityGroupRegistry::Get().ReadGroups(reader, false));
    }
    void TearDown() override {
        // The actors must go before the base TearDown, which deletes the object manager they are
        // destroyed through.
        for (Actor* actor : actors_) {
            ObjectManager::Instance().DestroyObject(actor);
        }
        EntityGroupRegistry::Get().Clear();
        GameEngineTest::TearDown();
    }
    // Makes a plain Actor whose unique id is that of member n in the block. A number that no group
    // lists, such as 42, gives an actor without a group.
    Actor& Member(uint32_t n) {
        auto* actor = static_cast<Actor*>(ObjectManager::Instance().CreateObjectByClassName("Actor"));
        actor->SetUniqueId(UniqueId(n, n, n, n));
        actors_.push_back(actor);
        return *actor;
    }
    std::vector<Actor*> actors_;
};

TEST_F(GroupPickTest, EachUniqueGroupChoosesExactlyOneMemberForGood) {
    GameEngine& rules = Make();
    std::vector<Actor*> campA{&Member(1), &Member(2), &Member(3)};
    std::vector<Actor*> campB{&Member(4), &Member(5), &Member(6)};
    EXPECT_EQ(rules.GetProxyGroupKind(*campA[0]), ProxyGroupKind::Unique);
    for (const std::vector<Actor*>* camp : {&campA, &campB}) {
        int chosen = 0;
        Actor* first = nullptr;
        for (Actor* actor : *camp) {
            // Every member is asked, so the count catches a group that chooses nobody as well as
            // one that chooses two.
            if (rules.IsChosenGroupMember(*actor)) {
                ++chosen;
                first = actor;
            }
        }
        // Two groups share the name, yet each spawns its own unique creature.
        EXPECT_EQ(chosen, 1);
        // Asking again must not draw again: the choice, once made, is kept for the group.
        for (int again = 0; again < 3; ++again) {
            ASSERT_NE(first, nullptr);
            EXPECT_TRUE(rules.IsChosenGroupMember(*first));
        }
    }
}

TEST_F(GroupPickTest, UnifiedMembersShareTheirGroupsChoice) {
    GameEngine& rules = Make();
    Actor& first = Member(7);
    Actor& second = Member(8);
    Actor& elsewhere = Member(4);
    EXPECT_EQ(rules.GetProxyGroupKind(first), ProxyGroupKind::Unified);
    int32_t choice = -1;
    // Nobody in the group has chosen yet, which is reported by the return value and not by a
    // special choice number.
    EXPECT_FALSE(rules.GetGroupChoice(second, choice));
    rules.SetGroupChoice(first, 3);
    ASSERT_TRUE(rules.GetGroupChoice(second, choice));
    EXPECT_EQ(choice, 3);
    // Member 4 belongs to another group, so the choice made for 7 and 8 does not reach it.
    EXPECT_FALSE(rules.GetGroupChoice(elsewhere, choice));
    // Either member may set the choice, and the latest one replaces it for both.
    rules.SetGroupChoice(second, 5);
    ASSERT_TRUE(rules.GetGroupChoice(first, choice));
    EXPECT_EQ(choice, 5);
}

TEST_F(GroupPickTest, AnActorInNoGroupIsNeitherKindNorChosen) {
    GameEngine& rules = Make();
    Actor& loner = Member(42);
    EXPECT_EQ(rules.GetProxyGroupKind(loner), ProxyGroupKind::None);
    EXPECT_FALSE(rules.IsChosenGroupMember(loner));
    int32_t choice = -1;
    EXPECT_FALSE(rules.GetGroupChoice(loner, choice));
    // Without a group there is nowhere to keep a choice, so it is dropped and the query still
    // fails.
    rules.SetGroupChoice(loner, 2);
    EXPECT_FALSE(rules.GetGroupChoice(loner, choice));
}

// The rules name the groups they know with the classes that may join them; the editor's moves
// update a member's place only in the groups its class may join.
TEST_F(GroupPickTest, TheRulesNameTheirGroupsWithTheClassesThatMayJoin) {
    Make();
    EntityGroupRegistry& registry = EntityGroupRegistry::Get();
    // The classes come back in a fixed order, Monster before Weapon, which the checks by index
    // rely on.
    const std::vector<const RTTI_ClassInfo*> weapons = registry.GetGroupClasses("Monsters And Weapons");
    ASSERT_EQ(weapons.size(), 2u);
    EXPECT_EQ(weapons[0]->GetName(), "Monster");
    EXPECT_EQ(weapons[1]->GetName(), "Weapon");
    ASSERT_EQ(registry.GetGroupClasses(GameEngine::kUniqueProxies).size(), 1u);
    EXPECT_EQ(registry.GetGroupClasses(GameEngine::kUniqueProxies)[0]->GetName(), "Proxy");
    // A second game registers again without listing a class twice.
    DestroyGameEngine();
    // The registry outlives the destroyed engine, so the first game's classes are still listed
    // when the second registers them.
    Make();
    EXPECT_EQ(registry.GetGroupClasses("Terracotta Warriors").size(), 2u);

    // Member 1 is listed in a unique group of the block, yet it is a plain Actor and not a Proxy:
    // joining is decided by class, not by present membership.
    Actor& plain = Member(1);
    EXPECT_FALSE(registry.CanJoin(GameEngine::kUniqueProxies, plain));
    EXPECT_TRUE(registry.CanJoin("Any Entity", plain));
    // A name for which the rules registered no classes restricts nobody.
    EXPECT_TRUE(registry.CanJoin("A group only the map names", plain));
}

} // namespace
} // namespace GAME
