// The spatial index of a level: a loose quadtree over the horizontal plane (x and z). Every node
// covers a box somewhat larger than its share of its parent, so an element rests as deep as its
// extent allows; the vertical extent of a node is never split, only grown to hold what lies
// below it. After every insertion or update each node's box holds every element below it.
//
// The tree does not own its elements; they carry their own links into it, which only the tree
// writes. Each node also keeps its elements' addresses in an array of its own, in the order of its
// list: the volume, sphere, box and collect-all queries walk that array, whose entries do not
// wait on one another, where the list makes every element's read wait for the element before it;
// the ray queries walk the list. An element type T provides:
//   SpaceNode<T>* GetSpaceNode() const;  void SetSpaceNode(SpaceNode<T>*);
//   T* GetSpacePrev() const;  void SetSpacePrev(T*);  T* GetSpaceNext() const;  void SetSpaceNext(T*);
//   const AABB& GetBounds(bool useSecond) const;  // the first box (false), or the second one when
//                                                 // asked for and present; in the region's frame
//   void IntersectRay(const Ray&, RayHit&, uint32_t setting) const; // exact test; kNoHit when missed
// (a value return of GetBounds works as well). Levels use Space<Entity>; grid cells, terrain
// objects and water elements use the same template.
//
// One thread at a time: the owning region's lock covers the level loader thread, everything else
// runs on the main thread.
#pragma once

#include "Engine/Level/BoxTests.h"
#include "Utility/Log.h"
#include "Utility/Math/Geometry.h"
#include "Utility/ReusedStorage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <ranges>
#include <vector>

namespace GAME {

template <class T>
class SpaceNode;
template <class T>
class Space;

/// How a node or element lies against a query shape.
enum class IntersectionType : int { None = 0, Partial = 1, Inside = 2, Unknown = 3 };

namespace space_detail {

inline bool ContainsAxis(float outerCentre, float outerHalf, float innerCentre, float innerHalf) {
    // Written so that any not-a-number makes the test fail.
    return outerCentre - outerHalf <= innerCentre - innerHalf && outerCentre + outerHalf >= innerCentre + innerHalf;
}

/// Squared distance from a point to a box; 0 inside.
inline float DistanceSquaredToBox(Vec3 p, Vec3 centre, Vec3 half) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = Abs(p[i] - centre[i]) - half[i];
        if (d > 0.0f) {
            sum += d * d;
        }
    }
    return sum;
}

inline bool OverlapsXYZ(Vec3 ca, Vec3 ha, Vec3 cb, Vec3 hb) {
    return Abs(ca.x - cb.x) <= ha.x + hb.x && Abs(ca.y - cb.y) <= ha.y + hb.y && Abs(ca.z - cb.z) <= ha.z + hb.z;
}

inline bool OverlapsXZ(Vec3 ca, Vec3 ha, Vec3 cb, Vec3 hb) {
    return Abs(ca.x - cb.x) <= ha.x + hb.x && Abs(ca.z - cb.z) <= ha.z + hb.z;
}

/// The corner of the box farthest along each plane normal lies on the inner side of every plane.
inline bool CornerTest(const ConvexVolume& volume, Vec3 centre, Vec3 half) {
    for (const Plane& plane : volume.GetPlanes()) {
        const Vec3 n = plane.normal;
        const Vec3 corner{centre.x + (n.x >= 0.0f ? half.x : -half.x), centre.y + (n.y >= 0.0f ? half.y : -half.y),
                          centre.z + (n.z >= 0.0f ? half.z : -half.z)};
        if (Dot(n, corner) + plane.d < 0.0f) {
            return false;
        }
    }
    return true;
}

} // namespace space_detail

/// One node of the tree. Owns its four children. Nodes are made and pruned as the elements move,
/// so a pruned node waits among its tree's spare nodes, with the room its element array grew to,
/// and the next node the tree makes is that one again.
template <class T>
class SpaceNode {
public:
    static constexpr float kLooseness = 1.09f;
    static constexpr int kDepthLimit = 1000;
    /// Elements a new node has room for: most nodes hold a few, so a crowd moving into new
    /// places grows no element array.
    static constexpr std::size_t kElementsReserved = 4;

    /// Nodes pruned from one tree, kept for the nodes it makes next. Owned by the tree; every node
    /// of the tree points to it. Under the address sanitizer nothing is kept.
    struct Spares {
        std::vector<std::unique_ptr<SpaceNode>> nodes;
    };

