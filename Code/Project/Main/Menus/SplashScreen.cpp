/*
 * Draws a picture over the full screen at a brightness that rises with the time fed in, and tells
 * whether this frame's input asks to skip it. The constructor loads the texture and the destructor
 * hands it back to the graphics engine; in between, AddTime moves the counter that Render turns
 * into brightness. The skip check only answers, so ending the screen is up to the caller.
 */
#include "Main/Menus/SplashScreen.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Input/InputDevice.h"

#include <algorithm>

namespace GAME {

namespace {

GraphicsEngine* Graphics() {
    return GetGraphicsEngine();
}

} // namespace

SplashScreen::SplashScreen(const std::string& textureName, int fadeTimeMs, bool skippable)
    : fadeTimeMs_(fadeTimeMs), skippable_(skippable) {
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr) {
        texture_ = graphics->LoadTexture(textureName);
    }
}

SplashScreen::~SplashScreen() {
    if (GraphicsEngine* graphics = Graphics(); graphics != nullptr && texture_ != nullptr) {
        graphics->UnloadTexture(texture_);
    }
}

// The first call's time is dropped so that a long wait before the first frame can't jump the fade:
// calls of 900, 16 and 16 leave 32 ms.
void SplashScreen::AddTime(int elapsedMs) {
    if (firstFrame_) {
        firstFrame_ = false;
        elapsedMs_ = 0;
        return;
    }
    elapsedMs_ += elapsedMs;
}

void SplashScreen::Render(GraphicsCanvas& canvas, const ScreenScale& /*scale*/) {
    const auto W = static_cast<float>(canvas.GetDeviceWidth());
    const auto H = static_cast<float>(canvas.GetDeviceHeight());
    const float tw = texture_ != nullptr ? static_cast<float>(texture_->GetWidth()) : 0.0f;
    const float th = texture_ != nullptr ? static_cast<float>(texture_->GetHeight()) : 0.0f;
    if (W <= 0.0f || H <= 0.0f) {
        return;
    }
    // With a fade of 2000 ms, 500 ms elapsed gives 0.25. A fade time of zero or less gives full
    // brightness at once and avoids the division.
    const float b = fadeTimeMs_ > 0
                        ? std::clamp(static_cast<float>(elapsedMs_) / static_cast<float>(fadeTimeMs_), 0.0f, 1.0f)
                        : 1.0f;
    const CanvasColor black{0.0f, 0.0f, 0.0f, 1.0f};
    if (tw <= 0.0f || th <= 0.0f) {
        canvas.FillRect({0.0f, 0.0f, W, H}, black);
        return;
    }
    // On 1920 x 1080 a 1024 x 768 picture is drawn 1440 wide with 240 on each side; on 1280 x 1024
    // it is 960 high with 32 above and below.
    const float aspect = tw / th;
    Rect picture{};
    if (W / H < aspect) {
        const float h = W / aspect;
        picture = {0.0f, (H - h) * 0.5f, W, h};
    } else {
        const float w = aspect * H;
        picture = {(W - w) * 0.5f, 0.0f, w, H};
    }
    // Black first: the bands the picture leaves uncovered, and whatever of it is transparent.
    canvas.FillRect({0.0f, 0.0f, W, H}, black);
    canvas.DrawTexture(picture, {0.0f, 0.0f, tw, th}, texture_, {b, b, b, 1.0f}, false);
}

bool SplashScreen::IsSkipRequested() const {
    if (!skippable_ || TheEngine().GetInputDevice() == nullptr) {
        return false;
    }
    const InputDevice& input = *TheEngine().GetInputDevice();
    // Releases are passed over, so letting go of a key pressed earlier does not skip.
    for (int i = 0; i < input.GetButtonEventCount(); ++i) {
        if (input.GetButtonEvent(i).released == 0) {
            return true;
        }
    }
    for (int i = 0; i < input.GetPointerEventCount(); ++i) {
        const int32_t kind = input.GetPointerEvent(i).kind;
        // A press of the first, second or middle pointer button.
        if (kind == PointerKind::kPress || kind == PointerKind::kPress + 1 || kind == PointerKind::kMiddleDown) {
            return true;
        }
    }
    return false;
}

} // namespace GAME
