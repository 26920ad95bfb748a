/*
 * Turns a placed record into a group of objects in two stages. Load gathers player statistics,
 * parses equations, limits the average level and draws the pools, whose objects then wait as
 * pending ids. The equation services write their inputs into members that GetVariable hands to the
 * evaluator, so an input must be set before its Evaluate. InitialUpdate finds positions for both
 * pools, and what is placed moves from a pool's pending list to spawnedIds_. The spawned_ flag
 * stops a second run and is saved with the level.
 */
#include "Game/WorldObjects/Proxy.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Monster.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/ProxyAccessoryPool.h"
#include "Game/WorldObjects/ProxyPool.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(Proxy, Actor);

namespace {

// Without an engine this and IsEditor both answer false, so the proxy then behaves as on the
// machine that runs the rules.
bool IsClientMachine() {
    return gEngine != nullptr && gEngine->IsClient();
}

bool IsEditor() {
    return gEngine != nullptr && gEngine->IsEditorMode();
}

// Selects the record keys and the index into per-difficulty values: 0 is normal, 1 epic, 2
// legendary. Without a game engine it is 0.
int32_t Difficulty() {
    return gGameEngine != nullptr ? gGameEngine->GetDifficulty() : 0;
}

/// A value scaled by a percentage modifier of the game constants at the difficulty, when that
/// modifier is above 0.
float Modified(float value, const char* modifierKey) {
    if (gGameEngine == nullptr) {
        return value;
    }
    const float m =
        gGameEngine->GetGameEngineTable().GetFloatAt(modifierKey, static_cast<uint32_t>(Difficulty()), 0.0f);
    // A value of 20 with a modifier of 150 gives 20 * 0.01 * 150 = 30. A modifier of 0 leaves the
    // value alone instead of wiping it out.
    return m > 0.0f ? value * 0.01f * m : value;
}

struct PoolCandidate {
    std::string name;
    int32_t weight = 0;
};

// Empty slots are skipped, so an index into the result is not a slot number: with only slots 1 and
// 4 named, slot 4 becomes index 1.
void CollectPools(const LoadTable& record, const char* nameStem, const char* weightStem,
                  std::vector<PoolCandidate>& out) {
    for (int i = 1; i <= Proxy::kPoolSlots; ++i) {
        const std::string name = record.GetString(Format("%s%d", nameStem, i), "");
        if (!name.empty()) {
            out.push_back({name, record.GetInt(Format("%s%d", weightStem, i), 0)});
        }
    }
}

} // namespace

Proxy::Proxy() = default;

Proxy::~Proxy() {
    // Undoes the registration made by InitialUpdate in an editor. The filter may already be gone
    // when the proxy is destroyed, hence the second test.
    if (IsEditor() && EditorFilter::Exists()) {
        EditorFilter::Get().RemoveEntity(GetObjectId());
    }
}

// Passing this makes the proxy answer the equation's variable names through GetVariable, at the
// time the equation is evaluated.
std::unique_ptr<DesignerEquation_Algebra> Proxy::ParseEquation(const std::string& text) {
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    if (!equation->Parse(text, this)) {
        return nullptr;
    }
    return equation;
}

void Proxy::Load(const LoadTable& record) {
    CriticalSectionLock guard(lock_);
    Actor::Load(record);
    // An editor shows the proxy and a client keeps it inert: neither makes monsters.
    if (IsEditor() || IsClientMachine()) {
        // Equations and pools stay null on this path, which is why later methods test them before
        // use.
        return;
    }
    // The statistics come first, because ApplyLimits starts from their average and the equations
    // can read them by name.
    if (gGameEngine != nullptr) {
        gGameEngine->GetPlayerLevelStats(playerStats_);
    }
    placementExtents_ = record.GetFloat("placementExtents", kDefaultPlacementExtents);
    chanceToRun_ = record.GetFloat("chanceToRun", 0.0f);

    const std::string equationFile = record.GetString("difficultyEquationFile", "");
    // Clearing all three first keeps a repeated load from using equations the new record no longer
    // names.
    difficultyEquation_.reset();
    characterDifficultyEquation_.reset();
    championDifficultyEquation_.reset();
    if (!equationFile.empty()) {
        const LoadTable& equations = ObjectManager::Instance().LoadTable(equationFile);
        struct Slot {
            const char* key;
            std::unique_ptr<DesignerEquation_Algebra>* equation;
            const char* failure;
        };
        const Slot slots[] = {
            {"difficultyEquation", &difficultyEquation_, "-=- Proxy Equation load failure : difficultyEquation "},
            {"characterDifficultyEquation", &characterDifficultyEquation_,
             "-=- Proxy Equation load failure : characterDifficultyEquation "},
            {"championDifficultyEquation", &championDifficultyEquation_,
             "-=- Proxy Equation load failure : championDifficultyEquation "},
        };
        for (const Slot& slot : slots) {
            const std::string text = equations.GetString(slot.key, "");
            // A missing equation is no error. Its pointer stays null and the user falls back: the
            // group value is 0, an entry costs its own difficulty, and champions may spend the
            // full value.
            if (text.empty()) {
                continue;
            }
            *slot.equation = ParseEquation(text);
            if (*slot.equation == nullptr) {
                Log(LogLevel::Error, "%s", slot.failure);
            }
        }
    }
    difficultyLimitsFile_ = record.GetString("difficultyLimitsFile", "");
    // This must precede ChoosePools, whose difficulty equation can read the limited
    // averagePlayerLevel.
    ApplyLimits(difficultyLimitsFile_);
    ChoosePools(record);
}

