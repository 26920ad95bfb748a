/*
 * Turns a pool record into created monsters, paying for them from a budget of difficulty points.
 * Load reads the counts and entries, and Populate then adjusts the counts and runs the champions
 * before the commons, each through an always-spawn pass, weighted draws and a minimum pass. All
 * three passes end in Create, which lowers the entry's limit, charges the budget and adds the id
 * to createdIds_. The size of that list is also the running total that the minimums and the common
 * draws are measured against.
 */
#include "Game/WorldObjects/ProxyPool.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/Proxy.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>

namespace GAME {

namespace {

/// A count plus the constants' addition at the difficulty, then scaled by the constants' modifier
/// when that is above 0. A negative result is no count at all. Without rules (the content builder
/// reads pool records with none) the count stands as written.
uint32_t AdjustedCount(uint32_t count, const char* addKey, const char* modifierKey) {
    if (gGameEngine == nullptr) {
        return count;
    }
    const LoadTable& constants = gGameEngine->GetGameEngineTable();
    const auto d = static_cast<uint32_t>(gGameEngine->GetDifficulty());
    const float sum = static_cast<float>(count) + constants.GetFloatAt(addKey, d, 0.0f);
    const float modifier = constants.GetFloatAt(modifierKey, d, 0.0f);
    // For example, a count of 4 with an addition of 2 and a modifier of 150 gives 1.5 * 6 = 9.
    // With a modifier of 0 it stays 6.
    return SaturatingCast<uint32_t>(modifier > 0.0f ? modifier * 0.01f * sum : sum);
}

// A plain cast would turn -1 into more than four billion, so negative values become 0 here.
uint32_t NotNegative(int32_t value) {
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

} // namespace

ProxyPool::~ProxyPool() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : createdIds_) {
        if (Object* object = objects.GetObject(id)) {
            if (gGameEngine != nullptr) {
                // A hero or boss that was never placed must be taken off the game's list, or other
                // pools would go on treating it as present. The name is read from the object, so
                // this has to come before the destruction.
                gGameEngine->RemovePlacedUniqueCreature(object->GetObjectNameString());
            }
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
    }
    createdIds_.clear();
}

// The owner should be set first, since ReadEntries asks it for each entry's difficulty and
// otherwise keeps the written one. An empty name leaves a pool without entries.
void ProxyPool::Load(const std::string& recordName) {
    recordName_ = recordName;
    if (recordName.empty()) {
        return;
    }
    const LoadTable& record = ObjectManager::Instance().LoadTable(recordName);
    spawnMin_ = NotNegative(record.GetInt("spawnMin", 0));
    spawnMax_ = NotNegative(record.GetInt("spawnMax", 0));
    championMin_ = NotNegative(record.GetInt("championMin", 0));
    championMax_ = NotNegative(record.GetInt("championMax", 0));
    championChance_ = record.GetFloat("championChance", 0.0f);
    ReadEntries(record, false);
    ReadEntries(record, true);
    // The equations are only stored as text here. AdjustCounts runs them when the pool is
    // populated.
    const std::string equations = record.GetString("proxyPoolEquation", "");
    if (!equations.empty()) {
        const LoadTable& table = ObjectManager::Instance().LoadTable(equations);
        spawnMinEquation_ = table.GetString("spawnMinEquation", "");
        spawnMaxEquation_ = table.GetString("spawnMaxEquation", "");
        championMinEquation_ = table.GetString("championMinEquation", "");
        championMaxEquation_ = table.GetString("championMaxEquation", "");
    }
}

// Reads numbered keys such as "name3" for commons and "nameChampion3" for champions. Empty slots
// are skipped, so gaps in the numbering do no harm.
void ProxyPool::ReadEntries(const LoadTable& record, bool champions) {
    const char* infix = champions ? "Champion" : "";
    const int32_t defaultLimit = champions ? record.GetInt("championMax", 0) : record.GetInt("spawnMax", 0);
    std::vector<ProxyPoolEntry>& entries = champions ? champions_ : commons_;
    for (int n = 1; n <= kEntrySlots; ++n) {
        ProxyPoolEntry entry;
        entry.recordName = record.GetString(Format("name%s%d", infix, n), "");
        if (entry.recordName.empty()) {
            continue;
        }
        entry.weight = record.GetInt(Format("weight%s%d", infix, n), 0);
        entry.difficultyCutoff = record.GetInt(Format("difficultyCutoff%s%d", infix, n), 0);
        entry.alwaysSpawn = record.GetBool(Format("alwaysSpawn%s%d", infix, n), false);
        entry.limit = record.GetInt(Format("limit%s%d", infix, n), 0);
        // A limit of 0 or none at all takes the record's own maximum, before any adjustment for
        // difficulty. With a spawnMax of 6 such an entry may be made six times.
        if (entry.limit == 0) {
            entry.limit = defaultLimit;
        }
        const LoadTable& monster = ObjectManager::Instance().LoadTable(entry.recordName);
        const int32_t written = record.GetInt(Format("difficulty%s%d", infix, n), 0);
        entry.difficulty = owner_ != nullptr ? owner_->GetEntryDifficulty(monster, written) : written;
        const std::string classification = monster.GetString("monsterClassification", "");
        if (classification == "Hero" || classification == "Boss") {
            if (gGameEngine != nullptr && gGameEngine->IsUniqueCreaturePlaced(entry.recordName)) {
                // This has to follow the default above, which would otherwise replace the 0 and
                // let the creature be made again.
                entry.limit = 0;
            } else {
                entry.unique = true;
            }
        }
        entries.push_back(entry);
    }
}

// Applies the constants first and then hands the result to the equations. The loaded counts are
// overwritten, so a second call would apply both again.
void ProxyPool::AdjustCounts() {
    spawnMin_ = AdjustedCount(spawnMin_, "spawnMin", "spawnMinModifier");
    spawnMax_ = AdjustedCount(spawnMax_, "spawnMax", "spawnMaxModifier");
    championMin_ = AdjustedCount(championMin_, "championMin", "championMinModifier");
    championMax_ = AdjustedCount(championMax_, "championMax", "championMaxModifier");
    // A count equation that comes out negative makes nothing, rather than billions of draws.
    auto run = [this](const std::string& text, uint32_t& count) {
        if (!text.empty() && owner_ != nullptr) {
            count =
                NotNegative(owner_->RunPoolEquation(text, static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX))));
        }
    };
    run(spawnMinEquation_, spawnMin_);
    run(spawnMaxEquation_, spawnMax_);
    run(championMinEquation_, championMin_);
    run(championMaxEquation_, championMax_);
}

