/*
 * Runs two skills that share one kind of world object: one takes up a resting object and throws
 * it, the other drops new ones. The grab is a state machine. CheckUsable looks for a candidate,
 * OnSwipe picks again from the use's seed and calls Grab, Update steps the phase from beam to
 * puppet, lift, carry and hold, and ActivateSkill launches the object. phase_ and heldId_ tie
 * these calls together. Beam, puppet and object are looked up by id each time they are needed, so
 * one that has vanished is noticed.
 */
#include "Game/Skills/Skill_AttackTelekinesis.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/Beams.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/Bosses/BossQueries.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/WorldObjects/BossMarkers.h"
#include "Game/WorldObjects/ProjectileTelekinesis.h"
#include "Game/WorldObjects/Puppet.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace GAME {

GAME_REGISTER_CLASS(Skill_AttackTelekinesis, SkillActivated);
GAME_REGISTER_CLASS(Skill_DropProjectileTelekinesis, Skill_AttackProjectileAreaEffect);

namespace {

constexpr int32_t kBeamSoundFadeMs = 250;
constexpr int32_t kDropShakeMs = 2000;
constexpr float kDropShakeAmplitude = 2.0f;

ObjectManager& Objects() {
    return ObjectManager::Instance();
}

/// A uniform draw in [-d, d) from one C library draw.
float Spread(float d) {
    // The product is formed in double, which keeps the low bits of the draw. With d = 10 a draw of
    // 0 gives -10 and a draw of 1073741824 gives 10 - 10 = 0.
    return static_cast<float>(static_cast<double>(CRand()) * 2.0 * d / 2147483648.0) - d;
}

/// A uniform draw in [low, low + span) from one C library draw.
float Above(float low, float span) {
    // With low = 14 and span = 20 a draw of 1073741824 is half the range and gives 14 + 10 = 24.
    return low + static_cast<float>(static_cast<double>(CRand()) * span / 2147483648.0);
}

} // namespace

// ---- Grab and throw ----

Skill_AttackTelekinesis::Skill_AttackTelekinesis() {
    kindLabel_ = "^bTelekinesis Projectile Attack";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    if (gGameEngine != nullptr) {
        // These phases, in degrees, put the wobble about the second and third axes out of step
        // with the first. Without a game engine both stay 0 and the three axes swing together.
        tumblePhaseA_ = gGameEngine->GetRandom().RandomInt(0, 36);
        tumblePhaseB_ = gGameEngine->GetRandom().RandomInt(0, 36);
    }
}

Skill_AttackTelekinesis::~Skill_AttackTelekinesis() {
    // The sound pack was created by Initialize and is held only by id, so it is destroyed with the
    // skill; the lookup covers a record without a sound.
    if (Object* sound = Objects().GetObject<Object>(beamSoundId_)) {
        Objects().DestroyObject(sound);
    }
}

void Skill_AttackTelekinesis::Initialize(const LoadTable& record) {
    SkillActivatedSpell::Initialize(record);
    liftSpeed_ = record.GetFloat("liftSpeed", 2.0f);
    loopAnimationName_ = HashName(record.GetString("specialLoopingAnimationName", ""));
    endAnimationName_ = HashName(record.GetString("specialEndingAnimationName", ""));
    // At the default of 0 the beam reaches its full length in the first update of a grab, because
    // Update treats a speed that is not above 0 as instant. A lift speed not above 0 skips the
    // lift, and such a carry speed puts the object at the hold point at once.
    headVelocity_ = record.GetFloat("headVelocity", 0.0f);
    chaosBeamName_ = record.GetString("chaosBeamName", "");
    puppetName_ = record.GetString("puppetName", "");
    beamOriginFx_.Load(record.GetString("beamOriginCharFxPak", ""));
    moveOverHeadVelocity_ = record.GetFloat("moveOverHeadVelocity", 3.0f);
    const std::string sound = record.GetString("chaosBeamSound", "");
    if (!sound.empty()) {
        if (auto* pack = Objects().CreateObjectFromFile<SoundPak>(sound)) {
            beamSoundId_ = pack->GetObjectId();
        }
    }
}

void Skill_AttackTelekinesis::AttachToOwner(Character& owner) {
    SkillActivatedSpell::AttachToOwner(owner);
    // The owner is set before attaching. DetachFromOwner goes the other way round, so the effect
    // is detached while it still has its owner's id.
    beamOriginFx_.SetOwner(owner.GetObjectId());
    beamOriginFx_.Attach();
}