// Limits the players' average level to the range the limits record gives for the difficulty. With
// limits 10 and 30, an average of 5 becomes 10, 40 becomes 30 and 20 stays. Without a limits file
// both bounds are 0 and the average passes through unchanged.
void Proxy::ApplyLimits(const std::string& limitsFile) {
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    if (limitsFile.empty()) {
        Log(LogLevel::Detail, "Proxy: No Limits equation file specified (%s)", GetObjectNameString());
    } else {
        const LoadTable& limits = ObjectManager::Instance().LoadTable(limitsFile);
        const int32_t difficulty = Difficulty();
        const char* suffix = difficulty == 2 ? "Legendary" : difficulty == 1 ? "Epic" : "Normal";
        struct Limit {
            const char* stem;
            const char* missing;
            const char* failure;
        };
        // Looks up one bound under its stem plus the suffix, such as minPlayerLevelEquationEpic. A
        // missing or unparsable equation yields 0, which sets no bound on that side.
        // averagePlayerLevel_ is assigned only after both bounds are known, so an equation naming
        // it here reads the earlier value, 0 on a first load.
        auto evaluate = [this, &limits, suffix](const Limit& limit) -> uint32_t {
            const std::string text = limits.GetString(Format("%s%s", limit.stem, suffix), "");
            if (text.empty()) {
                Log(LogLevel::Detail, limit.missing, text);
                return 0;
            }
            const auto equation = ParseEquation(text);
            if (equation == nullptr) {
                Log(LogLevel::Error, limit.failure, text);
                return 0;
            }
            return static_cast<uint32_t>(SaturatingCast<int32_t>(equation->Evaluate()));
        };
        minimum = evaluate({"minPlayerLevelEquation", "-=- Proxy Warning: missing equation for minPlayerLevel (%s) ",
                            "-=- Proxy Limit Equation load failure : minPlayerLevel (%s) "});
        maximum = evaluate({"maxPlayerLevelEquation", "-=- Proxy Warning: missing equation for maxPlayerLevel (%s) ",
                            "-=- Proxy Limit Equation load failure : maxPlayerLevel (%s) "});
    }
    averagePlayerLevel_ = playerStats_.averagePlayerLevel;
    if (averagePlayerLevel_ < minimum) {
        averagePlayerLevel_ = minimum;
    } else if (maximum != 0 && averagePlayerLevel_ > maximum) {
        // A maximum of 0 means no upper bound; without that test every average above 0 would drop
        // to 0.
        averagePlayerLevel_ = maximum;
    }
}

