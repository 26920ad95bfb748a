/*
 * Builds a character's table of animation kinds, fills it from a record and plays from it. One
 * static table of 32 rows, indexed by kind number, decides which class each slot holds, which
 * queue it loads through and which record keys fill it; the constructor, RequestLoadAll and
 * ReadStyle all walk it. LoadAnimationSets opens the record and hands each style that has a set to
 * ReadStyle, which passes the entries on through SetAnimation. A successful play stores its kind
 * in currentKind_, and later events and speed changes go to that kind alone.
 */
#include "Engine/Animation/AnimationSet.h"

#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Utility/Prefetch.h"

namespace GAME {

namespace {

// The constructor turns these into Animation, AnimationPool and AnimationSelected slots, and
// ReadStyle picks its key pattern by them.
enum class KindClass { Single, Pool, Selected };

/// One row of the kind table: name, class, loader queue and the record keys after the prefix.
struct KindRow {
    const char* name;
    KindClass kindClass;
    int queue;
    /// Single kinds: animation and speed key. Pools: the stems of the numbered animation, speed
    /// and weight keys. Empty for kinds without keys.
    const char* animKey;
    const char* speedKey;
    // For the Selected kind this is the stem of the reference name keys, read as text and not as a
    // number.
    const char* weightKey;
};

// Rows are found by position, so row n must describe kind n of AnimationKind. A row left out would
// still compile, but it would shift those after it and leave null pointers in the last one, which
// ReadStyle dereferences.
constexpr KindRow kKinds[AnimationSet::kKindCount] = {
    {"None", KindClass::Single, 1, "", "", ""},
    {"AttackIdle", KindClass::Pool, 1, "AttackIdleAnim", "AttackIdleAnimSpeed", "AttackIdleAnimWeight"},
    {"IdleTransition", KindClass::Single, 1, "IdleTransAnim", "IdleTranAnimSpeed", ""},
    {"LongIdle", KindClass::Single, 1, "LongIdleAnim", "LongIdleAnimSpeed", ""},
    {"Fidget", KindClass::Pool, 0, "FidgetAnim", "FidgetAnimSpeed", "FidgetAnimWeight"},
    {"Run", KindClass::Single, 1, "RunAnim", "RunAnimSpeed", ""},
    {"Walk", KindClass::Single, 1, "WalkAnim", "WalkAnimSpeed", ""},
    {"Pickup", KindClass::Single, 0, "PickupAnim", "PickupAnimSpeed", ""},
    {"PassItem", KindClass::Single, 0, "PassItemAnim", "PassItemAnimSpeed", ""},
    {"Chat", KindClass::Single, 0, "ChatAnim", "ChatAnimSpeed", ""},
    {"Stun", KindClass::Single, 0, "StunAnim", "StunAnimSpeed", ""},
    {"CriticalHit", KindClass::Single, 0, "CriticalHitAnim", "CriticalHitAnimSpeed", ""},
    {"Die", KindClass::Pool, 1, "DieAnim", "DieAnimSpeed", "DieAnimWeight"},
    {"BuffSelf", KindClass::Pool, 0, "BuffSelfAnim", "BuffSelfSpeed", "BuffSelfWeight"},
    {"BuffOther", KindClass::Pool, 0, "BuffOtherAnim", "BuffOtherSpeed", "BuffOtherWeight"},
    {"SpellCast", KindClass::Single, 0, "SpellAttackAnim", "SpellAttackAnimSpeed", ""},
    {"Attack", KindClass::Pool, 1, "AttackAnim", "AttackAnimSpeed", "AttackAnimWeight"},
    {"Special", KindClass::Selected, 0, "SpecialAnim", "SpecialAnimSpeed", "SpecialAnimRef"},
    {"Spawn", KindClass::Single, 1, "SpawnAnim", "SpawnAnimSpeed", ""},
    {"Respawn", KindClass::Single, 1, "RespawnAnim", "RespawnAnimSpeed", ""},
    {"BeginMount", KindClass::Single, 0, "", "", ""},
    {"Mount", KindClass::Single, 0, "", "", ""},
    {"Dismount", KindClass::Single, 0, "", "", ""},
    {"EndDismount", KindClass::Single, 0, "", "", ""},
    {"AttTurnRight90", KindClass::Single, 1, "AttTurnRight90Anim", "AttTurnRight90AnimSpeed", ""},
    {"AttTurnLeft90", KindClass::Single, 1, "AttTurnLeft90Anim", "AttTurnLeft90AnimSpeed", ""},
    {"AttTurnRight180", KindClass::Single, 1, "AttTurnRight180Anim", "AttTurnRight180AnimSpeed", ""},
    {"AttTurnLeft180", KindClass::Single, 1, "AttTurnLeft180Anim", "AttTurnLeft180AnimSpeed", ""},
    {"TurnRight90", KindClass::Single, 1, "TurnRight90Anim", "TurnRight90AnimSpeed", ""},
    {"TurnLeft90", KindClass::Single, 1, "TurnLeft90Anim", "TurnLeft90AnimSpeed", ""},
    {"TurnRight180", KindClass::Single, 1, "TurnRight180Anim", "TurnRight180AnimSpeed", ""},
    {"TurnLeft180", KindClass::Single, 1, "TurnLeft180Anim", "TurnLeft180AnimSpeed", ""},
};

// An unknown number becomes 0 rather than the nearest valid kind: both -1 and 32 give 0.
int Clamp(int kind) {
    return kind >= 0 && kind < AnimationSet::kKindCount ? kind : 0;
}

// One weapon style for LoadAnimationSets to read; set may be null, and specials is the highest
// number tried for the Special keys.
struct Style {
    AnimationSet* set;
    const char* prefix;
    int specials;
};

} // namespace

AnimationSet::AnimationSet() {
    // Every slot starts as a single animation; the pools and the selection are made in place.
    for (int i = 0; i < kKindCount; ++i) {
        switch (kKinds[i].kindClass) {
        case KindClass::Single:
            break;
        case KindClass::Pool:
            kinds_[size_t(i)].emplace<AnimationPool>();
            break;
        case KindClass::Selected:
            kinds_[size_t(i)].emplace<AnimationSelected>();
            break;
        }
    }
    Kind(static_cast<int>(AnimationKind::Spawn)).SetBlendTime(0.0f);
    // Kind 0 is filled here because ReadStyle starts at kind 1, so PlayAnimation has its fallback
    // even without a record.
    Kind(0).Load(GraphicsAnim::GetDefaultAnimName(), "", 1.0f, 0.0f);
}

// visit needs the same return type for each class in the variant, hence the explicit base
// reference. It points into the set's own slot and lasts no longer than the set.
AnimationBase& AnimationSet::Kind(int kind) {
    return std::visit([](AnimationBase& held) -> AnimationBase& { return held; }, kinds_[size_t(Clamp(kind))]);
}

const AnimationBase& AnimationSet::Kind(int kind) const {
    return std::visit([](const AnimationBase& held) -> const AnimationBase& { return held; },
                      kinds_[size_t(Clamp(kind))]);
}

// Step 0 works from addresses alone; currentKind_ lies behind the array of 32 slots and so needs a
// prefetch of its own. Step 1 reads currentKind_ to pick the slot, and would wait for memory if
// step 0 had not brought it in.
void AnimationSet::PrefetchForPlay(int step) const {
    if (step == 0) {
        __builtin_prefetch(this);
        __builtin_prefetch(&currentKind_);
    } else {
        PrefetchWhole(kinds_[size_t(Clamp(currentKind_))]);
        PrefetchWhole(kinds_[0]);
    }
}

// False means that the requested kind did not play; whether kind 0 then played is not reported. A
// number out of range already stands for kind 0, so it can answer true.
bool AnimationSet::PlayAnimation(Actor& actor, int kind, const Md5Digest& key, bool loop, int32_t repeats,
                                 float factor) {
    if (Kind(kind).Play(actor, key, loop, repeats, factor)) {
        currentKind_ = Clamp(kind);
        return true;
    }
    // Events and speed changes must now reach kind 0, not the kind that played earlier.
    currentKind_ = 0;
    Kind(0).Play(actor, key, loop, repeats, factor);
    return false;
}

bool AnimationSet::TryPlayAnimation(Actor& actor, int kind, const Md5Digest& key, bool loop, int32_t repeats,
                                    float factor) {
    if (Kind(kind).Play(actor, key, loop, repeats, factor)) {
        currentKind_ = Clamp(kind);
        return true;
    }
    // currentKind_ stays as it was, so the earlier kind goes on receiving events and speed
    // changes.
    return false;
}

float AnimationSet::GetAnimationLength(int kind) const {
    return Kind(kind).GetLength();
}

bool AnimationSet::OnAnimationEvent(const Md5Digest& event) {
    return Kind(currentKind_).OnEndEvent(event);
}

void AnimationSet::SetSpeed(Actor& actor, float factor) {
    Kind(currentKind_).SetSpeed(actor, factor);
}

void AnimationSet::SetBlendTime(int kind, float ms) {
    Kind(kind).SetBlendTime(ms);
}

bool AnimationSet::HasAnimation(int kind) const {
    return !Kind(kind).IsEmpty();
}

// No clamping here: 32 gives an empty name, where Kind would treat it as kind 0.
std::string AnimationSet::GetKindName(int kind) {
    return kind >= 0 && kind < kKindCount ? kKinds[kind].name : "";
}

void AnimationSet::RequestLoadAll() {
    for (int i = 0; i < kKindCount; ++i) {
        Kind(i).RequestLoad(kKinds[i].queue);
    }
}

// Handles one entry per call, so ReadStyle calls it several times for the same kind when that is a
// pool or the Special selection.
void AnimationSet::SetAnimation(int kind, const std::string& fileName, const std::string& referenceName, float speed,
                                float weight) {
    Kind(kind).Load(fileName, referenceName, speed, weight);
}

bool AnimationSetReader::LoadAnimationSets(const std::string& recordName, AnimationSet* unarmed,
                                           AnimationSet* oneHanded, AnimationSet* twoHanded, AnimationSet* spear,
                                           AnimationSet* bow, AnimationSet* staff) {
    if (recordName.empty()) {
        return false;
    }
    // The depot hands out an empty table (and logs the missing record) for a name it cannot read;
    // the caller must hear of it, since a character then reads the keys from its own record.
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& record = objects.LoadTable(recordName);
    if (objects.GetTableDepot().IsMissing(recordName)) {
        return false;
    }
    const Style styles[] = {{unarmed, "unarmed", 10}, {oneHanded, "sHanded", 15}, {twoHanded, "dHanded", 15},
                            {spear, "spear", 15},     {bow, "bow", 10},           {staff, "staff", 10}};
    for (const Style& style : styles) {
        if (style.set != nullptr) {
            ReadStyle(record, *style.set, style.prefix, style.specials);
        }
    }
    // True says only that the record was read; null sets and absent keys do not change it.
    return true;
}

// Builds each key from prefix, stem and number: kind 12 with prefix "bow" and n = 2 reads
// bowDieAnim2, bowDieAnimSpeed2 and bowDieAnimWeight2. Absent keys are not skipped but passed on
// as an empty name, speed 1 and weight 0.
void AnimationSetReader::ReadStyle(const LoadTable& record, AnimationSet& set, const std::string& prefix,
                                   int specials) {
    auto text = [&](const std::string& key) { return std::string(record.GetString(prefix + key, "")); };
    auto number = [&](const std::string& key, float fallback) { return record.GetFloat(prefix + key, fallback); };
    for (int kind = 1; kind < AnimationSet::kKindCount; ++kind) {
        const KindRow& row = kKinds[kind];
        // The four mount kinds have no keys; without this test the bare prefix would be looked up
        // as one.
        if (row.animKey[0] == '\0') {
            continue;
        }
        switch (row.kindClass) {
        case KindClass::Single:
            set.SetAnimation(kind, text(row.animKey), "", number(row.speedKey, 1.0f), 0.0f);
            break;
        case KindClass::Pool:
            // AttackIdle shares the Pool class, but its first key carries no number and its weight
            // is fixed, so the numbered loop below would miss that member.
            if (kind == static_cast<int>(AnimationKind::AttackIdle)) {
                set.SetAnimation(kind, text(row.animKey), "", number(row.speedKey, 1.0f), 100.0f);
                for (int n = 2; n <= 5; ++n) {
                    const std::string i = std::to_string(n);
                    set.SetAnimation(kind, text(row.animKey + i), "", number(row.speedKey + i, 1.0f),
                                     number(row.weightKey + i, 0.0f));
                }
            } else {
                for (int n = 1; n <= 3; ++n) {
                    const std::string i = std::to_string(n);
                    set.SetAnimation(kind, text(row.animKey + i), "", number(row.speedKey + i, 1.0f),
                                     number(row.weightKey + i, 0.0f));
                }
            }
            break;
        case KindClass::Selected:
            // Each number up to specials is tried, with no stop at a gap, so entry 7 is still read
            // when entry 6 is absent.
            for (int n = 1; n <= specials; ++n) {
                const std::string i = std::to_string(n);
                set.SetAnimation(kind, text(row.animKey + i), text(row.weightKey + i), number(row.speedKey + i, 1.0f),
                                 0.0f);
            }
            break;
        }
    }
}

} // namespace GAME
