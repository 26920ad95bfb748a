/*
 * Encodes water depth for vertices and pairs each acquire of a vertex buffer or water type with
 * its release. An element gives up its old buffer before it takes a new one, and an object does
 * the same with its type. A failed replacement therefore leaves null, not the previous resource.
 */
#include "Engine/Water/WaterObject.h"

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Level/GridRegion.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/Water/WaterType.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>

namespace GAME {

WaterElement::~WaterElement() {
    ReleaseVertexBuffer();
}

uint16_t WaterElement::EncodeDepth(const Vec3& vertex, const TerrainBase* terrain, const GridRegion* gridRegion) {
    // With neither source the ground is 0, so the depth is the vertex's own height; terrain wins
    // when both are given.
    float ground = 0.0f;
    if (terrain != nullptr) {
        ground = terrain->GetHeight(vertex.x, vertex.z);
    } else if (gridRegion != nullptr) {
        ground = gridRegion->GetHeight(vertex.x, vertex.z);
    }
    const float c = std::clamp(vertex.y - ground, 0.0f, 255.0f);
    const uint32_t whole = SaturatingCast<uint32_t>(c);
    // Scaling by 255 keeps the fraction from carrying into the high byte. A depth of 3 gives 768;
    // 300 clamps to 255 and gives 65280.
    return static_cast<uint16_t>(whole * 256u + SaturatingCast<uint32_t>((c - static_cast<float>(whole)) * 255.0f));
}

void WaterElement::ReleaseVertexBuffer() {
    if (vertexBuffer_ && device_ != nullptr) {
        device_->DestroyVertexBuffer(vertexBuffer_);
    }
    vertexBuffer_.reset();
}

RenderVertexBuffer* WaterElement::CreateVertexBuffer(RenderDevice* device, uint32_t bytes, bool dynamic) {
    // Must come before device_ changes, since the old buffer is destroyed through the device
    // stored there.
    ReleaseVertexBuffer();
    device_ = device;
    if (device == nullptr) {
        return nullptr;
    }
    vertexBuffer_ = device->CreateVertexBuffer(
        dynamic ? RenderVertexBuffer::Usage::Dynamic : RenderVertexBuffer::Usage::Static, bytes);
    return vertexBuffer_.get();
}

RenderTexture* WaterElement::GetReflectionTexture() const {
    if (surface_ == nullptr || surface_->reflectionTexture == nullptr) {
        return nullptr;
    }
    return surface_->reflectionTexture->GetColorTexture();
}

WaterObject::WaterObject(uint32_t index, Space<WaterElement>* space, RenderDevice* device, WaterManager* manager)
    : index_(index), space_(space), device_(device), manager_(manager) {}

WaterObject::~WaterObject() {
    ReleaseWaterType();
}

bool WaterObject::AcquireWaterType(const std::string& name) {
    ReleaseWaterType();
    waterType_ = WaterTypeRegistry::Get().Acquire(name);
    return waterType_ != nullptr;
}

void WaterObject::ReleaseWaterType() {
    if (waterType_ != nullptr) {
        WaterTypeRegistry::Get().Release(waterType_);
        // Nulling makes a repeated call harmless, as when the destructor follows an explicit
        // release.
        waterType_ = nullptr;
    }
}

void WaterObject::RemoveFromSpace(WaterElement* element) {
    // A null node means the element is in no tree, so the call does nothing.
    if (space_ != nullptr && element != nullptr && element->GetSpaceNode() != nullptr) {
        space_->Remove(element);
    }
}

} // namespace GAME