    SpaceNode(SpaceNode* parent, Vec3 centre, Vec3 half, int depth, Spares* spares = nullptr)
        : parent_(parent), centre_(centre), half_(half), depth_(depth), spares_(spares) {
        elements_.reserve(kElementsReserved);
    }
    virtual ~SpaceNode() = default;
    SpaceNode(const SpaceNode&) = delete;
    SpaceNode& operator=(const SpaceNode&) = delete;

    SpaceNode* GetParent() const { return parent_; }
    SpaceNode* GetChild(int i) const { return children_[i].get(); }
    Vec3 GetCentre() const { return centre_; }
    Vec3 GetHalfExtents() const { return half_; }
    AABB GetBox() const { return AABB{centre_, half_}; }
    T* GetFirstElement() const { return first_; }
    int GetDepth() const { return depth_; }
    bool HasChildren() const { return children_[0] || children_[1] || children_[2] || children_[3]; }
    bool IsEmpty() const { return first_ == nullptr && !HasChildren(); }

    /// Bit 0 when the point lies beyond the centre in x, bit 1 when beyond it in z.
    static int Quadrant(Vec3 point, Vec3 centre) { return (point.x > centre.x ? 1 : 0) | (point.z > centre.z ? 2 : 0); }

    /// Adds the element to the node (the root when placing anew) and pushes it as deep as it fits.
    static void Insert(SpaceNode* node, T* e) {
        const AABB& box = e->GetBounds(false);
        node->GrowToContain(box.center, box.half);
        e->SetSpaceNode(node);
        e->SetSpacePrev(nullptr);
        e->SetSpaceNext(node->first_);
        if (node->first_ != nullptr) {
            node->first_->SetSpacePrev(e);
        }
        node->first_ = e;
        node->elements_.push_back(e);
        PushDown(node, e);
    }

    /// Moves an element held by the node into the deepest child level whose box holds it.
    static void PushDown(SpaceNode* node, T* e) {
        const AABB& box = e->GetBounds(false);
        const Vec3 ec = box.center;
        const Vec3 eh = box.half;
        const int d = node->depth_;
        if (d < kDepthLimit) {
            const int q = Quadrant(ec, node->centre_);
            Vec3 c = node->centre_;
            Vec3 h = node->half_;
            int k = d;
            Vec3 candC;
            Vec3 candH;
            for (;;) {
                candC = c;
                candH = h;
                const float sx = h.x / (2.0f * kLooseness);
                const float sz = h.z / (2.0f * kLooseness);
                candC.x = ec.x > c.x ? c.x + sx : c.x - sx;
                candC.z = ec.z > c.z ? c.z + sz : c.z - sz;
                candH.x = h.x * 0.5f;
                candH.z = h.z * 0.5f;
                // The depth limit also ends the descent: a box of no extent fits every candidate.
                if (k >= kDepthLimit || !space_detail::ContainsAxis(candC.x, candH.x, ec.x, eh.x) ||
                    !space_detail::ContainsAxis(candC.z, candH.z, ec.z, eh.z)) {
                    break;
                }
                h.y *= 0.5f;
                ++k;
                c = candC;
                h.x = candH.x;
                h.z = candH.z;
                SpaceNode* slot = node->children_[q].get();
                if (slot == nullptr) {
                    continue;
                }
                if (slot->depth_ == k) {
                    Unlink(e);
                    Insert(slot, e);
                    return;
                }
                std::unique_ptr<SpaceNode> made = MakeChild(node, Vec3{c.x, 0.0f, c.z}, h, k);
                SpaceNode* fresh = made.get();
                std::unique_ptr<SpaceNode> old = std::move(node->children_[q]);
                node->children_[q] = std::move(made);
                old->parent_ = fresh;
                // The intermediate node must hold what lies below the child it adopts.
                fresh->GrowToContain(old->centre_, old->half_);
                const int oq = Quadrant(old->centre_, fresh->centre_);
                fresh->children_[oq] = std::move(old);
                Unlink(e);
                Insert(fresh, e);
                return;
            }
            if (k != d) {
                if (!node->children_[q]) {
                    node->children_[q] =
                        MakeChild(node, Vec3{candC.x, 0.0f, candC.z}, Vec3{candH.x, h.y * 0.5f, candH.z}, k + 1);
                }
                SpaceNode* slot = node->children_[q].get();
                Unlink(e);
                Insert(slot, e);
                return;
            }
        }
        // The element rests here: every node above must hold it.
        for (SpaceNode* n = node; n != nullptr; n = n->parent_) {
            n->GrowToContain(ec, eh);
        }
    }

