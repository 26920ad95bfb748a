/*
 * Fits a window to the screen from its record, then moves and magnifies its content through two
 * shared values, the pan and the zoom. Loading sets position and zoom, opening resets zoom and
 * pan, and pinches and edge pans change them afterwards, each ending in the same clamp. The
 * content origin and scale turn the result into screen coordinates for drawing. Opening and
 * closing also load and release the registered parts' textures in a fixed order around the
 * window's own hooks. Rollover text goes through the window itself whenever it has a source.
 */
#include "Main/Widgets/UIWidgetWindow.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UIRolloverDescription.h"
#include "Main/Windows/UIInventoryItemCursor.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Edge-pan steps: 4 % of the layout's width and height.
constexpr float kEdgePanStepX = 40.96f;
constexpr float kEdgePanStepY = 30.72f;
// The outer tenth on each side pans: on a screen 1000 pixels wide, x below 100 or above 900.
constexpr float kEdgeFraction = 0.1f;

} // namespace

// The match is exact and case-sensitive, and the axis is not checked: "Top" given for the
// horizontal axis yields a code that no horizontal branch tests, so the window is placed as if
// unaligned on that axis.
int32_t ScreenAlignmentOf(std::string_view word) {
    if (word == "Left") {
        return ScreenAlign::kLeft;
    }
    if (word == "Right") {
        return ScreenAlign::kRight;
    }
    if (word == "Center") {
        return ScreenAlign::kCenter;
    }
    if (word == "Top") {
        return ScreenAlign::kTop;
    }
    if (word == "Bottom") {
        return ScreenAlign::kBottom;
    }
    return ScreenAlign::kNone;
}

UIWidgetWindow::UIWidgetWindow() = default;

UIWidgetWindow::~UIWidgetWindow() = default;

void UIWidgetWindow::LoadResources() {
    for (const auto& part : resourceParts_) {
        if (UIBitmap* const* bitmap = std::get_if<UIBitmap*>(&part)) {
            (*bitmap)->ReloadTexture();
        } else {
            std::get<UIWidget*>(part)->LoadResources();
        }
    }
}

void UIWidgetWindow::ReleaseResources() {
    for (const auto& part : resourceParts_) {
        if (UIBitmap* const* bitmap = std::get_if<UIBitmap*>(&part)) {
            (*bitmap)->ReleaseTexture();
        } else {
            std::get<UIWidget*>(part)->ReleaseResources();
        }
    }
}

// The window's state is not changed here; closing is left to whatever the button's click does.
// True only says that the window was open when asked.
bool UIWidgetWindow::ClickCloseOnCancel(UIButtonCtrl& group, UIButton& closeButton) {
    if (!IsOpen()) {
        return false;
    }
    group.ActivateButton(&closeButton, true);
    return true;
}

void UIWidgetWindow::LoadFromRecord(const std::string& recordName) {
    ObjectManager& objects = ObjectManager::Instance();
    objects.LoadTable(recordName);
    LoadLayout(objects.GetLoadTable(recordName));
}

