// The concrete character actions: standing idle, the long idle with its fidgets, running and
// walking to a point, picking up, using a fixed item, attacking with a skill, the stun, immobilize
// and trap reactions, dying, chatting, a scripted animation, spawning and respawning, and engaging
// a non-player character. Each is plain data (the acting character's id and the action's own
// values) plus the steps it runs on the character, which it looks up by id every time.
// Controllers create them and the character's action handler runs them; main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Characters/CharacterAction.h"
#include "Game/Skills/SkillActivated.h"
#include "Utility/Hash/MD5.h"
#include "Utility/RecycledAllocation.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <vector>

namespace GAME {

class Character;

/// Stands in the attack idle; every loop lets the animation set pick a new variant. A controller
/// makes one whenever its character has nothing else to do, so its memory is recycled.
class IdleAction : public CharacterActionBase, public RecycledAllocation<IdleAction> {
public:
    explicit IdleAction(uint32_t characterId);
    void Start() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    std::string GetName() const override { return "IdleAction"; }
};

/// The idle transition, then the long idle loop with a fidget after a random wait.
class LongIdleAction : public CharacterActionBase {
public:
    static constexpr int32_t kMinWaitMs = 3000;
    static constexpr int32_t kMaxWaitMs = 20000;

    enum class Phase : int32_t { None = 0, Transition = 1, Looping = 2, Fidget = 3 };

    explicit LongIdleAction(uint32_t characterId);
    void Start() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    std::string GetName() const override { return "LongIdleAction"; }

    Phase GetPhase() const { return phase_; }
    int32_t GetWait() const { return waitMs_; }

private:
    /// Resets the clock, draws a new wait and plays the long idle loop; false when it cannot play.
    bool StartLoop(Character& character);
    void DrawWait();

    GameTimer timer_;
    int32_t waitMs_ = 0;
    Phase phase_ = Phase::None;
};

/// Runs to a point, or toward a target that may move. Pursuers make one again and again, so its
/// memory is recycled.
class MoveToAction : public CharacterActionBase, public RecycledAllocation<MoveToAction> {
public:
    MoveToAction(uint32_t characterId, const WorldVec3& from, const WorldVec3& to, uint32_t targetId,
                 int32_t skillIndex, float value);
    void Start() override;
    void End() override;
    std::string GetName() const override { return "MoveToAction"; }

    const WorldVec3& GetFrom() const { return from_; }
    const WorldVec3& GetTo() const { return to_; }
    uint32_t GetTargetId() const { return targetId_; }
    int32_t GetSkillIndex() const { return skillIndex_; }
    float GetValue() const { return value_; }

private:
    WorldVec3 from_;
    WorldVec3 to_;
    uint32_t targetId_;
    int32_t skillIndex_;
    float value_;
};

/// Walks to a point; the character's movement update ends it on arrival. Monsters that hover make
/// one again and again, so its memory is recycled.
class WalkAction : public CharacterActionBase, public RecycledAllocation<WalkAction> {
public:
    WalkAction(uint32_t characterId, const WorldVec3& from, const WorldVec3& to, uint32_t targetId);
    void Start() override;
    std::string GetName() const override { return "WalkAction"; }

    const WorldVec3& GetFrom() const { return from_; }
    const WorldVec3& GetTo() const { return to_; }
    uint32_t GetTargetId() const { return targetId_; }

private:
    WorldVec3 from_;
    WorldVec3 to_;
    uint32_t targetId_;
};

/// Picks up an item lying in the world, or loots a fallen character.
class PickUpAction : public CharacterActionBase {
public:
    PickUpAction(uint32_t characterId, uint32_t targetId);
    void Start() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    std::string GetName() const override { return "PickUpAction"; }
    uint32_t GetTargetId() const { return targetId_; }

private:
    uint32_t targetId_;
};

/// Uses a fixed item or a strategic-movement point; done within its start.
class UseAction : public CharacterActionBase {
public:
    UseAction(uint32_t characterId, uint32_t targetId);
    void Start() override;
    std::string GetName() const override { return "UseAction"; }
    uint32_t GetTargetId() const { return targetId_; }

private:
    uint32_t targetId_;
};

/// Uses a skill on a target; ends when the skill reports the attack complete. A fighter makes one
/// for every blow, so its memory is recycled.
class AttackAction : public CharacterActionBase, public RecycledAllocation<AttackAction> {
public:
    static constexpr float kRange = 100.0f;

