// A character's death, played as a set of small cooperating death handlers: the fall (die
// animation or rag doll), dissolving or fading the body away, spawning a follow-up creature,
// carrying a creature out of the corpse, a death effect and a death sound. The manager starts them
// together, ticks them, hands them the animation and physics events of the death and reports the
// death done once every handler is; the character then finishes it and the handlers clean up.
//
// Owned by its character (created by the character's first update in the world), which it points
// back to; the handlers are owned by the manager. Main thread only.
#pragma once

#include "Utility/Hash/MD5.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class Character;
class DeathHandler;

class DeathManager {
public:
    explicit DeathManager(Character& character);
    virtual ~DeathManager();
    DeathManager(const DeathManager&) = delete;
    DeathManager& operator=(const DeathManager&) = delete;

    /// Builds the handlers the character's record asks for, in their visiting order: the default
    /// one always, then by "deleteBehavior", "actorToSpawnOnDeath", "actorToSpawnForMyBones" and
    /// "deathEffect".
    static std::unique_ptr<DeathManager> Compose(Character& character);

    void AddHandler(std::unique_ptr<DeathHandler> handler);
    /// One new object id for each handler that spawns a creature, in handler order; taken by the
    /// machine that decides the death, so that every machine gives the creatures the same ids.
    std::vector<uint32_t> ReserveSpawnIds() const;
    /// Hands the ids out to the spawning handlers in the same order; a handler without an id
    /// spawns nothing.
    void AssignSpawnIds(const std::vector<uint32_t>& ids);

    /// Tells the character, then starts every handler.
    void Begin();
    /// Ticks the handlers while the death runs.
    void Update(int32_t elapsedMs);
    void OnAnimationEvent(const Md5Digest& event);
    void OnPhysicsEvent(const Md5Digest& event);
    /// True while the death runs and every handler is done.
    bool IsDone() const;
    /// Tells the character on every call; the handlers clean up on the first only.
    void Finish();
    /// Ready to die again (a resurrection).
    void Reset();
    void PreloadResources();

    bool IsStarted() const { return started_; }
    bool IsFinished() const { return finished_; }
    const std::vector<std::unique_ptr<DeathHandler>>& GetHandlers() const { return handlers_; }

private:
    Character& character_;
    std::vector<std::unique_ptr<DeathHandler>> handlers_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace GAME
