// The zones of the four acts (Greece, Egypt, Orient, Ridorid): the named areas that the teleport
// world map shows and that the game rules use to tell in which act a region lies. Read from the
// teleport-map record and each zone's own record when the manager is first asked for. One
// instance, made on first use without a lock: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class Region;

struct ZoneInfo {
    std::string zoneNameTag;
    std::string teleportNameTag;
    uint64_t reserved = 0;
    int32_t mapIndex = 0;
    /// Drawn at random when the zone is read, each channel in 0 to 254/255.
    std::array<float, 3> colour{};
};

class ZoneManager {
public:
    static constexpr const char* kTeleportMapRecord = "Records/InGameUI/TeleportMap/TeleportMap.dbr";

    static ZoneManager* Get();
    /// Deletes the manager; the next Get reads the records again.
    static void Destroy();

    ZoneManager();
    virtual ~ZoneManager() = default;

    /// Reads one zone record into the map, replacing an earlier entry of the name.
    void ReadZone(const std::string& zoneRecord);
    /// 0 Greece, 1 Egypt, 2 Orient, any other value Ridorid.
    const std::vector<std::string>& GetZoneList(int act) const;
    const ZoneInfo* FindZone(std::string_view zoneRecord) const;
    /// The act whose list holds the region's map name (lower case, forward slashes); 0 for none
    /// and for a null region.
    int GetRegionAct(const Region* region) const;
    /// The act of a normalised map name, as GetRegionAct answers it.
    int GetMapNameAct(std::string_view mapName) const;

private:
    std::array<std::vector<std::string>, 4> acts_;
    std::map<std::string, ZoneInfo, std::less<>> zones_;
};

} // namespace GAME
