/*
 * Builds weapon items from records and looks after what hangs on them: sounds, a trail, a sample
 * projectile, enchantment effects and the lines of their description. Helper objects are held by
 * object id and looked up again at each use, with 0 meaning none. Load reads names and numbers and
 * creates the sounds and the projectile, while the trail comes into being when AttachTo puts the
 * weapon on an actor. An enchantment is laid over that state: SetEnchantment may replace tint and
 * trail and adds effects, and RemoveEnchantment puts the weapon's own look back. The kinds at the
 * end differ mainly in the table row and enchantment kind they pass up; the shield adds block
 * values that affixes scale.
 */
#include "Game/Items/Weapon.h"

#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/WeaponTrail.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/WeaponEnchantment.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Utility/Strings/Strings.h"

namespace GAME {

GAME_REGISTER_CLASS(Weapon, ItemEquipment);
GAME_REGISTER_CLASS(WeaponMelee, Weapon);
GAME_REGISTER_CLASS(WeaponMelee_Sword, WeaponMelee);
GAME_REGISTER_CLASS(WeaponMelee_Axe, WeaponMelee);
GAME_REGISTER_CLASS(WeaponMelee_Mace, WeaponMelee);
GAME_REGISTER_CLASS(WeaponHunting, Weapon);
GAME_REGISTER_CLASS(WeaponHunting_Bow, WeaponHunting);
GAME_REGISTER_CLASS(WeaponHunting_Spear, WeaponHunting);
GAME_REGISTER_CLASS(WeaponMagical, Weapon);
GAME_REGISTER_CLASS(WeaponMagical_Staff, WeaponMagical);
GAME_REGISTER_CLASS(WeaponArmor, Weapon);
GAME_REGISTER_CLASS(WeaponArmor_Shield, WeaponArmor);

namespace {

// The row is dereferenced without a check, so a class name passed here must have an entry in the
// equipment kind table.
const EquipmentKindRow& Kind(std::string_view className) {
    return *FindEquipmentKind(className);
}

SoundPak* FindSound(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<SoundPak>(id) : nullptr;
}

void PlayAt(uint32_t id, const WorldCoords& position) {
    if (SoundPak* sound = FindSound(id)) {
        sound->Play3D(position.GetOrigin(), false, true);
    }
}

// Gives null for id 0 or when the lookup finds no such object, so callers test the result instead
// of keeping pointers that could outlive the object.
template <class T>
T* Find(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<T>(id) : nullptr;
}

void Destroy(uint32_t id) {
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* object = id != 0 ? objects.GetObject(id) : nullptr) {
        objects.DestroyObject(object, __FILE__, __LINE__);
    }
}

/// An effect of the record, attached to the weapon; none when the record makes no effect.
uint32_t AttachEffect(Weapon& weapon, const std::string& recordName, bool start) {
    if (recordName.empty()) {
        return 0;
    }
    ObjectManager& objects = ObjectManager::Instance();
    auto* effect = objects.CreateObjectFromFile<EffectEntity>(recordName);
    if (effect == nullptr) {
        return 0;
    }
    weapon.AttachEntity(effect, Coords(), "");
    // The enchantment's standing effect starts at once; its active effect is attached stopped and
    // waits for BeginSwingEffects.
    if (start) {
        effect->StartEffect();
    } else {
        effect->StopEffect();
    }
    return effect->GetObjectId();
}

} // namespace

float Weapon::HeldScale(float characterWeaponScale, float baseScale) {
    float scale = characterWeaponScale * baseScale;
    if (scale <= 0.0f) {
        scale = std::max(scale, baseScale);
    }
    return scale > 0.0f ? scale : 1.0f;
}

Weapon::Weapon() : Weapon(Kind("Weapon"), static_cast<int32_t>(EnchantmentKind::Melee)) {}

Weapon::Weapon(const EquipmentKindRow& kind, int32_t enchantmentKind)
    : ItemEquipment(kind), enchantmentKind_(enchantmentKind) {}

// Ids that are 0 or no longer name an object are skipped by Destroy. Effects that
// RemoveEnchantment left fading in the world are not touched here, because it set their ids to 0.
Weapon::~Weapon() {
    for (uint32_t id :
         {swipeSoundId_, hitSoundId_, basicProjectileId_, trailId_, enchantmentEffectId_, enchantmentActiveEffectId_}) {
        Destroy(id);
    }
}

