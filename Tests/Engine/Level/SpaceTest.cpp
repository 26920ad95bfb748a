/*
 * Checks the Space tree by comparing its queries with plain loops over the same elements, and its
 * structure with small hand-placed boxes. Items carry the node and list pointers that the tree
 * maintains, so the helpers can walk the lists directly and compare them with what a query
 * returned. The random fixture inserts, moves and removes many boxes and repeats the comparison
 * after inserts, after moves and on a rebuilt tree; the single tests pin down node placement, list
 * order, pruning, reuse and the edge cases of the queries.
 */
#include "Engine/Level/Space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace GAME {
namespace {

/// A tree element with a box that its exact ray test uses too.
struct Item {
    AABB box;
    AABB second;
    bool hasSecond = false;
    // The tree links its elements through these three pointers, which it changes with the setters
    // below. Nodes and neighbouring elements then hold this item's address, so an Item must not
    // move in memory while it is in a tree.
    SpaceNode<Item>* node = nullptr;
    Item* prev = nullptr;
    Item* next = nullptr;

    SpaceNode<Item>* GetSpaceNode() const { return node; }
    void SetSpaceNode(SpaceNode<Item>* n) { node = n; }
    Item* GetSpacePrev() const { return prev; }
    void SetSpacePrev(Item* i) { prev = i; }
    Item* GetSpaceNext() const { return next; }
    void SetSpaceNext(Item* i) { next = i; }
    // A caller that asks for the second box still gets the first one if the item has no second.
    const AABB& GetBounds(bool useSecond) const { return useSecond && hasSecond ? second : box; }
    // Uses the same RayIntersectsBox call as the scan in CheckQueries, which is why distances
    // there can be compared for equality. The point is filled in even on a miss, so distance has
    // to be looked at first.
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t) const {
        hit.distance = RayIntersectsBox(box, ray);
        hit.point = ray.origin + ray.direction * hit.distance;
    }
};

using Tree = Space<Item>;
using Node = SpaceNode<Item>;

AABB Box(Vec3 c, Vec3 h) {
    return AABB{c, h};
}

/// Every node's box holds every element below it.
void ExpectContainsAll(const Node* node) {
    std::vector<Item*> below;
    Node::CollectAll(node, below);
    const Vec3 c = node->GetCentre();
    const Vec3 h = node->GetHalfExtents();
    for (const Item* e : below) {
        for (int i = 0; i < 3; ++i) {
            // Compares without a tolerance: a node box that falls short by one rounding step
            // fails, since a query that skips the node would then miss an element.
            ASSERT_LE(c[i] - h[i], e->box.center[i] - e->box.half[i]) << "axis " << i << " depth " << node->GetDepth();
            ASSERT_GE(c[i] + h[i], e->box.center[i] + e->box.half[i]) << "axis " << i << " depth " << node->GetDepth();
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (const Node* child = node->GetChild(i)) {
            ASSERT_EQ(child->GetParent(), node);
            ExpectContainsAll(child);
        }
    }
}

// Drops order and duplicates, so a caller that cares about either has to check it on the vector.
std::set<Item*> AsSet(const std::vector<Item*>& v) {
    return {v.begin(), v.end()};
}

// Adds up only the axes on which p lies outside the box, so a point inside gives 0. For a box at
// the origin with half extents 1, the point (3, 0, 5) gives 2 * 2 + 4 * 4 = 20.
float DistanceSquaredToBox(Vec3 p, const AABB& b) {
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        const float d = std::fabs(p[i] - b.center[i]) - b.half[i];
        if (d > 0) {
            sum += d * d;
        }
    }
    return sum;
}

// Tests, for each plane, the one corner that lies furthest along its normal; if that corner is
// behind the plane, the whole box is. Touching a plane counts as inside. A box can pass each plane
// by a different corner and still lie outside the volume near an edge, so this accepts somewhat
// more than true intersection.
bool CornersInside(const ConvexVolume& v, const AABB& b) {
    for (const Plane& p : v.GetPlanes()) {
        const Vec3 n = p.normal;
        const Vec3 corner{b.center.x + (n.x >= 0 ? b.half.x : -b.half.x),
                          b.center.y + (n.y >= 0 ? b.half.y : -b.half.y),
                          b.center.z + (n.z >= 0 ? b.half.z : -b.half.z)};
        if (Dot(n, corner) + p.d < 0) {
            return false;
        }
    }
    return true;
}

