// The death handlers of a character's death manager, each one aspect of the death. They read how
// the character dies from its record keys through the character, hold what they create (lights,
// effects, spawned creatures) by object id, and skip what has gone. Owned by the death manager;
// main thread only.
#pragma once

#include "Utility/Hash/MD5.h"

#include <array>
#include <cstdint>

namespace GAME {

class Character;

class DeathHandler {
public:
    explicit DeathHandler(Character& character) : character_(character) {}
    virtual ~DeathHandler() = default;
    DeathHandler(const DeathHandler&) = delete;
    DeathHandler& operator=(const DeathHandler&) = delete;

    virtual void Begin() = 0;
    virtual void Update(int32_t /*elapsedMs*/) {}
    virtual void OnAnimationEvent(const Md5Digest& /*event*/) {}
    virtual void OnPhysicsEvent(const Md5Digest& /*event*/) {}
    virtual void Finish() {}
    virtual void Complete() { done_ = true; }
    virtual void Reset() { done_ = false; }
    virtual void PreloadResources() {}
    /// True for the handlers that create a creature under a reserved id.
    virtual bool NeedsSpawnId() const { return false; }
    virtual void SetSpawnId(uint32_t /*id*/) {}

    bool IsDone() const { return done_; }

protected:
    Character& GetCharacter() const { return character_; }
    void SetDone(bool done) { done_ = done; }

private:
    Character& character_;
    bool done_ = false;
};

/// The fall: the die animation, or a rag doll with the death sound when the character can become
/// one now. Done at the animation's "End" or when the rag doll has come to rest.
class DefaultDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Begin() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnPhysicsEvent(const Md5Digest& event) override;
    /// Also stops and fades every effect attached to the character.
    void Complete() override;
};

/// A creature of "actorToSpawnOnDeath" appears where the character dies, at once or at the
/// "spawnDeathActor" event.
class SpawnActorDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Begin() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    /// A rag-doll death sends no "End": its rest ends this part too.
    void OnPhysicsEvent(const Md5Digest& event) override;
    bool NeedsSpawnId() const override { return true; }
    void SetSpawnId(uint32_t id) override { spawnId_ = id; }
    /// Creates the creature once; the id is used up by it.
    virtual void SpawnActor();
    uint32_t GetSpawnId() const { return spawnId_; }

private:
    uint32_t spawnId_ = 0;
};

/// Dissolves the mesh under a fading red light with the "dissolveEffect": "Dissolve" at once,
/// "DissolveOnCallback" at the "dissolve" event, "Delete" never. The body is removed and destroyed
/// when the death finishes.
class DissolveActorDeathHandler : public DeathHandler {
public:
    /// The light's intensity when the dissolve starts; it falls by this much per millisecond.
    static constexpr float kLightIntensity = 10.0f;
    static constexpr float kLightFadePerMs = 0.005f;

    using DeathHandler::DeathHandler;
    void Begin() override;
    void Update(int32_t elapsedMs) override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void OnPhysicsEvent(const Md5Digest& event) override;
    void Finish() override;
    virtual void StartDissolve();

    uint32_t GetLightId() const { return lightId_; }
    uint32_t GetEffectId() const { return effectId_; }
    float GetLightIntensity() const { return lightIntensity_; }

private:
    uint32_t effectId_ = 0;
    uint32_t lightId_ = 0;
    float lightIntensity_ = 0.0f;
};

/// Fades the character's tint to black over "dissolveTime"; the body is removed and destroyed
/// when the death finishes.
class FadeActorDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Begin() override;
    void Update(int32_t elapsedMs) override;
    void Finish() override;

private:
    std::array<float, 4> startColor_{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t elapsedMs_ = 0;
    float durationMs_ = 0.0f;
};

/// A creature of "actorToSpawnForMyBones" rides in the corpse and steps out at the death's end.
/// It is held by id, and destroyed with the handler when it never stepped out.
class SpawnMyBonesDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    ~SpawnMyBonesDeathHandler() override;
    void Begin() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    /// A rag-doll death sends no "End": its rest ends this part too.
    void OnPhysicsEvent(const Md5Digest& event) override;
    void PreloadResources() override;
    bool NeedsSpawnId() const override { return true; }
    void SetSpawnId(uint32_t id) override { spawnId_ = id; }

    uint32_t GetHeldId() const { return heldId_; }

private:
    void Release();

    uint32_t spawnId_ = 0;
    uint32_t heldId_ = 0;
    uint32_t heldControllerId_ = 0;
};

/// Starts the "deathEffect" at the character's "Target" point; the fall's end stops it.
class PlayEffectDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Begin() override;

private:
    uint32_t effectId_ = 0;
};

/// Plays "deathSound1" once.
class PlaySoundDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Begin() override;
};

} // namespace GAME
