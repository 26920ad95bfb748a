// The animation kinds game objects hold instead of animation resources. An AnimationBin is one
// playable animation with its blend time, speed and weight; Animation holds one bin,
// AnimationPool several of which each play picks one at random by weight (attack and death
// variations), AnimationSelected several keyed by a reference name of which the caller names one
// (the special moves of skills). Every kind plays on channel 0 of an actor's mesh instance.
// Kinds own one reference to each of their animations and give it back when destroyed.
// Main thread only.
#pragma once

#include "Utility/Hash/MD5.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class Actor;
class CRandom;
class GraphicsAnim;

/// One playable animation; the kind that holds it owns the animation reference.
class AnimationBin {
public:
    static constexpr float kDefaultBlendMs = 250.0f;

    AnimationBin() = default;
    AnimationBin(GraphicsAnim* animation, float blendMs, float speed, float weight)
        : animation_(animation), blendMs_(blendMs), speed_(speed), weight_(weight) {}
    virtual ~AnimationBin() = default;
    virtual bool IsEmpty() const { return animation_ == nullptr; }

    bool Play(Actor& actor, bool loop, int32_t repeats, float factor);
    bool ShowFrame(Actor& actor, float frame);
    /// True while the repeats of a play ask to keep going after this End.
    bool OnEndEvent(const Md5Digest& event);
    void SetSpeed(Actor& actor, float factor);
    void RequestLoad(int queue);
    void SetBlendTime(float ms) { blendMs_ = ms; }
    float GetLength() const;
    uint32_t GetFrameCount() const;
    uint32_t GetFramesPerSecond() const;

    GraphicsAnim* GetAnimation() const { return animation_; }
    void SetAnimation(GraphicsAnim* animation) { animation_ = animation; }
    float GetBlendTime() const { return blendMs_; }
    float GetSpeed() const { return speed_; }
    void SetSpeedValue(float speed) { speed_ = speed; }
    float GetWeight() const { return weight_; }
    void SetWeight(float weight) { weight_ = weight; }
    int32_t GetRepeatCount() const { return repeats_; }

private:
    GraphicsAnim* animation_ = nullptr;
    float blendMs_ = kDefaultBlendMs;
    float speed_ = 0.0f;
    float weight_ = 0.0f;
    int32_t repeats_ = 0;
    bool loop_ = false;
};

class AnimationBase {
public:
    virtual ~AnimationBase() = default;
    /// The key is used by AnimationSelected only.
    virtual bool Play(Actor& actor, const Md5Digest& key, bool loop, int32_t repeats, float factor) = 0;
    virtual bool ShowLastFrame(Actor& actor) = 0;
    virtual bool ShowFrame(Actor& actor, float frame) = 0;
    virtual bool OnEndEvent(const Md5Digest& event) = 0;
    virtual void Load(const std::string& fileName, const std::string& referenceName, float speed, float weight) = 0;
    virtual void SetSpeed(Actor& actor, float factor) = 0;
    virtual void RequestLoad(int queue) = 0;
    virtual uint32_t GetFrameCount() const = 0;
    virtual uint32_t GetFramesPerSecond() const = 0;
    virtual float GetLength() const = 0;
    virtual void SetBlendTime(float /*ms*/) {}
    virtual GraphicsAnim* GetGraphicsAnim() const = 0;
    virtual bool IsEmpty() const = 0;
};

class Animation : public AnimationBase {
public:
    Animation() = default;
    ~Animation() override;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    bool Play(Actor& actor, const Md5Digest& key, bool loop, int32_t repeats, float factor) override;
    bool ShowLastFrame(Actor& actor) override;
    bool ShowFrame(Actor& actor, float frame) override;
    bool OnEndEvent(const Md5Digest& event) override { return bin_.OnEndEvent(event); }
    /// The first successful load wins.
    void Load(const std::string& fileName, const std::string& referenceName, float speed, float weight) override;
    void SetSpeed(Actor& actor, float factor) override { bin_.SetSpeed(actor, factor); }
    void RequestLoad(int queue) override { bin_.RequestLoad(queue); }
    uint32_t GetFrameCount() const override { return bin_.GetFrameCount(); }
    uint32_t GetFramesPerSecond() const override { return bin_.GetFramesPerSecond(); }
    float GetLength() const override { return bin_.GetLength(); }
    void SetBlendTime(float ms) override { bin_.SetBlendTime(ms); }
    GraphicsAnim* GetGraphicsAnim() const override { return bin_.GetAnimation(); }
    bool IsEmpty() const override { return bin_.IsEmpty(); }
    const AnimationBin& GetBin() const { return bin_; }

private:
    AnimationBin bin_;
};