void Skill_AttackTelekinesis::DetachFromOwner(Character& owner) {
    beamOriginFx_.Detach();
    beamOriginFx_.SetOwner(0);
    SkillActivatedSpell::DetachFromOwner(owner);
}

void Skill_AttackTelekinesis::RequestResourceLoad(bool flag) {
    SkillActivatedSpell::RequestResourceLoad(flag);
    beamOriginFx_.RequestLoad();
    if (const auto* sound = Objects().GetObject<SoundPak>(beamSoundId_)) {
        sound->RequestLoad(0);
    }
}

void Skill_AttackTelekinesis::FindCandidate(const WorldVec3& point, const uint32_t* seed) {
    std::vector<ProjectileTelekinesis*> resting;
    for (ProjectileTelekinesis* object : FindEntitiesNear<ProjectileTelekinesis>(point, kReach)) {
        // Grab refuses an active object by the same test, so only inactive ones may become
        // candidates.
        if (!object->IsActive()) {
            resting.push_back(object);
        }
    }
    // Cleared before the early return, so an empty search leaves 0 and not the pick of an earlier
    // one. CheckUsable and Grab both read 0 as no candidate.
    candidateId_ = 0;
    if (resting.empty()) {
        return;
    }
    if (seed != nullptr) {
        // The world's query answers in the order of its own tree, which differs between machines.
        const auto place = [](const ProjectileTelekinesis* object) {
            // The key is the region's offset first and the position inside the region after it, so
            // objects are ordered by where they lie in the world and not by id or address. An
            // object without a region takes the default offset.
            const WorldVec3 at = object->GetCoords().GetOrigin();
            const Region* region = at.GetRegion();
            const IntVec3 offset = region != nullptr ? region->GetOffset() : IntVec3{};
            const Vec3 local = at.GetRegionPosition();
            return std::make_tuple(offset.x, offset.z, offset.y, local.x, local.z, local.y);
        };
        std::stable_sort(
            resting.begin(), resting.end(),
            [&](const ProjectileTelekinesis* a, const ProjectileTelekinesis* b) { return place(a) < place(b); });
        // A local generator makes the pick depend on the seed and the sorted list alone and leaves
        // the game's shared generator where it was. With three objects last is 2, and the clamp
        // holds the index within 0 to 2.
        RandomUniform random;
        random.Seed(*seed);
        const int32_t last = static_cast<int32_t>(resting.size()) - 1;
        candidateId_ = resting[static_cast<size_t>(std::clamp(random.RandomInt(0, last), 0, last))]->GetObjectId();
        return;
    }
    std::vector<uint32_t> candidates;
    for (const ProjectileTelekinesis* object : resting) {
        candidates.push_back(object->GetObjectId());
    }
    candidateId_ = TheGameEngine().PickRandomTarget(candidates, {});
}

bool Skill_AttackTelekinesis::Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                    uint32_t seed, const SkillAimData& aim) {
    // Stored before the base call, so the seed is in place by the time the cast it starts reaches
    // OnSwipe.
    useSeed_ = seed;
    return SkillActivatedSpell::Start(character, targetId, targetPosition, seed, aim);
}

bool Skill_AttackTelekinesis::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    // While an object is held the answer comes before the search and before the base checks, the
    // cooldown among them, so a grab under way is not refused for want of a second object.
    if (heldId_ != 0) {
        return true;
    }
    Character* owner = GetSkillManager() != nullptr ? GetSkillManager()->GetCharacter() : nullptr;
    if (owner != nullptr) {
        // This search has no seed and only settles whether something lies in reach. OnSwipe
        // searches again, and that later pick is the one taken up.
        FindCandidate(owner->GetCoords().GetOrigin());
    }
    if (candidateId_ == 0) {
        useFailure_ = static_cast<SkillUseFailure>(kNoProjectileInReach);
        return false;
    }
    return SkillActivatedSpell::CheckUsable(flags, ignoreCooldown);
}

void Skill_AttackTelekinesis::OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                                      const WorldVec3& targetPosition) {
    SkillActivatedSpell::OnSwipe(character, event, targetId, targetPosition);
    // The swipe plays on every machine that plays the use: each must take up the same object.
    FindCandidate(character.GetCoords().GetOrigin(), &useSeed_);
    Grab(character);
    if (AnimationSet* animations = character.GetAnimationSet()) {
        animations->TryPlayAnimation(character, static_cast<int>(AnimationKind::Special), loopAnimationName_, true, 0,
                                     1.0f);
    }
}