// Rereads the raw keys on each call, so fitting again after a change of screen does not add one
// alignment to another.
void UIWidgetWindow::LoadLayout(const LoadTable& table) {
    defaultPosition_ = {static_cast<float>(table.GetInt("windowDefaultX", 0)),
                        static_cast<float>(table.GetInt("windowDefaultY", 0))};
    defaultExtent_ = {static_cast<float>(table.GetInt("windowDefaultExtentX", 0)),
                      static_cast<float>(table.GetInt("windowDefaultExtentY", 0))};
    alignX_ = ScreenAlignmentOf(table.GetString("windowScreenAlignmentX", ""));
    alignY_ = ScreenAlignmentOf(table.GetString("windowScreenAlignmentY", ""));
    const bool preserveRatio = table.GetBool("preserveRatio", false);
    position_ = defaultPosition_;
    extent_ = defaultExtent_;

    const Vec2 screen = CurrentScreenSize();
    const Vec2 s = CurrentScreenScale();
    float w = screen.x;
    const float h = screen.y;
    if (preserveRatio && s.y != 0.0f) {
        w = s.x / s.y * w;
    }
    // A record without extents has no size to fit: it keeps the unit zoom.
    if (extent_.x > 0.0f && extent_.y > 0.0f) {
        // The tighter axis decides, so the whole extent fits. With a 2048 x 1536 screen, scale 2
        // on both axes and extent 512 x 768, the ratios are 2 and 1, and the zoom becomes 1.
        const float z = std::min(w / (s.x * extent_.x), h / (s.y * extent_.y));
        zoom_ = {z, z};
    } else {
        zoom_ = {1.0f, 1.0f};
    }
    // Alignment uses the smaller screen scale for both axes. The record's position is an offset
    // from the centred place, or a margin inward from the right or bottom edge: with w 2048, m 2,
    // extent 512 and x 10, centre gives 522 and right gives 1014.
    const float m = std::min(s.x, s.y);
    if (alignX_ == ScreenAlign::kCenter) {
        position_.x = (w - extent_.x * m) * 0.5f + position_.x;
    } else if (alignX_ == ScreenAlign::kRight) {
        position_.x = (w - extent_.x * m) - position_.x;
    }
    if (alignY_ == ScreenAlign::kCenter) {
        position_.y = (h - extent_.y * m) * 0.5f + position_.y;
    } else if (alignY_ == ScreenAlign::kBottom) {
        position_.y = (h - extent_.y * m) - position_.y;
    }
    // From here on the default position is the aligned one, not the pair read from the record.
    defaultPosition_ = position_;
}

// An axis without a matching alignment code keeps its position.
void UIWidgetWindow::SetZoomAndAlign(Vec2 zoom) {
    zoom_ = zoom;
    const Vec2 screen = CurrentScreenSize();
    if (alignX_ == ScreenAlign::kCenter) {
        position_.x = (screen.x - zoom_.x * extent_.x) * 0.5f;
    } else if (alignX_ == ScreenAlign::kRight) {
        position_.x = screen.x - zoom_.x * extent_.x;
    } else if (alignX_ == ScreenAlign::kLeft) {
        position_.x = 0.0f;
    }
    if (alignY_ == ScreenAlign::kCenter) {
        position_.y = (screen.y - zoom_.y * extent_.y) * 0.5f;
    } else if (alignY_ == ScreenAlign::kBottom) {
        position_.y = screen.y - zoom_.y * extent_.y;
    } else if (alignY_ == ScreenAlign::kTop) {
        position_.y = 0.0f;
    }
}

// Asking for the current state does nothing, so the owner's notice and the hooks run once per
// change. The flag changes first, so code called from here already sees the new state. OnOpen runs
// after the textures are loaded and OnClose before they are released, so both can count on them.
void UIWidgetWindow::SetOpen(bool open) {
    if (open == open_) {
        return;
    }
    open_ = open;
    if (open) {
        zoom_ = {1.0f, 1.0f};
        pan_ = {0.0f, 0.0f};
        if (owner_ != nullptr) {
            owner_->OnWindowOpened(this, true);
        }
        LoadResources();
        OnOpen();
        Update(0);
    } else {
        if (owner_ != nullptr) {
            owner_->OnWindowOpened(this, false);
        }
        OnClose();
        ReleaseResources();
    }
}

// Pan and position are in unzoomed units and grow with the zoom: position 100, pan -20 and zoom 2
// put the content 160 pixels from the origin.
Vec2 UIWidgetWindow::ContentOrigin(Vec2 origin) const {
    return {origin.x + (pan_.x + position_.x) * zoom_.x, origin.y + (pan_.y + position_.y) * zoom_.y};
}

