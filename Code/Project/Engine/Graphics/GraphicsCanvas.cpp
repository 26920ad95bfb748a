/*
 * Draws rectangles, textures, polygons and text through one RenderDevice and lends out pooled
 * surfaces for effects. Drawing methods set blend, sampler and texture state, then pass the
 * geometry on; styled text first fetches its FontStyle, then ends in DrawString, which serves both
 * measuring and drawing. SetRenderTarget records the bound target, which BlurRenderTarget copies
 * from and later restores. A surface from AcquireTempSurface stays reserved until Flush, and
 * Present destroys those that are free. Apart from SetBlend, SetClampAll and DrawQuad, the methods
 * check device_ before they use it.
 */
#include "Engine/Graphics/GraphicsCanvas.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace GAME {

namespace {

float Snap(float value) {
    return std::floor(value + 0.5f);
}

RenderColor ToRenderColor(const CanvasColor& c) {
    return {c[0], c[1], c[2], c[3]};
}

// Hashes of the shader parameter and pass names that BlurRenderTarget looks up. GetBlurNames keeps
// one static copy, so the strings are hashed once and not on each blur.
struct BlurNames {
    Md5Digest normal = HashName("normal");
    Md5Digest sampleWeight = HashName("sampleWeight");
    Md5Digest sampleOffset = HashName("sampleOffset");
    Md5Digest texture = HashName("texture");
    Md5Digest blendDstFactor = HashName("blendDstFactor");
};

const BlurNames& GetBlurNames() {
    static const BlurNames names;
    return names;
}

} // namespace

// All three targets start as the default one, so a blur before any SetRenderTarget call has a
// source to copy. The back buffer's size is read here and is the limit SetClipRect clamps to.
GraphicsCanvas::GraphicsCanvas(RenderDevice* device, RenderSurface* defaultTarget)
    : device_(device), defaultTarget_(defaultTarget), currentTarget_(defaultTarget), boundTarget_(defaultTarget) {
    if (GraphicsEngine* engine = GetGraphicsEngine()) {
        filterShader_ = engine->LoadShader("Shaders/Filter.ssh");
    }
    if (device_ != nullptr) {
        width_ = static_cast<float>(device_->GetBackBufferWidth());
        height_ = static_cast<float>(device_->GetBackBufferHeight());
        // While rendering is suspended no buffers are made here; the first GetDynamicVertexBuffer
        // call after that creates them.
        if (!device_->IsRenderingSuspended()) {
            GetDynamicVertexBuffer();
        }
    }
}

// Surfaces and buffers are handed back through device_, so the device must outlive the canvas. The
// engine is fetched again and not remembered, since it may be gone by now; in that case the shader
// is left alone.
GraphicsCanvas::~GraphicsCanvas() {
    DestroyTempSurfaces(false);
    if (GraphicsEngine* engine = GetGraphicsEngine(); engine != nullptr && filterShader_ != nullptr) {
        engine->UnloadShader(filterShader_);
    }
    if (device_ != nullptr) {
        if (vertexBuffer_ != nullptr) {
            device_->DestroyDynamicVertexBuffer(vertexBuffer_);
        }
        if (indexBuffer_ != nullptr) {
            device_->DestroyDynamicIndexBuffer(indexBuffer_);
        }
    }
}

// --- Frames and device ---

void GraphicsCanvas::BeginFrame(RenderSurface* target) {
    if (device_ != nullptr) {
        device_->BeginFrame(target);
    }
}

// Ends the device's frame and marks every pooled surface free. A pointer from AcquireTempSurface
// must not be used after this call: the next request of the same size and format may get the same
// surface, and Present destroys it if nobody has taken it again.
void GraphicsCanvas::Flush(bool reset) {
    if (device_ != nullptr) {
        device_->EndFrame(reset);
    }
    for (TempSurface& entry : tempSurfaces_) {
        entry.inUse = false;
    }
}

void GraphicsCanvas::Present(bool show) {
    // Only surfaces not taken since the last Flush go; one acquired between Flush and Present
    // keeps its reservation.
    DestroyTempSurfaces(true);
    if (device_ != nullptr) {
        device_->Present(show);
    }
}

// Destroys pooled surfaces, either all of them or only the free ones, and closes the gaps in one
// pass. With entries used, free, used and onlyFree set, the first stays, the second is destroyed,
// the third moves into slot 1, and the erase cuts the list to two.
void GraphicsCanvas::DestroyTempSurfaces(bool onlyFree) {
    auto keep = tempSurfaces_.begin();
    for (auto it = tempSurfaces_.begin(); it != tempSurfaces_.end(); ++it) {
        if (onlyFree && it->inUse) {
            // Skips moving an entry onto itself, which happens as long as nothing has been dropped
            // before it.
            if (keep != it) {
                *keep = std::move(*it);
            }
            ++keep;
            continue;
        }
        if (device_ != nullptr && it->surface != nullptr) {
            device_->DestroySurface(it->surface);
        }
    }
    tempSurfaces_.erase(keep, tempSurfaces_.end());
}