void Skill_AttackTelekinesis::Grab(Character& character) {
    auto* held = candidateId_ == 0 ? nullptr : Objects().GetObject<ProjectileTelekinesis>(candidateId_);
    // With no candidate, or one that is gone or already active, the grab is given up before any of
    // its state has changed.
    if (held == nullptr || held->IsActive()) {
        return;
    }
    held->Lift(character.GetObjectId());
    heldId_ = candidateId_;
    phase_ = Phase::BeamReaching;
    beamProgress_ = 0.0f;
    // Sampled once for the whole grab: Lifting, Carrying and Holding all work towards this stored
    // frame, while FollowWithBeam asks for the attach point anew on each update.
    holdCoords_ = character.GetAttachPointCoords(HashName(kHoldPoint));
    // Measured from the resting place, before the lift. Carrying divides by it to turn speed into
    // progress: 6 units at a speed of 3 take 2 seconds.
    carryDistance_ = (held->GetCoords().GetOrigin() - holdCoords_.GetOrigin()).Length();
    carried_ = 0.0f;

    World* world = TheEngine().GetWorld();
    // The frame used when there is no puppet: the object's position with the default orientation.
    // A puppet that enters the world replaces it with its own frame below.
    liftCoords_ = WorldCoords(held->GetCoords().GetOrigin());
    if (!puppetName_.empty()) {
        if (auto* puppet = Objects().CreateObjectFromFile<Puppet>(puppetName_)) {
            puppet->SetVisible(false);
            // The look-at is wanted only for its facing, from the user towards the object. Its
            // origin is then moved to the object, so the puppet appears there and not at the user.
            WorldCoords place = WorldCoords::MakeLookAt(character.GetCoords().GetOrigin(),
                                                        held->GetCoords().GetOrigin(), Vec3{0.0f, 1.0f, 0.0f});
            place.SetOrigin(held->GetCoords().GetOrigin());
            if (world != nullptr && world->AddEntity(puppet, place, true)) {
                puppetId_ = puppet->GetObjectId();
                liftCoords_ = place;
            } else {
                // A puppet the world did not take is destroyed at once, because its id is not kept
                // and nothing could reach it later. The grab goes on without it.
                Objects().DestroyObject(puppet);
            }
        }
    }
    baseRotation_ = Mat3::Identity();
    if (!chaosBeamName_.empty()) {
        if (auto* beam = Objects().CreateObjectFromFile<ChaosBeam>(chaosBeamName_)) {
            const auto* puppet = Objects().GetObject<Puppet>(puppetId_);
            const WorldVec3 grip = puppet != nullptr ? puppet->GetAttachPointCoords(HashName(kPuppetGrip)).GetOrigin()
                                                     : held->GetCoords().GetOrigin();
            beam->SetEndpoints(holdCoords_.GetOrigin(), grip);
            // An empty range keeps the beam unseen when it enters the world; Update widens it as
            // beamProgress_ grows.
            beam->SetVisibleRange(0.0f, 0.0f);
            if (world != nullptr && world->AddEntity(beam, character.GetCoords(), true)) {
                beamId_ = beam->GetObjectId();
            } else {
                Objects().DestroyObject(beam);
            }
        }
    }
    if (auto* sound = Objects().GetObject<SoundPak>(beamSoundId_)) {
        sound->Play3D(character.GetCoords().GetOrigin(), false, false);
    }
    beamOriginFx_.SetActive(true);
}

WorldCoords Skill_AttackTelekinesis::Tumble(const WorldCoords& coords) const {
    const auto wobble = [this](uint32_t angle) {
        return DegreesToRadians(static_cast<float>(tumbleAmplitude_) *
                                std::sin(DegreesToRadians(static_cast<float>(angle % 360u))));
    };
    WorldCoords turned = coords * Coords::FromAxisAngle(Vec3{1.0f, 0.0f, 0.0f}, wobble(tumbleAngle_));
    turned = turned *
             Coords::FromAxisAngle(Vec3{0.0f, 1.0f, 0.0f}, wobble(tumbleAngle_ + static_cast<uint32_t>(tumblePhaseA_)));
    turned = turned *
             Coords::FromAxisAngle(Vec3{0.0f, 0.0f, 1.0f}, wobble(tumbleAngle_ + static_cast<uint32_t>(tumblePhaseB_)));
    // Three products in a row gather rounding errors; this brings the axes back to unit length and
    // right angles. The origin is then put back, so the wobble turns the object in place.
    turned.Orthonormalize();
    turned.SetOrigin(coords.GetOrigin());
    return turned;
}