// Taking the smaller axis keeps the content's proportions: zoom 1 with scale (2, 1.5) draws at
// 1.5.
float UIWidgetWindow::ContentScale(Vec2 scale) const {
    return std::min(zoom_.x * scale.x, zoom_.y * scale.y);
}

void UIWidgetWindow::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    // Only the tile strips are tested; CreateSidePanels makes the shadows in the same call.
    if (!HasSidePanels()) {
        return;
    }
    // The panels are laid out in pixels, so only the vertical screen scale enters.
    const Vec2 panelScale{zoom_.x, zoom_.y * scale.y};
    leftShadow_->Render(canvas, origin, panelScale, alpha);
    leftTiles_->Render(canvas, origin, panelScale, alpha);
    rightShadow_->Render(canvas, origin, panelScale, alpha);
    rightTiles_->Render(canvas, origin, panelScale, alpha);
}

// With screen width 1000, gap 100 and a shadow 20 wide, the left tiles cover 0 to 81 and the
// shadow 80 to 100. The extra pixel makes the two overlap, so no seam shows between them. A gap of
// zero or less leaves any existing panels as they are.
void UIWidgetWindow::CreateSidePanels(float gap) {
    if (gap <= 0.0f) {
        return;
    }
    const float w = CurrentScreenSize().x;
    leftShadow_ = std::make_unique<UIBitmap>();
    leftShadow_->SetBitmap(kShadowTexture);
    const Rect shadow = leftShadow_->GetRect();
    const float s = shadow.width;
    leftShadow_->SetRect({gap - s, 0.0f, s, shadow.height + 1.0f});

    leftTiles_ = std::make_unique<UIRepeatBitmap>(kTileTexture);
    const float tileHeight = leftTiles_->GetRect().height;
    leftTiles_->SetDirection(-1);
    leftTiles_->SetRect({0.0f, 0.0f, gap + 1.0f - s, tileHeight + 1.0f});

    rightShadow_ = std::make_unique<UIBitmap>();
    rightShadow_->SetBitmap(kShadowTexture);
    // The negative width makes the rectangle run back from its x: in the example above from 920 to
    // 900, with the tiles starting at 920.
    rightShadow_->SetRect({w - gap + s, 0.0f, -s, shadow.height + 1.0f});

    rightTiles_ = std::make_unique<UIRepeatBitmap>(kTileTexture);
    rightTiles_->SetDirection(1);
    rightTiles_->SetRect({w - gap + s, 0.0f, gap + 1.0f - s, tileHeight + 1.0f});
}

// Keeps the zoomed screen area covering the whole screen. At width 1000 and zoom 2 the pan may lie
// between -500 and 0; at zoom 1 the range shrinks to 0, so the window cannot be panned.
void UIWidgetWindow::ClampPan() {
    const Vec2 screen = CurrentScreenSize();
    if (pan_.x > 0.0f) {
        pan_.x = 0.0f;
    }
    if (pan_.x - screen.x / zoom_.x < -screen.x) {
        pan_.x = screen.x / zoom_.x - screen.x;
    }
    if (pan_.y > 0.0f) {
        pan_.y = 0.0f;
    }
    if (pan_.y - screen.y / zoom_.y < -screen.y) {
        pan_.y = screen.y / zoom_.y - screen.y;
    }
}

void UIWidgetWindow::EdgePan(float x, float y, Vec2 scale) {
    const Vec2 screen = CurrentScreenSize();
    float dx = 0.0f;
    if (x < kEdgeFraction * screen.x) {
        dx = kEdgePanStepX * scale.y;
    } else if (x > (1.0f - kEdgeFraction) * screen.x) {
        dx = -kEdgePanStepX * scale.y;
    }
    float dy = 0.0f;
    if (y < kEdgeFraction * screen.y) {
        dy = kEdgePanStepY * scale.y;
    } else if (y > (1.0f - kEdgeFraction) * screen.y) {
        dy = -kEdgePanStepY * scale.y;
    }
    // Divided by the zoom because ContentOrigin multiplies it back, so a step covers the same
    // distance on the screen at any zoom. Near the left or top edge the pan grows, which brings
    // hidden content there into view.
    pan_.x += dx / zoom_.x;
    pan_.y += dy / zoom_.y;
    ClampPan();
}

