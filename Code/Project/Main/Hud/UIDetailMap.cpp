/*
 * Runs the full map window: a map pane with a legend around it, scrolled with one finger or two
 * and zoomed by pinching. Input only changes the stored offsets, the zoom and the highlight times;
 * Update joins the offsets and hands them to the map widget, and Render draws the result. The
 * scroll is kept in two parts, a settled one and that of the running drag, which is added to the
 * first when the drag ends. Opening the window holds the game still and closing it lets the game
 * go on.
 */
#include "Main/Hud/UIDetailMap.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/World.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UILayout.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// Pane and view factors share one ratio: the pane shows (pane size / 256) × zoom world units.
constexpr float kViewFactorPerPixel = 0.00390625f;

/// One coordinate of the window's corner: the record's offset from the centred place, from the far
/// edge, or as it stands, for a window of `size` pixels on a screen side of `screen` pixels.
float AlignedCoordinate(int32_t alignment, int32_t farEdge, float offset, float screen, float size) {
    // For a screen side of 1000, a window of 800 and an offset of 10, the centred place is 110,
    // the far edge gives 190 and any other alignment 10.
    if (alignment == ScreenAlign::kCenter) {
        return offset + (screen - size) / 2.0f;
    }
    if (alignment == farEdge) {
        return (screen - size) - offset;
    }
    return offset;
}

// The right and bottom edges are outside, so a pane without width or height contains no point.
bool Inside(const Rect& rect, float x, float y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

} // namespace

// The row numbers matter: GetLegendButton gives rows 0 and 1 buttons of their own, and the
// drawing, hit-testing and group orders below name rows by number. A row that is moved or added
// has to be followed up there.
const std::array<UIDetailMap::LegendEntry, 10> UIDetailMap::kLegend{{
    {"IconButtonHero.dbr", "heroButtonRollover.dbr", "TextHero.dbr", MapMarkerKind::Player},
    {"IconButtonParty.dbr", "partyButtonRollover.dbr", "TextParty.dbr", MapMarkerKind::PartyMember},
    {"IconButtonNPC.dbr", "npcButtonRollover.dbr", "TextNPC.dbr", MapMarkerKind::Npc},
    {"IconButtonTeleports.dbr", "teleportButtonRollover.dbr", "TextTeleport.dbr", MapMarkerKind::TeleportShrine},
    {"IconButtonRespawn.dbr", "respawnButtonRollover.dbr", "TextRespawn.dbr", MapMarkerKind::RespawnShrine},
    {"IconButtonShrines.dbr", "shrineButtonRollover.dbr", "TextShrine.dbr", MapMarkerKind::Shrine},
    {"IconButtonPOI.dbr", "aoiButtonRollover.dbr", "TextPOI.dbr", MapMarkerKind::AreaOfInterest},
    {"IconButtonMerchant.dbr", "merchantButtonRollover.dbr", "TextMerchant.dbr", MapMarkerKind::Merchant},
    {"IconButtonQuest.dbr", "questButtonRollover.dbr", "TextQuest.dbr", MapMarkerKind::QuestItem},
    {"IconButtonMystic.dbr", "mysticButtonRollover.dbr", "TextMystic.dbr", MapMarkerKind::SkillReallocator},
}};

UIDetailMap::UIDetailMap() {
    map_.SetCompassMode(false);
    map_.SetFrameStyle(static_cast<int32_t>(CompassFrameStyle::None));
    // The map gets a pointer to the array, so a time set by a legend click reaches it without a
    // further call.
    map_.SetLegendHighlight(&legendHighlight_);
}

UIButton& UIDetailMap::GetLegendButton(size_t row) {
    if (row == 0) {
        return hero_;
    }
    if (row == 1) {
        return party_;
    }
    // Rows 2 to 9 map to elements 0 to 7; the row is not checked against the legend's size.
    return legendButtons_[row - 2];
}

void UIDetailMap::SetOwnerHud(UIPlayerHud* hud) {
    ownerHud_ = hud;
    map_.SetOwnerHud(hud);
}

