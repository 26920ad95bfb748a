/*
 * Keeps the parts that usable level objects share: record data, a state code, a lock, bonus,
 * skill, sounds and obstacles. A state that arrives by replication or from a save waits as pending
 * until InitialUpdate passes it to the virtual SetState, where a kind acts on it and stores it
 * through SetStateValue. Update then drives auras, controller and obstacle refresh each frame. The
 * controller pointer is null until InstallController runs, and stays null on a client, so code
 * here tests it before use. The skill and locked sound are held by object id and looked up each
 * time they are needed.
 */
#include "Game/WorldObjects/FixedItem.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItemController.h"
#include "Game/WorldObjects/FixedItemSkill.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Math/Scalar.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItem, Actor);

namespace {

World* CurrentWorld() {
    return TheEngine().GetWorld();
}

// State and lock share one byte. State 2 with the lock set is 0x02 | 0x80 = 0x82; masking with
// 0x7f gives 2 back. A state of 128 or more would lose its top bit to the lock.
constexpr uint8_t kLockedBit = 0x80;
constexpr uint8_t kStateMask = 0x7f;

} // namespace

FixedItem::FixedItem() : team_(TeamRelation::MonsterTeam()) {
    SetPhysicsType(PhysicsType::None);
    timer_.Reset();
}

FixedItem::~FixedItem() {
    ObjectManager& objects = ObjectManager::Instance();
    // Ids rather than pointers are kept, so an object that has already gone is simply not found
    // and is not destroyed twice.
    for (uint32_t id : {skillId_, lockedSoundId_}) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
    }
    controller_.reset();
    // Each obstacle has to be withdrawn with Remove before the vector frees it, the same order as
    // in RemoveObstacles.
    for (const std::unique_ptr<DynamicObstacle>& obstacle : obstacles_) {
        obstacle->Remove();
    }
}

void FixedItem::Load(const LoadTable& record) {
    Actor::Load(record);
    bonus_.Load(record);

    // A second Load replaces the skill, so the one from the previous record is destroyed before
    // its id is overwritten.
    if (Object* old = ObjectManager::Instance().GetObject(skillId_)) {
        ObjectManager::Instance().DestroyObject(old, __FILE__, __LINE__);
    }
    skillId_ = 0;
    if (const std::string skillName = record.GetString("skillName", ""); !skillName.empty()) {
        if (FixedItemSkill* skill = CreateSkill(skillName)) {
            skill->SetOwner(this);
            skillId_ = skill->GetObjectId();
        }
    }
    // A delay of 0 would fire the skill in the same update that starts it.
    skillDelayMs_ = SaturatingCast<int32_t>(record.GetFloat("skillDelay", 0.0f) * 1000.0f);
    if (skillDelayMs_ == 0) {
        skillDelayMs_ = 1;
    }
    if (const std::string effect = record.GetString("activeEffectName", ""); !effect.empty()) {
        activeEffect_.Attach(effect, this);
    }
    // Reads the fields "sound1" to "sound5" into indices 0 to 4. The names are only stored here;
    // InitialUpdate registers them with the animation sounds.
    for (int n = 0; n < kSoundCount; ++n) {
        soundNames_[static_cast<size_t>(n)] = record.GetString("sound" + std::to_string(n + 1), "");
    }
    locked_ = record.GetBool("locked", false);
    lockedSoundId_ = CreateSoundPak(record.GetString("lockedSound", ""));
    lockedTextTag_ = record.GetString("lockedTextTag", "");
    if (const std::string drop = record.GetString("perPartyMemberDropItemName", ""); !drop.empty()) {
        partyDrop_.baseName = drop;
    }
}

uint32_t FixedItem::CreateSoundPak(const std::string& recordName) {
    if (recordName.empty()) {
        return 0;
    }
    SoundPak* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(recordName);
    return pack != nullptr ? pack->GetObjectId() : 0;
}

FixedItemSkill* FixedItem::CreateSkill(const std::string& recordName) {
    return ObjectManager::Instance().CreateObjectFromFile<FixedItemSkill>(recordName);
}

FixedItemSkill* FixedItem::GetSkill() const {
    return ObjectManager::Instance().GetObject<FixedItemSkill>(skillId_);
}

SoundPak* FixedItem::GetLockedSound() const {
    return ObjectManager::Instance().GetObject<SoundPak>(lockedSoundId_);
}

void FixedItem::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    if (FixedItemSkill* skill = GetSkill()) {
        skill->PreloadSounds();
    }
    if (SoundPak* locked = GetLockedSound()) {
        locked->RequestLoad(0);
    }
    animationSounds_.RequestLoad();
}

