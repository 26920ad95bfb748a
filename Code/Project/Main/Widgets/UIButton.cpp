/*
 * Keeps a button's state, its placed rectangle and its bitmaps in step, and draws one look from
 * them. Setting a texture or size goes through Resize, which recovers the layout position and
 * places the button again, and SetPosition passes the resulting corner on to the bitmaps. Press,
 * Release and SetRadioSelection change the down state and play clicks, while the hit test changes
 * nothing in the button. Both draw methods save the origin and scale they were given, and
 * GetPosition and ContainsPoint later read these. Anchor, alignment and size feed the placement,
 * so the record loaders read the flags first and place last.
 */
#include "Main/Widgets/UIButton.h"

#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Main/Widgets/UISoundPacks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace GAME {

namespace {

constexpr CanvasColor kDimColour{0.0f, 0.0f, 0.0f, 0.6f};

// The pack is looked up by id at each click, so an id with no pack behind it is simply silent.
void PlayClick(uint32_t id) {
    if (SoundPak* pack = FindSoundPak(id)) {
        // The click plays even while the game is paused.
        pack->SetUnstoppable(true);
        pack->Play(true, nullptr, 1.0f);
    }
}

void SizeBitmap(UIBitmap& bitmap, float width, float height) {
    const Rect rect = bitmap.GetRect();
    bitmap.SetRect({rect.x, rect.y, width, height});
}

} // namespace

// The bitmaps clean up after themselves as members, but the button holds only ids for its sounds,
// so it has to ask for their destruction here.
UIButton::~UIButton() {
    DestroySoundPak(upSound_);
    DestroySoundPak(downSound_);
}

int32_t UIButton::ParseAlignment(const std::string& wordX, const std::string& wordY) {
    return HorizontalPlacementBit(wordX, true) | VerticalPlacementBit(wordY, true);
}

int32_t UIButton::ParseAnchor(const std::string& wordX, const std::string& wordY) {
    return HorizontalPlacementBit(wordX, false) | VerticalPlacementBit(wordY, false);
}

// Worked out afresh from the current screen scale on each call, so the same anchored point can
// land elsewhere after the scale changes.
int32_t UIButton::ReferenceWidthNow() const {
    return ReferenceWidth(preserveRatio_, CurrentScreenScale());
}

// --- Placement ---

void UIButton::SetPosition(Vec2 point, uint32_t flags) {
    if ((flags & kButtonPlacedPosition) != 0) {
        position_ = point;
    } else {
        // The placement depends on the size, so width_ and height_ must already hold their new
        // values here.
        position_ = PlaceInLayout(point, anchor_, alignment_, {width_, height_}, ReferenceWidthNow());
    }
    // radialRound_ is left out on purpose of drawing: DrawDimmedOverlay hands it the button's
    // screen corner as origin, and a position of its own would be added to that.
    for (UIBitmap* bitmap : {&up_, &downBitmap_, &inFocus_, &disabledBitmap_}) {
        bitmap->SetPosition(position_, false);
    }
}

void UIButton::SetRect(float x, float y, float width, float height) {
    width_ = width;
    height_ = height;
    SetPosition({x, y}, 0);
    for (UIBitmap* bitmap : {&up_, &downBitmap_, &inFocus_, &disabledBitmap_}) {
        SizeBitmap(*bitmap, width, height);
    }
}

void UIButton::Resize(float width, float height) {
    const int32_t reference = ReferenceWidthNow();
    // Must run before the size changes: the layout position can only be recovered from the corner
    // with the size that produced it. SetPosition then derives a new corner from the new size, so
    // a centred button grows about its centre.
    const Vec2 layout = AnchoredPosition(position_, anchor_, alignment_, {width_, height_}, reference);
    width_ = width;
    height_ = height;
    SetPosition(layout, 0);
}

void UIButton::SetSize(float width, float height) {
    Resize(width, height);
}

void UIButton::ScaleSize(float fx, float fy) {
    // Resize moves the bitmaps to the new corner but leaves their sizes alone, so each is then
    // scaled from its own size, which may differ from the button's.
    Resize(width_ * fx, height_ * fy);
    for (UIBitmap* bitmap : {&up_, &downBitmap_, &inFocus_, &disabledBitmap_}) {
        bitmap->ScaleSize(fx, fy);
    }
}

Vec2 UIButton::GetPosition(uint32_t flags) const {
    if ((flags & kButtonPlacedPosition) != 0) {
        return position_;
    }
    // With position (100, 50), last origin (10, 20) and last scale 2 this gives (210, 120). Before
    // the first draw the origin is 0 and the scale 1, so the result is the placed corner.
    return {lastOrigin_.x + position_.x * lastScale_.x, lastOrigin_.y + position_.y * lastScale_.y};
}

