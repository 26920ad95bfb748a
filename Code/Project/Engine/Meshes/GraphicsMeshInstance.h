// One placement of a GraphicsMesh in a region: the mesh reference, the placement frame and
// uniform scale, the mesh-space and region-space boxes, one animation channel and the bone pose
// with the skinning matrices worked out from it, texture and colour overrides, shadow settings,
// the fading of transparency groups that stand between the camera and the hero, and the dissolve
// that makes a model vanish or appear. The scene renderers draw it as a GraphicsRenderable: pass
// i draws face set i.
//
// Owned by whoever places it (an actor, an effect mesh, a door); main thread only. Touching the
// mesh from here may load it at once on the main thread.
#pragma once

#include "Engine/Animation/AnimationChannel.h"
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Scene/GraphicsRenderable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;
class GraphicsTexture;
class MemoryReader;

/// Where a ray met a mesh instance: distance (kNoHit for none), point, and the surface kind the
/// collision mesh names there (0 for a hit on a box).
struct MeshRayHit {
    float distance = kNoHit;
    Vec3 point;
    uint32_t detail = 0;
};

class GraphicsMeshInstance : public GraphicsRenderable {
public:
    static constexpr float kFadeRatePerMs = 0.0013333333f;
    static constexpr const char* kDissolveSkinnedShader = "Shaders/StandardDissolveSkinned.ssh";
    static constexpr const char* kDissolveStaticShader = "Shaders/StandardDissolveStatic.ssh";
    static constexpr const char* kNoTransparencyGroup = "NoTransparency";

    GraphicsMeshInstance();
    ~GraphicsMeshInstance() override;
    GraphicsMeshInstance(const GraphicsMeshInstance&) = delete;
    GraphicsMeshInstance& operator=(const GraphicsMeshInstance&) = delete;

    // --- GraphicsRenderable ---

