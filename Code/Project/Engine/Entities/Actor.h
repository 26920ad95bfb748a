// The entity with a body: a GraphicsMeshInstance built from the mesh its record names, with
// textures, a tint, a scale, an animated skeleton and a physics body. Every visible game object
// derives from it (items, fixed items, props, projectiles, markers, characters). It turns the
// entity hooks into mesh work: bounds from the mesh box, ray and hit-box tests, attachment points
// taken from the mesh, drawing with shadows, tint and the fading of parts that hide the player,
// the animation update with root motion, the animation events that shake the camera or bend
// grass, a saved skeleton pose for rag dolls, and the entities the mesh file asks to carry.
//
// Owned by the ObjectManager; it owns its mesh instance. Records load on the level-loading
// thread; everything else is main thread only.
#pragma once

#include "Engine/Entities/Entity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class GraphicsAnim;
class GraphicsMeshInstance;
class PhysicsMesh;
class SkeletonPose;

class ActorConfigCommand;

class Actor : public Entity {
    GAME_DECLARE_CLASS(Actor)

public:
    static constexpr const char* kDefaultMeshName = "invalidMesh";
    /// The half size of the box used while the mesh loads when the record gives none.
    static constexpr float kUnloadedExtent = 10.0f;
    static constexpr float kBrightnessBoost = 0.6f;

    Actor();
    ~Actor() override;

    // --- Hooks added by actors ---

    virtual bool IsCharacter() const { return false; }
    /// Runs after the skeleton is posed, before skinning.
    virtual void AdjustPose() {}
    /// The "SimpleStringFormat" text filled with the description.
    virtual std::wstring GetDisplayName(bool flag) const;
    /// Takes the command: a network game hands a replicated one to the engine's network shim;
    /// otherwise it executes here and now, inside the caller's call.
    void SubmitConfigCommand(std::unique_ptr<ActorConfigCommand> command);
    /// Executes the command and frees it.
    void ExecuteConfigCommand(std::unique_ptr<ActorConfigCommand> command);
    /// Replaces the caller's pose with the instance's, bone for bone.
    virtual void CopyPose(SkeletonPose& pose) const;
    /// Takes the pose, runs AdjustPose and recomputes the skinning matrices.
    virtual void ApplyPose(const SkeletonPose& pose);
    /// Extra brightness when drawn.
    virtual float GetAmbientBoost() const { return 0.0f; }
    /// Runs at the start of every Update.
    virtual void PreAnimationUpdate(int elapsedMs) {}

