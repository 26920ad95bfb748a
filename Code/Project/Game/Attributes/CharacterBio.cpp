/*
 * Keeps a character's life and mana: builds its statistics, moves both pools as time passes, and
 * saves and replicates them. RebuildStats sums the bio store and then the character's other
 * sources into stats_, from which the maxima and regeneration come. Update rebuilds when something
 * changed, rescales the pools, then adds regeneration and stored amounts and takes drains. The
 * regeneration equations read their inputs back through GetVariable, so those members have to be
 * set before an evaluation. Until tracking_ is set by damage, a drain or a base value change,
 * Update simply holds both pools full.
 */
#include "Game/Attributes/CharacterBio.h"

#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Attributes/GameDifficulty.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/SharedEquation.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// The statistics kind under which regenerated life is counted.
constexpr int32_t kRegenerationHealKind = 3;
// Plain integer forms of the statistics, in the same numbering as CharAttribute::GetType, so they
// serve both the bio store's lookups and the statistics' own calls.
constexpr int32_t kStrength = StatIndex(CharacterStat::Strength);
constexpr int32_t kDexterity = StatIndex(CharacterStat::Dexterity);
constexpr int32_t kIntelligence = StatIndex(CharacterStat::Intelligence);
constexpr int32_t kLife = StatIndex(CharacterStat::Life);
constexpr int32_t kMana = StatIndex(CharacterStat::Mana);

