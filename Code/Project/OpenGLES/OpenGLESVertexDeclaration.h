// Vertex layouts. A declaration is not a GL object here: the device's cache keeps one shared
// element list per distinct layout, and each declaration points at the list of its layout, so the
// device tells a change of layout by comparing one pointer. The cache is shared by every thread
// that makes or drops declarations (the loader thread makes mesh declarations) and locks itself.
#pragma once

#include "Engine/Graphics/RenderDevice.h"
#include "Utility/Threads/CriticalSection.h"

#include <memory>
#include <set>
#include <vector>

namespace GAME {

using VertexLayoutList = std::vector<VertexElement>;

class VertexDeclarationCache;

class OpenGLESVertexDeclaration final : public RenderVertexDeclaration {
public:
    /// Made by the cache only.
    OpenGLESVertexDeclaration(std::weak_ptr<VertexDeclarationCache> cache, VertexLayoutList elements);
    ~OpenGLESVertexDeclaration() override;
    int32_t GetStride() const override { return stride_; }
    /// The shared list of the layout.
    const std::shared_ptr<const VertexLayoutList>& GetLayout() const { return layout_; }
    const VertexLayoutList& GetElements() const { return elements_; }

private:
    friend class VertexDeclarationCache;
    std::shared_ptr<const VertexLayoutList> layout_;
    int32_t stride_ = 0;
    VertexLayoutList elements_;
    std::weak_ptr<VertexDeclarationCache> cache_;
};

class VertexDeclarationCache : public std::enable_shared_from_this<VertexDeclarationCache> {
public:
    std::unique_ptr<OpenGLESVertexDeclaration> Create(VertexLayoutList elements);
    /// Removes a declaration that is being deleted from the live set.
    void Release(OpenGLESVertexDeclaration& declaration);
    /// Discards every layout, then gives every live declaration a fresh one.
    void Rebuild();
    /// Discards every layout (context loss, device destruction).
    void Clear();
    size_t GetLayoutCount() const;
    size_t GetLiveCount() const;

    /// Bytes of all elements of the list.
    static int32_t StrideOf(const VertexLayoutList& elements);

private:
    struct VertexLayout {
        int32_t stride;
        VertexLayoutList key;
        std::shared_ptr<const VertexLayoutList> shared;
    };
    void Register(OpenGLESVertexDeclaration& declaration);

    mutable CriticalSection lock_;
    std::vector<VertexLayout> layouts_;
    std::set<OpenGLESVertexDeclaration*> live_;
};

} // namespace GAME
