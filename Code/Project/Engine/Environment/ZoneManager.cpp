/*
 * Loads each act's zone list and the zones' own records, then answers which act a map belongs to
 * and what a zone's details are. The constructor does all the loading, run by the first Get; later
 * queries only search acts_ and zones_. Both hold zone names in the spelling NormalizeMapName
 * gives, which is what lets a region's map name match a database reference.
 */
#include "Engine/Environment/ZoneManager.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace GAME {

namespace {

// The position is the act number that GetMapNameAct returns and GetZoneList takes.
constexpr const char* kActKeys[4] = {"GreeceZoneList", "EgyptZoneList", "OrientZoneList", "RidoridZoneList"};

std::unique_ptr<ZoneManager>& Slot() {
    static std::unique_ptr<ZoneManager> manager;
    return manager;
}

/// A record that cannot be read leaves an empty table and is noted as missing by the depot.
bool RecordExists(std::string_view recordName) {
    return !ObjectManager::Instance().GetTableDepot().IsMissing(recordName);
}

float RandomColourChannel() {
    return static_cast<float>(PresentationRand() % 255) * 0.003921569f;
}

// The cast to unsigned char is needed because tolower is undefined for negative values.
// "Records\Zones\A.dbr" becomes "records/zones/a.dbr".
std::string NormalizeMapName(std::string_view name) {
    std::string result(name);
    for (char& c : result) {
        c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

} // namespace

// The slot stays empty until the constructor returns, so nothing run from the constructor may call
// Get.
ZoneManager* ZoneManager::Get() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<ZoneManager>();
    }
    return slot.get();
}

// Pointers obtained from Get or FindZone dangle after this.
void ZoneManager::Destroy() {
    Slot().reset();
}

ZoneManager::ZoneManager() {
    const LoadTable& teleportMap = ObjectManager::Instance().LoadTable(kTeleportMapRecord);
    if (!RecordExists(kTeleportMapRecord)) {
        return;
    }
    for (size_t act = 0; act < acts_.size(); ++act) {
        std::vector<std::string> zones;
        teleportMap.GetStringArray(kActKeys[act], zones);
        // The database keeps references with backslashes, while a region's map name, which names
        // its zone, has forward slashes: the lists keep the region's spelling so that both match.
        for (const std::string& entry : zones) {
            const std::string zone = NormalizeMapName(entry);
            // The zone joins its act even if its own record is missing; GetMapNameAct then still
            // finds it, while FindZone answers null.
            acts_[act].push_back(zone);
            ReadZone(zone);
        }
    }
}

void ZoneManager::ReadZone(const std::string& zoneRecord) {
    const LoadTable& record = ObjectManager::Instance().LoadTable(zoneRecord);
    if (!RecordExists(zoneRecord)) {
        return;
    }
    ZoneInfo info;
    info.colour[0] = RandomColourChannel();
    info.colour[1] = RandomColourChannel();
    info.colour[2] = RandomColourChannel();
    info.zoneNameTag = record.GetString("ZoneNameTag", "");
    info.mapIndex = record.GetInt("mapIndex", 0);
    info.teleportNameTag = record.GetString("TeleportNameTag", "");
    // The key is stored as passed in, and FindZone does not normalise either, so both need the
    // normalised spelling.
    zones_[zoneRecord] = std::move(info);
}

const std::vector<std::string>& ZoneManager::GetZoneList(int act) const {
    return acts_[act >= 0 && act < 3 ? static_cast<size_t>(act) : 3];
}

const ZoneInfo* ZoneManager::FindZone(std::string_view zoneRecord) const {
    auto it = zones_.find(zoneRecord);
    return it == zones_.end() ? nullptr : &it->second;
}

int ZoneManager::GetRegionAct(const Region* region) const {
    return region == nullptr ? 0 : GetMapNameAct(region->GetMapName());
}

int ZoneManager::GetMapNameAct(std::string_view mapName) const {
    const std::string name = NormalizeMapName(mapName);
    // A zone listed under two acts belongs to the lower one. Callers cannot tell act 0 from an
    // unlisted map.
    for (size_t act = 0; act < acts_.size(); ++act) {
        if (std::find(acts_[act].begin(), acts_[act].end(), name) != acts_[act].end()) {
            return static_cast<int>(act);
        }
    }
    return 0;
}

} // namespace GAME