void Weapon::Load(const LoadTable& record) {
    ItemEquipment::Load(record);
    hitSoundId_ = CreateSound(record, "hitSound", "");
    swipeSoundId_ = CreateSound(record, "swipeSound", "");
    // Just the name is kept; AttachTo creates the trail from it, and RemoveEnchantment uses it to
    // bring the weapon's own trail back.
    weaponTrail_ = record.GetString("weaponTrail", "");
    basicProjectileName_ = record.GetString("basicProjectileName", "");
    // Kept only so that the projectile's resources preload with the weapon.
    if (!basicProjectileName_.empty()) {
        if (const auto* projectile =
                ObjectManager::Instance().CreateObjectFromFile<ProjectileBase>(basicProjectileName_)) {
            basicProjectileId_ = projectile->GetObjectId();
        }
    }
    piercingProjectile_ = record.GetFloat("piercingProjectile", 0.0f);
}

void Weapon::PreloadResources(bool withTextures) {
    ItemEquipment::PreloadResources(withTextures);
    for (uint32_t id : {swipeSoundId_, hitSoundId_}) {
        if (SoundPak* sound = FindSound(id)) {
            sound->RequestLoad(0);
        }
    }
    if (enchantment_) {
        enchantment_->PreloadResources(withTextures);
    }
    if (auto* projectile = Find<Entity>(basicProjectileId_)) {
        projectile->PreloadResources(withTextures);
    }
}

void Weapon::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    ItemEquipment::OnAnimationEvent(source, event);
}

// The enchantment's sound is played in addition to the weapon's own, not in place of it;
// PlayHitSound works the same way.
void Weapon::PlaySwipeSound(const WorldCoords& position) {
    if (enchantment_) {
        enchantment_->PlaySwipeSound(position);
    }
    PlayAt(swipeSoundId_, position);
}

void Weapon::PlayHitSound(const WorldCoords& position) {
    if (enchantment_) {
        enchantment_->PlayHitSound(position);
    }
    PlayAt(hitSoundId_, position);
}

// Unlike the sounds, an enchantment's projectile replaces the weapon's own, but an enchantment
// that names none leaves the weapon's in force.
const std::string& Weapon::GetBasicProjectileName() const {
    if (enchantment_ && !enchantment_->GetProjectileName().empty()) {
        return enchantment_->GetProjectileName();
    }
    return basicProjectileName_;
}

// Paired with EndSwingEffects. A weapon without a trail or an active effect passes through both
// without doing anything.
void Weapon::BeginSwingEffects() {
    if (auto* trail = Find<WeaponTrail>(trailId_)) {
        trail->Start();
    }
    if (auto* effect = Find<EffectEntity>(enchantmentActiveEffectId_)) {
        effect->StartEffect();
    }
}

void Weapon::EndSwingEffects() {
    if (auto* trail = Find<WeaponTrail>(trailId_)) {
        trail->Stop();
    }
    if (auto* effect = Find<EffectEntity>(enchantmentActiveEffectId_)) {
        effect->StopEffect();
    }
}

// Replaces the current trail, so at most one is attached. An empty name just removes it. The old
// trail is detached before it is destroyed, and the id is cleared first so that it stays 0 if the
// new record makes no trail.
void Weapon::SetWeaponTrail(const std::string& trailRecord) {
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* old = Find<Entity>(trailId_)) {
        DetachEntity(old);
        objects.DestroyObject(old, __FILE__, __LINE__);
    }
    trailId_ = 0;
    trailRecord_ = trailRecord;
    if (trailRecord.empty()) {
        return;
    }
    auto* trail = objects.CreateObjectFromFile<WeaponTrail>(trailRecord);
    if (trail == nullptr) {
        return;
    }
    trail->SetBounds(GetBounds(false), true);
    AttachEntity(trail, Coords(), "");
    trailId_ = trail->GetObjectId();
}

// Any earlier enchantment is taken off first, so tint, trail and effects do not pile up; an empty
// record name therefore means plain removal.
void Weapon::SetEnchantment(Actor& actor, const std::string& enchantmentRecord) {
    RemoveEnchantment(actor);
    if (enchantmentRecord.empty()) {
        return;
    }
    enchantment_ = std::make_unique<WeaponEnchantment>(enchantmentKind_);
    enchantment_->Load(enchantmentRecord);
    // Tint and trail are overridden only where the enchantment has its own; otherwise the weapon
    // keeps the look that RemoveEnchantment or AttachTo gave it.
    if (enchantment_->UsesTint()) {
        SetColor(enchantment_->GetTint());
    }
    if (!enchantment_->GetTrail().empty()) {
        SetWeaponTrail(enchantment_->GetTrail());
    }
    enchantmentEffectId_ = AttachEffect(*this, enchantment_->GetEffect(), true);
    enchantmentActiveEffectId_ = AttachEffect(*this, enchantment_->GetActiveEffect(), false);
}

