// What a skill shows and plays on its owner and in the world, its target searches and the
// rag-doll words of its blows.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/RagDollReaction.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Combat/RacialBonus.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Game/Skills/Skill_Secondary.h"
#include "Utility/Log.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace GAME {

// Does nothing in this version: neither the owner nor the attack is changed.
void Skill::OnOwnerAttacked(Character& owner, AttackInfo& attack) {}

namespace {

/// Makes the named effect on the character the first time it is switched on, then starts or
/// stops it through its handle; an effect that could not be made stays off.
void ShowCharacterEffect(Character& character, bool on, uint32_t& handle, const std::string& name,
                         const std::string& attachPoint) {
    // Switching off keeps the handle, so the next switch on restarts the same effect instead of
    // making a second one. A handle of 0 means that nothing was ever made, and there is nothing to
    // stop.
    if (!on) {
        if (handle != 0) {
            character.DeactivateEffect(handle);
        }
        return;
    }
    // The name and attach point matter only on this first making; an effect that already has a
    // handle keeps what it was made with. If the making fails the handle stays 0, so the next
    // switch on tries again.
    if (handle == 0) {
        if (name.empty()) {
            return;
        }
        handle = character.StartEffect(name, attachPoint);
        if (handle == 0) {
            return;
        }
    }
    character.ActivateEffect(handle);
}

} // namespace

// Reacts to the two swipe events only. The hashes are function statics, computed once and then
// compared as digests, because events arrive hashed and not as text.
void Skill::OnAnimationEvent(Character& character, const Md5Digest& event) {
    static const Md5Digest swipeRight = HashName("SwipeRight");
    static const Md5Digest swipeLeft = HashName("SwipeLeft");
    if (event != swipeRight && event != swipeLeft) {
        return;
    }
    uint32_t weaponId = 0;
    if (skillManager_ != nullptr) {
        weaponId = event == swipeRight ? skillManager_->GetMainWeaponId() : skillManager_->GetOffhandWeaponId();
    }
    // The weapon in the swinging hand makes the sound. With no skill manager the id stays 0, and
    // where no weapon is found under the id the character's own swipe sound is played instead.
    if (Weapon* weapon = ObjectManager::Instance().GetObject<Weapon>(weaponId)) {
        weapon->PlaySwipeSound(character.GetCoords());
    } else {
        character.PlaySwipeSound();
    }
}

// Each effect slot has its own handle member, so the slots switch on and off independently of each
// other. The handle belongs to this skill and must not be shared with another slot, or stopping
// one would stop the other.
void Skill::ShowParticleEffect1(Character& character, bool on) {
    ShowCharacterEffect(character, on, effect1_, GetProfile().GetParticleEffectName1(),
                        GetProfile().GetParticleEffectAttachPoint1());
}

void Skill::ShowParticleEffect2(Character& character, bool on) {
    ShowCharacterEffect(character, on, effect2_, GetProfile().GetParticleEffectName2(),
                        GetProfile().GetParticleEffectAttachPoint2());
}

void Skill::ShowParticleEffect3(Character& character, bool on) {
    ShowCharacterEffect(character, on, effect3_, GetProfile().GetParticleEffectName3(),
                        GetProfile().GetParticleEffectAttachPoint3());
}

void Skill::ShowWarmUpEffect(Character& character, bool on) {
    ShowCharacterEffect(character, on, warmUpEffect_, GetProfile().GetWarmUpEffectName(),
                        GetProfile().GetWarmUpEffectAttachPoint());
}

// Ends the swing of both hands without asking which one was moving, since the skill keeps no
// record of that here. Without a manager the weapon ids are unknown and nothing is ended.
void Skill::StopWeaponTrails(Character& owner) {
    if (skillManager_ == nullptr) {
        return;
    }
    EndWeaponSwing(skillManager_->GetMainWeaponId());
    EndWeaponSwing(skillManager_->GetOffhandWeaponId());
}