    /// The face-set count; 0 without a mesh.
    int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) override;
    /// The box around the world box.
    OrientedBox GetBoundingBox(const Region* region) override;
    /// The layer of the style's pass in the pass's shader; 0 when there is none.
    int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) override;
    /// The override shader; else the material's T shader while the pass's group fades, else its
    /// plain shader.
    GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) override;
    /// The style itself.
    Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) override { return style; }
    /// The base texture override, else the material's "baseTexture".
    void* GetPassData(int32_t pass, const Md5Digest& style) override;
    /// The fade of the pass's transparency group (1 without one).
    float GetSortValue(int32_t pass, const Md5Digest& style, const Coords& regionTransform) override;
    bool CastsShadows() override { return castsShadows_; }
    void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                GraphicsSceneRenderer& renderer) override;
    void DumpDebugInfo() override;

    /// Sets the shader values of one pass: material, colour, shadow bias, dissolve, group fade,
    /// texture overrides and bone matrices.
    virtual void SetPassParameters(GraphicsShader2& shader, uint32_t material, int32_t pass);
    /// First index and triangle count of the pass's face set.
    virtual void GetPassRange(int32_t pass, uint32_t& startIndex, uint32_t& count);

    // --- Mesh ---

    GraphicsMesh* GetMesh() const { return mesh_; }
    /// Releases the current mesh and takes the named one through the graphics engine.
    void SetMeshByName(const std::string& fileName);
    /// Takes one more reference to the mesh.
    void SetMesh(GraphicsMesh* mesh);
    void PreloadResources(bool withTextures);
    bool IsReady();

    // --- Placement ---

    const Coords& GetTransform() const { return transform_; }
    void SetTransform(const Coords& frame);
    float GetScale() const { return scale_; }
    void SetScale(float scale);
    /// Centre and half extents in mesh space, scaled.
    const AABB& GetObjectBox() const { return objectBox_; }
    const OrientedBox& GetWorldBox() const { return worldBox_; }
    void SetUnloadedExtent(float extent) { unloadedExtent_ = extent; }
    void UpdateBoundingBox(bool force);

    // --- Look ---

    void SetBaseTexture(const std::string& fileName);
    void SetBumpTexture(const std::string& fileName);
    GraphicsTexture* GetBaseTexture() const { return baseTexture_; }
    GraphicsTexture* GetBumpTexture() const { return bumpTexture_; }
    void SetColor(const std::array<float, 4>& color) { color_ = color; }
    const std::array<float, 4>& GetColor() const { return color_; }
    void SetDiffuseAlpha(float alpha) { diffuseAlpha_ = alpha; }
    void SetCastsShadows(bool casts) { castsShadows_ = casts; }
    void SetShadowBias(float bias) { shadowBias_ = bias; }
    float GetShadowBias() const { return shadowBias_; }
    /// Empty releases the override.
    void SetOverrideShader(const std::string& fileName);
    GraphicsShader2* GetOverrideShader() const { return overrideShader_; }
    /// A value of the owner's that the mesh's shaders receive in every pass after the material's
    /// own, such as how far an expanding effect has grown. Setting a name again replaces its value.
    void SetShaderFloat(const Md5Digest& name, float value);
    void SetShaderVector(const Md5Digest& name, const std::array<float, 4>& value);
    /// The value given under the name (a float in the first element); false when none was given.
    bool GetShaderParameter(const Md5Digest& name, std::array<float, 4>& value) const;

    // --- Dissolve ---

    void StartDissolveOut(int red, int green, int blue, const std::string& texture, float seconds);
    void StartDissolveIn(int red, int green, int blue, const std::string& texture, float seconds);
    float GetDissolveValue() const { return dissolveValue_; }
    bool IsDissolved() const { return dissolved_; }
    bool IsDissolving() const { return dissolvingOut_ || dissolvingIn_; }

    // --- Animation and pose ---

    /// Advances the dissolve and the animation channel; rootMotion gets the channel's root motion
    /// turned into mesh axes and scaled (zero while the channel is idle). With rootOnly the
    /// channel poses the root bone alone.
    void Update(int elapsedMs, Vec3& rootMotion, bool rootOnly);
    int GetNumAnimationChannels() const { return 1; }
    AnimationChannel& GetAnimationChannel(int index) {
        (void)index;
        return channel_;
    }
    const SkeletonPose& GetPose() const { return pose_; }
    /// Asks the processor for the instance and its pose's slots; changes nothing.
    void PrefetchForUpdate() const {
        __builtin_prefetch(this);
        const char* pose = reinterpret_cast<const char*>(&pose_);
        for (size_t offset = 0; offset < sizeof(SkeletonPose); offset += 64) {
            __builtin_prefetch(pose + offset);
        }
    }
    SkeletonPose& GetPose() { return pose_; }
    void SetPose(const SkeletonPose& pose) { pose_ = pose; }
    /// Fills the pose from mesh-space bone frames (a rag doll handing its bones back).
    void SetPoseFromModelSpace(const std::vector<Coords>& frames);
    void SavePose(BinaryWriter& writer) const;
    bool LoadPose(MemoryReader& reader);
    /// True when the channel is idle or the pose holds a bone.
    bool IsPoseReady() const;
    /// Recomputes the skinning matrices; with a wearer whose mesh has bones, against its skeleton.
    void UpdateSkinning(GraphicsMeshInstance* wearer, bool force);
    /// Computes the skinning matrices once, when none exist yet.
    void EnsureSkinning();
    const std::vector<SkinningMatrix>& GetSkinningMatrices() const { return skinning_; }

    // --- Fading groups ---

    /// Marks the named transparency groups that have a face-set box meeting the volume; answers
    /// the face-set count (0 while the mesh is not loaded).
    uint32_t UpdateOcclusion(const ConvexVolume& volume);
    /// Moves marked groups toward the minimum opacity and the others back to 1, then clears the
    /// marks.
    void UpdateGroupFades(int elapsedMs, float minimumOpacity);
    /// The fade of a group; 1 without an entry.
    float GetGroupFade(uint32_t group) const;
    bool IsGroupOccluded(uint32_t group) const { return group < occluded_.size() && occluded_[group]; }

    // --- Picking ---

    /// The nearest hit of a mesh-space ray on the collision mesh. A mesh without one is hit only
    /// with the hit-box flag: on its hit boxes in the pose, scaled, or on its unscaled mesh box
    /// when it has no hit boxes.
    void RayCast(const Ray& ray, MeshRayHit& hit, bool hitBoxes);

private:
    void ReleaseMesh();
    void PlaceWorldBox();
    float PassFade(int32_t pass);
    void StartDissolve(int red, int green, int blue, const std::string& texture, float seconds);

    GraphicsMesh* mesh_ = nullptr;
    GraphicsShader2* overrideShader_ = nullptr;
    float unloadedExtent_ = 0.0f;
    GraphicsTexture* baseTexture_ = nullptr;
    GraphicsTexture* bumpTexture_ = nullptr;
    Coords transform_;
    AnimationChannel channel_;
    SkeletonPose pose_;
    std::vector<SkinningMatrix> skinning_;
    float scale_ = 1.0f;
    AABB objectBox_;
    OrientedBox worldBox_;
    std::array<float, 4> color_{1.0f, 1.0f, 1.0f, 1.0f};
    float diffuseAlpha_ = 0.0f;
    std::vector<float> groupFades_;
    std::vector<bool> occluded_;
    bool castsShadows_ = true;
    float shadowBias_ = 0.01f;
    GraphicsTexture* dissolveTexture_ = nullptr;
    bool dissolvingOut_ = false;
    bool dissolvingIn_ = false;
    int32_t dissolveDurationMs_ = 1;
    float dissolveValue_ = 0.0f;
    std::array<float, 4> dissolveColor_{1.0f, 0.0f, 0.0f, 1.0f};
    bool dissolved_ = false;
    struct OwnerParameter {
        Md5Digest name;
        std::array<float, 4> value{};
        bool isVector = false;
    };
    std::vector<OwnerParameter> ownerParameters_;
    void SetOwnerParameter(const Md5Digest& name, const std::array<float, 4>& value, bool isVector);
};

} // namespace GAME
