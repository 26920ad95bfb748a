// The display layer that owns the pointer cursor: it follows the pointer from the pointer-state
// events, hands the position to the render device, which shows the cursor, and records which
// kind of cursor the game wants (normal, text editing, or one of the item-handling kinds). It
// never consumes input and draws nothing itself. Main thread only.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Main/Widgets/TextureRef.h"
#include "Utility/Math/Vector.h"

#include <array>
#include <cstdint>

namespace GAME {

/// Cursor kinds the interface asks for.
namespace CursorType {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kNormal = 1;
inline constexpr int32_t kTextEdit = 11;
} // namespace CursorType

class WidgetCursor : public DisplayWidget {
public:
    static constexpr size_t kSlotCount = 9;

    /// The texture slot and hot spot (pixels from the texture's corner) of a cursor type.
    struct Shape {
        size_t slot = 0;
        int32_t hotX = 0;
        int32_t hotY = 0;
    };
    static Shape ShapeOf(int32_t type);

    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override {}
    /// Follows pointer-state events; never consumes.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    /// Records the type; while enabled, a new type whose slot holds a texture is shown.
    void SetCursorType(int32_t type);
    int32_t GetCursorType() const { return type_; }
    Vec2 GetPosition() const { return position_; }
    /// Artwork for a slot; nothing in the game fills the slots, so the device keeps its own cursor.
    void SetSlotTexture(size_t slot, TextureRef texture);

private:
    bool enabled_ = false;
    Vec2 position_{0.0f, 0.0f};
    std::array<TextureRef, kSlotCount> textures_;
    int32_t type_ = 0;
};

} // namespace GAME