    /// Drops the empty child from the parent, then the parent when that leaves it empty, up to
    /// (never including) the root. A dropped node goes among the tree's spares.
    static void Prune(SpaceNode* parent, SpaceNode* child) {
        while (parent != nullptr) {
            for (auto& slot : parent->children_) {
                if (slot.get() == child) {
                    Drop(std::move(slot));
                    break;
                }
            }
            if (!parent->IsEmpty() || parent->parent_ == nullptr) {
                return;
            }
            child = parent;
            parent = parent->parent_;
        }
    }

    /// Takes the element out of its node's list and prunes the node when it is left empty.
    static void Unlink(T* e) {
        SpaceNode* node = e->GetSpaceNode();
        if (node == nullptr) {
            return;
        }
        T* prev = e->GetSpacePrev();
        T* next = e->GetSpaceNext();
        e->SetSpaceNode(nullptr);
        std::erase(node->elements_, e);
        if (prev != nullptr) {
            prev->SetSpaceNext(next);
        } else {
            node->first_ = next;
        }
        if (next != nullptr) {
            next->SetSpacePrev(prev);
        }
        e->SetSpacePrev(nullptr);
        e->SetSpaceNext(nullptr);
        if (node->IsEmpty() && node->parent_ != nullptr) {
            Prune(node->parent_, node);
        }
    }

    /// Appends every element of the subtree: the node's own list, then children 0 to 3.
    static void CollectAll(const SpaceNode* node, std::vector<T*>& out) {
        for (T* e : node->InListOrder()) {
            out.push_back(e);
        }
        for (const auto& child : node->children_) {
            if (child) {
                CollectAll(child.get(), out);
            }
        }
    }

    /// The nearest element the ray hits; hit's distance starts at kNoHit or the best so far.
    static T* CastRayNearest(const SpaceNode* node, const Ray& ray, RayHit& hit, uint32_t flags) {
        T* best = nullptr;
        for (T* e = node->first_; e != nullptr; e = e->GetSpaceNext()) {
            const AABB& box = e->GetBounds(false);
            if (!(RayIntersectsBox(box.center, box.half, ray) < hit.distance)) {
                continue;
            }
            RayHit local;
            e->IntersectRay(ray, local, flags);
            if (local.distance < hit.distance) {
                hit = local;
                best = e;
            }
        }
        for (const auto& child : node->children_) {
            if (child && RayIntersectsBox(child->centre_, child->half_, ray) < hit.distance) {
                if (T* found = CastRayNearest(child.get(), ray, hit, flags)) {
                    best = found;
                }
            }
        }
        return best;
    }

    /// As CastRayNearest, but elements are first offered to the filter (a callable taking T*),
    /// and accepted ones go to their exact test without the box test.
    template <class Filter>
    static T* CastRayNearestFiltered(const SpaceNode* node, const Ray& ray, RayHit& hit, const Filter& filter,
                                     uint32_t setting) {
        T* best = nullptr;
        for (T* e = node->first_; e != nullptr; e = e->GetSpaceNext()) {
            if (!filter(e)) {
                continue;
            }
            RayHit local;
            e->IntersectRay(ray, local, setting);
            if (local.distance < hit.distance) {
                hit = local;
                best = e;
            }
        }
        for (const auto& child : node->children_) {
            if (child && RayIntersectsBox(child->centre_, child->half_, ray) < hit.distance) {
                if (T* found = CastRayNearestFiltered(child.get(), ray, hit, filter, setting)) {
                    best = found;
                }
            }
        }
        return best;
    }

    /// Appends, in visiting order, every element whose exact ray test hits closer than maxDistance.
    static void CollectOnRay(const SpaceNode* node, const Ray& ray, std::vector<T*>& out, bool useSecond,
                             float maxDistance) {
        for (T* e = node->first_; e != nullptr; e = e->GetSpaceNext()) {
            const AABB& box = e->GetBounds(useSecond);
            if (!(RayIntersectsBox(box.center, box.half, ray) < maxDistance)) {
                continue;
            }
            RayHit local;
            e->IntersectRay(ray, local, 100);
            if (local.distance < maxDistance) {
                out.push_back(e);
            }
        }
        for (const auto& child : node->children_) {
            if (child && RayIntersectsBox(child->centre_, child->half_, ray) < maxDistance) {
                CollectOnRay(child.get(), ray, out, useSecond, maxDistance);
            }
        }
    }

