/*
 * Carries an effect through the life of an entity. Load or SetEffectFile takes the file resource;
 * Update waits until it is loaded, builds the Effect, and from then on feeds it opacity, anchors
 * and coordinates and takes its bounds back. Update also destroys the entity after the effect has
 * finished, if asked to. A start or stop requested before the effect exists is kept in running_
 * and applied when it is built.
 */
#include "Engine/Effects/EffectEntity.h"

#include "Engine/Effects/Effect.h"
#include "Engine/Effects/EffectResource.h"
#include "Engine/Effects/EffectWorld.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <algorithm>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(EffectEntity, Entity);

EffectEntity::EffectEntity() = default;

// The effect goes before the file it was built from. The release goes through the file's own
// manager, so it does not depend on the global manager pointer.
EffectEntity::~EffectEntity() {
    effect_.reset();
    if (effectFile_ != nullptr && effectFile_->GetManager() != nullptr) {
        effectFile_->GetManager()->ReleaseResource(effectFile_);
    }
}

void EffectEntity::Load(const LoadTable& record) {
    Entity::Load(record);
    const std::string file = record.GetString("effectFile", "");
    if (!file.empty()) {
        SetEffectFile(file);
    }
    const std::string type = record.GetString("emitterType", "Standard");
    if (type.empty() || type == "Standard") {
        useBones_ = false;
        allBones_ = false;
    } else if (type == "BoneList") {
        useBones_ = true;
    } else if (type == "AllBones") {
        useBones_ = true;
        allBones_ = true;
    }
    anchored_ = record.GetBool("Anchored", false);
    boneList_.clear();
    record.GetStringArray("boneList", boneList_);
}

// Without a manager the present file and effect stay. Otherwise, dropping the effect makes Update
// build another once the new file is loaded.
void EffectEntity::SetEffectFile(const std::string& fileName) {
    EffectResourceManager* manager = GetEffectResourceManager();
    if (manager == nullptr) {
        return;
    }
    effect_.reset();
    if (effectFile_ != nullptr) {
        manager->ReleaseResource(effectFile_);
    }
    effectFile_ = manager->GetResource(fileName);
}

void EffectEntity::PreloadResources(bool withTextures) {
    Entity::PreloadResources(withTextures);
    if (effectFile_ != nullptr && effectFile_->GetLoader() != nullptr) {
        effectFile_->GetLoader()->RequestLoad(effectFile_, 1, true);
    }
    if (effect_ != nullptr) {
        effect_->RequestResources(true);
    }
}

void EffectEntity::StartEffect() {
    running_ = true;
    if (effect_ != nullptr) {
        effect_->Start();
    }
}

void EffectEntity::StopEffect() {
    running_ = false;
    if (effect_ != nullptr) {
        effect_->Stop();
    }
}

void EffectEntity::AddToWorld(const WorldCoords& placement, bool destroyWhenFinished) {
    if (Region* region = placement.GetRegion(); region != nullptr && region->GetWorld() != nullptr) {
        region->GetWorld()->AddEntity(this, placement, false);
    }
    destroyWhenFinished_ = destroyWhenFinished;
}

bool EffectEntity::HasLiveParticles() const {
    return effect_ != nullptr && effect_->HasParticles();
}

void EffectEntity::RefreshEffectData() {
    if (effect_ != nullptr && effectFile_ != nullptr) {
        effect_->Restart(effectFile_->GetEffectData());
    }
}

void EffectEntity::SetEmitterSegments(const std::vector<std::pair<Vec3, Vec3>>& pairs, uint32_t flags) {
    segmentsSet_ = true;
    segments_.clear();
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Vec3 start = pairs[i].first;
        Vec3 end = pairs[i].second;
        // Pairs less than about 0.032 apart get a tiny fixed offset instead, so that a single
        // point still has a direction: a distance of 0.02 squares to 0.0004, below the limit, and
        // becomes about 0.0017.
        if ((end - start).LengthSquared() < 0.001f) {
            end = start + Vec3(0.001f, 0.001f, 0.001f);
        }
        // Bit i of flags belongs to segment i: flags 5 marks segments 0 and 2. Segments from 32 on
        // get 0, as shifting a 32-bit value that far is undefined.
        segments_.push_back({start, end, (start - end).Length(), i < 32 ? (flags >> i) & 1u : 0u});
    }
    UpdateBounds();
}