/// The subtree's elements as its links give them: each node's list from its first element along
/// the next links, then children 0 to 3. CollectAll must give this order.
void AppendAlongLinks(const Node* node, std::vector<Item*>& out) {
    for (Item* e = node->GetFirstElement(); e != nullptr; e = e->next) {
        out.push_back(e);
    }
    for (int i = 0; i < 4; ++i) {
        if (const Node* child = node->GetChild(i)) {
            AppendAlongLinks(child, out);
        }
    }
}

/// The elements a query found in any one node come in the order of that node's list.
void ExpectListOrderWithinNodes(const std::vector<Item*>& got, const char* query) {
    std::map<const Node*, std::vector<Item*>> byNode;
    for (Item* e : got) {
        byNode[e->node].push_back(e);
    }
    for (const auto& [node, found] : byNode) {
        // A query may leave out some of a node's elements, so the node's list is first reduced to
        // those found. An element reported twice also fails here, because the list holds it once.
        const std::set<Item*> wanted(found.begin(), found.end());
        std::vector<Item*> linked;
        for (Item* e = node->GetFirstElement(); e != nullptr; e = e->next) {
            if (wanted.contains(e)) {
                linked.push_back(e);
            }
        }
        EXPECT_EQ(found, linked) << query << " at depth " << node->GetDepth();
    }
}

