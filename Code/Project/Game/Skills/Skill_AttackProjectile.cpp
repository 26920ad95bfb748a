/*
 * Turns a spell's hit event into projectiles, and for one kind into pets. ActivateSkill works out
 * coordinates and hands them to the skill services as a command; CreateProjectile or SpawnObjects
 * then builds the objects from the ids and seed that the command carries. The single shot goes
 * through the inherited LaunchProjectiles, the ring and fan reserve their ids up front and send
 * one spawn command, and the burst keeps its line of fire so that Update can go on shooting. The
 * pet kind waits for its projectile to land before it sends a spawn command, and the debuff kind
 * replaces the damage of a hit with a buff.
 */
#include "Game/Skills/Skill_AttackProjectile.h"

#include "Engine/Core/Engine.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_SpawnPet.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Utility/Log.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackProjectile, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackProjectileAreaEffect, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackProjectileRing, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackProjectileFan, Skill_AttackProjectileRing);
GAME_REGISTER_CLASS(Skill_AttackProjectileBurst, SkillActivated);
GAME_REGISTER_CLASS(Skill_AttackProjectileSpawnPet, Skill_AttackProjectile);
GAME_REGISTER_CLASS(Skill_AttackProjectileDebuf, Skill_AttackProjectile);

namespace {

/// The coordinates turned about the vertical axis by the angle in degrees.
WorldCoords TurnedAboutUp(const WorldCoords& base, float degrees) {
    // Callers work in degrees; this is where the angle becomes radians for the rotation about the
    // y axis.
    return base * Coords::FromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, DegreesToRadians(degrees));
}

} // namespace

// ---- Skill_AttackProjectile ----------------------------------------------------------------------

Skill_AttackProjectile::Skill_AttackProjectile() {
    kindLabel_ = "^bProjectile Attack";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
}

// Takes the launch point from the hit event and leaves the sending to LaunchProjectiles. Without
// services no command could go out, so the hit is dropped.
void Skill_AttackProjectile::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                           const WorldVec3& targetPosition) {
    if (GetServices() == nullptr) {
        return;
    }
    LaunchProjectiles(character, GetHitLaunchCoords(character, event), targetId, targetPosition, 0);
}

void Skill_AttackProjectile::CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                                              const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId,
                                              uint32_t seed, uint32_t hitCounter) {
    // Plays for each projectile made, unlike the area effect, which plays it for the first of a
    // volley.
    PlayHitSound(launchCoords.GetOrigin());
    LaunchSpellProjectile(owner, GetProjectileName(), projectileId,
                          MakeSpellLaunchInfo(owner, launchCoords, targetId, targetPosition), seed);
}

// ---- Skill_AttackProjectileAreaEffect ------------------------------------------------------------

Skill_AttackProjectileAreaEffect::Skill_AttackProjectileAreaEffect() {
    kindLabel_ = "^bAttack Area Effect";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
}

// Asked again for each projectile in ActivateSkill, so an override may give every one of a volley
// its own start.
WorldCoords Skill_AttackProjectileAreaEffect::GetLaunchCoords(Character& character, const Md5Digest& event) const {
    return GetHitLaunchCoords(character, event);
}

void Skill_AttackProjectileAreaEffect::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                                     const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    // The count comes from a virtual method; an answer of 0 or less sends nothing.
    for (int32_t i = 0; i < GetProjectileCount(); ++i) {
        const WorldCoords launch = GetLaunchCoords(character, event);
        // The first projectile keeps the hit counter as the event left it; later ones start from a
        // reset counter, since each goes out as a separate command.
        if (i > 0) {
            services->ResetHitCounter();
        }
        // The weapon field marks the first projectile of the hit.
        services->SendCreateProjectile(GetObjectId(), launch, targetId, targetPosition, NewSeed(), i == 0 ? 1 : 0);
    }
}

