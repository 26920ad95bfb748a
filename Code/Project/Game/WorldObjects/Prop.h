// A small animated object a character holds at one of its attachment points for a while (a
// scroll, a torch, a bottle): attached to the character, it plays its own looping animation and a
// sound once when attached, and is detached again. Skills own their props; the character's
// equipment manager notes the point of each prop it attaches and hides the items there while the
// prop is held. Owned by the ObjectManager; it owns its sound pack. Main thread, but for the
// record load.
#pragma once

#include "Engine/Animation/Animation.h"
#include "Engine/Entities/Actor.h"

#include <string>

namespace GAME {

class SoundPak;

class Prop : public Actor {
    GAME_DECLARE_CLASS(Prop)

public:
    Prop() = default;
    /// Destroys the sound pack.
    ~Prop() override;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;

    /// Hangs the prop on the holder at its attach point, plays its animation looping and its
    /// sound once at the holder.
    virtual void AttachTo(Actor& holder);
    virtual void DetachFrom(Actor& holder);

    /// The holder's point the prop goes to; the equipment manager notes it for each prop.
    const std::string& GetAttachPoint() const { return attachPoint_; }
    SoundPak* GetSound() const { return sound_; }
    const Animation& GetAnimation() const { return animation_; }

private:
    SoundPak* sound_ = nullptr;
    Animation animation_;
    std::string attachPoint_;
};

} // namespace GAME
