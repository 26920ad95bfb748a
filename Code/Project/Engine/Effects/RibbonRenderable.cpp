/*
 * Holds the graphics resources of a ribbon and issues its draw call. The loaders swap the texture
 * or shader through the graphics engine, CreateDeclaration describes the vertex layout to the
 * device, and the destructor hands all three back. DrawRibbon uses them on whatever was last
 * written to the canvas's shared buffers.
 */
#include "Engine/Effects/RibbonRenderable.h"

#include "Engine/Effects/EffectDraw.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"

namespace GAME {

RibbonRenderable::RibbonRenderable(int32_t passLayer) : passLayer_(passLayer) {}

RibbonRenderable::~RibbonRenderable() {
    // Without an engine there is nobody to hand the resources back to, so the release is skipped.
    if (GraphicsEngine* engine = GetGraphicsEngine()) {
        engine->UnloadTexture(texture_);
        engine->UnloadShader(shader_);
        // The declaration is the device's too: one kept here would stay in its live set.
        if (declaration_ != nullptr) {
            engine->ReleaseVertexDeclaration(declaration_);
        }
    }
}

void* RibbonRenderable::GetPassData(int32_t pass, const Md5Digest& style) {
    return texture_;
}

// The old texture is given back before the new one is requested, even if the name is the same.
// With no engine the pointer becomes null, and DrawRibbon then leaves the base texture unset but
// still draws.
void RibbonRenderable::LoadRibbonTexture(const std::string& name) {
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine != nullptr) {
        engine->UnloadTexture(texture_);
    }
    texture_ = engine != nullptr ? engine->LoadTexture(name) : nullptr;
}

void RibbonRenderable::LoadRibbonShader(const std::string& name) {
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine != nullptr) {
        engine->UnloadShader(shader_);
    }
    shader_ = engine != nullptr ? engine->LoadShader(name) : nullptr;
}

void RibbonRenderable::CreateDeclaration() {
    GraphicsEngine* engine = GetGraphicsEngine();
    // Repeated calls are harmless, and a call made before the device exists leaves the declaration
    // null so that a later one can create it.
    if (declaration_ != nullptr || engine == nullptr || engine->GetRenderDevice() == nullptr) {
        return;
    }
    // The order and types must match RibbonVertex: position, u and v, then four colour bytes, 24
    // bytes in all.
    const VertexElement elements[] = {
        {0, VertexUsage::Position, VertexElementType::Float3},
        {0, VertexUsage::TexCoord0, VertexElementType::Float2},
        {0, VertexUsage::VertexColor, VertexElementType::UByte4},
    };
    declaration_ = engine->GetRenderDevice()->CreateVertexDeclaration(elements);
}

// Call it after both buffers are unlocked and before anything else locks them, since the stream
// offset and start index are read from their latest lock.
void RibbonRenderable::DrawRibbon(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer, std::string_view label,
                                  int32_t vertexCount, int32_t triangleCount) {
    RenderDevice* device = canvas.GetDevice();
    RenderDynamicVertexBuffer* vertices = canvas.GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* indices = canvas.GetDynamicIndexBuffer();
    if (shader_ == nullptr || device == nullptr || vertices == nullptr || indices == nullptr) {
        return;
    }
    device->SetDynamicStreamSource(0, vertices, vertices->GetLockOffset(), static_cast<int32_t>(sizeof(RibbonVertex)));
    device->SetDynamicIndices(indices);
    device->SetVertexDeclaration(declaration_.get());
    // Paired with PopParameters at the end; an early return between the two would leave the
    // parameters pushed.
    shader_->PushParameters();
    shader_->SetMatrix4x4(GetEffectShaderNames().objectToScreen, 0, MatrixRows(renderer.GetViewProjection()));
    if (texture_ != nullptr) {
        shader_->SetTexture(GetEffectShaderNames().baseTexture, 0, texture_->GetCurrentFrame());
    }
    shader_->BeginPass(label);
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, static_cast<int32_t>(indices->GetLockStartIndex()),
                                 vertexCount, triangleCount, 0, label);
    shader_->PopParameters();
}

} // namespace GAME
