/*
 * Loads, places, draws and drives a horizontal slider whose value is a fraction of its stretched
 * centre piece. Loading keeps the bitmap names and turns the record's position into a fixed corner
 * in rect_. Drawing and input both take their screen geometry from Measure, so for the same origin
 * and scale the thumb is tested where it is drawn. A drag writes value_ and tells the listeners,
 * and the next draw reads value_ back through Measure.
 */
#include "Main/Widgets/UISlider.h"

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"

#include <algorithm>

namespace GAME {

namespace {

// Starts at 0, 0 whatever the bitmap's own position, because only its size matters when the entire
// image is stretched over a destination.
Rect WholeTexture(const UIBitmap& bitmap) {
    const Rect rect = bitmap.GetRect();
    return {0.0f, 0.0f, rect.width, rect.height};
}

} // namespace

void UISlider::LoadFromRecord(const std::string& recordName) {
    thumb_.LoadFromRecord(recordName);
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    // The names are kept beside the bitmaps so that LoadResources can set them again after
    // ReleaseResources.
    leftName_ = table.GetString("bitmapSliderLeft", "");
    centreName_ = table.GetString("bitmapSliderCenter", "");
    rightName_ = table.GetString("bitmapSliderRight", "");
    left_.SetBitmap(leftName_);
    centre_.SetBitmap(centreName_);
    right_.SetBitmap(rightName_);
    alignment_ = UIButton::ParseAlignment(table.GetString("sliderAlignX", ""), table.GetString("sliderAlignY", ""));
    anchor_ = UIButton::ParseAnchor(table.GetString("sliderAnchorX", ""), table.GetString("sliderAnchorY", ""));
    preserveRatio_ = table.GetBool("preserveRatio", false);
    rect_.width = static_cast<float>(table.GetInt("sliderSizeX", 0));
    rect_.height = static_cast<float>(table.GetInt("sliderSizeY", 0));
    // Placement comes last because SetPosition uses the anchor, alignment, ratio flag and size
    // read above.
    SetPosition({static_cast<float>(table.GetInt("sliderPositionX", 0)),
                 static_cast<float>(table.GetInt("sliderPositionY", 0))});
}

void UISlider::SetPosition(Vec2 point) {
    // Only the resulting corner is stored, not the point, and it holds for the screen scale at the
    // time of the call.
    const Vec2 corner = PlaceInLayout(point, anchor_, alignment_, {rect_.width, rect_.height},
                                      ReferenceWidth(preserveRatio_, CurrentScreenScale()));
    rect_.x = corner.x;
    rect_.y = corner.y;
}

void UISlider::LoadResources() {
    thumb_.LoadResources();
    left_.SetBitmap(leftName_);
    centre_.SetBitmap(centreName_);
    right_.SetBitmap(rightName_);
}

void UISlider::ReleaseResources() {
    thumb_.ReleaseResources();
    left_.ReleaseTexture();
    centre_.ReleaseTexture();
    right_.ReleaseTexture();
}

UISlider::Geometry UISlider::Measure(Vec2 origin, Vec2 scale) const {
    // A cap without a texture counts as width 0, so the centre piece then begins at the track
    // start.
    const float leftWidth = left_.HasTexture() ? left_.GetRect().width : 0.0f;
    const float rightWidth = right_.HasTexture() ? right_.GetRect().width : 0.0f;
    Geometry g;
    g.trackStart = rect_.x * scale.x + origin.x;
    g.centreStart = g.trackStart + leftWidth * scale.x;
    g.centreWidth = rect_.width * scale.x + (rightWidth - leftWidth) * scale.x;
    g.middleY = origin.y + scale.y * (rect_.y + rect_.height / 2.0f);
    // With centreStart 110, centreWidth 200 and value_ 0.25 the thumb stands at x 160. Nothing
    // clamps here, so a value set outside 0 to 1 puts the thumb beyond the centre piece.
    g.thumbPoint = {g.centreStart + value_ * g.centreWidth, g.middleY};
    return g;
}

void UISlider::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Geometry g = Measure(origin, scale);
    const float centreHeight = centre_.HasTexture() ? centre_.GetRect().height : 0.0f;
    // All three pieces share this top, which centres the centre piece in the rectangle: y 50,
    // height 40 and a centre 20 high give 60 at scale 1.
    const float top = rect_.y * scale.y + origin.y + 0.5f * scale.y * (rect_.height - centreHeight);
    // The caps are drawn square: as high as they are wide.
    if (left_.HasTexture()) {
        const float w = left_.GetRect().width;
        canvas.DrawTexture({g.trackStart, top, w * scale.x, w * scale.y}, WholeTexture(left_), left_.GetTexture(),
                           kCanvasWhite, false);
    }
    if (centre_.HasTexture()) {
        canvas.DrawTexture({g.centreStart, top, g.centreWidth, centreHeight * scale.y}, WholeTexture(centre_),
                           centre_.GetTexture(), kCanvasWhite, false);
    }
    if (right_.HasTexture()) {
        const float w = right_.GetRect().width;
        canvas.DrawTexture({g.centreStart + g.centreWidth, top, w * scale.x, w * scale.y}, WholeTexture(right_),
                           right_.GetTexture(), kCanvasWhite, false);
    }
    // Drawn last so that the thumb covers the track.
    thumb_.Render(canvas, g.thumbPoint, scale, alpha);
}

