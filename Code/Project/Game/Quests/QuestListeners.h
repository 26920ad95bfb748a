// What conditions and actions listen for through the QuestRepository, which files them by the
// normalised record name of the thing they wait for. The repository holds plain pointers; a
// listener lives as long as its quest, and a reset drops every list. Main thread only.
#pragma once

namespace GAME {

struct GameEvent_CreatureDeath;
struct GameEvent_CreatureInitialUpdate;
struct GameEvent_GenericEntityInitialUpdate;
class QuestNetMsg_ProxySpawn;

/// A kill condition: told of deaths of creatures of its record (or of its proxy's creatures).
class CreatureDeathListener {
public:
    virtual void OnCreatureDeath(const GameEvent_CreatureDeath& event) = 0;

protected:
    ~CreatureDeathListener() = default;
};

/// An action told when a character of its record has made its initial update.
class CreatureInitialUpdateListener {
public:
    virtual void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) = 0;

protected:
    ~CreatureInitialUpdateListener() = default;
};

/// An action told when a proxy, quest location or bounding volume of its record has made its
/// initial update, and, on a client, when the host reports what a proxy spawned.
class GenericEntityInitialUpdateListener {
public:
    virtual void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) = 0;
    virtual void OnProxySpawn(const QuestNetMsg_ProxySpawn& message) = 0;

protected:
    ~GenericEntityInitialUpdateListener() = default;
};

} // namespace GAME