    /// Appends the elements inside the volume, with the exact box test for elements of partly
    /// covered nodes. type is what is known of this node already (Inside skips the tests).
    static void CollectInVolumeExact(const SpaceNode* node, std::vector<T*>& out, const ConvexVolume& volume,
                                     IntersectionType type, uint64_t mask, bool useSecond) {
        if (type != IntersectionType::Inside) {
            type = static_cast<IntersectionType>(volume.ClassifyBox(node->centre_, node->half_, mask));
            if (type == IntersectionType::None) {
                return;
            }
            if (type == IntersectionType::Partial) {
                for (T* e : node->InListOrder()) {
                    const AABB& first = e->GetBounds(false);
                    if (!space_detail::CornerTest(volume, first.center, first.half)) {
                        continue;
                    }
                    if (volume.IntersectsBox(e->GetBounds(useSecond))) {
                        out.push_back(e);
                    }
                }
            }
        }
        if (type == IntersectionType::Inside) {
            for (T* e : node->InListOrder()) {
                out.push_back(e);
            }
        }
        for (const auto& child : node->children_) {
            if (child) {
                CollectInVolumeExact(child.get(), out, volume, type, mask, useSecond);
            }
        }
    }

    /// Appends every element whose chosen box passes the corner test of every plane.
    static void CollectInVolume(const SpaceNode* node, std::vector<T*>& out, const ConvexVolume& volume,
                                bool useSecond) {
        VolumeShape shape{volume};
        Walk(node, out, shape, useSecond);
    }

    /// Appends every element whose chosen box comes within the radius of the centre.
    static void CollectInSphere(const SpaceNode* node, std::vector<T*>& out, Vec3 centre, float radius,
                                bool useSecond) {
        SphereShape shape{centre, radius * radius};
        Walk(node, out, shape, useSecond);
    }

    /// Appends every element whose chosen box overlaps the box along x, y and z.
    static void CollectInBox(const SpaceNode* node, std::vector<T*>& out, Vec3 centre, Vec3 half, bool useSecond) {
        BoxShape shape{centre, half};
        Walk(node, out, shape, useSecond);
    }

private:
    friend class Space<T>;

    void GrowToContain(Vec3 c, Vec3 h) {
        const Vec3 low = Vec3::Min(centre_ - half_, c - h);
        const Vec3 high = Vec3::Max(centre_ + half_, c + h);
        if (low == centre_ - half_ && high == centre_ + half_) {
            return;
        }
        centre_ = (low + high) * 0.5f;
        half_ = (high - low) * 0.5f;
        // Rounding of the centre may leave an end a hair inside; widen until both ends hold. Far
        // from the origin that hair is wide next to one step of a small half extent, so the
        // widening starts from the distance to the farther end.
        for (int i = 0; i < 3; ++i) {
            half_[i] = std::max({half_[i], centre_[i] - low[i], high[i] - centre_[i]});
            while (centre_[i] - half_[i] > low[i] || centre_[i] + half_[i] < high[i]) {
                half_[i] = std::nextafter(half_[i], std::numeric_limits<float>::infinity());
            }
        }
    }

    struct VolumeShape {
        const ConvexVolume& volume;
        IntersectionType Classify(Vec3 c, Vec3 h, uint64_t& mask) const {
            return static_cast<IntersectionType>(volume.ClassifyBox(c, h, mask));
        }
        bool Accept(Vec3 c, Vec3 h) const { return space_detail::CornerTest(volume, c, h); }
    };
    struct SphereShape {
        Vec3 centre;
        float radiusSquared;
        IntersectionType Classify(Vec3 c, Vec3 h, uint64_t&) const {
            return space_detail::DistanceSquaredToBox(centre, c, h) < radiusSquared ? IntersectionType::Partial
                                                                                    : IntersectionType::None;
        }
        bool Accept(Vec3 c, Vec3 h) const { return space_detail::DistanceSquaredToBox(centre, c, h) <= radiusSquared; }
    };
    struct BoxShape {
        Vec3 centre;
        Vec3 half;
        IntersectionType Classify(Vec3 c, Vec3 h, uint64_t&) const {
            return space_detail::OverlapsXZ(centre, half, c, h) ? IntersectionType::Partial : IntersectionType::None;
        }
        bool Accept(Vec3 c, Vec3 h) const { return space_detail::OverlapsXYZ(centre, half, c, h); }
    };

