/*
 * Gives an item its identity, texts, requirements, sounds and world behaviour on top of Actor.
 * Load reads the fixed values from the record, and the replica record then adds what belongs to
 * this one item, such as its seed; it arrives through CreateFromReplicaInfo, the network or a
 * saved state, and InitialUpdate makes a fresh one if none came. SetReplicaInfo is the common path
 * for these, and it keeps the object's own id and record name. Sounds, effects and the holder are
 * kept as object ids and looked up at each use.
 */
#include "Game/Items/Item.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Entities/MapMarker.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Items/ItemCost.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Strings/Strings.h"

#include <algorithm>
#include <string>

namespace GAME {

GAME_REGISTER_CLASS(Item, Actor);

namespace {

// The wait is the minimum plus a remainder below the span, drawn anew for each item so that items
// lying together do not sparkle in step.
int32_t NextSparkleCountdown() {
    return Item::kSparkleMinimumMs + PresentationRand() % Item::kSparkleSpanMs;
}

// Id 0 stands for no sound, and callers must also expect null for a nonzero id whose object is
// gone.
SoundPak* FindSound(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<SoundPak>(id) : nullptr;
}

} // namespace

Item::Item() : sparkleCountdownMs_(NextSparkleCountdown()) {}

// The item owns its three sounds, which CreateSound made for it alone, so they go with it.
Item::~Item() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : {dropSoundId_, dropSound3DId_, dropSoundWaterId_}) {
        if (SoundPak* sound = FindSound(id)) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
    }
}

// The object takes its id and base record from the info, and null comes back when that record
// gives no item. The rest of the info is applied after loading, since Load writes into the replica
// record too.
Item* Item::CreateFromReplicaInfo(const ItemReplicaInfo& info) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* item = objects.CreateObjectFromFile<Item>(info.baseName, info.objectId, true);
    if (item == nullptr) {
        return nullptr;
    }
    item->CopyReplicaInfo(info);
    item->OnReplicaInfoSet();
    return item;
}

void Item::CopyReplicaInfo(const ItemReplicaInfo& info) {
    replica_ = info;
    // The incoming id and base name are replaced by the object's own. EnsureReplicaInfo relies on
    // this, as it passes a record with nothing but a seed filled in.
    replica_.objectId = GetObjectId();
    replica_.baseName = GetObjectNameString();
}

void Item::SetReplicaInfo(const ItemReplicaInfo& info) {
    CopyReplicaInfo(info);
    OnReplicaInfoSet();
}

void Item::OnReplicaInfoSet() {
    // From here on EnsureReplicaInfo leaves the record alone, so a seed that was received or
    // restored is not replaced by a new one.
    replicaInfoApplied_ = true;
}

// Does nothing once a record has been applied, so repeated calls do not change the seed.
void Item::EnsureReplicaInfo() {
    if (replicaInfoApplied_) {
        return;
    }
    ItemReplicaInfo fresh;
    fresh.seed = TheGameEngine().GenerateRandomSeed();
    SetReplicaInfo(fresh);
}

uint32_t Item::CreateSound(const LoadTable& record, const char* key, const char* defaultName) {
    const std::string name = record.GetString(key, defaultName);
    if (name.empty()) {
        return 0;
    }
    SoundPak* sound = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(name);
    // A sound that cannot be created gives 0, just like an empty name, so later lookups simply
    // find nothing.
    return sound != nullptr ? sound->GetObjectId() : 0;
}

void Item::RaiseClassification(const LoadTable& record) {
    const int32_t value = static_cast<int32_t>(GameEngine::ParseItemRarity(record.GetString("itemClassification", "")));
    // The classification can go up but not down: with 3 already held, a record of 1 leaves 3 and a
    // record of 4 makes it 4.
    classification_ = std::max(classification_, value);
}

