// A two-way tree over integer boxes that tells the path finders which navigation meshes overlap a
// box or hold a point. Objects are few (one per loaded level), so the tree is rebuilt after each
// insertion until every leaf holds at most maxLeafObjects of them; removal never reshapes it.
// Ties of a centre with a split plane go either way by a draw from the rules' stream (CRand).
//
// Owned by a path finder, which guards it with its own lock; the tree has none.
#pragma once

#include "Engine/Level/IntBox.h"
#include "Utility/Random/CRandom.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace GAME {

/// A node: its bounds and its kind.
struct IntSpaceNode {
    IntBox bounds;
    bool isLeaf = false;
    bool isInternal = false;

    virtual ~IntSpaceNode() = default;
    virtual void UpdateBounds() = 0;
};

template <typename T>
class IntSpaceTree {
public:
    struct LeafNode : IntSpaceNode {
        std::vector<T> objects;
        std::vector<IntBox> boxes; ///< boxes[i] is the box of objects[i]

        LeafNode() { isLeaf = true; }
        /// The union of the boxes; a leaf without boxes keeps its bounds.
        void UpdateBounds() override {
            if (boxes.empty()) {
                return;
            }
            IntBox box = boxes.front();
            for (size_t i = 1; i < boxes.size(); ++i) {
                box = box.Union(boxes[i]);
            }
            bounds = box;
        }
    };

    struct InternalNode : IntSpaceNode {
        int32_t splitAxis = 0; ///< 0 x, 1 y, 2 z
        std::unique_ptr<IntSpaceNode> left;
        std::unique_ptr<IntSpaceNode> right;

        InternalNode() { isInternal = true; }
        void UpdateBounds() override {
            if (left) {
                left->UpdateBounds();
            }
            if (right) {
                right->UpdateBounds();
            }
            if (left && right) {
                bounds = left->bounds.Union(right->bounds);
            } else if (left) {
                bounds = left->bounds;
            } else if (right) {
                bounds = right->bounds;
            }
        }
    };

    /// One empty leaf with zero bounds.
    explicit IntSpaceTree(int32_t maxLeafObjects = 1)
        : maxLeafObjects_(maxLeafObjects), root_(std::make_unique<LeafNode>()) {}
    virtual ~IntSpaceTree() = default;
    IntSpaceTree(const IntSpaceTree&) = delete;
    IntSpaceTree& operator=(const IntSpaceTree&) = delete;

    IntSpaceNode* GetRoot() const { return root_.get(); }

    /// Files the object under the box (the bounds of the leaf reached are left alone).
    void Insert(const IntBox& box, const T& object) { Insert(root_.get(), box, object); }
    /// Splits over-full leaves; the path finders call it after each insertion.
    void Rebuild() {
        root_ = Rebuild(std::move(root_));
        dirty_ = true;
    }
    void UpdateBounds() {
        if (root_) {
            root_->UpdateBounds();
        }
    }
    /// Takes the first equal object out; bounds stay as they were.
    void Remove(const T& object) { Remove(root_.get(), object); }

    /// Every object, leaves depth first, left before right.
    void CollectAll(std::vector<T>& out) const { CollectAll(root_.get(), out); }
    /// Objects whose boxes overlap (or touch) the box.
    void QueryBox(const IntBox& box, std::vector<T>& out) const { QueryBox(root_.get(), box, out); }
    /// Objects whose boxes hold the point, with a margin of 3, in x and z.
    void QueryPoint(const IntVec3& point, std::vector<T>& out) const { QueryPoint(root_.get(), point, out); }