/// Whole, non-negative and within range: the replication record carries unsigned integers.
uint32_t ToWire(float value) {
    // Written as a negated comparison so that NaN also ends here; casting NaN or a negative float
    // to an unsigned integer is undefined.
    if (!(value > 0.0f)) {
        return 0;
    }
    // The bound is 2 to the power 32, which a float holds exactly, whereas UINT32_MAX would be
    // rounded up to it. Below the bound the fraction is cut, so 99.9 is sent as 99 and 0.5 as 0.
    if (value >= 4294967296.0f) {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

/// What a storage or drain moves in one tick: a fixed share of the maximum per millisecond, and
/// everything at once for a rate of 0 (which would otherwise divide by zero).
float FeedAmount(float total, float timeMs, float elapsedMs, float pool) {
    if (!(timeMs > 0.0f)) {
        return std::max(pool, 0.0f);
    }
    // With a total of 1000, a time of 5000 ms and a tick of 100 ms, 20 is moved, or 12 if the pool
    // holds only 12. The outer maximum keeps a negative pool from moving anything backwards.
    return std::max(std::min(total / timeMs * elapsedMs, pool), 0.0f);
}

} // namespace

CharacterBio::CharacterBio() = default;
CharacterBio::~CharacterBio() = default;

// Called back by the equations while they evaluate. It returns whatever the members hold at that
// moment, and false for an unknown name, leaving the value untouched.
bool CharacterBio::GetVariable(const std::string& name, float& value) {
    if (name == "elapsedTime") {
        value = elapsedTime_;
    } else if (name == "lifeRegen") {
        value = lifeRegen_;
    } else if (name == "lifeRegenMod") {
        value = lifeRegenMod_;
    } else if (name == "lifeTotal") {
        value = lifeTotal_;
    } else if (name == "manaRegen") {
        value = manaRegen_;
    } else if (name == "manaRegenMod") {
        value = manaRegenMod_;
    } else if (name == "manaTotal") {
        value = manaTotal_;
    } else if (name == "intelligence") {
        value = intelligence_;
    } else if (name == "charLevel") {
        value = static_cast<float>(charLevel_);
    } else {
        return false;
    }
    return true;
}

// A reserve of 200 with a reduction of 25 percent holds back 150.
float CharacterBio::GetReservedMana() const {
    const float reserve = stats_.GetTotal(CharacterStat::ManaLimitReserve);
    const float reduction = stats_.GetTotal(CharacterStat::ManaLimitReserveReduction);
    return reserve * (1.0f - reduction / 100.0f);
}

float CharacterBio::UsableMaxMana(float manaTotal) const {
    const float reserve = stats_.GetTotal(CharacterStat::ManaLimitReserve);
    const float reduction = stats_.GetTotal(CharacterStat::ManaLimitReserveReduction);
    // The same reserve taken off a maximum: 1000 with 200 reserved and a 25 percent reduction
    // gives 1000 + 200 x (0.25 - 1) = 850. A reserve larger than the maximum gives 0, not a
    // negative limit.
    return std::max(manaTotal + reserve * (reduction * 0.01f - 1.0f), 0.0f);
}

// What a restore would really heal, without changing anything. At 900 of 1000 life, a restore of
// 60 and 10 percent counts 60 first, then only 40 of the 100 from the percentage, so 100 in all.
float CharacterBio::GetEffectiveHeal(const BioRestore& restore) const {
    const float maxLife = GetMaxLife();
    float missing = std::max(maxLife - life_, 0.0f);
    const float flat = std::min(restore.life, missing);
    missing -= flat;
    const float percent = std::min(maxLife * 0.01f * restore.lifePercent, missing);
    return flat + percent;
}

// The added 1 is needed because an attribute gives 0 at level 0; difficulty 0 has to read the
// first list entry.
uint32_t CharacterBio::BioLevel() const {
    return CurrentGameDifficulty() + 1;
}

void CharacterBio::LoadFromRecord(const LoadTable& record) {
    acceleratedLifeRegenPercent_ = record.GetFloat("acceleratedLifeRegenPercent", 0.0f);
    bioStore_.Load(record);
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& regen = objects.LoadTable(kRegenRecord);
    // When the shared regeneration record is missing, the equations, limits and times keep their
    // present values; the character's own stores are loaded either way.
    if (!objects.GetTableDepot().IsMissing(kRegenRecord)) {
        lifeRegenEquation_ = LoadSharedEquation(regen.GetString("lifeRegenEquation", ""),
                                                "-=- CharacterBio Equation load failure : lifeRegenEquation ");
        manaRegenEquation_ = LoadSharedEquation(regen.GetString("manaRegenEquation", ""),
                                                "-=- CharacterBio Equation load failure : manaRegenEquation ");
        healthOverStorageLimit_ = regen.GetFloat("healthOverStorageLimit", 0.0f);
        // The record's rate is a time in seconds, the time to move one full maximum, and is kept
        // in milliseconds to match the tick: 5 becomes 5000.
        healthFeedTimeMs_ = regen.GetFloat("healthFeedRate", 0.0f) * 1000.0f;
        manaOverStorageLimit_ = regen.GetFloat("manaOverStorageLimit", 0.0f);
        manaFeedTimeMs_ = regen.GetFloat("manaFeedRate", 0.0f) * 1000.0f;
        manaDrainTimeMs_ = regen.GetFloat("manaDrainRate", 0.0f) * 1000.0f;
    }
    defenseStore_.Load(record);
}

void CharacterBio::Initialize(Character* character) {
    RebuildStats(character);
    statsBuilt_ = true;
}

// Any one difference from the last build is enough: a dirty mark, another character, a new epoch,
// another difficulty or a changed bio store. The relaxed read suffices for comparing the counter
// but orders no other memory.
bool CharacterBio::StatsOutOfDate(const Character* character) const {
    return statsDirty_ || character != statsBuiltFor_ ||
           statsEpoch_.load(std::memory_order_relaxed) != statsBuiltEpoch_ || BioLevel() != statsBuiltBioLevel_ ||
           bioStore_.GetRevision() != statsBuiltStoreRevision_;
}

void CharacterBio::RebuildStats(Character* character) {
    // The mark and the compared values are taken before the collecting starts, so a change
    // signalled during it still differs afterwards and causes another rebuild.
    statsDirty_ = false;
    statsBuiltFor_ = character;
    statsBuiltEpoch_ = statsEpoch_.load(std::memory_order_relaxed);
    statsBuiltBioLevel_ = BioLevel();
    statsBuiltStoreRevision_ = bioStore_.GetRevision();
    ++statsRebuildCount_;
    // The bio's own values alone, then everything else on top of a copy of them: applying the
    // store once is the same sum as applying it to each.
    bioStats_.Clear();
    bioStore_.Apply(bioStats_, BioLevel());
    stats_ = bioStats_;
    if (character != nullptr) {
        // The equipped items, the skills and the item sets at the number of pieces worn, then the
        // character's own final step (the game's monster or player attribute pack).
        character->CollectCharAttributes(stats_);
        character->ApplyBalanceCharAttributes(stats_);
    }
    // Only the percent part is watched, so a flat gain in life raises the maximum without
    // rescaling the pool. The flag stays set until Update uses it, even if the rebuild was called
    // from elsewhere.
    if (stats_.GetPercent(kLife) != lastLifePercent_) {
        lastLifePercent_ = stats_.GetPercent(kLife);
        lifePercentChanged_ = true;
    }
    if (stats_.GetPercent(kMana) != lastManaPercent_) {
        lastManaPercent_ = stats_.GetPercent(kMana);
        manaPercentChanged_ = true;
    }
}

void CharacterBio::Update(Character* character, int32_t elapsedMs) {
    // Taken before a possible rebuild, which replaces the maxima; the rescaling below needs the
    // old ratio.
    const float oldLife = life_;
    const float oldMaxLife = GetMaxLife();
    const float oldMana = mana_;
    const float oldMaxMana = GetMaxMana();
    // A tick of 0 ms forces a rebuild even when nothing is marked as changed.
    if (elapsedMs == 0 || StatsOutOfDate(character)) {
        RebuildStats(character);
    }
    // A pool rescales with its maximum; without an old maximum it starts full.
    if (rescaleRequested_ || lifePercentChanged_) {
        // 300 of 600 life becomes 450 when the maximum rises to 900.
        life_ = oldMaxLife > 0.0f ? GetMaxLife() * (oldLife / oldMaxLife) : GetMaxLife();
    }
    if (rescaleRequested_ || manaPercentChanged_) {
        mana_ = oldMaxMana > 0.0f ? GetMaxMana() * (oldMana / oldMaxMana) : GetMaxMana();
    }
    rescaleRequested_ = false;
    lifePercentChanged_ = false;
    manaPercentChanged_ = false;

    lifeTotal_ = GetMaxLife();
    manaTotal_ = GetMaxMana();
    intelligence_ = stats_.GetTotal(kIntelligence);
    if (character != nullptr) {
        // A negative level is raised to 0 first, as it would wrap to a huge number in the unsigned
        // member. Without a character the last known level stays.
        charLevel_ = static_cast<uint32_t>(std::max(character->GetLevel(), 0));
    }
    if (!tracking_ || refillRequested_) {
        refillRequested_ = false;
        life_ = lifeTotal_;
        lifeStorage_ = 0.0f;
        damageThisTick_ = 0.0f;
        mana_ = stats_.GetTotal(kMana);
        manaStorage_ = 0.0f;
        manaDrain_ = 0.0f;
        return;
    }
    // No time passed, or life is at 0 or below: nothing regenerates, so this path never revives.
    // damageThisTick_ is left alone here, and the next running tick still sees the damage.
    if (elapsedMs < 1 || !(life_ > 0.0f)) {
        return;
    }
    const float elapsed = static_cast<float>(elapsedMs);
    float bonus = 0.0f;
    if (acceleratedRegen_ && damageThisTick_ == 0.0f) {
        // The constant joins 0.001 for milliseconds and 0.01 for percent. With 2000 life, 5
        // percent and 100 ms the bonus is 10, which is 100 per second. Any damage since the last
        // running tick suspends it.
        bonus = elapsed * 0.00001f * lifeTotal_ * acceleratedLifeRegenPercent_;
    }
    damageThisTick_ = 0.0f;

    lifeRegen_ = stats_.GetTotal(CharacterStat::LifeRegen);
    lifeRegenMod_ = stats_.GetPercent(CharacterStat::LifeRegen);
    elapsedTime_ = elapsed * 0.001f;
    float v = lifeRegenEquation_ ? lifeRegenEquation_->Evaluate(*this) : 0.0f;
    // A negative result is accepted only while it leaves life above 0: at 50 life a loss of 20
    // passes, at 15 life it is dropped. NaN fails both tests and also becomes 0.
    if (!(v >= 0.0f) && !(life_ > 1.0f && std::abs(v) < life_)) {
        v = 0.0f;
    }
    const float lifeBefore = life_;
    const float feed = FeedAmount(lifeTotal_, healthFeedTimeMs_, elapsed, lifeStorage_);
    life_ = std::min(v + bonus + life_ + feed, lifeTotal_);
    lifeStorage_ = std::max(lifeStorage_ - feed, 0.0f);
    if (character != nullptr && life_ != lifeBefore) {
        // The change in life after the cap is reported, not the amount offered: 20 regenerated at
        // 95 of 100 counts as 5.
        character->GetPlayStats().OnHealed(kRegenerationHealKind, life_ - lifeBefore);
    }

    // From here on manaTotal_ is the maximum less the reserve, so the mana equation, the feed, the
    // drain and the final cap all work with it, whereas the life equation above saw the full
    // maximum.
    manaTotal_ = UsableMaxMana(manaTotal_);
    manaRegen_ = stats_.GetTotal(CharacterStat::ManaRegen);
    manaRegenMod_ = stats_.GetPercent(CharacterStat::ManaRegen);
    elapsedTime_ = elapsed * 0.001f;
    const float m = manaRegenEquation_ ? manaRegenEquation_->Evaluate(*this) : 0.0f;
    const float manaFeed = FeedAmount(manaTotal_, manaFeedTimeMs_, elapsed, manaStorage_);
    const float drain = FeedAmount(manaTotal_, manaDrainTimeMs_, elapsed, manaDrain_);
    manaStorage_ = std::max(manaStorage_ - manaFeed, 0.0f);
    manaDrain_ = std::max(manaDrain_ - drain, 0.0f);
    // Gains and drain are summed before the limits apply: 10 mana with 5 fed, 2 regenerated and 30
    // drained gives -13, held at 0.
    mana_ = std::min(std::max(manaFeed + m + mana_ - drain, 0.0f), manaTotal_);
}

// Life may fall below 0 here. Negative and NaN amounts change neither life nor the damage sum, but
// tracking starts in any case.
void CharacterBio::TakeDamage(float amount) {
    if (amount >= 0.0f) {
        life_ -= amount;
        damageThisTick_ += amount;
    }
    tracking_ = true;
}

// Only queues the loss, which Update then takes in shares. Tracking has to start, or the next
// Update would refill mana and clear the queue.
void CharacterBio::AddManaDrain(float amount) {
    manaDrain_ += amount;
    tracking_ = true;
}

void CharacterBio::AddManaToStorage(float amount) {
    // The cap follows the mana left after the reserve: 850 usable with a limit of 0.5 stores at
    // most 425.
    manaStorage_ = std::min(manaStorage_ + amount, UsableMaxMana(GetMaxMana()) * manaOverStorageLimit_);
}

// Only the flat life can go into storage; the percentage and all mana act at once. At 850 of 1000
// life, 10 percent and 200 flat into storage give 950 life now and up to 200 to be fed by later
// updates.
void CharacterBio::ApplyRestore(const BioRestore& restore, bool intoStorage) {
    const float maxLife = GetMaxLife();
    const float maxMana = GetMaxMana();
    life_ = std::min(life_ + maxLife * 0.01f * restore.lifePercent, maxLife);
    mana_ = std::min(mana_ + maxMana * 0.01f * restore.manaPercent, maxMana);
    mana_ = std::min(mana_ + restore.mana, maxMana);
    if (intoStorage) {
        lifeStorage_ = std::min(lifeStorage_ + restore.life, healthOverStorageLimit_ * maxLife);
    } else {
        life_ = std::min(life_ + restore.life, maxLife);
    }
}

// The sum starts from the level-1 entry and replaces the whole list. The rebuild follows at once,
// so the new maxima can be read without waiting for an Update.
void CharacterBio::IncreaseBaseStat(int32_t stat, Character* character, float amount) {
    bioStore_.SetBaseValue(stat, bioStore_.GetBaseValue(stat) + amount);
    tracking_ = true;
    RebuildStats(character);
}

void CharacterBio::DecreaseBaseStat(int32_t stat, Character* character, float amount) {
    bioStore_.SetBaseValue(stat, bioStore_.GetBaseValue(stat) - amount);
    tracking_ = true;
    RebuildStats(character);
}

// The record is 29 bytes: life, mana, the tracking byte and five base values. ReadReplication
// relies on exactly this order and size, so both have to change together.
void CharacterBio::WriteReplication(BinaryWriter& writer) const {
    // Life may be below 0; an unsigned cast of it would wrap to about four billion.
    writer.WriteUInt32(ToWire(life_));
    writer.WriteUInt32(ToWire(mana_));
    writer.WriteUInt8(tracking_ ? 1 : 0);
    for (int32_t stat : {kLife, kMana, kStrength, kDexterity, kIntelligence}) {
        writer.WriteUInt32(ToWire(bioStore_.GetBaseValue(stat)));
    }
}

bool CharacterBio::ReadReplication(MemoryReader& reader, bool withBaseValues) {
    // The whole length is checked before anything is assigned, so a short record leaves life, mana
    // and the base values as they were.
    if (!reader.CanRead(4 + 4 + 1 + 5 * 4)) {
        reader.Fail();
        return false;
    }
    life_ = static_cast<float>(reader.ReadUInt32());
    mana_ = static_cast<float>(reader.ReadUInt32());
    tracking_ = reader.ReadUInt8() != 0;
    for (int32_t stat : {kLife, kMana, kStrength, kDexterity, kIntelligence}) {
        // Read even when it isn't wanted, so that the reader ends up past the record and the data
        // behind it stays aligned.
        const float value = static_cast<float>(reader.ReadUInt32());
        if (withBaseValues) {
            bioStore_.SetBaseValue(stat, value);
        }
    }
    return reader.Ok();
}

void CharacterBio::Transfer(IOStream& stream) {
    stream.BeginBlock();
    // The five values share one name, so only their order tells them apart. It differs from the
    // replication order and can't be changed without misreading existing saves.
    for (int32_t stat : {kStrength, kDexterity, kIntelligence, kLife, kMana}) {
        if (stream.IsReading()) {
            float value = 0.0f;
            stream.StreamFloat("temp", value);
            // A stored 0 keeps the value that the character's record gave. A value that is set
            // raises the store's revision, which makes the next Update rebuild the statistics.
            if (value != 0.0f) {
                bioStore_.SetBaseValue(stat, value);
            }
        } else {
            float value = bioStore_.GetBaseValue(stat);
            stream.StreamFloat("temp", value);
        }
    }
    stream.EndBlock();
}

// Evaluates with the given inputs, the time being in seconds as in Update; the other variables
// keep what the last Update left. The three members stay overwritten, which does no harm to Update
// as it sets them again first.
float CharacterBio::EvaluateLifeRegen(float lifeRegen, float lifeRegenMod, float elapsedTime) {
    lifeRegen_ = lifeRegen;
    lifeRegenMod_ = lifeRegenMod;
    elapsedTime_ = elapsedTime;
    return lifeRegenEquation_ ? lifeRegenEquation_->Evaluate(*this) : 0.0f;
}

float CharacterBio::EvaluateManaRegen(float manaRegen, float manaRegenMod, float elapsedTime) {
    manaRegen_ = manaRegen;
    manaRegenMod_ = manaRegenMod;
    elapsedTime_ = elapsedTime;
    return manaRegenEquation_ ? manaRegenEquation_->Evaluate(*this) : 0.0f;
}

// Adds the bio's own values at the current difficulty to the caller's statistics, without the item
// and skill bonuses that stats_ contains.
void CharacterBio::ApplyBioAttributes(CharacterStats& stats) const {
    bioStore_.Apply(stats, BioLevel());
}

void CharacterBio::ApplyDefenseAttributes(CombatAttributeAccumulator& accumulator) const {
    defenseStore_.Apply(accumulator, BioLevel());
}

} // namespace GAME
