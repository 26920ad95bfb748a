#include "Engine/Effects/EffectDraw.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"

#include <algorithm>
#include <iterator>

namespace GAME {

const EffectShaderNames& GetEffectShaderNames() {
    static const EffectShaderNames names;
    return names;
}

OrientedBox ToOrientedBox(const AABB& box) {
    return OrientedBox(box.half, Coords::FromTranslation(box.center));
}

std::unique_ptr<RenderVertexDeclaration> CreateRibbonDeclaration() {
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine == nullptr || engine->GetRenderDevice() == nullptr) {
        return nullptr;
    }
    const VertexElement elements[] = {
        {0, VertexUsage::Position, VertexElementType::Float3},
        {0, VertexUsage::TexCoord0, VertexElementType::Float2},
        {0, VertexUsage::VertexColor, VertexElementType::UByte4},
    };
    return engine->GetRenderDevice()->CreateVertexDeclaration(elements);
}

void WriteStripIndices(uint32_t* out, uint32_t pairs) {
    for (uint32_t q = 0; q + 1 < pairs; ++q) {
        const uint32_t c = 2 * q;
        const uint32_t quad[6] = {c + 2, c + 3, c + 1, c, c + 2, c + 1};
        std::copy(std::begin(quad), std::end(quad), out + static_cast<size_t>(q) * 6);
    }
}

void DrawRibbonTriangles(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer, GraphicsShader2& shader,
                         GraphicsTexture* texture, RenderVertexDeclaration* declaration, std::string_view label,
                         int32_t vertexCount, int32_t triangleCount) {
    RenderDevice* device = canvas.GetDevice();
    RenderDynamicVertexBuffer* vertices = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    if (device == nullptr || vertices == nullptr || indices == nullptr) {
        return;
    }
    device->SetDynamicStreamSource(0, vertices, vertices->GetLockOffset(), static_cast<int32_t>(sizeof(RibbonVertex)));
    device->SetDynamicIndices(indices);
    device->SetVertexDeclaration(declaration);
    shader.PushParameters();
    shader.SetMatrix4x4(GetEffectShaderNames().objectToScreen, 0, MatrixRows(renderer.GetViewProjection()));
    if (texture != nullptr) {
        shader.SetTexture(GetEffectShaderNames().baseTexture, 0, texture->GetCurrentFrame());
    }
    shader.BeginPass(label);
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, static_cast<int32_t>(indices->GetLockStartIndex()),
                                 vertexCount, triangleCount, 0, 0, label);
    shader.PopParameters();
}

} // namespace GAME
