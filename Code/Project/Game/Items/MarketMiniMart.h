// One kind of a merchant's shelf: axes, bows, maces, spears, staves, swords, armbands, body
// armour, greaves, helms, shields, rings, bracelets, amulets, and the unlimited goods. Each kind
// reads how many items to make and which loot table to roll from the merchant's market record,
// rolls that many distinct items and hands their replica records to its market's stock queue
// (or, for the unlimited goods, its static queue). Owned by the market, one per kind; main thread
// only.
#pragma once

#include "Engine/Entities/ItemReplicaInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class LootBase;
class MarketClient;
class RandomUniform;

class MarketMiniMart {
public:
    /// Attempts per item before a duplicate is given up.
    static constexpr int32_t kUniqueAttempts = 5;

    MarketMiniMart() = default;
    virtual ~MarketMiniMart() = default;

    void SetMarket(MarketClient* market) { market_ = market; }

    /// Rolls the kind's count of items from its table and flushes them to the market.
    virtual void GenerateStock(const LoadTable& record, uint32_t level, RandomUniform& random);
    /// Up to five attempts for an item not yet generated; the names are not cleared between them.
    virtual void AddOneItem(LootBase& table, RandomUniform& random);
    /// No generated record has the same three names.
    virtual bool IsUnique(const std::string& base, const std::string& prefix, const std::string& suffix) const;
    /// Hands the generated records to the market's stock queue, in order, and forgets them.
    virtual void Flush();
    virtual int32_t GetCountMin(const LoadTable& record) const = 0;
    virtual int32_t GetCountMax(const LoadTable& record) const = 0;
    /// The loot table the record names under the table key followed by the level.
    virtual std::string GetTableName(const LoadTable& record, uint32_t level) const = 0;

    const std::vector<ItemReplicaInfo>& GetGenerated() const { return generated_; }

protected:
    MarketClient* market_ = nullptr;
    std::vector<ItemReplicaInfo> generated_;
};

/// The record keys of one kind; the kinds differ in nothing else.
struct MarketKindRow {
    const char* name; ///< "MarketWeapon_Axe" and the rest
    const char* countMinKey;
    const char* countMaxKey;
    const char* tableKey;
    bool unlimited; ///< flushed to the static queue
};

/// The fifteen rows in the order a market holds its kinds; the unlimited goods last.
const std::vector<MarketKindRow>& GetMarketKindRows();

/// A kind made from its row.
class MarketKind : public MarketMiniMart {
public:
    explicit MarketKind(const MarketKindRow& row) : row_(row) {}

    int32_t GetCountMin(const LoadTable& record) const override;
    int32_t GetCountMax(const LoadTable& record) const override;
    std::string GetTableName(const LoadTable& record, uint32_t level) const override;
    /// The unlimited goods go to the static queue.
    void Flush() override;
    const MarketKindRow& GetRow() const { return row_; }

private:
    const MarketKindRow& row_;
};

/// The fifteen kinds in the order a market holds them; the unlimited goods last.
std::vector<std::unique_ptr<MarketMiniMart>> CreateMarketKinds();

} // namespace GAME