// Without an enchantment this returns at once and leaves colour and trail alone. Otherwise it goes
// back to white and to the weapon's own trail, whether or not the enchantment had changed them.
void Weapon::RemoveEnchantment(Actor& actor) {
    if (!enchantment_) {
        return;
    }
    enchantment_.reset();
    SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    SetWeaponTrail(weaponTrail_);
    ObjectManager& objects = ObjectManager::Instance();
    // The loop runs over pointers to the members so that it can zero them as well. Once an id is
    // 0, neither a later swing nor the destructor reaches an effect that was handed to the world.
    for (uint32_t* id : {&enchantmentEffectId_, &enchantmentActiveEffectId_}) {
        if (auto* effect = Find<EffectEntity>(*id)) {
            DetachEntity(effect);
            effect->StopEffect();
            // In the world the effect fades where the weapon was; in a menu scene it goes at once.
            if (actor.IsInWorld()) {
                effect->AddToWorld(GetCoords(), true);
            } else {
                objects.DestroyObject(effect, __FILE__, __LINE__);
            }
        }
        *id = 0;
    }
}

// The rarity colour code is put in front of the text itself, whereas AppendNameLine passes the
// rarity as the line's style.
std::wstring Weapon::GetDisplayName(bool flag) const {
    std::wstring name = TheGameEngine().GetRarityColor(GetClassification());
    name += FormatName("RandomMagicalWeaponFormat", "CommonWeaponFormat");
    return TrimWideSpaces(StripLineBreakCodes(name));
}

void Weapon::AppendNameLine(std::vector<DescriptionLine>& lines) const {
    const int32_t style = TheGameEngine().GetRarityTextStyle(GetClassification());
    lines.emplace_back(style, TrimWideSpaces(FormatName("RandomMagicalWeaponFormat", "CommonWeaponFormat")), false);
}

void Weapon::AppendAttributeLines(std::vector<DescriptionLine>& lines) const {
    StoreLines store;
    DescribeStores(store);
    // The first damage and character lists form the upper block in style 12; what follows the
    // blank line is in style 13.
    AppendStyled(store.damage[0], 12, lines);
    AppendStyled(store.character[0], 12, lines);
    AppendBlankLine(lines);
    AppendStyled(store.damage[1], 13, lines);
    AppendStyled(store.damage[2], 13, lines);
    AppendStyled(store.defense[0], 13, lines);
    AppendStyled(store.defense[1], 13, lines);
    for (const DescriptionLines& list : store.retaliation) {
        AppendStyled(list, 13, lines);
    }
    AppendStyled(store.character[1], 13, lines);
    AppendStyled(store.skill, 13, lines);
    // If the lists after the separator are all empty, the blank line would end the description, so
    // it is dropped.
    DropTrailingBlank(lines);
}

void Weapon::AttachTo(Actor& actor, const char* pointName) {
    // An actor that is not a Character has no weapon scale; the 0 makes HeldScale fall back to the
    // weapon's base scale.
    const float wearerScale = actor.IsA<Character>() ? static_cast<Character&>(actor).GetWeaponScale() : 0.0f;
    SetScale(HeldScale(wearerScale, GetBaseScale()));
    ItemEquipment::AttachTo(actor, pointName);
    // This puts on the weapon's own trail, so an enchantment with a trail has to be set after
    // attaching for its trail to show.
    SetWeaponTrail(weaponTrail_);
}

// The enchantment must go before the trail is cleared, because RemoveEnchantment puts the weapon's
// own trail back; in the other order the detached weapon would keep one. The scale returns to the
// base value without the wearer's factor.
void Weapon::DetachFrom(Actor& actor) {
    SetScale(GetBaseScale() > 0.0f ? GetBaseScale() : 1.0f);
    RemoveEnchantment(actor);
    SetWeaponTrail("");
    ItemEquipment::DetachFrom(actor);
}

// ---- The kinds -----------------------------------------------------------------------------

WeaponMelee::WeaponMelee() : Weapon(Kind("WeaponMelee"), 1) {}
// The number beside the row is the enchantment kind that SetEnchantment hands to
// WeaponEnchantment: 2 for the bow, 3 for the staff, 0 for the shield and 1 for the other kinds
// built here.
WeaponMelee_Sword::WeaponMelee_Sword() : WeaponMelee(Kind("WeaponMelee_Sword"), 1) {}
WeaponMelee_Axe::WeaponMelee_Axe() : WeaponMelee(Kind("WeaponMelee_Axe"), 1) {}
WeaponMelee_Mace::WeaponMelee_Mace() : WeaponMelee(Kind("WeaponMelee_Mace"), 1) {}
WeaponHunting::WeaponHunting() : Weapon(Kind("WeaponHunting"), 1) {}
WeaponHunting_Bow::WeaponHunting_Bow() : WeaponHunting(Kind("WeaponHunting_Bow"), 2) {}
WeaponHunting_Spear::WeaponHunting_Spear() : WeaponHunting(Kind("WeaponHunting_Spear"), 1) {}
WeaponMagical::WeaponMagical() : Weapon(Kind("WeaponMagical"), 1) {}
WeaponMagical_Staff::WeaponMagical_Staff() : WeaponMagical(Kind("WeaponMagical_Staff"), 3) {}
WeaponArmor::WeaponArmor() : Weapon(Kind("WeaponArmor"), 1) {}
WeaponArmor_Shield::WeaponArmor_Shield() : WeaponArmor(Kind("WeaponArmor_Shield"), 0) {}

