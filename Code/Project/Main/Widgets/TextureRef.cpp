/*
 * Takes textures from the graphics engine by name and gives each one back once, with the pointer
 * itself marking ownership. Queries on an empty handle answer with an empty name, zero or null.
 */
#include "Main/Widgets/TextureRef.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"

namespace GAME {

TextureRef& TextureRef::operator=(TextureRef&& other) noexcept {
    if (this != &other) {
        // The old texture is given back before its pointer is overwritten. Without the check
        // above, moving a handle onto itself would release its texture and leave it empty.
        Reset();
        texture_ = other.texture_;
        other.texture_ = nullptr;
    }
    return *this;
}

TextureRef TextureRef::Load(const std::string& name) {
    TextureRef ref;
    if (GraphicsEngine* engine = GetGraphicsEngine()) {
        ref.texture_ = engine->LoadTexture(name);
    }
    return ref;
}

void TextureRef::Reset() {
    if (texture_ == nullptr) {
        return;
    }
    if (GraphicsEngine* engine = GetGraphicsEngine()) {
        engine->UnloadTexture(texture_);
    }
    // Cleared even when the engine is gone, so a second Reset does nothing.
    texture_ = nullptr;
}

std::string TextureRef::GetName() const {
    return texture_ != nullptr ? std::string(texture_->GetFileName()) : std::string();
}

int32_t TextureRef::GetWidth() const {
    return texture_ != nullptr ? texture_->GetWidth() : 0;
}

int32_t TextureRef::GetHeight() const {
    return texture_ != nullptr ? texture_->GetHeight() : 0;
}

RenderTexture* TextureRef::GetCurrentFrame() const {
    return texture_ != nullptr ? texture_->GetCurrentFrame() : nullptr;
}

} // namespace GAME
