// Playback of animations on a mesh instance. Each mesh instance owns one channel (index 0): it
// plays one animation at a time, cross-fades from the one it replaces over a blend time, queues
// play requests made while a cross-fade runs, turns the root bone's travel into a velocity (root
// motion: the root bone stays at the origin and its movement leaves through the velocity) and
// delivers the animation's events to the entity that owns the mesh. Events fire once per window
// between the previous and the new animation time, so they arrive exactly once whatever the frame
// rate. The channel holds its animations by plain pointer; their owners (animation kinds, the
// resource manager) keep them alive. Main thread only; event handlers may call Play or Stop on
// the channel that calls them.
#pragma once

#include "Utility/Hash/MD5.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <vector>

namespace GAME {

class Entity;
class GraphicsAnim;
class SkeletonPose;

/// An animation being played.
struct AnimationSegment {
    GraphicsAnim* animation = nullptr;
    bool loop = false;
    /// Animation milliseconds already played (speed applied).
    float elapsed = 0.0f;
    /// Animation milliseconds per real millisecond.
    float speed = 1.0f;
    Vec3 lastRoot{0, 0, 0};

    bool IsIdle() const { return animation == nullptr; }
    /// Samples the animation stepMs further on into the pose and writes the root velocity (units
    /// per second). With an owner, fires the events of the window and may stop early when a
    /// handler stopped the channel (the segment then has no animation).
    void Advance(int stepMs, const Md5Digest& rootKey, SkeletonPose& pose, Vec3& velocity, bool rootOnly, Entity* owner,
                 int channelIndex);
};

/// A play request waiting for a cross-fade to end.
struct QueuedAnimation {
    GraphicsAnim* animation = nullptr;
    bool loop = false;
    int32_t blendMs = 0;
    float speed = 1.0f;
};

class AnimationChannel {
public:
    /// The most requests that wait for a cross-fade to end; their room is made with the channel,
    /// so that cross-fades never grow the queue in a frame.
    static constexpr size_t kQueueRoom = 4;

    AnimationChannel() { queue_.reserve(kQueueRoom); }

    void SetOwner(int index, Entity* owner) {
        index_ = index;
        owner_ = owner;
    }
    Entity* GetOwner() const { return owner_; }
    int GetIndex() const { return index_; }

    /// Starts the animation with a cross-fade of blendMs; queued while a cross-fade runs, in place
    /// of the newest waiting request once kQueueRoom wait.
    void Play(GraphicsAnim* animation, bool loop, int32_t blendMs, float speed);
    /// Both segments idle, queue emptied.
    void Stop();
    /// Advances by stepMs, writes the pose and the root velocity; false when nothing is current.
    bool Update(int stepMs, const Md5Digest& rootKey, SkeletonPose& pose, Vec3& velocity, bool rootOnly);
    bool IsActive() const;
    /// The whole frame of the current animation; 0 when idle.
    uint32_t GetCurrentFrame() const;
    void SetSpeed(float speed) { current_.speed = speed; }
    GraphicsAnim* GetCurrentAnimation() const { return current_.animation; }
    const AnimationSegment& GetCurrent() const { return current_; }
    const AnimationSegment& GetPrevious() const { return previous_; }
    size_t GetQueuedCount() const { return queue_.size(); }

private:
    int index_ = 0;
    Entity* owner_ = nullptr;
    /// First in, first out. A vector rather than a deque: the queue holds few requests and empties
    /// after each cross-fade, and a deque gives its block back to the heap every time it empties,
    /// where the vector keeps its room for the next cross-fade.
    std::vector<QueuedAnimation> queue_;
    AnimationSegment previous_;
    AnimationSegment current_;
    int32_t blendElapsed_ = 0;
    int32_t blendDuration_ = 0;
};

} // namespace GAME
