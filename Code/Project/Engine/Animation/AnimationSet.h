// A character's table of 32 animation kinds for one weapon style, filled from an animation table
// record, and the reader of that record. A character owns six sets (unarmed, one-handed,
// two-handed, spear, bow, staff); actions, controllers, skills and death handlers play kinds by
// number through the set in use, which falls back to kind 0 ("?DefaultAnim") when a kind has no
// animation. Main thread only.
//
// Record keys, X being the style prefix ("unarmed", "sHanded", "dHanded", "spear", "bow",
// "staff"): animation names are texts, speeds floats (default 1), weights floats (default 0),
// reference names texts. Single kinds read XRunAnim and XRunAnimSpeed and the like (kind 2 reads
// XIdleTransAnim with XIdleTranAnimSpeed, kind 15 the XSpellAttackAnim keys); pools read numbered
// members 1 to 3 (XDieAnim1, XDieAnimSpeed1, XDieAnimWeight1; the buff pools XBuffSelfSpeed1 and
// XBuffSelfWeight1 without "Anim"), the AttackIdle pool XAttackIdleAnim (weight 100) then
// XAttackIdleAnim2 to 5; the Special selection XSpecialAnimN, XSpecialAnimSpeedN and
// XSpecialAnimRefN for N from 1 to 10 (unarmed, bow, staff) or 15 (the other three).
#pragma once

#include "Engine/Animation/Animation.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace GAME {

class LoadTable;

enum class AnimationKind : int32_t {
    None = 0,
    AttackIdle = 1,
    IdleTransition = 2,
    LongIdle = 3,
    Fidget = 4,
    Run = 5,
    Walk = 6,
    Pickup = 7,
    PassItem = 8,
    Chat = 9,
    Stun = 10,
    CriticalHit = 11,
    Die = 12,
    BuffSelf = 13,
    BuffOther = 14,
    SpellCast = 15,
    Attack = 16,
    Special = 17,
    Spawn = 18,
    Respawn = 19,
    BeginMount = 20,
    Mount = 21,
    Dismount = 22,
    EndDismount = 23,
    AttTurnRight90 = 24,
    AttTurnLeft90 = 25,
    AttTurnRight180 = 26,
    AttTurnLeft180 = 27,
    TurnRight90 = 28,
    TurnLeft90 = 29,
    TurnRight180 = 30,
    TurnLeft180 = 31,
};

class AnimationSet {
public:
    static constexpr int kKindCount = 32;

    AnimationSet();
    virtual ~AnimationSet() = default;
    AnimationSet(const AnimationSet&) = delete;
    AnimationSet& operator=(const AnimationSet&) = delete;

    /// Plays the kind; on failure plays kind 0 instead and answers false.
    bool PlayAnimation(Actor& actor, int kind, const Md5Digest& key, bool loop, int32_t repeats, float factor);
    /// Plays the kind without fallback.
    bool TryPlayAnimation(Actor& actor, int kind, const Md5Digest& key, bool loop, int32_t repeats, float factor);
    float GetAnimationLength(int kind) const;
    /// The current kind's answer to an event: true while repeats remain.
    bool OnAnimationEvent(const Md5Digest& event);
    void SetSpeed(Actor& actor, float factor);
    void SetBlendTime(int kind, float ms);
    bool HasAnimation(int kind) const;
    void ResetCurrentKind() { currentKind_ = 0; }
    int GetCurrentKind() const { return currentKind_; }
    /// The kind's name; empty outside 0 to 31.
    static std::string GetKindName(int kind);
    AnimationBase& GetCurrentAnimation() { return Kind(currentKind_); }
    void RequestLoadAll();
    void SetAnimation(int kind, const std::string& fileName, const std::string& referenceName, float speed,
                      float weight);
    /// The kind object; kind 0 for numbers outside 0 to 31.
    AnimationBase& Kind(int kind);
    const AnimationBase& Kind(int kind) const;
    /// Asks the processor for the set's own members (step 0), then, once they are here, for the
    /// current kind and kind 0, which a kind that cannot play falls back to (step 1). Changes
    /// nothing.
    void PrefetchForPlay(int step) const;

private:
    /// The kinds held in the set itself, so that playing one reads memory beside the set's own
    /// rather than a separate object for each kind. Each slot is the class its row of the kind
    /// table names.
    using KindSlot = std::variant<Animation, AnimationPool, AnimationSelected>;

    std::array<KindSlot, kKindCount> kinds_;
    int currentKind_ = 0;
};

/// Reads an animation table record into a character's six sets.
class AnimationSetReader {
public:
    /// False for an empty name or a record the depot cannot read; absent sets are skipped.
    static bool LoadAnimationSets(const std::string& recordName, AnimationSet* unarmed, AnimationSet* oneHanded,
                                  AnimationSet* twoHanded, AnimationSet* spear, AnimationSet* bow, AnimationSet* staff);
    /// Reads one style's keys with its prefix and number of special entries.
    static void ReadStyle(const LoadTable& record, AnimationSet& set, const std::string& prefix, int specials);
};

} // namespace GAME
