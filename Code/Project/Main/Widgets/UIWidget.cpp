/*
 * Supplies the neutral behaviour a widget falls back on: it draws nothing, reports an empty
 * rectangle and answers false, meaning not consumed, to the input passes. The rest is geometry
 * shared by widgets and windows.
 */
#include "Main/Widgets/UIWidget.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

void UIWidget::Render(GraphicsCanvas& /*canvas*/, Vec2 /*origin*/, Vec2 /*scale*/, float /*alpha*/) {}

bool UIWidget::HandlePointerEvent(const InputDevice::PointerEvent& /*event*/, Vec2 /*origin*/, UIWidget** /*hitWidget*/,
                                  Vec2 /*scale*/) {
    return false;
}

bool UIWidget::HandlePinchGesture(const InputDevice::TwoFingerEvent& /*gesture*/) {
    return false;
}

bool UIWidget::HandleButtonEvent(const InputDevice::ButtonEvent& /*event*/) {
    return false;
}

bool UIWidget::HandleAction(int32_t /*action*/) {
    return false;
}

bool UIWidget::HandleCancel() {
    return false;
}

Rect UIWidget::GetRect() const {
    return {};
}

Rect UIWidget::ReadPaneRect(const LoadTable& table) {
    return {static_cast<float>(table.GetInt("panePosX", 0)), static_cast<float>(table.GetInt("panePosY", 0)),
            static_cast<float>(table.GetInt("panePosXSize", 0)), static_cast<float>(table.GetInt("panePosYSize", 0))};
}

// Parts whose bit is absent keep their flag: with parts 5 and value true, width and position
// become exempt while height stays as it was.
void UIWidget::SetScaleExempt(bool value, uint32_t parts) {
    if ((parts & RectPart::kWidth) != 0) {
        exempt_.width = value;
    }
    if ((parts & RectPart::kHeight) != 0) {
        exempt_.height = value;
    }
    if ((parts & RectPart::kPosition) != 0) {
        exempt_.position = value;
    }
}

Rect UIWidget::ScaleRectToScreen(const Rect& rect) {
    if (!IsUIAutoScaleEnabled()) {
        return rect;
    }
    const Vec2 scale = CurrentScreenScale();
    return rect.Scale(scale.x, scale.y);
}

// Only the layout rectangle is scaled; origin and offset are added as they are, so the offset must
// already be in pixels. With x 10, scale 2, origin 100 and offset 5 the result is 125.
Rect ScreenRect(const Rect& layoutRect, Vec2 origin, Vec2 offset, Vec2 scale, Vec2 ownScale) {
    const Rect scaled = layoutRect.Scale(scale.x * ownScale.x, scale.y * ownScale.y);
    return {origin.x + offset.x + scaled.x, origin.y + offset.y + scaled.y, scaled.width, scaled.height};
}

} // namespace GAME