// Differs from the weapon's layout in that the block line leads and the first defense list stands
// in style 12, ahead of the remaining damage lists.
void WeaponArmor::AppendAttributeLines(std::vector<DescriptionLine>& lines) const {
    StoreLines store;
    DescribeStores(store);
    AppendBlockLine(lines);
    AppendStyled(store.damage[0], 12, lines);
    AppendBlankLine(lines);
    AppendStyled(store.defense[0], 12, lines);
    AppendStyled(store.defense[1], 13, lines);
    AppendStyled(store.damage[1], 13, lines);
    AppendStyled(store.damage[2], 13, lines);
    for (const DescriptionLines& list : store.retaliation) {
        AppendStyled(list, 13, lines);
    }
    AppendStyled(store.character[1], 13, lines);
    AppendStyled(store.skill, 13, lines);
    DropTrailingBlank(lines);
}

uint32_t WeaponArmor_Shield::GetBlockRecoveryTime() const {
    // The record's value is multiplied by 1000 and the fraction cut off, so 1.5 becomes 1500.
    return static_cast<uint32_t>(blockRecoveryTime_ * 1000.0f);
}

void WeaponArmor_Shield::PlayBlockSound(const WorldCoords& position) {
    PlayAt(blockSoundId_, position);
}

void WeaponArmor_Shield::Load(const LoadTable& record) {
    WeaponArmor::Load(record);
    blockSoundId_ = CreateSound(record, "blockSound", "");
    // The loaded copies stay as they are, so that ApplyAffixExtras can start from them again;
    // blockChance_ and blockValue_ are the ones in effect.
    loadedBlockChance_ = blockChance_ = record.GetFloat("defensiveBlockChance", 0.0f);
    loadedBlockValue_ = blockValue_ = record.GetFloat("defensiveBlock", 0.0f);
    blockAbsorption_ = record.GetFloat("blockAbsorption", 0.0f);
    blockRecoveryTime_ = record.GetFloat("blockRecoveryTime", 0.0f);
    // Filled before affixes are applied, so the cost data holds the record's own block values.
    costInfo_.shield = {blockChance_, blockValue_, blockAbsorption_, blockRecoveryTime_};
}

void WeaponArmor_Shield::PreloadResources(bool withTextures) {
    WeaponArmor::PreloadResources(withTextures);
    if (SoundPak* sound = FindSound(blockSoundId_)) {
        sound->RequestLoad(0);
    }
}

// Prefix and suffix percentages are added together before they are applied, and a missing record
// counts as 0. A loaded chance of 30 with modifiers of 20 and 10 becomes 30 + 30 * 30 / 100 = 39,
// not the 39.6 that applying them in turn would give.
void WeaponArmor_Shield::ApplyAffixExtras(const LoadTable* prefixRecord, const LoadTable* suffixRecord) {
    const auto read = [](const LoadTable* record, const char* key) {
        return record != nullptr ? record->GetFloat(key, 0.0f) : 0.0f;
    };
    const float chancePercent =
        read(prefixRecord, "shieldBlockChanceModifier") + read(suffixRecord, "shieldBlockChanceModifier");
    const float blockPercent = read(prefixRecord, "shieldBlockModifier") + read(suffixRecord, "shieldBlockModifier");
    // Every rebuild starts from the loaded values, so applying a record twice changes nothing.
    blockChance_ = loadedBlockChance_;
    blockValue_ = loadedBlockValue_;
    if (chancePercent != 0.0f) {
        blockChance_ += blockChance_ * chancePercent / 100.0f;
    }
    if (blockPercent != 0.0f) {
        blockValue_ += blockValue_ * blockPercent / 100.0f;
    }
}

// Shows the block values in effect, with the affix modifiers included once ApplyAffixExtras has
// run.
void WeaponArmor_Shield::AppendBlockLine(std::vector<DescriptionLine>& lines) const {
    lines.emplace_back(12, LocalizationManager::Instance().Format("tagShieldBlockInfo", blockChance_, blockValue_),
                       false);
}

} // namespace GAME
