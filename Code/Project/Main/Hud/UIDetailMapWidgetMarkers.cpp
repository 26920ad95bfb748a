// The markers over the detail map's picture, in compass form and in map form, and the name label
// of the marker under the pointer.
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Main/Hud/UIDetailMapWidget.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UILayout.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Cuts toward zero, so 12.9 gives 12 and -3.7 gives -3. Hit box edges and the label's text size go
// through it.
int32_t Trunc(float value) {
    return static_cast<int32_t>(value);
}

float Distance(Vec2 a, Vec2 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The whole screen, not the pane: the marker passes hand the drawer positions already converted to
// screen pixels.
IntRect ScreenViewport() {
    const Vec2 screen = CurrentScreenSize();
    return {0, 0, static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
}

// Passes a null texture on as a null frame, so callers need no check of their own.
RenderTexture* FrameOf(GraphicsTexture* texture) {
    return texture != nullptr ? texture->GetCurrentFrame() : nullptr;
}

} // namespace

// Works in pane pixels and converts at the end with screen = origin + (panePosition_ + p) * s. It
// appends to hitBoxes_ without clearing them, relying on DrawMarkerLabel to have left the list
// empty after the draw before.
void UIDetailMapWidget::DrawCompassMarkers(GraphicsCanvas& canvas, Vec2 origin, Vec2 s) {
    drawnIcons_.clear();
    {
        GraphicsPrimitiveDrawer drawer(&canvas);
        drawer.SetOrthoView(ScreenViewport());
        drawer.SetShaderPass(iconShader_);
        drawer.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        const Vec2 centre{paneSize_.x / 2.0f, paneSize_.y / 2.0f};
        // With a pane 100 wide the centre is 50 and the rim 48. The limit tested below is then
        // 48.01, so a point lying exactly on the rim still passes despite rounding in the square
        // root, while one farther out gets neither icon nor hit box.
        const float rim = centre.x - 2.0f;
        for (const MapMarker& marker : markers_) {
            Vec2 p{};
            Vec2 q{};
            if (!ProjectMarkerToPane(marker, p, q)) {
                continue;
            }
            p = PullOntoCompassRim(marker.kind, p, centre, rim);
            if (Distance(centre, p) > centre.x - 1.99f) {
                continue;
            }
            if (const MapMarkerIconSet* icons = FindMapMarkerIcons(marker.kind)) {
                drawer.SetTexture(FrameOf(IconTexture(icons->compass)));
            }
            // The hero, the party and non-player characters turn with their owners; the rest stand.
            const bool turns = marker.kind == MapMarkerKind::Player || marker.kind == MapMarkerKind::PartyMember ||
                               marker.kind == MapMarkerKind::Npc;
            const Vec2 d = turns ? q : Vec2{p.x, p.y + 1.0f};
            // The edges go in as left, right, top, bottom, 8 pane pixels to each side of the
            // marker. With origin.x 0, panePosition_.x 900, p.x 50 and scale 1 the box runs from
            // 942 to 958.
            hitBoxes_.push_back({Trunc(origin.x + (p.x - 8.0f + panePosition_.x) * s.x),
                                 Trunc(origin.x + (p.x + 8.0f + panePosition_.x) * s.x),
                                 Trunc(origin.y + (p.y - 8.0f + panePosition_.y) * s.y),
                                 Trunc(origin.y + (p.y + 8.0f + panePosition_.y) * s.y), marker.name});
            const Vec2 at{origin.x + (panePosition_.x + p.x) * s.x, origin.y + (panePosition_.y + p.y) * s.y};
            // Both sides take the horizontal scale, so the icon stays square when s.x and s.y
            // differ.
            const float size = MapMarkerIcons::kCompassIconSize * s.x;
            drawer.DrawOrientedQuad(
                at, {origin.x + (panePosition_.x + d.x) * s.x, origin.y + (panePosition_.y + d.y) * s.y}, {size, size});
            drawer.Flush();
            drawnIcons_.push_back({marker.kind, at, size});
        }
    }
    DrawMarkerLabel(canvas, true, s);
}

// The clip rectangle is the pane in screen pixels. It is set before the first icon and cleared
// only after the label, so an early return added in between would leave the canvas clipped for
// whatever is drawn next.
void UIDetailMapWidget::DrawMapMarkers(GraphicsCanvas& canvas, Vec2 origin, Vec2 s) {
    drawnIcons_.clear();
    canvas.SetClipRect(
        {origin.x + panePosition_.x * s.x, origin.y + panePosition_.y * s.y, paneSize_.x * s.x, paneSize_.y * s.y});
    {
        GraphicsPrimitiveDrawer drawer(&canvas);
        drawer.SetOrthoView(ScreenViewport());
        drawer.SetShaderPass(iconShader_);
        hitBoxes_.clear();
        // Without a world the fog test is skipped, and a marker then needs only a region and a
        // successful projection.
        World* world = TheEngine().GetWorld();
        for (const MapMarker& marker : markers_) {
            // Ground not yet explored keeps its markers to itself.
            if (marker.position.GetRegion() == nullptr || (world != nullptr && world->IsFogged(marker.position))) {
                continue;
            }
            Vec2 p{};
            Vec2 q{};
            if (!ProjectMarkerToPane(marker, p, q)) {
                continue;
            }
            drawer.SetColor(1.0f, 1.0f, 1.0f, 1.0f);
            hitBoxes_.push_back({Trunc(origin.x + (p.x - 12.0f + panePosition_.x) * s.x),
                                 Trunc(origin.x + (p.x + 12.0f + panePosition_.x) * s.x),
                                 Trunc(origin.y + (p.y - 12.0f + panePosition_.y) * s.y),
                                 Trunc(origin.y + (p.y + 12.0f + panePosition_.y) * s.y), marker.name});
            // With no legend set the highlight is 0, which picks the plain map texture. A value
            // above 0 picks the highlighted one, and the value also decides the icon's size.
            const int32_t highlight = legendHighlight_ != nullptr ? HighlightOf(*legendHighlight_, marker.kind) : 0;
            int32_t size = MapMarkerIcons::kMapIconSize;
            // A kind without icons keeps the texture before it.
            if (const MapMarkerIconSet* icons = FindMapMarkerIcons(marker.kind)) {
                drawer.SetTexture(FrameOf(IconTexture(highlight > 0 ? icons->highlighted : icons->map)));
                size = MapIconSize(highlight);
            }
            // Only the hero's arrow points where its owner faces; every other icon stands upright.
            const Vec2 d = marker.kind == MapMarkerKind::Player ? q : Vec2{p.x, p.y - 1.0f};
            // Tests the icon's centre, with the borders excluded: in a pane 600 wide, p.x of 0 or
            // 600 draws nothing. An icon centred just inside may reach over the edge, where the
            // clip rectangle cuts it.
            if (p.x > 0.0f && p.x < paneSize_.x && p.y > 0.0f && p.y < paneSize_.y) {
                const Vec2 at{origin.x + (panePosition_.x + p.x) * s.x, origin.y + (panePosition_.y + p.y) * s.y};
                const float side = static_cast<float>(size) * s.x;
                drawer.DrawOrientedQuad(
                    at, {origin.x + (panePosition_.x + d.x) * s.x, origin.y + (panePosition_.y + d.y) * s.y},
                    {side, side});
                drawnIcons_.push_back({marker.kind, at, side});
            }
        }
        // Sends the queued icons out before the label is drawn, so that the label lies over them.
        drawer.Flush();
    }
    DrawMarkerLabel(canvas, false, s);
    canvas.ClearClipRect();
}

// Picks the box under the pointer, measures its name, then draws background and text beside it. At
// s.y 1 and a text width of 120, a compass box with left edge 900 puts the text at 900 - 120 - 3 =
// 777, and a map box with right edge 500 puts it at 503.
void UIDetailMapWidget::DrawMarkerLabel(GraphicsCanvas& canvas, bool compass, Vec2 s) {
    shownLabel_.clear();
    // The boxes and the pointer are both in screen pixels, so no conversion is needed. The result
    // points into hitBoxes_, so the list must stay untouched until the label is done.
    const MarkerHitBox* pick = PickMarkerHitBox(hitBoxes_, pointerX_, pointerY_);
    if (pick != nullptr) {
        const char* styleName = compass ? kCompassLabelStyle : kMapLabelStyle;
        const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
        const int32_t size = Trunc(static_cast<float>(style.size) * s.y);
        int32_t width = 0;
        // The widest piece sets the width of the label. At most 255 characters of a piece are
        // measured.
        for (std::wstring_view piece : SplitMarkerLabel(pick->name)) {
            width =
                std::max(width, GraphicsCanvas::MeasureText(style.font, piece.substr(0, 255), size, style.attributes));
        }
        // Each break adds one line plus a pixel of spacing: at size 20 a name with two breaks is
        // 20 + 21 * 2 = 62 high. An empty name has no first line to count.
        const int32_t height = (pick->name.empty() ? 0 : size) + (size + 1) * CountMarkerLabelBreaks(pick->name);
        // The compass sits at the screen's right edge, so its labels open to the left.
        const float x = compass ? static_cast<float>(pick->left - width) - 3.0f * s.y
                                : static_cast<float>(pick->right) + 3.0f * s.y;
        const float y = static_cast<float>(pick->top) + 5.0f * s.y;
        if (ownerHud_ != nullptr) {
            // The background reaches 3 scaled pixels past the text on every side, hence the 6
            // added to width and height.
            ownerHud_->DrawBackgroundBox(canvas, s, x - 3.0f * s.y, y - 3.0f * s.y,
                                         static_cast<float>(width) + 6.0f * s.y,
                                         static_cast<float>(height) + 6.0f * s.y, 1.0f);
        }
        // The text is drawn at whole pixels, while labelBox_ below keeps the position before
        // truncation.
        canvas.RenderStyledText(std::trunc(x), std::trunc(y), pick->name, styleName, 0, 0, 1.0f, s.x, s.y);
        shownLabel_ = pick->name;
        labelBox_ = {x, y, static_cast<float>(width), static_cast<float>(height)};
    }
    // Runs with or without a label, so old boxes never reach the next draw. A moved-from vector
    // has no guaranteed content, which is why the clear follows.
    lastHitBoxes_ = std::move(hitBoxes_);
    hitBoxes_.clear();
}

} // namespace GAME