// Keeps 600 random boxes in a tree and checks each kind of query against a loop over all of them.
// The fixed seed lets a failure be repeated with the same build.
class SpaceRandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root spans -9 to 209 in x and z and starts without height. Elements may reach
        // further: a centre at 0 with half extent 60 begins at -60, and ExpectContainsAll still
        // wants the root's box to hold it.
        tree = std::make_unique<Tree>(Vec3{100, 0, 100}, Vec3{109, 0, 109});
        // The vector gets its full size before the first insertion, because growing it later would
        // move the items and leave the tree with stale pointers.
        items.resize(600);
        for (Item& item : items) {
            item.box = RandomBox();
            tree->Insert(&item);
        }
    }

    AABB RandomBox() {
        std::uniform_real_distribution<float> pos(0.0f, 200.0f);
        std::uniform_real_distribution<float> y(-20.0f, 20.0f);
        std::uniform_real_distribution<float> size(0.05f, 3.0f);
        std::uniform_real_distribution<float> big(0.0f, 1.0f);
        // About one box in twenty is 20 times wider, with half extents of 1 to 60 in x and z
        // instead of 0.05 to 3. This mixes elements that rest high in the tree with ones that go
        // deep.
        const float scale = big(rng) < 0.05f ? 20.0f : 1.0f;
        return Box({pos(rng), y(rng), pos(rng)}, {size(rng) * scale, size(rng) * 4, size(rng) * scale});
    }

    /// Moves a third of the items (some by far, some within their node) through Space::Update.
    void MoveSome() {
        std::uniform_real_distribution<float> step(-5.0f, 5.0f);
        for (size_t i = 0; i < items.size(); i += 3) {
            // Of the indices 0, 3, 6, 9 and so on, the even ones get a wholly new box and the odd
            // ones are shifted by at most 5 in x and z and made three times as high.
            if (i % 2 == 0) {
                items[i].box = RandomBox();
            } else {
                items[i].box.center += Vec3{step(rng), step(rng) * 4, step(rng)};
                items[i].box.half.y *= 3.0f;
            }
            // The box is a plain field, so the tree learns of the change only through this call.
            // Without it, node boxes could stop holding their elements and queries would miss
            // them.
            tree->Update(&items[i]);
        }
    }

    void CheckQueries() {
        ExpectContainsAll(tree->GetRoot());
        std::vector<Item*> all;
        tree->CollectAll(all);
        ASSERT_EQ(all.size(), items.size());
        ExpectCollectAllFollowsTheLinks();

        std::uniform_real_distribution<float> pos(-10.0f, 210.0f);
        std::uniform_real_distribution<float> r(0.5f, 30.0f);
        for (int q = 0; q < 40; ++q) {
            // The height runs from -10 * 0.1 - 10 = -11 to 210 * 0.1 - 10 = 11, within the range
            // of the element centres; x and z go 10 past theirs on either side.
            const Vec3 centre{pos(rng), pos(rng) * 0.1f - 10.0f, pos(rng)};
            const float radius = r(rng);
            std::vector<Item*> got;
            Node::CollectInSphere(tree->GetRoot(), got, centre, radius, false);
            std::set<Item*> want;
            for (Item& item : items) {
                if (DistanceSquaredToBox(centre, item.box) <= radius * radius) {
                    want.insert(&item);
                }
            }
            EXPECT_EQ(AsSet(got), want) << "sphere " << q;
            // The set comparison hides duplicates; the size shows an element that was collected
            // twice.
            EXPECT_EQ(got.size(), want.size());
            ExpectListOrderWithinNodes(got, "sphere");

            const Vec3 half{r(rng), r(rng), r(rng)};
            got.clear();
            Node::CollectInBox(tree->GetRoot(), got, centre, half, false);
            want.clear();
            for (Item& item : items) {
                // Two boxes meet if, on each axis, their centres are no further apart than the sum
                // of the half extents; touching counts.
                const Vec3 d = (item.box.center - centre).Abs();
                if (d.x <= half.x + item.box.half.x && d.y <= half.y + item.box.half.y &&
                    d.z <= half.z + item.box.half.z) {
                    want.insert(&item);
                }
            }
            EXPECT_EQ(AsSet(got), want) << "box " << q;
            ExpectListOrderWithinNodes(got, "box");

            // A wedge of four planes around the centre.
            ConvexVolume volume;
            volume.SetPlaneCount(4);
            // A point is inside where Dot(normal, point) + d is at least 0. With centre.x 50 and
            // radius 10, planes 0 and 1 keep x from 40 to 60; plane 2 slants through the centre,
            // and plane 3 keeps y from -15 up.
            volume.SetPlane(0, Plane({1, 0, 0}, -(centre.x - radius)));
            volume.SetPlane(1, Plane({-1, 0, 0}, centre.x + radius));
            volume.SetPlane(2, Plane(Vec3{0.6f, 0, 0.8f}, -Dot({0.6f, 0, 0.8f}, centre)));
            volume.SetPlane(3, Plane({0, 1, 0}, 15.0f));
            got.clear();
            Node::CollectInVolume(tree->GetRoot(), got, volume, false);
            want.clear();
            for (Item& item : items) {
                if (CornersInside(volume, item.box)) {
                    want.insert(&item);
                }
            }
            EXPECT_EQ(AsSet(got), want) << "volume " << q;
            ExpectListOrderWithinNodes(got, "volume");

            std::uniform_real_distribution<float> dir(-1.0f, 1.0f);
            // The fixed -0.5 keeps the direction from being a zero vector, which could not be
            // normalised, and makes each ray point down from 30 above the query centre.
            const Ray ray{centre + Vec3{0, 30, 0}, Vec3{dir(rng), -0.5f, dir(rng)}.Normalized()};
            RayHit hit;
            Item* nearest = Node::CastRayNearest(tree->GetRoot(), ray, hit, 0);
            float best = kNoHit;
            for (Item& item : items) {
                best = std::min(best, RayIntersectsBox(item.box, ray));
            }
            EXPECT_EQ(hit.distance, best) << "ray " << q;
            if (best < kNoHit) {
                ASSERT_NE(nearest, nullptr);
                // Compares distances, not pointers: two boxes may be hit equally far away, and
                // either is a right answer.
                EXPECT_EQ(RayIntersectsBox(nearest->box, ray), best);
            } else {
                EXPECT_EQ(nearest, nullptr);
            }
        }
    }

    void ExpectCollectAllFollowsTheLinks() const {
        std::vector<Item*> all;
        tree->CollectAll(all);
        std::vector<Item*> linked;
        AppendAlongLinks(tree->GetRoot(), linked);
        EXPECT_EQ(all, linked);
    }

    std::mt19937 rng{12345};
    std::unique_ptr<Tree> tree;
    std::vector<Item> items;
};