void UIDetailMap::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    // The common layout is loaded first, so that the extent and position worked out below replace
    // its values.
    LoadLayout(table);
    // The window scale fits the record's extent into the 1024 x 768 layout; an extent that is not
    // positive would give an infinite scale, so it keeps the window at its own size.
    const float extentX = static_cast<float>(table.GetInt("windowDefaultExtentX", 0));
    const float extentY = static_cast<float>(table.GetInt("windowDefaultExtentY", 0));
    // The smaller ratio wins, so the window fits on both axes: an extent of 2048 x 1024 gives
    // min(0.5, 0.75) = 0.5 and a window of 1024 x 512.
    windowScale_ = extentX > 0.0f && extentY > 0.0f ? std::min(kLayoutWidth / extentX, kLayoutHeight / extentY) : 1.0f;
    if (extentX > 0.0f && extentY > 0.0f) {
        SetExtent({extentX * windowScale_, extentY * windowScale_});
        // The window is placed by its alignments with the extent it now has, so that a record
        // laid out smaller than the screen is still centred (or kept to its edge) once scaled.
        const Vec2 screen = CurrentScreenSize();
        const Vec2 layout = CurrentScreenScale();
        // Drawing uses one scale for both axes, the smaller, so the window's size in pixels has to
        // be reckoned with the same one. With the larger, a centred window would sit off its
        // centre.
        const float b = std::min(layout.x, layout.y);
        SetPosition({AlignedCoordinate(GetScreenAlignmentX(), ScreenAlign::kRight,
                                       static_cast<float>(table.GetInt("windowDefaultX", 0)), screen.x,
                                       b * extentX * windowScale_),
                     AlignedCoordinate(GetScreenAlignmentY(), ScreenAlign::kBottom,
                                       static_cast<float>(table.GetInt("windowDefaultY", 0)), screen.y,
                                       b * extentY * windowScale_)});
    }

    paneRect_ = {static_cast<float>(table.GetInt("MapPaneX", 0)), static_cast<float>(table.GetInt("MapPaneY", 0)),
                 static_cast<float>(table.GetInt("MapPaneWidth", 0)),
                 static_cast<float>(table.GetInt("MapPaneHeight", 0))};
    map_.SetPaneSize(static_cast<int32_t>(paneRect_.width), static_cast<int32_t>(paneRect_.height));
    map_.SetPanePosition({paneRect_.x, paneRect_.y});
    // A pane 512 wide gets the factor 2. Both axes use the same ratio, which keeps the map from
    // being stretched in a pane that is not square.
    map_.SetViewFactors({paneRect_.width * kViewFactorPerPixel, paneRect_.height * kViewFactorPerPixel});

    const std::string folder = kFolder;
    background_.LoadFromRecord(folder + "BackgroundImage.dbr");
    close_.LoadFromRecord(folder + "CloseButton.dbr");
    for (size_t row = 0; row < kLegend.size(); ++row) {
        GetLegendButton(row).LoadFromRecord(folder + kLegend[row].button);
        rollovers_[row].LoadFromRecord(folder + kLegend[row].rollover);
        legendTexts_[row].LoadFromRecord(folder + kLegend[row].text);
    }
    centre_.LoadFromRecord(folder + "CenterButton.dbr");
    zoomText_.LoadFromRecord(folder + "ZoomText.dbr");
    title_.LoadFromRecord(table.GetString("WindowTitle", ""));

    buttons_.AddButton(&close_, this);
    buttons_.AddButton(&centre_, this);
    // The group has its own order, with row 3 after row 5. The party's row is in it although
    // Render leaves it out.
    for (size_t row : {0, 1, 2, 4, 5, 3, 6, 7, 8, 9}) {
        buttons_.AddButton(&GetLegendButton(row), this);
    }
    // Comes after the window has been placed, because the panels are given its final x.
    CreateSidePanels(GetPosition().x);
    ReleaseResources();
}

void UIDetailMap::LoadResources() {
    background_.ReloadTexture();
    close_.LoadResources();
    for (size_t row = 0; row < kLegend.size(); ++row) {
        GetLegendButton(row).LoadResources();
    }
    centre_.LoadResources();
}

// Releases the same parts that LoadResources loads; a part added to one belongs in the other as
// well.
void UIDetailMap::ReleaseResources() {
    background_.ReleaseTexture();
    close_.ReleaseResources();
    for (size_t row = 0; row < kLegend.size(); ++row) {
        GetLegendButton(row).ReleaseResources();
    }
    centre_.ReleaseResources();
}