// The three level hooks keep the obstacles in step with the item's place. They go through the
// virtual RebuildObstacles and RemoveObstacles, so a kind that overrides these also decides what
// happens on a move.
void FixedItem::OnAddedToLevel(Level& level) {
    Actor::OnAddedToLevel(level);
    RebuildObstacles();
}

void FixedItem::OnRemovedFromLevel(Level& level) {
    Actor::OnRemovedFromLevel(level);
    RemoveObstacles();
}

void FixedItem::OnMovedInLevel(Level& level) {
    Actor::OnMovedInLevel(level);
    RebuildObstacles();
}

void FixedItem::InitialUpdate() {
    Actor::InitialUpdate();
    if (pendingState_ != FixedItemStates::kNone) {
        // The pending value is cleared before SetState runs, because replication and saving prefer
        // a pending state to the current one and would otherwise go on reporting the old request.
        // The state is applied as instant and without sound, since it restores a situation rather
        // than playing a transition. No controller has been installed by this function;
        // InstallController hands over the state later.
        const uint32_t pending = pendingState_;
        pendingState_ = FixedItemStates::kNone;
        SetState(pending, 0, true, false);
    }
    // Each sound is keyed by the digest of its field name, from "sound1" to "sound5", because
    // animation events arrive as digests and OnAnimationEvent passes them on unchanged.
    for (int n = 0; n < kSoundCount; ++n) {
        animationSounds_.AddSound(HashName("sound" + std::to_string(n + 1)), soundNames_[static_cast<size_t>(n)],
                                  100.0f);
    }
    GameEvent_FixedItemSpawn spawn;
    spawn.objectId = GetObjectId();
    spawn.recordName = GetObjectNameString();
    EventManager::Instance()->SendEvent(spawn, "GameEvent_FixedItemSpawn");
}

void FixedItem::Update(int elapsedMs) {
    const uint32_t frame = TheEngine().GetFrameNumber();
    const uint32_t lastDrawn = GetLastDrawnFrame();
    Actor::Update(elapsedMs);
    timer_.Update(false);
    // The delta comes from the item's own timer, not from elapsedMs. It is stored before the
    // controller runs and before a derived Update continues, so both see this frame's value
    // through the same field.
    frameDeltaMs_ = timer_.GetDelta();
    auras_.Update(*this, elapsedMs);
    if (controller_ != nullptr) {
        controller_->Update(frameDeltaMs_);
    }
    // While the item is out of sight its obstacles stay as they are; they are rebuilt on the
    // first update after it has been drawn again.
    if (frame - lastDrawn > 1u || obstacleRefreshRequested_) {
        obstacleCountdown_ = 1;
        obstacleRefreshRequested_ = false;
    } else if (obstacleCountdown_ >= 1) {
        --obstacleCountdown_;
        if (obstacleCountdown_ == 0) {
            RebuildObstacles();
        }
    }
}

void FixedItem::WriteReplicationData(NetPacketWriter& writer) const {
    Actor::WriteReplicationData(writer);
    // Before InitialUpdate has run, the real state may still sit in pendingState_, so that one is
    // sent if it is set. SaveState makes the same choice.
    const uint32_t state = pendingState_ != FixedItemStates::kNone ? pendingState_ : state_;
    writer.WriteUInt8(static_cast<uint8_t>((state & kStateMask) | (locked_ ? kLockedBit : 0)));
}

void FixedItem::ReadReplicationData(NetPacketReader& reader) {
    Actor::ReadReplicationData(reader);
    const uint8_t value = reader.ReadUInt8();
    // The values are only parked here; ApplyReplicationData moves them into place. The single byte
    // must be read right after the actor's data, as it was written.
    replicatedState_ = value & kStateMask;
    replicatedLocked_ = (value & kLockedBit) != 0;
}

void FixedItem::ApplyReplicationData() {
    Actor::ApplyReplicationData();
    locked_ = replicatedLocked_;
    // The state becomes pending instead of current, so that InitialUpdate takes it through
    // SetState and the kind can set up its pose and obstacles.
    pendingState_ = replicatedState_;
}

void FixedItem::SaveState(BinaryWriter& writer) const {
    Actor::SaveState(writer);
    writer.WriteUInt32(pendingState_ != FixedItemStates::kNone ? pendingState_ : state_);
    writer.WriteUInt32(locked_ ? 1u : 0u);
    // The item form leaves the base name to its owner; here it may come from a trigger rather
    // than the record, so it is kept too.
    writer.WriteString(partyDrop_.baseName);
    partyDrop_.WriteBinary(writer);
}

