/*
 * Collects vertices in a fixed array and sends them to the device as one indexed draw. Setters
 * store the current state, and AddVertex stamps colour, texture coordinate, normal and region
 * offset into each vertex, so those can change within a batch. Matrix, textures, shader pass and
 * primitive type apply to a whole batch, so their setters flush before changing them. The shape
 * helpers call Begin themselves and leave their vertices waiting for the next flush or the
 * destructor.
 */
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/World/Region.h"
#include "Utility/Time/Timer.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace GAME {

namespace {

// Hashed parameter and pass names, worked out once on the first call to Names and then shared by
// all drawers.
struct DrawerNames {
    Md5Digest normal = HashName("normal");
    Md5Digest cameraOrigin = HashName("cameraOrigin");
    Md5Digest objectToWorld = HashName("objectToWorldMatrix");
    Md5Digest objectToScreen = HashName("objectToScreenMatrix");
    Md5Digest color = HashName("color");
    Md5Digest time = HashName("time");
    Md5Digest baseTexture = HashName("baseTexture");
    Md5Digest baseTexture2 = HashName("baseTexture2");
};

const DrawerNames& Names() {
    static const DrawerNames names;
    return names;
}

} // namespace

// Each element is the dot product of a row of a and a column of b. The order matters: SetView
// passes the projection first, so that the view is applied to a point before it.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out;
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (size_t k = 0; k < 4; ++k) {
                sum += a.m[r][k] * b.m[k][c];
            }
            out.m[r][c] = sum;
        }
    }
    return out;
}