bool UIWidgetWindow::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 /*origin*/,
                                        UIWidget** /*hitWidget*/, Vec2 scale) {
    if (!zoomAndPan_ || inGameUI_ == nullptr) {
        return false;
    }
    // The window pans only while an item is carried toward one of its edges.
    if (inGameUI_->GetItemCursor()->GetCursorHandler() != nullptr) {
        // Each pointer event makes one step, so the speed of the pan follows the rate of events,
        // not elapsed time.
        EdgePan(event.x, event.y, scale);
    }
    return false;
}

bool UIWidgetWindow::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    if (!zoomAndPan_) {
        return false;
    }
    if (gesture.kind != TwoFingerKind::kPinch) {
        // Other two-finger events are consumed too while a pinch is under way.
        return pinchActive_;
    }
    if (gesture.ended != 0) {
        gestureStart_ = true;
        pinchActive_ = false;
        return pinchActive_;
    }
    pinchActive_ = true;
    const Vec2 spread{gesture.spreadX, gesture.spreadY};
    const Vec2 centre{gesture.centreX, gesture.centreY};
    // The first event of a pinch only records where the fingers are; without that, the ratio would
    // be taken against the previous pinch.
    if (gestureStart_) {
        gestureStart_ = false;
        lastSpread_ = spread;
        lastCentre_ = centre;
        return pinchActive_;
    }
    // An axis on which the fingers were level (no spread) says nothing about the zoom.
    float factor = 1.0f;
    const bool useX = lastSpread_.x != 0.0f;
    const bool useY = lastSpread_.y != 0.0f;
    if (useX && useY) {
        // The axis with the larger ratio wins: spreads going from (100, 50) to (110, 60) give 1.1
        // and 1.2, so the factor is 1.2.
        factor = std::max(std::fabs(spread.x / lastSpread_.x), std::fabs(spread.y / lastSpread_.y));
    } else if (useX) {
        factor = std::fabs(spread.x / lastSpread_.x);
    } else if (useY) {
        factor = std::fabs(spread.y / lastSpread_.y);
    }
    const Vec2 oldZoom = zoom_;
    Vec2 newZoom{zoom_.x * factor, zoom_.y * factor};
    // One axis out of range sets both to the limit, so the zoom is uniform there.
    if (newZoom.x < 1.0f || newZoom.y < 1.0f) {
        newZoom = {1.0f, 1.0f};
    } else if (newZoom.x > 2.0f || newZoom.y > 2.0f) {
        newZoom = {2.0f, 2.0f};
    }
    zoom_ = newZoom;
    // Keeps the content under the fingers' centre in place while the zoom changes: centre 400, pan
    // 0 and zoom 1 to 2 give pan -200, and (-200 + 400) x 2 is 400 again. The next two lines then
    // let the content follow the moving centre pixel for pixel.
    pan_.x = pan_.x - centre.x / oldZoom.x + centre.x / newZoom.x;
    pan_.y = pan_.y - centre.y / oldZoom.y + centre.y / newZoom.y;
    pan_.x += (centre.x - lastCentre_.x) / newZoom.x;
    pan_.y += (centre.y - lastCentre_.y) / newZoom.y;
    ClampPan();
    // Stored even when the zoom hit a limit, so reversing the pinch takes effect at once.
    lastCentre_ = centre;
    lastSpread_ = spread;
    return pinchActive_;
}

void UIWidgetWindow::ClearRolloverSource() {
    rolloverSource_ = nullptr;
    rolloverChanged_ = false;
}