void Item::SetRequirements(uint32_t strength, uint32_t dexterity, uint32_t intelligence, uint32_t level) {
    strengthRequirement_ = strength;
    dexterityRequirement_ = dexterity;
    intelligenceRequirement_ = intelligence;
    levelRequirement_ = level;
}

// Loads once and keeps the result in the caller's pointer. While that pointer is null, for want of
// a graphics engine or a name, the next call tries again.
GraphicsTexture* Item::LoadPicture(GraphicsTexture*& texture, const std::string& name) {
    GraphicsEngine* graphics = TheEngine().GetGraphicsEngine();
    if (texture == nullptr && graphics != nullptr && !name.empty()) {
        texture = graphics->LoadTexture(name);
    }
    return texture;
}

// The pointers come by value, so the caller's fields still hold the old addresses afterwards, and
// LoadPicture loads only into a null one.
void Item::ReleasePictures(std::initializer_list<GraphicsTexture*> textures) {
    // The content builder makes and deletes every item class with no engine.
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics == nullptr) {
        return;
    }
    for (GraphicsTexture* texture : textures) {
        if (texture != nullptr) {
            graphics->UnloadTexture(texture);
        }
    }
}

uint32_t Item::CreateTrailEffect(const LoadTable& record) {
    const std::string trail = record.GetString("trailEffect", "");
    if (trail.empty()) {
        return 0;
    }
    auto* effect = ObjectManager::Instance().CreateObjectFromFile<EffectEntity>(trail);
    if (effect == nullptr) {
        return 0;
    }
    // The effect is attached stopped, matching a running flag that starts out false; FollowTrail
    // starts it later.
    effect->StopEffect();
    AttachEntity(effect, Coords(), "");
    return effect->GetObjectId();
}

// Runs the trail while the item has a physics object. The caller keeps the running flag, and the
// effect is touched only when the state changes, so this can be called repeatedly.
void Item::FollowTrail(uint32_t trailId, bool& running) {
    const bool lying = HasPhysicsObject();
    if (lying == running) {
        return;
    }
    // Set before the lookup, so a missing effect is not searched for again until the state next
    // changes.
    running = lying;
    auto* effect = trailId != 0 ? ObjectManager::Instance().GetObject<EffectEntity>(trailId) : nullptr;
    if (effect == nullptr) {
        return;
    }
    if (lying) {
        effect->StartEffect();
    } else {
        effect->StopEffect();
    }
}

void Item::Load(const LoadTable& record) {
    Actor::Load(record);
    itemTextTag_ = record.GetString("itemText", "");
    dropSoundId_ = CreateSound(record, "dropSound", "");
    dropSound3DId_ = CreateSound(record, "dropSound3D", "");
    std::vector<int32_t> costs;
    record.GetIntArray("itemCost", costs);
    itemCost_.assign(costs.begin(), costs.end());
    costScalePercent_ = record.GetFloat("itemCostScalePercent", 0.0f);
    itemLevel_ = static_cast<uint32_t>(record.GetInt("itemLevel", 0));
    cannotPickUpMultiple_ = record.GetBool("cannotPickUpMultiple", false);
    SetRequirements(static_cast<uint32_t>(record.GetInt("strengthRequirement", 0)),
                    static_cast<uint32_t>(record.GetInt("dexterityRequirement", 0)),
                    static_cast<uint32_t>(record.GetInt("intelligenceRequirement", 0)),
                    static_cast<uint32_t>(record.GetInt("levelRequirement", 0)));
    // Unlike the other two sounds this one has a default, so a record that does not name a water
    // sound still gets one.
    dropSoundWaterId_ = CreateSound(record, "dropSoundWater", kDefaultWaterDropSound);
    RaiseClassification(record);
    // A record made without replica record still names itself.
    replica_.objectId = GetObjectId();
    replica_.baseName = GetObjectNameString();
}

// The texture switch concerns the base class alone; the sounds are requested either way.
void Item::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    for (uint32_t id : {dropSoundId_, dropSound3DId_, dropSoundWaterId_}) {
        if (SoundPak* sound = FindSound(id)) {
            sound->RequestLoad(0);
        }
    }
}

