// The game constants and the progression equations of the GameEngine.
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUtility.h"
#include "Game/Rules/PlayerManager.h"

#include "Engine/Scene/GameCamera.h"
#include "Utility/Math/Scalar.h"

#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/Character.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

namespace {

// Creates a SoundPak from a record and returns its object id. The result is 0 when the name is
// empty or creation fails, so a missing sound needs no separate flag.
uint32_t CreateSound(const std::string& recordName) {
    if (recordName.empty()) {
        return 0;
    }
    const auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(recordName);
    return pack != nullptr ? pack->GetObjectId() : 0;
}

} // namespace

// Loads the constants, then rebuilds what is derived from them: sounds, equations, camera settings
// and attribute paks. constants_ has to be read first because each later step takes its values
// from it.
void GameEngine::ReadConstants(std::string_view recordName) {
    const LoadTable& record = ObjectManager::Instance().LoadTable(recordName);
    constants_.Read(record);

    ObjectManager& objects = ObjectManager::Instance();
    // The previous sounds are destroyed before new ones are made, so a second read does not leave
    // the old objects registered. Clearing each id also keeps it from naming a destroyed object.
    for (uint32_t* id : {&purchaseSoundId_, &saleSoundId_}) {
        if (Object* sound = objects.GetObject(*id); sound != nullptr) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
        *id = 0;
    }
    purchaseSoundId_ = CreateSound(constants_.marketPurchaseSound);
    saleSoundId_ = CreateSound(constants_.marketSaleSound);

    // The equation is given this engine as its last argument; GetVariable is where the engine
    // answers variable names with the current field values.
    experienceEquation_ = ParseAlgebraEquation(constants_.experienceEquation,
                                               "-=- GameEngine Equation load failure : experienceEquation ", this);
    deathPenaltyEquation_ = ParseAlgebraEquation(constants_.deathPenaltyEquation,
                                                 "-=- GameEngine Equation load failure : deathPenaltyEquation ", this);

    if (camera_ != nullptr) {
        const GameConstants::Camera& view = constants_.camera;
        camera_->SetDefaultDistance(view.distanceDefault);
        camera_->SetDistance(view.distanceDefault);
        camera_->SetDefaultPitch(view.pitchDefault);
        // The current pitch is converted from degrees to radians, so a record value of 45 is set
        // as about 0.785.
        camera_->SetPitch(DegreesToRadians(view.pitchDefault));
        camera_->SetLimits(view.distanceMin, view.distanceMax, view.pitchMin, view.pitchMax);
    }
    const std::pair<const std::string*, AttributePak*> paks[] = {
        {&constants_.monsterAttributePak, monsterAttributePak_.get()},
        {&constants_.playerAttributePak, playerAttributePak_.get()},
        {&constants_.petAttributePak, petAttributePak_.get()},
    };
    for (const auto& [name, pak] : paks) {
        // An empty name skips the load, which leaves that pak with whatever it held before.
        if (!name->empty()) {
            pak->Load(*name);
        }
    }
    // Comes after the paks are loaded, so that stats worked out from the earlier values are
    // computed again.
    CharacterBio::MarkAllStatsDirty();
}

// An id that does not resolve to a SoundPak plays nothing, so the callers need no check of their
// own.
void GameEngine::PlaySound(uint32_t soundId) {
    if (SoundPak* sound = ObjectManager::Instance().GetObject<SoundPak>(soundId); sound != nullptr) {
        sound->Play(true, nullptr, 1.0f);
    }
}

void GameEngine::PlayPurchaseSound() {
    PlaySound(purchaseSoundId_);
}

void GameEngine::PlaySaleSound() {
    PlaySound(saleSoundId_);
}

const std::wstring& GameEngine::GetRarityColor(int32_t rarity) const {
    return constants_.GetRarityDisplay(rarity).colour;
}

int32_t GameEngine::GetRarityTextStyle(int32_t rarity) const {
    return constants_.GetRarityDisplay(rarity).textStyle;
}

const std::string& GameEngine::GetRaritySparkle(int32_t rarity) const {
    return constants_.GetRarityDisplay(rarity).sparkle;
}

// Leaves out untouched when the classification has no entry, so the caller must fill it with
// usable defaults beforehand.
void GameEngine::GetCreatureLootModifiers(int32_t classification, LootRandomizerModifiers& out) const {
    if (const LootRandomizerModifiers* found = constants_.FindCreatureLootModifiers(classification)) {
        out = *found;
    }
}

// As with creatures, a classification without an entry leaves the caller's values in place.
void GameEngine::GetChestLootModifiers(int32_t classification, LootRandomizerModifiers& out) const {
    if (const LootRandomizerModifiers* found = constants_.FindChestLootModifiers(classification)) {
        out = *found;
    }
}

AttributePak* GameEngine::GetMonsterAttributePak() const {
    return monsterAttributePak_.get();
}

AttributePak* GameEngine::GetPlayerAttributePak() const {
    return playerAttributePak_.get();
}

AttributePak* GameEngine::GetPetAttributePak() const {
    return petAttributePak_.get();
}

// ---- Balance level and progression -------------------------------------------------------------

void GameEngine::SetBalanceLevel(int32_t level) {
    balanceLevel_ = level;
    // The level is stored and the stats are marked dirty before the event goes out, so a listener
    // that recomputes stats works with the new level.
    CharacterBio::MarkAllStatsDirty();
    GameEvent_GameBalanceLevel event;
    event.balanceLevel = level;
    EventManager::Instance()->SendEvent(event, "GameEvent_GameBalanceLevel");
}

