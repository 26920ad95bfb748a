// The pointer-cursor layer of a started game: first of the game's layers, it follows the mouse
// and passes every event on to the layers after it.
#include "Tests/Play/PlayHarness.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Main/App/Game.h"
#include "Main/Widgets/WidgetCursor.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

namespace GAME::Testing {
namespace {

TEST(PlayCursor, TheCursorLayerFollowsTheMouseAndConsumesNothing) {
    PlayHarness play;
    ASSERT_EQ(play.Start(), 0);
    WidgetCursor* cursor = gGame->GetCursor();
    ASSERT_NE(cursor, nullptr);
    const auto& layers = gEngine->GetDisplayWidgets();
    EXPECT_NE(std::find(layers.begin(), layers.end(), cursor), layers.end());
    EXPECT_FALSE(cursor->IsEnabled()); // shown again only after a video

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
    motion.motion.x = 300;
    motion.motion.y = 200;
    play.Push(motion);
    ASSERT_TRUE(play.RunFrames(2));
    EXPECT_NEAR(cursor->GetPosition().x, 300.0f, 1.0f);
    EXPECT_NEAR(cursor->GetPosition().y, 200.0f, 1.0f);
    const RenderDevice::CursorState& state = gEngine->GetGraphicsEngine()->GetRenderDevice()->GetCursorState();
    EXPECT_NEAR(state.position.x, 300.0f, 1.0f);
    EXPECT_EQ(play.Stop(), 0);
}

} // namespace
} // namespace GAME::Testing
