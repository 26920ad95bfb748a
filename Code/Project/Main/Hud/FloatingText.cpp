/*
 * Keeps texts in groups by object id and takes each from waiting through rising to its end. Add
 * appends to the object's group, Advance moves the time on, and Render draws what has started.
 * Ended list and map nodes are moved to spare stores, which Add empties before it allocates.
 */
#include "Main/Hud/FloatingText.h"

#include "Engine/Entities/Actor.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/WorldCamera.h"

namespace GAME {

// The position counts only when the text opens a new group; a later one joins the group where it
// stands.
void FloatingText::Add(const std::wstring& text, const std::string& styleName, const WorldVec3& position,
                       uint32_t objectId) {
    if (text.empty() || styleName.empty()) {
        return;
    }
    auto found = groups_.find(objectId);
    const bool newGroup = found == groups_.end();
    if (newGroup) {
        Groups::node_type node;
        // A map node cannot be made on its own, so one is built in a temporary map and taken out.
        if (spareGroups_.empty()) {
            Groups made;
            made.emplace(objectId, Group{});
            node = made.extract(made.begin());
        } else {
            node = std::move(spareGroups_.back());
            spareGroups_.pop_back();
            // A key may be changed only while its node is outside a map. The fields below are
            // reset by hand because a spare keeps its old values; its entry list is already empty.
            node.key() = objectId;
        }
        Group& group = node.mapped();
        group.objectId = objectId;
        group.offset = Vec3(0.0f, 0.0f, 0.0f);
        group.position = position;
        group.startCounterMs = 0;
        if (const auto* actor = ObjectManager::Instance().GetObject<Actor>(objectId)) {
            group.offset = Vec3(0.0f, 2.0f * actor->GetMeshCenter().y, 0.0f);
        }
        found = groups_.insert(std::move(node)).position;
    }
    std::list<Entry>& entries = found->second.entries;
    if (spareEntries_.empty()) {
        entries.emplace_back();
    } else {
        // Splicing moves the node itself, with no allocation and no copy of its strings.
        entries.splice(entries.end(), spareEntries_, spareEntries_.begin());
    }
    Entry& entry = entries.back();
    // Assigned, so that a spare's texts keep their room.
    entry.text.assign(text);
    entry.styleName.assign(styleName);
    entry.remainingMs = kLifetimeMs;
    entry.offset = Vec3(0.0f, 0.0f, 0.0f);
    entry.started = newGroup;
}

std::list<FloatingText::Entry>::iterator FloatingText::Retire(Group& group, std::list<Entry>::iterator entry) {
    // Taken before the splice, after which the iterator would walk the spare list instead.
    const auto next = std::next(entry);
    spareEntries_.splice(spareEntries_.end(), group.entries, entry);
    return next;
}

FloatingText::Groups::iterator FloatingText::Retire(Groups::iterator group) {
    const auto next = std::next(group);
    spareGroups_.push_back(groups_.extract(group));
    return next;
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
        // The count stops once it reaches the spacing, so a long quiet spell does not save up
        // starts.
        if (g.startCounterMs < kStartSpacingMs) {
            g.startCounterMs += elapsedMs;
        }
        if (g.objectId != 0) {
            // Once the object is gone the group keeps its last position, and its texts finish
            // there.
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
                // The surplus carries over: with 33 ms steps the count reaches 132, a text starts,
                // and 32 is left towards the next.
                g.startCounterMs -= kStartSpacingMs;
            }
            entry->remainingMs -= elapsedMs;
            // In steps of 100 ms a group's first text rises four times by 0.4, to 1.6 units, and
            // is retired in the fifth step when its time reaches 0.
            if (entry->remainingMs > 0) {
                entry->offset += rise;
                ++entry;
            } else {
                entry = Retire(g, entry);
            }
        }
        // An emptied group is retired at once, so the object's next text opens a new one and
        // starts without waiting.
        group = g.entries.empty() ? Retire(group) : std::next(group);
    }
}

void FloatingText::DropPending() {
    for (auto group = groups_.begin(); group != groups_.end();) {
        Group& g = group->second;
        for (auto entry = g.entries.begin(); entry != g.entries.end();) {
            // Started texts are left to rise to their end.
            entry = entry->started ? std::next(entry) : Retire(g, entry);
        }
        group = g.entries.empty() ? Retire(group) : std::next(group);
    }
}

WorldVec3 FloatingText::GetDrawPosition(const Group& group, const Entry& entry) {
    WorldVec3 position = group.position;
    // For an actor whose mesh centre is 0.9 high and a text that has risen 0.4, the offset is 1.8
    // + 0.4 = 2.2 up.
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