void Skill_AttackProjectileAreaEffect::CreateProjectile(Character& owner, const WorldCoords& launchCoords,
                                                        uint32_t targetId, const WorldVec3& targetPosition,
                                                        uint32_t weaponId, uint32_t projectileId, uint32_t seed,
                                                        uint32_t hitCounter) {
    // Nonzero for the first projectile of the volley, as ActivateSkill sends 1 for it and 0 for
    // the rest, so three projectiles give one sound.
    if (weaponId != 0) {
        PlayHitSound(launchCoords.GetOrigin());
    }
    // The override is given the id and seed from the command, not a local random value, so an
    // answer derived from them comes out the same wherever the command is carried out.
    std::string name = GetProjectileRecordOverride(projectileId, seed);
    if (name.empty()) {
        name = GetProjectileName();
    }
    ProjectileLaunchInfo info = MakeSpellLaunchInfo(owner, launchCoords, targetId, targetPosition);
    // Has to be filled in before SpawnProjectile, which is handed the launch info.
    info.areaDurationSeconds = GetAreaDurationSeconds();
    if (ProjectileBase* projectile =
            SpawnProjectile(owner, name, projectileId, info, seed, "Failed to spawn projectile (%s) (%s)",
                            GetObjectNameString(), true)) {
        // An override that answers true has placed the projectile itself, and Launch must then not
        // run on it as well.
        if (!OnProjectileCreated(owner, *projectile)) {
            projectile->Launch();
        }
    }
}

// ---- Skill_AttackProjectileRing and _Fan ---------------------------------------------------------

Skill_AttackProjectileRing::Skill_AttackProjectileRing() {
    kindLabel_ = "^bProjectile Ring Attack";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    // The ring needs no target. The fan's constructor runs after this one and sets the mode back
    // to 0.
    targetMode_ = 1;
}

// Spreads the placements evenly from minus half the angle upwards. An angle of 360 with 4
// projectiles steps by 90 and gives -180, -90, 0 and 90; the end at +180 is left out because it
// would repeat the first direction. An angle of 60 with 3 steps by 20 and gives -30, -10 and 10.
std::vector<WorldCoords> Skill_AttackProjectileRing::RingPlacements(const WorldCoords& base, float angleDegrees,
                                                                    int32_t count) {
    // A count of 0 still gives one placement. A negative count gives an empty list, and
    // ActivateSkill then sends nothing.
    const int32_t n = count == 0 ? 1 : count;
    const float step = angleDegrees / static_cast<float>(n);
    std::vector<WorldCoords> placements;
    for (int32_t i = 0; i < n; ++i) {
        placements.push_back(TurnedAboutUp(base, -angleDegrees / 2.0f + static_cast<float>(i) * step));
    }
    return placements;
}

void Skill_AttackProjectileRing::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                               const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    WorldCoords base = character.GetCoords();
    // The projectiles start one unit above the user's origin; the command's own coordinates stay
    // at the origin.
    base.Translate(Vec3{0.0f, 1.0f, 0.0f});
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    const std::vector<WorldCoords> placements = RingPlacements(base, modifiers.launchRotation, modifiers.launchNumber);
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < placements.size(); ++i) {
        // Ids are reserved here, one for each placement and in the same order, because
        // SpawnObjects pairs the two lists by index.
        ids.push_back(ObjectManager::Instance().NewObjectId());
    }
    if (!ids.empty()) {
        services->SendSpawnObject(GetObjectId(), character.GetCoords(), 0, placements, ids, NewSeed());
    }
}

void Skill_AttackProjectileRing::SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                                              const std::vector<WorldCoords>& placements,
                                              const std::vector<uint32_t>& ids, uint32_t seed) {
    // Leaves before the cost is paid, so an empty command costs neither mana nor cooldown.
    if (ids.empty()) {
        return;
    }
    // The ring pays on every machine when it is made, whatever the hit counter.
    ConsumeManaCost();
    StartCooldownFromProfile();
    PlayHitSound(coords.GetOrigin());
    const std::string name = GetProjectileName();
    // Stays true until a projectile has really been made, so when the first spawn fails the next
    // one takes over the role of first.
    bool first = true;
    for (size_t i = 0; i < ids.size(); ++i) {
        // A list of placements shorter than the ids falls back to the command's coordinates
        // instead of reading past the end.
        const WorldCoords& placement = i < placements.size() ? placements[i] : coords;
        // A ring has no common aim point, so the placement's own origin is passed as the target
        // position.
        ProjectileLaunchInfo info = MakeSpellLaunchInfo(owner, placement, targetId, placement.GetOrigin());
        if (ProjectileBase* projectile =
                SpawnProjectile(owner, name, ids[i], info, seed, "Failed to spawn projectile (%s) (%s)",
                                GetObjectNameString(), first)) {
            first = false;
            projectile->Launch();
        }
    }
}

