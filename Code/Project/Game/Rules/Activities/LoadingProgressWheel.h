// The small emblem in the bottom-right corner while the world loads: a grey picture over which the
// same picture in colour is wiped away and painted back wedge by wedge, clockwise like the hand of
// a clock, the whole emblem fading in and out. Owned by the activity (or loading screen) that shows
// it; the textures and the shader are the graphics engine's and released with the wheel. Main
// thread only.
#pragma once

#include "Utility/Math/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class GraphicsShader2;
class GraphicsTexture;

class LoadingProgressWheel {
public:
    static constexpr const char* kGreyArt = "InGameUI/UI_LoadingArt_Grey01.tex";
    static constexpr const char* kColouredArt = "InGameUI/UI_LoadingArt_01.tex";
    static constexpr const char* kShader = "Shaders/BasicTexture.ssh";
    static constexpr int32_t kSpokeCount = 30;
    /// 2000 / 30, truncated.
    static constexpr int32_t kToggleIntervalMs = 66;
    static constexpr uint32_t kMaxStepMs = 100;

    /// One spoke's end: position relative to the centre in texels of the coloured art.
    struct Spoke {
        float x = 0.0f;
        float y = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        float alpha = 1.0f;
        float targetAlpha = 1.0f;
    };

    LoadingProgressWheel(const std::string& greyArt, const std::string& colouredArt);
    ~LoadingProgressWheel();
    LoadingProgressWheel(const LoadingProgressWheel&) = delete;
    LoadingProgressWheel& operator=(const LoadingProgressWheel&) = delete;

    void Show() { targetOpacity_ = 1.0f; }
    void Hide() { targetOpacity_ = 0.0f; }
    void Update(uint32_t elapsedMs);
    /// Drawn centred on the position; only the x scale counts.
    void Render(GraphicsCanvas& canvas, const Vec2& centre, const Vec2& scale);

    float GetOpacity() const { return opacity_; }
    float GetTargetOpacity() const { return targetOpacity_; }
    const std::vector<Spoke>& GetSpokes() const { return spokes_; }
    int32_t GetNextSpoke() const { return nextSpoke_; }
    int32_t GetToggleTimer() const { return toggleTimerMs_; }

    /// The spokes of a coloured art `width` texels wide.
    static std::vector<Spoke> BuildSpokes(float width);

private:
    GraphicsTexture* greyArt_ = nullptr;
    GraphicsTexture* colouredArt_ = nullptr;
    GraphicsShader2* shader_ = nullptr;
    std::vector<Spoke> spokes_;
    float opacity_ = 0.0f;
    float targetOpacity_ = 0.0f;
    int32_t nextSpoke_ = 0;
    int32_t toggleTimerMs_ = 0;
    float scale_ = 0.5f;
};

} // namespace GAME