// The axis rows can serve directly as the rotation part only while they are perpendicular unit
// vectors, where transpose and inverse are the same. The translation comes from the inverted
// frame, so the eye itself lands on the origin.
Matrix4 ViewMatrix(const Coords& transform) {
    // Camera-space coordinates are the dot products with the axis rows, measured from the eye.
    const Coords inverse = transform.Inverse();
    Matrix4 view;
    const Vec3 rows[3] = {transform.row0, transform.row1, transform.row2};
    const float t[3] = {inverse.t.x, inverse.t.y, inverse.t.z};
    for (size_t r = 0; r < 3; ++r) {
        view.m[r] = {rows[r].x, rows[r].y, rows[r].z, t[r]};
    }
    view.m[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    return view;
}

uint8_t GraphicsPrimitiveDrawer::ColourByte(float component) {
    return static_cast<uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

// A null canvas is accepted: the device stays null too, and Flush then returns without drawing.
GraphicsPrimitiveDrawer::GraphicsPrimitiveDrawer(GraphicsCanvas* canvas)
    : canvas_(canvas), device_(canvas != nullptr ? canvas->GetDevice() : nullptr),
      texture2Parameter_(Names().baseTexture2), pass_(Names().normal) {
    if (GraphicsEngine* engine = GetGraphicsEngine()) {
        shader_ = engine->GetBasicShader();
    }
    if (canvas_ != nullptr) {
        viewport_ = {0, 0, canvas_->GetDeviceWidth(), canvas_->GetDeviceHeight()};
    }
}

// Sends what is still waiting, so the canvas, shader and textures in use must outlive the drawer.
GraphicsPrimitiveDrawer::~GraphicsPrimitiveDrawer() {
    Flush();
}

// The flush must come first, as waiting vertices belong to the old matrix. Call SetRegion after
// this, because it measures its offset against the region stored here.
void GraphicsPrimitiveDrawer::SetView(Region* region, const Camera& camera, const IntRect& viewport) {
    Flush();
    camera_ = camera;
    region_ = region;
    viewport_ = viewport;
    Matrix4 projection;
    camera_.GetProjectionMatrix(projection, viewport_);
    objectToScreen_ = Multiply(projection, ViewMatrix(camera_.GetTransform()));
}

// Sets up a top-down view in which x and z are viewport pixels. For 800 x 600 the eye is at (400,
// 25, 300), looking down at y = 0, where AddVertex2D puts its points. With -z as the up direction,
// z grows down the screen.
void GraphicsPrimitiveDrawer::SetOrthoView(const IntRect& viewport) {
    Camera camera;
    camera.SetProjection(Camera::kOrthographic);
    camera.SetOrthoWidth(static_cast<float>(viewport.width));
    camera.SetOrthoHeight(static_cast<float>(viewport.height));
    const float w = static_cast<float>(viewport.width / 2);
    const float h = static_cast<float>(viewport.height / 2);
    camera.SetTransform(Coords::LookAt({w, 25.0f, h}, {w, 0.0f, h}, {0.0f, 0.0f, -1.0f}));
    SetView(nullptr, camera, viewport);
    orthoView_ = true;
}

// Replaces only the combined matrix. The camera stays as it was and still supplies the shader's
// camera origin, and the next SetView overwrites the matrix.
void GraphicsPrimitiveDrawer::SetMatrix(const Matrix4& matrix) {
    Flush();
    objectToScreen_ = matrix;
}

void GraphicsPrimitiveDrawer::SetTexture(RenderTexture* texture) {
    // Setting the same texture again keeps the batch together. The flush has to precede the
    // assignment, because Flush reads texture_ when it draws.
    if (texture != texture_) {
        Flush();
    }
    texture_ = texture;
}

void GraphicsPrimitiveDrawer::SetTexture2(RenderTexture* texture) {
    SetTexture2(texture, Names().baseTexture2);
}

void GraphicsPrimitiveDrawer::SetTexture2(RenderTexture* texture, const Md5Digest& parameter) {
    // The parameter name counts as state too: the same texture under another name still needs a
    // separate draw.
    if (texture != texture2_ || !(parameter == texture2Parameter_)) {
        Flush();
    }
    texture2_ = texture;
    texture2Parameter_ = parameter;
}

void GraphicsPrimitiveDrawer::SetShaderPass(GraphicsShader2* shader) {
    SetShader(shader, Names().normal);
}

void GraphicsPrimitiveDrawer::SetShader(GraphicsShader2* shader, const Md5Digest& pass) {
    if (shader != shader_ || !(pass == pass_)) {
        Flush();
    }
    shader_ = shader;
    pass_ = pass;
}

// Needs no flush, as AddVertex adds the offset to each position when it is stored. Vertices
// already waiting keep their old offset.
void GraphicsPrimitiveDrawer::SetRegion(Region* region) {
    if (region == nullptr) {
        regionOffset_ = {0.0f, 0.0f, 0.0f};
        return;
    }
    if (region_ != nullptr) {
        regionOffset_ = IntVec3::Difference(region->GetOffset(), region_->GetOffset()).ToVec3();
    }
}

void GraphicsPrimitiveDrawer::Begin(bool lines) {
    // Sends the waiting vertices while lines_ and primitiveType_ still describe them.
    Flush();
    primitiveType_ =
        lines ? static_cast<int32_t>(PrimitiveType::LineList) : static_cast<int32_t>(PrimitiveType::TriangleList);
    lines_ = lines;
    // Flush returns early and keeps its vertices when there is no shader or buffer; clearing the
    // count stops them from joining the new batch.
    count_ = 0;
}

void GraphicsPrimitiveDrawer::AddVertex(float x, float y, float z) {
    if (count_ >= kMaxVertices) {
        return;
    }
    Vertex& v = vertices_[count_++];
    v.position[0] = x + regionOffset_.x;
    v.position[1] = y + regionOffset_.y;
    v.position[2] = z + regionOffset_.z;
    std::memcpy(v.normal, normal_.data(), sizeof(v.normal));
    std::memcpy(v.texCoord, texCoord_.data(), sizeof(v.texCoord));
    // Stored as blue, green, red, alpha: colour (1, 0.5, 0, 1) becomes the bytes 0, 128, 255, 255.
    v.colour[0] = ColourByte(colour_[2]);
    v.colour[1] = ColourByte(colour_[1]);
    v.colour[2] = ColourByte(colour_[0]);
    v.colour[3] = ColourByte(colour_[3]);
}

void GraphicsPrimitiveDrawer::Flush() {
    if (shader_ == nullptr || count_ == 0) {
        return;
    }
    RenderDynamicVertexBuffer* vertexBuffer = canvas_ != nullptr ? canvas_->GetDynamicVertexBuffer() : nullptr;
    RenderDynamicIndexBuffer* indexBuffer = canvas_ != nullptr ? canvas_->GetDynamicIndexBuffer() : nullptr;
    if (vertexBuffer == nullptr || indexBuffer == nullptr || device_ == nullptr) {
        return;
    }
    const size_t n = count_;
    // The vertex buffer is locked by size in bytes, the index buffer by number of indices. Both
    // are unlocked below even if one lock gave no memory.
    void* vertexMemory = vertexBuffer->Lock(static_cast<int32_t>(n * sizeof(Vertex)));
    void* indexMemory = indexBuffer->Lock(static_cast<uint32_t>(n));
    if (vertexMemory != nullptr) {
        std::memcpy(vertexMemory, vertices_.data(), n * sizeof(Vertex));
    }
    if (indexMemory != nullptr) {
        auto* indices = static_cast<uint32_t*>(indexMemory);
        for (size_t i = 0; i < n; ++i) {
            // Vertices are not shared, so the indices just count up from 0. They are relative to
            // this batch, whose place in the buffer is passed as the stream offset.
            indices[i] = static_cast<uint32_t>(i);
        }
    }
    vertexBuffer->Unlock();
    indexBuffer->Unlock();
    // An incomplete primitive at the end is left out: 7 vertices make 3 lines or 2 triangles.
    const int32_t primitives = static_cast<int32_t>(lines_ ? n / 2 : n / 3);
    const uint32_t pass = shader_->FindPass(pass_);
    if (vertexMemory != nullptr && indexMemory != nullptr && primitives > 0 && pass != GraphicsShader2::kNoPass) {
        const DrawerNames& names = Names();
        canvas_->ResetRenderStates();
        shader_->SelectPass(pass);
        const Vec3 eye = camera_.GetTransform().t;
        shader_->SetFloat3(names.cameraOrigin, 0, eye.x, eye.y, eye.z);
        shader_->SetMatrix4x4(names.objectToWorld, 0, MatrixRows(Matrix4{}));
        shader_->SetMatrix4x4(names.objectToScreen, 0, MatrixRows(objectToScreen_));
        shader_->SetFloat4(names.color, 0, {1.0f, 1.0f, 1.0f, 1.0f});
        shader_->SetFloat(names.time, 0, static_cast<float>(GameTimer::CurrentTime()) * 0.001f);
        if (texture_ != nullptr) {
            shader_->SetTexture(names.baseTexture, 0, texture_);
        }
        if (texture2_ != nullptr) {
            shader_->SetTexture(texture2Parameter_, 0, texture2_);
        }
        device_->SetTexture(0, nullptr, true);
        if (GraphicsEngine* engine = GetGraphicsEngine()) {
            device_->SetVertexDeclaration(engine->GetDefaultVertexDeclaration());
        }
        device_->SetDynamicStreamSource(0, vertexBuffer, vertexBuffer->GetLockOffset(), sizeof(Vertex));
        device_->SetDynamicIndices(indexBuffer);
        shader_->BeginPass("GraphicsPrimitiveDrawer");
        device_->DrawIndexedPrimitive(static_cast<PrimitiveType>(primitiveType_),
                                      static_cast<int32_t>(indexBuffer->GetLockStartIndex()), static_cast<int32_t>(n),
                                      primitives, 0, {});
        shader_->PopParameters();
    }
    // Reached also when the pass was missing or a lock failed, so such a batch is dropped and not
    // tried again.
    count_ = 0;
}

void GraphicsPrimitiveDrawer::DrawBox(const OrientedBox& box) {
    std::array<Vec3, 8> corners;
    box.GetCorners(corners);
    Begin(true);
    // Relies on the corner order: 0 to 3 go round one face, 4 to 7 round the opposite one, and
    // corner i is joined to i + 4. The 12 edges add 24 vertices.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) {
        const Vec3& a = corners[static_cast<size_t>(edge[0])];
        const Vec3& b = corners[static_cast<size_t>(edge[1])];
        AddVertex(a.x, a.y, a.z);
        AddVertex(b.x, b.y, b.z);
    }
}

void GraphicsPrimitiveDrawer::DrawCircle(Vec3 centre, int32_t segments, float radius) {
    Begin(true);
    // One segment would make the division below a division by zero. Begin has already run, so
    // earlier vertices are sent even when no circle is added.
    if (segments < 2) {
        return;
    }
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments - 1);
    for (int32_t i = 0; i < segments; ++i) {
        const float a = static_cast<float>(i) * step;
        const float b = static_cast<float>(i + 1) * step;
        AddVertex(centre.x + std::cos(a) * radius, centre.y, centre.z + std::sin(a) * radius);
        AddVertex(centre.x + std::cos(b) * radius, centre.y, centre.z + std::sin(b) * radius);
    }
}

