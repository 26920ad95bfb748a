// The root of every controller: the brain of one character, or of any object that another object
// steers. A controller is an object of its own, made by class name through the class registry and
// owned by the ObjectManager; it and the object it steers know each other only by object id (the
// parent id here, the controller id on the other side). Main thread only.
#pragma once

#include "Engine/Objects/Object.h"

#include <cstdint>

namespace GAME {

class Controller : public Object {
    GAME_DECLARE_CLASS(Controller)

public:
    Controller() = default;
    ~Controller() override = default;

    /// The object id of the controlled object; 0 until it is bound.
    uint32_t GetParentId() const { return parentId_; }
    /// Stores the id without running OnParentSet, for a parent that binds itself while its own
    /// set-up is still running.
    void StoreParentId(uint32_t id) { parentId_ = id; }
    /// Stores the id, then runs OnParentSet.
    virtual void SetParentId(uint32_t id);
    /// Runs once the parent id is known.
    virtual void OnParentSet() {}

private:
    uint32_t parentId_ = 0;
};

} // namespace GAME
