/*
 * Exercises an integer box tree that stores int handles, checking split choice, node layout,
 * bounds and queries. Boxes go in one at a time through a shared helper that leaves the tree ready
 * to query, and results come back through box or point queries. The tests that look at splits seed
 * the C random generator first and repeat over several seeds, so they hold for more than one tree
 * shape.
 */
#include "Engine/Navigation/IntSpaceTree.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace GAME {
namespace {

using Tree = IntSpaceTree<int>;

// The last argument is a half extent: h = 10 about 0 covers -10 to 10, and h = 0 gives a single
// point.
IntBox Box(int cx, int cy, int cz, int h) {
    return IntBox({cx, cy, cz}, {h, h, h});
}

// Sorted, so that expectations do not depend on the order in which nodes are visited.
std::vector<int> Query(const Tree& tree, const IntBox& box) {
    std::vector<int> out;
    tree.QueryBox(box, out);
    std::sort(out.begin(), out.end());
    return out;
}

// Bounds are refreshed before the rebuild, and both run after every insertion, so a second box
// meets a tree already built around the first.
void InsertAndRebuild(Tree& tree, const IntBox& box, int object) {
    tree.Insert(box, object);
    tree.UpdateBounds();
    tree.Rebuild();
}

TEST(IntSpaceTree, SplitAxisIsTheMostBalancedOne) {
    IntBox bounds({0, 0, 0}, {100, 100, 100});
    // x: one each side (0); y: both below (2); z: both above (-2).
    std::vector<IntBox> boxes = {Box(-50, -50, 50, 1), Box(50, -40, 40, 1)};
    EXPECT_EQ(Tree::ChooseSplitAxis(bounds, boxes), 0);
    boxes = {Box(-50, -50, 50, 1), Box(-50, 50, 40, 1)};
    EXPECT_EQ(Tree::ChooseSplitAxis(bounds, boxes), 1);
    // A tie between the smallest goes to z.
    boxes = {Box(-50, -50, 50, 1), Box(50, 50, 40, 1)};
    // x and y both score 0 and z scores -2, yet the answer is z: a tie does not pick either of the
    // tied axes.
    EXPECT_EQ(Tree::ChooseSplitAxis(bounds, boxes), 2);
}

TEST(IntSpaceTree, FarApartInXEndInTwoLeaves) {
    bool splitOnX = false;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeedCRand(seed);
        Tree tree;
        InsertAndRebuild(tree, Box(0, 0, 0, 10), 1);
        InsertAndRebuild(tree, Box(1000, 0, 0, 10), 2);
        const IntSpaceNode* root = tree.GetRoot();
        ASSERT_TRUE(root->isInternal);
        // Bounds: the union of both boxes.
        EXPECT_EQ(root->bounds.GetCentre(), (IntVec3{500, 0, 0}));
        // The union runs from -10 to 1010 in x, hence centre 500 and half extent 510.
        EXPECT_EQ(root->bounds.GetHalfExtents(), (IntVec3{510, 10, 10}));
        const auto* inner = static_cast<const Tree::InternalNode*>(root);
        // The split axis can vary with the seed, so the leaves are checked only after a split on
        // x; splitOnX proves that this branch ran at least once.
        if (inner->splitAxis == 0) {
            splitOnX = true;
            ASSERT_TRUE(inner->left && inner->left->isLeaf);
            ASSERT_TRUE(inner->right && inner->right->isLeaf);
            EXPECT_EQ(static_cast<const Tree::LeafNode*>(inner->left.get())->objects, std::vector<int>{1});
            EXPECT_EQ(static_cast<const Tree::LeafNode*>(inner->right.get())->objects, std::vector<int>{2});
        }
        EXPECT_EQ(Query(tree, Box(1000, 0, 0, 1)), std::vector<int>{2});
        EXPECT_EQ(Query(tree, Box(0, 0, 0, 1)), std::vector<int>{1});
        // x = 500 lies inside the root's bounds but in neither box, so overlapping the root alone
        // must not yield a hit.
        EXPECT_EQ(Query(tree, Box(500, 0, 0, 1)), std::vector<int>{});
    }
    EXPECT_TRUE(splitOnX);
}

TEST(IntSpaceTree, IdenticalCentresAreSeparatedAndBothFound) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SeedCRand(seed);
        Tree tree;
        InsertAndRebuild(tree, Box(5, 5, 5, 4), 1);
        InsertAndRebuild(tree, Box(5, 5, 5, 4), 2);
        InsertAndRebuild(tree, Box(5, 5, 5, 4), 3);
        EXPECT_EQ(Query(tree, Box(5, 5, 5, 0)), (std::vector<int>{1, 2, 3})) << seed;
        std::vector<int> all;
        tree.CollectAll(all);
        EXPECT_EQ(all.size(), 3u);
    }
}

TEST(IntSpaceTree, RemovingTheOnlyObjectKeepsStaleBoundsButFindsNothing) {
    Tree tree;
    InsertAndRebuild(tree, Box(0, 0, 0, 10), 1);
    tree.Remove(1);
    tree.UpdateBounds();
    EXPECT_TRUE(tree.GetRoot()->isLeaf);
    EXPECT_EQ(tree.GetRoot()->bounds.GetHalfExtents(), (IntVec3{10, 10, 10}));
    EXPECT_TRUE(Query(tree, Box(0, 0, 0, 1)).empty());
}

TEST(IntSpaceTree, EdgeToEdgeBoxesOverlap) {
    Tree tree;
    InsertAndRebuild(tree, Box(0, 0, 0, 10), 1);
    // The query spans 10 to 30 and touches the stored box at 10; moved to 21 it starts at 11 and
    // misses.
    EXPECT_EQ(Query(tree, Box(20, 0, 0, 10)), std::vector<int>{1});
    EXPECT_TRUE(Query(tree, Box(21, 0, 0, 10)).empty());
}

TEST(IntSpaceTree, PointQueryHasAMarginOfThreeAndIgnoresHeightAtTheLeaf) {
    Tree tree(2); // both boxes in one leaf
    InsertAndRebuild(tree, Box(0, 0, 0, 10), 1);
    InsertAndRebuild(tree, Box(0, 100, 0, 10), 2);
    std::vector<int> out;
    tree.QueryPoint({13, 0, 0}, out);
    // x = 13 is the box edge 10 plus the margin 3. Object 2 spans 90 to 110 in height and is still
    // returned for height 0.
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
    out.clear();
    tree.QueryPoint({14, 0, 0}, out);
    EXPECT_TRUE(out.empty());
    // Inside the leaf's bounds in height, inside neither box: the leaf ignores the height.
    out.clear();
    tree.QueryPoint({0, 50, 0}, out);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
}

} // namespace
} // namespace GAME
