#pragma once

namespace GAME {

class Object;

/// Answers whether a destroyed object may be deleted now. The entity layer installs it from a
/// static initialiser (this layer cannot name Entity): an entity still in a region whose level is
/// being loaded must wait, since its destructor takes it out of that level under the level's lock
/// while the pending deletions hold the object lock that the load needs to make its entities.
using DeleteGate = bool (*)(const Object& object);

/// Installs the gate process-wide and answers the one it replaces; null lets every object be
/// deleted at once.
DeleteGate SetDeleteGate(DeleteGate gate);

} // namespace GAME