bool UIButton::ContainsPoint(Vec2 point, uint32_t flags, Vec2 origin, Vec2 scale) const {
    // The qualified call bypasses overrides: UIButtonStatic returns an empty rectangle while
    // hidden, but this test still uses the placed one.
    Rect rect = UIButton::GetRect().Scale(scale.x, scale.y);
    rect.x += origin.x;
    rect.y += origin.y;
    // The last drawn origin comes on top of the origin argument, so a caller passing the drawing
    // origin itself must set the flag or it counts twice.
    if ((flags & kButtonPlacedPosition) == 0) {
        rect.x += lastOrigin_.x;
        rect.y += lastOrigin_.y;
    }
    return RectContainsPoint(rect, point);
}

void UIButton::SetScaleExempt(bool value, uint32_t parts) {
    UIWidget::SetScaleExempt(value, parts);
    for (UIBitmap* bitmap : {&up_, &downBitmap_, &inFocus_, &disabledBitmap_, &radialRound_}) {
        bitmap->SetScaleExempt(value, parts);
    }
}

// --- Bitmaps and sounds ---

void UIButton::SetSizingBitmap(UIBitmap& bitmap, const std::string& name) {
    // UIBitmap::SetBitmap would release the texture on an empty name; returning here keeps the
    // present texture and size when a record leaves the key out.
    if (name.empty()) {
        return;
    }
    bitmap.SetBitmap(name);
    Resize(bitmap.GetRect().width, bitmap.GetRect().height);
}

void UIButton::SetUpBitmap(const std::string& name) {
    SetSizingBitmap(up_, name);
}

void UIButton::SetDownBitmap(const std::string& name) {
    SetSizingBitmap(downBitmap_, name);
}

// The in-focus and disabled textures never resize the button, so they may be larger or smaller
// than it.
void UIButton::SetInFocusBitmap(const std::string& name) {
    if (!name.empty()) {
        inFocus_.SetBitmap(name);
    }
}

void UIButton::SetDisabledBitmap(const std::string& name) {
    if (!name.empty()) {
        disabledBitmap_.SetBitmap(name);
    }
}

void UIButton::SetRadialRoundBitmap(const std::string& name) {
    SetSizingBitmap(radialRound_, name);
}

void UIButton::LoadResources() {
    for (UIBitmap* bitmap : {&up_, &downBitmap_, &inFocus_, &disabledBitmap_, &radialRound_}) {
        bitmap->ReloadTexture();
    }
}

void UIButton::ReleaseResources() {
    for (UIBitmap* bitmap : {&up_, &downBitmap_, &inFocus_, &disabledBitmap_, &radialRound_}) {
        bitmap->ReleaseTexture();
    }
}

void UIButton::SetUpSound(const std::string& recordName) {
    ReplaceSoundPak(upSound_, recordName);
}

void UIButton::SetDownSound(const std::string& recordName) {
    ReplaceSoundPak(downSound_, recordName);
}

SoundPak* UIButton::GetUpSound() const {
    return FindSoundPak(upSound_);
}

SoundPak* UIButton::GetDownSound() const {
    return FindSoundPak(downSound_);
}

// --- State ---

void UIButton::Press(const UIButton* only, bool playSound) {
    // A group can call this on each of its buttons with the same `only`, and just that one reacts;
    // null lets whichever button is called react.
    if (disabled_ || down_ || (only != nullptr && only != this)) {
        return;
    }
    down_ = true;
    if (playSound) {
        PlayClick(downSound_);
    }
}

void UIButton::Release(const UIButton* only, bool playSound) {
    // A button disabled while down stays down here; SetRadioSelection can still bring it up.
    if (disabled_ || !down_ || (only != nullptr && only != this)) {
        return;
    }
    down_ = false;
    if (playSound) {
        PlayClick(upSound_);
    }
}

void UIButton::SetRadioSelection(const UIButton* selected, bool playSound) {
    // A disabled button falls to the other branch even when selected, so it comes up if it was
    // down. Passing null brings up whichever button is called.
    if (selected == this && !disabled_) {
        if (!down_) {
            down_ = true;
            if (playSound) {
                PlayClick(downSound_);
            }
        }
    } else if (down_) {
        down_ = false;
        if (playSound) {
            PlayClick(upSound_);
        }
    }
}

// --- Drawing ---

