// What a skill shows and plays on its owner and in the world, its target searches and the
// rag-doll words of its blows.
#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/RagDollReaction.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/Skill_Modifier.h"

namespace GAME {

void Skill::OnOwnerAttacked(Character& owner, AttackInfo& attack) {}

void Skill::OnAnimationEvent(Character& character, const Md5Digest& event) {
    // TODO(wiring): Character: "SwipeRight" and "SwipeLeft" play the swing sounds of the hand's
    // Weapon at the character's coordinates, or the character's unarmed swing sound.
}

void Skill::ShowParticleEffect1(Character& character, bool on) {
    // TODO(wiring): Character: create (once) and start or stop the effect of "particleEffectName1"
    // at "particleEffectAttachPoint1" through its handle effect1_.
}

void Skill::ShowParticleEffect2(Character& character, bool on) {
    // TODO(wiring): Character: as ShowParticleEffect1 with the second name, point and effect2_.
}

void Skill::ShowParticleEffect3(Character& character, bool on) {
    // TODO(wiring): Character: as ShowParticleEffect1 with the third name, point and effect3_.
}

void Skill::ShowWarmUpEffect(Character& character, bool on) {
    // TODO(wiring): Character: as ShowParticleEffect1 with the warm-up name, point and warmUpEffect_.
}

void Skill::StopWeaponTrails(Character& owner) {
    // TODO(wiring): Weapon: EndSwing on the main-hand and off-hand weapons the manager names.
}

bool Skill::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                         float range) {
    targetId = 0;
    return true;
}

bool Skill::IsTargetInRange(Character& character, uint32_t targetId, float range) const {
    // TODO(wiring): Character: the distance between the character's and the target actor's
    // coordinates less both radii is at most the range.
    return false;
}

void Skill::FillAttackParameters(Character& attacker, Character* target, int32_t attackKind, bool useWeapon,
                                 uint32_t weaponId, AttackInfo& attack, float damagePercent) const {
    // TODO(wiring): Character: the racial step against the target's races, the attacker id and
    // kind, the damage parts through AddDamageModifiersToAttack, the manager and
    // AddDamageAttributesToAttack, the weapon factor, the combat manager's totals and attack value,
    // and the effective mana cost (GetManaCost) in the attack record.
}

void Skill::GetRagDollParameters(RagDollReaction& out, const WorldCoords& first, const WorldVec3& second) const {
    const SkillProfile& profile = GetProfile();
    std::string reaction = profile.GetRagDollEffect();
    Vec3 sum{0, 0, 0};
    const auto addWords = [&](const std::string& direction, const std::string& push, const std::string& elevation) {
        sum = sum + RagDollDirectionFromPushPull(direction, first.GetOrigin(), second);
        sum = sum + RagDollDirectionFromLeftRight(push, first);
        sum = sum + RagDollDirectionFromUpDown(elevation);
    };
    if (ragDollReaction_ == "TakeHit") {
        addWords(ragDollDirectionOverride_, ragDollPushOverride_, ragDollElevationOverride_);
        reaction = "TakeHit";
    }
    addWords(profile.GetRagDollDirection(), profile.GetRagDollPush(), profile.GetRagDollElevation());
    out.direction = sum.Length() > 0.0001f ? sum.Normalized() : Vec3{0, 0, 0};
    out.kind = RagDollReactionFromString(reaction);
    out.amplification = profile.GetRagDollAmplification(GetSkillLevel());
}

void Skill::UpdateSpawnTemplates() {
    // TODO(wiring): Character: remake spawnTemplate_ from "spawnObjects" of the effective level and
    // nextSpawnTemplate_ from the next level (a name equal to this level's counts as empty), each
    // kept only as a Character, queued with QueueTemplateLoad, the old ones cancelled and
    // destroyed; no template for a record already being loaded further up the chain.
}

Character* Skill::GetSpawnTemplate() const {
    // TODO(wiring): Character: ObjectManager::GetObject<Character> (spawnTemplate_).
    return nullptr;
}

