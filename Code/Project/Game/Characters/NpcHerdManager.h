// The herds of non-player characters: NPCs that enter the world with "isInHerd" join the herd of
// their record name, the first keeping its own controller and every later one getting the
// herd-animal controller; the NPC named by a herd's "isHerderFor" gets the herder controller and is
// told the herd's name. A process-wide singleton made on first use; main thread only (NPCs join
// from their initial update).
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class NpcHerdManager {
public:
    static constexpr const char* kAnimalController = "Records/Controllers/Npc/NpcHerdAnimalController.dbr";
    static constexpr const char* kHerderController = "Records/Controllers/Npc/NpcHerderController.dbr";

    struct Herd {
        std::string name; ///< as the first caller wrote it
        std::vector<uint32_t> animals;
        uint32_t herderId = 0;
    };

    /// The manager, made on first use under its lock.
    static NpcHerdManager& Get();
    /// Ends the manager (the game's end, and tests); a later Get makes a new one.
    static void Destroy();

    void AddAnimal(const std::string& herdName, uint32_t npcId);
    void SetHerder(const std::string& herdName, uint32_t npcId);
    /// The herd of the name, compared without slashes of either kind; null when none.
    const Herd* FindHerd(const std::string& herdName) const;
    const std::vector<std::unique_ptr<Herd>>& GetHerds() const { return herds_; }

private:
    Herd& FindOrCreate(const std::string& herdName);

    std::vector<std::unique_ptr<Herd>> herds_;
};

} // namespace GAME
