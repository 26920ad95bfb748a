// The typed resource managers: `ResourceManager<T>` adds the factory of one asset type to the
// shared cache, and `RenderResourceManager<T>` also registers with the graphics engine's memory
// watcher, which trims device resources when video memory runs short. Owned by the graphics
// engine (textures, fonts, shaders, meshes, animations) or by the systems that use them.
#pragma once

#include "Engine/Graphics/BaseResourceManager.h"

#include <memory>
#include <string>

namespace GAME {

template <class T>
class ResourceManager : public BaseResourceManager {
public:
    using BaseResourceManager::BaseResourceManager;

    std::unique_ptr<Resource> CreateResource(const std::string& name) override {
        return std::make_unique<T>(this, name);
    }
    /// The named resource with one more reference.
    T* GetResource(const std::string& name) override { return static_cast<T*>(BaseResourceManager::GetResource(name)); }
    /// Per-frame trimming to the budget.
    virtual void Update() { EnforceBudget(); }
};

template <class T>
class RenderResourceManager : public ResourceManager<T> {
public:
    RenderResourceManager(ResourceLoader* loader, ResourceMemoryWatcher* watcher)
        : ResourceManager<T>(loader), watcher_(watcher) {
        if (watcher_ != nullptr) {
            watcher_->AddManager(this);
        }
    }
    ~RenderResourceManager() override {
        if (watcher_ != nullptr) {
            watcher_->RemoveManager(this);
        }
    }

    void Update() override {
        ResourceManager<T>::Update();
        if (watcher_ != nullptr) {
            watcher_->Update();
        }
    }

private:
    ResourceMemoryWatcher* watcher_;
};

} // namespace GAME
