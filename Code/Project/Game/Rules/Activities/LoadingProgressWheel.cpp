/*
 * Fades an emblem in and out while a sweep of alpha changes runs around its coloured picture. The
 * constructor loads the art and lays out the spokes once; Update moves the overall opacity and
 * each spoke's alpha towards their targets and flips one spoke's target per interval; Render draws
 * the grey picture and blends the coloured one over it as a fan of wedges. Show and Hide only set
 * a target, so nothing changes on screen until Update runs.
 */
#include "Game/Rules/Activities/LoadingProgressWheel.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsTexture.h"

#include <cmath>
#include <numbers>

namespace GAME {

namespace {

GraphicsEngine* Graphics() {
    return TheEngine().GetGraphicsEngine();
}

// Lands exactly on the target once it is nearer than one step, so a value cannot swing around it:
// 0.95 towards 1 with a step of 0.1 gives 1, not 1.05.
float MoveTowards(float value, float target, float step) {
    if (std::fabs(target - value) < step) {
        return target;
    }
    return value < target ? value + step : value - step;
}

} // namespace

// Without a graphics engine the art stays null and Render draws nothing. The spokes need the width
// of the coloured art, so they stay empty when it is missing or has no width.
LoadingProgressWheel::LoadingProgressWheel(const std::string& greyArt, const std::string& colouredArt) {
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr) {
        greyArt_ = graphics->LoadTexture(greyArt);
        colouredArt_ = graphics->LoadTexture(colouredArt);
        shader_ = graphics->LoadShader(kShader);
    }
    if (colouredArt_ != nullptr && colouredArt_->GetWidth() > 0) {
        spokes_ = BuildSpokes(static_cast<float>(colouredArt_->GetWidth()));
    }
}

LoadingProgressWheel::~LoadingProgressWheel() {
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr) {
        graphics->UnloadTexture(greyArt_);
        graphics->UnloadTexture(colouredArt_);
        graphics->UnloadShader(shader_);
    }
}

// Spoke 0 points straight up (y grows downwards) and each next one is 12 degrees further
// clockwise, so spoke 15 points down. The radius is half the width times root 2, the distance from
// the centre to a corner of a square picture: about 90.5 texels for a width of 128. The texture
// coordinates follow the same circle and so leave the range 0 to 1; v of spoke 0 is about -0.21.
std::vector<LoadingProgressWheel::Spoke> LoadingProgressWheel::BuildSpokes(float width) {
    std::vector<Spoke> spokes(kSpokeCount);
    const float root2 = std::numbers::sqrt2_v<float>;
    for (int32_t i = 0; i < kSpokeCount; ++i) {
        const float a =
            std::numbers::pi_v<float> * (2.0f * static_cast<float>(i) / static_cast<float>(kSpokeCount) - 0.5f);
        Spoke& spoke = spokes[static_cast<size_t>(i)];
        spoke.x = std::cos(a) * width * 0.5f * root2;
        spoke.y = std::sin(a) * width * 0.5f * root2;
        spoke.u = 0.5f + 0.5f * root2 * std::cos(a);
        spoke.v = 0.5f + 0.5f * root2 * std::sin(a);
    }
    return spokes;
}