void FixedItem::LoadState(MemoryReader& reader) {
    Actor::LoadState(reader);
    // The reads must follow the order of SaveState: state, lock, base name, item data. Everything
    // goes into locals first, so a save that ends early leaves this class's fields as the record
    // set them.
    const uint32_t state = reader.ReadUInt32();
    const uint32_t locked = reader.ReadUInt32();
    ItemReplicaInfo drop;
    drop.baseName = reader.ReadString();
    drop.ReadBinary(reader);
    if (!reader.Ok()) {
        return;
    }
    pendingState_ = state;
    locked_ = locked != 0;
    partyDrop_ = drop;
}

void FixedItem::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    Actor::OnAnimationEvent(source, event);
    animationSounds_.PlayForEvent(*this, event, nullptr);
    // Sounds play on every machine that sees the event, while decisions such as producing loot are
    // left to the controller where one exists.
    if (controller_ != nullptr) {
        controller_->OnAnimationEvent(event);
    }
}

std::wstring FixedItem::GetDisplayName(bool flag) const {
    std::wstring name;
    if (flag) {
        name += L"^y";
    }
    LocalizationManager& texts = LocalizationManager::Instance();
    name += texts.Format("SimpleStringFormat", GetDescription());
    if (locked_ && !lockedTextTag_.empty() && !flag) {
        name += L"^n";
        name += texts.Format("SimpleStringFormat", lockedTextTag_);
    }
    return name;
}

void FixedItem::Use(uint32_t userId) {
    // The controller is told of the use even when the item is locked, so a controller has to test
    // the lock itself, as the container's OnUse does. The sound alone stops nothing.
    if (controller_ != nullptr) {
        controller_->SetUser(userId);
    }
    if (locked_ || IsOneWayBlocked(userId)) {
        PlayLockedSound();
    }
}

void FixedItem::ApplyBonusToTargets(uint32_t userId, const std::vector<uint32_t>& targetIds) {
    ObjectManager& objects = ObjectManager::Instance();
    if (objects.GetObject<Player>(userId) != nullptr) {
        GameEvent_FixedItemUse use;
        use.userId = userId;
        use.objectId = GetObjectId();
        use.recordName = GetObjectNameString();
        EventManager::Instance()->SendEvent(use, "GameEvent_FixedItemUse");
    }
    // The source code handed to ApplyReward is 4 while the state is kShrineActive and 0 in every
    // other state, including those of other kinds.
    const int32_t source = state_ == FixedItemStates::kShrineActive ? kActiveShrineSource : 0;
    for (uint32_t id : targetIds) {
        if (auto* character = objects.GetObject<Character>(id)) {
            character->ApplyReward(bonus_, source, 0);
        }
    }
}

void FixedItem::ApplySkillToTargets(uint32_t userId, const std::vector<uint32_t>& targetIds) {
    if (FixedItemSkill* skill = GetSkill()) {
        skill->Apply(userId, targetIds);
    }
}

void FixedItem::SetState(uint32_t /*state*/, uint32_t /*userId*/, bool /*instant*/, bool /*withSound*/) {}

void FixedItem::SetStateValue(uint32_t state) {
    // With no controller the change is only stored; InstallController later passes on the state
    // reached by then.
    state_ = state;
    if (controller_ != nullptr) {
        controller_->SetState(state);
    }
}

WorldVec3 FixedItem::GetUsePosition(uint32_t userId) {
    const WorldVec3 here = GetCoords().GetOrigin();
    auto* user = ObjectManager::Instance().GetObject<Character>(userId);
    // Without a user or a mesh the item's own origin is the answer, so the fallback distance in
    // GetUseDistance does not come into play here.
    if (user == nullptr || GetMeshInstance() == nullptr || GetMeshInstance()->GetMesh() == nullptr) {
        return here;
    }
    const Vec3 direction = (user->GetCoords().GetOrigin() - here).Normalized();
    // The point lies on the line from the item towards the user. With a user radius of 1 and an
    // item radius of 2 the distance is 1 + 2 + 2 = 5.
    const float distance = GetUseDistance(user->GetRadius());
    WorldVec3 position = here;
    position.TranslateOnGround(direction * distance);
    return position;
}

bool FixedItem::IsInFront(const WorldVec3& position) const {
    const WorldCoords coords = GetCoords();
    // Row 2 of the frame serves as the facing direction. A position exactly in the dividing plane
    // gives 0 and does not count as in front.
    return Dot(coords.GetRow(2), position - coords.GetOrigin()) > 0.0f;
}

