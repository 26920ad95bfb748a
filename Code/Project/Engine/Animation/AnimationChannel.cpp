/*
 * Runs the animations of one channel: a current segment, a previous one that fades out under it,
 * and a queue of requests waiting for that fade to end. Play fills these, and each Update moves
 * the blend clock, starts the next request when a fade is over, then advances the segments and
 * mixes their poses and root velocities. Advancing the current segment also reports the events and
 * End it passes to the owner, whose handlers may change the channel during the call.
 */
#include "Engine/Animation/AnimationChannel.h"

#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Entities/Entity.h"

#include <cmath>

namespace GAME {

namespace {

/// Brings a frame of a looping event window into [0, n).
float WrapFrame(float t, float n) {
    // Adds or removes whole lengths: with n = 30, -5 becomes 25 and 65 becomes 5.
    if (t < 0.0f) {
        t += std::floor((n - t) / n) * n;
    } else if (t >= n) {
        t -= std::floor(t / n) * n;
    }
    if (t < 0.0f) {
        t = 0.0f;
    } else if (t >= n) {
        t = n - 0.000001f;
    }
    return t;
}

// The window is half open, so a frame on the border of two steps fires once, in the step that
// starts there. If t1 is below t0 the loop has wrapped: from 28 to 2 of 30 frames it covers 28,
// 29, 0 and 1.
bool InWindow(float frame, float t0, float t1) {
    return t1 >= t0 ? (t0 <= frame && frame < t1) : (frame >= t0 || frame < t1);
}

} // namespace

void AnimationSegment::Advance(int stepMs, const Md5Digest& rootKey, SkeletonPose& pose, Vec3& velocity, bool rootOnly,
                               Entity* owner, int channelIndex) {
    const float c = speed * static_cast<float>(stepMs);
    GraphicsAnim* anim = animation;
    if (rootOnly) {
        anim->SampleRootBone(pose, loop, rootKey, elapsed + c);
    } else {
        anim->SampleAtTime(pose, loop, elapsed + c);
    }

    // Root motion is taken out of the pose and returned as velocity per second: a root that moved
    // 0.05 in 20 ms gives 2.5. A step of 0 gives no velocity, which also avoids the division by
    // zero.
    Coords root = pose.GetBoneTransform(rootKey);
    velocity = stepMs > 0 ? (root.t - lastRoot) * (1000.0f / static_cast<float>(stepMs)) : Vec3{0, 0, 0};
    lastRoot = root.t;
    root.t = {0, 0, 0};
    pose.SetBoneCoords(rootKey, root);

    // Update passes no owner for the fading segment, so an animation on its way out still moves
    // but fires no events.
    if (owner == nullptr) {
        elapsed += c;
        return;
    }

    const float rate = static_cast<float>(anim->GetFramesPerSecond());
    const uint32_t frameCount = anim->GetFrameCount();
    const float n = static_cast<float>(frameCount);
    // Milliseconds to frames: 500 ms at 30 frames per second is frame 15.
    float t0 = elapsed * 0.001f * rate;
    float t1 = (elapsed + c) * 0.001f * rate;
    // An animation without frames (a missing file, the default animation) has no window to wrap.
    if (frameCount == 0 || !std::isfinite(t0) || !std::isfinite(t1)) {
        elapsed += c;
        return;
    }
    if (loop) {
        t0 = WrapFrame(t0, n);
        t1 = WrapFrame(t1, n);
    }

    // The member is read anew on each pass, not the local copy, because a handler may stop the
    // channel and thereby clear this very segment.
    for (size_t i = 0; animation != nullptr && i < animation->GetCallbackPointCount(); ++i) {
        const CallbackPoint point = animation->GetCallbackPoint(i);
        if (InWindow(static_cast<float>(point.frame), t0, t1)) {
            owner->OnAnimationEvent(owner, point.key);
            if (animation == nullptr) {
                return;
            }
        }
    }
    if (animation == nullptr) {
        return;
    }
    for (size_t i = 0; animation != nullptr && i < animation->GetCreateEntityCount(); ++i) {
        const CreateEntityEvent event = animation->GetCreateEntityEvent(i);
        if (InWindow(static_cast<float>(event.frame), t0, t1)) {
            Entity* created = owner->AttachNewEntity(event.entity, event.attach);
            if (created != nullptr && created->IsA<EffectEntity>()) {
                static_cast<EffectEntity*>(created)->SetDestroyWhenFinished();
            }
        }
    }
    elapsed += c;
    // A loop ends when its window wraps, a single play when the step crosses the last frame: of 30
    // frames, a step from 28.6 to 29.1 sends End and the next one, starting at 29.1, does not. It
    // is sent last because its handler may replace the segment.
    if ((loop && t1 < t0) || (!loop && t0 < n - 1.0f && n - 1.0f <= t1)) {
        owner->OnAnimationEvent(owner, GetAnimationEndKey());
    }
}

void AnimationChannel::Play(GraphicsAnim* animation, bool loop, int32_t blendMs, float speed) {
    // Only two segments can be mixed, so a request that arrives during a fade has to wait for its
    // end.
    if (previous_.animation != nullptr) {
        // Past the queue's room the newest request takes the place of the newest waiting one,
        // which it has superseded before it could start. A character whose requests come faster
        // than its cross-fades end would otherwise gather them without bound, each starting later
        // than the one before, and show what it was asked to do seconds ago.
        if (queue_.size() >= kQueueRoom) {
            queue_.back() = {animation, loop, blendMs, speed};
            return;
        }
        queue_.push_back({animation, loop, blendMs, speed});
        return;
    }
    if (current_.animation != nullptr) {
        // The copy keeps its elapsed time, so the old animation fades out from where it was.
        previous_ = current_;
    }
    blendElapsed_ = 0;
    blendDuration_ = blendMs;
    current_ = AnimationSegment{};
    current_.animation = animation;
    current_.loop = loop;
    current_.speed = speed;
}

void AnimationChannel::Stop() {
    previous_ = AnimationSegment{};
    current_ = AnimationSegment{};
    queue_.clear();
}

bool AnimationChannel::Update(int stepMs, const Md5Digest& rootKey, SkeletonPose& pose, Vec3& velocity, bool rootOnly) {
    blendElapsed_ += stepMs;
    // The fade is over. A waiting request starts the next one at once, with the current segment
    // becoming the fading one; otherwise the previous segment is cleared.
    if (previous_.animation != nullptr && blendElapsed_ > blendDuration_) {
        blendElapsed_ = 0;
        if (!queue_.empty()) {
            const QueuedAnimation next = queue_.front();
            queue_.erase(queue_.begin());
            blendDuration_ = next.blendMs;
            previous_ = current_;
            current_ = AnimationSegment{};
            current_.animation = next.animation;
            current_.loop = next.loop;
            current_.speed = next.speed;
        } else {
            blendDuration_ = 0;
            previous_ = AnimationSegment{};
        }
    }
    // Without a fade the clock is held at the duration, so it does not grow for as long as an
    // animation plays.
    if (previous_.animation == nullptr && blendElapsed_ > blendDuration_) {
        blendElapsed_ = blendDuration_;
    }
    if (current_.animation == nullptr) {
        velocity = {0, 0, 0};
        return false;
    }
    current_.Advance(stepMs, rootKey, pose, velocity, rootOnly, owner_, index_);
    if (previous_.animation != nullptr) {
        // The fading pose is built afresh each frame; its storage is kept from frame to frame.
        thread_local SkeletonPose fading;
        fading.Clear();
        Vec3 fadingVelocity;
        previous_.Advance(stepMs, rootKey, fading, fadingVelocity, rootOnly, nullptr, index_);
        // Share of the current segment: 100 ms into a fade of 250 it is 0.4, and the fading one
        // supplies the other 0.6 of the velocity. A blend time of 0 gives the current segment
        // everything.
        const float g =
            blendDuration_ == 0 ? 1.0f : static_cast<float>(blendElapsed_) / static_cast<float>(blendDuration_);
        pose.BlendFrom(fading, 1.0f - g);
        velocity = velocity * g + fadingVelocity * (1.0f - g);
    }
    return true;
}

bool AnimationChannel::IsActive() const {
    return current_.animation != nullptr || previous_.animation != nullptr || !queue_.empty();
}

uint32_t AnimationChannel::GetCurrentFrame() const {
    if (current_.animation == nullptr) {
        return 0;
    }
    // The fraction is cut off, so 510 ms at 30 frames per second, 15.3, is frame 15. A negative
    // time reports 0.
    const float frame = current_.elapsed * 0.001f * static_cast<float>(current_.animation->GetFramesPerSecond());
    return frame > 0.0f ? static_cast<uint32_t>(frame) : 0;
}

} // namespace GAME