void UIWidgetWindow::GetRolloverText(RolloverContent& content) {
    if (rolloverSource_ == nullptr) {
        return;
    }
    // The change restarts the box's delay once; left set, every later event would restart it again
    // and the box would never show.
    if (rolloverChanged_) {
        content.restart = true;
        rolloverChanged_ = false;
    }
    rolloverSource_->SetInGameUI(inGameUI_);
    content.placement = RolloverPlacement::kAbove;
    content.anchor = Rect{rolloverAnchor_.x, rolloverAnchor_.y, 0.0f, 0.0f};
    rolloverSource_->GetRolloverText(content);
}

// With a source, the window registers itself, so the text is asked of its own GetRolloverText,
// which fills it from the source and passes on the restart flagged here.
void UIWidgetWindow::ShowRollover(UIWidget* widget) {
    if (rolloverSource_ != nullptr) {
        rolloverChanged_ = true;
    }
    if (inGameUI_ == nullptr) {
        return;
    }
    UIRollOverManager& rollovers = inGameUI_->GetPlayerHud()->GetRollOverManager();
    rollovers.SetRolloverWidget(rolloverSource_ != nullptr ? this : widget);
}

// Sizes come before the position because centre, right and bottom alignment subtract the converted
// size. `force` repeats a conversion already done but does not override an exempt part. Values are
// computed from `in`, so repeating does not shrink them twice. Without `remember` the parts are
// not marked as converted.
void UIWidgetWindow::ConvertRectToScreen(const Rect& in, Rect& out, bool force, bool remember) {
    if (converted_.All() && !force) {
        return;
    }
    const Vec2 screen = CurrentScreenSize();
    const bool narrow = screen.x < kLayoutWidth;
    const bool low = screen.y < kLayoutHeight;
    if (!exempt_.height && (!converted_.height || force)) {
        if (low) {
            out.height = in.height * screen.y / kLayoutHeight;
        }
        if (remember) {
            converted_.height = true;
        }
    }
    if (!exempt_.width && (!converted_.width || force)) {
        if (narrow) {
            out.width = in.width * screen.x / kLayoutWidth;
        }
        if (remember) {
            converted_.width = true;
        }
    }
    if (!exempt_.position && (!converted_.position || force)) {
        const float w = out.width;
        const float h = out.height;
        const float x0 = narrow ? in.x * screen.x / kLayoutWidth : in.x;
        if (alignX_ == ScreenAlign::kCenter) {
            out.x = (screen.x - w) * 0.5f + x0;
        } else if (alignX_ == ScreenAlign::kRight) {
            out.x = screen.x - w - x0;
        } else if (alignX_ == ScreenAlign::kLeft) {
            out.x = x0;
        } else {
            out.x = in.x;
        }
        const float y0 = low ? in.y * screen.y / kLayoutHeight : in.y;
        if (alignY_ == ScreenAlign::kCenter) {
            out.y = (screen.y - h) * 0.5f + y0;
            // A centred window keeps its bottom above the HUD's bottom strip.
            if (const UIPlayerHud* hud = inGameUI_ != nullptr ? inGameUI_->GetPlayerHud() : nullptr) {
                // On a screen 600 high, a window 500 high centred at y 50 leaves 50 below it; a
                // strip of 80 moves it up by 30, to 20.
                const float keep = hud->GetHudBaseHeight();
                const float gap = screen.y - (out.y + h);
                if (gap < keep) {
                    out.y -= keep - gap;
                }
            }
        } else if (alignY_ == ScreenAlign::kBottom) {
            out.y = screen.y - h - y0;
        } else if (alignY_ == ScreenAlign::kTop) {
            out.y = y0;
        } else {
            out.y = in.y;
        }
        if (remember) {
            converted_.position = true;
        }
    }
    // Snapping comes last so that the alignment works with unrounded sizes; it also applies to
    // exempt parts.
    out = {SnapToPixel(out.x), SnapToPixel(out.y), SnapToPixel(out.width), SnapToPixel(out.height)};
}

} // namespace GAME