// Gives back what the canvas created on the device: the whole surface pool, even entries in use,
// and both dynamic buffers. The canvas stays usable, since GetDynamicVertexBuffer makes new
// buffers once it finds the pointers null.
bool GraphicsCanvas::ReleaseDeviceResources() {
    defaultTarget_ = nullptr;
    currentTarget_ = nullptr;
    DestroyTempSurfaces(false);
    if (device_ != nullptr) {
        if (vertexBuffer_ != nullptr) {
            device_->DestroyDynamicVertexBuffer(vertexBuffer_);
        }
        if (indexBuffer_ != nullptr) {
            device_->DestroyDynamicIndexBuffer(indexBuffer_);
        }
    }
    vertexBuffer_.reset();
    indexBuffer_.reset();
    return true;
}

int32_t GraphicsCanvas::GetDeviceWidth() const {
    return device_ != nullptr ? device_->GetBackBufferWidth() : 0;
}

int32_t GraphicsCanvas::GetDeviceHeight() const {
    return device_ != nullptr ? device_->GetBackBufferHeight() : 0;
}

void GraphicsCanvas::SetViewport(const IntRect& viewport) {
    if (device_ != nullptr) {
        device_->SetViewport({viewport.x, viewport.y, viewport.width, viewport.height});
    }
}

IntRect GraphicsCanvas::GetViewport() const {
    if (device_ == nullptr) {
        return {0, 0, 0, 0};
    }
    const RenderRect r = device_->GetViewport();
    return {r.x, r.y, r.width, r.height};
}

void GraphicsCanvas::SetClearColor(const CanvasColor& colour) {
    if (device_ != nullptr) {
        device_->SetClearColor(ToRenderColor(colour));
    }
}

void GraphicsCanvas::Clear(uint32_t mask) {
    if (device_ != nullptr) {
        device_->Clear(mask);
    }
}

// Null selects the default target, so callers can go back to it without knowing which surface it
// is. Both member pointers are updated even without a device.
void GraphicsCanvas::SetRenderTarget(RenderSurface* surface) {
    RenderSurface* target = surface != nullptr ? surface : defaultTarget_;
    currentTarget_ = target;
    boundTarget_ = target;
    if (device_ != nullptr) {
        device_->SetRenderTarget(0, target);
    }
}

// The order matters: Clear acts on the target bound at that moment with the colour set last, so
// the target and the colour must come first.
void GraphicsCanvas::SetRenderTargetAndClear(RenderSurface* surface, const CanvasColor& colour, uint32_t mask) {
    SetRenderTarget(surface);
    SetClearColor(colour);
    Clear(mask);
}

// Limits drawing to a rectangle given in canvas coordinates. The right and bottom edges are cut to
// the canvas size before origin_ is added: with width_ 1024, an x of 900 and a width of 200, right
// is 1024 and the scissor is 124 wide.
void GraphicsCanvas::SetClipRect(const Rect& rect) {
    if (device_ == nullptr) {
        return;
    }
    const float right = std::min(width_, rect.x + rect.width);
    const float bottom = std::min(height_, rect.y + rect.height);
    RenderRectF scissor{rect.x + origin_.x, rect.y + origin_.y, right - rect.x, bottom - rect.y};
    // A rectangle less than one pixel wide or high is sent as the same four values that
    // ClearClipRect sends.
    if (scissor.width < 1.0f || scissor.height < 1.0f) {
        scissor = {-1.0f, -1.0f, -1.0f, -1.0f};
    }
    device_->SetScissorRect(scissor);
}

void GraphicsCanvas::ClearClipRect() {
    if (device_ != nullptr) {
        device_->SetScissorRect({-1.0f, -1.0f, -1.0f, -1.0f});
    }
}

// Only exactly 1 switches writing on; any other value, such as 2 or -1, switches it off.
// SetAlphaWrite and SetDepthWrite read their argument the same way.
void GraphicsCanvas::SetColorWrite(int32_t on) {
    if (device_ != nullptr) {
        device_->SetColorWriteEnable(on == 1 ? 1 : 0);
    }
}

void GraphicsCanvas::SetAlphaWrite(int32_t on) {
    if (device_ != nullptr) {
        device_->SetAlphaWriteEnable(on == 1 ? 1 : 0);
    }
}