// Takes no target and still succeeds: true with a target id of 0 means the skill may go ahead
// without one. Any id the caller passed in is overwritten, and the position and range are not
// looked at.
bool Skill::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                         float range) {
    targetId = 0;
    return true;
}

// Measures the gap between the two bodies, not between their centres. With centres 10 apart and
// radii of 1 and 2 the gap is 7, which a range of 7 still reaches. Overlapping bodies give a
// negative gap, so they are in range even for a range of 0. A target that no longer exists is
// never in range.
bool Skill::IsTargetInRange(Character& character, uint32_t targetId, float range) const {
    const Actor* target = ObjectManager::Instance().GetObject<Actor>(targetId);
    if (target == nullptr) {
        return false;
    }
    const float distance = (target->GetCoords().GetOrigin() - character.GetCoords().GetOrigin()).Length();
    return distance - character.GetRadius() - target->GetRadius() <= range;
}

// Builds the attack in two stages: racial bonuses, damage modifiers and damage attributes are
// gathered first, and then ResolveDamage turns the accumulator into totals. Anything that should
// count towards the damage must be added before that call. Without a target the racial part is
// skipped and `racialBonusDamage` keeps the value the caller gave it.
void Skill::FillAttackParameters(Character& attacker, Character* target, AttackType attackKind, bool useWeapon,
                                 uint32_t weaponId, AttackInfo& attack, float damagePercent) const {
    float percent = damagePercent;
    if (target != nullptr) {
        const std::vector<std::string>& races = target->GetRacialProfiles();
        RacialBonusSum values;
        // Stands outside the check below, so this bonus counts even where the profile does not
        // allow racial damage; the check holds back only the items, the manager's skills and the
        // weapon.
        AddRacialBonusToAttack(races, values);
        if (GetProfile().AllowsRacialDamage()) {
            // The attacker's worn items, its skills, then the weapon the blow is struck with (counted
            // once, though it is worn too).
            ObjectManager& objects = ObjectManager::Instance();
            std::vector<uint32_t> itemIds;
            attacker.GetCombatManager().GetEquipManager().AppendItemIds(itemIds);
            for (uint32_t id : itemIds) {
                if (const Item* item = objects.GetObject<Item>(id); item != nullptr && id != weaponId) {
                    item->AddRacialDamageBonus(races, values);
                }
            }
            attacker.GetSkillManager().ContributeRacialBonusDamage(races, values);
            if (const Weapon* weapon = objects.GetObject<Weapon>(weaponId)) {
                weapon->AddRacialDamageBonus(races, values);
            }
        }
        attack.racialBonusDamage = values.absolute;
        if (values.percent > 0.0f) {
            // A percent of 0 is read as the full 100 before a bonus is added, or a bonus of 25
            // would leave a quarter of the damage instead of 125 percent. A given 50 with the same
            // bonus becomes 75. Without a bonus the 0 is passed on unchanged.
            percent = (percent == 0.0f ? 100.0f : percent) + values.percent;
            Log(LogLevel::Information, "^bRacial Bonus Damage Percent %f", percent);
        }
        if (values.absolute > 0.0f) {
            Log(LogLevel::Information, "^bRacial Bonus Damage Absolute %f", values.absolute);
        }
    }
    attack.attackerId = attacker.GetObjectId();
    attack.attackType = attackKind;
    // This skill's own modifiers and the manager's go into the same accumulator, so both are
    // weighed together when the damage is resolved.
    AddDamageModifiersToAttack(attack.accumulator);
    if (skillManager_ != nullptr) {
        skillManager_->AddDamageModifiers(attack.accumulator);
    }
    AddDamageAttributesToAttack(attack.accumulator);
    // Only the weapon's attributes depend on `useWeapon`; a blow struck without the weapon still
    // carries the skill's own attributes and all the modifiers above.
    if (useWeapon && skillManager_ != nullptr) {
        skillManager_->AddDamageAttributes(weaponId, attack.accumulator);
    }
    // The damage totals for the attacker as it is now, weakened by whatever lowers its damage.
    CombatManager& combat = attacker.GetCombatManager();
    attack.accumulator.ResolveDamage(&attacker, percent, combat.GetOffensiveReduction(),
                                     combat.GetTotalDamageReductionPercent(), combat.GetTotalDamageReductionAbsolute());
    // A skill held by no manager falls back to the plain offensive ability of the attacker's
    // combat manager.
    attack.offensiveAbility =
        skillManager_ != nullptr ? skillManager_->ComputeAttackValue(0.0f) : combat.GetOffensiveAbility(0.0f);
    attack.fumbleChance = combat.GetFumbleChance();
    attack.energy = GetManaCost();
}