// Picks the pool and accessory names for the difficulty, works out the group value, and then
// creates and fills the pools. The group value must be ready before either Populate call, since
// both take it as their argument.
void Proxy::ChoosePools(const LoadTable& record) {
    const ProxyGroupKind kind = gGameEngine != nullptr ? gGameEngine->GetProxyGroupKind(*this) : ProxyGroupKind::None;
    // In a unique group only the chosen member goes on. The others return with no pools, so they
    // have nothing to place later. A kind other than None also implies that gGameEngine is not
    // null.
    if (kind == ProxyGroupKind::Unique && !gGameEngine->IsChosenGroupMember(*this)) {
        return;
    }
    const int32_t difficulty = Difficulty();
    std::vector<PoolCandidate> candidates;
    if (difficulty == 2) {
        CollectPools(record, "poolLegendary", "weightLegendary", candidates);
    }
    // The fallback is by whole list: legendary uses its own pools if at least one is named,
    // otherwise the epic ones, otherwise the plain ones. Lists are never mixed, and the accessory
    // falls back separately.
    if (candidates.empty() && (difficulty == 1 || difficulty == 2)) {
        CollectPools(record, "poolEpic", "weightEpic", candidates);
    }
    if (candidates.empty()) {
        CollectPools(record, "pool", "weight", candidates);
    }
    std::string accessory = difficulty == 2 ? record.GetString("accessoryLegendary1", "") : "";
    if (accessory.empty() && (difficulty == 1 || difficulty == 2)) {
        accessory = record.GetString("accessoryEpic1", "");
    }
    if (accessory.empty()) {
        accessory = record.GetString("accessory1", "");
    }

    groupValue_ = 0;
    if (difficultyEquation_ != nullptr) {
        groupValue_ = SaturatingCast<int32_t>(Modified(difficultyEquation_->Evaluate(), "difficultyModifier") + 0.5f);
    }

    int32_t chosen = -1;
    int32_t stored = 0;
    // The members of a unified group share one index: the first to get here draws and stores it,
    // the others reuse it. Each applies it to its own candidates, so a stored 2 gives no pool to a
    // member with just two candidates.
    if (kind == ProxyGroupKind::Unified && gGameEngine->GetGroupChoice(*this, stored)) {
        chosen = stored;
    } else {
        // The sum is 64 bits wide so that large weights cannot overflow it; it is clamped to the
        // int32_t range for the draw.
        int64_t sum = 0;
        for (const PoolCandidate& candidate : candidates) {
            sum += candidate.weight;
        }
        const int32_t draw =
            gGameEngine != nullptr
                ? gGameEngine->GetRandom().RandomInt(0, static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)))
                : 0;
        chosen = 0;
        // The first candidate whose running sum reaches the draw wins. With weights 30 and 70, a
        // draw of 45 passes 30 and stops at 100, giving index 1, while a draw of 30 gives index 0.
        // If no sum reaches the draw, index 0 stands.
        int64_t running = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            running += candidates[i].weight;
            if (running >= draw) {
                chosen = static_cast<int32_t>(i);
                break;
            }
        }
        if (kind == ProxyGroupKind::Unified) {
            gGameEngine->SetGroupChoice(*this, chosen);
        }
    }
    // The range test covers an empty candidate list, where index 0 was chosen, as well as a stored
    // index too large for this list.
    poolName_ = chosen >= 0 && static_cast<size_t>(chosen) < candidates.size()
                    ? candidates[static_cast<size_t>(chosen)].name
                    : std::string();

    if (!accessory.empty()) {
        // The owner is set before Load and Populate so that the pool knows its proxy while it
        // creates objects.
        accessoryPool_ = std::make_unique<ProxyAccessoryPool>();
        accessoryPool_->SetOwner(this);
        accessoryPool_->Load(accessory);
        accessoryPool_->Populate(groupValue_);
    }
    if (!poolName_.empty()) {
        pool_ = std::make_unique<ProxyPool>();
        pool_->SetOwner(this);
        pool_->Load(poolName_);
        // The pool takes an unsigned value, so a negative group value is raised to 0 rather than
        // wrapping to a huge number.
        pool_->Populate(static_cast<uint32_t>(std::max(groupValue_, 0)));
    }
}

// --- Equation services ---

bool Proxy::GetVariable(const std::string& name, float& value) {
    // The table is rebuilt on each call and so reflects the members as they are now. Names must
    // match exactly, case included; an unknown one sets the value to 0 and returns false.
    struct Variable {
        const char* name;
        float value;
    };
    const Variable variables[] = {
        {"averagePlayerLevel", static_cast<float>(averagePlayerLevel_)},
        {"minPlayerLevel", static_cast<float>(playerStats_.minPlayerLevel)},
        {"maxPlayerLevel", static_cast<float>(playerStats_.maxPlayerLevel)},
        {"numberOfPlayers", static_cast<float>(playerStats_.numberOfPlayers)},
        {"gameDifficulty", static_cast<float>(playerStats_.difficulty)},
        {"characterLevel", static_cast<float>(characterLevel_)},
        {"entryDifficulty", static_cast<float>(entryDifficulty_)},
        {"poolValue", static_cast<float>(poolValue_)},
        {"availableChampionDifficulty", static_cast<float>(availableChampionDifficulty_)},
    };
    for (const Variable& variable : variables) {
        if (name == variable.name) {
            value = variable.value;
            return true;
        }
    }
    value = 0.0f;
    return false;
}