TEST_F(SpaceRandomTest, QueriesAgreeWithAScanAfterInsertsMovesAndRemovals) {
    CheckQueries();
    MoveSome();
    CheckQueries();
    MoveSome();
    for (size_t i = 0; i < items.size(); i += 7) {
        tree->Remove(&items[i]);
        EXPECT_EQ(items[i].node, nullptr);
    }
    // CheckQueries cannot run here, as items still contains the removed elements and its counts
    // and scans would include them.
    ExpectCollectAllFollowsTheLinks();
    // Remove has set node to null, which marks the items to drop. Indices 0 to 595 in steps of 7
    // make 86 of them, so 514 remain.
    items.erase(std::remove_if(items.begin(), items.end(), [](const Item& i) { return i.node == nullptr; }),
                items.end());
    // Removing invalidated nothing the surviving elements link to, but the vector moved them:
    // rebuild the tree over the survivors.
    tree = std::make_unique<Tree>(Vec3{100, 0, 100}, Vec3{109, 0, 109});
    for (Item& item : items) {
        // The items still carry pointers from the old tree, which no longer exists; they are
        // cleared so that insertion starts from an unlinked element.
        item.node = nullptr;
        item.prev = item.next = nullptr;
        tree->Insert(&item);
    }
    CheckQueries();
}

TEST(SpaceTest, LargeElementStaysInRootAndSmallOneGoesDirectlyBelowIt) {
    Tree tree({100, 0, 100}, {109, 0, 109});
    Item big;
    // With half extent 100 against the root's 109, the box is too large for any level below.
    big.box = Box({100, 0, 100}, {100, 1, 100});
    tree.Insert(&big);
    EXPECT_EQ(big.node, tree.GetRoot());

    Item small;
    small.box = Box({10, 0, 10}, {0.5f, 0.5f, 0.5f});
    tree.Insert(&small);
    ASSERT_NE(small.node, tree.GetRoot());
    EXPECT_EQ(small.node->GetParent(), tree.GetRoot());
    EXPECT_GT(small.node->GetDepth(), 1) << "the levels passed over get no nodes";
    // Both x and z lie below the root's centre at 100, which makes it child 0; a box above the
    // centre on both axes goes to child 3, as the test of the reused node shows.
    EXPECT_EQ(tree.GetRoot()->GetChild(0), small.node);
}

TEST(SpaceTest, QueriesGiveANodesElementsInTheOrderOfItsList) {
    Tree tree({100, 0, 100}, {109, 0, 109});
    // As large as the level: all five rest in the root, newest first in its list.
    std::vector<Item> items(6);
    for (Item& item : items) {
        item.box = Box({100, 0, 100}, {100, 1, 100});
    }
    for (size_t i = 0; i < 5; ++i) {
        tree.Insert(&items[i]);
    }
    tree.Remove(&items[1]);
    tree.Remove(&items[4]);
    tree.Insert(&items[5]);
    // The list is 4, 3, 2, 1, 0 after five insertions. Taking out 1 from the middle and 4 from the
    // front leaves 3, 2, 0, and item 5 then goes to the front.
    const std::vector<Item*> want{&items[5], &items[3], &items[2], &items[0]};

    std::vector<Item*> linked;
    for (Item* e = tree.GetRoot()->GetFirstElement(); e != nullptr; e = e->next) {
        linked.push_back(e);
    }
    EXPECT_EQ(linked, want);

    std::vector<Item*> got;
    Node::CollectAll(tree.GetRoot(), got);
    EXPECT_EQ(got, want) << "all";
    got.clear();
    Node::CollectInSphere(tree.GetRoot(), got, {100, 0, 100}, 5.0f, false);
    EXPECT_EQ(got, want) << "sphere";
    got.clear();
    Node::CollectInBox(tree.GetRoot(), got, {100, 0, 100}, {5, 5, 5}, false);
    EXPECT_EQ(got, want) << "box";
    ConvexVolume everything;
    everything.SetPlaneCount(1);
    // Keeps y from -100 up, so all the boxes are inside and only their order is in question.
    everything.SetPlane(0, Plane({0, 1, 0}, 100.0f));
    got.clear();
    Node::CollectInVolume(tree.GetRoot(), got, everything, false);
    EXPECT_EQ(got, want) << "volume";
    got.clear();
    // The last argument is false here and list order is expected; the test with two slabs passes
    // true and expects address order.
    tree.CollectInVolumes(got, &everything, 1, false, true, nullptr, false);
    EXPECT_EQ(got, want) << "exact volume";
}