// Turns the direction, push and elevation words into vectors, adds them up and keeps only the
// direction of the sum; the strength travels separately as the amplification for the skill's
// level. `second` is used only for the push or pull word, which needs two points, while the left
// or right word needs the whole frame of `first`.
void Skill::GetRagDollParameters(RagDollReaction& out, const WorldCoords& first, const WorldVec3& second) const {
    const SkillProfile& profile = GetProfile();
    std::string reaction = profile.GetRagDollEffect();
    Vec3 sum{0, 0, 0};
    const auto addWords = [&](const std::string& direction, const std::string& push, const std::string& elevation) {
        sum = sum + RagDollDirectionFromPushPull(direction, first.GetOrigin(), second);
        sum = sum + RagDollDirectionFromLeftRight(push, first);
        sum = sum + RagDollDirectionFromUpDown(elevation);
    };
    // The words come from the animation last started by PlayAnimationOfKind. They are added to the
    // profile's words and do not replace them, but the reaction name from the profile does give
    // way to "TakeHit".
    if (ragDollReaction_ == "TakeHit") {
        addWords(ragDollDirectionOverride_, ragDollPushOverride_, ragDollElevationOverride_);
        reaction = "TakeHit";
    }
    addWords(profile.GetRagDollDirection(), profile.GetRagDollPush(), profile.GetRagDollElevation());
    // Words that cancel out, or that give no direction at all, leave a sum too short to normalise,
    // so the direction becomes zero instead of a division by almost nothing. Sums of (1, 0, 0) and
    // (0, 1, 0) become about (0.71, 0.71, 0).
    out.direction = sum.Length() > 0.0001f ? sum.Normalized() : Vec3{0, 0, 0};
    out.kind = RagDollReactionFromString(reaction);
    out.amplification = profile.GetRagDollAmplification(GetSkillLevel());
}

namespace {

/// The records whose spawn templates are being made on this thread, outermost first: a creature
/// that summons its own kind, directly or in a cycle, must not make templates without end.
thread_local std::vector<std::string> gTemplatesInLoad;

/// A template character of the record, queued for its resources; 0 for none.
uint32_t MakeSpawnTemplate(SkillManagerBase* manager, const std::string& recordName) {
    if (recordName.empty()) {
        return 0;
    }
    // The normalised path serves only for the comparison, so two spellings of one record count as
    // the same; the record itself is loaded by the name as given.
    std::string key = recordName;
    NormalizePath(key);
    if (std::find(gTemplatesInLoad.begin(), gTemplatesInLoad.end(), key) != gTemplatesInLoad.end()) {
        return 0;
    }
    // The key must be in the list before the character is created, because creating it can load
    // its own summoning skills and come back here. If A summons B and B summons A, the list holds
    // A and B when A is asked for again, and that request gets 0. It is removed before the null
    // check so that a failed load does not block the record for later.
    gTemplatesInLoad.push_back(key);
    Character* spawn = ObjectManager::Instance().CreateObjectFromFile<Character>(recordName);
    gTemplatesInLoad.pop_back();
    if (spawn == nullptr) {
        return 0;
    }
    if (manager != nullptr) {
        manager->QueueTemplateLoad(spawn);
    }
    return spawn->GetObjectId();
}

// Cancels the queued load before destroying the object, since the manager was handed a pointer to
// it when it was queued. The id is cleared even when the object was already gone, so the caller
// never keeps a stale one.
void DropSpawnTemplate(SkillManagerBase* manager, uint32_t& id) {
    ObjectManager& objects = ObjectManager::Instance();
    if (Entity* spawn = objects.GetObject<Entity>(id)) {
        if (manager != nullptr) {
            manager->CancelTemplateLoad(spawn);
        }
        objects.DestroyObject(spawn, __FILE__, __LINE__);
    }
    id = 0;
}

} // namespace