void Item::PlayDropSound() {
    if (SoundPak* sound = FindSound(dropSoundId_)) {
        sound->Play(true, nullptr, 1.0f);
    }
}

void Item::PlayLandingSound(int32_t surfaceKind) {
    // The surface picks one sound with no fallback: on water an item without a water sound stays
    // silent. A sound still playing is not started again.
    SoundPak* sound = FindSound(surfaceKind == kWaterSurface ? dropSoundWaterId_ : dropSound3DId_);
    if (sound != nullptr && !sound->IsPlaying()) {
        sound->Play3D(GetCoords().GetOrigin(), false, true);
    }
}

// The plain item has no picture, and InventorySack finds no place for an item that returns null
// here.
GraphicsTexture* Item::GetBitmap() {
    return nullptr;
}

std::wstring Item::GetLocalizedDescription() const {
    return TrimWideSpaces(LocalizationManager::Instance().Format("SimpleStringFormat", GetDescription()));
}

// Puts the rarity colour in front of the name and strips line break codes, so the result fits on
// one line. GetLocalizedDescription does neither, and AppendNameLine passes the rarity as a text
// style instead.
std::wstring Item::GetDisplayName(bool flag) const {
    std::wstring name = TheGameEngine().GetRarityColor(GetClassification());
    name += LocalizationManager::Instance().Format("SimpleStringFormat", GetDescription());
    return TrimWideSpaces(StripLineBreakCodes(name));
}

void Item::AppendNameLine(std::vector<DescriptionLine>& lines) const {
    const int32_t style = TheGameEngine().GetRarityTextStyle(GetClassification());
    lines.emplace_back(style, GetLocalizedDescription(), false);
}

void Item::AppendDescription(Character* character, std::vector<DescriptionLine>& lines) {
    AppendNameLine(lines);
    if (!itemTextTag_.empty()) {
        lines.emplace_back(11, LocalizationManager::Instance().Format("SimpleStringFormat", itemTextTag_), true);
    }
}

void Item::AppendNameAndText(std::wstring& text) const {
    text += GetDisplayName(false);
    text += LocalizationManager::Instance().Format("SimpleStringFormat", itemTextTag_);
}

float Item::ReducedRequirement(float requirement, float percent) {
    // Adding 0.5 before the cast rounds to the nearest whole number: 25 less 15 percent is 21.25,
    // then 21.75, then 21. A percentage above 100 gives a negative result, as 20 less 150 percent
    // becomes -9.
    return static_cast<float>(static_cast<int64_t>(requirement - requirement * percent / 100.0f + 0.5f));
}

bool Item::MeetsReducedRequirement(float value, float requirement, float percent) {
    // A requirement of 0 is met by whatever value comes in, even a negative one.
    return requirement == 0.0f || value >= ReducedRequirement(requirement, percent);
}

bool Item::MeetsRequirements(Character* character, uint32_t strength, uint32_t dexterity, uint32_t intelligence) const {
    // The level is raised to at least 0 before the unsigned conversion, because -1 would turn into
    // a huge number and pass. No character counts as level 0.
    const auto level = character != nullptr ? static_cast<uint32_t>(std::max(0, character->GetLevel())) : 0u;
    if (strength >= GetStrengthRequirement() && dexterity >= GetDexterityRequirement() &&
        intelligence >= GetIntelligenceRequirement() && level >= GetLevelRequirement()) {
        return true;
    }
    return MeetsReducedRequirements(character);
}

// Compares the character's level with the level requirement after the character's reduction: 12
// less 20 percent is 9.6, rounded to 10, so level 10 is enough.
bool Item::MeetsReducedRequirements(Character* character) const {
    const float level = character != nullptr ? static_cast<float>(character->GetLevel()) : 0.0f;
    const float percent = character != nullptr ? character->GetAttribute(kLevelReqReductionAttribute) : 0.0f;
    return MeetsReducedRequirement(level, static_cast<float>(GetLevelRequirement()), percent);
}

