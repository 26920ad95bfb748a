/*
 * Keeps a fixed pool of ring slots and turns the busy ones into quads for a single draw call.
 * `AddRipple` claims a slot, `Update` ages the busy slots and packs the surviving rings at the
 * start of the vertex buffer, and `Render` draws that prefix, whose length is `rippleCount_`. The
 * slots live apart from the buffers, so rings outlast `ReleaseBuffers` and reappear when
 * `CreateBuffers` ends with `Update(0)`. `SetDevice` has to come before `Render`, which draws
 * nothing without a stored device.
 */
#include "Engine/Water/WaterRippleSet.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/Water/WaterObject.h"
#include "Engine/Water/WaterRenderInterface.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <cstring>

namespace GAME {

namespace {

constexpr const char* kShaderName = "Shaders/Water/WaterRipple.ssh";
// Four corners and six indices per slot give 512 vertices and 768 indices. The highest index is
// 511, so two-byte indices are enough.
constexpr uint32_t kVertexCount = WaterRippleSet::kMaxRipples * 4;
constexpr uint32_t kIndexCount = WaterRippleSet::kMaxRipples * 6;

/// An offset in [-0.2, 0.2) from one draw of the presentation stream.
float Jitter() {
    return static_cast<float>(PresentationRand()) * 0.4f / 2147483648.0f - 0.2f;
}

} // namespace

WaterRippleSet::WaterRippleSet() {
    if (GraphicsEngine* graphics = GetGraphicsEngine()) {
        shader_ = graphics->LoadShader(kShaderName);
    }
}

WaterRippleSet::~WaterRippleSet() {
    ReleaseBuffers();
    if (shader_ != nullptr) {
        if (GraphicsEngine* graphics = GetGraphicsEngine()) {
            graphics->UnloadShader(shader_);
        }
        shader_ = nullptr;
    }
    if (device_ != nullptr && declaration_ != nullptr) {
        device_->DestroyVertexDeclaration(declaration_);
    }
}

void WaterRippleSet::SetDevice(RenderDevice* device) {
    if (device_ != nullptr && declaration_ != nullptr) {
        device_->DestroyVertexDeclaration(declaration_);
    }
    device_ = device;
    if (device_ != nullptr) {
        declaration_ = device_->CreateVertexDeclaration(kWaterVertexElements);
    }
}

void WaterRippleSet::CreateBuffers() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : nullptr;
    if (device == nullptr) {
        return;
    }
    // A repeated call, as after a device restore, replaces the old pair instead of adding to it.
    ReleaseBuffers();
    vertices_ = device->CreateVertexBuffer(RenderVertexBuffer::Usage::Dynamic, kVertexCount * kWaterVertexStride);
    if (vertices_ == nullptr) {
        Engine::Log(Engine::kLogError, "Failed to create vertex buffer of %u vertices for a ripple set.", kVertexCount);
    }
    indices_ = device->CreateIndexBuffer(static_cast<int32_t>(kIndexCount), 2);
    if (indices_ == nullptr) {
        Engine::Log(Engine::kLogError, "Failed to create index buffer for a ripple set.");
    } else if (auto* data = static_cast<uint16_t*>(indices_->Lock())) {
        for (uint32_t q = 0; q < kMaxRipples; ++q) {
            // Slot 3 gives first = 12 and the indices 12, 13, 14, 12, 14, 15. The pattern does not
            // depend on the rings, so it is written once and `Update` touches vertices only.
            const auto first = static_cast<uint16_t>(4 * q);
            const std::array<uint16_t, 6> quad{
                first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                first, static_cast<uint16_t>(first + 2), static_cast<uint16_t>(first + 3)};
            std::memcpy(data + 6 * q, quad.data(), sizeof(quad));
        }
        indices_->Unlock();
    }
    Update(0);
}

void WaterRippleSet::ReleaseBuffers() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    // Falls back to the stored device when the graphics engine is already gone, as can happen
    // during destruction.
    RenderDevice* device = graphics != nullptr ? graphics->GetRenderDevice() : device_;
    if (device != nullptr) {
        if (vertices_ != nullptr) {
            device->DestroyVertexBuffer(vertices_);
        }
        if (indices_ != nullptr) {
            device->DestroyIndexBuffer(indices_);
        }
    }
    vertices_.reset();
    indices_.reset();
    // Stops `Render` until the next `Update` has filled a new buffer. The slots in `ripples_` are
    // left as they are.
    rippleCount_ = 0;
}

