// Which object in the world the player's actions aim at. The actor filters tell the world
// queries which entities the in-game screen may aim at; a capture, built on the stack for one
// pointer pick, sorts what lies under the finger into enemies, allies, items and other objects
// that can be used, takes the enemies out of it that the hero cannot see, and chooses the object
// nearest to the pick ray; the highlight marks the one actor the screen aims at. Objects are held
// by pointer only for the one pick and by id otherwise. Main thread only.
#pragma once

#include "Engine/Entities/Entity.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Team.h"
#include "Utility/Math/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Character;
class Player;
class WorldFrustum;

/// Anything the in-game screen may aim at: usable fixed items, items, players driven elsewhere,
/// living or talkable characters, and barriers only while they are enemies of the hero.
class InGameUIActorFilteringFunction : public IFilterFunction {
public:
    bool Accept(Entity& entity) const override;
};

class InGameUIActorFilteringFunctionItems : public IFilterFunction {
public:
    bool Accept(Entity& entity) const override;
};

class InGameUIActorFilteringFunctionPlayers : public IFilterFunction {
public:
    bool Accept(Entity& entity) const override;
};

/// Living allies of the hero, barriers excepted.
class InGameUIActorFilteringFunctionFriends : public IFilterFunction {
public:
    bool Accept(Entity& entity) const override;
};

class InGameUIActorFilteringFunctionFriendsNotSelf : public InGameUIActorFilteringFunctionFriends {
public:
    bool Accept(Entity& entity) const override;
};

/// Living enemies of the hero.
class InGameUIActorFilteringFunctionEnemies : public IFilterFunction {
public:
    bool Accept(Entity& entity) const override;
};

/// The one actor the screen marks as aimed at, by id; the actor may vanish at any time.
class UIActorHighlight {
public:
    virtual ~UIActorHighlight() = default;

    /// Moves the mark to the actor of that id; an id that names no actor only clears it.
    void Set(uint32_t id);
    /// Null clears.
    void SetObject(Entity* object);
    void Clear();
    uint32_t GetId() const { return id_; }

private:
    uint32_t id_ = 0;
};

/// The candidates of one pointer pick.
class InGameUIActorCapture {
public:
    InGameUIActorCapture() = default;
    virtual ~InGameUIActorCapture() = default;

    void SetViewport(const IntRect& viewport) { viewport_ = viewport; }
    void SetPointerPosition(float x, float y) { pointer_ = {x, y}; }
    void SetTeam(const Team& team) { team_ = team; }
    void SetRay(const WorldVec3& origin, const Vec3& direction);
    void SetSkipBrokenItems(bool skip) { skipBrokenItems_ = skip; }

    /// Sorts the entities under the pointer into the lists, then drops the enemies the local
    /// player cannot see.
    void Collect();
    /// The primary candidate nearest to the ray, with the nearest enemy and ally; null while no
    /// enemy is in view.
    Entity* PickCharacter(Entity*& enemy, Entity*& ally);
    /// The interactive object nearest to the ray when one lies on it; the character among them.
    Entity* PickOther(Entity*& character);
    /// Empties the lists and clears the skip flag.
    void Reset();

    const std::vector<Entity*>& GetRawCandidates() const { return raw_; }
    const std::vector<Entity*>& GetPrimary() const { return primary_; }
    const std::vector<Entity*>& GetEnemies() const { return enemies_; }
    const std::vector<Entity*>& GetAllies() const { return allies_; }
    const std::vector<Entity*>& GetItems() const { return items_; }
    const std::vector<Entity*>& GetInteractive() const { return interactive_; }
    /// For tests and the benchmark: the lists are filled from this list in place of the query.
    void SetRawCandidatesForTest(std::vector<Entity*> candidates) {
        raw_ = std::move(candidates);
        rawGiven_ = true;
    }

private:
    /// Accepts exactly the objects of the interactive list.
    class OtherFilter : public IFilterFunction {
    public:
        explicit OtherFilter(const InGameUIActorCapture& owner) : owner_(owner) {}
        bool Accept(Entity& entity) const override;

    private:
        const InGameUIActorCapture& owner_;
    };

    /// Drops the enemies behind a door or a wall from the local player's view.
    void RemoveHiddenEnemies();

    IntRect viewport_{0, 0, 0, 0};
    WorldRay ray_;
    Vec2 pointer_{0.0f, 0.0f};
    Team team_;
    bool skipBrokenItems_ = false;
    bool rawGiven_ = false;
    std::vector<Entity*> raw_;
    std::vector<Entity*> primary_;
    std::vector<Entity*> enemies_;
    std::vector<Entity*> allies_;
    std::vector<Entity*> items_;
    std::vector<Entity*> interactive_;
};

/// The entities inside a narrow frustum through the pointer, at most twice the camera distance or
/// up to the first surface deep.
void CollectCandidatesUnderPointer(const IntRect& viewport, Vec2 pointer, std::vector<Entity*>& out);
/// Keeps the entities whose mesh box meets the frustum; entities that are not actors stay.
void KeepObjectsInFrustum(const WorldFrustum& frustum, const std::vector<Entity*>& candidates,
                          std::vector<Entity*>& out);
WorldVec3 ClosestPointOnSegment(const WorldVec3& a, const WorldVec3& b, const WorldVec3& p);
/// The entity whose centre lies nearest to the ray; the earlier one on a tie; null for none.
Entity* FindNearestToRay(const WorldRay& ray, const std::vector<Entity*>& list);
/// Splits at the first '*'; without one both parts are the whole name.
void SplitAtAsterisk(const std::string& name, std::string& prefix, std::string& suffix);

/// The entity's position raised by its mesh centre, within its region.
WorldVec3 GetCentrePosition(const Entity& entity);

/// The hero of this machine, or null.
Player* LocalHero();
/// Life state Alive or not yet set.
bool IsCharacterAlive(const Character& character);
/// A non-player character with something to say.
bool IsCharacterTalkable(const Character& character);
/// Through the rules' team table, the first team the asking side's.
bool AreEnemies(const Team& a, const Team& b);
bool AreAllies(const Team& a, const Team& b);
/// Whether the item options let items of the classification be labelled and chosen.
bool IsItemClassShown(int32_t classification);

} // namespace GAME
