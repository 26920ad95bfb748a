/*
 * Maps a cursor type to a texture slot and hot spot, and passes position, texture and visibility
 * to the render device. Pointer events move the cursor; SetCursorType changes its look only while
 * enabled and only if SetSlotTexture has filled the slot.
 */
#include "Main/Widgets/WidgetCursor.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"

namespace GAME {

namespace {

// Null when there is no graphics engine, so callers test the result.
RenderDevice* CursorDevice() {
    GraphicsEngine* engine = GetGraphicsEngine();
    return engine != nullptr ? engine->GetRenderDevice() : nullptr;
}

} // namespace

// Slots stay within 0 to 8, which lets SetCursorType index textures_ unchecked; a new slot needs a
// larger kSlotCount.
WidgetCursor::Shape WidgetCursor::ShapeOf(int32_t type) {
    switch (type) {
    case 2:
    case 5:
        return {1, 16, 16};
    case 3:
    case 6:
        return {2, 16, 16};
    case 4:
        return {3, 1, 1};
    case 7:
        return {7, 3, 8};
    case 8:
        return {6, 12, 30};
    case 9:
        return {4, 1, 1};
    case 10:
        return {5, 16, 16};
    case CursorType::kTextEdit:
        return {8, 2, 9};
    default:
        return {0, 0, 0};
    }
}

bool WidgetCursor::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& /*scale*/) {
    if (event.kind == PointerKind::kMouseState) {
        position_ = {event.x, event.y};
        if (RenderDevice* device = CursorDevice()) {
            device->SetCursorPosition(event.x, event.y);
        }
    }
    return false;
}

void WidgetCursor::SetCursorType(int32_t type) {
    if (enabled_ && type != type_) {
        const Shape shape = ShapeOf(type);
        const TextureRef& texture = textures_[shape.slot];
        RenderDevice* device = CursorDevice();
        if (texture && device != nullptr) {
            device->SetCursorTexture(shape.hotX, shape.hotY, texture.Get());
            device->ShowCursor(true);
        }
    }
    // Recorded even when disabled or without a texture, so GetCursorType reports the last request.
    type_ = type;
}

void WidgetCursor::SetSlotTexture(size_t slot, TextureRef texture) {
    if (slot < textures_.size()) {
        textures_[slot] = std::move(texture);
    }
}

} // namespace GAME