// Takes the first free slot and never evicts a busy one. Each value gets its own jitter, so
// splashes at one spot do not produce identical rings.
bool WaterRippleSet::AddRipple(const Vec3& point, float startRadius, float finalRadius) {
    for (Ripple& ripple : ripples_) {
        if (ripple.active) {
            continue;
        }
        ripple.active = true;
        ripple.radius = startRadius + Jitter();
        ripple.finalRadius = finalRadius + Jitter();
        ripple.center.x = point.x + Jitter();
        ripple.center.z = point.z + Jitter();
        // Just above the surface, so the ring is not lost in it.
        ripple.center.y = point.y + 0.01f;
        return true;
    }
    return false;
}

// Without a vertex buffer the rings neither age nor free their slots.
void WaterRippleSet::Update(int32_t elapsedMs) {
    if (vertices_ == nullptr) {
        return;
    }
    // Cleared before the lock, so a failed lock leaves nothing to draw instead of an outdated
    // count.
    rippleCount_ = 0;
    auto* out = static_cast<WaterVertex*>(vertices_->Lock());
    if (out == nullptr) {
        return;
    }
    for (Ripple& ripple : ripples_) {
        if (!ripple.active) {
            continue;
        }
        // Tested before growing, so a ring that reached its final radius in the last update was
        // still written once. A ring that starts at 0.5 with a final radius of 0.4 is freed
        // without ever being drawn.
        if (ripple.radius >= ripple.finalRadius) {
            ripple.active = false;
            continue;
        }
        ripple.radius =
            std::min(ripple.finalRadius, ripple.radius + static_cast<float>(elapsedMs) * 0.001f * rippleSpeed_);
        const float r = ripple.radius;
        const Vec3& c = ripple.center;
        // The ring has faded out completely at 1/1.05 of its final radius.
        const float fade = 255.0f - 255.0f * std::clamp(r * 1.05f / ripple.finalRadius, 0.0f, 1.0f);
        const uint32_t color = static_cast<uint32_t>(fade) << 24;
        // Indexed by the rings written so far, not by slot, so free slots leave no gaps in the
        // drawn range.
        WaterVertex* quad = out + 4 * rippleCount_;
        quad[0] = {c.x + r, c.y, c.z + r, 1.0f, 1.0f, 1.0f, 0.0f, color};
        quad[1] = {c.x - r, c.y, c.z + r, 0.0f, 1.0f, 1.0f, 0.0f, color};
        quad[2] = {c.x - r, c.y, c.z - r, 0.0f, 0.0f, 1.0f, 0.0f, color};
        quad[3] = {c.x + r, c.y, c.z - r, 1.0f, 0.0f, 1.0f, 0.0f, color};
        ++rippleCount_;
    }
    vertices_->Unlock();
}

OrientedBox WaterRippleSet::GetBoundingBox(const Region* /*region*/) {
    // The rings are drawn with the water, which has the box the renderer culls by.
    OrientedBox box;
    box.center = {0.0f, 0.0f, 0.0f};
    box.half = {0.0f, 0.0f, 0.0f};
    return box;
}

int32_t WaterRippleSet::GetPassLayer(int32_t /*pass*/, const Md5Digest& style, int32_t /*deviceClass*/) {
    if (shader_ == nullptr) {
        return 0;
    }
    const uint32_t pass = shader_->FindPass(style);
    return pass != GraphicsShader2::kNoPass ? static_cast<int32_t>(shader_->GetPassLayer(pass)) : 0;
}

void WaterRippleSet::Render(const RenderItem& item, const Md5Digest& /*style*/, GraphicsCanvas& canvas,
                            GraphicsSceneRenderer& renderer) {
    RenderDevice* device = device_;
    if (rippleCount_ == 0 || shader_ == nullptr || vertices_ == nullptr || indices_ == nullptr || device == nullptr) {
        return;
    }
    device->SetIndices(indices_.get());
    device->SetStreamSource(0, vertices_.get(), 0, kWaterVertexStride);
    shader_->PushParameters();
    device->SetVertexDeclaration(declaration_.get());
    SetWaterFrameMatrices(*shader_, item.regionTransform, renderer.GetViewProjection());
    shader_->BeginPass("WaterRippleSet");
    // Three rings draw 12 vertices and 6 triangles from the front of both buffers.
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, static_cast<int32_t>(4 * rippleCount_),
                                 static_cast<int32_t>(2 * rippleCount_), 0, "");
    shader_->PopParameters();
}

} // namespace GAME
