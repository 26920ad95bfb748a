/*
 * Builds smooth greyscale noise on the CPU, keeps it on the device as a bank of small textures,
 * and mixes those into larger textures with full-target quad passes. The constructor makes the
 * quad and the bank before it loads the shader; without a render device it stops early, and
 * Composite then returns at once. Acquire registers a texture and marks it dirty, and the next
 * UpdateTextures draws it through Composite. The registry of entries is shared under one lock, and
 * emptied slots are reused. After a device reset, ReleaseDeviceObjects must be followed by
 * RestoreDeviceObjects, which rebuilds quad and bank before it restores the registered textures.
 */
#include "Engine/Graphics/GraphicsNoiseGen.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/NoiseTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Utility/Strings/Paths.h"

#include <atomic>
#include <cstring>

namespace GAME {

namespace {

constexpr const char* kShaderName = "Shaders/NoiseTextureGen.ssh";
// Bytes per corner: two position floats and two texture coordinate floats, 4 x 4 = 16. It must
// change together with kQuadVertices and kQuadElements.
constexpr int32_t kQuadStride = 16;

// Position then texture coordinate of the four corners of the full-target quad.
constexpr std::array<float, 16> kQuadVertices{-1.0f, -1.0f, 0.0f, 0.0f, -1.0f, 1.0f,  0.0f, 1.0f,
                                              1.0f,  1.0f,  1.0f, 1.0f, 1.0f,  -1.0f, 1.0f, 0.0f};
// Two triangles that share the diagonal from corner 0 (-1, -1) to corner 2 (1, 1).
constexpr std::array<uint16_t, 6> kQuadIndices{0, 1, 2, 0, 2, 3};
constexpr std::array<VertexElement, 2> kQuadElements{{
    {0, VertexUsage::Position, VertexElementType::Float2},
    {0, VertexUsage::TexCoord0, VertexElementType::Float2},
}};

// As a function-local static the mutex is built on first use, so it is ready even for a call made
// during static initialisation.
std::mutex& InstanceLock() {
    static std::mutex lock;
    return lock;
}
std::atomic<GraphicsNoiseGen*> gInstance{nullptr};

/// The integer noise of k, arithmetic wrapping at 32 bits.
float IntegerNoise(uint32_t k) {
    const uint32_t v = (k * (k * k * 15731u + 789221u) + 1376312589u) & 0x7fffffffu;
    return static_cast<float>(1.0 - static_cast<double>(v) / 1073741824.0);
}

} // namespace

GraphicsNoiseGen& GraphicsNoiseGen::Instance() {
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the finished object, without taking the lock.
    GraphicsNoiseGen* existing = gInstance.load(std::memory_order_acquire);
    if (existing != nullptr) {
        return *existing;
    }
    std::lock_guard guard(InstanceLock());
    // Looked up again because another thread may have created the object while this one waited.
    // Relaxed order is enough here, as the mutex already orders the two threads.
    existing = gInstance.load(std::memory_order_relaxed);
    if (existing == nullptr) {
        existing = new GraphicsNoiseGen();
        gInstance.store(existing, std::memory_order_release);
    }
    return *existing;
}

GraphicsNoiseGen* GraphicsNoiseGen::Existing() {
    return gInstance.load(std::memory_order_acquire);
}

// The pointer is cleared before the destructor runs, so Existing answers null from then on, and
// references handed out earlier dangle. The lock is held throughout and is not recursive, so
// nothing the destructor runs may call Instance.
void GraphicsNoiseGen::Destroy() {
    std::lock_guard guard(InstanceLock());
    delete gInstance.exchange(nullptr);
}

GraphicsNoiseGen::GraphicsNoiseGen()
    : compositeBaseStyle_(HashName("compositeBaseStyle")), compositeAddStyle_(HashName("compositeAddStyle")),
      convertStyle_(HashName("convertStyle")) {
    graphics_ = GetGraphicsEngine();
    device_ = graphics_ != nullptr ? graphics_->GetRenderDevice() : nullptr;
    if (device_ == nullptr) {
        return;
    }
    CreateQuad();
    CreateBank();
    shader_ = graphics_->LoadShader(kShaderName);
    if (shader_ == nullptr) {
        Engine::Log(Engine::kLogError, "Failed to load shader '%s' for noise texture generation.", kShaderName);
    }
}

GraphicsNoiseGen::~GraphicsNoiseGen() {
    // Registered textures are destroyed whatever their use count, so holders must have stopped
    // using them by now.
    for (Entry& entry : entries_) {
        if (entry.texture != nullptr) {
            ObjectManager::Instance().DestroyObject(entry.texture, __FILE__, __LINE__);
            entry = {};
        }
    }
    DestroyBank();
    DestroyQuad();
    if (shader_ != nullptr && graphics_ != nullptr) {
        graphics_->UnloadShader(shader_);
    }
}

void GraphicsNoiseGen::GenerateNoise(std::span<uint8_t> image, int32_t size, int32_t seed) {
    // Size 1 would make p zero and the remainders below a division by zero. An image with too
    // little room is left untouched.
    if (size <= 1 || image.size() < static_cast<size_t>(size) * static_cast<size_t>(size)) {
        return;
    }
    const int32_t p = size - 1;
    const uint32_t base = static_cast<uint32_t>(seed) * 67777u;
    // Turns a cell into a noise key, wrapping at 32 bits: seed 1, cell (2, 3) gives 67777 + 1563 +
    // 2 = 69342. A cell of -1 simply wraps, which is well defined for unsigned values.
    const auto key = [base](int32_t cx, int32_t cy) {
        return base + static_cast<uint32_t>(cy) * 521u + static_cast<uint32_t>(cx);
    };
    for (int32_t y = 0; y < size; ++y) {
        // Cells wrap at size - 1 by the truncated remainder: the last row and column take the
        // first's own cell but not its neighbours (before 0 comes -1, not size - 2), so they do
        // not repeat the first and the image does not tile exactly.
        const int32_t ym = (y - 1) % p;
        const int32_t yc = y % p;
        const int32_t yp = (y + 1) % p;
        for (int32_t x = 0; x < size; ++x) {
            const int32_t xm = (x - 1) % p;
            const int32_t xc = x % p;
            const int32_t xp = (x + 1) % p;
            // The 3 x 3 weights are 1/16 for each corner, 1/8 for each side and 1/4 for the
            // centre. They add up to 1, so the smoothed sum stays between -1 and 1.
            const float corners = (IntegerNoise(key(xm, ym)) + IntegerNoise(key(xp, ym)) + IntegerNoise(key(xm, yp)) +
                                   IntegerNoise(key(xp, yp))) /
                                  16.0f;
            const float sides = (IntegerNoise(key(xp, yc)) + IntegerNoise(key(xm, yc)) + IntegerNoise(key(xc, ym)) +
                                 IntegerNoise(key(xc, yp))) /
                                8.0f;
            const float centre = IntegerNoise(key(xc, yc)) / 4.0f;
            // Moves -1..1 to 0..254, so the cast to a byte cannot overflow; a sum of 0 gives 127.
            // The fraction is cut off, not rounded.
            const float value = (1.0f + corners + sides + centre) * 127.0f;
            image[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(static_cast<int32_t>(value));
        }
    }
}

void GraphicsNoiseGen::CreateQuad() {
    if (device_ == nullptr) {
        return;
    }
    declaration_ = device_->CreateVertexDeclaration(kQuadElements);
    vertices_ = device_->CreateVertexBuffer(RenderVertexBuffer::Usage::Static, sizeof(kQuadVertices));
    if (vertices_ != nullptr) {
        if (void* data = vertices_->Lock()) {
            std::memcpy(data, kQuadVertices.data(), sizeof(kQuadVertices));
        }
        vertices_->Unlock();
    }
    // The 2 is the index size in bytes and has to match the uint16_t elements of kQuadIndices.
    indices_ = device_->CreateIndexBuffer(static_cast<int32_t>(kQuadIndices.size()), 2);
    if (indices_ != nullptr) {
        if (void* data = indices_->Lock()) {
            std::memcpy(data, kQuadIndices.data(), sizeof(kQuadIndices));
        }
        indices_->Unlock();
    }
}

void GraphicsNoiseGen::DestroyQuad() {
    if (device_ == nullptr) {
        return;
    }
    if (vertices_ != nullptr) {
        device_->DestroyVertexBuffer(vertices_);
    }
    if (indices_ != nullptr) {
        device_->DestroyIndexBuffer(indices_);
    }
    if (declaration_ != nullptr) {
        device_->DestroyVertexDeclaration(declaration_);
    }
}

void GraphicsNoiseGen::CreateBank() {
    if (device_ == nullptr) {
        return;
    }
    // Drops an earlier bank first, so the method can be called again after a device reset.
    DestroyBank();
    std::vector<uint8_t> image(static_cast<size_t>(kBankTextureSize * kBankTextureSize));
    bank_.resize(kBankSize);
    bankPointers_.resize(kBankSize);
    for (int32_t n = 0; n < kBankSize; ++n) {
        // Overwrites the whole image on each turn, so one buffer serves the entire bank. The
        // texture's number is its seed, which makes a rebuilt bank hold the same pictures.
        GenerateNoise(image, kBankTextureSize, n);
        bank_[static_cast<size_t>(n)] =
            device_->CreateTextureFromAlpha(kBankTextureSize, kBankTextureSize, image.data());
        // The raw pointers mirror bank_ index by index for the shader parameters. They own nothing
        // and must be refilled or cleared whenever bank_ is.
        bankPointers_[static_cast<size_t>(n)] = bank_[static_cast<size_t>(n)].get();
    }
}

void GraphicsNoiseGen::DestroyBank() {
    if (device_ != nullptr) {
        for (std::unique_ptr<RenderTexture>& texture : bank_) {
            if (texture != nullptr) {
                device_->DestroyTexture(texture);
            }
        }
    }
    bank_.clear();
    bankPointers_.clear();
}

NoiseTexture* GraphicsNoiseGen::Acquire(std::string_view recordName) {
    // Held through lookup and creation, so two threads asking for the same new name cannot both
    // create it.
    std::lock_guard guard(lock_);
    for (Entry& entry : entries_) {
        if (entry.texture != nullptr && IsSamePath(entry.texture->GetObjectNameString(), recordName)) {
            ++entry.count;
            return entry.texture;
        }
    }
    if (recordName.empty()) {
        return nullptr;
    }
    auto* texture = ObjectManager::Instance().CreateObjectFromFile<NoiseTexture>(recordName);
    if (texture == nullptr) {
        return nullptr;
    }
    // A new texture has no noise drawn into it yet; the mark makes the next UpdateTextures
    // composite it.
    texture->SetDirty(true);
    for (Entry& entry : entries_) {
        if (entry.texture == nullptr) {
            entry = {texture, 1};
            return texture;
        }
    }
    entries_.push_back({texture, 1});
    return texture;
}

void GraphicsNoiseGen::Release(NoiseTexture* texture) {
    if (texture == nullptr) {
        return;
    }
    std::lock_guard guard(lock_);
    for (Entry& entry : entries_) {
        if (entry.texture != texture) {
            continue;
        }
        // Compares the count before lowering it: 2 becomes 1 and the texture stays, while 1
        // destroys it and empties the slot for Acquire to reuse. A texture that is not registered
        // is ignored.
        if (entry.count-- <= 1) {
            ObjectManager::Instance().DestroyObject(texture, __FILE__, __LINE__);
            entry = {};
        }
        return;
    }
}

int32_t GraphicsNoiseGen::GetUseCount(const NoiseTexture* texture) const {
    std::lock_guard guard(lock_);
    for (const Entry& entry : entries_) {
        if (entry.texture == texture && texture != nullptr) {
            return entry.count;
        }
    }
    return 0;
}

void GraphicsNoiseGen::UpdateTextures(GraphicsCanvas& canvas) {
    std::lock_guard guard(lock_);
    for (Entry& entry : entries_) {
        if (entry.texture != nullptr && entry.texture->IsDirty()) {
            Composite(entry.texture, canvas);
            entry.texture->SetDirty(false);
        }
    }
}

void GraphicsNoiseGen::Composite(NoiseTexture* texture, GraphicsCanvas& canvas) {
    if (texture == nullptr || declaration_ == nullptr || vertices_ == nullptr || indices_ == nullptr ||
        device_ == nullptr) {
        return;
    }
    static const Md5Digest kTexture0 = HashName("texture0");
    // Without a shader the three passes are kNoPass, and the draw lambda relies on this: it tests
    // the pass before it touches shader_.
    const uint32_t base = shader_ != nullptr ? shader_->FindPass(compositeBaseStyle_) : GraphicsShader2::kNoPass;
    const uint32_t add = shader_ != nullptr ? shader_->FindPass(compositeAddStyle_) : GraphicsShader2::kNoPass;
    const uint32_t convert = shader_ != nullptr ? shader_->FindPass(convertStyle_) : GraphicsShader2::kNoPass;
    const int32_t size = texture->GetSize();
    const IntRect viewport{0, 0, size, size};
    RenderSurface* previous = canvas.GetRenderTarget();
    const IntRect previousViewport = canvas.GetViewport();

    texture->Update(kBankSize);
    canvas.ResetStates();
    const auto bindQuad = [this] {
        device_->SetVertexDeclaration(declaration_.get());
        device_->SetStreamSource(0, vertices_.get(), 0, kQuadStride);
        device_->SetIndices(indices_.get());
    };
    bindQuad();

    // A normal map is made in two stages: the noise goes to a temporary surface, and the convert
    // pass reads that while writing the texture's own target, since one surface should not be read
    // and written at once. If the shader has no convert pass, the noise is drawn straight into the
    // target.
    const bool converting = texture->IsNormalMap() && convert != GraphicsShader2::kNoPass;
    RenderSurface* target = converting
                                ? canvas.AcquireTempSurface(size, size, static_cast<int32_t>(TextureFormat::RGBA8),
                                                            static_cast<int32_t>(TextureFormat::Depth16))
                                : texture->GetTarget();
    if (target == nullptr) {
        return;
    }
    canvas.SetRenderTarget(target);
    canvas.SetViewport(viewport);

    const auto draw = [&](uint32_t pass, bool secondPair, RenderTexture* input) {
        if (pass == GraphicsShader2::kNoPass || !shader_->SelectPass(pass)) {
            return;
        }
        // The pass is selected before its parameters are set, and the quad is bound again for
        // every draw. The call draws 4 vertices as 2 triangles.
        texture->SetShaderParameters(*shader_, bankPointers_, secondPair);
        if (input != nullptr) {
            shader_->SetTexture(kTexture0, 0, input);
        }
        bindQuad();
        shader_->BeginPass("GraphicsNoiseGen");
        device_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 2, 0, "");
        shader_->PopParameters();
    };
    // Order matters: the base pass comes first, the add pass goes over it into the same target
    // with the other half of the parameters, and conversion needs the finished sum.
    draw(base, false, nullptr);
    draw(add, true, nullptr);
    if (converting && texture->GetTarget() != nullptr) {
        canvas.SetRenderTarget(texture->GetTarget());
        canvas.SetViewport(viewport);
        draw(convert, false, target->GetColorTexture());
    }
    // What is drawn after the noise (the world view, then the HUD) takes the target and viewport
    // it had before, and the states of no pass of ours.
    canvas.SetRenderTarget(previous);
    canvas.SetViewport(previousViewport);
    canvas.ResetStates();
}

void GraphicsNoiseGen::ReleaseDeviceObjects() {
    std::lock_guard guard(lock_);
    DestroyBank();
    for (Entry& entry : entries_) {
        if (entry.texture != nullptr) {
            entry.texture->ReleaseDeviceObjects();
        }
    }
    if (device_ != nullptr) {
        if (vertices_ != nullptr) {
            device_->DestroyVertexBuffer(vertices_);
        }
        if (indices_ != nullptr) {
            device_->DestroyIndexBuffer(indices_);
        }
    }
}

void GraphicsNoiseGen::RestoreDeviceObjects() {
    std::lock_guard guard(lock_);
    // ReleaseDeviceObjects leaves the vertex declaration in place; this drops it before CreateQuad
    // makes a new one.
    DestroyQuad();
    CreateQuad();
    CreateBank();
    for (Entry& entry : entries_) {
        if (entry.texture != nullptr) {
            entry.texture->RestoreDeviceObjects();
        }
    }
}

} // namespace GAME
