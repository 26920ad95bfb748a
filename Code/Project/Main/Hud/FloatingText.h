// Short texts that rise from an object in the world for half a second: damage numbers, critical
// hits, experience gains. Senders anywhere send "GameEvent_FloatingText"; the in-game root owns one
// queue, adds the texts its handler receives, advances the queue in its update and draws it inside
// the world viewport. Texts of one object form a group: the first of a new group starts at once,
// each later one at least 100 ms after the one before, so numbers of one hit sequence do not
// overlap. Texts and groups that end wait as spares, with the room their texts grew to, for the
// next ones, so a fight's numbers reach the heap only while it grows. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Rect.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class WorldCamera;

class FloatingText {
public:
    static constexpr int32_t kLifetimeMs = 500;
    /// A waiting text starts once its group has counted this far since the last start.
    static constexpr int32_t kStartSpacingMs = 100;

    struct Entry {
        std::wstring text;
        std::string styleName;
        int32_t remainingMs = kLifetimeMs;
        Vec3 offset{0.0f, 0.0f, 0.0f};
        bool started = false;
    };

    struct Group {
        uint32_t objectId = 0;
        /// Twice the mesh centre's height above an actor's feet; none for anything else.
        Vec3 offset{0.0f, 0.0f, 0.0f};
        WorldVec3 position;
        std::list<Entry> entries;
        int32_t startCounterMs = 0;
    };

    virtual ~FloatingText() = default;

    /// An empty text or style adds nothing.
    void Add(const std::wstring& text, const std::string& styleName, const WorldVec3& position, uint32_t objectId);
    /// Starts waiting texts, raises the started ones and drops those whose time is over. The
    /// elapsed time is the game clock's since the last update.
    void Update();
    /// As Update with the elapsed time given.
    void Advance(int32_t elapsedMs);
    /// Drops the texts that have not started yet (the hero has died).
    void DropPending();
    /// Draws the started texts through the camera; nothing while it stands in no region.
    void Render(GraphicsCanvas& canvas, const WorldCamera* camera, const IntRect& viewport, float scaleY) const;

    const std::map<uint32_t, Group>& GetGroups() const { return groups_; }
    /// The world point the entry is drawn at.
    static WorldVec3 GetDrawPosition(const Group& group, const Entry& entry);

private:
    using Groups = std::map<uint32_t, Group>;

    /// Moves the entry to the spares; the next entry of the group.
    std::list<Entry>::iterator Retire(Group& group, std::list<Entry>::iterator entry);
    /// Moves the group, which has no entries left, to the spares; the next group.
    Groups::iterator Retire(Groups::iterator group);

    Groups groups_;
    /// Ended entries and groups, kept for the texts added next.
    std::list<Entry> spareEntries_;
    std::vector<Groups::node_type> spareGroups_;
    GameTimer timer_;
    /// World units a second along x, y and z.
    Vec3 riseVelocity_{0.0f, 4.0f, 0.0f};
};

} // namespace GAME
