/*
 * Runs a figure through its start, idle, end and fade-out states. Start and End begin an
 * animation, OnAnimationEvent moves the state on when one finishes, and Update handles the fade
 * and the final removal. A start or end animation that cannot play is passed over, so the sequence
 * does not stall waiting for its end event.
 */
#include "Game/WorldObjects/Puppet.h"

#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(Puppet, Actor);

Puppet::Puppet() {
    SetPhysicsType(PhysicsType::None);
}

void Puppet::Load(const LoadTable& record) {
    Actor::Load(record);
    startAnimation_.Load(record.GetString("startAnimation", ""), "", record.GetFloat("startAnimationSpeed", 0.0f),
                         1.0f);
    idleAnimation_.Load(record.GetString("idleAnimation", ""), "", record.GetFloat("idleAnimationSpeed", 0.0f), 1.0f);
    endAnimation_.Load(record.GetString("endAnimation", ""), "", record.GetFloat("endAnimationSpeed", 0.0f), 1.0f);
    // Seconds become whole milliseconds, so 0.5 is stored as 500.
    fadeInMs_ = static_cast<int32_t>(record.GetFloat("fadeInTime", 0.0f) * 1000.0f);
    fadeOutMs_ = static_cast<int32_t>(record.GetFloat("fadeOutTime", 0.0f) * 1000.0f);
}

void Puppet::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    startAnimation_.RequestLoad(0);
    idleAnimation_.RequestLoad(0);
    endAnimation_.RequestLoad(0);
}

// The state changes whether or not the animation plays, so a skill waiting on IsIdle can go on
// without an idle animation.
void Puppet::GoIdle() {
    idleAnimation_.Play(*this, Md5Digest{}, true, 0, 1.0f);
    state_ = PuppetState::Idle;
}

void Puppet::Start() {
    FadeIn();
    if (startAnimation_.Play(*this, Md5Digest{}, false, 0, 1.0f)) {
        state_ = PuppetState::Starting;
    } else {
        GoIdle();
    }
}

// Only sets the timer and the direction. The state is left alone, so the fade runs alongside the
// start animation.
void Puppet::FadeIn() {
    fadingIn_ = true;
    fadeTimerMs_ = fadeInMs_;
}

// This alone does not remove the puppet. Update does that only in the FadingOut state, which End
// and OnAnimationEvent set.
void Puppet::FadeOut() {
    fadingIn_ = false;
    fadeTimerMs_ = fadeOutMs_;
}

void Puppet::End() {
    if (endAnimation_.Play(*this, Md5Digest{}, false, 0, 1.0f)) {
        state_ = PuppetState::Ending;
    } else {
        FadeOut();
        state_ = PuppetState::FadingOut;
    }
}

void Puppet::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    Actor::OnAnimationEvent(source, event);
    // An end event that arrives while idling or fading out changes nothing.
    if (!(event == GetAnimationEndKey())) {
        return;
    }
    if (state_ == PuppetState::Ending) {
        FadeOut();
        state_ = PuppetState::FadingOut;
    } else if (state_ == PuppetState::Starting) {
        GoIdle();
    }
}

void Puppet::Update(int elapsedMs) {
    Actor::Update(elapsedMs);
    // The timer is above 0 only if the matching fade time was too, so the divisions below never
    // divide by zero.
    if (fadeTimerMs_ > 0) {
        fadeTimerMs_ -= elapsedMs;
        const auto t = static_cast<float>(fadeTimerMs_);
        // With a fade-in of 500 ms and 125 ms left, c is 1 - 0.25 = 0.75. The last step can push
        // the timer below zero, and the clamp then holds c at its end value. Only the colour is
        // scaled; the fourth component stays 1.
        const float c = fadingIn_ ? std::clamp(1.0f - t / static_cast<float>(fadeInMs_), 0.0f, 1.0f)
                                  : std::clamp(t / static_cast<float>(fadeOutMs_), 0.0f, 1.0f);
        if (GraphicsMeshInstance* mesh = GetMeshInstance()) {
            mesh->SetColor({c, c, c, 1.0f});
        }
    }
    // With no fade-out time the timer is already 0, so the puppet goes at the next check.
    if (state_ == PuppetState::FadingOut && fadeTimerMs_ <= 0) {
        if (TheEngine().GetWorld() != nullptr) {
            gEngine->GetWorld()->RemoveEntity(this);
        }
        ObjectManager::Instance().DestroyObject(this, __FILE__, __LINE__);
        state_ = PuppetState::None;
    }
}

} // namespace GAME
