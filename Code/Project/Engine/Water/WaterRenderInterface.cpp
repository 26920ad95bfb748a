/*
 * Gathers the visible water once and then replays that list for up to five passes: blocks, river
 * segments and three wave sub-passes. CollectVisible must run first, since the pass count, bounds
 * and draws all read the list it leaves. Render sets the frame matrices and sends the pass to
 * RenderElements or RenderWaves, which bind the shared indices and declaration and draw the
 * matching elements. Shader values are changed between a push and a pop, so nothing set for one
 * pass stays behind for the next.
 */
#include "Engine/Water/WaterRenderInterface.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterObject.h"
#include "Engine/Water/WaterType.h"

#include <algorithm>
#include <limits>

namespace GAME {

namespace {

// Digests of the style, matrix and texture names by which shader passes and parameters are looked
// up.
struct Names {
    Md5Digest emissiveStyle = HashName("emissiveStyle");
    Md5Digest fogStyle = HashName("fogStyle");
    Md5Digest waterBlockStyle = HashName("waterBlockStyle");
    Md5Digest waterBlockReflectStyle = HashName("waterBlockReflectStyle");
    Md5Digest waterPathStyle = HashName("waterPathStyle");
    Md5Digest waterPathReflectStyle = HashName("waterPathReflectStyle");
    Md5Digest objectToScreenMatrix = HashName("objectToScreenMatrix");
    Md5Digest objectToWorldMatrix = HashName("objectToWorldMatrix");
    Md5Digest reflectTexture = HashName("reflectTexture");
    Md5Digest baseTexture = HashName("baseTexture");
};

const Names& GetNames() {
    // Hashed once, on first use, so drawing pays only for the lookup.
    static const Names names;
    return names;
}

// Without a graphics engine reflections count as off. GetPassName and Render both ask here, so the
// reflecting pass and the reflection texture are switched by the same setting.
bool ReflectionsOn() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr && graphics->AreReflectionsEnabled();
}

} // namespace

void SetWaterFrameMatrices(GraphicsShader2& shader, const Coords& regionToScene, const Mat4& viewProjection) {
    const Names& names = GetNames();
    const Mat4 world = CoordsToMatrix(regionToScene);
    shader.SetMatrix4x4(names.objectToWorldMatrix, 0, MatrixRows(world));
    // The world matrix applies first and the camera second, so the order of the factors matters.
    // The values go into the shader's current parameters, and a caller who wants them undone must
    // push beforehand.
    shader.SetMatrix4x4(names.objectToScreenMatrix, 0, MatrixRows(Multiply(viewProjection, world)));
}

WaterRenderInterface::WaterRenderInterface(WaterManager& manager) : manager_(manager) {}

WaterRenderInterface::~WaterRenderInterface() {
    // The declaration goes back through the device, so the device must still exist at this point.
    ReleaseDeclaration();
}

void WaterRenderInterface::SetDevice(RenderDevice* device) {
    // Must come before device_ changes, because the old declaration belongs to the old device. A
    // null device leaves no declaration, and the draw methods then return early.
    ReleaseDeclaration();
    device_ = device;
    if (device_ != nullptr) {
        declaration_ = device_->CreateVertexDeclaration(kWaterVertexElements);
    }
}

void WaterRenderInterface::ReleaseDeclaration() {
    if (device_ != nullptr && declaration_ != nullptr) {
        device_->DestroyVertexDeclaration(declaration_);
    }
    // Dropped even without a device, so a second call finds nothing to do.
    declaration_.reset();
}