bool Skill_AttackProjectileRing::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                              bool useOwnPosition, float range) {
    // Clears whatever was picked and accepts, so the ring can be cast with no enemy near.
    targetId = 0;
    return true;
}

Skill_AttackProjectileFan::Skill_AttackProjectileFan() {
    kindLabel_ = "^bProjectile Fan Attack";
    targetMode_ = 0;
}

bool Skill_AttackProjectileFan::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                             bool useOwnPosition, float range) {
    // Searches twice the range it is given: a range of 10 looks for enemies within 20.
    return ChooseEnemyAround(character, targetId, position, 2.0f * range);
}

// ---- Skill_AttackProjectileBurst -----------------------------------------------------------------

Skill_AttackProjectileBurst::Skill_AttackProjectileBurst() {
    kindLabel_ = "^bProjectile Burst Attack";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
}

// Draws the wait in milliseconds, as Update subtracts its elapsed time from it. With the initial
// bounds it lies between 0 and 100.
void Skill_AttackProjectileBurst::DrawNextShotDelay() {
    nextShotDelay_ = TheGameEngine().GetRandom().RandomInt(shotDelayMin_, shotDelayMax_);
}

// Sends the first shot at once and stores what Update needs for the others: the line of fire, the
// spread and the number left. A launch number of 5 means one shot here and four from Update; a
// number of 0 or 1 still fires this one and leaves none.
void Skill_AttackProjectileBurst::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                                const WorldVec3& targetPosition) {
    if (SkillServicesBase* services = GetServices()) {
        WorldVec3 aim = targetPosition;
        // A target that still exists is aimed at where it stands now; the position passed in
        // serves when it is gone or none was chosen.
        if (const Character* target = ObjectManager::Instance().GetObject<Character>(targetId)) {
            aim = target->GetCoords().GetOrigin();
        }
        // The direction is measured from the user's origin to the aim point, and afterwards the
        // origin moves to the hit point. The shot therefore leaves from the hit point but keeps
        // the direction seen from the user.
        burstCoords_ = WorldCoords::MakeLookAt(character.GetCoords().GetOrigin(), aim, Vec3{0.0f, 1.0f, 0.0f});
        burstCoords_.SetOrigin(GetHitCoords(character, event).GetOrigin());
        SkillProfile_Modifiers modifiers;
        FillModifiers(modifiers);
        spreadAngle_ = modifiers.launchRotation;
        shotsRemaining_ = modifiers.launchNumber;
        services->SendCreateProjectile(GetObjectId(), burstCoords_, targetId, aim, NewSeed(), 0);
        --shotsRemaining_;
        DrawNextShotDelay();
    }
    PlayHitSound(character.GetCoords().GetOrigin());
}

// Fires at most one shot per call. The time by which a delay is overrun is not carried over,
// because DrawNextShotDelay sets a fresh value. With a delay of 40 and steps of 16 ms the values
// are 24, 8 and -8, so the third call fires.
void Skill_AttackProjectileBurst::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    SkillServicesBase* services = GetServices();
    if (services == nullptr || shotsRemaining_ <= 0) {
        return;
    }
    nextShotDelay_ -= elapsedMs;
    if (nextShotDelay_ >= 0) {
        return;
    }
    // The spread counts to either side: 15 gives angles from -15 to 15, an arc of 30 degrees.
    const float angle = TheGameEngine().GetRandom().RandomFloat(-spreadAngle_, spreadAngle_);
    // Turns the coordinates stored at the cast, so later shots keep that start and line even if
    // the user has moved or turned since.
    const WorldCoords placement = TurnedAboutUp(burstCoords_, angle);
    services->ResetHitCounter();
    // These shots carry no target id and no aim point; their direction is in the placement alone.
    services->SendCreateProjectile(GetObjectId(), placement, 0, placement.GetOrigin(), NewSeed(), 0);
    --shotsRemaining_;
    DrawNextShotDelay();
}