    // --- Entity ---

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void AddMapMarkers(std::vector<MapMarker>& markers) override;
    void OnAddedToLevel(Level& level) override;
    void CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) override;
    /// The collision mesh of the mesh; null without one.
    PhysicsMesh* GetPhysicsMesh() const override;
    bool GetOrientedBox(OrientedBox& out) const override;
    void UpdateBounds() override;
    bool IsSolid() const override { return true; }
    int GetNumHitBoxes() const override;
    OrientedBox GetHitBox(int index) const override;
    Vec3 GetMeshCenter() const override;
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    void InitialUpdate() override;
    void UpdateTransparency(const std::vector<ConvexVolume>& occluders) override;
    WorldCoords GetAttachPointCoords(const Md5Digest& pointHash) const override;
    float GetRadius() const override;
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    bool IsLoaded() const override;
    /// A rigid body, unless the actor is a rag doll.
    void CreatePhysicsObject() override;
    void Update(int elapsedMs) override;
    void PrefetchForUpdate(int step) const override;

    // --- Mesh ---

    void SetMesh(const std::string& name);
    void ReloadMesh() { SetMesh(meshName_); }
    const std::string& GetMeshName() const { return meshName_; }
    /// A name replaces the instance's texture; an empty one restores the actor's own (the
    /// record's, unless SetOwnBaseTexture chose another).
    void SetBaseTexture(const std::string& name);
    /// Makes the texture the actor's own, the one an empty SetBaseTexture goes back to: the skin a
    /// player chose, which a worn garment covers only while it is worn.
    void SetOwnBaseTexture(const std::string& name) { baseTexture_ = name; }
    void SetBumpTexture(const std::string& name);
    /// Marker kinds call it before their records are read.
    void SetDefaultMeshName(const std::string& name) { defaultMeshName_ = name; }
    void SetScale(float scale);
    float GetScale() const { return scale_; }
    float GetBaseScale() const { return baseScale_; }
    void SetColor(const std::array<float, 4>& color) { color_ = color; }
    const std::array<float, 4>& GetColor() const { return color_; }
    void SetBrightnessBoost(bool boost) { brightnessBoost_ = boost; }
    /// Whether the detail map marks the actor as a quest item ("DisplayAsQuestItem").
    bool IsDisplayedAsQuestItem() const { return displayAsQuestItem_; }
    void SetDisplayedAsQuestItem(bool shown) { displayAsQuestItem_ = shown; }
    GraphicsMeshInstance* GetMeshInstance() const { return meshInstance_.get(); }
    float GetActorRadius() const { return actorRadius_; }
    float GetActorHeight() const { return actorHeight_; }
    uint32_t GetLastDrawnFrame() const { return lastDrawnFrame_; }
    bool CastsShadows() const { return castsShadows_; }
    const std::string& GetDescription() const { return description_; }
    bool IsReadyToDraw() const { return readyToDraw_; }
    float GetMaxTransparency() const { return maxTransparency_; }
    bool AllowsTransparency() const { return allowTransparency_; }
    bool HasSavedPose() const { return hasSavedPose_; }
    /// True once the dissolve-out of the instance has finished.
    bool IsDissolvedAway() const;
    /// True when the mesh carries rag-doll bodies.
    bool HasRagDollData() const;
    /// Raises the created flag without creating the mesh's entities.
    void MarkMeshAttachmentsCreated() { meshAttachmentsCreated_ = true; }
    bool AreMeshAttachmentsCreated() const { return meshAttachmentsCreated_; }
    /// The actor's frame composed with the point's posed frame (unscaled), or the actor's own
    /// frame when the mesh has no such point.
    WorldCoords GetAttachPointCoordsOrOrigin(const Md5Digest& pointHash) const;

    // --- Animation ---

    void PlayAnimation(int channel, GraphicsAnim* animation, bool loop, int32_t blendMs, float speed);
    void SetAnimationSpeed(int channel, float speed);
    void StopAnimations();
    /// Hands the velocity to the actor's rigid body through the physics engine.
    void SetVelocity(Vec3 velocity);
    /// The root motion of the last update in world axes.
    const Vec3& GetMotionVector() const { return motionVector_; }

    /// The in-game screen marks the actors it aims at or labels.
    void SetHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool IsHighlighted() const { return highlighted_; }
    /// The name plate calls it before raising the brightness boost; nothing here.
    virtual void NotifyHighlighted() {}
    /// Monsters pass red at alpha 0.3; nothing here.
    virtual void SetHighlightColor(const std::array<float, 4>& color) {}

private:
    /// Creates the entities the mesh lists at their points, once its resource has loaded. A
    /// record that already appears among this actor and its parents is skipped, so a mesh that
    /// carries itself cannot recurse.
    void CreateMeshAttachments();
    /// True when the record is this actor's own or one of its parents'.
    bool IsRecordInParentChain(const std::string& recordName) const;
    Actor* GetParentActor() const;

    bool meshAttachmentsCreated_ = false;
    bool highlighted_ = false;
    std::string meshName_;
    std::unique_ptr<GraphicsMeshInstance> meshInstance_;
    bool castsShadows_ = true;
    std::string defaultMeshName_ = kDefaultMeshName;
    std::string baseTexture_;
    std::string bumpTexture_;
    Vec3 motionVector_;
    float actorRadius_ = 1.0f;
    float actorHeight_ = 1.0f;
    bool allowTransparency_ = false;
    float maxTransparency_ = 0.5f;
    bool hasSavedPose_ = false;
    uint32_t lastDrawnFrame_ = 0;
    std::string description_;
    std::array<float, 4> color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool brightnessBoost_ = false;
    float scale_ = 1.0f;
    float baseScale_ = 1.0f;
    bool displayAsQuestItem_ = false;
    bool readyToDraw_ = true;
};

} // namespace GAME