float UIDetailMap::ContentScaleFor(Vec2 scale) const {
    // One factor for both axes: a window scale of 0.5 on a screen scale of (2, 1.5) gives min(1,
    // 0.75) = 0.75.
    return std::min(windowScale_ * scale.x, windowScale_ * scale.y);
}

Vec2 UIDetailMap::ContentOriginFor(Vec2 origin) const {
    // The position is added without scaling, because LoadFromRecord works it out in screen pixels.
    return {origin.x + GetPosition().x, origin.y + GetPosition().y};
}

Rect UIDetailMap::PaneOnScreen(Vec2 origin, Vec2 scale) const {
    // The pane's size is cut to whole units before scaling, as in DragTo, so that the area that
    // starts a drag and the distance it scrolls agree.
    const float s = ContentScaleFor(scale);
    const Vec2 at = ContentOriginFor(origin);
    return {at.x + paneRect_.x * s, at.y + paneRect_.y * s, std::trunc(map_.paneSize_.x) * s,
            std::trunc(map_.paneSize_.y) * s};
}

void UIDetailMap::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!IsOpen()) {
        return;
    }
    UIWidgetWindow::Render(canvas, origin, scale, alpha);
    const float u = ContentScaleFor(scale);
    const Vec2 s{u, u};
    const Vec2 at = ContentOriginFor(origin);
    // The map goes first, so that whatever the background paints over the pane covers the map, and
    // the legend and buttons lie on top of both.
    map_.Render(canvas, at, s, 1.0f);
    background_.Render(canvas, at, s, 1.0f);
    // The party's row is kept for its button's place in the group but not shown.
    for (size_t row : {0, 2, 4, 5, 3, 6, 7, 8, 9}) {
        GetLegendButton(row).Render(canvas, at, s, 1.0f);
    }
    for (size_t row : {2, 8, 9, 4, 0, 7, 5, 3, 6}) {
        legendTexts_[row].Render(canvas, at, s, 1.0f);
    }
    centre_.Render(canvas, at, s, 1.0f);
    close_.Render(canvas, at, s, 1.0f);
    // Update keeps the last text when the title becomes empty, so without this test the name of an
    // area already left would stay on the map.
    if (!TheEngine().GetAreaTitle().empty()) {
        map_.GetAreaNameText().Render(canvas, at, s, 1.0f);
    }
}

void UIDetailMap::Update(uint32_t elapsedMs) {
    if (!IsOpen()) {
        return;
    }
    // Counts updates, not milliseconds.
    pinchCountdown_ = std::max(pinchCountdown_ - 1, 0);
    InputDevice* input = TheEngine().GetInputDevice();
    if (input != nullptr && input->IsKeyDown(kCentreKey)) {
        // Only the settled scroll is cleared; the offset of a drag in progress still counts.
        scroll_.x = 0.0f;
        scroll_.z = 0.0f;
    }
    CountDownHighlight(legendHighlight_, static_cast<int32_t>(elapsedMs));
    // The two parts are joined before the map's own update, so that it works with this frame's
    // scroll.
    map_.scrollOffset_ = dragOffset_ + scroll_;
    map_.Update(elapsedMs);
    buttons_.Update(elapsedMs);
    if (const std::string title = TheEngine().GetAreaTitle(); !title.empty()) {
        map_.GetAreaNameText().SetTextTag(title);
    }
}

void UIDetailMap::DragTo(float x, float y, float s) {
    const float width = std::trunc(map_.paneSize_.x);
    const float height = std::trunc(map_.paneSize_.y);
    // Guards the divisions below; the offset then stays as it was.
    if (s <= 0.0f || width <= 0.0f || height <= 0.0f) {
        return;
    }
    // The offset is reckoned from the start of the drag and replaces the last one, so a skipped
    // event loses nothing. It is the pixels moved times the extent shown, over the pane's pixels:
    // 256 pixels on a pane 512 wide that shows 300 give 150 at scale 1. Vertical movement goes to
    // z, as the map lies in the ground plane.
    dragOffset_ = {
        (x - static_cast<float>(dragStartX_)) * std::trunc(map_.zoomInEffect_ * map_.viewFactors_.x) / (s * width),
        0.0f,
        (y - static_cast<float>(dragStartY_)) * std::trunc(map_.viewFactors_.y * map_.zoomInEffect_) / (s * height)};
}