// The clamp keeps a stalled frame from jumping the animation. A full fade of the emblem takes 1000
// ms and of one spoke 500 ms, while a new spoke is flipped every 66 ms, so seven or eight
// neighbours are in motion at once and the edge of the sweep is soft.
void LoadingProgressWheel::Update(uint32_t elapsedMs) {
    const uint32_t step = std::min(elapsedMs, kMaxStepMs);
    opacity_ = MoveTowards(opacity_, targetOpacity_, static_cast<float>(step) * 0.001f);
    for (Spoke& spoke : spokes_) {
        spoke.alpha = MoveTowards(spoke.alpha, spoke.targetAlpha, static_cast<float>(step) / 500.0f);
    }
    toggleTimerMs_ += static_cast<int32_t>(step);
    // A loop, because one step may span two intervals: 40 ms left over plus a step of 100 flips
    // two spokes and keeps 8 ms.
    while (toggleTimerMs_ >= kToggleIntervalMs) {
        toggleTimerMs_ -= kToggleIntervalMs;
        // Without the coloured art there are no spokes, and only the opacity moves.
        if (!spokes_.empty()) {
            Spoke& spoke = spokes_[static_cast<size_t>(nextSpoke_)];
            // Targets start at 1, so the first round wipes the colour away and the next paints it
            // back. A round is 30 flips of 66 ms, 1980 ms.
            spoke.targetAlpha = spoke.targetAlpha > 0.5f ? 0.0f : 1.0f;
            nextSpoke_ = (nextSpoke_ + 1) % kSpokeCount;
        }
    }
}

void LoadingProgressWheel::Render(GraphicsCanvas& canvas, const Vec2& centre, const Vec2& scale) {
    // The drawer's projection below is taken from this viewport, so `centre` is a position in
    // device pixels.
    canvas.SetViewport(IntRect{0, 0, canvas.GetDeviceWidth(), canvas.GetDeviceHeight()});
    if (greyArt_ == nullptr || colouredArt_ == nullptr) {
        return;
    }
    // Also scales the spokes, so both pictures cover the same area if their textures are equally
    // large. A width of 128 at a scale of 1.5 gives 96 pixels.
    const float size = scale.x * scale_;
    const auto texWidth = static_cast<float>(greyArt_->GetWidth());
    const auto texHeight = static_cast<float>(greyArt_->GetHeight());
    const float greyWidth = texWidth * size;
    const float greyHeight = texHeight * size;
    canvas.DrawTexture(Rect{centre.x - greyWidth * 0.5f, centre.y - greyHeight * 0.5f, greyWidth, greyHeight},
                       Rect{0.0f, 0.0f, texWidth, texHeight}, greyArt_, CanvasColor{1.0f, 1.0f, 1.0f, opacity_}, false);
    if (spokes_.empty()) {
        return;
    }
    GraphicsPrimitiveDrawer drawer(&canvas);
    drawer.SetOrthoView(canvas.GetViewport());
    drawer.SetTexture(colouredArt_->GetCurrentFrame());
    drawer.SetShaderPass(shader_);
    drawer.Begin(false);
    const auto vertex = [&](float x, float y, float u, float v, float alpha) {
        drawer.SetColor(1.0f, 1.0f, 1.0f, alpha * opacity_);
        drawer.SetTexCoord(u, v);
        drawer.AddVertex2D(centre.x + x * size, centre.y + y * size);
    };
    // Each wedge is split at the middle of its outer edge into two triangles, with the mean alpha
    // at the centre and the middle: alphas 1 and 0 give 0.5 there. The index wraps, so the last
    // wedge closes the circle at spoke 0. The two triangles wind in opposite directions, so the
    // shader pass must not cull either side.
    for (size_t i = 0; i < spokes_.size(); ++i) {
        const Spoke& a = spokes_[i];
        const Spoke& b = spokes_[(i + 1) % spokes_.size()];
        const float mx = (a.x + b.x) * 0.5f;
        const float my = (a.y + b.y) * 0.5f;
        const float mu = (a.u + b.u) * 0.5f;
        const float mv = (a.v + b.v) * 0.5f;
        const float m = (a.alpha + b.alpha) * 0.5f;
        vertex(0.0f, 0.0f, 0.5f, 0.5f, m);
        vertex(a.x, a.y, a.u, a.v, a.alpha);
        vertex(mx, my, mu, mv, m);
        vertex(0.0f, 0.0f, 0.5f, 0.5f, m);
        vertex(b.x, b.y, b.u, b.v, b.alpha);
        vertex(mx, my, mu, mv, m);
    }
    drawer.Flush();
}

} // namespace GAME