    AttackAction(uint32_t characterId, uint32_t targetId, const WorldVec3& targetPosition, int32_t skillIndex,
                 uint16_t seed, const SkillAimData& extras = {});
    void Start() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void End() override;
    void Cancel() override;
    std::string GetName() const override { return "AttackAction"; }

    uint32_t GetTargetId() const { return targetId_; }
    const WorldVec3& GetTargetPosition() const { return targetPosition_; }
    int32_t GetSkillIndex() const { return skillIndex_; }
    uint16_t GetSeed() const { return seed_; }
    const SkillAimData& GetExtras() const { return extras_; }

private:
    uint32_t targetId_;
    WorldVec3 targetPosition_;
    int32_t skillIndex_;
    uint16_t seed_;
    /// Handed to the skill unchanged. Only a monster leading a moving target fills it, on the
    /// machine that drives the monster; the action's packet does not carry it.
    SkillAimData extras_;
};

/// Stunned until something replaces it.
class TakeStunAction : public CharacterActionBase {
public:
    explicit TakeStunAction(uint32_t characterId);
    void Start() override;
    std::string GetName() const override { return "TakeStunAction"; }
};

/// Frozen in place until something replaces it.
class ImmobilizeAction : public CharacterActionBase {
public:
    explicit ImmobilizeAction(uint32_t characterId);
    void Start() override;
    // Spelled as the stored name.
    std::string GetName() const override { return "ImobilizeAction"; }
};

/// Raises the trapped flag; done within its start while the character stays trapped.
class TakeTrapAction : public CharacterActionBase {
public:
    explicit TakeTrapAction(uint32_t characterId);
    void Start() override;
    std::string GetName() const override { return "TakeTrapAction"; }
};

/// The death: begins the character's death manager, ends when the death sequence stops it.
class DieAction : public CharacterActionBase {
public:
    DieAction(uint32_t characterId, std::vector<uint32_t> reservedIds);
    void Start() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void End() override;
    std::string GetName() const override { return "DieAction"; }
    const std::vector<uint32_t>& GetReservedIds() const { return reservedIds_; }

private:
    std::vector<uint32_t> reservedIds_;
};

/// Talks with a non-player character, facing it.
class ChatAction : public CharacterActionBase {
public:
    ChatAction(uint32_t characterId, uint32_t npcId);
    void Start() override;
    void End() override;
    std::string GetName() const override { return "ChatAction"; }
    /// Turns the character level toward the other one when both exist, differ and the character
    /// turns when chatting.
    virtual void FaceTarget(uint32_t otherId);
    uint32_t GetNpcId() const { return npcId_; }

private:
    uint32_t npcId_;
};

/// Plays one animation kind (a chosen variant when the digest names one).
class PlayAnimationAction : public CharacterActionBase {
public:
    PlayAnimationAction(uint32_t characterId, int32_t kind, const Md5Digest& name, bool loop, int32_t hold,
                        float speed);
    void Start() override;
    std::string GetName() const override { return "PlayAnimationAction"; }

    int32_t GetKind() const { return kind_; }
    const Md5Digest& GetAnimationName() const { return name_; }
    bool GetLoop() const { return loop_; }
    int32_t GetHold() const { return hold_; }
    float GetSpeed() const { return speed_; }

private:
    int32_t kind_;
    Md5Digest name_;
    bool loop_;
    int32_t hold_;
    float speed_;
};

/// Waits for the spawn animation's end; only ever rebuilt from a received packet.
class SpawnAction : public CharacterActionBase {
public:
    explicit SpawnAction(uint32_t characterId);
    void Start() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    std::string GetName() const override { return "SpawnAction"; }
};

/// Brings a dead character back at the coordinates; alive again when the action ends.
class RespawnAction : public CharacterActionBase {
public:
    RespawnAction(uint32_t characterId, const WorldCoords& coords);
    void Start() override;
    void OnAnimationEvent(const Md5Digest& event) override;
    void End() override;
    std::string GetName() const override { return "RespawnAction"; }
    const WorldCoords& GetCoords() const { return coords_; }

private:
    WorldCoords coords_;
};

/// Tells a non-player character that the character engages it; done once the NPC exists.
class EngageNpcAction : public CharacterActionBase {
public:
    EngageNpcAction(uint32_t characterId, uint32_t npcId, uint8_t flagA, uint8_t flagB);
    void Start() override;
    std::string GetName() const override { return "EngageNpcAction"; }
    uint32_t GetNpcId() const { return npcId_; }

private:
    uint32_t npcId_;
    uint8_t flagA_;
    uint8_t flagB_;
};

} // namespace GAME
