// A scripted figure a skill shows for the time of its effect: it fades in, plays a start
// animation, loops an idle animation until told to end, plays an end animation, fades out and
// removes itself from the world. The telekinesis attack creates, places, starts and ends it.
// Owned by the ObjectManager; main thread, but for the record load.
#pragma once

#include "Engine/Animation/Animation.h"
#include "Engine/Entities/Actor.h"

#include <cstdint>

namespace GAME {

enum class PuppetState : int32_t { None = 0, Starting = 1, Idle = 2, Ending = 3, FadingOut = 4 };

class Puppet : public Actor {
    GAME_DECLARE_CLASS(Puppet)

public:
    Puppet();

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    void Update(int elapsedMs) override;

    /// True while the idle animation loops; the skill waits for it before it acts.
    virtual bool IsIdle() const { return state_ == PuppetState::Idle; }
    virtual void Start();
    virtual void FadeIn();
    virtual void FadeOut();
    virtual void End();

    PuppetState GetState() const { return state_; }
    int32_t GetFadeTimerMs() const { return fadeTimerMs_; }
    int32_t GetFadeInMs() const { return fadeInMs_; }
    int32_t GetFadeOutMs() const { return fadeOutMs_; }

private:
    void GoIdle();

    PuppetState state_ = PuppetState::None;
    Animation startAnimation_;
    Animation idleAnimation_;
    Animation endAnimation_;
    int32_t fadeTimerMs_ = 0;
    int32_t fadeInMs_ = 0;
    int32_t fadeOutMs_ = 0;
    bool fadingIn_ = false;
};

} // namespace GAME