void Skill_AttackTelekinesis::PlaceHeld(ProjectileTelekinesis& held, const WorldCoords& place) {
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return;
    }
    // Worked out once and used for both, so that puppet and object wobble as one and the grip does
    // not slip.
    const WorldCoords tumbled = Tumble(place);
    if (auto* puppet = Objects().GetObject<Puppet>(puppetId_)) {
        world->MoveEntity(puppet, tumbled);
    }
    // The matrix is copied row by row into a Coords so that it can be multiplied onto the frame.
    // Grab sets it to identity, and the object then takes the same orientation as the puppet.
    Coords turn;
    turn.row0 = Vec3{baseRotation_.m[0][0], baseRotation_.m[0][1], baseRotation_.m[0][2]};
    turn.row1 = Vec3{baseRotation_.m[1][0], baseRotation_.m[1][1], baseRotation_.m[1][2]};
    turn.row2 = Vec3{baseRotation_.m[2][0], baseRotation_.m[2][1], baseRotation_.m[2][2]};
    world->MoveEntity(&held, tumbled * turn);
}

void Skill_AttackTelekinesis::FollowWithBeam(Character& character, ProjectileTelekinesis* held) {
    auto* beam = Objects().GetObject<ChaosBeam>(beamId_);
    if (beam == nullptr) {
        return;
    }
    const auto* puppet = Objects().GetObject<Puppet>(puppetId_);
    WorldVec3 grip = held != nullptr ? held->GetCoords().GetOrigin() : WorldVec3{};
    if (puppet != nullptr) {
        grip = puppet->GetAttachPointCoords(HashName(kPuppetGrip)).GetOrigin();
    }
    beam->SetEndpoints(character.GetAttachPointCoords(HashName(kHoldPoint)).GetOrigin(), grip);
}

void Skill_AttackTelekinesis::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedSpell::Update(owner, elapsedMs);
    if (phase_ == Phase::Idle) {
        return;
    }
    // The angle is kept in whole degrees below 360: from 355, an update of 50 ms adds 9 and gives
    // 364, which wraps to 4.
    tumbleAngle_ =
        static_cast<uint32_t>(static_cast<float>(tumbleAngle_) + static_cast<float>(elapsedMs) * kTumbleDegreesPerMs) %
        360u;
    auto* held = heldId_ == 0 ? nullptr : Objects().GetObject<ProjectileTelekinesis>(heldId_);
    // Covers an object that vanished during the grab, and is also how a throw comes to its end:
    // ActivateSkill has cleared heldId_ by then, so the next update lands here and turns Thrown
    // into Idle.
    if (held == nullptr) {
        phase_ = Phase::Idle;
        ReleaseHeld();
        return;
    }
    FollowWithBeam(owner, held);
    const float seconds = static_cast<float>(elapsedMs) * 0.001f;
    switch (phase_) {
    case Phase::BeamReaching: {
        // A speed that is not above 0 would hold the object in the beam's reach for ever; the
        // beam is then drawn at once.
        beamProgress_ = headVelocity_ > 0.0f ? std::clamp(beamProgress_ + seconds * headVelocity_, 0.0f, 1.0f) : 1.0f;
        if (auto* beam = Objects().GetObject<ChaosBeam>(beamId_)) {
            beam->SetVisibleRange(beamProgress_, 0.0f);
        }
        if (beamProgress_ >= 1.0f) {
            phase_ = Phase::PuppetAppearing;
            if (auto* puppet = Objects().GetObject<Puppet>(puppetId_)) {
                puppet->SetVisible(true);
                puppet->Start();
            }
        }
        break;
    }
    case Phase::PuppetAppearing: {
        const auto* puppet = Objects().GetObject<Puppet>(puppetId_);
        // A missing puppet counts as one that has finished, so a grab without a puppet does not
        // wait here for ever.
        if (puppet == nullptr || puppet->IsIdle()) {
            phase_ = Phase::Lifting;
        }
        break;
    }
    case Phase::Lifting: {
        const float target = holdCoords_.GetOrigin().GetRegionPosition().y;
        const float height = liftCoords_.GetOrigin().GetRegionPosition().y;
        // The lift only raises: an object already level with the hold point, or above it, goes
        // straight on to Carrying. The height is tested before the step, so the lift may end a
        // little too high, by up to 0.1 at a speed of 2 and updates of 50 ms.
        if (!(target > height) || !(liftSpeed_ > 0.0f)) {
            phase_ = Phase::Carrying;
            break;
        }
        liftCoords_.GetOrigin().Translate(Vec3{0.0f, seconds * liftSpeed_, 0.0f}, false);
        PlaceHeld(*held, liftCoords_);
        break;
    }
    case Phase::Carrying: {
        carried_ += seconds * moveOverHeadVelocity_;
        // A speed or a distance that is not above 0 counts as arrived, which also keeps the
        // division in the next line away from zero.
        const bool arrived = !(moveOverHeadVelocity_ > 0.0f) || !(carryDistance_ > 0.0f);
        const float t = arrived ? 1.0f : std::clamp(carried_ / carryDistance_, 0.0f, 1.0f);
        PlaceHeld(*held, liftCoords_.Interpolate(holdCoords_, t));
        if (t >= 1.0f) {
            phase_ = Phase::Holding;
            if (AnimationSet* animations = owner.GetAnimationSet()) {
                animations->TryPlayAnimation(owner, static_cast<int>(AnimationKind::Special), endAnimationName_, false,
                                             0, 1.0f);
            }
        }
        break;
    }
    case Phase::Holding:
        // The place stays the same but the wobble angle does not, so the object is placed again on
        // each update.
        PlaceHeld(*held, holdCoords_);
        break;
    case Phase::Idle:
    case Phase::Thrown:
        break;
    }
}

