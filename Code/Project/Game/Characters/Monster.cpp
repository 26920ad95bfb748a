/*
 * Loads a monster from its record, runs its per-frame work and handles its death, on top of what
 * Character does at each stage. The record load fills the members first, then creates a
 * controller, then the skills, and hands the skill ids to that controller; this order matters
 * because each step looks up what the one before it made. The initial update ties the controller,
 * effects, sounds and boss volume to the monster's object id and raises the alive flag, which the
 * update and death code share. Speed caps and balance packs are looked up in the game engine when
 * asked for, by difficulty and by the stored balance level. The controller is held only by id, so
 * most controller services do nothing when that id names no ControllerMonster.
 */
#include "Game/Characters/Monster.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/AI/Controller.h"
#include "Game/AI/ControllerAIState.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/States/ControllerMonsterState.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Attributes/CharAttributeStore.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/WorldObjects/BoundingVolumeMusicEvent.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Prefetch.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Strings/Strings.h"

#include <algorithm>
#include <string_view>

namespace GAME {

GAME_REGISTER_CLASS(Monster, Character);

namespace {

// The order has to follow SpeedCapKeys: run, cast, attack, with the minimum before the maximum.
// All six fields are plain text pointers, so two swapped names would still compile and cap the
// wrong speed.
constexpr SpeedCapKeys kMonsterCapKeys{
    "monsterRunSpeedCapMin",       "monsterRunSpeedCapMax",    "monsterSpellCastSpeedCapMin",
    "monsterSpellCastSpeedCapMax", "monsterAttackSpeedCapMin", "monsterAttackSpeedCapMax",
};
constexpr SpeedCapKeys kBossCapKeys{
    "bossRunSpeedCapMin",       "bossRunSpeedCapMax",    "bossSpellCastSpeedCapMin",
    "bossSpellCastSpeedCapMax", "bossAttackSpeedCapMin", "bossAttackSpeedCapMax",
};

// The base attributes the speed caps are percentages of.
constexpr int32_t kRunSpeedAttribute = 11;
constexpr int32_t kAttackSpeedAttribute = 12;
constexpr int32_t kCastSpeedAttribute = 13;
// This and the next attribute have no part in the speed caps; the rollover text reads them for its
// health and mana lines.
constexpr int32_t kMaxLifeAttribute = 4;
constexpr int32_t kMaxManaAttribute = 5;
constexpr int32_t kConfusionKind = 42;

struct BossKill {
    std::string_view record;
    std::string_view achievement;
};

// Several records of one boss share an achievement. The whole path has to match, number included,
// so a further variant such as a fourth Hydra record needs a row of its own.
constexpr BossKill kBossKills[] = {
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_DragonLiche_57.dbr", "killdragon"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_DragonLiche_60.dbr", "killdragon"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_DragonLiche_63.dbr", "killdragon"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Hydra_60.dbr", "killhydra"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Hydra_63.dbr", "killhydra"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Hydra_66.dbr", "killhydra"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Manticore_50.dbr", "killmanticore"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Manticore_53.dbr", "killmanticore"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Manticore_56.dbr", "killmanticore"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Talos_44.dbr", "killtalos"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Talos_47.dbr", "killtalos"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Talos_50.dbr", "killtalos"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_GreekDarivoz_Megalesios_21.dbr", "killfirstdarivoz"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_EgyptDarivoz_Aktaios_27.dbr", "killseconddarivoz"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_ChinaDarivoz_Ormenos_38.dbr", "killthirddarivoz"},
    {"Records\\Creature\\Monster\\QuestBosses\\BOSS_Oskavarden_Rodovi_42.dbr", "killoskavarden"},
};

// The position in this list is the slot number passed to SetSpecialAttack. Each stem is joined
// with the key suffixes, so "specialAttack2" and "Timeout" give the record key
// "specialAttack2Timeout".
const char* kSpecialNames[Monster::kSpecialAttacks] = {"specialAttack", "specialAttack2", "specialAttack3",
                                                       "specialAttack4", "specialAttack5"};

// The keys of the controller's set-up, each read where it is handed to the controller.
constexpr const char* kAttackSkillKey = "attackSkillName";
// ConfigureController picks these by index (0 skill, 1 timeout, 2 delay, 3 chance, 4 range), and
// kSpecialKeyTypes in DescribeMonsterKeys runs parallel to them. A change of order has to be made
// in all three places.
constexpr const char* kSpecialKeySuffixes[] = {"SkillName", "Timeout", "Delay", "Chance", "Range"};
constexpr const char* kBuffSelfKeys[] = {"buffSelfSkillName", "buffSelf2SkillName", "buffSelf3SkillName"};
constexpr const char* kBuffOtherKeys[] = {"buffOtherSkillName", "buffOther2SkillName", "buffOther3SkillName"};
constexpr const char* kHealSkillKey = "healSkillName";
constexpr const char* kHealDelayKey = "healSkillDelay";
constexpr const char* kBerserkSkillKey = "berserkSkillName";
constexpr const char* kDyingSkillKey = "dyingSkillName";
constexpr const char* kInitialSkillKey = "initialSkillName";
constexpr const char* kChainInitialKey = "chainInitialSkill";
constexpr const char* kChainNextKey = "chainNextSkill";
constexpr const char* kChainBehaviorKey = "chainBehavior";

// The key table calls this to turn the record's word into the code kept in classification_, which
// is a plain integer; GetClassification casts it back.
int32_t ClassificationFromString(const std::string& word) {
    return static_cast<int32_t>(ParseMonsterClassification(word));
}

/// The range bands handed to the controller, always, with their defaults.
std::span<const RecordKey<MonsterRangeBands>> RangeBandKeys() {
    // By default the bands touch without a gap: 0 to 4, 4 to 8 and 8 to 16. The table is static,
    // so the returned span stays valid after the call.
    static constexpr RecordKey<MonsterRangeBands> kKeys[] = {
        {"shortRangeMin", &MonsterRangeBands::shortMin, 0.0f},
        {"shortRangeMax", &MonsterRangeBands::shortMax, 4.0f},
        {"mediumRangeMin", &MonsterRangeBands::mediumMin, 4.0f},
        {"mediumRangeMax", &MonsterRangeBands::mediumMax, 8.0f},
        {"longRangeMin", &MonsterRangeBands::longMin, 8.0f},
        {"longRangeMax", &MonsterRangeBands::longMax, 16.0f},
    };
    return kKeys;
}

} // namespace

// The comparison is exact, letter case included. ConfigureController casts the result straight to
// ChainBehavior, so these numbers have to agree with that enumeration.
int32_t ChainBehaviorFromString(const std::string& text) {
    if (text == "UseOnLeader") {
        return 1;
    }
    if (text == "UseOnSelf") {
        return 2;
    }
    return 0;
}

std::string BossKillAchievement(const std::string& recordName) {
    // Record names reach a monster spelled with either separator (the database stores
    // backslashes, records and tests name each other with "/"): both count as the same path.
    const std::string name = GetNormalizedPath(recordName);
    // Both sides go through the same normalization before they are compared, so the table can keep
    // the database's spelling. The first match wins, and no match gives an empty string, which
    // StartDying takes as nothing to report.
    for (const BossKill& kill : kBossKills) {
        if (name == GetNormalizedPath(kill.record)) {
            return std::string(kill.achievement);
        }
    }
    return {};
}

// The cap keys start with the common set so that GetSpeedCapKeys has something to refer to before
// a record is loaded. The defaults come from the same key table that Load reads.
Monster::Monster() : confusionFx_(std::make_unique<CharFxPak>()), speedCapKeys_(&kMonsterCapKeys) {
    balanceHandler_.SetOwner(this);
    SetRecordDefaults(RecordKeys(), *this);
}

// Takes the confusion effect off the monster before clearing its owner, then destroys the banners
// that are not the attached marker.
Monster::~Monster() {
    if (confusionFx_) {
        confusionFx_->Detach();
        confusionFx_->SetOwner(0);
    }
    ObjectManager& objects = ObjectManager::Instance();
    // The attached marker goes with the attached entities; a banner that is not attached is ours.
    for (uint32_t* id : {&petBannerId_, &selectionBannerId_}) {
        // For example, with pet banner 40, selection banner 41 and attached marker 41, only 40 is
        // destroyed here. Both ids are cleared either way.
        if (*id != 0 && *id != attachedMarkerId_) {
            if (Object* banner = objects.GetObject(*id)) {
                objects.DestroyObject(banner, __FILE__, __LINE__);
            }
        }
        *id = 0;
    }
}

// --- Record load ---

void Monster::Load(const LoadTable& record) {
    // The monster's own members carry no order among themselves, but the classification must be
    // known before the character's load, which reads the speed caps and sees the hero flag.
    ReadRecordKeys(RecordKeys(), record, *this);
    const MonsterClassification classification = GetClassification();
    if (classification == MonsterClassification::Hero || classification == MonsterClassification::Boss) {
        SetHero(true);
    }
    // A hero is flagged like a boss above but keeps the common monsters' caps; only the Boss
    // classification switches the keys. The pointer refers to file constants, so nothing has to be
    // freed.
    speedCapKeys_ = classification == MonsterClassification::Boss ? &kBossCapKeys : &kMonsterCapKeys;
    // Squared once here so that the per-frame music check can compare squared distances without
    // taking a root.
    musicRadiusSquared_ = musicRadius_ * musicRadius_;

    Character::Load(record);

    sounds_.Load(record);
    soundChances_.Load(record);
    ambientTimer_.Load(record);

    // Checked after the character's load, so a team that is already set by then is kept and only
    // an unset one becomes the monster team.
    if (!GetTeam().IsSet()) {
        SetTeam(TeamRelation::MonsterTeam());
    }

    ObjectManager& objects = ObjectManager::Instance();
    const bool client = gEngine != nullptr && gEngine->IsClient();
    // A second load of the same monster would otherwise leave its earlier controller behind. The
    // id is cleared as well, so a failed creation below leaves no stale id.
    if (Object* old = objects.GetObject(GetControllerId())) {
        objects.DestroyObject(old, __FILE__, __LINE__);
    }
    SetControllerId(0);
    Object* controller = nullptr;
    // A client's monster gets the stub controller and is not controlled locally. Elsewhere the
    // record's own controller is created, together with the skill services.
    if (client) {
        controller = objects.CreateObjectFromFile<ControllerBaseCharacter>(kStubController);
        SetLocallyControlled(false);
    } else {
        // A record that names something other than a controller leaves the monster without one.
        controller = objects.CreateObjectFromFile<Controller>(record.GetString("controller", kDefaultController));
        GetSkillManager().CreateSkillServices();
        SetLocallyControlled(true);
    }
    if (controller != nullptr) {
        SetControllerId(controller->GetObjectId());
    }

    // Raised before the skills load: a monster's skills are enabled as they are learned.
    SkillManager& skills = GetSkillManager();
    skills.SetMonsterOwner(true);
    // The skills have to exist before ConfigureController runs, because it finds them by name
    // among the monster's skills and passes on their ids.
    skills.LoadSkillsFromRecord(record, kMonsterSkillSlots);
    const uint32_t defaultAttackSkill = skills.CreateDefaultSkills();
    ConfigureController(record, defaultAttackSkill);

    ambientTimer_.Restart();
    if (gGameEngine != nullptr) {
        // The setting is a list with one effect record per pathing size, and the monster's size
        // index picks the entry. Without a game engine the effect pack stays unloaded.
        confusionFxPakName_ = gGameEngine->GetGameEngineTable().GetStringAt(
            "confusionDamageFxPak", static_cast<uint32_t>(GetPathingSizeIndex()), "");
        confusionFx_->Load(confusionFxPakName_);
    }
    record.GetStringArray("monsterMesh", meshVariants_);
    record.GetStringArray("monsterBaseTexture", baseTextureVariants_);
    record.GetStringArray("monsterBumpTexture", bumpTextureVariants_);
    perPartyMemberDrop_.baseName = perPartyMemberDropName_;
    // This comes after the controller's creation because the time is stored in the controller, not
    // in the monster. Zero, the default, means no limit is set.
    if (lifeTime_ != 0) {
        SetTimeToLive(lifeTime_);
    }
}

// One table serves three uses: the constructor takes the defaults from it, Load reads the record
// through it, and DescribeMonsterKeys lists it for registration. A member added as a row here is
// covered in all three.
std::span<const RecordKey<Monster>> Monster::RecordKeys() {
    static constexpr RecordKey<Monster> kKeys[] = {
        {"monsterClassification", &Monster::classification_, "", ClassificationFromString},
        {"MonsterMusic", &Monster::monsterMusic_, ""},
        {"MonsterMusicRadius", &Monster::musicRadius_, 0.0f},
        {"showStatusWidgetWhenPet", &Monster::showStatusWidgetWhenPet_, false},
        {"StatusIcon", &Monster::statusIcon_, ""},
        {"StatusIconRed", &Monster::statusIconRed_, ""},
        {"deathFromEnemyRange", &Monster::deathFromEnemyRange_, 0.0f},
        {"bossBoundingVolumes", &Monster::bossVolumesName_, ""},
        {"perPartyMemberDropItemName", &Monster::perPartyMemberDropName_, ""},
        {"lifeTime", &Monster::lifeTime_, 0},
        {"treasureProxyName", &Monster::treasureProxyName_, ""},
    };
    return kKeys;
}

namespace {

/// What a monster's load reads into its members and groups beside the character's keys, and what
/// it hands to a monster controller (read only when the monster has one).
void DescribeMonsterKeys(std::vector<RecordKeyRead>& reads) {
    using Type = LoadTableBinary::ValueType;
    // Lists the keys from the same tables and constants that the load uses, so the description
    // follows a renamed key. A key read in ConfigureController by other means has to be added by
    // hand, with its type.
    DescribeRecordKeys(Monster::RecordKeys(), reads);
    MonsterSoundPacks::Describe(reads);
    DescribeRecordKeys(MonsterSoundChances::RecordKeys(), reads);
    DescribeRecordKeys(AmbientSoundTimer::RecordKeys(), reads);
    DescribeRecordKeys(RangeBandKeys(), reads);
    for (const char* key : {kAttackSkillKey, kHealSkillKey, kBerserkSkillKey, kDyingSkillKey, kInitialSkillKey,
                            kChainInitialKey, kChainNextKey, kChainBehaviorKey}) {
        reads.push_back({key, Type::String});
    }
    reads.push_back({kHealDelayKey, Type::Float});
    for (int i = 0; i < 3; ++i) {
        reads.push_back({kBuffSelfKeys[i], Type::String});
        reads.push_back({kBuffOtherKeys[i], Type::String});
    }
    constexpr Type kSpecialKeyTypes[] = {Type::String, Type::Float, Type::Float, Type::Float, Type::String};
    for (const char* stem : kSpecialNames) {
        // Five stems with five suffixes give 25 keys, from "specialAttackSkillName" to
        // "specialAttack5Range".
        for (size_t k = 0; k < std::size(kSpecialKeySuffixes); ++k) {
            // The joined text is a temporary, so it goes through KeepRecordKeyName before being
            // put in the list, unlike the constant names above.
            reads.push_back({KeepRecordKeyName(std::string(stem) + kSpecialKeySuffixes[k]), kSpecialKeyTypes[k]});
        }
    }
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Monster, DescribeMonsterKeys);

// Turns the skill names of the record into ids and hands them to the controller slot by slot. It
// has to run after the skills are loaded. A controller that is no ControllerMonster, such as a
// client's stub, is left alone.
void Monster::ConfigureController(const LoadTable& record, uint32_t defaultAttackSkill) {
    ControllerMonster* controller = GetControllerMonster();
    if (controller == nullptr) {
        return;
    }
    const SkillManager& skills = GetSkillManager();
    // An empty name, or one the monster has no skill of, leaves the slot as it was.
    auto skillOf = [&record, &skills](const std::string& key) -> uint32_t {
        const std::string name = record.GetString(key, "");
        // Id 0 stands for no skill, which is why each use below tests the result before setting a
        // slot.
        return name.empty() ? 0 : skills.GetSkillIdByName(name);
    };
    if (defaultAttackSkill != 0) {
        controller->SetDefaultAttackSkill(defaultAttackSkill);
    }
    if (const uint32_t id = skillOf(kAttackSkillKey)) {
        controller->SetAttackSkill(id);
    }
    for (int i = 0; i < kSpecialAttacks; ++i) {
        const std::string stem = kSpecialNames[i];
        // The skill decides whether the slot is used at all. Without one, its timeout, delay,
        // chance and range are not read, and the later slots keep their own numbers: with only the
        // third filled in, index 2 is set.
        const uint32_t id = skillOf(stem + kSpecialKeySuffixes[0]);
        if (id == 0) {
            continue;
        }
        // The record gives seconds and the controller takes milliseconds: 2.5 becomes 2500. The
        // cast saturates because converting an out-of-range float to an integer directly is
        // undefined.
        const auto timeoutMs = SaturatingCast<int32_t>(record.GetFloat(stem + kSpecialKeySuffixes[1], 0.0f) * 1000.0f);
        const auto delayMs = SaturatingCast<int32_t>(record.GetFloat(stem + kSpecialKeySuffixes[2], 0.0f) * 1000.0f);
        // Unlike the two times, the chance is passed on in the record's own scale, without the
        // factor of 1000.
        const auto chance =
            static_cast<int32_t>(SaturatingCast<uint32_t>(record.GetFloat(stem + kSpecialKeySuffixes[3], 0.0f)));
        controller->SetSpecialAttack(i, id, timeoutMs, delayMs, chance,
                                     ParseDistanceProfile(record.GetString(stem + kSpecialKeySuffixes[4], "")));
    }
    for (int i = 0; i < 3; ++i) {
        if (const uint32_t id = skillOf(kBuffSelfKeys[i])) {
            controller->SetBuffSelfSkill(i, id);
        }
        if (const uint32_t id = skillOf(kBuffOtherKeys[i])) {
            controller->SetBuffOtherSkill(i, id);
        }
    }
    // The heal delay is the one time here whose default is not zero: a record without the key
    // gives 3.0 seconds, passed as 3000.
    if (const uint32_t id = skillOf(kHealSkillKey)) {
        controller->SetHealSkill(id, SaturatingCast<int32_t>(record.GetFloat(kHealDelayKey, 3.0f) * 1000.0f));
    }
    if (const uint32_t id = skillOf(kBerserkSkillKey)) {
        controller->SetBerserkSkill(id);
    }
    if (const uint32_t id = skillOf(kDyingSkillKey)) {
        controller->SetDyingSkill(id);
    }
    if (const uint32_t id = skillOf(kInitialSkillKey)) {
        controller->SetInitialSkill(id);
    }
    // The bands are set even when the record names none of them, in which case the controller
    // receives the table's defaults.
    MonsterRangeBands bands;
    ReadRecordKeys(RangeBandKeys(), record, bands);
    controller->SetRangeBands(bands);
    const uint32_t chainInitial = skillOf(kChainInitialKey);
    const uint32_t chainNext = skillOf(kChainNextKey);
    // The null default tells a missing key from an unknown word. A missing key keeps the
    // controller's present behavior, while an unknown word becomes 0. The test also has to come
    // before the conversion, as a string cannot be built from null.
    const char* chainText = record.GetString(kChainBehaviorKey, nullptr);
    const ChainBehavior behavior = chainText != nullptr ? static_cast<ChainBehavior>(ChainBehaviorFromString(chainText))
                                                        : controller->GetChainBehavior();
    // The setter takes all three values at once, so any the record leaves out are filled in with
    // what the controller already holds. Passing 0 instead would overwrite them.
    controller->SetChainSkills(chainInitial != 0 ? chainInitial : controller->GetChainInitialSkill(),
                               chainNext != 0 ? chainNext : controller->GetChainNextSkill(), behavior);
}

// Requests the sounds and the confusion effect ahead of their use. Packs the record does not name
// come back null and are skipped.
void Monster::PreloadResources(bool withTextures) {
    Character::PreloadResources(withTextures);
    for (MonsterSound sound :
         {MonsterSound::Ambient, MonsterSound::Alert, MonsterSound::Rally, MonsterSound::Rampage}) {
        if (SoundPak* pack = sounds_.Get(sound)) {
            pack->RequestLoad(0);
        }
    }
    confusionFx_->RequestLoad();
}

// --- Initial and per-frame update ---

void Monster::InitialUpdate() {
    // The controller learns whose it is before the character's initial update runs. Load creates
    // it without giving it a parent.
    if (Controller* controller = GetController()) {
        controller->SetParentId(GetObjectId());
    }
    Character::InitialUpdate();
    // The owner is set here, well before the effect is attached further down, since the attachment
    // needs an entity to belong to.
    confusionFx_->SetOwner(GetObjectId());
    if (!bossVolumesName_.empty()) {
        ObjectManager& objects = ObjectManager::Instance();
        // The volume is told which monster is its boss before its volumes are attached. A record
        // that names something else creates nothing, and the monster goes on without one.
        if (auto* volume = objects.CreateObjectFromFile<BoundingVolumeBossMonster>(bossVolumesName_)) {
            AttachEntity(volume, Coords::Identity(), "");
            volume->SetBoss(GetObjectId());
            volume->AttachVolumes(*this);
        }
    }
    for (MonsterSound sound : {MonsterSound::Alert, MonsterSound::Rally, MonsterSound::Rampage, MonsterSound::Flee}) {
        if (const uint32_t id = sounds_.GetId(sound); id != 0) {
            AddNetSound(id);
        }
    }
    confusionFx_->Attach();
    ApplyAppearanceVariant();
    savedTeam_ = TeamRelation::MonsterTeam();
    StartPendingAction();
    // A monster that enters the world already dead does not raise the flag, so neither this call
    // nor Update starts its alive sound.
    if (GetLifeState() != LifeState::Dead) {
        alive_ = true;
        PlayAliveSound();
    }
    if (ControllerMonster* controller = GetControllerMonster()) {
        controller->SetTreasureProxy(treasureProxyName_, false);
    }
    // Balance events that arrive before the initial update are ignored, so the current level has
    // to be fetched here.
    balanceLevel_ = TheGameEngine().GetBalanceLevel();
    // The bio rebuilds its statistics with the balance packs on its next update.
    GetBio().MarkStatsDirty();
}

// Chooses the look from the object id, not from a random roll, so the same id and lists give the
// same look each time. The first list that is not empty, in the order mesh, base, bump, sets the
// index, and the later lists follow it.
void Monster::ApplyAppearanceVariant() {
    const uint32_t n = GetObjectId();
    if (!meshVariants_.empty()) {
        const size_t i = n % meshVariants_.size();
        SetMesh(meshVariants_[i]);
        // Textures pair with meshes by position. With id 7 and three meshes, i is 1: a base
        // texture list of two gives its second entry, while a list of one has no entry 1 and the
        // base texture is left as it was.
        if (i < baseTextureVariants_.size()) {
            SetBaseTexture(baseTextureVariants_[i]);
        }
        if (i < bumpTextureVariants_.size()) {
            SetBumpTexture(bumpTextureVariants_[i]);
        }
    } else if (!baseTextureVariants_.empty()) {
        const size_t i = n % baseTextureVariants_.size();
        SetBaseTexture(baseTextureVariants_[i]);
        if (i < bumpTextureVariants_.size()) {
            SetBumpTexture(bumpTextureVariants_[i]);
        }
    } else if (!bumpTextureVariants_.empty()) {
        SetBumpTexture(bumpTextureVariants_[n % bumpTextureVariants_.size()]);
    }
}

// Starts the sound at the monster's position and then attaches it to the entity, so it is tied to
// the monster and not to the starting point. Outside the world there is no place to play it.
void Monster::PlayAliveSound() {
    SoundPak* alive = sounds_.Get(MonsterSound::Alive);
    if (alive == nullptr || !IsInWorld()) {
        return;
    }
    alive->Play3D(GetCoords().GetOrigin(), true, false);
    alive->AttachPlayingToEntity(GetObjectId());
}

void Monster::PrefetchForUpdate(int step) const {
    Character::PrefetchForUpdate(step);
    // The range starts where the Character part ends and covers the rest of a Monster, which
    // relies on Character being laid out first. Members that a derived class adds lie beyond it.
    if (step == 0) {
        // The character's part is asked for above; the monster's own members follow it.
        PrefetchBytes(reinterpret_cast<const char*>(this) + sizeof(Character), sizeof(Monster) - sizeof(Character));
    }
}

void Monster::Update(int elapsedMs) {
    Character::Update(elapsedMs);
    // While the spawn place has no region, the present position is taken as the spawn place. It
    // stands before the CanAct test, so it also happens for a monster that cannot act.
    if (GetSpawnCoords().GetRegion() == nullptr) {
        SetSpawnCoords(GetCoords());
    }
    // All that follows, from sounds and the leader to music, stops while the monster cannot act.
    // The character's own update has already run.
    if (!CanAct()) {
        return;
    }
    // Starts the alive sound again when it has ended, or when the monster was not yet in the world
    // at its initial update. Die lowers the flag, which keeps this from starting the sound for a
    // dead monster.
    if (alive_) {
        SoundPak* alive = sounds_.Get(MonsterSound::Alive);
        if (alive != nullptr && IsInWorld() && !alive->IsPlaying()) {
            PlayAliveSound();
        }
    }
    if (ambientTimer_.Update(elapsedMs)) {
        PlayAmbientSound();
        // The timer is restarted after each time it fires, even when the monster has no ambient
        // sound to play.
        ambientTimer_.Restart();
    }
    if (leaderId_ != 0) {
        UpdateLeader(elapsedMs);
    }
    UpdateMonsterMusic();
}

void Monster::UpdateMonsterMusic() {
    if (monsterMusic_.empty() || TheGameEngine().GetLocalPlayerId() == 0) {
        return;
    }
    auto* player = ObjectManager::Instance().GetObject<Player>(TheGameEngine().GetLocalPlayerId());
    if (player == nullptr) {
        return;
    }
    const Vec3 d = player->GetCoords().GetOrigin() - GetCoords().GetOrigin();
    // The test is strict and uses the squared radius. With a radius of 10, a player 6 and 8 units
    // away on two axes has 36 + 64 = 100, which is not below 100, so no music is requested. The
    // default radius of 0 never passes. The request is repeated on each update while the player is
    // in range.
    if (d.LengthSquared() < musicRadiusSquared_) {
        player->RequestMonsterMusic(GetObjectId(), monsterMusic_);
    }
}

void Monster::PlayAmbientSound() {
    if (SoundPak* ambient = sounds_.Get(MonsterSound::Ambient)) {
        ambient->Play3D(GetCoords().GetOrigin(), false, false);
    }
}

void Monster::OnGameBalanceLevel(const GameEvent_GameBalanceLevel& event) {
    // Proxies load monsters on the level-loading thread; the initial update reads the level anyway.
    if (!IsInitialUpdateDone()) {
        return;
    }
    balanceLevel_ = event.balanceLevel;
    GetBio().MarkStatsDirty();
    // Rebuilds the statistics at once, with no time passing, instead of leaving them marked until
    // the bio's next update as InitialUpdate does.
    GetBio().Update(this, 0);
}

// --- Sounds ---

SoundPak* Monster::GetAlertSound() const {
    return sounds_.Get(MonsterSound::Alert);
}
SoundPak* Monster::GetRallySound() const {
    return sounds_.Get(MonsterSound::Rally);
}
SoundPak* Monster::GetRampageSound() const {
    return sounds_.Get(MonsterSound::Rampage);
}
SoundPak* Monster::GetFleeSound() const {
    return sounds_.Get(MonsterSound::Flee);
}
SoundPak* Monster::GetPetAttackSound() const {
    return sounds_.Get(MonsterSound::PetAttack);
}
SoundPak* Monster::GetPetAcknowledgeSound() const {
    return sounds_.Get(MonsterSound::PetAcknowledge);
}
SoundPak* Monster::GetAliveSound() const {
    return sounds_.Get(MonsterSound::Alive);
}

// --- Death ---

void Monster::StartDying() {
    // Reports the boss achievement as soon as dying starts, not when Die runs. The name is the
    // common prefix, a dot and the table's name, as in ".killhydra" after the prefix, with full
    // progress of 100.
    Character::StartDying();
    const std::string achievement = BossKillAchievement(GetObjectNameString());
    if (!achievement.empty()) {
        TheEngine().ReportAchievementProgress(std::string(PlayStats::kAchievementPrefix) + "." + achievement, 100.0f);
    }
}

void Monster::Die() {
    Character::Die();
    SetDisplayedAsQuestItem(false);
    TheGameEngine().RemovePlayerPet(GetObjectId());
    // The gear falls hands first: left hand, right hand, head, neck, both fingers, torso, lower body
    // and forearm. The rows are those of the gear roll, the codes those of the equipment slots.
    struct GearDrop {
        size_t row;
        int32_t slot;
    };
    // The first number indexes the gear ids, the second is the slot the item falls from. Rows 7
    // and 8 are the two fingers, which share slot 7, so the slot alone does not tell which ring is
    // meant.
    constexpr GearDrop kDrops[] = {{5, 2}, {6, 1}, {0, 5}, {1, 6}, {7, 7}, {8, 7}, {2, 3}, {3, 4}, {4, 8}};
    const auto gear = GetRandomGearIds();
    for (const GearDrop& drop : kDrops) {
        const uint32_t id = gear[drop.row];
        // An id can be set while its object no longer exists, so the object is looked up as well
        // before the drop.
        if (id == 0 || ObjectManager::Instance().GetObject(id) == nullptr) {
            continue;
        }
        DropItemFromEquipLocation(id, drop.slot, true);
    }
    // Lowered along with stopping the sound; left raised, it would let Update start the alive
    // sound again.
    alive_ = false;
    if (SoundPak* alive = sounds_.Get(MonsterSound::Alive)) {
        alive->StopAndDetach();
        alive->FadeOut(250);
    }
    TheEngine().RemoveForcedEntity(GetObjectId());
    RemoveAllBanners();
}

// The kill is recorded only when the last attacker's id belongs to a Player. For any other
// attacker this does nothing.
void Monster::OnDeathFinished() {
    if (auto* player = ObjectManager::Instance().GetObject<Player>(GetCombatManager().GetLastAttacker())) {
        player->RecordMonsterKill(GetObjectId());
    }
}

// The monster keeps no confusion state of its own here: the value goes to the controller's current
// state, which decides what follows. Without a ControllerMonster or a state it is dropped.
void Monster::OnConfused(float value) {
    if (ControllerMonster* controller = GetControllerMonster()) {
        if (ControllerAIState* state = controller->GetCurrentState()) {
            state->OnConfuse(SaturatingCast<int32_t>(value));
        }
    }
}

// The character handles every kind first. Only confusion has an extra effect pack here, switched
// on by StartDamageFx and off again by this method.
void Monster::StopDamageFx(int32_t kind) {
    Character::StopDamageFx(kind);
    if (kind == kConfusionKind) {
        confusionFx_->SetActive(false);
    }
}

void Monster::StartDamageFx(int32_t kind) {
    Character::StartDamageFx(kind);
    if (kind == kConfusionKind) {
        confusionFx_->SetActive(true);
    }
}

bool Monster::UsesLightweightSetup() const {
    // True only away from a client and for a monster that was not restored from level state. A
    // missing engine counts as not being a client.
    return !(gEngine != nullptr && gEngine->IsClient()) && !IsRestoredFromLevelState();
}

// f is the share left after c percent is taken off, and the result is 0 unless a as a percentage
// of b, scaled by f, exceeds d by more than 5. With a 50, b 100, c 20 and d 30, f is 0.8 and 40
// beats 35, so the time is (1000 + 1.5) * 0.8, about 801. With d 50, 40 stays under 55 and the
// result is 0.
int32_t Monster::ComputeKnockdownTime(float a, float b, float c, float d) {
    const float f = 1.0f - 0.01f * c;
    if ((a / b) * 100.0f * f <= d + 5.0f) {
        return 0;
    }
    return SaturatingCast<int32_t>((1000.0f + 3.0f * a / b) * f);
}

// --- Caps and balance ---

float Monster::GetDefenseCap() const {
    const GameEngine& rules = TheGameEngine();
    return rules.GetGameEngineTable().GetFloatAt("monsterDefenseCap", static_cast<uint32_t>(rules.GetDifficulty()),
                                                 0.0f);
}

// Holds a speed between two percentages of the base attribute. With a base of 2, a minimum of 50
// and a maximum of 150, the limits are 1 and 3, so 3.6 becomes 3 and 0.4 becomes 1.
float Monster::CapSpeed(float value, const char* minKey, const char* maxKey, int32_t attribute) const {
    const GameEngine& rules = TheGameEngine();
    const LoadTable& table = rules.GetGameEngineTable();
    const auto difficulty = static_cast<uint32_t>(rules.GetDifficulty());
    const float minimum = table.GetFloatAt(minKey, difficulty, 0.0f);
    const float maximum = table.GetFloatAt(maxKey, difficulty, 0.0f);
    // Both limits have to be set for the current difficulty. If either is missing or zero the
    // speed is returned unchanged, so a maximum alone caps nothing. The negated form also turns
    // away a value that is not a number.
    if (!(minimum > 0.0f) || !(maximum > 0.0f)) {
        return value;
    }
    const float base = GetBio().GetBioStore().GetBaseValue(attribute);
    // The maximum is applied last, so it wins if the record's minimum is the larger of the two.
    return std::min(std::max(value, minimum * 0.01f * base), maximum * 0.01f * base);
}

float Monster::CapRunSpeed(float speed) const {
    return CapSpeed(speed, speedCapKeys_->runMin, speedCapKeys_->runMax, kRunSpeedAttribute);
}

float Monster::CapSpellCastSpeed(float speed) const {
    return CapSpeed(speed, speedCapKeys_->castMin, speedCapKeys_->castMax, kCastSpeedAttribute);
}

float Monster::CapAttackSpeed(float speed) const {
    return CapSpeed(speed, speedCapKeys_->attackMin, speedCapKeys_->attackMax, kAttackSpeedAttribute);
}

// The six balance operations below fetch their pack through this virtual method, so Pet changes
// all of them by overriding it alone. A null pack means no balance is applied.
AttributePak* Monster::GetBalancePak() const {
    return TheGameEngine().GetMonsterAttributePak();
}

// Uses the level stored in the monster, not the engine's current one. It changes at the initial
// update and on the balance event, both of which mark the statistics for a rebuild.
void Monster::ApplyBalanceCharAttributes(CharacterStats& stats) {
    if (AttributePak* pak = GetBalancePak()) {
        pak->ApplyCharAttributes(stats, static_cast<uint32_t>(balanceLevel_));
    }
}

void Monster::ApplyBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) {
    if (AttributePak* pak = GetBalancePak()) {
        pak->ApplySkillAttributes(accumulator, static_cast<uint32_t>(balanceLevel_));
    }
}

void Monster::ApplyBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) {
    if (AttributePak* pak = GetBalancePak()) {
        pak->ApplyDefense(accumulator, static_cast<uint32_t>(balanceLevel_));
    }
}