void GraphicsCanvas::SetDepthWrite(int32_t on) {
    if (device_ != nullptr) {
        device_->SetDepthWriteEnable(on == 1 ? 1 : 0);
    }
}

void GraphicsCanvas::SetDepthFunc(CompareFunc func) {
    if (device_ != nullptr) {
        device_->SetDepthFunc(func);
    }
}

void GraphicsCanvas::SetFillMode(int32_t mode) {
    if (device_ != nullptr) {
        device_->SetFillMode(mode);
    }
}

void GraphicsCanvas::SetClipPlane(int32_t index, const std::array<float, 4>& plane) {
    (void)index; // the device has one user clip plane
    if (device_ != nullptr) {
        device_->SetClipPlane(plane);
    }
}

void GraphicsCanvas::DisableClipPlane() {
    if (device_ != nullptr) {
        device_->DisableClipPlane();
    }
}

bool GraphicsCanvas::SupportsRGB565RenderTarget() const {
    return device_ != nullptr && device_->SupportsRGB565RenderTarget();
}

// The caller owns the result and should hand it back through DestroySurface. The two integers are
// cast to TextureFormat without a range check, so they must be valid values of that enum. Returns
// null without a device.
std::unique_ptr<RenderSurface> GraphicsCanvas::CreateSurface(int32_t width, int32_t height, int32_t format,
                                                             int32_t usage) {
    if (device_ == nullptr) {
        return nullptr;
    }
    // The usage names the depth format of the target (0: none).
    return device_->CreateRenderTarget(width, height, static_cast<TextureFormat>(format),
                                       static_cast<TextureFormat>(usage));
}

void GraphicsCanvas::DestroySurface(std::unique_ptr<RenderSurface>& surface) {
    if (device_ != nullptr && surface != nullptr) {
        device_->DestroySurface(surface);
    }
    // Leaves the caller's pointer null on every path, also when there is no device to hand the
    // surface to.
    surface.reset();
}

// Finds a free pooled surface whose size, format and usage all match exactly, or creates one and
// adds it to the pool. The pool keeps ownership, so callers must not destroy the result. Two
// requests with the same arguments before a Flush give two different surfaces, because the first
// is already marked in use.
RenderSurface* GraphicsCanvas::AcquireTempSurface(int32_t width, int32_t height, int32_t format, int32_t usage) {
    for (TempSurface& entry : tempSurfaces_) {
        if (!entry.inUse && entry.width == width && entry.height == height && entry.format == format &&
            entry.usage == usage) {
            entry.inUse = true;
            return entry.surface.get();
        }
    }
    std::unique_ptr<RenderSurface> surface = CreateSurface(width, height, format, usage);
    // A failed creation adds nothing to the pool, so the next request simply tries again.
    if (surface == nullptr) {
        return nullptr;
    }
    // Taken before the move into the pool; the surface itself does not move, so the pointer stays
    // good when the vector grows or is compacted.
    RenderSurface* result = surface.get();
    tempSurfaces_.push_back(TempSurface{true, width, height, format, usage, std::move(surface)});
    return result;
}

// Creates whichever of the two dynamic buffers is missing, then returns the vertex buffer. With no
// device or while rendering is suspended nothing is created and the current pointer is returned,
// so callers must be ready for null.
RenderDynamicVertexBuffer* GraphicsCanvas::GetDynamicVertexBuffer() {
    if (device_ == nullptr || device_->IsRenderingSuspended()) {
        return vertexBuffer_.get();
    }
    if (vertexBuffer_ == nullptr || indexBuffer_ == nullptr) {
        if (vertexBuffer_ == nullptr) {
            vertexBuffer_ = device_->CreateDynamicVertexBuffer(kVertexBufferBytes);
        }
        if (indexBuffer_ == nullptr) {
            indexBuffer_ = device_->CreateDynamicIndexBuffer(kIndexBufferBytes);
        }
    }
    return vertexBuffer_.get();
}

RenderDynamicIndexBuffer* GraphicsCanvas::GetDynamicIndexBuffer() {
    // Called for its side effect: the index buffer is created together with the vertex buffer.
    GetDynamicVertexBuffer();
    return indexBuffer_.get();
}

