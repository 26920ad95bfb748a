/*
 * Shows one choice of the list as an icon with its name, taking both from the option it holds or,
 * without one, from the shared empty picture and a fixed text tag. Prepare computes rect_, and the
 * highlight, the hit test and the rollover anchor are then derived from it, so it has to run
 * before they can match what is drawn. Until then rect_ is a plain 32 by 32 square.
 */
#include "Main/Hud/UIHotPick.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Widgets/RolloverLine.h"
#include "Main/Widgets/UIRollOverManager.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr int32_t kEmptyTextStyle = 0;
constexpr CanvasColor kHighlight{0.0f, 1.0f, 0.0f, 0.5f};

// A function-local static is built on first use, so the name can be set or read during start-up
// whatever the order in which other statics are built.
std::string& EmptySlotBitmap() {
    static std::string name;
    return name;
}

std::string TextStyleName(int32_t style) {
    return TheGameEngine().GetTextStyle(style);
}

} // namespace

UIHotPick::UIHotPick(std::unique_ptr<HotSlotOption> option) : option_(std::move(option)) {
    icon_.SetPosition({0.0f, 0.0f}, true);
}

UIHotPick::~UIHotPick() = default;

void UIHotPick::SetEmptySlotBitmap(const std::string& name) {
    EmptySlotBitmap() = name.substr(0, kMaxBitmapName);
}

const std::string& UIHotPick::GetEmptySlotBitmap() {
    return EmptySlotBitmap();
}

void UIHotPick::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    name_.LoadFromTable(ObjectManager::Instance().LoadTable(recordName));
}

// The rectangle restarts from the icon's on each call, so preparing a pick twice does not add the
// name's width twice.
void UIHotPick::Prepare() {
    if (option_ != nullptr) {
        icon_.SetBitmap(option_->GetUpBitmapName());
        rect_ = icon_.GetRect();
        std::wstring name;
        option_->GetName(name);
        name_.SetText(name);
        // The wider of the laid-out name and the measured text plus 4 units is added. With an icon
        // 32 wide, a name rectangle of 50 and a text of 60, the pick becomes 32 + 64 = 96 wide.
        rect_.width += std::max(name_.GetRect().width, name_.MeasureTextWidth() + 4.0f);
    } else {
        icon_.SetBitmap(EmptySlotBitmap());
        rect_ = icon_.GetRect();
        name_.SetTextTag("tagHUDEmptySlot");
        rect_.width += name_.GetRect().width;
    }
}

void UIHotPick::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    icon_.Render(canvas, origin, scale, 1.0f);
    name_.Render(canvas, origin, scale, 1.0f);
    // The veil comes last and is half transparent, so the icon and name stay readable under it.
    if (highlighted_) {
        const Rect scaled = rect_.Scale(scale.x, scale.y);
        canvas.FillRect({scaled.x + origin.x, scaled.y + origin.y, scaled.width, scaled.height}, kHighlight);
    }
}

bool UIHotPick::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                   Vec2 scale) {
    // This is the same scaling and shift as in Render, which keeps the touch area equal to the
    // highlighted area.
    const Rect scaled = rect_.Scale(scale.x, scale.y);
    if (!RectContainsPoint({scaled.x + origin.x, scaled.y + origin.y, scaled.width, scaled.height},
                           {event.x, event.y})) {
        return false;
    }
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    return true;
}

void UIHotPick::GetRolloverText(RolloverContent& content) {
    content.width = 180.0f;
    content.height = 0.0f;
    content.delayMs = 500;
    // The position is whatever SetScreenPosition stored last, so it must be updated when the list
    // moves. The size is passed unscaled.
    content.anchor = {screenPosition_.x, screenPosition_.y, rect_.width, rect_.height};
    if (option_ != nullptr) {
        DescribeHotSlotOption(*option_, content);
        content.placement = RolloverPlacement::kLeft;
        return;
    }
    content.placement = RolloverPlacement::kRight;
    content.widthMode = RolloverWidthMode::kWidestLine;
    content.lines.emplace_back(TextStyleName(kEmptyTextStyle),
                               LocalizationManager::Instance().Format("SimpleStringFormat", "tagSlotEmpty"), false, 0);
}

} // namespace GAME