void ProxyPool::Populate(uint32_t value) {
    difficultyValue_ = value;
    AdjustCounts();
    RandomUniform* random = gGameEngine != nullptr ? &gGameEngine->GetRandom() : nullptr;

    int64_t commonBudget = value;
    // A chance of 0 or less means champions come without a roll. With a chance of 25, a roll of 20
    // lets them come and a roll of 30 leaves the whole budget to the commons.
    const bool championsGo =
        !(championChance_ > 0.0f && random != nullptr && random->RandomFloat(0.0f, 100.0f) > championChance_);
    if (championsGo) {
        int64_t championBudget =
            owner_ != nullptr ? owner_->GetChampionBudget(static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)))
                              : static_cast<int64_t>(value);
        // Commons get what the champions are not granted, and later what they leave over. With a
        // value of 100 and 40 for champions who spend 30, the commons have 60 + 10 = 70.
        commonBudget = static_cast<int64_t>(value) - championBudget;
        AlwaysSpawnPass(champions_, championBudget);
        // Taking the larger of the two copes with a minimum above the maximum. Always-spawn
        // champions are not deducted, so these draws come on top of them.
        const uint32_t draws = std::max(championMin_, championMax_);
        for (uint32_t i = 0; i < draws; ++i) {
            Draw(champions_, championBudget);
        }
        // A minimum pass ignores the budget and spends what is left of it.
        if (championMin_ > 0 && createdIds_.size() < championMin_) {
            MinimumPass(champions_, championBudget, championMin_);
            championBudget = 0;
        }
        commonBudget += championBudget;
    }
    AlwaysSpawnPass(commons_, commonBudget);
    const uint32_t total = std::max(spawnMin_, spawnMax_);
    // Champions and always-spawn commons count towards the total here. With a total of 8 and four
    // already made, four draws remain, and a draw may make nothing.
    const auto made = static_cast<uint32_t>(createdIds_.size());
    for (uint32_t i = made; i < total; ++i) {
        Draw(commons_, commonBudget);
    }
    MinimumPass(commons_, commonBudget, spawnMin_);
}

