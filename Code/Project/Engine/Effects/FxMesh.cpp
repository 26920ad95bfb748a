/*
 * Runs a mesh effect from record to removal. Load reads the names and times, CreateInstance makes
 * the mesh and fetches the animation, Start begins the fade and playback, and Update advances both
 * until the effect can be removed. The flags active_, animationEnded_ and finished_ tie these
 * steps together: the first gates drawing, the second holds removal back while an animation plays,
 * and the third prevents a restart.
 */
#include "Engine/Animation/AnimationChannel.h"
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Effects/EffectWorld.h"
#include "Engine/Effects/Fx.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/Sound/AnimationSound.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Math/Scalar.h"

#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(FxMesh, Fx);

FxMesh::FxMesh() = default;

FxMesh::~FxMesh() {
    // The instance goes first because its channel may still be playing the animation that is
    // unloaded next.
    instance_.reset();
    if (GraphicsEngine* engine = GetGraphicsEngine(); engine != nullptr && animation_ != nullptr) {
        engine->UnloadAnimation(animation_);
    }
}

void FxMesh::Load(const LoadTable& record) {
    Fx::Load(record);
    meshName_ = record.GetString("meshName", "");
    animationName_ = record.GetString("animationName", "");
    attachPoint_ = record.GetString("attachPoint", "");
    loop_ = record.GetBool("loop", false);
    speed_ = record.GetFloat("speed", 0.0f);
    // Record times are in seconds and the fade counts milliseconds, so 0.5 becomes 500.
    fade_.fadeInMs = SaturatingCast<int32_t>(record.GetFloat("fadeInTime", 0.0f) * 1000.0f);
    fade_.fadeOutMs = SaturatingCast<int32_t>(record.GetFloat("fadeOutTime", 0.0f) * 1000.0f);
    fade_.sustainMs = SaturatingCast<int32_t>(record.GetFloat("sustainTime", 0.0f) * 1000.0f);
    // Each named sound plays on the animation event that carries its key's own name.
    for (const char* key : {"sound1", "sound2", "sound3", "sound4"}) {
        animationSounds_.AddSound(HashName(key), record.GetString(key, ""), 100.0f);
    }
}

// Safe to repeat: whatever already exists is kept. Both preloading and Start rely on this, so an
// effect that was never preloaded is still built when it starts.
void FxMesh::CreateInstance() {
    GraphicsEngine* engine = GetGraphicsEngine();
    if (!animationName_.empty() && animation_ == nullptr && engine != nullptr) {
        animation_ = engine->LoadAnimation(animationName_);
    }
    if (!meshName_.empty() && instance_ == nullptr) {
        instance_ = std::make_unique<GraphicsMeshInstance>();
        instance_->SetMeshByName(meshName_);
        instance_->SetTransform(Coords::Identity());
        for (int i = 0; i < instance_->GetNumAnimationChannels(); ++i) {
            instance_->GetAnimationChannel(i).SetOwner(i, this);
        }
    }
}

void FxMesh::PreloadResources(bool withTextures) {
    Fx::PreloadResources(withTextures);
    CreateInstance();
    if (instance_ != nullptr) {
        instance_->PreloadResources(withTextures);
    }
    if (animation_ != nullptr && animation_->GetLoader() != nullptr) {
        animation_->GetLoader()->RequestLoad(animation_, 1, true);
    }
    animationSounds_.RequestLoad();
}

void FxMesh::InitialUpdate() {
    // An effect that its creator already started is not started twice, and one stopped before its
    // first update stays stopped.
    if (!active_ && !finished_) {
        Start();
    }
    Fx::InitialUpdate();
}

void FxMesh::Start() {
    CreateInstance();
    active_ = true;
    fade_.Begin();
    // Without a mesh or an animation, animationEnded_ keeps its initial true, and the fades alone
    // decide how long the effect lives.
    if (instance_ != nullptr && animation_ != nullptr) {
        instance_->GetAnimationChannel(0).Play(animation_, loop_, 0, speed_);
        animationEnded_ = false;
    }
}

// Stopping hides the effect at once but does not remove it. Update does that later, once the fade
// has also run down to None.
void FxMesh::Stop() {
    active_ = false;
    StopAnimation();
    finished_ = true;
}

void FxMesh::StopAnimation() {
    if (instance_ != nullptr) {
        instance_->GetAnimationChannel(0).Stop();
    }
    // Set even without an instance, because Update waits for this flag before it removes the
    // effect.
    animationEnded_ = true;
}

void FxMesh::AddToWorld(const WorldCoords& placement) {
    if (Region* region = placement.GetRegion(); region != nullptr && region->GetWorld() != nullptr) {
        region->GetWorld()->AddEntity(this, placement, false);
    }
}

void FxMesh::Update(int elapsedMs) {
    Fx::Update(elapsedMs);
    if (instance_ == nullptr) {
        return;
    }
    if (fade_.Advance(elapsedMs)) {
        // The tint scales red, green and blue while alpha stays 1, so the fade darkens the mesh
        // and does not change its alpha.
        instance_->SetColor({fade_.tint, fade_.tint, fade_.tint, 1.0f});
    }
    Vec3 rootMotion;
    instance_->Update(elapsedMs, rootMotion, false);
    instance_->UpdateSkinning(nullptr, false);
    // A looping animation never sets animationEnded_ through its "End" event, so such an effect
    // stays until Stop or StopAnimation is called.
    if (IsInWorld() && animationEnded_ && fade_.state == FxFade::State::None) {
        finished_ = true;
        active_ = false;
        // This must stay the last step, as the entity may not be used after it.
        RemoveAndDestroy(*this, "Code/Project/Engine/Effects/FxMesh", __LINE__);
    }
}

void FxMesh::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    Fx::OnAnimationEvent(source, event);
    static const Md5Digest kEnd = HashName("End");
    if (event == kEnd) {
        if (!loop_) {
            StopAnimation();
        }
    } else if (IsInWorld()) {
        // The sounds were registered in Load under the hashes of "sound1" to "sound4", and the
        // event is matched against those.
        animationSounds_.PlayForEvent(*this, event, nullptr);
    }
}

void FxMesh::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    if (!active_ || instance_ == nullptr) {
        return;
    }
    Fx::CollectRenderables(scene, planes);
    // The placement is taken afresh at each collection, so a mesh that follows another Fx is drawn
    // where that one is now.
    instance_->SetTransform(GetRegionCoords().GetRegionCoords());
    scene.AddRenderable(instance_.get(), GetRegion());
}

void FxMesh::UpdateBounds() {
    const Coords placement = GetRegionCoords().GetRegionCoords();
    if (instance_ == nullptr) {
        SetBounds(AABB{placement.t, {1.0f, 1.0f, 1.0f}}, false);
        return;
    }
    const AABB& local = instance_->GetObjectBox();
    Vec3 half;
    for (int axis = 0; axis < 3; ++axis) {
        // Summing the absolute rows, each times its half size, gives the axis-aligned box around
        // the rotated one. A half size of 1 on each axis, turned 45 degrees about y, grows to
        // about 1.41 in x and z and stays 1 in y.
        half += placement.Row(axis).Abs() * local.half[axis];
    }
    SetBounds(AABB{placement.TransformPoint(local.center), half}, false);
}

} // namespace GAME