// Only the direction to the second point matters, not its distance; size.y runs along it and
// size.x across. With centre (0, 0), towards (0, 10) and size (4, 6), along is (0, 1) and across
// (-1, 0), so p00 is (2, -3) and p11 is (-2, 3).
void GraphicsPrimitiveDrawer::DrawOrientedQuad(Vec2 centre, Vec2 towards, Vec2 size) {
    Begin(false);
    Vec2 along{towards.x - centre.x, towards.y - centre.y};
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    if (length <= 0.0f) {
        // No direction to turn the quad by: nothing is drawn.
        return;
    }
    along = {along.x / length, along.y / length};
    const Vec2 across{-along.y, along.x};
    const float ha = size.y * 0.5f;
    const float hc = size.x * 0.5f;
    auto corner = [&](float sAlong, float sAcross) {
        return Vec2{centre.x + along.x * ha * sAlong + across.x * hc * sAcross,
                    centre.y + along.y * ha * sAlong + across.y * hc * sAcross};
    };
    const Vec2 p00 = corner(-1.0f, -1.0f);
    const Vec2 p10 = corner(-1.0f, 1.0f);
    const Vec2 p01 = corner(1.0f, -1.0f);
    const Vec2 p11 = corner(1.0f, 1.0f);
    // Each texture coordinate must be set before its vertex, which copies it. u runs across the
    // quad and v along it, reaching 1 at the end facing the second point. The two triangles share
    // the edge p00 to p11 and wind the same way.
    SetTexCoord(1, 0);
    AddVertex2D(p10.x, p10.y);
    SetTexCoord(0, 0);
    AddVertex2D(p00.x, p00.y);
    SetTexCoord(1, 1);
    AddVertex2D(p11.x, p11.y);
    SetTexCoord(0, 0);
    AddVertex2D(p00.x, p00.y);
    SetTexCoord(0, 1);
    AddVertex2D(p01.x, p01.y);
    SetTexCoord(1, 1);
    AddVertex2D(p11.x, p11.y);
}

} // namespace GAME