bool Skill_AttackTelekinesis::OnEnd(Character& /*character*/) {
    // Thrown counts as finished too, so the use can end right after the throw without waiting for
    // the update that sets Idle.
    return phase_ == Phase::Idle || phase_ == Phase::Thrown;
}

// Looks up each id before clearing it, so a second call finds no puppet or beam to end. It forgets
// heldId_ without touching the object: a caller must release or launch the object first, because
// its id is lost here.
void Skill_AttackTelekinesis::EndGrabEffects() {
    if (auto* puppet = Objects().GetObject<Puppet>(puppetId_)) {
        puppet->End();
    }
    puppetId_ = 0;
    if (auto* beam = Objects().GetObject<ChaosBeam>(beamId_)) {
        beam->Destroy();
    }
    beamId_ = 0;
    if (auto* sound = Objects().GetObject<SoundPak>(beamSoundId_)) {
        sound->FadeOut(kBeamSoundFadeMs);
    }
    beamOriginFx_.SetActive(false);
    heldId_ = 0;
}

void Skill_AttackTelekinesis::ReleaseHeld() {
    if (auto* held = heldId_ == 0 ? nullptr : Objects().GetObject<ProjectileTelekinesis>(heldId_)) {
        held->Release();
    }
    EndGrabEffects();
}

void Skill_AttackTelekinesis::ActivateSkill(Character& character, const Md5Digest& /*event*/, uint32_t targetId,
                                            const WorldVec3& targetPosition) {
    // Set outside the test for a held object, so OnEnd lets the use finish even if the object was
    // gone by the hit event.
    phase_ = Phase::Thrown;
    if (auto* held = heldId_ == 0 ? nullptr : Objects().GetObject<ProjectileTelekinesis>(heldId_)) {
        ProjectileLaunchInfo info = MakeSpellLaunchInfo(character, character.GetCoords(), targetId, targetPosition);
        info.weaponId = 0;
        // The launch data and the modifiers go in before Launch, so the flight starts with them
        // already applied.
        held->SetLaunchInfo(info, TheGameEngine().GenerateRandomSeed());
        ApplyProjectileModifiers(*held);
        held->Launch();
        // Ends the effects only. ReleaseHeld would also call Release on an object that has just
        // been launched.
        EndGrabEffects();
    }
    PlayHitSound(character.GetCoords().GetOrigin());
}

void Skill_AttackTelekinesis::StopWeaponTrails(Character& owner) {
    // The phase is left as it is: with heldId_ now 0, the next Update finds no object and sets
    // Idle.
    ReleaseHeld();
    SkillActivatedSpell::StopWeaponTrails(owner);
}

void Skill_AttackTelekinesis::Deactivate(Character& owner) {
    ReleaseHeld();
    SkillActivatedSpell::Deactivate(owner);
}

