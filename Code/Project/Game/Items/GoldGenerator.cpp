/*
 * Rolls an amount of gold and appends one item record per pile to the caller's list. Load supplies
 * the equations, limits and actor names, so it has to run before Generate. Generate fetches the
 * player level stats first, because GetVariable serves them to the equations, and then clamps,
 * rolls and splits the amount.
 */
#include "Game/Items/GoldGenerator.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Log.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>

namespace GAME {

GoldGenerator::GoldGenerator() = default;
GoldGenerator::~GoldGenerator() = default;

// A missing text and a failed parse both give null, but only the failure is logged. Generate copes
// with null for either equation.
std::unique_ptr<DesignerEquation_Algebra> GoldGenerator::LoadEquation(const LoadTable& record, const char* key) {
    const std::string text = record.GetString(key, "");
    if (text.empty()) {
        return nullptr;
    }
    auto equation = std::make_unique<DesignerEquation_Algebra>();
    if (!equation->Parse(text, this)) {
        Log(LogLevel::Error, "-=- GoldGenerator Equation load failure : %s ", key);
        return nullptr;
    }
    return equation;
}

void GoldGenerator::Load(const std::string& recordName) {
    ObjectManager& objects = ObjectManager::Instance();
    objects.LoadTable(recordName);
    const LoadTable& record = objects.GetLoadTable(recordName);
    amountEquation_ = LoadEquation(record, "goldAmountEquation");
    amountEquation2_ = LoadEquation(record, "goldAmountEquation2");
    // Missing limits default to 0, and a maximum of 0 holds the amount at 0 or less, which yields
    // no piles.
    goldValueMin_ = record.GetInt("goldValueMin", 0);
    goldValueMax_ = record.GetInt("goldValueMax", 0);
    goldSplitMin_ = record.GetInt("goldSplitMin", 0);
    goldSplitMax_ = record.GetInt("goldSplitMax", 0);
    goldSplitSizeMin_ = record.GetInt("goldSplitSizeMin", 0);
    goldActors_.clear();
    record.GetStringArray("goldActors", goldActors_);
}

// Level stats take precedence over the two names handled here. An unknown name sets the value to 0
// and returns false.
bool GoldGenerator::GetVariable(const std::string& name, float& value) {
    if (levelStats_.GetVariable(name, value)) {
        return true;
    }
    uint32_t v = 0;
    if (name == "currentPlayerLevel") {
        v = currentPlayerLevel_;
    } else if (name == "generatorLevel") {
        v = generatorLevel_;
    } else {
        value = 0.0f;
        return false;
    }
    value = static_cast<float>(v);
    return true;
}

void GoldGenerator::Generate(std::vector<ItemReplicaInfo>& out) {
    GameEngine& rules = TheGameEngine();
    RandomUniform& random = rules.GetRandom();
    // A chance of 0 or less skips the roll and always generates. With 25, a roll of 60 ends the
    // call and a roll of 10 continues.
    if (chance_ > 0.0f && random.RandomFloat(0.0f, 100.0f) > chance_) {
        return;
    }
    rules.GetPlayerLevelStats(levelStats_);
    const int32_t a = amountEquation_ ? SaturatingCast<int32_t>(amountEquation_->Evaluate() + 0.5f) : 0;
    // Without a second equation b equals a, so the range shrinks to a single value.
    const int32_t b = amountEquation2_ ? SaturatingCast<int32_t>(amountEquation2_->Evaluate() + 0.5f) : a;
    const auto clamp = [this](int32_t v) { return std::min(std::max(v, goldValueMin_), goldValueMax_); };
    const int32_t c = clamp(a);
    const int32_t d = clamp(b);
    // With limits 10 and 100, results of 5 and 250 become 10 and 100. The min and max order the
    // bounds, as the second equation may give the smaller value.
    const int32_t amount = random.RandomInt(std::min(c, d), std::max(c, d));
    for (int32_t pile : SplitAmount(amount)) {
        const std::string name = PickGoldActor();
        if (name.empty()) {
            Log(LogLevel::Error, "GoldGenerator:  Unable to resolve gold actor name");
            continue;
        }
        ItemReplicaInfo record;
        record.baseName = name;
        record.var1 = static_cast<uint32_t>(pile);
        out.push_back(std::move(record));
    }
}

// Piles add up to a positive amount. With 100, count 4 and minimum size 10, a first pile of 70
// leaves 30, a second of 15 leaves 15, and that is at most 20, so it is taken whole: three piles,
// not four.
std::vector<int32_t> GoldGenerator::SplitAmount(int32_t amount) const {
    std::vector<int32_t> piles;
    RandomUniform& random = TheGameEngine().GetRandom();
    const int32_t count = random.RandomInt(goldSplitMin_, goldSplitMax_);
    if (amount > 0 && count >= 2) {
        for (int32_t i = 0; i < count - 1 && amount > 0; ++i) {
            const int32_t pile = static_cast<uint32_t>(amount) <= 2u * static_cast<uint32_t>(goldSplitSizeMin_)
                                     ? amount
                                     : random.RandomInt(goldSplitSizeMin_, amount - goldSplitSizeMin_);
            piles.push_back(pile);
            amount -= pile;
        }
    }
    if (amount > 0) {
        piles.push_back(amount);
    }
    return piles;
}

std::string GoldGenerator::PickGoldActor() const {
    // An empty list must return early, since the index range would otherwise be 0 to -1.
    if (goldActors_.empty()) {
        return {};
    }
    const auto n = static_cast<int32_t>(goldActors_.size());
    const int32_t index = std::clamp(TheGameEngine().GetRandom().RandomInt(0, n - 1), 0, n - 1);
    return goldActors_[static_cast<size_t>(index)];
}

} // namespace GAME