TEST(SpaceTest, IntermediateNodeAdoptsDeeperChildAndHoldsIt) {
    Tree tree({100, 0, 100}, {109, 0, 109});
    Item deep;
    deep.box = Box({10, 0, 10}, {0.1f, 0.1f, 0.1f});
    tree.Insert(&deep);
    Node* deepNode = deep.node;
    // The levels between the root and this node are needed below, where a new node has to fit in
    // between.
    ASSERT_GT(deepNode->GetDepth(), 2);

    Item middle;
    middle.box = Box({40, 5, 40}, {10, 6, 10});
    tree.Insert(&middle);
    ASSERT_NE(middle.node, tree.GetRoot());
    // The deep node now hangs under a node made between it and the root.
    ASSERT_NE(deepNode->GetParent(), tree.GetRoot());
    EXPECT_GT(deepNode->GetParent()->GetDepth(), 0);
    // The new parent has no elements of its own, so middle rests in some other node and this one
    // only joins branches.
    EXPECT_EQ(deepNode->GetParent()->GetFirstElement(), nullptr);
    ExpectContainsAll(tree.GetRoot());

    // Volume queries must still find the deep element through the new node.
    ConvexVolume volume;
    volume.SetPlaneCount(1);
    // The deep box ends at x = 10.1, while the middle one begins at 30 and stays out.
    volume.SetPlane(0, Plane({-1, 0, 0}, 12.0f)); // x ≤ 12
    std::vector<Item*> got;
    Node::CollectInVolume(tree.GetRoot(), got, volume, false);
    EXPECT_EQ(AsSet(got), (std::set<Item*>{&deep}));
}

TEST(SpaceTest, RemovingLastElementPrunesTheChainButKeepsTheRoot) {
    Tree tree({100, 0, 100}, {109, 0, 109});
    Item a;
    a.box = Box({10, 0, 10}, {0.1f, 0.1f, 0.1f});
    Item b;
    b.box = Box({40, 0, 40}, {10, 1, 10});
    tree.Insert(&a);
    tree.Insert(&b);
    tree.Remove(&a);
    EXPECT_NE(b.node, nullptr);
    std::vector<Item*> all;
    tree.CollectAll(all);
    EXPECT_EQ(all, std::vector<Item*>{&b});
    // The node of a must be gone, not merely empty, wherever it hung in relation to b.
    EXPECT_FALSE(b.node->HasChildren());
    tree.Remove(&b);
    EXPECT_TRUE(tree.GetRoot()->IsEmpty());
}

TEST(SpaceTest, APrunedNodeIsTheNextNodeTheTreeMakesAndTakesItsNewPlace) {
    if (!kKeepsScratchStorage) {
        GTEST_SKIP() << "the address sanitizer's build frees every pruned node";
    }
    Tree tree({100, 0, 100}, {109, 0, 109});
    Item a;
    a.box = Box({10, 0, 10}, {0.1f, 0.1f, 0.1f});
    tree.Insert(&a);
    // Kept only to compare addresses: once the element is removed, the node must not be read
    // through this pointer.
    const Node* pruned = a.node;
    ASSERT_NE(pruned, tree.GetRoot());
    tree.Remove(&a);
    ASSERT_TRUE(tree.GetRoot()->IsEmpty());

    // Another quadrant and a shallower depth: the spare node must take the new box whole.
    Item b;
    // Half extent 4 instead of 0.1 stops the descent earlier, and x and z above 100 lead to child
    // 3 instead of child 0.
    b.box = Box({150, 0, 160}, {4, 1, 4});
    tree.Insert(&b);
    EXPECT_EQ(b.node, pruned);
    EXPECT_EQ(tree.GetRoot()->GetChild(3), b.node);
    EXPECT_EQ(b.node->GetParent(), tree.GetRoot());
    EXPECT_EQ(b.node->GetFirstElement(), &b);
    EXPECT_FALSE(b.node->HasChildren());
    ExpectContainsAll(tree.GetRoot());
    std::vector<Item*> got;
    Node::CollectInBox(tree.GetRoot(), got, {150, 0, 160}, {1, 1, 1}, false);
    EXPECT_EQ(got, std::vector<Item*>{&b});
    got.clear();
    // Asks at the first element's old place, where a leftover box or list entry in the reused node
    // would show.
    Node::CollectInBox(tree.GetRoot(), got, {10, 0, 10}, {1, 1, 1}, false);
    EXPECT_TRUE(got.empty()) << "nothing of the first element stays with the node";
}