Character* Skill::GetNextSpawnTemplate() const {
    // TODO(wiring): Character: ObjectManager::GetObject<Character> (nextSpawnTemplate_).
    return nullptr;
}

float Skill::GetSpawnTemplateRadius() const {
    const Entity* spawn = ObjectManager::Instance().GetObject<Entity>(spawnTemplate_);
    return spawn != nullptr ? spawn->GetRadius() + 2.0f : 2.0f;
}

void Skill::ToggleRadiusAura(Character& character, bool on) {
    // TODO(wiring): Character: place or remove the "skillActivatedAuraName" entity at the
    // character's coordinates, keeping its id in auraEntityId_.
}

void Skill::ToggleCastAura(Character& character, bool on) {
    // TODO(wiring): Character: start or release the "skillCastAuraName" effect through
    // castAuraHandle_ and switch the profile's buff effect type.
}

void Skill::ToggleActivatedAura(Character& character, bool on) {
    // TODO(wiring): Character: replace the aura of activatedAuraHandle_ (Character::AddAura and
    // RemoveAura), switch the buff effect type, then ApplySelfBuffFx for this skill and its
    // modifiers.
}

void Skill::ApplySelfBuffFx(Character& character, bool on) {
    // TODO(wiring): Character: push or pop the level's "charFxPakSelfNames" (with the modifiers'
    // "charFxPakOtherNames") and "weaponEnchantment" through the manager; off also spawns the end
    // effect at the character's coordinates.
}

void Skill::ApplyBuffFx(Character& character, bool on) {
    // TODO(wiring): Character: as ApplySelfBuffFx with "charFxPakOtherNames", keeping
    // "endBuffOtherNames" in pendingFxRecord_ and spawning it when switched off.
}

WorldCoords Skill::GetHitCoords(Character& character, const Md5Digest& event) const {
    // TODO(wiring): Character: the attachment point the hit event names, else the character's own
    // coordinates.
    return WorldCoords();
}

bool Skill::PlaySpecialAnimation(Character& character, float speed) {
    if (!GetProfile().HasSpecialAnimation()) {
        return false;
    }
    return PlayAnimationOfKind(character, 17, GetProfile().GetSpecialAnimationHash(), speed);
}

bool Skill::PlayAnimationOfKind(Character& character, int32_t kind, const Md5Digest& nameHash, float speed) {
    // TODO(wiring): Character: play the kind through the character's animation set and copy the
    // started animation's four rag-doll words into the overrides.
    return false;
}

bool Skill::ChooseEnemyNear(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                            bool requireTarget, float radius) {
    // TODO(wiring): Character: keep a given enemy, else the first enemy of the game's radius query.
    targetId = 0;
    return false;
}

bool Skill::ChooseEnemyAround(Character& character, uint32_t& targetId, const WorldVec3& position, float radius) {
    // TODO(wiring): Character: keep a given enemy, else the nearest enemy around the position.
    targetId = 0;
    return false;
}

bool Skill::ChooseAllyNear(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                           float radius) {
    // TODO(wiring): Character: keep a given ally, else the first ally other than the character,
    // else the character itself.
    targetId = 0;
    return false;
}

void Skill::NotifySecondariesActivated(Character& character, uint32_t targetId, const std::vector<uint32_t>& targetIds,
                                       const WorldVec3& position) {
    // TODO(wiring): SkillSecondary: OnParentActivated on each secondary skill that still exists.
}

void Skill::NotifySecondariesHit(Character& character, uint32_t targetId, const std::vector<uint32_t>& targetIds,
                                 const WorldVec3& position) {
    // TODO(wiring): SkillSecondary: OnParentHit on each secondary skill that still exists.
}

void Skill::NotifySecondariesDeactivated(Character& character) {
    // TODO(wiring): SkillSecondary: OnParentDeactivated on each secondary skill that still exists.
}

} // namespace GAME
