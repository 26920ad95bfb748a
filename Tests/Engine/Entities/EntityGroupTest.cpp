/*
 * Feeds hand-built group blocks to EntityGroupRegistry::ReadGroups and checks the groups, members,
 * links and lookups that come out. Block appends fields and returns itself, so a chain of calls
 * shows the order in which the reader takes them. The registry is a single shared instance, so the
 * fixture clears it around each test. Within a test, a second read replaces the earlier groups
 * unless it is told to append.
 */
#include "Engine/Entities/EntityGroup.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace GAME {
namespace {

class Block {
public:
    // Lowest byte first, whatever the machine: 1000 is stored as E8 03 00 00.
    Block& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Block& F(float v) {
        // Copies the float's bits unchanged, where a cast would turn 1.5 into 1.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Block& Text(const std::string& text) {
        // The length goes first and no terminator follows, so "tagA" takes eight bytes.
        U32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    /// Words 0 to 3 in order, as the group block stores ids and region identities.
    Block& Id(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return U32(a).U32(b).U32(c).U32(d); }
    // One member takes 44 bytes: its id, the region's identity and a position. The number n
    // appears in both ids, and z is -x, so swapped fields show up in the checks.
    Block& Member(uint32_t n, float x) {
        Id(n, n, n, n);
        Id(0xA, 0xB, 0xC, n);
        return F(x).F(0).F(-x);
    }
    std::vector<uint8_t> data;
};

class EntityGroupTest : public ::testing::Test {
protected:
    void SetUp() override { EntityGroupRegistry::Get().Clear(); }
    void TearDown() override { EntityGroupRegistry::Get().Clear(); }
    bool Read(const Block& block, bool append = false) {
        MemoryReader reader(block.data);
        const bool ok = EntityGroupRegistry::Get().ReadGroups(reader, append);
        // Kept on failure as well; a successful read should leave 0 if every field was taken.
        remaining_ = reader.GetRemaining();
        return ok;
    }
    uint32_t remaining_ = 0;
};

TEST_F(EntityGroupTest, ReadsGroupsOfBothVersions) {
    Block b;
    b.U32(2);
    b.U32(1).Text("tagA").Text("Wander Points").U32(2).Member(1, 1.5f).Member(2, 2.5f);
    // Version 2 goes on after the members with the group's own id, a link count and the linked
    // ids.
    b.U32(2).Text("tagB").Text("Patrol Points").U32(1).Member(2, 9.0f).Id(7, 7, 7, 8).U32(1).Id(1, 1, 1, 1);
    ASSERT_TRUE(Read(b));
    EXPECT_EQ(remaining_, 0u);
    EntityGroupRegistry& registry = EntityGroupRegistry::Get();
    ASSERT_EQ(registry.GetGroupCount(), 2u);

    const EntityGroup* first = registry.GetGroup(0);
    EXPECT_EQ(first->GetName(), "Wander Points");
    EXPECT_EQ(first->GetTag(), "tagA");
    ASSERT_EQ(first->GetMemberCount(), 2u);
    EXPECT_EQ(first->GetMember(1), UniqueId(2, 2, 2, 2));
    EXPECT_EQ(first->GetMemberLocation(0).region, Guid(0xA, 0xB, 0xC, 1));
    EXPECT_EQ(first->GetMemberLocation(0).position.z, -1.5f);
    EXPECT_EQ(first->GetLinkCount(), 0u) << "version 1 has no links";
    EXPECT_FALSE(first->GetId().IsNull()) << "and keeps the id made at construction";

    const EntityGroup* second = registry.GetGroup(1);
    EXPECT_EQ(second->GetId(), UniqueId(7, 7, 7, 8));
    ASSERT_EQ(second->GetLinkCount(), 1u);
    EXPECT_EQ(second->GetLink(0), UniqueId(1, 1, 1, 1));
    EXPECT_EQ(registry.FindGroupById(UniqueId(7, 7, 7, 8)), second);

    // The results are group indices. Member 2 is in both groups at x 2.5 and 9, which shows which
    // group answers the location lookup.
    std::vector<int> containing;
    registry.FindGroupsContaining(UniqueId(2, 2, 2, 2), containing);
    EXPECT_EQ(containing, (std::vector<int>{0, 1}));
    const auto* location = registry.FindMemberLocation(UniqueId(2, 2, 2, 2));
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->position.x, 2.5f) << "answered from the first group";
    EXPECT_EQ(registry.FindMemberLocation(UniqueId(3, 3, 3, 3)), nullptr);

    Block empty;
    empty.U32(0);
    ASSERT_TRUE(Read(empty));
    EXPECT_EQ(registry.GetGroupCount(), 0u);
}

TEST_F(EntityGroupTest, OverlongTextReadsAsEmptyAndAppendKeepsEarlierGroups) {
    Block first;
    first.U32(1).U32(1).Text("t").Text("Npc Wanderers").U32(0);
    ASSERT_TRUE(Read(first));
    Block second;
    // A name length of 1 MiB + 1: the text reads as empty and the member count follows at once.
    second.U32(1).U32(1).Text("t").U32(0x100001).U32(0);
    // Without append this read would drop the first group and leave a count of 1.
    ASSERT_TRUE(Read(second, true));
    ASSERT_EQ(EntityGroupRegistry::Get().GetGroupCount(), 2u);
    EXPECT_EQ(EntityGroupRegistry::Get().GetGroup(1)->GetName(), "");
    EXPECT_EQ(EntityGroupRegistry::Get().GetGroup(0)->GetName(), "Npc Wanderers");
}

TEST_F(EntityGroupTest, MemberCountBeyondTheBlockFails) {
    Block b;
    // The block ends right after the count, while 1000 members would need 44,000 bytes.
    b.U32(1).U32(1).Text("t").Text("n").U32(1000);
    EXPECT_FALSE(Read(b));
}

TEST_F(EntityGroupTest, NamedListsGrowOnDemand) {
    int a = 0, b = 0;
    EntityGroupRegistry& registry = EntityGroupRegistry::Get();
    EXPECT_TRUE(registry.GetNamedList("Test Wanderers").empty());
    // The list only keeps the pointers, in the order they were added, so the addresses of two
    // local integers will do.
    registry.AddToNamedList("Test Wanderers", &a);
    registry.AddToNamedList("Test Wanderers", &b);
    EXPECT_EQ(registry.GetNamedList("Test Wanderers"), (std::vector<void*>{&a, &b}));
}

} // namespace
} // namespace GAME
