// One pool record of a proxy turned into a concrete group of monsters: how many commons and how
// many champions, which records, within a budget of difficulty points. The pool creates the
// monsters at once (not yet in the world), keeps their ids until its proxy places them, and
// destroys those it still holds when it goes. A hero or boss already in the game is not made again.
// Owned by its proxy and used under the proxy's lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class Proxy;

struct ProxyPoolEntry {
    std::string recordName;
    int32_t weight = 0;
    int32_t difficulty = 0;       ///< the cost, after the character difficulty equation
    int32_t difficultyCutoff = 0; ///< eligible only while the budget is at most this; 0 always
    int32_t limit = 0;            ///< how many more may be made
    bool alwaysSpawn = false;
    bool unique = false; ///< a hero or boss not yet present in the game
};

class ProxyPool {
public:
    static constexpr int kEntrySlots = 30;

    ProxyPool() = default;
    virtual ~ProxyPool();
    ProxyPool(const ProxyPool&) = delete;
    ProxyPool& operator=(const ProxyPool&) = delete;

    void SetOwner(Proxy* owner) { owner_ = owner; }
    void Load(const std::string& recordName);
    /// Creates the group for the difficulty value.
    void Populate(uint32_t value);
    void PreloadResources(bool withTextures);
    /// The objects made and not yet handed to the proxy, in creation order.
    std::vector<uint32_t>& GetCreatedIds() { return createdIds_; }
    const std::vector<uint32_t>& GetCreatedIds() const { return createdIds_; }

    const std::string& GetRecordName() const { return recordName_; }
    const std::vector<ProxyPoolEntry>& GetCommons() const { return commons_; }
    const std::vector<ProxyPoolEntry>& GetChampions() const { return champions_; }
    uint32_t GetSpawnMin() const { return spawnMin_; }
    uint32_t GetSpawnMax() const { return spawnMax_; }
    uint32_t GetChampionMin() const { return championMin_; }
    uint32_t GetChampionMax() const { return championMax_; }

private:
    void ReadEntries(const LoadTable& record, bool champions);
    void AdjustCounts();
    /// Creates from the first always-spawn entry with a limit above 0 until none is left.
    void AlwaysSpawnPass(std::vector<ProxyPoolEntry>& entries, int64_t& budget);
    /// One weighted draw among the entries the budget allows.
    void Draw(std::vector<ProxyPoolEntry>& entries, int64_t& budget);
    /// Makes the missing number from the cheapest entries that have a limit left.
    void MinimumPass(std::vector<ProxyPoolEntry>& entries, int64_t& budget, uint32_t minimum);
    void Create(ProxyPoolEntry& entry, int64_t& budget);

    Proxy* owner_ = nullptr;
    std::string recordName_;
    uint32_t spawnMin_ = 0;
    uint32_t spawnMax_ = 0;
    uint32_t championMin_ = 0;
    uint32_t championMax_ = 0;
    float championChance_ = 0.0f;
    std::string spawnMinEquation_;
    std::string spawnMaxEquation_;
    std::string championMinEquation_;
    std::string championMaxEquation_;
    std::vector<ProxyPoolEntry> commons_;
    std::vector<ProxyPoolEntry> champions_;
    std::vector<uint32_t> createdIds_;
    uint32_t difficultyValue_ = 0;
};

} // namespace GAME
