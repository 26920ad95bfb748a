// The mesh's skeleton in a pose: posed bone and attach-point frames, hit boxes that follow their
// bones, and the skinning matrices handed to the shaders.
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Meshes/GraphicsMesh.h"

#include <cmath>

namespace GAME {

namespace {

// Flattens the frame into twelve floats: the three axis rows first, then the translation, so no
// constant fourth column is stored.
SkinningMatrix ToSkinningMatrix(const Coords& frame) {
    return {frame.row0.x, frame.row0.y, frame.row0.z, frame.row1.x, frame.row1.y, frame.row1.z,
            frame.row2.x, frame.row2.y, frame.row2.z, frame.t.x,    frame.t.y,    frame.t.z};
}

} // namespace

// Multiplies local frames from the bone up to its root, child on the left. With bone 5 under root
// 0 the result is (pose5 * bindLocal5) * (pose0 * bindLocal0). An index outside the bone list,
// such as -1, skips the loop and returns the default frame.
Coords GraphicsMesh::GetPosedBoneTransform(const SkeletonPose& pose, int32_t bone) {
    Touch();
    Coords result;
    // Parents were checked on loading, so the walk up ends at a root.
    for (int32_t b = bone; b >= 0 && static_cast<size_t>(b) < bones_.size(); b = bones_[size_t(b)].parent) {
        const MeshBone& meshBone = bones_[size_t(b)];
        result = result * (pose.GetBoneTransform(meshBone.nameHash) * meshBone.bindLocal);
    }
    return result;
}

Coords GraphicsMesh::GetPosedBoneTransformByName(const SkeletonPose& pose, const Md5Digest& nameHash) {
    return GetPosedBoneTransform(pose, FindBone(nameHash));
}

Coords GraphicsMesh::GetAttachPointTransform(const SkeletonPose& pose, const Md5Digest& nameHash) {
    Touch();
    const AttachPoint* point = FindAttachPoint(nameHash);
    if (point == nullptr) {
        return {};
    }
    // Index -1 makes the bone walk return its default frame, so a point with no parent bone is
    // placed by its own frame alone.
    const int32_t bone = IsNullDigest(point->parentHash) ? -1 : FindBone(point->parentHash);
    return point->frame * GetPosedBoneTransform(pose, bone);
}

// The index is checked by at(), which throws std::out_of_range when it is too large.
OrientedBox GraphicsMesh::GetHitBox(uint32_t index, const SkeletonPose& pose) {
    Touch();
    const MeshHitBox& stored = hitBoxes_.at(index);
    OrientedBox box;
    box.half = stored.half;
    for (int i = 0; i < 3; ++i) {
        box.axis[i] = stored.axis[i];
    }
    box.center = stored.center;
    if (stored.bone < 0) {
        return box;
    }
    const Coords frame = box.GetCoords() * GetPosedBoneTransform(pose, stored.bone);
    const float halves[3] = {stored.half.x, stored.half.y, stored.half.z};
    float scaled[3];
    for (int i = 0; i < 3; ++i) {
        const Vec3 axis = frame.Row(i);
        const float length = std::sqrt(Dot(axis, axis));
        // Scale in the posed frame moves from the axis into the half extent, keeping the axis at
        // unit length: a row of length 1.5 with half extent 2 gives a unit axis and 3. A
        // zero-length row is kept as it is to avoid dividing by zero.
        box.axis[i] = length > 0.0f ? axis * (1.0f / length) : axis;
        scaled[i] = halves[i] * length;
    }
    box.half = {scaled[0], scaled[1], scaled[2]};
    box.center = frame.t;
    return box;
}

// Expects matrices to be sized to the bone count already and posed to be this bone's mesh-space
// frame. The inverse bind takes a vertex into bone space, and posed carries it back out to the
// pose.
void GraphicsMesh::WalkSkinning(const SkeletonPose& pose, std::vector<SkinningMatrix>& matrices, int32_t bone,
                                const Coords& posed) {
    const MeshBone& meshBone = bones_[size_t(bone)];
    matrices[size_t(bone)] = ToSkinningMatrix(meshBone.bind.Inverse() * posed);
    // Children occupy one contiguous index range. Passing the parent's finished frame down saves
    // walking back to the root for every bone.
    for (int32_t c = meshBone.firstChild; c < meshBone.firstChild + meshBone.childCount; ++c) {
        const MeshBone& child = bones_[size_t(c)];
        WalkSkinning(pose, matrices, c, pose.GetBoneTransform(child.nameHash) * child.bindLocal * posed);
    }
}

void GraphicsMesh::ComputeSkinningMatrices(const SkeletonPose& pose, std::vector<SkinningMatrix>& matrices) {
    Touch();
    matrices.resize(bones_.size());
    for (size_t b = 0; b < bones_.size(); ++b) {
        if (bones_[b].parent < 0) {
            const MeshBone& root = bones_[b];
            WalkSkinning(pose, matrices, static_cast<int32_t>(b),
                         pose.GetBoneTransform(root.nameHash) * root.bindLocal);
        }
    }
}

void GraphicsMesh::ComputeSkinningMatricesFrom(const SkeletonPose& pose, std::vector<SkinningMatrix>& matrices,
                                               GraphicsMesh& other, const SkeletonPose& otherPose) {
    Touch();
    matrices.resize(bones_.size());
    for (size_t b = 0; b < bones_.size(); ++b) {
        if (bones_[b].parent >= 0) {
            continue;
        }
        const MeshBone& root = bones_[b];
        // Only root bones are looked up in the other mesh. A matched root takes the other
        // skeleton's posed frame, while the bones below it still follow this mesh's own pose and
        // bind frames. An unmatched root falls back to its own pose.
        const int32_t driver = other.FindBone(root.nameHash);
        const Coords posed = driver >= 0 ? other.GetPosedBoneTransform(otherPose, driver)
                                         : pose.GetBoneTransform(root.nameHash) * root.bindLocal;
        WalkSkinning(pose, matrices, static_cast<int32_t>(b), posed);
    }
}

} // namespace GAME
