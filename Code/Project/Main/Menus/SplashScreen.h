// A full-screen picture the game shows on request instead of the world: it fades in from black,
// keeps the picture's shape with black bands on the uncovered sides, and may be skipped with any
// press. The Game owns it, feeds it time and drops it once skipped or timed out. Main thread only.
#pragma once

#include "Engine/Core/DisplayWidget.h"

#include <string>

namespace GAME {

class GraphicsTexture;

class SplashScreen : public DisplayWidget {
public:
    /// Loads the picture by name; a missing picture gives a texture of size 0.
    SplashScreen(const std::string& textureName, int fadeTimeMs, bool skippable);
    ~SplashScreen() override;
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    /// The first call only starts the clock; later calls advance the fade.
    virtual void AddTime(int elapsedMs);
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    /// A press of a key or of any pointer button in this frame's input, when skippable.
    bool IsSkipRequested() const;

    int GetElapsedMs() const { return elapsedMs_; }

private:
    GraphicsTexture* texture_ = nullptr;
    int fadeTimeMs_ = 0;
    int elapsedMs_ = 0;
    bool firstFrame_ = true;
    bool skippable_ = false;
};

} // namespace GAME