void Monster::ApplyBalanceDamageAttributes(CombatAttributeAccumulator& accumulator) {
    if (AttributePak* pak = GetBalancePak()) {
        pak->ApplyDamage(accumulator, static_cast<uint32_t>(balanceLevel_));
    }
}

void Monster::ApplyBalanceModifierAttributes(CombatAttributeAccumulator& accumulator) {
    if (AttributePak* pak = GetBalancePak()) {
        pak->ApplyDamageModifiers(accumulator, static_cast<uint32_t>(balanceLevel_));
    }
}

void Monster::ApplyBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) {
    if (AttributePak* pak = GetBalancePak()) {
        pak->ApplyRetaliation(accumulator, static_cast<uint32_t>(balanceLevel_));
    }
}

// --- Texts ---

std::wstring Monster::GetDisplayName(bool flag) const {
    // The color text comes first so that it applies to the name after it.
    std::wstring name = TheGameEngine().GetMonsterClassColor(classification_);
    name += LocalizationManager::Instance().Format("SimpleStringFormat", GetDescription());
    // Trimmed last, so spaces left at the ends once the line break codes are gone are removed too.
    return TrimWideSpaces(StripLineBreakCodes(name));
}

void Monster::AppendRolloverText(int32_t style, std::vector<DescriptionLine>& lines) const {
    LocalizationManager& texts = LocalizationManager::Instance();
    lines.emplace_back(style, texts.Format("SkillPetDescriptionHealth", GetAttribute(kMaxLifeAttribute)), false);
    const float mana = GetAttribute(kMaxManaAttribute);
    // Health is listed for every monster, but mana only when there is some, so a creature without
    // mana shows no zero line.
    if (mana > 0.0f) {
        lines.emplace_back(style, texts.Format("SkillPetDescriptionMana", mana), false);
    }
    lines.emplace_back(0, L" ", false);
    // Skill lines take the place of the damage lines: once any have been added, the text ends
    // here.
    if (AppendPetSkillLines(style, lines)) {
        return;
    }
    // The combat manager answers only through a mutable character; reading it changes nothing.
    auto& self = const_cast<Monster&>(*this);
    float minimum = 0.0f;
    float maximum = 0.0f;
    self.GetCombatManager().GetHandDamageRange(minimum, maximum);
    // One positive bound is enough to show damage. A range of 7 to 7 uses the single-number text
    // and 4 to 9 the two-number one; 0 to 0 adds neither a line nor the spacer.
    if (minimum > 0.0f || maximum > 0.0f) {
        if (minimum == maximum) {
            lines.emplace_back(style, texts.Format("SkillPetDescriptionDamageMinOnly", minimum), false);
        } else {
            lines.emplace_back(style, texts.Format("SkillPetDescriptionDamageMinMax", minimum, maximum), false);
        }
        lines.emplace_back(0, L" ", false);
    }
}