    /// The axis along which the boxes are most evenly split about the bounds' centre.
    static int32_t ChooseSplitAxis(const IntBox& bounds, const std::vector<IntBox>& boxes) {
        int balance[3] = {0, 0, 0};
        for (const IntBox& box : boxes) {
            for (int axis = 0; axis < 3; ++axis) {
                int32_t c = Component(box.GetCentre(), axis);
                int32_t b = Component(bounds.GetCentre(), axis);
                if (c < b) {
                    ++balance[axis];
                } else if (c > b) {
                    --balance[axis];
                } else {
                    balance[axis] += (CRand() & 1) ? 1 : -1;
                }
            }
        }
        int bx = std::abs(balance[0]);
        int by = std::abs(balance[1]);
        int bz = std::abs(balance[2]);
        if (bx < by && bx < bz) {
            return 0;
        }
        if (by < bz && by < bx) {
            return 1;
        }
        return 2;
    }

private:
    static int32_t Component(const IntVec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

    /// True for the left (first) side: a smaller centre, or an equal one on an odd draw.
    static bool GoesLeft(const IntBox& box, const IntBox& bounds, int axis) {
        int32_t c = Component(box.GetCentre(), axis);
        int32_t b = Component(bounds.GetCentre(), axis);
        if (c != b) {
            return c < b;
        }
        return (CRand() & 1) != 0;
    }

    void Insert(IntSpaceNode* node, const IntBox& box, const T& object) {
        if (node == nullptr) {
            return;
        }
        if (node->isLeaf) {
            auto* leaf = static_cast<LeafNode*>(node);
            leaf->objects.push_back(object);
            leaf->boxes.push_back(box);
        } else if (node->isInternal) {
            auto* inner = static_cast<InternalNode*>(node);
            Insert(GoesLeft(box, inner->bounds, inner->splitAxis) ? inner->left.get() : inner->right.get(), box,
                   object);
        }
    }

    std::unique_ptr<IntSpaceNode> Rebuild(std::unique_ptr<IntSpaceNode> node) {
        if (!node) {
            return node;
        }
        if (node->isInternal) {
            auto* inner = static_cast<InternalNode*>(node.get());
            inner->left = Rebuild(std::move(inner->left));
            inner->right = Rebuild(std::move(inner->right));
            inner->UpdateBounds();
            return node;
        }
        auto* leaf = static_cast<LeafNode*>(node.get());
        if (static_cast<int32_t>(leaf->objects.size()) <= maxLeafObjects_) {
            return node;
        }
        auto inner = std::make_unique<InternalNode>();
        inner->splitAxis = ChooseSplitAxis(leaf->bounds, leaf->boxes);
        auto first = std::make_unique<LeafNode>();
        auto second = std::make_unique<LeafNode>();
        for (size_t i = 0; i < leaf->objects.size(); ++i) {
            LeafNode* side = GoesLeft(leaf->boxes[i], leaf->bounds, inner->splitAxis) ? first.get() : second.get();
            side->objects.push_back(leaf->objects[i]);
            side->boxes.push_back(leaf->boxes[i]);
        }
        first->UpdateBounds();
        second->UpdateBounds();
        inner->left = Rebuild(std::move(first));
        inner->right = Rebuild(std::move(second));
        inner->UpdateBounds();
        return inner;
    }

    static void Remove(IntSpaceNode* node, const T& object) {
        if (node == nullptr) {
            return;
        }
        if (node->isLeaf) {
            auto* leaf = static_cast<LeafNode*>(node);
            for (size_t i = 0; i < leaf->objects.size(); ++i) {
                if (leaf->objects[i] == object) {
                    leaf->objects.erase(leaf->objects.begin() + static_cast<std::ptrdiff_t>(i));
                    leaf->boxes.erase(leaf->boxes.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
            }
        } else if (node->isInternal) {
            auto* inner = static_cast<InternalNode*>(node);
            Remove(inner->left.get(), object);
            Remove(inner->right.get(), object);
        }
    }

    static void CollectAll(const IntSpaceNode* node, std::vector<T>& out) {
        if (node == nullptr) {
            return;
        }
        if (node->isLeaf) {
            const auto* leaf = static_cast<const LeafNode*>(node);
            out.insert(out.end(), leaf->objects.begin(), leaf->objects.end());
        } else if (node->isInternal) {
            const auto* inner = static_cast<const InternalNode*>(node);
            CollectAll(inner->left.get(), out);
            CollectAll(inner->right.get(), out);
        }
    }

    static void QueryBox(const IntSpaceNode* node, const IntBox& box, std::vector<T>& out) {
        if (node == nullptr || !node->bounds.Overlaps(box)) {
            return;
        }
        if (node->isLeaf) {
            const auto* leaf = static_cast<const LeafNode*>(node);
            for (size_t i = 0; i < leaf->objects.size(); ++i) {
                if (leaf->boxes[i].Overlaps(box)) {
                    out.push_back(leaf->objects[i]);
                }
            }
        } else if (node->isInternal) {
            const auto* inner = static_cast<const InternalNode*>(node);
            QueryBox(inner->left.get(), box, out);
            QueryBox(inner->right.get(), box, out);
        }
    }

    static void QueryPoint(const IntSpaceNode* node, const IntVec3& point, std::vector<T>& out) {
        if (node == nullptr || !node->bounds.Contains(point)) {
            return;
        }
        if (node->isLeaf) {
            const auto* leaf = static_cast<const LeafNode*>(node);
            for (size_t i = 0; i < leaf->objects.size(); ++i) {
                if (leaf->boxes[i].ContainsXZ(point)) {
                    out.push_back(leaf->objects[i]);
                }
            }
        } else if (node->isInternal) {
            const auto* inner = static_cast<const InternalNode*>(node);
            QueryPoint(inner->left.get(), point, out);
            QueryPoint(inner->right.get(), point, out);
        }
    }

    bool dirty_ = false;
    int32_t maxLeafObjects_ = 1;
    std::unique_ptr<IntSpaceNode> root_;
};

} // namespace GAME