void UIButton::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (hidden_) {
        return;
    }
    const Vec2 s{scale.x * scale_.x, scale.y * scale_.y};
    // The order of the tests is the priority of the looks: down beats disabled, disabled beats
    // highlighted, and the checked state counts only after these.
    if (down_) {
        downBitmap_.Render(canvas, origin, s, 1.0f);
    } else if (disabled_ && disabledLook_) {
        if (disabledBitmap_.HasTexture()) {
            disabledBitmap_.Render(canvas, origin, s, alpha);
        } else {
            up_.Render(canvas, origin, s, alpha);
            // Without an up texture there is nothing to veil, and the dark rectangle would
            // otherwise appear alone.
            if (up_.HasTexture()) {
                DrawDimmedOverlay(canvas, origin, s, radialFraction_);
            }
        }
    } else if (highlighted_) {
        inFocus_.Render(canvas, origin, s, alpha);
    } else if (!checked_) {
        up_.RenderBlended(canvas, origin, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, {1.0f, 1.0f, 1.0f, alpha},
                          s);
    } else if (inFocus_.HasTexture() && !disabled_) {
        inFocus_.Render(canvas, origin, s, alpha);
    } else {
        up_.Render(canvas, origin, s, alpha);
        if (ShowsFocusHighlight()) {
            // A second, additive pass adds half the texture's colour again: at full opacity a
            // value of 0.4 becomes 0.4 + 0.5 * 0.4 = 0.6.
            up_.RenderBlended(canvas, origin, BlendFactor::SrcAlpha, BlendFactor::One, {0.5f, 0.5f, 0.5f, alpha}, s);
        }
    }
    // A hidden button returns before this point, so these keep the values of the last visible
    // draw.
    lastOrigin_ = origin;
    lastScale_ = scale;
}

void UIButton::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                             const CanvasColor& colour, Vec2 scale) {
    if (hidden_) {
        return;
    }
    // The looks are chosen in the same order as in Render, so a change of priority belongs in
    // both. The caller's factors and colour apply to the bitmaps, while the veil and the additive
    // highlight keep their own.
    if (down_) {
        downBitmap_.RenderBlended(canvas, origin, source, destination, colour, scale);
    } else if (disabled_ && disabledLook_) {
        if (disabledBitmap_.HasTexture()) {
            disabledBitmap_.RenderBlended(canvas, origin, source, destination, colour, scale);
        } else {
            up_.RenderBlended(canvas, origin, source, destination, colour, scale);
            DrawDimmedOverlay(canvas, origin, scale, radialFraction_);
        }
    } else if (highlighted_) {
        inFocus_.RenderBlended(canvas, origin, source, destination, colour, scale);
    } else if (!checked_) {
        up_.RenderBlended(canvas, origin, source, destination, colour, scale);
    } else if (inFocus_.HasTexture() && !disabled_) {
        inFocus_.RenderBlended(canvas, origin, source, destination, colour, scale);
    } else {
        up_.RenderBlended(canvas, origin, source, destination, colour, scale);
        if (ShowsFocusHighlight()) {
            up_.RenderBlended(canvas, origin, BlendFactor::SrcAlpha, BlendFactor::One, {0.5f, 0.5f, 0.5f, 1.0f}, scale);
        }
    }
    lastOrigin_ = origin;
    lastScale_ = scale;
}

// Screen y grows downwards, so growing angles run clockwise, and subtracting a quarter turn puts 0
// at 12 o'clock. For a 64 x 64 rectangle at (0, 0) and fraction 0.25, the fan is the centre (32,
// 32), the start (64, 32) at 3 o'clock, then six points from the corner (64, 64) round to (32, 0).
UIButton::FanPoints UIButton::DimmedFan(const Rect& rect, float fraction) {
    constexpr float kPi = std::numbers::pi_v<float>;
    const float rx = rect.width / 2.0f;
    const float ry = rect.height / 2.0f;
    const Vec2 centre{rect.x + rx, rect.y + ry};
    // Half the diagonal, so the circle passes through the corners and clamping its points flattens
    // them onto the rectangle's edges.
    const float r = std::sqrt(rx * rx + ry * ry);
    const float root2 = std::numbers::sqrt2_v<float>;
    FanPoints fan;
    auto add = [&](float a) {
        fan.points.push_back({std::clamp(centre.x + r * std::cos(a), centre.x - rx, centre.x + rx),
                              std::clamp(centre.y + r * std::sin(a), centre.y - ry, centre.y + ry)});
        // The same construction in texture space: the radius 0.5 * root2 reaches the corners of
        // the unit square, so at 45 degrees both coordinates come to 1.
        fan.texCoords.push_back({std::clamp(0.5f + 0.5f * root2 * std::cos(a), 0.0f, 1.0f),
                                 std::clamp(0.5f + 0.5f * root2 * std::sin(a), 0.0f, 1.0f)});
    };
    fan.points.push_back(centre);
    fan.texCoords.push_back({0.5f, 0.5f});
    add(kPi * (2.0f * fraction - 0.5f));
    for (int i = 0; i <= 8; ++i) {
        const float step = static_cast<float>(i) / 4.0f;
        // Steps are eighths of a turn, and only those past the start angle are added. At fraction
        // 1 none remain, leaving two points, which DrawDimmedOverlay rejects.
        if (step * kPi > 2.0f * fraction * kPi) {
            add(kPi * (step - 0.5f));
        }
    }
    return fan;
}

