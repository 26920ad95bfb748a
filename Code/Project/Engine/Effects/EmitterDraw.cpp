/*
 * Answers the renderer's questions about an emitter and draws its particles as textured quads.
 * CollectRenderables queues the emitter and its light; Render then splits the live particles into
 * batches that fit the shared dynamic buffers and passes each to DrawBatch. A batch is sorted by
 * texture frame, so that each frame in use costs one draw call. Render must size frameGroups_
 * before DrawBatch runs, since DrawBatch takes the number of valid frames from it.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectDraw.h"
#include "Engine/Effects/Emitter.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/Scene/LightKinds.h"
#include "Utility/Log.h"

#include <algorithm>
#include <new>

namespace GAME {

// The answer is one pass when the shader has a pass for this style and none otherwise; deviceClass
// plays no part.
int32_t Emitter::GetNumPasses(const Md5Digest& style, int32_t deviceClass) {
    return shader_ != nullptr && shader_->FindPass(style) != GraphicsShader2::kNoPass ? 1 : 0;
}

OrientedBox Emitter::GetBoundingBox(const Region* region) {
    // Particles of an emitter that is not anchored lie around its location.
    AABB box = bounds_;
    if (!anchored_) {
        box.center += frame_.GetOrigin().GetRegionPosition();
    }
    return ToOrientedBox(box);
}

int32_t Emitter::GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) {
    if (shader_ == nullptr) {
        return 0;
    }
    const uint32_t index = shader_->FindPass(style);
    return index != GraphicsShader2::kNoPass ? static_cast<int32_t>(shader_->GetPassLayer(index)) : 0;
}

void* Emitter::GetPassData(int32_t pass, const Md5Digest& style) {
    return texture_;
}

void Emitter::CollectRenderables(GraphicsSceneRenderer& renderer, const ConvexVolume* frustum) {
    if (!renderer.HasPassFlags(ScenePass::kEffects)) {
        return;
    }
    if (light_ != nullptr) {
        float intensity = intensity_;
        // A night-only light is scaled by the night level. Without an environment manager there is
        // no level to read, and it keeps its full intensity.
        if (lightOnlyAtNight_ && TheEngine().GetEnvironmentManager() != nullptr) {
            intensity *= gEngine->GetEnvironmentManager()->GetNightLevel();
        }
        light_->SetIntensity(intensity);
        // Without a view volume there is nothing to test the light's sphere against.
        if (frustum != nullptr) {
            light_->CollectRenderables(renderer, *frustum);
        }
    }
    // The light above is handled even while updated_ is false; only the particles wait for it and
    // for an owner, whose region the renderer needs.
    if (updated_ && owner_ != nullptr) {
        renderer.AddRenderable(this, owner_->GetRegion());
    }
}

void Emitter::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                     GraphicsSceneRenderer& renderer) {
    if (texture_ == nullptr || shader_ == nullptr) {
        return;
    }
    // Set before the particle count is tested, so an emitter with no live particles still counts
    // as drawn, while one without a texture or shader does not.
    drawn_ = true;
    if (count_ == 0) {
        return;
    }
    const size_t frameCount = texture_->GetFrameCount();
    if (frameCount == 0) {
        return;
    }
    // Every group gets room for the whole pool, since all particles may share one frame. The
    // groups are rebuilt only when the frame count changes or the pool outgrows them, which keeps
    // allocation out of DrawBatch.
    if (frameGroups_.size() != frameCount || (!frameGroups_.empty() && frameGroups_[0].capacity() < pool_.size())) {
        try {
            frameGroups_.assign(frameCount, {});
            for (auto& group : frameGroups_) {
                group.reserve(pool_.size());
            }
        } catch (const std::bad_alloc&) {
            // Empty groups no longer match the frame count, so the next Render tries the
            // allocation again.
            frameGroups_.clear();
            const auto capacity = static_cast<uint32_t>(pool_.size());
            if (owner_ != nullptr) {
                Log(LogLevel::Error, "Failed to allocate face group of %u particles in effect '%s'.", capacity,
                    owner_->GetObjectName());
            } else {
                Log(LogLevel::Error, "Failed to allocate face group of %u particles.", capacity);
            }
            return;
        }
    }
    RenderDynamicVertexBuffer* vertices = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    if (vertices == nullptr || indices == nullptr) {
        return;
    }
    // Particles of an anchored emitter need no shift; the others are stored around its location,
    // which is first brought through the item's region transform.
    const Vec3 offset =
        anchored_ ? Vec3{} : item.regionTransform.TransformPoint(frame_.GetOrigin().GetRegionPosition());
    // The shared buffers hold fewer particles than a full pool: the particles go in batches that
    // fit them.
    const auto perBatch = static_cast<uint32_t>(std::min<int64_t>(
        {vertices->GetCapacity() / (kVertexStride * kVerticesPerParticle),
         static_cast<int64_t>(indices->GetCapacity() / kIndicesPerParticle), static_cast<int64_t>(count_)}));
    // A batch size of 0 would keep the loop below from ever advancing.
    if (perBatch == 0) {
        return;
    }
    shader_->PushParameters();
    shader_->SetMatrix4x4(GetEffectShaderNames().objectToScreen, 0, MatrixRows(renderer.GetViewProjection()));
    for (uint32_t first = 0; first < count_; first += perBatch) {
        if (!DrawBatch(canvas, first, std::min(perBatch, count_ - first), offset)) {
            // Leaving the loop instead of returning keeps the parameter pop below paired with its
            // push.
            break;
        }
    }
    shader_->PopParameters();
}

bool Emitter::DrawBatch(GraphicsCanvas& canvas, uint32_t first, uint32_t count, Vec3 offset) {
    RenderDynamicVertexBuffer* vertices = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    RenderDevice* device = canvas.GetDevice();
    for (auto& group : frameGroups_) {
        // Clearing keeps the capacity that Render reserved.
        group.clear();
    }
    void* vertexMemory = vertices->Lock(static_cast<int32_t>(count) * kVertexStride * kVerticesPerParticle);
    if (vertexMemory == nullptr) {
        return false;
    }
    WriteVertices(static_cast<ParticleVertex*>(vertexMemory), first, count, offset);
    const auto groups = static_cast<uint32_t>(frameGroups_.size());
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t frame = pool_[first + k].frame;
        if (frame >= groups) {
            Log(LogLevel::Error, "Particle using invalid frame %u of %u frames.", frame, groups);
            // The particle moves to frame 0 instead of being dropped, so every particle lands in
            // exactly one group and the index count checked below comes out whole.
            frame = 0;
        }
        // Groups hold the number of a particle's first vertex, counted from the start of this
        // batch and not from the pool.
        frameGroups_[frame].push_back(k * kVerticesPerParticle);
    }
    vertices->Unlock();

    auto* indexMemory = static_cast<uint32_t*>(indices->Lock(count * kIndicesPerParticle));
    if (indexMemory == nullptr) {
        return false;
    }
    uint32_t written = 0;
    for (const auto& group : frameGroups_) {
        for (uint32_t v : group) {
            // Two triangles share the diagonal from v to v + 2 and wind the same way. For v = 4
            // they are 6, 5, 4 and 4, 7, 6.
            const uint32_t quad[kIndicesPerParticle] = {v + 2, v + 1, v, v, v + 3, v + 2};
            std::copy(std::begin(quad), std::end(quad), indexMemory + written);
            written += kIndicesPerParticle;
        }
    }
    indices->Unlock();
    if (written < count * kIndicesPerParticle || device == nullptr) {
        return false;
    }

    // The stream begins at this lock's offset, which is why the indices can count from 0 in every
    // batch.
    device->SetDynamicStreamSource(0, vertices, vertices->GetLockOffset(), kVertexStride);
    device->SetDynamicIndices(indices);
    device->SetVertexDeclaration(declaration_.get());
    auto start = static_cast<int32_t>(indices->GetLockStartIndex());
    for (size_t g = 0; g < frameGroups_.size(); ++g) {
        const auto size = static_cast<int32_t>(frameGroups_[g].size());
        if (size == 0) {
            continue;
        }
        shader_->PushParameters();
        shader_->SetTexture(GetEffectShaderNames().baseTexture, 0, texture_->GetFrame(g));
        shader_->BeginPass("Emitter");
        device->DrawIndexedPrimitive(PrimitiveType::TriangleList, start,
                                     static_cast<int32_t>(count) * kVerticesPerParticle, 2 * size, 0, "Emitter");
        shader_->PopParameters();
        // The groups lie back to back in the index buffer in frame order. Groups of 3, 0 and 2
        // particles draw 6 triangles from the lock's start and then 4 triangles from 18 indices
        // further on; the empty group is skipped and moves nothing.
        start += size * kIndicesPerParticle;
    }
    return true;
}

} // namespace GAME