std::string_view GameEngine::GetDifficultyName(int32_t difficulty) {
    switch (difficulty) {
    case 0:
        return "Normal";
    case 1:
        return "Epic";
    case 2:
        return "Legendary";
    default:
        return "Invalid";
    }
}

// Fills a full set of values even without a player manager: the counts are zeroed first and the
// difficulty is written last, whatever the manager puts in out.
void GameEngine::GetPlayerLevelStats(PlayerLevelStats& out) const {
    out.averagePlayerLevel = 0;
    out.minPlayerLevel = 0;
    out.maxPlayerLevel = 0;
    out.numberOfPlayers = 0;
    if (const PlayerManagerClient* players = GetPlayerManagerClient(); players != nullptr) {
        players->GetLevelStats(out);
    }
    out.difficulty = static_cast<uint32_t>(GetDifficulty());
}

uint32_t GameEngine::ToUnsignedRounded(float value) {
    // The larger of the value and 0, plus one half, truncated; a value too large to hold, or not a
    // number, saturates instead of wrapping.
    const float rounded = std::max(value, 0.0f) + 0.5f;
    // The limit as a float is 4294967296, one above the largest uint32_t, so a value that passes
    // is in range for the cast. The negated test also catches NaN, which compares false and
    // returns 0. For example, 2.5 becomes 3.0 and returns 3, while -3 is raised to 0, becomes 0.5
    // and returns 0.
    if (!(rounded < static_cast<float>(std::numeric_limits<uint32_t>::max()))) {
        return std::isnan(value) ? 0u : std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(rounded);
}

// Sets equation inputs directly. ComputeKillExperience later overwrites all but
// currentPlayerLevel_, and ComputeDeathPenalty all but averagePartyLevel_. levelStats_ is not
// refreshed here.
void GameEngine::SetEquationValues(uint32_t monsterLevel, uint32_t averagePartyLevel, uint32_t monsterExperience,
                                   uint32_t currentPlayerLevel) {
    monsterLevel_ = monsterLevel;
    averagePartyLevel_ = averagePartyLevel;
    monsterExperience_ = monsterExperience;
    currentPlayerLevel_ = currentPlayerLevel;
}

// The equation takes no arguments, so its inputs are written to the members before Evaluate runs.
// Without an equation the monster's own experience is returned unchanged.
uint32_t GameEngine::ComputeKillExperience(uint32_t monsterLevel, uint32_t playerId, uint32_t monsterExperience) {
    const PlayerManagerClient* players = GetPlayerManagerClient();
    averagePartyLevel_ = players != nullptr ? players->GetPartyLevel(playerId) : 0;
    monsterLevel_ = monsterLevel;
    monsterExperience_ = monsterExperience;
    GetPlayerLevelStats(levelStats_);
    if (experienceEquation_ == nullptr) {
        return monsterExperience;
    }
    return ToUnsignedRounded(experienceEquation_->Evaluate());
}

// A killer id that does not resolve to a Character leaves monster level and experience at 0, so
// values from an earlier kill do not leak into this penalty.
int32_t GameEngine::ComputeDeathPenalty(const Character& player, uint32_t killerId) {
    monsterLevel_ = 0;
    monsterExperience_ = 0;
    if (const Character* killer = ObjectManager::Instance().GetObject<Character>(killerId); killer != nullptr) {
        monsterLevel_ = static_cast<uint32_t>(std::max(killer->GetLevel(), 0));
        monsterExperience_ = killer->GetExperience();
    }
    // A negative level is raised to 0 first, since the cast would otherwise wrap it to a huge
    // unsigned number.
    currentPlayerLevel_ = static_cast<uint32_t>(std::max(player.GetLevel(), 0));
    GetPlayerLevelStats(levelStats_);
    // Held in 64 bits because the rounded result can be larger than an int32_t allows. Without an
    // equation it stays 0 and is still subject to the bounds below.
    int64_t value = 0;
    if (deathPenaltyEquation_ != nullptr) {
        value = ToUnsignedRounded(deathPenaltyEquation_->Evaluate());
    }
    // Raised to the minimum and then lowered to the maximum, so that the maximum wins when the
    // bounds cross.
    value = std::max<int64_t>(value, constants_.deathPenaltyMin);
    // With a minimum of 100 and a maximum of 50, a value of 70 is raised to 100 and then lowered
    // to 50.
    value = std::min<int64_t>(value, constants_.deathPenaltyMax);
    return static_cast<int32_t>(value);
}

// Looks up an equation variable by its exact, case-sensitive name. The table is built on each
// call, so it reflects the members as they are now. An unknown name returns false with value set
// to 0. Integers above 16777216 may lose precision as floats.
bool GameEngine::GetVariable(const std::string& name, float& value) {
    value = 0.0f;
    const struct {
        const char* name;
        uint32_t value;
    } variables[] = {
        {"averagePlayerLevel", levelStats_.averagePlayerLevel},
        {"minPlayerLevel", levelStats_.minPlayerLevel},
        {"maxPlayerLevel", levelStats_.maxPlayerLevel},
        {"numberOfPlayers", levelStats_.numberOfPlayers},
        {"gameDifficultyDV", levelStats_.difficulty},
        {"monsterLevel", monsterLevel_},
        {"monsterExperience", monsterExperience_},
        {"averagePartyLevel", averagePartyLevel_},
        {"currentPlayerLevel", currentPlayerLevel_},
    };
    for (const auto& variable : variables) {
        if (name == variable.name) {
            value = static_cast<float>(variable.value);
            return true;
        }
    }
    return false;
}

} // namespace GAME