// The list holds plain pointers, so the elements must stay alive until the next gathering. When
// nothing is in view the old bounds remain, but GetNumPasses then answers 0.
bool WaterRenderInterface::CollectVisible(const IntVec3& regionOffset, const ConvexVolume& viewVolume) {
    regionOffset_ = regionOffset;
    visible_.clear();
    visible_.reserve(visible_.size() + kReservedElements);
    manager_.QueryVisibleElements(visible_, viewVolume);
    if (visible_.empty()) {
        return false;
    }
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Inverted infinities let the first box set both corners. The empty case has already returned,
    // so they cannot reach the bounds.
    Vec3 low{kInf, kInf, kInf};
    Vec3 high{-kInf, -kInf, -kInf};
    for (const WaterElement* element : visible_) {
        const AABB& box = element->GetBox();
        low = {std::min(low.x, box.center.x - box.half.x), std::min(low.y, box.center.y - box.half.y),
               std::min(low.z, box.center.z - box.half.z)};
        high = {std::max(high.x, box.center.x + box.half.x), std::max(high.y, box.center.y + box.half.y),
                std::max(high.z, box.center.z + box.half.z)};
    }
    // Back from corners to centre and half size: on one axis, a box at 0 with half 2 and one at 10
    // with half 1 span -2 to 11, giving centre 4.5 and half 6.5.
    bounds_ = AABB{(low + high) * 0.5f, (high - low) * 0.5f};
    // Neighbours of one type share their parameter changes; the gathered order is kept otherwise.
    std::stable_sort(visible_.begin(), visible_.end(), [](const WaterElement* a, const WaterElement* b) {
        // Types are ordered by address, which groups equal ones but gives the groups no meaningful
        // order. std::less is used because it orders unrelated pointers reliably.
        return std::less<const WaterType*>{}(a->GetWaterType(), b->GetWaterType());
    });
    return true;
}

Md5Digest WaterRenderInterface::GetPassName(int32_t pass, const Md5Digest& style) const {
    const Names& names = GetNames();
    // Styles other than emissive, such as fog, keep their own name for every pass.
    if (!(style == names.emissiveStyle)) {
        return style;
    }
    const bool reflect = ReflectionsOn();
    switch (pass) {
    case 0:
        return reflect ? names.waterBlockReflectStyle : names.waterBlockStyle;
    case 1:
        return reflect ? names.waterPathReflectStyle : names.waterPathStyle;
    default:
        // Passes 2 to 4 become wave sub-passes 0 to 2, so pass 3 asks for wave style 1.
        return manager_.GetWaveStyle(static_cast<uint32_t>(pass - 2));
    }
}

int32_t WaterRenderInterface::GetNumPasses(const Md5Digest& /*style*/, int32_t /*deviceClass*/) {
    // All five passes are announced once anything is visible; a pass without matching elements
    // simply draws none.
    return visible_.empty() ? 0 : kPassCount;
}

OrientedBox WaterRenderInterface::GetBoundingBox(const Region* /*region*/) {
    return OrientedBox(bounds_);
}

GraphicsShader2* WaterRenderInterface::GetShader(int32_t pass, const Md5Digest& /*style*/) {
    // Blocks and river segments share the basic shader, and the later passes use the wave shader.
    // The draw methods fetch the same two from the manager.
    return pass < 2 ? manager_.GetBasicShader() : manager_.GetWaveShader();
}

Md5Digest WaterRenderInterface::GetStyle(int32_t pass, const Md5Digest& style, int32_t /*deviceClass*/) {
    return GetPassName(pass, style);
}

void WaterRenderInterface::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& /*canvas*/,
                                  GraphicsSceneRenderer& renderer) {
    const Names& names = GetNames();
    const bool fog = style == names.fogStyle;
    // Leaves before the push below, so pushes and pops stay paired.
    if ((!fog && !(style == names.emissiveStyle)) || item.shader == nullptr) {
        return;
    }
    GraphicsShader2& shader = *item.shader;
    shader.PushParameters();
    // The draw methods use the manager's shaders, so these matrices reach them only if the item
    // carries the shader that GetShader gave for its pass.
    SetWaterFrameMatrices(shader, item.regionTransform, renderer.GetViewProjection());
    const bool reflect = ReflectionsOn();
    if (item.pass == 0 || item.pass == 1) {
        // Blocks and segments are drawn under fog as well, while waves are left out of it. The
        // pass number doubles as the element kind.
        RenderElements(item.pass, reflect);
    } else if (!fog) {
        RenderWaves(static_cast<int32_t>(item.pass) - 2);
    }
    shader.PopParameters();
}