void Skill_AttackProjectileBurst::Deactivate(Character& owner) {
    SkillActivatedSpell::Deactivate(owner);
    // Zero shots left makes Update return early, which ends a burst that was still firing.
    shotsRemaining_ = 0;
    nextShotDelay_ = 0;
}

// Plays no sound, since ActivateSkill has already played one for the whole burst.
void Skill_AttackProjectileBurst::CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                                                   const WorldVec3& targetPosition, uint32_t weaponId,
                                                   uint32_t projectileId, uint32_t seed, uint32_t hitCounter) {
    LaunchSpellProjectile(owner, GetProjectileName(), projectileId,
                          MakeSpellLaunchInfo(owner, launchCoords, targetId, targetPosition), seed);
}

// ---- Skill_AttackProjectileSpawnPet --------------------------------------------------------------

Skill_AttackProjectileSpawnPet::Skill_AttackProjectileSpawnPet() {
    kindLabel_ = "^bProjectile Attack Spawn Pet";
}

Skill_AttackProjectileSpawnPet::~Skill_AttackProjectileSpawnPet() = default;

void Skill_AttackProjectileSpawnPet::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    // Ids whose object is gone are dropped as well as dead pets, so they never count against the
    // limit or keep a monster from summoning again.
    ObjectManager& objects = ObjectManager::Instance();
    std::erase_if(petIds_, [&](uint32_t id) {
        const Character* pet = objects.GetObject<Character>(id);
        return pet == nullptr || pet->GetLifeState() == LifeState::Dead || pet->GetLifeState() == LifeState::Dying;
    });
    // A monster may use the skill only while it has no living pet. The comparison is true just
    // when the flag differs from that, so the stats are marked dirty on a change and not on every
    // update.
    if (skillManager_ != nullptr && skillManager_->IsMonsterOwner() && state_.skillEnabled != petIds_.empty()) {
        state_.skillEnabled = petIds_.empty();
        MarkStatsDirty();
    }
}

// Runs when the projectile lands and makes no pets itself: it looks for free ground around the
// impact, reserves ids and sends a spawn command, which SpawnObjects carries out. The targets that
// were hit play no part.
void Skill_AttackProjectileSpawnPet::OnTargetsHit(const ProjectileLaunchInfo& launchInfo,
                                                  const WorldCoords& projectileCoords,
                                                  const std::vector<uint32_t>& targetIds) {
    SkillServicesBase* services = GetServices();
    Character* attacker = ObjectManager::Instance().GetObject<Character>(launchInfo.attackerId);
    if (attacker == nullptr || services == nullptr) {
        return;
    }
    const int32_t burst = GetProfile().GetPetBurstSpawn(GetSkillLevel());
    // One radius per pet wanted, and at least one: a burst value of 0 or below still asks for a
    // single pet.
    const std::vector<float> radii(static_cast<size_t>(burst == 0 ? 1 : std::max(burst, 1)), GetSpawnTemplateRadius());
    std::vector<WorldVec3> found;
    if (!PathFinder::Get().FindSpawnPositions(projectileCoords.GetOrigin(), radii, found, true)) {
        return;
    }
    std::vector<WorldCoords> placements;
    std::vector<uint32_t> ids;
    for (WorldVec3 position : found) {
        position.SnapToGround();
        placements.emplace_back(position);
        // Pushed together with its placement so that both lists keep the same index.
        ids.push_back(ObjectManager::Instance().NewObjectId());
    }
    if (!ids.empty()) {
        services->SendSpawnObject(GetObjectId(), attacker->GetCoords(), 0, placements, ids, NewSeed());
    }
}

void Skill_AttackProjectileSpawnPet::SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                                                  const std::vector<WorldCoords>& placements,
                                                  const std::vector<uint32_t>& ids, uint32_t seed) {
    if (!ids.empty()) {
        PlayHitSound(coords.GetOrigin());
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        SpawnPet(owner, i < placements.size() ? placements[i] : coords, ids[i]);
    }
    NotifySecondariesHit(owner, 0, ids, coords.GetOrigin());
}

