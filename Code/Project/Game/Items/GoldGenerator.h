// Decides whether a dying monster or an opened chest drops gold, how much and in how many piles:
// two designer equations over the party's levels give the ends of the amount range, clamped to
// the record's limits, and the amount is split into piles of the record's gold item records.
// Each pile is an item replica record with its amount in "var1"; the caller gives it an object id
// and creates it in the world. All draws come from the game rules' shared source. A plain object
// built on the stack for one drop. Main thread only.
#pragma once

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Text/DesignerEquation.h"
#include "Game/Rules/PlayerLevelStats.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;

class GoldGenerator : public EquationInterface_Algebra {
public:
    GoldGenerator();
    ~GoldGenerator() override;

    /// Reads the record; a missing record leaves both equations absent and every limit 0.
    void Load(const std::string& recordName);
    void SetChance(float percent) { chance_ = percent; }
    void SetGeneratorLevel(float level) { generatorLevel_ = static_cast<uint32_t>(level); }
    void SetCurrentPlayerLevel(float level) { currentPlayerLevel_ = static_cast<uint32_t>(level); }
    /// Appends one record per pile, or nothing.
    void Generate(std::vector<ItemReplicaInfo>& out);
    /// The pile amounts of an amount: at most the drawn count, all but the last at least the
    /// smallest pile size.
    std::vector<int32_t> SplitAmount(int32_t amount) const;
    /// One of the gold item records; empty when there is none.
    std::string PickGoldActor() const;

    /// "averagePlayerLevel", "minPlayerLevel", "maxPlayerLevel", "numberOfPlayers",
    /// "gameDifficulty", "currentPlayerLevel", "generatorLevel".
    bool GetVariable(const std::string& name, float& value) override;

    const PlayerLevelStats& GetLevelStats() const { return levelStats_; }

private:
    std::unique_ptr<DesignerEquation_Algebra> LoadEquation(const LoadTable& record, const char* key);

    float chance_ = 100.0f;
    PlayerLevelStats levelStats_;
    uint32_t currentPlayerLevel_ = 0;
    uint32_t generatorLevel_ = 0;
    std::unique_ptr<DesignerEquation_Algebra> amountEquation_;
    std::unique_ptr<DesignerEquation_Algebra> amountEquation2_;
    int32_t goldValueMin_ = 0;
    int32_t goldValueMax_ = 0;
    int32_t goldSplitMin_ = 0;
    int32_t goldSplitMax_ = 0;
    int32_t goldSplitSizeMin_ = 0;
    std::vector<std::string> goldActors_;
};

} // namespace GAME