void WaterRenderInterface::RenderElements(uint32_t kind, bool reflections) {
    GraphicsShader2* shader = manager_.GetBasicShader();
    RenderIndexBuffer* indices = manager_.GetWaterIndexBuffer();
    if (device_ == nullptr || GetGraphicsEngine() == nullptr || declaration_ == nullptr || indices == nullptr ||
        shader == nullptr) {
        return;
    }
    shader->PushParameters();
    // The layout and indices are common to blocks and segments, so they are bound once and only
    // the vertex stream changes per element.
    device_->SetVertexDeclaration(declaration_.get());
    device_->SetIndices(indices);
    DrawElementsOfType(kind, *device_, reflections);
    shader->PopParameters();
}

void WaterRenderInterface::DrawElementsOfType(uint32_t kind, RenderDevice& device, bool reflections) {
    GraphicsShader2* shader = manager_.GetBasicShader();
    if (shader == nullptr) {
        return;
    }
    const Names& names = GetNames();
    // One set of parameters stays open through the loop: each matching element swaps it for a
    // fresh one, and the last pop closes it even if nothing matched.
    shader->PushParameters();
    for (WaterElement* element : visible_) {
        if (static_cast<uint32_t>(element->GetKind()) != kind) {
            continue;
        }
        // Each element starts from the pass's defaults.
        shader->PopParameters();
        shader->PushParameters();
        if (const WaterType* type = element->GetWaterType()) {
            type->ApplyToShader(*shader, regionOffset_.x, regionOffset_.y, regionOffset_.z);
        }
        // Null is set explicitly when reflections are off.
        shader->SetTexture(names.reflectTexture, 0, reflections ? element->GetReflectionTexture() : nullptr);
        // Begun again for each element, after its own values are in place.
        shader->BeginPass("Water");
        device.SetStreamSource(0, element->GetVertexBuffer(), 0, kWaterVertexStride);
        element->Render(device, 0);
    }
    shader->PopParameters();
}

// No water type is applied here: the sub-pass texture and the frame matrices serve all waves, so
// one set of parameters and one pass cover the loop.
void WaterRenderInterface::RenderWaves(int32_t subPass) {
    GraphicsShader2* shader = manager_.GetWaveShader();
    RenderIndexBuffer* indices = manager_.GetWaveIndexBuffer();
    if (shader == nullptr || declaration_ == nullptr || indices == nullptr || device_ == nullptr) {
        return;
    }
    device_->SetIndices(indices);
    device_->SetVertexDeclaration(declaration_.get());
    shader->PushParameters();
    GraphicsTexture* texture = manager_.GetWaveTexture(static_cast<uint32_t>(subPass));
    shader->SetTexture(GetNames().baseTexture, 0, texture != nullptr ? texture->GetCurrentFrame() : nullptr);
    bool begun = false;
    RenderVertexBuffer* bound = nullptr;
    for (WaterElement* element : visible_) {
        // A wave segment may have nothing to draw in this sub-pass and is then skipped.
        if (element->GetKind() != WaterElementKind::WaveSegment || element->HasGeometry(subPass) <= 0) {
            continue;
        }
        // The pass begins at the first wave that draws, so a view without waves starts none.
        if (!begun) {
            shader->BeginPass("WaveElements");
            begun = true;
        }
        // Neighbours that share a vertex buffer skip the rebind. The null test makes sure the
        // stream is set for the first element, when nothing is bound yet.
        if (element->GetVertexBuffer() != bound || bound == nullptr) {
            bound = element->GetVertexBuffer();
            device_->SetStreamSource(0, bound, 0, kWaterVertexStride);
        }
        element->Render(*device_, subPass);
    }
    shader->PopParameters();
}

void WaterRenderInterface::DumpDebugInfo() {
    Engine::Log(0, "WaterRenderInterface");
    manager_.DumpDebugInfo();
}

} // namespace GAME