    struct StackEntry {
        const SpaceNode* node;
        uint64_t mask;
        IntersectionType type;
    };

    static constexpr size_t kBatchSize = 32;

    struct Batch {
        std::array<T*, kBatchSize> elements;
        std::array<AABB, kBatchSize> boxes;
        size_t count = 0;

        template <class Shape>
        void Flush(const Shape& shape, std::vector<T*>& out) {
            for (size_t i = 0; i < count; ++i) {
                if (shape.Accept(boxes[i].center, boxes[i].half)) {
                    out.push_back(elements[i]);
                }
            }
            count = 0;
        }
    };

    /// The shared walk of the volume, sphere and box queries: an explicit stack of nodes, and the
    /// elements of partly covered nodes tested in batches of 32.
    template <class Shape>
    static void Walk(const SpaceNode* start, std::vector<T*>& out, const Shape& shape, bool useSecond) {
        uint64_t startMask = ~uint64_t{0};
        const IntersectionType startType = shape.Classify(start->centre_, start->half_, startMask);
        if (startType == IntersectionType::None) {
            return;
        }
        // The stack is kept per thread from walk to walk, so that a warm query allocates nothing.
        // A walk started while another is running on the same thread takes a stack of its own.
        static thread_local std::vector<StackEntry> kept;
        static thread_local bool keptInUse = false;
        std::vector<StackEntry> own;
        const bool useKept = !keptInUse;
        std::vector<StackEntry>& stack = useKept ? kept : own;
        struct Release {
            bool active;
            ~Release() {
                if (active) {
                    keptInUse = false;
                }
            }
        } release{useKept};
        keptInUse = true;
        stack.clear();
        if (stack.capacity() < 32) {
            stack.reserve(32);
        }
        stack.push_back({start, startMask, startType});
        Batch batch;
        while (!stack.empty()) {
            const StackEntry entry = stack.back();
            stack.pop_back();
            const SpaceNode* node = entry.node;
            switch (entry.type) {
            case IntersectionType::Inside:
                for (T* e : node->InListOrder()) {
                    out.push_back(e);
                }
                for (const auto& child : node->children_) {
                    if (child) {
                        stack.push_back({child.get(), 0, IntersectionType::Inside});
                    }
                }
                break;
            case IntersectionType::Partial:
                for (T* e : node->InListOrder()) {
                    batch.elements[batch.count] = e;
                    batch.boxes[batch.count] = e->GetBounds(useSecond);
                    if (++batch.count == kBatchSize) {
                        batch.Flush(shape, out);
                    }
                }
                for (const auto& child : node->children_) {
                    if (child) {
                        uint64_t mask = entry.mask;
                        const IntersectionType type = shape.Classify(child->centre_, child->half_, mask);
                        if (type != IntersectionType::None) {
                            stack.push_back({child.get(), mask, type});
                        }
                    }
                }
                break;
            case IntersectionType::None:
                Log(LogLevel::Error, "%s (%s, line %d)", "assert(intersectionTypeNone)",
                    "Code/Project/Engine/SpaceNode", 382);
                break;
            case IntersectionType::Unknown:
                Log(LogLevel::Error, "%s (%s, line %d)", "assert(intersectionTypeUnknown)",
                    "Code/Project/Engine/SpaceNode", 388);
                break;
            }
        }
        batch.Flush(shape, out);
    }

    /// A new child of the parent: a spare node of the tree when one waits, else a new one.
    static std::unique_ptr<SpaceNode> MakeChild(SpaceNode* parent, Vec3 centre, Vec3 half, int depth) {
        Spares* spares = parent->spares_;
        if (spares == nullptr || spares->nodes.empty()) {
            return std::make_unique<SpaceNode>(parent, centre, half, depth, spares);
        }
        std::unique_ptr<SpaceNode> node = std::move(spares->nodes.back());
        spares->nodes.pop_back();
        node->parent_ = parent;
        node->centre_ = centre;
        node->half_ = half;
        node->depth_ = depth;
        return node;
    }