// Makes one pet and then applies the limit, so a burst is checked pet by pet. With a limit of 3,
// the fourth pet makes the list 4 long and the oldest is let go. A limit of 0 or less means no
// limit.
void Skill_AttackProjectileSpawnPet::SpawnPet(Character& character, const WorldCoords& coords, uint32_t objectId) {
    SpawnTargetFx(coords.GetOrigin());
    const std::string& name = GetProfile().GetSpawnObjectName(GetSkillLevel());
    const int32_t lifetime = GetProfile().GetSpawnObjectsTimeToLive(GetSkillLevel());
    if (Character* pet = SpawnSummonedMonster(character, name, objectId, coords, true, lifetime)) {
        // Joining the user makes the pet its follower, a monster user's as well.
        petIds_.push_back(pet->GetObjectId());
    } else {
        Log(LogLevel::Error, "Failed to spawn pet object (%s)", name);
    }
    const int32_t limit = GetProfile().GetPetLimit(GetSkillLevel());
    if (limit > 0 && petIds_.size() > static_cast<size_t>(limit)) {
        ReleaseOldestPet();
    }
}

void Skill_AttackProjectileSpawnPet::ReleaseOldestPet() {
    if (petIds_.empty()) {
        return;
    }
    // New ids are added at the back, so the front is the oldest pet.
    ReleasePet(petIds_.front());
    petIds_.erase(petIds_.begin());
}

void Skill_AttackProjectileSpawnPet::ReleaseAllPets() {
    // Ends because ReleaseOldestPet takes one id off the list each time. It is virtual, so an
    // override has to remove an id too or this loop would not finish.
    while (!petIds_.empty()) {
        ReleaseOldestPet();
    }
}

void Skill_AttackProjectileSpawnPet::Deactivate(Character& owner) {
    ReleaseAllPets();
}

void Skill_AttackProjectileSpawnPet::OnLevelChanged() {
    SkillActivatedSpell::OnLevelChanged();
    UpdateSpawnTemplates();
}

// ---- Skill_AttackProjectileDebuf -----------------------------------------------------------------

Skill_AttackProjectileDebuf::Skill_AttackProjectileDebuf() {
    kindLabel_ = "^bProjectile Debuf";
    displayEnabled_ = false;
}

namespace {

constexpr const char* kProjectileNamesKey = "projectileNames";

// Names the keys that Load reads: its own projectile list and the buff skill's name. A key added
// to Load belongs here as well.
void DescribeProjectileDebufKeys(std::vector<RecordKeyRead>& reads) {
    reads.push_back({kProjectileNamesKey, LoadTableBinary::ValueType::String});
    DescribeBuffSkillNameKey(reads);
}

} // namespace

// Its own record gives the projectiles and names the buff skill; the rest comes from that record.
GAME_REGISTER_RECORD_KEYS(Skill_AttackProjectileDebuf, DescribeProjectileDebufKeys, RecordKeyScope::ReplacesParents);

void Skill_AttackProjectileDebuf::Load(const LoadTable& record) {
    record.GetStringArray(kProjectileNamesKey, projectileNames_);
    BorrowBuffIdentity(*this, record, buffSkillName_, nameHash_);
}

// The list has one name per level, counted from 1, and levels past its end use the last name. With
// 3 names, level 2 reads index 1 and level 5 reads index 2. Level 0 or an empty list gives an
// empty name.
std::string Skill_AttackProjectileDebuf::GetProjectileName() const {
    const int32_t level = GetSkillLevel();
    if (level < 1 || projectileNames_.empty()) {
        return {};
    }
    return projectileNames_[std::min(static_cast<size_t>(level - 1), projectileNames_.size() - 1)];
}

// Gives the buff to each target that still exists and deals no damage. The sound plays once at the
// owner, however many targets there are, and not at all for an empty list.
void Skill_AttackProjectileDebuf::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                                const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                                bool melee) {
    if (!targetIds.empty()) {
        PlayActivatedSound(owner.GetCoords().GetOrigin());
    }
    const int32_t durationMs = ActiveDurationMs(*this);
    for (uint32_t id : targetIds) {
        if (Character* target = ObjectManager::Instance().GetObject<Character>(id)) {
            SpawnTargetFx(target->GetCoords().GetOrigin());
            ApplyBuffToTarget(owner, *target, buffSkillName_, durationMs);
        }
    }
}

} // namespace GAME