// Makes templates for the current level and the one after it. Both old ones are dropped and made
// anew at each call, even if the names are unchanged, so pointers taken earlier from the template
// getters must not be kept across it.
void Skill::UpdateSpawnTemplates() {
    const int32_t level = GetSkillLevel();
    const std::string& name = GetProfile().GetSpawnObjectName(level);
    DropSpawnTemplate(skillManager_, spawnTemplate_);
    spawnTemplate_ = MakeSpawnTemplate(skillManager_, name);
    const std::string& next = GetProfile().GetSpawnObjectName(level + 1);
    DropSpawnTemplate(skillManager_, nextSpawnTemplate_);
    // When the next level summons the same record no second template is made, and
    // GetNextSpawnTemplate then finds nothing. A caller has to read that as no separate template,
    // not as the lack of a next level.
    nextSpawnTemplate_ = next == name ? 0 : MakeSpawnTemplate(skillManager_, next);
}

Character* Skill::GetSpawnTemplate() const {
    return ObjectManager::Instance().GetObject<Character>(spawnTemplate_);
}

Character* Skill::GetNextSpawnTemplate() const {
    return ObjectManager::Instance().GetObject<Character>(nextSpawnTemplate_);
}

// Adds a margin of 2 to the creature's radius, so a template of radius 1.5 gives 3.5. With no
// template the margin alone is returned, so the result is not zero.
float Skill::GetSpawnTemplateRadius() const {
    const Entity* spawn = ObjectManager::Instance().GetObject<Entity>(spawnTemplate_);
    return spawn != nullptr ? spawn->GetRadius() + 2.0f : 2.0f;
}

// Shows the aura as an entity placed in the world where the character stands, not attached to the
// character. It is held by id and looked up on each call, so one destroyed elsewhere is simply
// made again at the next switch on.
void Skill::ToggleRadiusAura(Character& character, bool on) {
    ObjectManager& objects = ObjectManager::Instance();
    World* world = TheEngine().GetWorld();
    Entity* aura = objects.GetObject<Entity>(auraEntityId_);
    if (!on) {
        if (aura != nullptr) {
            // The entity has to leave the world before it is destroyed, or the world would still
            // hold it.
            if (world != nullptr && aura->IsInWorld()) {
                world->RemoveEntity(aura);
            }
            objects.DestroyObject(aura, __FILE__, __LINE__);
        }
        auraEntityId_ = 0;
        return;
    }
    if (world == nullptr) {
        return;
    }
    if (aura != nullptr) {
        // Placed again where the character now stands.
        if (aura->IsInWorld()) {
            world->RemoveEntity(aura);
        }
        world->AddEntity(aura, character.GetCoords(), false);
        return;
    }
    const std::string& name = GetProfile().GetActivatedAuraName();
    if (name.empty()) {
        return;
    }
    auto* created = objects.CreateObjectFromFile<Entity>(name);
    if (created == nullptr) {
        return;
    }
    // An entity the world would not take is destroyed at once, as nothing else would own it. The
    // id is stored only after it has been placed, so a failure leaves the aura off and the next
    // switch on tries again.
    if (!world->AddEntity(created, character.GetCoords(), false)) {
        objects.DestroyObject(created, __FILE__, __LINE__);
        return;
    }
    auraEntityId_ = created->GetObjectId();
}