void Item::AppendRequirementLine(const char* name, float value, float requirement, float percent,
                                 std::vector<DescriptionLine>& lines) {
    if (requirement <= 0.0f) {
        return;
    }
    // Held at 0 because a reduction above 100 percent gives a negative number, which must not
    // appear in the text.
    const float reduced = std::max(0.0f, ReducedRequirement(requirement, percent));
    LocalizationManager& texts = LocalizationManager::Instance();
    std::wstring text;
    // The full requirement is tested first, so the reduction is mentioned only where it matters.
    // With 40 and 25 percent the reduced value is 30: a value of 40 meets it outright, 32 meets it
    // through the reduction, and 25 fails with the reduction shown. At 0 percent both limits are
    // 40 and the plain failure text is used.
    if (value >= requirement) {
        text = texts.Format("MeetsRequirement", name, requirement);
    } else if (value >= reduced) {
        text = texts.Format("MeetsRequirementWithReduction", name, reduced, requirement, percent);
    } else if (percent > 0.0f) {
        text = texts.Format("FailsRequirementWithReduction", name, reduced, requirement, percent);
    } else {
        text = texts.Format("FailsRequirement", name, requirement);
    }
    lines.emplace_back(14, std::move(text), false);
}

void Item::AppendRequirementLines(Character* character, std::vector<DescriptionLine>& lines) const {
    const float level = character != nullptr ? static_cast<float>(character->GetLevel()) : 0.0f;
    const float percent = character != nullptr ? character->GetAttribute(kLevelReqReductionAttribute) : 0.0f;
    AppendRequirementLine("LevelRequirement", level, static_cast<float>(GetLevelRequirement()), percent, lines);
}

// Uses the first cost entry, or 0 for an empty list, and raises it by the scale: 200 with 50
// percent is 300 before rounding.
uint32_t Item::GetCost() const {
    const float first = itemCost_.empty() ? 0.0f : static_cast<float>(itemCost_.front());
    return RoundItemValue(first + first * costScalePercent_ / 100.0f);
}

// For other names the value is left untouched and false is returned, so the caller can look
// elsewhere.
bool Item::GetItemVariable(const std::string& name, float& value) const {
    if (name == "itemLevel") {
        value = static_cast<float>(itemLevel_);
        return true;
    }
    return false;
}

void Item::DumpInfo() const {
    Log(LogLevel::Information, "------------------------------------------------");
    Log(LogLevel::Information, "Name: %s", GetObjectNameString());
    Log(LogLevel::Information, "  Prefix:      %s", replica_.prefixName);
    Log(LogLevel::Information, "  Suffix:      %s", replica_.suffixName);
    Log(LogLevel::Information, "  Relic:       %s", replica_.relicName);
    Log(LogLevel::Information, "  Relic Bonus: %s", replica_.relicBonus);
    Log(LogLevel::Information, "  Seed:        %d", static_cast<int32_t>(replica_.seed));
    Log(LogLevel::Information, "  Var1:        %d", static_cast<int32_t>(replica_.var1));
}

void Item::AttachTo(Actor& actor, const char* pointName) {
    // Without a point name the item is carried but hidden; DetachFrom makes it visible again.
    if (pointName == nullptr) {
        SetVisible(false);
    }
    actor.AttachEntity(this, Coords(), pointName != nullptr ? pointName : "");
    holderId_ = actor.GetObjectId();
}

void Item::DetachFrom(Actor& actor) {
    actor.DetachEntity(this);
    SetVisible(true);
    holderId_ = 0;
}

Character* Item::GetHolderCharacter() const {
    // Resolved on each call, so a holder destroyed in the meantime does not leave a dangling
    // pointer here.
    return holderId_ != 0 ? ObjectManager::Instance().GetObject<Character>(holderId_) : nullptr;
}

