// An invisible marker that quest designers place in levels to name a place that conditions and
// actions refer to by its record. It announces its spawn, its initial update and its end, so that
// quest actions bound to its record learn its object id. Owned by the ObjectManager; main thread.
#pragma once

#include "Engine/Entities/Actor.h"

namespace GAME {

class QuestLocation : public Actor {
    GAME_DECLARE_CLASS(QuestLocation)

public:
    static constexpr const char* kMesh = "System/Meshes/Sphere.msh";

    QuestLocation();
    ~QuestLocation() override;

    void Load(const LoadTable& record) override;
    /// Shown only in the editor, which this build of the game does not have.
    void InitialUpdate() override;
};

} // namespace GAME