// Unlike the particle effects, switching off here removes the effect and clears the handle, so the
// next switch on makes a new one from the profile's name. The buff effect type is set either way,
// even for a skill without a cast aura.
void Skill::ToggleCastAura(Character& character, bool on) {
    if (on) {
        if (castAuraHandle_ == 0 && !GetProfile().GetCastAuraName().empty()) {
            castAuraHandle_ = character.StartEffect(GetProfile().GetCastAuraName(), std::string());
        }
        if (castAuraHandle_ != 0) {
            character.ActivateEffect(castAuraHandle_);
        }
    } else if (castAuraHandle_ != 0) {
        character.RemoveEffect(castAuraHandle_);
        castAuraHandle_ = 0;
    }
    character.SetBuffFx(static_cast<int32_t>(GetProfile().GetCharBuffFxType()), on);
}

void Skill::ToggleActivatedAura(Character& character, bool on) {
    // The earlier aura is expired on switching on as well as off; otherwise switching on twice
    // would overwrite its handle and leave an aura that could no longer be ended.
    if (activatedAuraHandle_ != 0) {
        character.ExpireAura(activatedAuraHandle_);
        activatedAuraHandle_ = 0;
    }
    if (on && !GetProfile().GetActivatedAuraName().empty()) {
        activatedAuraHandle_ = character.AddAura(GetProfile().GetActivatedAuraName(), true, 0.0f);
    }
    character.SetBuffFx(static_cast<int32_t>(GetProfile().GetCharBuffFxType()), on);
    // The modifiers run their own self effects alongside this skill's, each under its own object
    // id, so on and off have to pass through the same loop. A modifier that no longer exists is
    // skipped.
    ApplySelfBuffFx(character, on);
    for (uint32_t id : modifierSkillIds_) {
        if (Skill_Modifier* modifier = ObjectManager::Instance().GetObject<Skill_Modifier>(id)) {
            modifier->ApplySelfBuffFx(character, on);
        }
    }
}

// Effect packs and the weapon enchantment are kept by the skill manager under this skill's object
// id, which is how switching off finds what this skill put there without touching that of others.
// The packs go up as one list, this skill's own first and then those of its modifiers, each at the
// modifier's own level.
void Skill::ShowBuffFx(Character& character, bool on, const std::string& ownPackName) {
    if (skillManager_ == nullptr) {
        return;
    }
    if (!on) {
        skillManager_->PopWeaponEnchantment(GetObjectId());
        skillManager_->PopCharFxPaks(GetObjectId());
        return;
    }
    std::vector<std::string> names;
    if (!ownPackName.empty()) {
        names.push_back(ownPackName);
    }
    for (uint32_t id : modifierSkillIds_) {
        const Skill_Modifier* modifier = ObjectManager::Instance().GetObject<Skill_Modifier>(id);
        if (modifier == nullptr) {
            continue;
        }
        if (const std::string& name = modifier->GetProfile().GetCharFxPakOtherName(modifier->GetSkillLevel());
            !name.empty()) {
            names.push_back(name);
        }
    }
    if (!names.empty()) {
        skillManager_->PushCharFxPaks(GetObjectId(), names);
    }
    // The enchantment put on earlier is taken off before the new one is added, so a second switch
    // on, perhaps at a higher level, replaces it instead of adding another.
    skillManager_->PopWeaponEnchantment(GetObjectId());
    if (const std::string& enchantment = GetProfile().GetWeaponEnchantment(GetSkillLevel()); !enchantment.empty()) {
        skillManager_->PushWeaponEnchantment(GetObjectId(), enchantment);
    }
}

// The end effect is looked up only when the buff ends and appears where the character then stands.
void Skill::ApplySelfBuffFx(Character& character, bool on) {
    ShowBuffFx(character, on, GetProfile().GetCharFxPakSelfName(GetSkillLevel()));
    if (!on) {
        SpawnEndBuffSelfFx(character.GetCoords().GetOrigin());
    }
}