TEST(SpaceTest, ZeroExtentBoxesEndTheirDescentAtTheDepthLimit) {
    Tree tree({0, 0, 0}, {109, 0, 109});
    // Centred on the root's centre with no extent: every candidate box contains it.
    Item dot;
    dot.box = Box({0, 0, 0}, {0, 0, 0});
    tree.Insert(&dot);
    ASSERT_NE(dot.node, nullptr);
    // Size never stops a box without extent, so only the depth limit can end the descent.
    EXPECT_GE(dot.node->GetDepth(), Node::kDepthLimit);
    Item other;
    other.box = Box({0, 0, 0}, {0, 0, 0});
    tree.Insert(&other);
    ASSERT_NE(other.node, nullptr);
    EXPECT_GE(other.node->GetDepth(), Node::kDepthLimit) << "a node at the depth limit keeps what it is given";
    // The second insertion must leave the first element at the limit too, not lift it to a
    // shallower node.
    EXPECT_GE(dot.node->GetDepth(), Node::kDepthLimit);
    std::vector<Item*> got;
    Node::CollectInSphere(tree.GetRoot(), got, {0, 0, 0}, 1.0f, false);
    EXPECT_EQ(got.size(), 2u);
}

TEST(SpaceTest, UpdateGrowsAncestorsInHeight) {
    Tree tree({100, 0, 100}, {109, 0, 109});
    Item e;
    e.box = Box({10, 0, 10}, {0.5f, 0.5f, 0.5f});
    tree.Insert(&e);
    Node* node = e.node;
    e.box.center.y = 50.0f; // same place in x and z, far above
    tree.Update(&e);
    // Only the height changed, so the element keeps its node; the boxes from there up to the root
    // have to grow instead, or the sphere and ray below would be turned away before reaching it.
    EXPECT_EQ(e.node, node);
    ExpectContainsAll(tree.GetRoot());
    std::vector<Item*> got;
    Node::CollectInSphere(tree.GetRoot(), got, {10, 50, 10}, 1.0f, false);
    EXPECT_EQ(got, std::vector<Item*>{&e});
    RayHit hit;
    EXPECT_EQ(Node::CastRayNearest(tree.GetRoot(), Ray{{10, 80, 10}, {0, -1, 0}}, hit, 0), &e);
    // The ray falls from y = 80 to the top of the box at 50 + 0.5, which is 29.5.
    EXPECT_FLOAT_EQ(hit.distance, 29.5f);

    // Moved out of its node's box in x: re-inserted from the root.
    e.box.center = {190, 0, 190};
    tree.Update(&e);
    EXPECT_GT(e.node->GetCentre().x, 100.0f);
    ExpectContainsAll(tree.GetRoot());
}

TEST(SpaceTest, MissingRayLeavesNoHit) {
    Tree tree({100, 0, 100}, {109, 0, 109});
    Item e;
    e.box = Box({10, 0, 10}, {1, 1, 1});
    tree.Insert(&e);
    RayHit hit;
    // The ray starts at y = 10, above the top of the box at 1, and leads away from it.
    EXPECT_EQ(Node::CastRayNearest(tree.GetRoot(), Ray{{10, 10, 10}, {0, 1, 0}}, hit, 0), nullptr);
    EXPECT_EQ(hit.distance, kNoHit);
}

TEST(SpaceTest, BoxAboveAllElementsVisitsNodesButFindsNone) {
    Tree tree({100, 0, 100}, {109, 0, 109});
    Item e;
    e.box = Box({10, 0, 10}, {1, 1, 1});
    tree.Insert(&e);
    std::vector<Item*> got;
    // The query covers the element in x and z, but spans y from 45 to 55 while the element ends at
    // 1, so height alone decides.
    Node::CollectInBox(tree.GetRoot(), got, {10, 50, 10}, {5, 5, 5}, false);
    EXPECT_TRUE(got.empty());
}

