#include "Engine/Water/WaterRenderInterface.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"

#include <limits>

namespace GAME {

namespace {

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
    static const Names names;
    return names;
}

bool ReflectionsOn() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr && graphics->AreReflectionsEnabled();
}

} // namespace

void SetWaterFrameMatrices(GraphicsShader2& shader, const Coords& regionToScene, const Mat4& viewProjection) {
    const Names& names = GetNames();
    const Mat4 world = CoordsToMatrix(regionToScene);
    shader.SetMatrix4x4(names.objectToWorldMatrix, 0, MatrixRows(world));
    shader.SetMatrix4x4(names.objectToScreenMatrix, 0, MatrixRows(Multiply(viewProjection, world)));
}

WaterRenderInterface::WaterRenderInterface(WaterManager& manager) : manager_(manager) {}

WaterRenderInterface::~WaterRenderInterface() {
    ReleaseDeclaration();
}

void WaterRenderInterface::SetDevice(RenderDevice* device) {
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
    declaration_.reset();
}

bool WaterRenderInterface::CollectVisible(const IntVec3& regionOffset, const ConvexVolume& /*viewVolume*/) {
    regionOffset_ = regionOffset;
    visible_.clear();
    // TODO(water): gather the manager's elements in view and group them by water type.
    return !visible_.empty();
}

Md5Digest WaterRenderInterface::GetPassName(int32_t pass, const Md5Digest& style) const {
    const Names& names = GetNames();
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
        // TODO(water): the manager's wave style of pass - 2.
        return Md5Digest{};
    }
}

int32_t WaterRenderInterface::GetNumPasses(const Md5Digest& /*style*/, int32_t /*deviceClass*/) {
    return visible_.empty() ? 0 : kPassCount;
}

OrientedBox WaterRenderInterface::GetBoundingBox(const Region* /*region*/) {
    return OrientedBox(bounds_);
}

GraphicsShader2* WaterRenderInterface::GetShader(int32_t /*pass*/, const Md5Digest& /*style*/) {
    // TODO(water): the manager's basic shader for passes 0 and 1, its wave shader for the others.
    return nullptr;
}

Md5Digest WaterRenderInterface::GetStyle(int32_t pass, const Md5Digest& style, int32_t /*deviceClass*/) {
    return GetPassName(pass, style);
}

void WaterRenderInterface::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& /*canvas*/,
                                  GraphicsSceneRenderer& renderer) {
    const Names& names = GetNames();
    const bool fog = style == names.fogStyle;
    if ((!fog && !(style == names.emissiveStyle)) || item.shader == nullptr) {
        return;
    }
    GraphicsShader2& shader = *item.shader;
    shader.PushParameters();
    SetWaterFrameMatrices(shader, item.regionTransform, renderer.GetViewProjection());
    const bool reflect = ReflectionsOn();
    if (item.pass == 0 || item.pass == 1) {
        RenderElements(item.pass, reflect);
    } else if (!fog) {
        RenderWaves(static_cast<int32_t>(item.pass) - 2);
    }
    shader.PopParameters();
}

void WaterRenderInterface::RenderElements(uint32_t /*kind*/, bool /*reflections*/) {
    // TODO(water): draw the blocks or river segments with the manager's basic shader and index buffer.
}

void WaterRenderInterface::DrawElementsOfType(uint32_t /*kind*/, RenderDevice& /*device*/, bool /*reflections*/) {
    // TODO(water): apply each element's water type and reflection and draw it.
}

void WaterRenderInterface::RenderWaves(int32_t /*subPass*/) {
    // TODO(water): draw the wave segments of the sub-pass with the manager's wave shader.
}

void WaterRenderInterface::DumpDebugInfo() {
    Engine::Log(0, "WaterRenderInterface");
    // TODO(water): the manager's dump.
}

} // namespace GAME
