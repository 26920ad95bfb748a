#include "Main/Hud/FloatingText.h"

#include "Engine/Entities/Actor.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/WorldCamera.h"

namespace GAME {

void FloatingText::Add(const std::wstring& text, const std::string& styleName, const WorldVec3& position,
                       uint32_t objectId) {
    if (text.empty() || styleName.empty()) {
        return;
    }
    Entry entry;
    entry.text = text;
    entry.styleName = styleName;
    auto found = groups_.find(objectId);
    if (found == groups_.end()) {
        Group group;
        group.objectId = objectId;
        group.position = position;
        if (const auto* actor = ObjectManager::Instance().GetObject<Actor>(objectId)) {
            group.offset = Vec3(0.0f, 2.0f * actor->GetMeshCenter().y, 0.0f);
        }
        entry.started = true;
        found = groups_.emplace(objectId, std::move(group)).first;
    }
    found->second.entries.push_back(std::move(entry));
}

void FloatingText::Update() {
    timer_.Update(false);
    Advance(timer_.GetDelta());
}

void FloatingText::Advance(int32_t elapsedMs) {
    const float seconds = static_cast<float>(elapsedMs) * 0.001f;
    const Vec3 rise = riseVelocity_ * seconds;
    for (auto group = groups_.begin(); group != groups_.end();) {
        Group& g = group->second;
        if (g.startCounterMs < kStartSpacingMs) {
            g.startCounterMs += elapsedMs;
        }
        if (g.objectId != 0) {
            if (const auto* entity = ObjectManager::Instance().GetObject<Entity>(g.objectId)) {
                g.position = entity->GetCoords().GetOrigin();
            }
        }
        for (auto entry = g.entries.begin(); entry != g.entries.end();) {
            if (!entry->started) {
                if (g.startCounterMs < kStartSpacingMs) {
                    ++entry;
                    continue;
                }
                // A text that starts now spends this step rising like the others.
                entry->started = true;
                g.startCounterMs -= kStartSpacingMs;
            }
            entry->remainingMs -= elapsedMs;
            if (entry->remainingMs > 0) {
                entry->offset += rise;
                ++entry;
            } else {
                entry = g.entries.erase(entry);
            }
        }
        group = g.entries.empty() ? groups_.erase(group) : std::next(group);
    }
}

void FloatingText::DropPending() {
    for (auto group = groups_.begin(); group != groups_.end();) {
        group->second.entries.remove_if([](const Entry& entry) { return !entry.started; });
        group = group->second.entries.empty() ? groups_.erase(group) : std::next(group);
    }
}

WorldVec3 FloatingText::GetDrawPosition(const Group& group, const Entry& entry) {
    WorldVec3 position = group.position;
    position.Translate(group.offset + entry.offset, false);
    return position;
}

void FloatingText::Render(GraphicsCanvas& canvas, const WorldCamera* camera, const IntRect& viewport,
                          float scaleY) const {
    if (camera == nullptr || camera->GetRegion() == nullptr) {
        return;
    }
    for (const auto& [id, group] : groups_) {
        for (const Entry& entry : group.entries) {
            if (!entry.started) {
                continue;
            }
            const Vec2 point = camera->ProjectToScreen(GetDrawPosition(group, entry), viewport);
            canvas.RenderStyledText(point.x, point.y, entry.text, entry.styleName, 2, 2, 1.0f, scaleY, scaleY);
        }
    }
}

} // namespace GAME