// Charges the budget without checking it, so the budget may go below zero. It ends because Create
// lowers the limit even when the creation fails.
void ProxyPool::AlwaysSpawnPass(std::vector<ProxyPoolEntry>& entries, int64_t& budget) {
    // Only a limit above 0 is taken: a negative limit would otherwise never run out.
    for (;;) {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [](const ProxyPoolEntry& e) { return e.alwaysSpawn && e.limit > 0; });
        if (it == entries.end()) {
            return;
        }
        Create(*it, budget);
    }
}

void ProxyPool::Draw(std::vector<ProxyPoolEntry>& entries, int64_t& budget) {
    std::vector<ProxyPoolEntry*> eligible;
    int64_t sum = 0;
    for (ProxyPoolEntry& entry : entries) {
        // A negative limit passes this test and only moves further from 0, so such an entry never
        // runs out in the draws.
        if (entry.limit != 0 && entry.difficulty <= budget &&
            (entry.difficultyCutoff == 0 || entry.difficultyCutoff >= budget)) {
            eligible.push_back(&entry);
            sum += entry.weight;
        }
    }
    if (eligible.empty()) {
        return;
    }
    const int32_t r =
        gGameEngine != nullptr
            ? gGameEngine->GetRandom().RandomInt(0, static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)))
            : 0;
    int64_t running = 0;
    // Walks the running sum up to r. With weights 10, 30 and 60 and r = 35, the sums 10 and 40
    // pick the second entry. Without rules r is 0, which picks the first eligible entry unless
    // weights are negative.
    for (ProxyPoolEntry* entry : eligible) {
        running += entry->weight;
        if (running >= r) {
            Create(*entry, budget);
            return;
        }
    }
}

void ProxyPool::MinimumPass(std::vector<ProxyPoolEntry>& entries, int64_t& budget, uint32_t minimum) {
    while (createdIds_.size() < minimum) {
        ProxyPoolEntry* cheapest = nullptr;
        for (ProxyPoolEntry& entry : entries) {
            // The strict comparison gives ties to the earlier entry. An entry whose limit reaches
            // 0 drops out, and the next cheapest takes over.
            if (entry.limit != 0 && (cheapest == nullptr || entry.difficulty < cheapest->difficulty)) {
                cheapest = &entry;
            }
        }
        // Nothing left to make: the pass ends rather than waiting for an entry that never comes.
        if (cheapest == nullptr) {
            return;
        }
        const size_t before = createdIds_.size();
        Create(*cheapest, budget);
        // A record that cannot be made would be tried again and again.
        if (createdIds_.size() == before) {
            return;
        }
    }
}

void ProxyPool::Create(ProxyPoolEntry& entry, int64_t& budget) {
    // Limit and budget are charged before the attempt, so a record that cannot be created still
    // uses up its turns.
    entry.limit -= 1;
    budget -= entry.difficulty;
    if (entry.recordName.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    if (const auto* entity = objects.CreateObjectFromFile<Entity>(entry.recordName)) {
        createdIds_.push_back(entity->GetObjectId());
        // Registered only once the creature exists, so a failed creation does not keep other pools
        // from making it.
        if (entry.unique && gGameEngine != nullptr) {
            gGameEngine->AddPlacedUniqueCreature(entry.recordName);
        }
        return;
    }
    Log(LogLevel::Error, "Proxy Pool (%s) could not create object (%s)", recordName_, entry.recordName);
}

void ProxyPool::PreloadResources(bool withTextures) {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : createdIds_) {
        if (auto* entity = objects.GetObject<Entity>(id)) {
            entity->PreloadResources(withTextures);
        }
    }
}

} // namespace GAME
