// One counted reference to a texture of the graphics engine's texture manager, given back when
// the handle is reset or destroyed. Widgets hold their artwork through it. Main thread only.
#pragma once

#include <string>

namespace GAME {

class GraphicsTexture;
class RenderTexture;

class TextureRef {
public:
    TextureRef() = default;
    ~TextureRef() { Reset(); }
    TextureRef(TextureRef&& other) noexcept : texture_(other.texture_) { other.texture_ = nullptr; }
    TextureRef& operator=(TextureRef&& other) noexcept;
    TextureRef(const TextureRef&) = delete;
    TextureRef& operator=(const TextureRef&) = delete;

    /// Takes a reference to the named texture (null while no graphics engine runs).
    static TextureRef Load(const std::string& name);
    /// Gives the reference back.
    void Reset();

    GraphicsTexture* Get() const { return texture_; }
    explicit operator bool() const { return texture_ != nullptr; }
    /// The file name the texture was loaded by; empty without one.
    std::string GetName() const;
    /// Size of the current frame in pixels; 0 without a texture or frames.
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    RenderTexture* GetCurrentFrame() const;

private:
    GraphicsTexture* texture_ = nullptr;
};

} // namespace GAME