void UIDetailMap::EndDrag() {
    // The sum of both parts is the same before and after, so the map does not jump when the finger
    // lifts. Clearing the drag's part keeps it from counting twice.
    scroll_ = scroll_ + dragOffset_;
    dragOffset_ = {0.0f, 0.0f, 0.0f};
}

bool UIDetailMap::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                     Vec2 scale) {
    if (!IsOpen()) {
        return false;
    }
    const float s = ContentScaleFor(scale);
    const Vec2 at = ContentOriginFor(origin);
    if (RectContainsPoint(ScreenRect(background_.GetRect(), at, {0.0f, 0.0f}, {s, s}), {event.x, event.y})) {
        if (hitWidget != nullptr) {
            *hitWidget = this;
        }
        SetRolloverAnchor({event.x, event.y});
    }
    // For some updates after a two-finger gesture over the window, single-pointer events are
    // swallowed, so that a finger lifted later than the other does not start a drag.
    if (pinchCountdown_ > 0) {
        return true;
    }
    ClearRolloverSource();
    map_.pointerX_ = static_cast<int32_t>(event.x);
    map_.pointerY_ = static_cast<int32_t>(event.y);

    const bool down = event.primary != 0;
    // A drag event may start it too, so a finger that slides into the pane takes hold there. Once
    // begun, the drag goes on outside the pane.
    if (down && !dragging_ && (event.kind == PointerKind::kPress || event.kind == PointerKind::kDrag) &&
        Inside(PaneOnScreen(origin, scale), event.x, event.y)) {
        dragging_ = true;
        dragStartX_ = static_cast<int32_t>(event.x);
        dragStartY_ = static_cast<int32_t>(event.y);
    }
    // The mouse's own state comes every frame beside the fingers' events; it moves the label's
    // pointer but neither starts nor ends a drag.
    if (dragging_ && event.kind != PointerKind::kMouseState) {
        if (down) {
            DragTo(event.x, event.y, s);
        } else {
            EndDrag();
            dragging_ = false;
        }
    }
    map_.HandlePointerEvent(event, at, hitWidget, {s, s});
    buttons_.HandlePointerEvent(event, at, hitWidget, {s, s});

    UIButton* over = nullptr;
    size_t overRow = 0;
    // The party's row is left out because its button is not drawn; the first button that contains
    // the point wins.
    for (size_t row : {0, 2, 4, 5, 3, 6, 7, 8, 9}) {
        if (GetLegendButton(row).ContainsPoint({event.x, event.y}, kButtonPlacedPosition, at, {s, s})) {
            over = &GetLegendButton(row);
            overRow = row;
            break;
        }
    }
    SetRolloverSource(over != nullptr ? &rollovers_[overRow] : nullptr);
    // A legend button has no rollover of its own: the window answers for it with the row's, so
    // the window is what lies under the pointer for the HUD, which shows the rollover of that.
    if (over != nullptr && hitWidget != nullptr) {
        *hitWidget = this;
    }
    ShowRollover(over);
    return true;
}