void Skill::ApplyBuffFx(Character& character, bool on) {
    ShowBuffFx(character, on, GetProfile().GetCharFxPakOtherName(GetSkillLevel()));
    if (on) {
        // The end effect's record is chosen at switching on, with the level of that moment, so a
        // level change while the buff lasts does not alter the record noted here.
        pendingFxRecord_ = GetProfile().GetEndBuffOtherName(GetSkillLevel());
    } else {
        SpawnPendingFx(character.GetCoords().GetOrigin());
    }
}

// Finds where a blow lands from the animation event that announced it. The hand events are
// translated to the names of the hand attach points, while a special hit event is itself the name
// of its attach point, so its hash is passed straight on. Any other event gives the character's
// own place.
WorldCoords Skill::GetHitCoords(Character& character, const Md5Digest& event) const {
    static const Md5Digest rightHandHit = HashName("RightHandHit");
    static const Md5Digest leftHandHit = HashName("LeftHandHit");
    static const Md5Digest rightHand = HashName("R Hand");
    static const Md5Digest leftHand = HashName("L Hand");
    static const std::array<Md5Digest, 4> specialHits = {HashName("SpecialHit01"), HashName("SpecialHit02"),
                                                         HashName("SpecialHit03"), HashName("SpecialHit04")};
    if (event == rightHandHit) {
        return character.GetAttachPointCoords(rightHand);
    }
    if (event == leftHandHit) {
        return character.GetAttachPointCoords(leftHand);
    }
    if (std::find(specialHits.begin(), specialHits.end(), event) != specialHits.end()) {
        return character.GetAttachPointCoords(event);
    }
    return character.GetCoords();
}

// Passes the kind that PlayAnimationOfKind treats as named, so a set without that entry reports
// failure and no default is played. The caller can then choose another animation.
bool Skill::PlaySpecialAnimation(Character& character, float speed) {
    if (!GetProfile().HasSpecialAnimation()) {
        return false;
    }
    return PlayAnimationOfKind(character, 17, GetProfile().GetSpecialAnimationHash(), speed);
}

bool Skill::PlayAnimationOfKind(Character& character, int32_t kind, const Md5Digest& nameHash, float speed) {
    AnimationSet* set = character.GetAnimationSet();
    if (set == nullptr) {
        return false;
    }
    // A named kind plays that entry only; an unnamed one falls back to the set's default entry.
    const bool named = kind == 17;
    const bool started = named ? set->TryPlayAnimation(character, kind, nameHash, false, 0, speed)
                               : set->PlayAnimation(character, kind, nameHash, false, 0, speed);
    if (!started) {
        return false;
    }
    // The started animation may say how its blow throws a rag doll.
    if (GraphicsAnim* animation = set->GetCurrentAnimation().GetGraphicsAnim()) {
        const RagDollData& ragDoll = animation->GetRagDollData();
        ragDollReaction_ = ragDoll.effectType;
        ragDollDirectionOverride_ = ragDoll.direction;
        ragDollPushOverride_ = ragDoll.push;
        ragDollElevationOverride_ = ragDoll.elevation;
    }
    return true;
}

namespace {

// An id that is no longer a character counts as not an enemy, and the ally check below answers the
// same way, so a target that has vanished is refused by both.
bool IsEnemyOf(const Character& character, uint32_t targetId) {
    const Character* target = ObjectManager::Instance().GetObject<Character>(targetId);
    return target != nullptr && character.GetTeam().IsEnemy(target->GetTeam());
}

bool IsAllyOf(const Character& character, uint32_t targetId) {
    const Character* target = ObjectManager::Instance().GetObject<Character>(targetId);
    return target != nullptr && character.GetTeam().IsAlly(target->GetTeam());
}

} // namespace

