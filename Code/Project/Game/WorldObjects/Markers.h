// Invisible markers that level designers place for other parts of the game to read: patrol points
// for patrolling characters (found through the entity group "Patrol Points"), script points that
// carry a character record and a sequence number, and areas of interest that label a place on the
// detail map. They are plain actors with a sphere or their own mesh, hidden in a game and shown in
// editor mode. A script point announces itself as "GameEvent_ScriptPoint" when it enters a game, so
// that the character it is meant for knows where to go, and the first time a living player comes
// within its radius it asks that character to set out for it. Owned by the ObjectManager; records
// load on the level-loading thread, the rest runs on the main thread.
#pragma once

#include "Engine/Entities/Actor.h"

#include <cstdint>
#include <string>

namespace GAME {

class ScriptPoint : public Actor {
    GAME_DECLARE_CLASS(ScriptPoint)

public:
    void Load(const LoadTable& record) override;
    /// A box of no size at the local origin.
    OrientedBox GetHitBox(int index) const override;
    bool CanCollideWith(const Entity& /*other*/) const override { return false; }
    /// A box about the local origin with the actor radius as half extents.
    virtual AABB GetExtents() const;
    /// Announces the point in a game.
    void InitialUpdate() override;
    void Update(int elapsedMs) override;
    void UpdateOutOfView(int elapsedMs) override;

    const std::string& GetScriptCharacter() const { return scriptCharacter_; }
    int32_t GetSequenceNum() const { return sequenceNum_; }
    /// Whether a player has reached the point and its character has been asked to come.
    bool HasCalled() const { return called_; }

    /// How far from the point its character may stand and still hear the call.
    static constexpr float kCallRadius = 80.0f;

private:
    void Announce() const;
    /// Calls the point's character once a living player stands within the actor radius.
    void WatchForPlayers();

    std::string scriptCharacter_;
    int32_t sequenceNum_ = 0;
    bool called_ = false;
};

class PatrolPoint : public Actor {
    GAME_DECLARE_CLASS(PatrolPoint)

public:
    PatrolPoint();
    ~PatrolPoint() override;

    void InitialUpdate() override;
};

class AreaOfInterest : public Actor {
    GAME_DECLARE_CLASS(AreaOfInterest)

public:
    static constexpr std::array<float, 4> kTint{1.0f, 0.25f, 0.5f, 1.0f};

    AreaOfInterest();

    void Load(const LoadTable& record) override;
    /// The actor's own markers, then one of kind 6 with the area's description, whether or not it
    /// has one.
    void AddMapMarkers(std::vector<MapMarker>& markers) override;
    void InitialUpdate() override;

    const std::string& GetAreaDescription() const { return areaDescription_; }
    float GetAreaRadius() const { return radius_; }

private:
    std::string areaDescription_;
    float radius_ = 1.0f;
};

} // namespace GAME