bool UIDetailMap::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    if (!IsOpen()) {
        return false;
    }
    // The gesture brings no origin or scale, so the screen's current scale and an origin of zero
    // stand in for what the pointer handler is given.
    const Vec2 scale = CurrentScreenScale();
    const float s = ContentScaleFor(scale);
    const Vec2 at = ContentOriginFor({0.0f, 0.0f});
    if (RectContainsPoint(ScreenRect(background_.GetRect(), at, {0.0f, 0.0f}, {s, s}),
                          {gesture.centreX, gesture.centreY})) {
        // Set again by each gesture event over the window, the last one included, so the countdown
        // starts when the fingers leave.
        pinchCountdown_ = kPinchCountdown;
    }
    const bool ended = gesture.ended != 0;
    if (!panning_) {
        if (!ended && Inside(PaneOnScreen({0.0f, 0.0f}, scale), gesture.centreX, gesture.centreY)) {
            // Two fingers take over from one.
            dragOffset_ = {0.0f, 0.0f, 0.0f};
            // The offset of the one-finger drag is dropped rather than settled, and the centre
            // between the fingers becomes the new start. Panning has to begin in the pane, while
            // the zoom below follows the gesture wherever its centre lies.
            dragging_ = false;
            panning_ = true;
            dragStartX_ = static_cast<int32_t>(gesture.centreX);
            dragStartY_ = static_cast<int32_t>(gesture.centreY);
        }
    } else if (ended) {
        EndDrag();
        panning_ = false;
    } else {
        DragTo(gesture.centreX, gesture.centreY, s);
    }

    if (!ended) {
        const Vec2 spread{gesture.spreadX, gesture.spreadY};
        if (!firstSample_) {
            // An axis whose fingers were level before says nothing of the zoom; with neither the
            // sample is only recorded.
            const bool useX = previousSpread_.x != 0.0f;
            const bool useY = previousSpread_.y != 0.0f;
            if (useX || useY) {
                const float rx = useX ? spread.x / previousSpread_.x : 0.0f;
                const float ry = useY ? spread.y / previousSpread_.y : 0.0f;
                // Of two usable axes the one with the larger ratio counts; otherwise it is the one
                // whose earlier spread was not zero.
                const float r = !useY || (useX && std::fabs(rx) >= std::fabs(ry)) ? rx : ry;
                // Fingers moving apart lower the zoom value: a spread from 100 to 120 has the
                // ratio 1.2 and adds -0.2 times the rate. A lower value shows less of the world,
                // so the map comes closer.
                map_.zoom_ = std::clamp(map_.zoom_ + (1.0f - std::fabs(r)) * kPinchZoomRate,
                                        UIDetailMapWidget::kMinZoom, UIDetailMapWidget::kMaxZoom);
            }
        }
        firstSample_ = false;
        // Each sample is compared with the one before it, not with the start of the gesture, so
        // the changes add up step by step.
        previousSpread_ = spread;
    } else {
        // The next gesture's first sample is only recorded; measured against this one's last
        // spread, it would make the zoom jump.
        firstSample_ = true;
    }
    return true;
}

void UIDetailMap::ZoomStep(bool closer) {
    // Closer means a smaller zoom value, hence the minus sign.
    map_.AdjustZoom(closer ? -kWheelZoomStep : kWheelZoomStep);
}

bool UIDetailMap::HandleAction(int32_t action) {
    if (action != HudAction::kCenterMap) {
        return false;
    }
    buttons_.ActivateButton(&centre_, false);
    return true;
}

bool UIDetailMap::HandleCancel() {
    if (!IsOpen()) {
        return false;
    }
    buttons_.ActivateButton(&close_, true);
    return true;
}

void UIDetailMap::SetOpen(bool open) {
    // Read before the base class changes the state at the end, so that closing a window that is
    // not open leaves the game's hold alone.
    const bool wasOpen = IsOpen();
    if (open) {
        TheGameEngine().HoldGameplay(true);
    } else if (wasOpen) {
        // Only a clock this window stopped is started again: the HUD closes the map whenever
        // another main window opens, and the game may be held still for other reasons then.
        TheGameEngine().HoldGameplay(false);
        // The settled scroll is dropped on closing, while the zoom keeps its value for the next
        // time.
        scroll_.x = 0.0f;
        scroll_.z = 0.0f;
        dragging_ = false;
        panning_ = false;
        // The grids loaded for far regions go back to their files.
        if (World* world = TheEngine().GetWorld(); world != nullptr) {
            world->SaveUnloadedFogOfWar();
        }
    }
    UIWidgetWindow::SetOpen(open);
}

void UIDetailMap::OnButtonEvent(int32_t kind, UIButton* button) {
    // The close button acts on a different kind of event from the others, so it is tested before
    // the kinds other than 0 are turned away.
    if (kind == 1 && button == &close_) {
        SetOpen(false);
        return;
    }
    if (kind != 0) {
        return;
    }
    if (button == &centre_) {
        scroll_.x = 0.0f;
        scroll_.z = 0.0f;
        return;
    }
    for (size_t row = 0; row < kLegend.size(); ++row) {
        if (button == &GetLegendButton(row)) {
            // The array is indexed by marker kind, not by legend row. Another click on the same
            // button sets the full time again, and Update counts it down.
            legendHighlight_[static_cast<size_t>(kLegend[row].kind)] = MapMarkerIcons::kHighlightMs;
        }
    }
}

bool UIDetailMap::NoteWindowClosed() {
    otherWindowDelay_ = kOtherWindowDelayMs;
    return true;
}

bool UIDetailMap::NoteWindowOpened() {
    otherWindowDelay_ = -1;
    return true;
}

} // namespace GAME
