// Pictures of the world for play tests that have no in-game screen over it: the world drawn over
// the whole screen through a camera, and a camera that looks where the test puts it.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Scene/WorldCamera.h"
#include "Engine/Scene/WorldView.h"
#include "Engine/World/Region.h"
#include "Main/App/Game.h"

#include <array>

namespace GAME::Testing {

/// Draws the world as the camera sees it over the game's screen rectangle; false, drawing
/// nothing, while the camera is in no region or the game is gone.
inline bool DrawWorldThrough(GraphicsCanvas& canvas, const WorldCamera& camera) {
    Region* region = camera.GetRegion();
    if (region == nullptr || gGame == nullptr) {
        return false;
    }
    const std::array<int, 4> screen = gGame->GetScreenRect();
    WorldView view(&canvas, region, camera.GetCamera(), IntRect{screen[0], screen[1], screen[2], screen[3]}, true);
    view.Render();
    return true;
}

/// A camera that looks at the position the test puts it on.
class HeldCamera : public WorldCamera {
public:
    WorldVec3 GetTarget() const override { return target_; }
    void Update() override {}
    void SetTarget(const WorldVec3& target) { target_ = target; }

private:
    WorldVec3 target_;
};

/// Draws the world through the camera over the whole screen, as the in-game screen does, and
/// counts the frames it drew the world in.
class WorldViewWidget : public DisplayWidget {
public:
    explicit WorldViewWidget(const WorldCamera& camera) : camera_(camera) {}
    void Render(GraphicsCanvas& canvas, const ScreenScale& /*scale*/) override {
        if (DrawWorldThrough(canvas, camera_)) {
            ++frames_;
        }
    }
    int Frames() const { return frames_; }

private:
    const WorldCamera& camera_;
    int frames_ = 0;
};

} // namespace GAME::Testing
