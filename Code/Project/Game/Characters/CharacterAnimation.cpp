// The animation sets of a character by weapon style and the key scheme that fills them.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace GAME {

namespace {

/// One entry of the per-style key table: the weight is fixed unless a weight key is given; a
/// reference key makes it a selection entry.
struct AnimationKey {
    // Animation kind as the plain number the animation set takes, on the same scale as
    // AnimationKind cast to int. Entries sharing a number are variants of one kind.
    int kind;
    // This and the other keys are stems; the style's prefix goes in front. "RunAnim" is read as
    // "bowRunAnim" for the bow.
    const char* name;
    const char* speed;
    // Null when the weight does not come from the record.
    const char* weightKey;
    const char* referenceKey;
    // Used only when weightKey is null. Only the first attack idle has a weight other than zero
    // here, 100, so it can be chosen even if the record gives its four variants no weight.
    float weight;
};

// The 50 entries in reading order. The stems are as the records spell them, "IdleTranAnimSpeed"
// and the buff keys without "Anim" included.
constexpr std::array<AnimationKey, 50> kAnimationKeys{{
    {1, "AttackIdleAnim", "AttackIdleAnimSpeed", nullptr, nullptr, 100.0f},
    {1, "AttackIdleAnim2", "AttackIdleAnimSpeed2", "AttackIdleAnimWeight2", nullptr, 0.0f},
    {1, "AttackIdleAnim3", "AttackIdleAnimSpeed3", "AttackIdleAnimWeight3", nullptr, 0.0f},
    {1, "AttackIdleAnim4", "AttackIdleAnimSpeed4", "AttackIdleAnimWeight4", nullptr, 0.0f},
    {1, "AttackIdleAnim5", "AttackIdleAnimSpeed5", "AttackIdleAnimWeight5", nullptr, 0.0f},
    {2, "IdleTransAnim", "IdleTranAnimSpeed", nullptr, nullptr, 0.0f},
    {3, "LongIdleAnim", "LongIdleAnimSpeed", nullptr, nullptr, 0.0f},
    {4, "FidgetAnim1", "FidgetAnimSpeed1", "FidgetAnimWeight1", nullptr, 0.0f},
    {4, "FidgetAnim2", "FidgetAnimSpeed2", "FidgetAnimWeight2", nullptr, 0.0f},
    {4, "FidgetAnim3", "FidgetAnimSpeed3", "FidgetAnimWeight3", nullptr, 0.0f},
    {5, "RunAnim", "RunAnimSpeed", nullptr, nullptr, 0.0f},
    {6, "WalkAnim", "WalkAnimSpeed", nullptr, nullptr, 0.0f},
    {7, "PickupAnim", "PickupAnimSpeed", nullptr, nullptr, 0.0f},
    {8, "PassItemAnim", "PassItemAnimSpeed", nullptr, nullptr, 0.0f},
    {9, "ChatAnim", "ChatAnimSpeed", nullptr, nullptr, 0.0f},
    {10, "StunAnim", "StunAnimSpeed", nullptr, nullptr, 0.0f},
    {11, "CriticalHitAnim", "CriticalHitAnimSpeed", nullptr, nullptr, 0.0f},
    {12, "DieAnim1", "DieAnimSpeed1", "DieAnimWeight1", nullptr, 0.0f},
    {12, "DieAnim2", "DieAnimSpeed2", "DieAnimWeight2", nullptr, 0.0f},
    {12, "DieAnim3", "DieAnimSpeed3", "DieAnimWeight3", nullptr, 0.0f},
    {13, "BuffSelfAnim1", "BuffSelfSpeed1", "BuffSelfWeight1", nullptr, 0.0f},
    {13, "BuffSelfAnim2", "BuffSelfSpeed2", "BuffSelfWeight2", nullptr, 0.0f},
    {13, "BuffSelfAnim3", "BuffSelfSpeed3", "BuffSelfWeight3", nullptr, 0.0f},
    {14, "BuffOtherAnim1", "BuffOtherSpeed1", "BuffOtherWeight1", nullptr, 0.0f},
    {14, "BuffOtherAnim2", "BuffOtherSpeed2", "BuffOtherWeight2", nullptr, 0.0f},
    {14, "BuffOtherAnim3", "BuffOtherSpeed3", "BuffOtherWeight3", nullptr, 0.0f},
    {15, "SpellAttackAnim", "SpellAttackAnimSpeed", nullptr, nullptr, 0.0f},
    {16, "AttackAnim1", "AttackAnimSpeed1", "AttackAnimWeight1", nullptr, 0.0f},
    {16, "AttackAnim2", "AttackAnimSpeed2", "AttackAnimWeight2", nullptr, 0.0f},
    {16, "AttackAnim3", "AttackAnimSpeed3", "AttackAnimWeight3", nullptr, 0.0f},
    {17, "SpecialAnim1", "SpecialAnimSpeed1", nullptr, "SpecialAnimRef1", 0.0f},
    {17, "SpecialAnim2", "SpecialAnimSpeed2", nullptr, "SpecialAnimRef2", 0.0f},
    {17, "SpecialAnim3", "SpecialAnimSpeed3", nullptr, "SpecialAnimRef3", 0.0f},
    {17, "SpecialAnim4", "SpecialAnimSpeed4", nullptr, "SpecialAnimRef4", 0.0f},
    {17, "SpecialAnim5", "SpecialAnimSpeed5", nullptr, "SpecialAnimRef5", 0.0f},
    {17, "SpecialAnim6", "SpecialAnimSpeed6", nullptr, "SpecialAnimRef6", 0.0f},
    {17, "SpecialAnim7", "SpecialAnimSpeed7", nullptr, "SpecialAnimRef7", 0.0f},
    {17, "SpecialAnim8", "SpecialAnimSpeed8", nullptr, "SpecialAnimRef8", 0.0f},
    {17, "SpecialAnim9", "SpecialAnimSpeed9", nullptr, "SpecialAnimRef9", 0.0f},
    {17, "SpecialAnim10", "SpecialAnimSpeed10", nullptr, "SpecialAnimRef10", 0.0f},
    {18, "SpawnAnim", "SpawnAnimSpeed", nullptr, nullptr, 0.0f},
    {19, "RespawnAnim", "RespawnAnimSpeed", nullptr, nullptr, 0.0f},
    {24, "AttTurnRight90Anim", "AttTurnRight90AnimSpeed", nullptr, nullptr, 0.0f},
    {25, "AttTurnLeft90Anim", "AttTurnLeft90AnimSpeed", nullptr, nullptr, 0.0f},
    {26, "AttTurnRight180Anim", "AttTurnRight180AnimSpeed", nullptr, nullptr, 0.0f},
    {27, "AttTurnLeft180Anim", "AttTurnLeft180AnimSpeed", nullptr, nullptr, 0.0f},
    {28, "TurnRight90Anim", "TurnRight90AnimSpeed", nullptr, nullptr, 0.0f},
    {29, "TurnLeft90Anim", "TurnLeft90AnimSpeed", nullptr, nullptr, 0.0f},
    {30, "TurnRight180Anim", "TurnRight180AnimSpeed", nullptr, nullptr, 0.0f},
    {31, "TurnLeft180Anim", "TurnLeft180AnimSpeed", nullptr, nullptr, 0.0f},
}};

// Set members are kept in the order of styles 0, 1, 2, 4, 3, 5.
constexpr std::array<int, kWeaponStyleCount> kSetIndexOfStyle{0, 1, 2, 4, 3, 5};

/// The key prefix of each weapon style's animations, as ReadStyleAnimations is given them.
constexpr std::array<const char*, kWeaponStyleCount> kStylePrefixes{"unarmed", "sHanded", "dHanded",
                                                                    "bow",     "spear",   "staff"};

/// What LoadAnimationSets reads from the character's record once its animation sets exist.
void DescribeAnimationKeys(std::vector<RecordKeyRead>& reads) {
    using Type = LoadTableBinary::ValueType;
    // These declared keys and types must match what LoadAnimationSets and the functions below it
    // read. A new key in the table is covered by the loop, but a read added by hand needs its own
    // line here.
    reads.push_back({"charAnimationTableName", Type::String});
    reads.push_back({"forcedUpdates", Type::Bool});
    // Each style adds 50 names, 50 speeds, 19 weights and 10 references, which makes 129 keys. Six
    // styles give 774, and with the two above the list has 776.
    for (const char* prefix : kStylePrefixes) {
        const std::string stem(prefix);
        for (const AnimationKey& key : kAnimationKeys) {
            // The joined string is a temporary, so the name goes through KeepRecordKeyName before
            // it is stored in the list.
            reads.push_back({KeepRecordKeyName(stem + key.name), Type::String});
            reads.push_back({KeepRecordKeyName(stem + key.speed), Type::Float});
            if (key.weightKey != nullptr) {
                reads.push_back({KeepRecordKeyName(stem + key.weightKey), Type::Float});
            }
            if (key.referenceKey != nullptr) {
                reads.push_back({KeepRecordKeyName(stem + key.referenceKey), Type::String});
            }
        }
    }
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Character, DescribeAnimationKeys);

// Turns a weapon style into a position in animationSets_. Styles 3 and 4 swap places: the bow,
// style 3, is at index 4 and the spear, style 4, at index 3. A style outside the range counts as
// unarmed, so both -1 and 9 give index 0.
int Character::SetIndexOfStyle(int32_t style) {
    if (style < 1 || style >= kWeaponStyleCount) {
        style = 0;
    }
    return kSetIndexOfStyle[static_cast<size_t>(style)];
}

// The character keeps ownership. The result is null when no set was created for the style, which
// is normal for a character that uses only one.
AnimationSet* Character::GetAnimationSetForStyle(int32_t style) const {
    return animationSets_[static_cast<size_t>(SetIndexOfStyle(style))].get();
}

// Has to run before LoadAnimationSets, because the readers fill existing sets and skip styles
// without one. Sets that already exist are kept, so a second call does not throw away loaded
// animations.
void Character::CreateAnimationSets() {
    if (UsesAllWeaponStyles()) {
        for (auto& set : animationSets_) {
            if (!set) {
                set = std::make_unique<AnimationSet>();
            }
        }
        // A character with all styles starts out unarmed; SetWeaponStyle changes the set later.
        currentAnimationSet_ = animationSets_[0].get();
        return;
    }
    // The combat manager must exist by now for a character that does not use all styles, since its
    // style decides the single set to create.
    const int32_t style = combatManager_->GetAnimationStyle();
    // Checked here because SetIndexOfStyle would quietly turn a bad style into unarmed. Such a
    // style creates no set and leaves the current one as it was.
    if (style < 0 || style >= kWeaponStyleCount) {
        return;
    }
    auto& set = animationSets_[static_cast<size_t>(SetIndexOfStyle(style))];
    if (!set) {
        set = std::make_unique<AnimationSet>();
    }
    currentAnimationSet_ = set.get();
}

// Fills the sets from a shared table when the record names one, and otherwise from the character's
// own per-style keys.
void Character::LoadAnimationSets() {
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& record = objects.GetLoadTable(GetObjectNameString());
    const std::string table = record.GetString("charAnimationTableName", "");
    // An empty table name skips the reader, and a reader that fails gives the same false, so both
    // cases fall back to the record's own keys. The sets are passed in member order, which is why
    // style 4 comes before style 3.
    const bool shared =
        !table.empty() && AnimationSetReader::LoadAnimationSets(
                              table, GetAnimationSetForStyle(0), GetAnimationSetForStyle(1), GetAnimationSetForStyle(2),
                              GetAnimationSetForStyle(4), GetAnimationSetForStyle(3), GetAnimationSetForStyle(5));
    if (!shared) {
        LoadUnarmedAnimations(record);
        LoadOneHandedAnimations(record);
        LoadDualHandedAnimations(record);
        LoadSpearAnimations(record);
        LoadBowAnimations(record);
        LoadStaffAnimations(record);
    }
    // Read from the character's own record in both cases, even when the animations come from a
    // shared table.
    forcedUpdates_ = record.GetBool("forcedUpdates", false);
}

// The style number and the prefix index are the same in these six functions. The swap of bow and
// spear happens only inside SetIndexOfStyle, so it must not be repeated here.
void Character::LoadUnarmedAnimations(const LoadTable& record) {
    ReadStyleAnimations(record, 0, kStylePrefixes[0]);
}
void Character::LoadOneHandedAnimations(const LoadTable& record) {
    ReadStyleAnimations(record, 1, kStylePrefixes[1]);
}
void Character::LoadDualHandedAnimations(const LoadTable& record) {
    ReadStyleAnimations(record, 2, kStylePrefixes[2]);
}
void Character::LoadBowAnimations(const LoadTable& record) {
    ReadStyleAnimations(record, 3, kStylePrefixes[3]);
}
void Character::LoadSpearAnimations(const LoadTable& record) {
    ReadStyleAnimations(record, 4, kStylePrefixes[4]);
}
void Character::LoadStaffAnimations(const LoadTable& record) {
    ReadStyleAnimations(record, 5, kStylePrefixes[5]);
}

void Character::ReadStyleAnimations(const LoadTable& record, int32_t style, const std::string& prefix) {
    AnimationSet* set = GetAnimationSetForStyle(style);
    // Styles the character does not use have no set, so all six loaders can be called without
    // asking which styles apply.
    if (set == nullptr) {
        return;
    }
    for (const AnimationKey& key : kAnimationKeys) {
        // The weight comes from the record when the entry names a weight key, with 0 if the record
        // lacks it, and from the table otherwise. For the staff, "AttackIdleAnim" gets 100 and
        // "AttackIdleAnim2" gets the value of "staffAttackIdleAnimWeight2".
        const float weight = key.weightKey != nullptr ? record.GetFloat(prefix + key.weightKey, 0.0f) : key.weight;
        // An entry without a reference key passes an empty string, which ReadAnimationEntry takes
        // as a sign not to look one up.
        ReadAnimationEntry(record, *set, key.kind, prefix + key.name, prefix + key.speed,
                           key.referenceKey != nullptr ? prefix + key.referenceKey : std::string(), weight);
    }
    // A weighted pool keeps no blend time of its own, so this reaches the die pool only where the
    // animation layer gives pools one.
    set->SetBlendTime(static_cast<int>(AnimationKind::Die), deathBlendTimeMs_);
}

// Reads one entry and hands it to the set. A missing name is passed on as an empty string rather
// than skipped here, so the set decides what to do with it, and a missing speed becomes 1.0.
void Character::ReadAnimationEntry(const LoadTable& record, AnimationSet& set, int kind, const std::string& nameKey,
                                   const std::string& speedKey, const std::string& referenceKey, float weight) {
    const std::string name = record.GetString(nameKey, "");
    const std::string reference = referenceKey.empty() ? std::string() : record.GetString(referenceKey, "");
    const float speed = record.GetFloat(speedKey, 1.0f);
    set.SetAnimation(kind, name, reference, speed, weight);
}

// Switches to the set of another style. A style without a set leaves the current one in use, so a
// character with a single set is not left without animations.
void Character::SetWeaponStyle(int32_t style) {
    AnimationSet* picked = GetAnimationSetForStyle(style);
    // Choosing the set already in use returns early, so its current kind is not reset while it may
    // be playing.
    if (picked == nullptr || picked == currentAnimationSet_) {
        return;
    }
    if (currentAnimationSet_ != nullptr) {
        // The old set gives up its current kind before it is left, so it does not still count that
        // kind as current when the character returns to it.
        currentAnimationSet_->ResetCurrentKind();
    }
    currentAnimationSet_ = picked;
}

// The pointer refers to an object inside the current set, so it should not be kept across a change
// of style or the end of the character. It is null before a set has been chosen.
AnimationBase* Character::GetCurrentAnimation() const {
    return currentAnimationSet_ != nullptr ? &currentAnimationSet_->GetCurrentAnimation() : nullptr;
}

// Asks the current set only; an animation that exists for another weapon style does not count.
bool Character::HasAnimation(int kind) const {
    return currentAnimationSet_ != nullptr && currentAnimationSet_->HasAnimation(kind);
}

namespace {

/// The engine's graphics engine, or the process's one where the engine runs without a device.
GraphicsEngine* CharacterGraphics() {
    // The global engine may be absent too, so it is tested before it is asked. The fallback can
    // also be null, and both callers check for that.
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics != nullptr ? graphics : GetGraphicsEngine();
}

} // namespace

// Loads a resource by the ending of its file name. The caller should give it back through
// ReleaseGraphicsResource, which picks the matching unload call.
Resource* Character::GetGraphicsResource(const std::string& fileName) const {
    GraphicsEngine* graphics = CharacterGraphics();
    if (fileName.empty() || graphics == nullptr) {
        return nullptr;
    }
    // Compares from the last character backwards and lowers only the file name's letters, so
    // "Hero.MSH" matches ".msh" but the suffix itself must be written in lower case. The size test
    // keeps the comparison from running past the start of a short name.
    const auto endsWith = [&fileName](std::string_view suffix) {
        return fileName.size() >= suffix.size() &&
               std::equal(suffix.rbegin(), suffix.rend(), fileName.rbegin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (endsWith(".tex")) {
        return graphics->LoadTexture(fileName);
    }
    if (endsWith(".msh")) {
        return graphics->LoadMesh(fileName);
    }
    // Any other ending is treated as an animation, including a name without an extension.
    return graphics->LoadAnimation(fileName);
}

// Goes by the object's real type instead of its file name, so the caller does not need to remember
// how it was loaded. A resource of another type is left alone, and so is everything when no
// graphics engine is available.
void Character::ReleaseGraphicsResource(Resource* resource) {
    GraphicsEngine* graphics = CharacterGraphics();
    if (resource == nullptr || graphics == nullptr) {
        return;
    }
    if (auto* texture = dynamic_cast<GraphicsTexture*>(resource)) {
        graphics->UnloadTexture(texture);
    } else if (auto* mesh = dynamic_cast<GraphicsMesh*>(resource)) {
        graphics->UnloadMesh(mesh);
    } else if (auto* animation = dynamic_cast<GraphicsAnim*>(resource)) {
        graphics->UnloadAnimation(animation);
    }
}

} // namespace GAME