// Stores the monster's level and the entry's difficulty as equation inputs before evaluating. The
// result never falls below the entry's own difficulty: with an entry of 5, an equation value of 3
// still costs 5.
int32_t Proxy::GetEntryDifficulty(const LoadTable& monsterRecord, int32_t entryDifficulty) {
    characterLevel_ =
        static_cast<uint32_t>(monsterRecord.GetIntAt("charLevel", static_cast<uint32_t>(Difficulty()), 0));
    entryDifficulty_ = static_cast<uint32_t>(entryDifficulty);
    if (characterDifficultyEquation_ == nullptr) {
        return entryDifficulty;
    }
    return std::max(entryDifficulty, SaturatingCast<int32_t>(characterDifficultyEquation_->Evaluate() + 0.5f));
}

int32_t Proxy::GetChampionBudget(int32_t value) {
    availableChampionDifficulty_ = static_cast<uint32_t>(value);
    if (championDifficultyEquation_ == nullptr) {
        return value;
    }
    const float c = Modified(championDifficultyEquation_->Evaluate(), "championDifficultyModifier");
    // Champions can spend neither less than 0 nor more than the group has: for a value of 20, an
    // equation result of 26 is cut to 20. Raising a negative value to 0 keeps the upper bound from
    // falling below the lower one.
    return std::clamp(SaturatingCast<int32_t>(c + 0.5f), 0, std::max(value, 0));
}

// Stores the count as poolValue before the equation runs, so the equation can build on it. The
// result replaces the count and is not limited here, so it may be negative.
int32_t Proxy::RunPoolEquation(const std::string& text, int32_t value) {
    poolValue_ = value;
    if (text.empty()) {
        Log(LogLevel::Detail, "-=- Proxy RunEquation: missing equation for poolValue ");
        return value;
    }
    const auto equation = ParseEquation(text);
    if (equation == nullptr) {
        Log(LogLevel::Error, "-=- Proxy RunEquation load failure : poolValue (%s) ", text);
        return value;
    }
    return SaturatingCast<int32_t>(equation->Evaluate());
}

// --- In the world ---

void Proxy::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    if (pool_ != nullptr) {
        pool_->PreloadResources(withTextures);
    }
    if (accessoryPool_ != nullptr) {
        accessoryPool_->PreloadResources(withTextures);
    }
}

// Asks for one position per id, all with the same radius, and gives each the proxy's own
// orientation. Positions without a region are dropped, so the result can be shorter than the id
// list; callers must not expect one placement per id.
void Proxy::FindPlacements(const std::vector<uint32_t>& ids, std::vector<WorldCoords>& out) {
    out.clear();
    if (ids.empty()) {
        return;
    }
    const WorldCoords here = GetCoords();
    const std::vector<float> radii(ids.size(), placementExtents_);
    std::vector<WorldVec3> positions;
    PathFinder::Get().FindSpawnPositions(here.GetOrigin(), radii, positions, false);
    for (const WorldVec3& position : positions) {
        if (position.GetRegion() == nullptr) {
            continue;
        }
        WorldCoords placement = here;
        placement.SetOrigin(position);
        out.push_back(placement);
    }
}

void Proxy::InitialUpdate() {
    CriticalSectionLock guard(lock_);
    Actor::InitialUpdate();
    if (IsEditor()) {
        // An editor shows where monsters will appear; it never spawns them.
        SetVisible(true);
        EditorFilter::Get().AddEntity(GetObjectId(), EditorFilterType::Proxy);
        return;
    }
    SetVisible(false);
    // A proxy that ran before its level was saved, or was disabled, stops here. What its pools
    // created at load stays pending in them.
    if (IsClientMachine() || spawned_) {
        return;
    }
    GameEvent_GenericEntityInitialUpdate announcement;
    announcement.recordName = GetObjectNameString();
    announcement.objectId = GetObjectId();
    EventManager::Instance()->SendEvent(announcement, "GameEvent_GenericEntityInitialUpdate");
    // Handlers of the announcement may have called Disable meanwhile, so the flag is tested again.
    if (spawned_) {
        return;
    }
    // A chance of 0 means no roll, so the proxy always goes on. With 30, a roll of 45 stops it,
    // and spawned_ then stays false.
    if (chanceToRun_ > 0.0f && TheGameEngine().GetRandom().RandomFloat(0.0f, 100.0f) > chanceToRun_) {
        return;
    }
    spawned_ = true;

    // Positions for both pools are found before anything is placed.
    FindPlacements(accessoryPool_ != nullptr ? accessoryPool_->GetCreatedIds() : std::vector<uint32_t>(),
                   accessoryPlacements_);
    FindPlacements(pool_ != nullptr ? pool_->GetCreatedIds() : std::vector<uint32_t>(), poolPlacements_);
    PathFinder::Get().Update();
    if (accessoryPool_ != nullptr) {
        PlaceAccessories(*accessoryPool_, accessoryPlacements_);
        accessoryPlacements_.clear();
    }
    if (pool_ != nullptr) {
        PlacePoolMembers(*pool_, poolPlacements_);
        poolPlacements_.clear();
    }
}