void UISlider::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                             const CanvasColor& colour, Vec2 scale) {
    const Geometry g = Measure(origin, scale);
    const float centreHeight = centre_.HasTexture() ? centre_.GetRect().height : 0.0f;
    const float top = rect_.y * scale.y + origin.y + 0.5f * scale.y * (rect_.height - centreHeight);
    auto piece = [&](const UIBitmap& bitmap, const Rect& destinationRect) {
        // The check must come before GetCurrentFrame, which is called through the texture pointer.
        if (bitmap.HasTexture()) {
            const Rect texels = WholeTexture(bitmap);
            canvas.DrawTexturedRect(destinationRect, texels, bitmap.GetTexture()->GetCurrentFrame(), source,
                                    destination, colour, false, 0);
        }
    };
    const float lw = left_.GetRect().width;
    const float rw = right_.GetRect().width;
    piece(left_, {g.trackStart, top, lw * scale.x, lw * scale.y});
    piece(centre_, {g.centreStart, top, g.centreWidth, centreHeight * scale.y});
    piece(right_, {g.centreStart + g.centreWidth, top, rw * scale.x, rw * scale.y});
    thumb_.RenderBlended(canvas, g.thumbPoint, source, destination, colour, scale);
}

bool UISlider::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** /*hitWidget*/,
                                  Vec2 scale) {
    const Geometry g = Measure(origin, scale);
    const Rect track{rect_.x * scale.x + origin.x, rect_.y * scale.y + origin.y, rect_.width * scale.x,
                     rect_.height * scale.y};
    const Vec2 point{event.x, event.y};
    // The thumb is tested at 1.8 times its drawn scale, a larger target than its artwork.
    const Vec2 testScale{1.8f * scale.x, 1.8f * scale.y};
    const bool engaged = RectContainsPoint(track, point) ||
                         thumb_.ContainsPoint(point, kButtonPlacedPosition, g.thumbPoint, testScale) || dragging_;
    // Only a press that the thumb itself accepts starts a drag; a press elsewhere on the track is
    // taken but leaves the value alone.
    if (engaged && !dragging_) {
        if (event.kind == PointerKind::kPress) {
            UIWidget* own = nullptr;
            if (thumb_.HandlePointerEvent(event, g.thumbPoint, &own, testScale)) {
                thumb_.Press(nullptr, true);
                dragging_ = true;
            }
        }
    } else if (engaged && (event.kind == PointerKind::kDrag || event.kind == PointerKind::kMouseState)) {
        // A track of no width gives no value: the thumb stays where it is.
        if (g.centreWidth > 0.0f) {
            // The inverse of the thumb sum in Measure: with centreStart 110 and centreWidth 200, x
            // 160 gives 0.25 and x 400 is clamped to 1. No grab offset is kept, so the thumb point
            // jumps to the finger.
            value_ = std::clamp((event.x - g.centreStart) / g.centreWidth, 0.0f, 1.0f);
            // The loop runs over a copy, so a listener that adds another during the call cannot
            // invalidate it.
            const std::vector<UISliderListener*> listeners = listeners_;
            for (UISliderListener* listener : listeners) {
                listener->OnSliderChanged(this, value_);
            }
        }
    }
    // Both release kinds end the drag, so a quick lift does not leave the slider following.
    if (event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap) {
        dragging_ = false;
        thumb_.SetDown(false);
    }
    // engaged was worked out before dragging_ was cleared, so the release that ends a drag is
    // still reported as taken, even far from the slider.
    return engaged;
}

} // namespace GAME