void Item::AddMapMarkers(std::vector<MapMarker>& markers) {
    // The quest classification alone decides an item's label: the actor's own rule is not asked
    // as well, so a quest item whose record also marks it for display is not labelled twice.
    if (IsQuestItem() && IsInWorld()) {
        const WorldCoords coords = GetCoords();
        markers.push_back({MapMarkerKind::QuestItem, GetDisplayName(false), coords.GetOrigin(), coords.GetRow(2)});
    }
}

void Item::OnCollision(const Contact& contact) {
    Actor::OnCollision(contact);
    if (landingSoundPending_) {
        PlayLandingSound(contact.kind);
        // Cleared after the first contact even if no sound was played, so bounces that follow stay
        // silent until the flag is set again.
        landingSoundPending_ = false;
    }
}

void Item::OnBelowKillHeight() {
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return;
    }
    WorldCoords coords = GetCoords();
    // The item is moved only if the ground step succeeds; otherwise it stays where it is and is
    // not destroyed here.
    if (coords.GetOrigin().TranslateOnGround(Vec3())) {
        world->MoveEntity(this, coords);
    }
}

void Item::InitialUpdate() {
    // Must come before the base update, so that the replica record and its seed are set by the
    // time that runs.
    EnsureReplicaInfo();
    Actor::InitialUpdate();
}

void Item::WriteReplicationData(NetPacketWriter& writer) const {
    Actor::WriteReplicationData(writer);
    // Written after the base data; ReadReplicationData must read in the same order or the packet
    // falls out of step.
    replica_.WritePacket(writer);
}

void Item::ReadReplicationData(NetPacketReader& reader) {
    Actor::ReadReplicationData(reader);
    // Kept apart from the live record until ApplyReplicationData, so reading a packet does not
    // change the item by itself.
    receivedReplica_.ReadPacket(reader);
}

void Item::ApplyReplicationData() {
    Actor::ApplyReplicationData();
    SetReplicaInfo(receivedReplica_);
}

void Item::SaveState(BinaryWriter& writer) const {
    Actor::SaveState(writer);
    replica_.WriteBinary(writer);
}

// Reads into a copy, so a failed read leaves the current record as it was. A successful one also
// marks it applied, and InitialUpdate then keeps the restored seed.
void Item::LoadState(MemoryReader& reader) {
    Actor::LoadState(reader);
    ItemReplicaInfo info = replica_;
    if (info.ReadBinary(reader)) {
        SetReplicaInfo(info);
    }
}

void Item::Update(int elapsedMs) {
    Actor::Update(elapsedMs);
    // Out of the world or with classification 0 the countdown stands still; it resumes from where
    // it stopped.
    if (!IsInWorld() || GetClassification() == 0) {
        return;
    }
    sparkleCountdownMs_ -= elapsedMs;
    if (sparkleCountdownMs_ < 0) {
        ShowSparkle();
        // Drawn afresh without carrying over the overrun, so a long frame shows one sparkle and
        // not several.
        sparkleCountdownMs_ = NextSparkleCountdown();
    }
}

void Item::ShowSparkle() {
    const std::string& sparkle = TheGameEngine().GetRaritySparkle(GetClassification());
    if (sparkle.empty()) {
        return;
    }
    auto* effect = ObjectManager::Instance().CreateObjectFromFile<EffectEntity>(sparkle);
    if (effect == nullptr) {
        return;
    }
    // A random point of the item's oriented mesh box, in its region.
    OrientedBox box;
    WorldCoords placement = GetCoords();
    // If the item has no box, the sparkle appears at the item's own origin.
    if (GetOrientedBox(box)) {
        placement.SetOrigin(WorldVec3(placement.GetOrigin().GetRegion(), box.RandomPoint()));
    }
    effect->StartEffect();
    // The effect's id is not kept, so the item has no hold on it after this.
    effect->AddToWorld(placement, true);
}

} // namespace GAME