// A target that is given, or required, is only checked and never exchanged for another: one that
// is no enemy is cleared and the answer is false. With a free choice the answer is true even if
// nobody is found, leaving the id at 0 so the skill can be used on the place alone.
bool Skill::ChooseEnemyNear(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                            bool requireTarget, float radius) {
    if (targetId != 0 || requireTarget) {
        if (IsEnemyOf(character, targetId)) {
            return true;
        }
        targetId = 0;
        return false;
    }
    const WorldVec3 centre = useOwnPosition ? character.GetCoords().GetOrigin() : position;
    std::vector<uint32_t> found;
    TheGameEngine().GetActorsInRadius(character.GetTeam(), centre, found, character.GetObjectId(), false, radius);
    // Takes the first actor of the list in the order the search returned it; nothing is sorted by
    // distance here.
    targetId = found.empty() ? 0 : found.front();
    return true;
}

// Checks a given target as ChooseEnemyNear does, but searches around the given position, never the
// character's own, and uses the search by distance. Finding nobody is again a success with an id
// of 0.
bool Skill::ChooseEnemyAround(Character& character, uint32_t& targetId, const WorldVec3& position, float radius) {
    if (targetId != 0) {
        if (IsEnemyOf(character, targetId)) {
            return true;
        }
        targetId = 0;
        return false;
    }
    std::vector<uint32_t> found;
    TheGameEngine().GetActorsInRadiusByDistance(character.GetTeam(), position, found, character.GetObjectId(), false,
                                                radius);
    targetId = found.empty() ? 0 : found.front();
    return true;
}

bool Skill::ChooseAllyNear(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                           float radius) {
    if (targetId != 0) {
        if (IsAllyOf(character, targetId)) {
            return true;
        }
        targetId = 0;
        return false;
    }
    const WorldVec3 centre = useOwnPosition ? character.GetCoords().GetOrigin() : position;
    std::vector<uint32_t> found;
    TheGameEngine().GetActorsInRadius(character.GetTeam(), centre, found, 0, true, radius);
    // Unlike the enemy searches, finding nobody at all is a failure here, as the skill then has no
    // one to act on.
    if (found.empty()) {
        targetId = 0;
        return false;
    }
    const uint32_t self = character.GetObjectId();
    // The character is taken out of the list so that another ally is preferred, and is chosen only
    // as the last one left. A list of itself and B gives B; a list of itself alone gives itself.
    std::erase(found, self);
    targetId = found.empty() ? self : found.front();
    return true;
}

void Skill::NotifySecondariesActivated(Character& character, uint32_t targetId, const std::vector<uint32_t>& targetIds,
                                       const WorldVec3& position) {
    // Walks a copy of the ids, because a secondary may change the skill's list while it runs and
    // that would break the loop. Each id is looked up at its turn, so a secondary destroyed by an
    // earlier one is skipped.
    for (uint32_t id : std::vector<uint32_t>(secondarySkillIds_)) {
        if (auto* secondary = ObjectManager::Instance().GetObject<SkillSecondary>(id)) {
            secondary->OnParentActivated(character, targetId, targetIds, position);
        }
    }
}

// Reports a hit the way NotifySecondariesActivated reports a use, with the same copied list; the
// main target and the full list of targets are passed on unchanged.
void Skill::NotifySecondariesHit(Character& character, uint32_t targetId, const std::vector<uint32_t>& targetIds,
                                 const WorldVec3& position) {
    for (uint32_t id : std::vector<uint32_t>(secondarySkillIds_)) {
        if (auto* secondary = ObjectManager::Instance().GetObject<SkillSecondary>(id)) {
            secondary->OnParentHit(character, targetId, targetIds, position);
        }
    }
}

// Tells the secondaries that their parent has ended. It carries no targets, so a secondary that
// needs them must have kept them from an earlier call.
void Skill::NotifySecondariesDeactivated(Character& character) {
    for (uint32_t id : std::vector<uint32_t>(secondarySkillIds_)) {
        if (auto* secondary = ObjectManager::Instance().GetObject<SkillSecondary>(id)) {
            secondary->OnParentDeactivated(character);
        }
    }
}

} // namespace GAME