void Skill_AttackTelekinesis::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                            const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                            bool /*melee*/) {
    // The thrower is taken out of the targets, so the attack is not applied to him. Order and
    // duplicates are kept: with owner 12, the ids 7, 12, 7 become 7, 7.
    std::vector<uint32_t> others;
    std::copy_if(targetIds.begin(), targetIds.end(), std::back_inserter(others),
                 [&owner](uint32_t id) { return id != owner.GetObjectId(); });
    ApplyAttacks(owner, others, position, seed, AttackType::Projectile, false, weaponId, false, false);
}

// ---- Drop ----

Skill_DropProjectileTelekinesis::Skill_DropProjectileTelekinesis() {
    kindLabel_ = "^bDrop Telekinesis Projectile";
}

void Skill_DropProjectileTelekinesis::Initialize(const LoadTable& record) {
    Skill_AttackProjectileAreaEffect::Initialize(record);
    dropOffset_ = record.GetFloat("dropOffset", 10.0f);
    dropHeight_ = record.GetFloat("dropHeight", 14.0f);
    dropHeightDeviation_ = record.GetFloat("dropHeightDeviation", 20.0f);
    numProjectiles_ = record.GetInt("numProjectiles", 3);
    // Emptied first, so reading a record again replaces the names instead of adding to them.
    projectileNames_.clear();
    std::vector<std::string> names;
    record.GetStringArray("skillProjectileName", names);
    // The limit counts entries of the record, empty ones included: from five entries with two
    // empty, three names are kept, and a sixth entry is not looked at.
    for (size_t i = 0; i < names.size() && i < static_cast<size_t>(kMaxProjectileNames); ++i) {
        if (!names[i].empty()) {
            projectileNames_.push_back(names[i]);
        }
    }
}

WorldCoords Skill_DropProjectileTelekinesis::GetLaunchCoords(Character& character, const Md5Digest& /*event*/) const {
    WorldCoords launch = character.GetCoords();
    const auto zones = FindEntitiesNear<OrmenosDropZone>(launch.GetOrigin(), kDropZoneReach);
    Vec3 offset;
    if (zones.empty()) {
        // Each axis is drawn by itself, so the drop falls within a square and not a circle. The
        // defaults allow up to 10 to either side of the user and 14 to 34 above.
        offset.x = Spread(dropOffset_);
        offset.y = Above(dropHeight_, dropHeightDeviation_);
        offset.z = Spread(dropOffset_);
    } else {
        // The list is not empty in this branch, so the modulo is defined and the index in range: a
        // draw of 17 with three zones takes index 2.
        const OrmenosDropZone* zone = zones[static_cast<size_t>(CRand()) % zones.size()];
        launch = zone->GetCoords();
        const float r = zone->GetRadius();
        offset.x = Spread(r);
        offset.y = Above(dropHeight_, dropHeightDeviation_);
        offset.z = Spread(r);
    }
    launch.GetOrigin().Translate(offset, false);
    return launch;
}

std::string Skill_DropProjectileTelekinesis::GetProjectileRecordOverride(uint32_t projectileId,
                                                                         uint32_t /*seed*/) const {
    if (!projectileNames_.empty()) {
        // The id alone chooses the name, so asking again for the same projectile gives the same
        // record, and ids in a row cycle through the list: with three names, ids 10, 11 and 12
        // take indexes 1, 2 and 0.
        const std::string& name = projectileNames_[projectileId % projectileNames_.size()];
        if (!name.empty()) {
            return name;
        }
    }
    return GetProjectileName();
}

bool Skill_DropProjectileTelekinesis::OnProjectileCreated(Character& character, ProjectileBase& projectile) {
    // A new drop clears away what lies at rest; what is still falling goes on falling.
    for (ProjectileTelekinesis* object :
         FindEntitiesNear<ProjectileTelekinesis>(character.GetCoords().GetOrigin(), kClearRadius)) {
        // The new projectile is left out by address, since it may itself be found within the
        // radius.
        if (object != &projectile && object->IsIdle()) {
            object->Vanish(false);
        }
    }
    // This test is what makes the cast below valid. Another kind of projectile gets neither the
    // shake nor the stop, though the clearing above has already been done.
    if (!projectile.IsA<ProjectileTelekinesis>()) {
        return false;
    }
    if (GameCamera* camera = TheGameEngine().GetCamera()) {
        camera->StartShake(kDropShakeMs, kDropShakeAmplitude);
    }
    static_cast<ProjectileTelekinesis&>(projectile).Stop();
    return true;
}

} // namespace GAME