namespace {

/// What a proxy places exists on the machine that runs the rules alone: no client makes its own
/// copy and confirms it, so the host must not wait for one. Added as the network adds what it
/// brings, it is offered to each client whose view holds it at that client's next view report, or
/// travels with the first packet about it.
constexpr bool kOnlyThisMachineMakesIt = true;

/// Walks pending ids and placements together; what is placed leaves the pending list. An id that
/// names nothing any more uses up its placement and stays pending.
void PlaceAll(std::vector<uint32_t>& pending, const std::vector<WorldCoords>& placements,
              std::vector<uint32_t>& spawned, const UniqueId* proxyId) {
    // With pending ids A, B, C, three placements and B gone, A takes the first, B uses up the
    // second and C takes the third, leaving only B pending.
    ObjectManager& objects = ObjectManager::Instance();
    World* world = TheEngine().GetWorld();
    size_t id = 0;
    for (size_t p = 0; p < placements.size() && id < pending.size(); ++p) {
        auto* entity = objects.GetObject<Entity>(pending[id]);
        if (entity == nullptr) {
            ++id;
            continue;
        }
        if (proxyId != nullptr && entity->IsA<Monster>()) {
            if (ControllerMonster* controller = static_cast<Monster*>(entity)->GetControllerMonster()) {
                controller->SetSpawningProxy(*proxyId);
            }
        }
        entity->SetTransient(true);
        if (world != nullptr) {
            world->AddEntity(entity, placements[p], kOnlyThisMachineMakesIt);
        }
        spawned.push_back(pending[id]);
        // Erasing moves the next id into this index, so id must not advance here. The id is copied
        // to the spawned list first, because afterwards the index names another object or none.
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(id));
    }
}

} // namespace

void Proxy::PlacePoolMembers(ProxyPool& pool, const std::vector<WorldCoords>& placements) {
    std::vector<uint32_t>& pending = pool.GetCreatedIds();
    ObjectManager& objects = ObjectManager::Instance();
    // This runs before PlaceAll because placing shrinks the pending list. The group size is thus
    // the number created, even if some find no placement.
    for (uint32_t id : pending) {
        if (auto* monster = objects.GetObject<Monster>(id)) {
            monster->SetSpawnProxyName(GetObjectNameString());
            monster->SetSpawnGroupSize(static_cast<int32_t>(pending.size()));
        }
    }
    PlaceAll(pending, placements, spawnedIds_, &GetUniqueId());
}

void Proxy::PlaceAccessories(ProxyAccessoryPool& pool, const std::vector<WorldCoords>& placements) {
    if (pool.GetCreatedIds().empty()) {
        return;
    }
    // The null proxy id means that no controller is told of a spawning proxy, unlike for pool
    // members.
    PlaceAll(pool.GetCreatedIds(), placements, spawnedIds_, nullptr);
}

void Proxy::GetFixedItemIds(std::vector<uint32_t>& out) const {
    out.clear();
    ObjectManager& objects = ObjectManager::Instance();
    // Spawned objects may have been destroyed since, so each id is looked up again; one that names
    // nothing is left out.
    for (uint32_t id : spawnedIds_) {
        if (objects.GetObject<FixedItem>(id) != nullptr) {
            out.push_back(id);
        }
    }
}

void Proxy::GetPendingPoolIds(std::vector<uint32_t>& out) const {
    // The list is copied under the lock because Load may be filling the pool on another thread.
    CriticalSectionLock guard(lock_);
    out = pool_ != nullptr ? pool_->GetCreatedIds() : std::vector<uint32_t>();
}

void Proxy::GetPendingAccessoryIds(std::vector<uint32_t>& out) const {
    CriticalSectionLock guard(lock_);
    out = accessoryPool_ != nullptr ? accessoryPool_->GetCreatedIds() : std::vector<uint32_t>();
}

// --- Level state ---

void Proxy::SaveState(BinaryWriter& writer) const {
    Actor::SaveState(writer);
    // LoadState must read in this same order: the actor's state, then the flag as 32 bits.
    writer.WriteUInt32(spawned_ ? 1 : 0);
}

void Proxy::LoadState(MemoryReader& reader) {
    Actor::LoadState(reader);
    const uint32_t spawned = reader.ReadUInt32();
    // A failed read keeps the current flag. The state must be loaded before InitialUpdate for the
    // flag to prevent a second run.
    if (reader.Ok()) {
        spawned_ = spawned != 0;
    }
}

} // namespace GAME