class AnimationPool : public AnimationBase {
public:
    AnimationPool();
    ~AnimationPool() override;
    AnimationPool(const AnimationPool&) = delete;
    AnimationPool& operator=(const AnimationPool&) = delete;

    /// Picks a member by weight, drawn as Draw says; false with no members.
    bool Play(Actor& actor, const Md5Digest& key, bool loop, int32_t repeats, float factor) override;
    bool ShowLastFrame(Actor& actor) override;
    bool ShowFrame(Actor& actor, float frame) override;
    bool OnEndEvent(const Md5Digest& event) override;
    void Load(const std::string& fileName, const std::string& referenceName, float speed, float weight) override;
    void SetSpeed(Actor& actor, float factor) override;
    void RequestLoad(int queue) override;
    uint32_t GetFrameCount() const override;
    uint32_t GetFramesPerSecond() const override;
    /// The mean of the members' lengths.
    float GetLength() const override;
    GraphicsAnim* GetGraphicsAnim() const override;
    bool IsEmpty() const override;

    /// The member a threshold of the weight walk chooses (index 0 when the walk ends below it).
    size_t ChooseIndex(float threshold) const;
    size_t GetChosenIndex() const { return chosen_; }
    size_t GetMemberCount() const { return members_.size(); }
    const AnimationBin& GetMember(size_t index) const { return members_[index]; }
    float GetTotalWeight() const { return totalWeight_; }

private:
    AnimationBin* Chosen();
    const AnimationBin* Chosen() const;
    /// The draw of one play, 0 to CRandom::kMax. Alone it is the next of the game's shared stream.
    /// In a network game it comes from the pool's own generator, started from the actor's object
    /// id at the pool's first play there, as a rag doll's fall is: every machine knows the actor
    /// under that id, so machines that have played the pool as often pick the same member next,
    /// whatever else they drew, and no machine's shared stream moves. A creature's first death
    /// thus looks the same everywhere. Each pool keeps its own generator, so the fidgets a machine
    /// plays on its own never shift the choice of a death or an attack.
    int32_t Draw(const Actor& actor);

    std::vector<AnimationBin> members_;
    float totalWeight_ = 0.0f;
    size_t chosen_ = 0;
    /// Made at the first play in a network game; none alone, where the shared stream serves.
    std::unique_ptr<CRandom> ownDraws_;
    uint32_t ownDrawsSeed_ = 0;
};

class AnimationSelected : public AnimationBase {
public:
    AnimationSelected() = default;
    ~AnimationSelected() override;
    AnimationSelected(const AnimationSelected&) = delete;
    AnimationSelected& operator=(const AnimationSelected&) = delete;

    /// Plays the member whose reference name hashes to the key's low 32 bits; false when none does.
    bool Play(Actor& actor, const Md5Digest& key, bool loop, int32_t repeats, float factor) override;
    bool ShowLastFrame(Actor& actor) override;
    bool ShowFrame(Actor& actor, float frame) override;
    bool OnEndEvent(const Md5Digest& event) override;
    void Load(const std::string& fileName, const std::string& referenceName, float speed, float weight) override;
    void SetSpeed(Actor& actor, float factor) override;
    void RequestLoad(int queue) override;
    uint32_t GetFrameCount() const override;
    uint32_t GetFramesPerSecond() const override;
    float GetLength() const override;
    GraphicsAnim* GetGraphicsAnim() const override;
    bool IsEmpty() const override;
    size_t GetMemberCount() const { return members_.size(); }

private:
    AnimationBin* Selected();
    const AnimationBin* Selected() const;

    std::map<uint32_t, AnimationBin> members_;
    Md5Digest selected_{};
};

/// 0 "Warrior", 1 "Archer", 2 "Sorceress", any other "None".
const char* CharacterClassToName(int32_t characterClass);
/// "Warrior" 0, "Archer" 1, "Sorceress" 2, any other text -1.
int32_t CharacterClassFromName(std::string_view name);
/// True exactly for "Sheep".
bool IsSheepPathGeneration(std::string_view text);

} // namespace GAME