// Puts the device into a known state: no shaders, opaque blending (source times one, destination
// times zero), depth test LessEqual, no alpha test, and eight empty texture stages that wrap.
// Callers that want transparency or a texture must set them afterwards, as the polygon methods do,
// or this call wipes them out.
void GraphicsCanvas::ResetStates() {
    if (device_ == nullptr) {
        return;
    }
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    device_->SetColorWriteEnable(1);
    device_->SetAlphaWriteEnable(1);
    device_->SetDepthWriteEnable(1);
    device_->SetDepthFunc(CompareFunc::LessEqual);
    device_->SetAlphaFunc(CompareFunc::Always);
    device_->SetAlphaRef(0.0f);
    device_->SetSrcBlend(BlendFactor::One);
    device_->SetDestBlend(BlendFactor::Zero);
    device_->SetDepthBias(0.0f);
    device_->SetSlopeScaledDepthBias(0.0f);
    for (int32_t stage = 0; stage < 8; ++stage) {
        device_->SetTexture(stage, nullptr, true);
        device_->SetSamplerState(stage, SamplerState::AddressU, AddressMode::kWrap);
        device_->SetSamplerState(stage, SamplerState::AddressV, AddressMode::kWrap);
    }
    device_->SetCullMode(CullMode::None);
}

// --- Drawing ---

void GraphicsCanvas::SetBlend(BlendFactor source, BlendFactor destination) {
    device_->SetSrcBlend(source);
    device_->SetDestBlend(destination);
}

// Clamps stage 0 on all axes so that filtering at a quad's edge does not pull in texels from the
// opposite side. repeatU frees only the horizontal axis, for images tiled sideways.
void GraphicsCanvas::SetClampAll(bool repeatU) {
    device_->SetSamplerState(0, SamplerState::AddressU, repeatU ? AddressMode::kWrap : AddressMode::kClamp2);
    device_->SetSamplerState(0, SamplerState::AddressV, AddressMode::kClamp2);
    device_->SetSamplerState(0, SamplerState::AddressW, AddressMode::kClamp2);
}

// Moves the rectangle by origin_ and snaps it to whole pixels. Position and size are rounded
// separately, so a quad keeps its pixel size wherever it is moved: x 10.4 and width 5.4 become 10
// and 5, with the right edge at 15.
void GraphicsCanvas::DrawQuad(const Rect& rect, const RenderRectF& source, const CanvasColor& colour, bool flip) {
    const RenderRectF destination{Snap(rect.x + origin_.x), Snap(rect.y + origin_.y), Snap(rect.width),
                                  Snap(rect.height)};
    device_->DrawTexturedQuad(source, destination, ToRenderColor(colour), flip, depth_);
}

