// Level scenery with a life of its own: a tree that sways, a brazier that crackles, a banner on a
// pole. A Decoration loops its animation and, each time that animation ends, picks the next one
// at random from up to five alternatives with given chances; it plays sounds keyed to its
// animation events, an ambient sound and a periodic sound; it may carry one attached object drawn
// at random from its record and a trigger volume; and it blocks pathing unless its record allows
// it. Decorations are placed by level files and never replicated: every machine runs its own.
// Apparatus is a decoration under a class name of its own.
//
// Owned by the ObjectManager; it owns its animations and sound members, and its attached objects
// through its attachments. Records load on the level-loading thread; the rest is main thread only.
#pragma once

#include "Engine/Animation/Animation.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Sound/AnimationSound.h"
#include "Game/WorldObjects/SoundAmbient.h"

#include <memory>
#include <vector>

namespace GAME {

class Decoration : public Actor {
    GAME_DECLARE_CLASS(Decoration)

public:
    static constexpr int kAlternatives = 5;
    static constexpr int kEventSounds = 4;
    static constexpr int kAttachCandidates = 4;
    static constexpr int32_t kBlendMs = 250;

    Decoration();
    ~Decoration() override;

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    void InitialUpdate() override;
    bool BlocksPathing() const override { return !allowPathing_; }
    bool IsReplicated() const override { return false; }
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    bool IsScenery() const override { return true; }
    bool IsStaticObject() const override { return true; }
    void Update(int elapsedMs) override;

    /// The alternative that a draw u (0 <= u < 100) picks from the chances, walking them in order
    /// with a running sum; -1 for the main animation.
    static int ChooseAlternative(const std::vector<float>& chances, float u);
    /// The candidate digit (1 to 4) a draw picks among the attach object names, or 0 for none:
    /// the highest digit with a name bounds the draw, and a gap below it attaches nothing.
    static int ChooseAttachCandidate(const std::vector<std::string>& names, int32_t draw);

    bool AllowsPathing() const { return allowPathing_; }
    size_t GetAlternativeCount() const { return alternatives_.size(); }
    /// Null when the decoration has no main animation.
    GraphicsAnim* GetCurrentAnimation() const { return current_; }
    const AnimationSound& GetEventSounds() const { return eventSounds_; }
    const SoundAmbient& GetAmbientSound() const { return ambient_; }
    const SoundPeriodic& GetPeriodicSound() const { return periodic_; }

private:
    struct Alternative {
        std::unique_ptr<Animation> animation;
        float chance = 0.0f;
    };

    Animation main_;
    GraphicsAnim* current_ = nullptr;
    std::vector<Alternative> alternatives_;
    AnimationSound eventSounds_;
    SoundAmbient ambient_;
    SoundPeriodic periodic_;
    bool allowPathing_ = false;
};

class Apparatus : public Decoration {
    GAME_DECLARE_CLASS(Apparatus)
};

} // namespace GAME
