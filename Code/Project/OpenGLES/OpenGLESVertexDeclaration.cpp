/*
 * Gives vertex declarations with equal element lists one shared list and stride. Creation puts a
 * declaration in the live set and then finds or adds its layout; destruction takes it out through
 * a weak link to the cache. The live set holds plain pointers, through which a rebuild reaches
 * declarations that their creators own.
 */
#include "OpenGLES/OpenGLESVertexDeclaration.h"

namespace GAME {

OpenGLESVertexDeclaration::OpenGLESVertexDeclaration(std::weak_ptr<VertexDeclarationCache> cache,
                                                     VertexLayoutList elements)
    : elements_(std::move(elements)), cache_(std::move(cache)) {}

OpenGLESVertexDeclaration::~OpenGLESVertexDeclaration() {
    // The cache may be destroyed first; then there is no live set to leave.
    if (auto cache = cache_.lock()) {
        cache->Release(*this);
    }
}

int32_t VertexDeclarationCache::StrideOf(const VertexLayoutList& elements) {
    int32_t stride = 0;
    // Elements of 12 and 8 bytes give 20; an empty list gives 0.
    for (const VertexElement& element : elements) {
        stride += VertexElementSize(element.type);
    }
    return stride;
}

// The caller must hold the lock, as this searches the layouts and may add one.
void VertexDeclarationCache::Register(OpenGLESVertexDeclaration& declaration) {
    for (const VertexLayout& layout : layouts_) {
        if (layout.key == declaration.elements_) {
            declaration.stride_ = layout.stride;
            declaration.layout_ = layout.shared;
            return;
        }
    }
    VertexLayout layout{StrideOf(declaration.elements_), declaration.elements_,
                        std::make_shared<const VertexLayoutList>(declaration.elements_)};
    declaration.stride_ = layout.stride;
    declaration.layout_ = layout.shared;
    layouts_.push_back(std::move(layout));
}

std::unique_ptr<OpenGLESVertexDeclaration> VertexDeclarationCache::Create(VertexLayoutList elements) {
    CriticalSectionLock guard(lock_);
    // The cache must be owned by a shared_ptr, or the weak link is empty and the destructor cannot
    // call Release.
    auto declaration = std::make_unique<OpenGLESVertexDeclaration>(weak_from_this(), std::move(elements));
    live_.insert(declaration.get());
    Register(*declaration);
    return declaration;
}

void VertexDeclarationCache::Release(OpenGLESVertexDeclaration& declaration) {
    CriticalSectionLock guard(lock_);
    // The layout stays, ready for a later declaration with equal elements.
    live_.erase(&declaration);
}

void VertexDeclarationCache::Rebuild() {
    CriticalSectionLock guard(lock_);
    layouts_.clear();
    for (OpenGLESVertexDeclaration* declaration : live_) {
        Register(*declaration);
    }
}

void VertexDeclarationCache::Clear() {
    CriticalSectionLock guard(lock_);
    // Declarations keep their lists alive until the next rebuild hands them fresh ones.
    layouts_.clear();
}

size_t VertexDeclarationCache::GetLayoutCount() const {
    CriticalSectionLock guard(lock_);
    return layouts_.size();
}

size_t VertexDeclarationCache::GetLiveCount() const {
    CriticalSectionLock guard(lock_);
    return live_.size();
}

} // namespace GAME
