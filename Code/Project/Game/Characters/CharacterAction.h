// One thing a character does (stand, run, walk, attack, be stunned, die, talk ...), run by the
// character's `CharacterActionHandler`, which alone starts, ends and destroys actions. An action
// never holds its character: it keeps the object id and looks the character up each time it
// runs; when the look-up fails it ends itself or does nothing. Every action can describe itself
// as an action packet so that the same action runs on every peer. Main thread only.
#pragma once

#include "Engine/Network/NetPacket.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Hash/MD5.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

/// Type codes of the concrete actions; 2, 17 and 18 are unused, 0 means no action.
enum class CharacterActionType : int32_t {
    None = 0,
    Idle = 1,
    LongIdle = 3,
    MoveTo = 4,
    Walk = 5,
    PickUp = 6,
    Use = 7,
    Attack = 8,
    TakeStun = 9,
    Immobilize = 10,
    TakeTrap = 11,
    Die = 12,
    Chat = 13,
    PlayAnimation = 14,
    Spawn = 15,
    Respawn = 16,
    EngageNpc = 19,
};

/// The move a character makes before the action itself: where to, toward what, with which skill.
struct ApproachMove {
    WorldVec3 target;
    uint32_t targetId = 0;
    int32_t skillIndex = -1;
    float value = 0.0f;
};

class CharacterAction {
public:
    virtual ~CharacterAction() = default;

    /// Turns an action into its packet; installed at start-up by the network layer of the
    /// application, since the rules never name a packet class.
    using PacketEncoder = std::unique_ptr<NetPacket> (*)(const CharacterAction& action);
    static void SetPacketEncoder(PacketEncoder encoder) { packetEncoder_ = encoder; }
    static PacketEncoder GetPacketEncoder() { return packetEncoder_; }

    /// Begins the action on its character.
    virtual void Start() = 0;
    /// A named animation event of the character's mesh.
    virtual void OnAnimationEvent(const Md5Digest& event) = 0;
    /// Finishes the action and clears the active flag.
    virtual void End() = 0;
    /// Undoes what must not outlive an action dropped before it ran.
    virtual void Cancel() = 0;
    virtual bool IsActive() const = 0;
    /// A new packet describing the action, or none.
    virtual std::unique_ptr<NetPacket> CreatePacket() const = 0;
    virtual void SetApproachMove(const ApproachMove& move) = 0;
    /// Copies the approach move into an action packet; false when the action has none.
    virtual bool WriteApproachMove(ApproachMove& out) const = 0;
    virtual bool IsReplicated() const = 0;
    virtual int32_t GetActionType() const = 0;
    /// A new `MoveToAction` to the approach target, or none.
    virtual std::unique_ptr<CharacterAction> CreateApproachMoveAction() const = 0;
    virtual float GetRange() const = 0;
    virtual uint32_t GetCharacterId() const = 0;
    virtual std::string GetName() const = 0;

private:
    static inline PacketEncoder packetEncoder_ = nullptr;
};

/// The common fields and the defaults of every concrete action.
class CharacterActionBase : public CharacterAction {
public:
    static constexpr float kDefaultRange = 250.0f;

    void Start() override {}
    void OnAnimationEvent(const Md5Digest&) override {}
    void End() override { active_ = false; }
    void Cancel() override {}
    bool IsActive() const final { return active_; }
    std::unique_ptr<NetPacket> CreatePacket() const override;
    void SetApproachMove(const ApproachMove& move) override;
    bool WriteApproachMove(ApproachMove& out) const override;
    bool IsReplicated() const final { return replicate_; }
    int32_t GetActionType() const final { return type_; }
    std::unique_ptr<CharacterAction> CreateApproachMoveAction() const override;
    float GetRange() const final { return range_; }
    uint32_t GetCharacterId() const final { return characterId_; }
    std::string GetName() const override { return "(unset value)"; }

    bool HasApproachMove() const { return hasApproachMove_; }
    const ApproachMove& GetApproachMove() const { return approach_; }

protected:
    CharacterActionBase(uint32_t characterId, CharacterActionType type, bool replicate, float range = kDefaultRange)
        : characterId_(characterId), type_(static_cast<int32_t>(type)), replicate_(replicate), range_(range) {}

private:
    uint32_t characterId_;
    int32_t type_;
    bool replicate_;
    bool active_ = true;
    float range_;
    bool hasApproachMove_ = false;
    ApproachMove approach_;
};

} // namespace GAME