float FixedItem::GetUseDistance(float userRadius) const {
    if (GetMeshInstance() != nullptr && GetMeshInstance()->GetMesh() != nullptr) {
        return userRadius + 2.0f + GetRadius();
    }
    return userRadius + 3.0f;
}

void FixedItem::AddObstacle(std::unique_ptr<DynamicObstacle> obstacle) {
    obstacle->Add();
    obstacles_.push_back(std::move(obstacle));
}

void FixedItem::RebuildObstacles() {
    // Removing first makes repeated calls harmless: the old boxes never pile up under the new
    // ones. An item without a region ends up with no obstacles at all.
    RemoveObstacles();
    Region* region = GetCoords().GetRegion();
    if (region == nullptr) {
        return;
    }
    const int count = GetNumHitBoxes();
    for (int i = 0; i < count; ++i) {
        auto obstacle = std::make_unique<DynamicObstacle>();
        obstacle->SetBox(region, GetHitBox(i));
        AddObstacle(std::move(obstacle));
    }
}

void FixedItem::RemoveObstacles() {
    for (const std::unique_ptr<DynamicObstacle>& obstacle : obstacles_) {
        obstacle->Remove();
    }
    obstacles_.clear();
}

void FixedItem::DrawObstacles() const {
    for (const std::unique_ptr<DynamicObstacle>& obstacle : obstacles_) {
        obstacle->DebugDraw();
    }
}

void FixedItem::NotifyNearbyCharacters(uint32_t userId) {
    std::vector<uint32_t> ids;
    TheGameEngine().GetActorsInRadius(team_, GetCoords().GetOrigin(), ids, 0, true, kNotifyRadius);
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : ids) {
        if (auto* character = objects.GetObject<Character>(id)) {
            character->OnDistressCall(GetObjectId(), userId);
        }
    }
}

void FixedItem::TriggerSkillWarning() {
    if (FixedItemSkill* skill = GetSkill()) {
        skill->Warn();
    }
}

void FixedItem::PlayLockedSound() {
    PlaySoundOnce(lockedSoundId_);
}

void FixedItem::PlaySoundOnce(uint32_t soundId) const {
    if (auto* pack = ObjectManager::Instance().GetObject<SoundPak>(soundId)) {
        pack->Play3D(GetCoords().GetOrigin(), false, true);
    }
}

void FixedItem::PlaceFxPak(const std::string& recordName) const {
    if (recordName.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    auto* object = objects.CreateObjectFromFile<FxPak>(recordName);
    World* world = CurrentWorld();
    if (object == nullptr) {
        return;
    }
    // AddEntity is the point where the world takes the effect. If there is no world, or it
    // refuses, nothing else holds the new object, so it is destroyed here.
    if (world == nullptr || !world->AddEntity(object, GetCoords(), true)) {
        objects.DestroyObject(object, __FILE__, __LINE__);
    }
}

WorldCoords FixedItem::GetSpawnPoint() const {
    static const Md5Digest kSpawnPoint = HashName("SpawnPoint");
    return GetAttachPointCoordsOrOrigin(kSpawnPoint);
}

void FixedItem::SetPartyDropDescription(const ItemReplicaInfo& item) {
    // Copies just these seven fields; anything else in partyDrop_ keeps its value. The base name
    // replaces the one from the record, which is why SaveState writes it.
    partyDrop_.seed = item.seed;
    partyDrop_.baseName = item.baseName;
    partyDrop_.prefixName = item.prefixName;
    partyDrop_.suffixName = item.suffixName;
    partyDrop_.relicName = item.relicName;
    partyDrop_.relicBonus = item.relicBonus;
    partyDrop_.var1 = item.var1;
}

void FixedItem::InstallController(std::unique_ptr<FixedItemController> controller) {
    // The old controller goes before the client test, so a client is left with none. The passed
    // one is then freed on return.
    controller_.reset();
    // Only the machine that runs the rules decides for a fixed item.
    if (TheEngine().IsClient()) {
        return;
    }
    controller_ = std::move(controller);
    // The item and its state have to be set before OnStateInitialised, because a controller
    // derives its starting phase from them. SetState also makes up for transitions made while no
    // controller was there.
    controller_->SetFixedItem(this);
    controller_->SetRecordName(GetObjectNameString());
    controller_->SetState(state_);
    controller_->OnStateInitialised();
}

} // namespace GAME
