// A debug switch for comparing machines of one game: with OSKAVARDEN_STATE_DUMP set to a file
// name, the program writes what its player sees of the world to that file once a second of game
// time while a game is in play: the heroes' places, life, mana, gold and belongings, and the monsters
// and items lying about within view of the local hero. The file is replaced whole each time, so
// a reader never sees half a dump. Lines are sorted, so two machines that agree write the same
// lines apart from the numbers that may differ within their tolerance. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class World;

class StateDump {
public:
    /// The environment variable that names the file.
    static constexpr const char* kSwitch = "OSKAVARDEN_STATE_DUMP";
    /// How far from the local hero monsters and items count as in view, in world units.
    static constexpr float kViewRadius = 40.0f;
    static constexpr int kIntervalMs = 1000;

    /// The process's dump, which reads the switch when first asked for.
    static StateDump& Get();

    /// Counts the frame's game time and writes the dump when a second has passed in play; a dump
    /// that cannot be written is logged and not tried again.
    void Update(int elapsedMs);
    /// The dump of the game as it stands; empty when no game is in play.
    static std::string Describe(World& world);

    /// Writes the dump to the file at once; false when it could not be written, true with nothing
    /// written while no game is in play.
    bool WriteNow() const;
    const std::string& GetPath() const { return path_; }

private:
    StateDump();

    std::string path_;
    int sinceLastMs_ = 0;
    int64_t gameTimeMs_ = 0;
};

} // namespace GAME