// --- Controller services ---

ControllerMonster* Monster::GetControllerMonster() const {
    // Looked up by id at each call and not kept as a pointer, because the controller can be
    // replaced by a stub or destroyed during the monster's life.
    return ObjectManager::Instance().GetObject<ControllerMonster>(GetControllerId());
}

void Monster::SetTimeToLive(int32_t ms) {
    if (ControllerMonster* controller = GetControllerMonster()) {
        controller->SetLifetime(ms);
    }
}

// Changes only what the controller holds. GetTreasureProxyName goes on answering the name from the
// record, which InitialUpdate passes on with replace set to false.
void Monster::SetTreasureProxyName(const std::string& recordName, bool replace) {
    if (ControllerMonster* controller = GetControllerMonster()) {
        controller->SetTreasureProxy(recordName, replace);
    }
}

void Monster::CopyThreatFrom(Monster& other) {
    ControllerMonster::CopyThreatFrom(other, *this);
}

void Monster::ClearThreat() {
    if (ControllerMonster* controller = GetControllerMonster()) {
        controller->ClearThreat();
    }
}

uint32_t Monster::ReplaceControllerWithStub() {
    if (GetControllerMonster() == nullptr) {
        return 0;
    }
    // The old controller is not destroyed, unlike in Load: the caller receives its id and can hand
    // it back through SetController. The id is read before the stub's is stored, and is answered
    // even if no stub could be made.
    const uint32_t old = GetControllerId();
    const auto* stub = ObjectManager::Instance().CreateObjectFromFile<ControllerBaseCharacter>(kStubController);
    SetControllerId(stub != nullptr ? stub->GetObjectId() : 0);
    return old;
}

void Monster::SetController(uint32_t controllerId) {
    SetControllerId(controllerId);
    // The id is stored even when no controller has it; only an existing one is given this monster
    // as its parent, which InitialUpdate otherwise does.
    if (auto* controller = ObjectManager::Instance().GetObject<Controller>(controllerId)) {
        controller->SetParentId(GetObjectId());
    }
}

} // namespace GAME
