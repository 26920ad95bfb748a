// A proxy's chance to place one extra object beside its monsters, usually a chest: chosen per
// difficulty, it makes at most one object when populated and keeps its id until the proxy places
// it. Owned by its proxy and used under the proxy's lock.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class Proxy;

class ProxyAccessoryPool {
public:
    static constexpr int kEntrySlots = 10;

    ProxyAccessoryPool() = default;
    virtual ~ProxyAccessoryPool();
    ProxyAccessoryPool(const ProxyAccessoryPool&) = delete;
    ProxyAccessoryPool& operator=(const ProxyAccessoryPool&) = delete;

    void SetOwner(Proxy* owner) { owner_ = owner; }
    void Load(const std::string& recordName);
    void Populate(int32_t value);
    void PreloadResources(bool withTextures);
    std::vector<uint32_t>& GetCreatedIds() { return createdIds_; }
    const std::vector<uint32_t>& GetCreatedIds() const { return createdIds_; }

    const std::string& GetRecordName() const { return recordName_; }
    int32_t GetFixedItemChance() const { return fixedItemChance_; }
    const std::vector<std::pair<std::string, int32_t>>& GetEntries() const { return entries_; }

private:
    Proxy* owner_ = nullptr;
    std::string recordName_;
    std::vector<uint32_t> createdIds_;
    int32_t fixedItemChance_ = 0;
    std::vector<std::pair<std::string, int32_t>> entries_;
    int32_t difficultyValue_ = 0;
};

} // namespace GAME
