/*
 * Runs a group of emitters as one effect by passing calls on to them in order. The constructor
 * fixes how many there are, and Restart and Update rely on that order to pair emitter i with
 * definition i of the data handed in.
 */
#include "Engine/Effects/Effect.h"

#include "Engine/Effects/EffectData.h"

namespace GAME {

// Each entry is dereferenced, so the data may hold no null pointers.
Effect::Effect(const Definitions& data) {
    emitters_.reserve(data.size());
    for (const auto& definition : data) {
        emitters_.push_back(std::make_unique<Emitter>(*definition));
    }
}

Effect::~Effect() = default;

void Effect::SetOwner(Entity* owner) {
    owner_ = owner;
    for (auto& emitter : emitters_) {
        emitter->SetOwner(owner);
    }
}

void Effect::SetAnchored(bool anchored) {
    for (auto& emitter : emitters_) {
        emitter->SetAnchored(anchored);
    }
}

void Effect::SetIntensity(float value) {
    for (auto& emitter : emitters_) {
        emitter->SetIntensity(value);
    }
}

void Effect::AddAnchorPosition(const WorldVec3& position) {
    for (auto& emitter : emitters_) {
        emitter->AddAnchorPosition(position);
    }
}

void Effect::AddSecondAnchorPosition(const WorldVec3& position) {
    for (auto& emitter : emitters_) {
        emitter->AddSecondAnchorPosition(position);
    }
}

void Effect::Start() {
    for (auto& emitter : emitters_) {
        emitter->Start();
    }
}

void Effect::Stop() {
    for (auto& emitter : emitters_) {
        emitter->Stop();
    }
}

// No emitters are added or removed: with 3 emitters and 5 definitions, definitions 3 and 4 go
// unused.
void Effect::Restart(const Definitions& data) {
    for (size_t i = 0; i < emitters_.size() && i < data.size(); ++i) {
        emitters_[i]->Reset(*data[i]);
    }
}

void Effect::RequestResources(bool now) {
    for (auto& emitter : emitters_) {
        emitter->RequestResources(now);
    }
}

void Effect::Update(const WorldCoords& coords, const Definitions& data, AABB& bounds) {
    // The emitters pair with the definitions by index; data that shrank since the effect was
    // built leaves the extra emitters as they are.
    const size_t count = std::min(emitters_.size(), data.size());
    for (size_t i = 0; i < count; ++i) {
        AABB box;
        emitters_[i]->Update(coords, box, *data[i]);
        // The first box replaces what the caller passed in, so old bounds do not enter the union.
        // With no pair to update, the caller's box stays untouched.
        bounds = i == 0 ? box : AABB::Union(bounds, box);
    }
}

void Effect::CollectRenderables(GraphicsSceneRenderer& renderer, const ConvexVolume* frustum) {
    for (auto& emitter : emitters_) {
        emitter->CollectRenderables(renderer, frustum);
    }
}

bool Effect::IsFinished() const {
    for (const auto& emitter : emitters_) {
        if (!emitter->IsFinished()) {
            return false;
        }
    }
    return true;
}

bool Effect::HasParticles() const {
    for (const auto& emitter : emitters_) {
        if (emitter->HasParticles()) {
            return true;
        }
    }
    // Without emitters this gives false while IsFinished gives true, so an empty effect counts as
    // over at once.
    return false;
}

} // namespace GAME