void GraphicsCanvas::FillRect(const Rect& rect, const CanvasColor& colour) {
    if (device_ == nullptr) {
        return;
    }
    // With no texture bound, the colour alone decides the fill, so the source rectangle can be all
    // zeros.
    device_->SetTexture(0, nullptr, true);
    SetBlend(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    device_->SetAlphaFunc(CompareFunc::Always);
    SetClampAll(false);
    DrawQuad(rect, {0.0f, 0.0f, 0.0f, 0.0f}, colour, false);
}

void GraphicsCanvas::FillRectBlended(const Rect& rect, BlendFactor source, BlendFactor destination,
                                     const CanvasColor& colour) {
    if (device_ == nullptr) {
        return;
    }
    // The blend factors are read first and put back at the end, so this fill can use its own
    // without disturbing the caller's. The texture and shaders are not restored; they stay
    // unbound.
    const BlendFactor oldSource = device_->GetSrcBlend();
    const BlendFactor oldDestination = device_->GetDestBlend();
    device_->SetTexture(0, nullptr, true);
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    SetBlend(source, destination);
    // The device puts a plain rectangle's corners on pixel centres, half a pixel above and left of
    // where it puts a textured quad's; handed half a pixel further, the fill covers the very pixels
    // a quad of the same rectangle covers, and a text's background meets the frame drawn round it
    // with no column or row between them.
    const RenderRectF snapped{Snap(rect.x + origin_.x) + 0.5f, Snap(rect.y + origin_.y) + 0.5f, Snap(rect.width),
                              Snap(rect.height)};
    device_->DrawRect(snapped, ToRenderColor(colour), depth_);
    SetBlend(oldSource, oldDestination);
}

// The common path for textured quads. source is in texels and is divided by the texture's size: in
// a texture 256 wide, x 64 and width 128 become 0.25 and 0.5. The low byte of flags flips the quad
// and the next byte repeats it horizontally, so 0x100 repeats, 0x001 flips and 0x101 does both.
void GraphicsCanvas::DrawTexturedRect(const Rect& rect, const Rect& source, RenderTexture* texture,
                                      BlendFactor sourceFactor, BlendFactor destinationFactor,
                                      const CanvasColor& colour, bool alphaTest, uint32_t flags) {
    if (device_ == nullptr) {
        return;
    }
    RenderRectF coords{0.0f, 0.0f, 0.0f, 0.0f};
    // Guards the divisions: a missing texture or one with a zero side keeps all coordinates at
    // zero.
    if (texture != nullptr && texture->GetWidth() > 0 && texture->GetHeight() > 0) {
        const float w = static_cast<float>(texture->GetWidth());
        const float h = static_cast<float>(texture->GetHeight());
        coords = {source.x / w, source.y / h, source.width / w, source.height / h};
    }
    device_->SetTexture(0, texture, true);
    SetBlend(sourceFactor, destinationFactor);
    SetClampAll((flags & 0xff00u) != 0);
    // The test passes only alpha above 0.05, which drops nearly invisible pixels. The other branch
    // must set Always, since an earlier call may have left the test on.
    if (alphaTest) {
        device_->SetAlphaFunc(CompareFunc::Greater);
        device_->SetAlphaRef(0.05f);
    } else {
        device_->SetAlphaFunc(CompareFunc::Always);
    }
    DrawQuad(rect, coords, colour, (flags & 0xffu) != 0);
}

void GraphicsCanvas::DrawTexture(const Rect& rect, const Rect& source, GraphicsTexture* texture,
                                 const CanvasColor& colour, bool repeat) {
    // Has to come before GetCurrentFrame is called on the texture. A null texture draws nothing
    // here, whereas DrawTexturedRect given null still draws a quad in plain colour.
    if (texture == nullptr) {
        return;
    }
    DrawTexturedRect(rect, source, texture->GetCurrentFrame(), BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, colour,
                     false, repeat ? 0x100u : 0u);
}

// The points go to the device as they are, without origin_ or snapping, unlike rectangles.
void GraphicsCanvas::FillPolygon(std::span<const Vec2> points, const CanvasColor& colour) {
    if (device_ == nullptr) {
        return;
    }
    ResetStates();
    // Depth test and blending are set after ResetStates, which has just chosen LessEqual and
    // opaque; in the other order the polygon would lose its transparency.
    device_->SetDepthFunc(CompareFunc::Always);
    SetBlend(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    device_->DrawPolygon(points, ToRenderColor(colour));
}

void GraphicsCanvas::DrawTexturedPolygon(std::span<const Vec2> points, std::span<const Vec2> texCoords,
                                         RenderTexture* texture, const CanvasColor& colour, bool repeat) {
    if (device_ == nullptr) {
        return;
    }
    ResetStates();
    device_->SetDepthFunc(CompareFunc::Always);
    SetBlend(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    // Must follow ResetStates, which empties stage 0. That call also leaves both axes wrapping, so
    // repeat changes only the horizontal one and the vertical axis wraps either way.
    device_->SetTexture(0, texture, true);
    device_->SetSamplerState(0, SamplerState::AddressU, repeat ? AddressMode::kWrap : AddressMode::kClamp2);
    device_->DrawTexturedPolygon(points, texCoords, ToRenderColor(colour));
}

// Builds the part of a rectangle still left after progress, as a fan of points around the centre.
// Angles start straight up and run clockwise: progress 0 points up, 0.25 to the right. At 0.25 the
// list is the centre, the right edge and the multiples of an eighth turn from 3 to 8, eight points
// in all. Progress runs from 0 to 1.
std::vector<Vec2> GraphicsCanvas::PieSectorPoints(const Rect& rect, Vec2 offset, float progress) {
    const float a = rect.width / 2.0f;
    const float b = rect.height / 2.0f;
    const Vec2 centre{offset.x + a + rect.x, offset.y + b + rect.y};
    // Half the diagonal, so the circle passes through the corners and no point on it lies inside
    // the rectangle. Clamping therefore puts each point on the border: for a 20 by 20 square r is
    // about 14.14, and an eighth turn lands on a corner.
    const float r = std::sqrt(a * a + b * b);
    constexpr float kPi = std::numbers::pi_v<float>;
    auto at = [&](float angle) {
        return Vec2{std::clamp(centre.x + r * std::cos(angle), centre.x - a, centre.x + a),
                    std::clamp(centre.y + r * std::sin(angle), centre.y - b, centre.y + b)};
    };
    std::vector<Vec2> points;
    // The most there can be: the centre, the progress point and nine steps.
    points.reserve(11);
    points.push_back(centre);
    points.push_back(at(kPi * (2.0f * progress - 0.5f)));
    for (int i = 0; i <= 8; ++i) {
        // The strict comparison leaves out a step that coincides with the progress point, so that
        // point is not added twice. At progress 1 no step is ahead, and only two points remain.
        if (2.0f * kPi * progress < static_cast<float>(i) * kPi / 4.0f) {
            points.push_back(at(kPi * (static_cast<float>(i) / 4.0f - 0.5f)));
        }
    }
    return points;
}

// Draws what is left of the rectangle, so the filled area shrinks as progress grows and vanishes
// at 1. offset is added to the points here, and origin_ is not used.
void GraphicsCanvas::FillPieSector(const Rect& rect, Vec2 offset, const CanvasColor& colour, float progress) {
    if (device_ == nullptr) {
        return;
    }
    const std::vector<Vec2> points = PieSectorPoints(rect, offset, progress);
    ResetStates();
    device_->SetDepthFunc(CompareFunc::Always);
    SetBlend(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
    device_->DrawPolygon(points, ToRenderColor(colour));
}

// Copies part of the bound target into a temporary surface and blurs it there, using a second
// surface in turn. The result belongs to the pool and is good until the next Flush. If the filter
// shader or its pass is missing, the copy comes back unblurred; the result is null if the first
// surface could not be made.
RenderSurface* GraphicsCanvas::BlurRenderTarget(int32_t width, int32_t height, const Rect& source) {
    const BlurNames& names = GetBlurNames();
    RenderSurface* a = AcquireTempSurface(width, height, 2, 0);
    RenderSurface* b = AcquireTempSurface(width, height, 2, 0);
    if (a == nullptr || b == nullptr || device_ == nullptr) {
        // a may be null or hold no picture at this point, so callers must test the result.
        return a;
    }
    if (boundTarget_ != nullptr && a->GetColorTexture() != nullptr) {
        boundTarget_->CopyScreenRect(*a->GetColorTexture(), {source.x, source.y, source.width, source.height});
    }
    GraphicsShader2* shader = filterShader_;
    const uint32_t pass = shader != nullptr ? shader->FindPass(names.normal) : GraphicsShader2::kNoPass;
    if (pass != GraphicsShader2::kNoPass && shader->SelectPass(pass)) {
        for (uint32_t i = 0; i < 4; ++i) {
            shader->SetFloat(names.sampleWeight, i, 0.125f);
        }
        const IntRect saved = GetViewport();
        // SetRenderTarget overwrites boundTarget_ in the loop below, so the caller's target has to
        // be remembered before it starts.
        RenderSurface* restore = boundTarget_;
        SetViewport({0, 0, width, height});
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // One shader draw over the whole target, reading from the other surface. The push and pop
        // keep the texture, offset and blend of one draw from leaking into the next. The quad uses
        // neither origin_ nor the caller's viewport.
        auto draw = [&](RenderSurface* from, Vec2 offset, int32_t blend) {
            shader->PushParameters();
            shader->SetTexture(names.texture, 0, from->GetColorTexture());
            shader->SetFloat2(names.sampleOffset, 0, offset.x, offset.y);
            shader->SetInt(names.blendDstFactor, 0, blend);
            shader->BeginPass("BlurFrameBuffer");
            device_->DrawTexturedQuad({0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, Snap(w), Snap(h)},
                                      ToRenderColor(kCanvasWhite), false, depth_);
            shader->PopParameters();
        };
        // Each round goes from a to b with vertical offsets and back to a with horizontal ones, so
        // the result always ends in a. The target is switched before each pair of draws because a
        // surface cannot be read while it is being drawn to. The offsets are one texel: for a
        // height of 256, 1/256 up and down.
        for (int iteration = 0; iteration < 2; ++iteration) {
            SetRenderTarget(b);
            draw(a, {0.0f, 1.0f / h}, 1);
            draw(a, {0.0f, -1.0f / h}, 0);
            SetRenderTarget(a);
            draw(b, {1.0f / w, 0.0f}, 1);
            draw(b, {-1.0f / w, 0.0f}, 0);
        }
        shader->PopParameters();
        SetViewport(saved);
        SetRenderTarget(restore);
    }
    // Unbinds the blur shaders, so that later draws that set none of their own do not run through
    // them.
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
    return a;
}

// --- Text ---

int32_t GraphicsCanvas::DrawString(GraphicsFont* font, std::wstring_view text, float x, float y, uint32_t flags,
                                   int32_t size, const CanvasColor& colour, bool shadow, int32_t shadowDistance,
                                   int32_t attributes) {
    if (font == nullptr) {
        return 0;
    }
    return font->RenderString(text, x, y, 0.0f, 0.0f, flags, size, colour, shadow, shadowDistance, attributes, 0);
}

// Goes through the same font call as drawing, with only the flag changed, so the width matches
// what is drawn for the same size and attributes. A null font measures 0.
int32_t GraphicsCanvas::MeasureText(GraphicsFont* font, std::wstring_view text, int32_t size, int32_t attributes) {
    return DrawString(font, text, 0.0f, 0.0f, CanvasTextFlags::kMeasure, size, kCanvasWhite, false, 0, attributes);
}

// Places one line in a box: 2 centres, 1 aligns right or bottom, and any other value aligns left
// or top. For a box at x 100, 200 wide, and text 51 wide, centring gives 100 + 100 - 25 = 175 and
// right alignment 249. The text's height is taken to be its size, so nothing is measured
// vertically.
int32_t GraphicsCanvas::RenderTextAligned(const CanvasColor& colour, std::wstring_view text, GraphicsFont* font,
                                          int32_t size, int32_t horizontal, int32_t vertical, bool dropShadow,
                                          const Rect& box, int32_t shadowDistance, int32_t attributes, bool filter) {
    (void)filter;
    const int32_t width = MeasureText(font, text, size, attributes);
    float x = box.x;
    if (horizontal == 2) {
        x = box.x + box.width / 2.0f - static_cast<float>(width / 2);
    } else if (horizontal == 1) {
        x = box.x + box.width - static_cast<float>(width);
    }
    float y = box.y;
    if (vertical == 2) {
        y = box.y + box.height / 2.0f - static_cast<float>(size / 2);
    } else if (vertical == 1) {
        y = box.y + box.height - static_cast<float>(size);
    }
    // Truncation makes the position whole, so glyphs start on pixel boundaries; 7.9 becomes 7 and
    // is not rounded up.
    return DrawString(font, text, Snap(std::trunc(x)), Snap(std::trunc(y)), CanvasTextFlags::kDraw, size, colour,
                      dropShadow, shadowDistance, attributes);
}

int32_t GraphicsCanvas::RenderTextAlignedUtf8(const CanvasColor& colour, std::string_view text, GraphicsFont* font,
                                              int32_t size, int32_t horizontal, int32_t vertical, bool dropShadow,
                                              const Rect& box, int32_t shadowDistance, int32_t attributes,
                                              bool filter) {
    // The converted string is a temporary that lives until the call returns, so passing it on as a
    // view is valid.
    return RenderTextAligned(colour, Utf8ToWide(text), font, size, horizontal, vertical, dropShadow, box,
                             shadowDistance, attributes, filter);
}

int32_t GraphicsCanvas::RenderTextAt(const CanvasColor& colour, std::wstring_view text, GraphicsFont* font,
                                     int32_t size, int32_t horizontal, int32_t vertical, bool dropShadow, float x,
                                     float y, int32_t shadowDistance, int32_t attributes, bool filter) {
    // A box of zero size turns alignment into an anchor: right-aligned text ends at x, and centred
    // text 51 wide at x 400 starts at 375.
    return RenderTextAligned(colour, text, font, size, horizontal, vertical, dropShadow, {x, y, 0.0f, 0.0f},
                             shadowDistance, attributes, filter);
}

int32_t GraphicsCanvas::RenderTextAtUtf8(const CanvasColor& colour, std::string_view text, GraphicsFont* font,
                                         int32_t size, int32_t horizontal, int32_t vertical, bool dropShadow, float x,
                                         float y, int32_t shadowDistance, int32_t attributes, bool filter) {
    return RenderTextAt(colour, Utf8ToWide(text), font, size, horizontal, vertical, dropShadow, x, y, shadowDistance,
                        attributes, filter);
}

// Colour and shadow come from the style, but opacity comes from alpha, because a style's own alpha
// is fixed. The scaled size is cut to a whole number: 16 at scale 1.3 gives 20.
int32_t GraphicsCanvas::RenderStyledTextInBox(std::wstring_view text, std::string_view styleName, int32_t horizontal,
                                              int32_t vertical, const Rect& box, float alpha, float scale) {
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
    const CanvasColor colour{style.colour[0], style.colour[1], style.colour[2], alpha};
    const auto size = static_cast<int32_t>(static_cast<float>(style.size) * scale);
    return RenderTextAligned(colour, text, style.font, size, horizontal, vertical, style.dropShadow, box,
                             style.shadowDistance, style.attributes, style.filter);
}

int32_t GraphicsCanvas::RenderStyledText(float x, float y, std::wstring_view text, std::string_view styleName,
                                         int32_t horizontal, int32_t vertical, float alpha, float scaleX,
                                         float scaleY) {
    (void)scaleX;
    // Only the vertical scale sets the font size, and the empty box makes x and y the anchor for
    // the alignment.
    return RenderStyledTextInBox(text, styleName, horizontal, vertical, {x, y, 0.0f, 0.0f}, alpha, scaleY);
}

// Draws a filled box and one line of text on it. When centred, x and y are the middle of both: at
// x 100, text 50 wide runs from 75 to 125 in a box from 72 to 128. Otherwise both start at x and
// y, and the extra 6 pixels lie to the right and below.
void GraphicsCanvas::DrawTextBox(float x, float y, const CanvasColor& background, std::wstring_view text,
                                 GraphicsFont* font, int32_t size, bool centred,
                                 const std::optional<CanvasColor>& colour, bool dropShadow, int32_t shadowDistance,
                                 int32_t attributes) {
    const int32_t width = MeasureText(font, text, size, attributes);
    const float boxWidth = static_cast<float>(width + 6);
    const float boxHeight = static_cast<float>(size + 6);
    float boxX = x;
    float boxY = y;
    float textX = x;
    float textY = y;
    if (centred) {
        boxX = x - boxWidth / 2.0f;
        boxY = y - boxHeight / 2.0f;
        textX = x - static_cast<float>(width) / 2.0f;
        textY = y - static_cast<float>(size) / 2.0f;
    }
    // The box has to be drawn first, or it would cover the text.
    FillRect({boxX, boxY, boxWidth, boxHeight}, background);
    DrawString(font, text, Snap(std::trunc(textX)), Snap(std::trunc(textY)), CanvasTextFlags::kDraw, size,
               colour.value_or(kCanvasWhite), dropShadow, shadowDistance, attributes);
}

// A colour from the caller replaces the style's completely, its alpha included; alpha counts only
// when no colour is given. The font size follows the second scale value.
void GraphicsCanvas::DrawStyledTextBox(float x, float y, const CanvasColor& background, std::wstring_view text,
                                       std::string_view styleName, bool centred,
                                       const std::optional<CanvasColor>& colour, float alpha,
                                       const std::array<float, 2>& scale) {
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
    const CanvasColor styleColour{style.colour[0], style.colour[1], style.colour[2], alpha};
    DrawTextBox(x, y, background, text, style.font, static_cast<int32_t>(static_cast<float>(style.size) * scale[1]),
                centred, colour.has_value() ? colour : std::optional<CanvasColor>(styleColour), style.dropShadow,
                style.shadowDistance, style.attributes);
}

void GraphicsCanvas::RenderStyledStringW(float x, float y, std::wstring_view text, std::string_view styleName,
                                         const std::optional<CanvasColor>& colour, float scale) {
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
    // The background has alpha 0, so the blending in FillRect leaves the picture as it is and only
    // the text shows. Without a colour the text is white, not the style's colour.
    DrawTextBox(x, y, {0.0f, 0.0f, 0.0f, 0.0f}, text, style.font,
                static_cast<int32_t>(static_cast<float>(style.size) * scale), false, colour.value_or(kCanvasWhite),
                style.dropShadow, style.shadowDistance, style.attributes);
}

void GraphicsCanvas::RenderStyledString(float x, float y, std::string_view text, std::string_view styleName,
                                        const std::optional<CanvasColor>& colour, float scale) {
    RenderStyledStringW(x, y, Utf8ToWide(text), styleName, colour, scale);
}

// Draws several lines over one shared background. Row height is the style's size plus 2, scaled
// and cut to whole pixels, so that rows stay evenly spaced: size 16 gives 18 at scale 1 and 23 at
// scale 1.3.
void GraphicsCanvas::DrawStyledTextLines(float x, float y, const CanvasColor& textColour, const CanvasColor& background,
                                         const std::vector<std::wstring>& lines, std::string_view styleName,
                                         bool centred, float s) {
    if (lines.empty()) {
        return;
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
    const auto size = static_cast<int32_t>(static_cast<float>(style.size) * s);
    size_t widest = 0;
    // Picks the line with the most characters, the first one on a tie, so that only one line has
    // to be measured. Starting from index 0 relies on the check for an empty list above.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].size() > lines[widest].size()) {
            widest = i;
        }
    }
    const float w = static_cast<float>(MeasureText(style.font, lines[widest], size, style.attributes));
    const float lineHeight = std::trunc((static_cast<float>(style.size) + 2.0f) * s);
    const float boxWidth = w + 6.0f * s;
    // Three lines of size 16 at scale 1 need 3 * 18 + 6 = 60 pixels.
    const float boxHeight = static_cast<float>(lines.size()) * lineHeight + 6.0f * s;
    float left = x;
    float top = y;
    if (centred) {
        left = x - boxWidth / 2.0f;
        top = y - boxHeight / 2.0f;
    }
    // For lines that are not centred this leaves a margin of 3 * s on each side: at x 50, scale 1
    // and text 100 wide, the background runs from 47 to 153.
    FillRect({left - 3.0f * s, top - 3.0f * s, boxWidth, boxHeight}, background);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Rect box{left, top + static_cast<float>(i) * lineHeight, boxWidth, lineHeight};
        // Each line sits at the top of its own row, with the style's shadow left off. Centred
        // lines are centred one by one, so shorter ones line up under the middle of the widest.
        RenderTextAligned(textColour, lines[i], style.font, size, centred ? 2 : 0, 0, false, box, 0, style.attributes,
                          style.filter);
    }
}

} // namespace GAME