TEST(SpaceTest, CollectInVolumesJoinsVolumesOnceInAddressOrderWithFirstBits) {
    Tree tree({100, 0, 100}, {109, 0, 109});
    std::vector<Item> items(6);
    for (size_t i = 0; i < items.size(); ++i) {
        // The centres are at x = 10, 40, 70, 100, 130 and 160, each box reaching 1 to either side;
        // the last lies beyond both slabs.
        items[i].box = Box({10.0f + 30.0f * i, 0, 50}, {1, 1, 1});
        tree.Insert(&items[i]);
    }
    // Makes a volume that keeps from <= x <= to and is unbounded in y and z.
    auto slab = [](float from, float to) {
        ConvexVolume v;
        v.SetPlaneCount(2);
        v.SetPlane(0, Plane({1, 0, 0}, -from));
        v.SetPlane(1, Plane({-1, 0, 0}, to));
        return v;
    };
    // First volume holds items 0..2, the second 2..4.
    const ConvexVolume volumes[2] = {slab(0, 75), slab(65, 135)};
    std::vector<Item*> out;
    std::vector<bool> firstBits;
    tree.CollectInVolumes(out, volumes, 2, false, false, &firstBits, true);
    std::vector<Item*> want{&items[0], &items[1], &items[2], &items[3], &items[4]};
    std::sort(want.begin(), want.end(), std::less<Item*>());
    EXPECT_EQ(out, want);
    ASSERT_EQ(firstBits.size(), out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // Item 2, from 69 to 71, lies in both slabs. It must appear once, with its bit set because
        // the first volume holds it.
        const bool inFirst = out[i] == &items[0] || out[i] == &items[1] || out[i] == &items[2];
        EXPECT_EQ(firstBits[i], inFirst) << i;
    }

    // A volume without planes contributes nothing; no volumes leaves firstBits alone.
    out.clear();
    // One entry is put in beforehand, so that a call which clears the vector would be noticed.
    firstBits = {true};
    tree.CollectInVolumes(out, volumes, 0, false, false, &firstBits, false);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(firstBits.size(), 1u);
    ConvexVolume empty;
    // CornersInside would accept any box for a volume without planes, so the scan cannot give the
    // expected result here; the tree returns nothing.
    tree.CollectInVolumes(out, &empty, 1, false, true, nullptr, true);
    EXPECT_TRUE(out.empty());
}

TEST(SpaceTest, ExactVolumeCollectionMatchesTheCornerAndExactBoxTests) {
    Tree tree({100, 0, 100}, {109, 0, 109});
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0.0f, 200.0f);
    std::vector<Item> items(300);
    for (Item& item : items) {
        item.box = Box({pos(rng), 0, pos(rng)}, {1, 1, 1});
        tree.Insert(&item);
    }
    ConvexVolume volume;
    volume.SetPlaneCount(3);
    // The normal has unit length, so the plane keeps x + z from 100 * sqrt(2), about 141.4, up.
    // With z <= 150 and x <= 160 this leaves a triangle with two sharp corners, where the plane
    // test alone accepts boxes that lie outside.
    volume.SetPlane(0, Plane(Vec3{1, 0, 1}.Normalized(), -100.0f));
    volume.SetPlane(1, Plane({0, 0, -1}, 150.0f));
    volume.SetPlane(2, Plane({-1, 0, 0}, 160.0f));
    std::vector<Item*> got;
    tree.CollectInVolumes(got, &volume, 1, false, true, nullptr, true);
    std::set<Item*> want;
    for (Item& item : items) {
        // Both tests must pass: the first rejects a box wholly behind one plane, the second is the
        // volume's own box test.
        if (CornersInside(volume, item.box) && volume.IntersectsBox(item.box)) {
            want.insert(&item);
        }
    }
    EXPECT_EQ(AsSet(got), want);
    EXPECT_EQ(got.size(), want.size());
}

} // namespace
} // namespace GAME