    /// Puts a pruned node, which has no elements and no children, among the spares; frees it when
    /// the tree keeps none.
    static void Drop(std::unique_ptr<SpaceNode> node) {
        if constexpr (kKeepsScratchStorage) {
            if (Spares* spares = node->spares_) {
                node->parent_ = nullptr;
                spares->nodes.push_back(std::move(node));
            }
        }
    }

    SpaceNode* parent_;
    std::array<std::unique_ptr<SpaceNode>, 4> children_;
    Vec3 centre_;
    Vec3 half_;
    /// The node's elements from the first linked to the last: backwards, the order of the list.
    auto InListOrder() const { return elements_ | std::views::reverse; }

    T* first_ = nullptr;
    std::vector<T*> elements_;
    int depth_;
    Spares* spares_;
};

/// A tree: owns its root node and through it every node; never its elements.
template <class T>
class Space {
public:
    using Node = SpaceNode<T>;

    Space(Vec3 centre, Vec3 half) : root_(std::make_unique<Node>(nullptr, centre, half, 0, &spares_)) {}
    virtual ~Space() = default;
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

    Node* GetRoot() const { return root_.get(); }

    void Insert(T* e) { Node::Insert(root_.get(), e); }
    /// Takes the element out of the tree, pruning nodes left empty.
    void Remove(T* e) { Node::Unlink(e); }

    /// Relocates an element whose box has changed: deeper when it still fits its node in x and z,
    /// otherwise anew from the root.
    void Update(T* e) {
        Node* node = e->GetSpaceNode();
        if (node == nullptr) {
            return;
        }
        const AABB& box = e->GetBounds(false);
        if (space_detail::ContainsAxis(node->centre_.x, node->half_.x, box.center.x, box.half.x) &&
            space_detail::ContainsAxis(node->centre_.z, node->half_.z, box.center.z, box.half.z)) {
            Node::PushDown(node, e);
        } else {
            Node::Unlink(e);
            Node::Insert(root_.get(), e);
        }
    }

    void CollectAll(std::vector<T*>& out) const { Node::CollectAll(root_.get(), out); }

    /// The elements inside any of the volumes, each once. With two or more volumes the result is
    /// in ascending address order. firstBits (when given) is set to one entry for each element of
    /// out, telling whether the first volume holds it; callers pass out empty. reserve grows the
    /// lists before collecting.
    void CollectInVolumes(std::vector<T*>& out, const ConvexVolume* volumes, int count, bool useSecond, bool exact,
                          std::vector<bool>* firstBits, bool reserve) const {
        if (count <= 0) {
            return;
        }
        auto collect = [&](std::vector<T*>& into, const ConvexVolume& volume) {
            if (exact) {
                Node::CollectInVolumeExact(root_.get(), into, volume, IntersectionType::Partial, ~uint64_t{0},
                                           useSecond);
            } else {
                Node::CollectInVolume(root_.get(), into, volume, useSecond);
            }
        };
        if (count == 1) {
            if (volumes[0].GetPlaneCount() < 1) {
                return;
            }
            if (reserve && out.capacity() < out.size() + 200) {
                out.reserve(out.size() + 200);
            }
            collect(out, volumes[0]);
            if (firstBits != nullptr) {
                firstBits->assign(out.size(), true);
            }
            return;
        }
        std::vector<T*> scratch;
        if (reserve) {
            scratch.reserve(200 * static_cast<size_t>(count));
        }
        std::vector<T*> first;
        for (int i = 0; i < count; ++i) {
            if (volumes[i].GetPlaneCount() >= 1) {
                collect(scratch, volumes[i]);
            }
            if (i == 0 && firstBits != nullptr) {
                first = scratch;
            }
        }
        std::sort(scratch.begin(), scratch.end(), std::less<T*>());
        scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
        out.insert(out.end(), scratch.begin(), scratch.end());
        if (firstBits != nullptr) {
            firstBits->assign(out.size(), false);
            std::sort(first.begin(), first.end(), std::less<T*>());
            size_t j = 0;
            for (size_t i = 0; i < out.size(); ++i) {
                if (j < first.size() && out[i] == first[j]) {
                    (*firstBits)[i] = true;
                    while (j < first.size() && first[j] == out[i]) {
                        ++j;
                    }
                }
            }
        }
    }

private:
    /// Declared before the root, so that the nodes go first and the spares after them.
    typename Node::Spares spares_;
    std::unique_ptr<Node> root_;
};

} // namespace GAME