void UIButton::DrawDimmedOverlay(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float fraction) {
    const Rect r{position_.x * scale.x + origin.x, position_.y * scale.y + origin.y, width_ * scale.x,
                 height_ * scale.y};
    // Fraction 0 covers the whole button and needs no fan; a circular one takes the shape of its
    // veil from the radial-round texture.
    if (fraction == 0.0f) {
        if (circular_) {
            radialRound_.RenderBlended(canvas, {r.x, r.y}, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, kDimColour,
                                       scale);
        } else {
            canvas.FillRect(r, kDimColour);
        }
        return;
    }
    const FanPoints fan = DimmedFan(r, fraction);
    if (fan.points.size() < 3) {
        return;
    }
    // A circular button without a radial-round texture still gets its wipe, untextured.
    RenderTexture* frame =
        circular_ && radialRound_.HasTexture() ? radialRound_.GetTexture()->GetCurrentFrame() : nullptr;
    if (frame != nullptr) {
        canvas.DrawTexturedPolygon(fan.points, fan.texCoords, frame, kDimColour, false);
    } else {
        canvas.FillPolygon(fan.points, kDimColour);
    }
}

// --- Input ---

bool UIButton::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                  Vec2 scale) {
    if (hidden_) {
        return false;
    }
    // The hit area follows the button's own scale_ as Render does, while hitOffset_ is added
    // unscaled, in screen units.
    Rect rect = GetHitRect().Scale(scale.x * scale_.x, scale.y * scale_.y);
    rect.x += hitOffset_.x + origin.x;
    rect.y += hitOffset_.y + origin.y;
    // Gives fingers a margin: a 100 x 40 area becomes 110 x 44, which is 5 more at each side and 2
    // more above and below.
    rect = rect.ScaleAboutCenter(1.1f, 1.1f);
    const Vec2 point{event.x, event.y};
    const bool hit = circular_ ? CircleInRectContainsPoint(rect, point) : RectContainsPoint(rect, point);
    if (!hit) {
        return false;
    }
    // The out parameter is optional and is left untouched on a miss. A disabled button still
    // reports its hit; Press and Release are what ignore it.
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    return true;
}

// --- Record kinds ---

void UIButton::ReadPlacement(const LoadTable& table) {
    // Must run before anything that sizes or places the button, because Resize and SetPosition
    // work with these flags.
    circular_ = table.GetBool("isCircular", false);
    alignment_ = ParseAlignment(table.GetString("bitmapAlignX", ""), table.GetString("bitmapAlignY", ""));
    anchor_ = ParseAnchor(table.GetString("bitmapAnchorX", ""), table.GetString("bitmapAnchorY", ""));
    preserveRatio_ = table.GetBool("preserveRatio", false);
}

void UIButtonStatic::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    ReadPlacement(table);
    const Vec2 point{static_cast<float>(table.GetInt("bitmapPositionX", 0)),
                     static_cast<float>(table.GetInt("bitmapPositionY", 0))};
    // The up, down and radial-round textures each resize the button, so the last one named
    // decides. With a 64 x 64 up and a 70 x 70 down texture and no radial-round one, the button is
    // 70 x 70.
    SetUpBitmap(table.GetString("bitmapNameUp", ""));
    SetDownBitmap(table.GetString("bitmapNameDown", ""));
    SetInFocusBitmap(table.GetString("bitmapNameInFocus", ""));
    SetDisabledBitmap(table.GetString("bitmapNameDisabled", ""));
    SetRadialRoundBitmap(table.GetString("bitmapRadialRound", ""));
    SetUpSound(table.GetString("soundNameUp", ""));
    SetDownSound(table.GetString("soundNameDown", ""));
    SetPosition(point, 0);
}

Rect UIButtonStatic::GetRect() const {
    // Only this query follows the up bitmap; the hit test goes through GetHitRect, which uses the
    // button's placed size.
    return hidden_ ? Rect{} : up_.GetRect();
}

// No bitmap is named, so Render has nothing to show. hidden_ stays unset, because a button with it
// set would refuse every touch.
void UIButtonHidden::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    SetUpSound(table.GetString("soundNameUp", ""));
    SetDownSound(table.GetString("soundNameDown", ""));
    ReadPlacement(table);
    const auto x = static_cast<float>(table.GetInt("bitmapPositionX", 0));
    const auto y = static_cast<float>(table.GetInt("bitmapPositionY", 0));
    const auto w = static_cast<float>(table.GetInt("buttonXSize", 0));
    const auto h = static_cast<float>(table.GetInt("buttonYSize", 0));
    // A size key left out reads as 0, so both are needed for an area that can be tapped.
    SetRect(x, y, w, h);
}

} // namespace GAME