// False while the file is still loading, which keeps Update from destroying an entity that is only
// waiting.
bool EffectEntity::FileFailed() const {
    // The loader marks a file it could not read or parse as loaded all the same; only the
    // missing data tells.
    return effectFile_ == nullptr ||
           (effectFile_->GetLoadState() == ResourceLoadState::Loaded && effectFile_->GetData() == nullptr);
}

bool EffectEntity::IsEffectFinished() const {
    return effect_ != nullptr ? effect_->IsFinished() : FileFailed();
}

void EffectEntity::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    Entity::CollectRenderables(scene, planes);
    if (effect_ != nullptr) {
        effect_->CollectRenderables(scene, &planes);
    }
    if (scene.HasPassFlags(ScenePass::kLightMarkers)) {
        DebugRenderManager::Instance().AddOrientedBox(GetRegion(), GetBounds(false), {1.0f, 1.0f, 1.0f, 1.0f});
    }
}

// localBox_ is relative to the entity's position and is only moved here, not rotated.
void EffectEntity::UpdateBounds() {
    const Vec3 position = GetCoords().GetOrigin().GetRegionPosition();
    SetBounds(AABB{localBox_.center + position, localBox_.half}, false);
}

void EffectEntity::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    PickEffectSphere(*this, ray, hit);
}

void EffectEntity::Update(int elapsedMs) {
    Entity::Update(elapsedMs);
    const float step = static_cast<float>(elapsedMs) * 0.001f;
    // Opacity moves by 1 per second and stops at the target: 16 ms change it by 0.016, and a full
    // fade takes one second.
    opacity_ = opacity_ < targetOpacity_ ? std::min(opacity_ + step, targetOpacity_)
                                         : std::max(opacity_ - step, targetOpacity_);

    // A file that failed to load also arrives here as loaded; its empty definition list gives an
    // effect without emitters, which is finished at once.
    if (effect_ == nullptr && effectFile_ != nullptr && effectFile_->GetLoadState() == ResourceLoadState::Loaded) {
        effect_ = std::make_unique<Effect>(effectFile_->GetEffectData());
        effect_->SetOwner(this);
        effect_->SetAnchored(anchored_);
        if (running_) {
            effect_->Start();
        } else {
            effect_->Stop();
        }
    }

    if (GetRegion() != nullptr && effect_ != nullptr) {
        effect_->SetIntensity(opacity_);
        if (anchored_) {
            // The anchors are read again on each update, so they follow a moving parent. Without a
            // parent both fall on the entity's own origin.
            if (Entity* parent = GetParent()) {
                anchor1_ = parent->GetAttachPointCoords(HashName("Anchor1")).GetOrigin();
                anchor2_ = parent->GetAttachPointCoords(HashName("Anchor2")).GetOrigin();
            } else {
                anchor1_ = GetCoords().GetOrigin();
                anchor2_ = anchor1_;
            }
            effect_->AddAnchorPosition(anchor1_);
            effect_->AddSecondAnchorPosition(anchor2_);
        }
        // Starts from the last box, because an effect without emitters leaves it as it is.
        AABB box = localBox_;
        effect_->Update(GetCoords(), effectFile_->GetEffectData(), box);
        localBox_ = box;
        UpdateBounds();
    } else if (effect_ != nullptr || !FileFailed()) {
        // Either the effect is outside any region or its file is still loading; the entity is kept
        // in both cases.
        return;
    }

    // An effect whose file never loaded has nothing left to play: it counts as finished, so that
    // such entities do not pile up.
    if (!IsEffectFinished()) {
        return;
    }
    // Nothing may use the entity once it is destroyed, so this has to stay the last step.
    // destroyWithParent_ acts here when the effect finishes while the entity is attached; with
    // neither switch set, a finished entity stays.
    if (destroyWhenFinished_) {
        RemoveAndDestroy(*this, "Code/Project/Engine/Effects/EffectEntity", __LINE__);
    } else if (destroyWithParent_ && GetParent() != nullptr) {
        GetParent()->DetachEntity(this);
        ObjectManager::Instance().DestroyObject(this, "Code/Project/Engine/Effects/EffectEntity", __LINE__);
    }
}

} // namespace GAME
