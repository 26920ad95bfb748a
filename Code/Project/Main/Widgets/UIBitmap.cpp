/*
 * Draws single textures in three ways: at a placed rectangle, stretched to a flexible size, or
 * repeated along a rectangle or a line. The plain bitmap keeps its top-left corner in rect_ and
 * converts to and from an anchored point whenever its size changes, so loading a texture and
 * placing it belong together. The flexible bitmap derives its rectangle from its own position and
 * size on demand. The repeating bitmap prepares corners and texture coordinates when its shape is
 * set, and Render only transforms them.
 */
#include "Main/Widgets/UIBitmap.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"

#include <cmath>
#include <strings.h>

namespace GAME {

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are known to be equal by then, so a name never matches one that merely begins with
    // it.
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

} // namespace

// Worked out anew at each use, so a placement follows the screen scale of that moment.
int32_t UIBitmap::CurrentReferenceWidth() const {
    return ReferenceWidth(preserveRatio_, CurrentScreenScale());
}

Rect UIBitmap::DestinationRect(Vec2 origin, Vec2 scale) const {
    return ScreenRect(rect_, origin, offset_, scale, ownScale_);
}

void UIBitmap::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!texture_ || !visible_) {
        return;
    }
    const Rect source{0.0f, 0.0f, static_cast<float>(texture_.GetWidth()), static_cast<float>(texture_.GetHeight())};
    canvas.DrawTexture(DestinationRect(origin, scale), source, texture_.Get(), {1.0f, 1.0f, 1.0f, alpha}, false);
}

void UIBitmap::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                             const CanvasColor& colour, Vec2 scale) {
    if (!texture_) {
        return;
    }
    const Rect texels{0.0f, 0.0f, static_cast<float>(texture_.GetWidth()), static_cast<float>(texture_.GetHeight())};
    canvas.DrawTexturedRect(DestinationRect(origin, scale), texels, texture_.GetCurrentFrame(), source, destination,
                            colour, false, 0);
}

bool UIBitmap::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                  Vec2 scale) {
    if (!RectContainsPoint(DestinationRect(origin, scale), {event.x, event.y})) {
        return false;
    }
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    return true;
}

// The texture name and rect_ stay as they are, so ReloadTexture can bring the same texture back to
// the same place.
void UIBitmap::ReleaseTexture() {
    texture_.Reset();
}

void UIBitmap::ReloadTexture() {
    if (!texture_ && !textureName_.empty()) {
        texture_ = TextureRef::Load(textureName_);
    }
}

void UIBitmap::SetBitmap(const std::string& name) {
    if (texture_) {
        // The requested name is compared as well as the texture's own file name, since either may
        // be the one the caller uses. A match in any case keeps the loaded texture and leaves the
        // position alone.
        if (SameNameIgnoringCase(texture_.GetName(), name) || SameNameIgnoringCase(textureName_, name)) {
            return;
        }
        texture_.Reset();
    }
    if (name.empty()) {
        return;
    }
    // The anchored point is taken while rect_ still has the old size. Placing the new size at that
    // point keeps the anchored position, where simply keeping the corner would shift an aligned
    // bitmap. One reference width serves both conversions, so they undo each other.
    const int32_t reference = CurrentReferenceWidth();
    const Vec2 anchored =
        AnchoredPosition({rect_.x, rect_.y}, anchor_, alignment_, {rect_.width, rect_.height}, reference);
    textureName_ = name;
    texture_ = TextureRef::Load(name);
    rect_.width = static_cast<float>(texture_.GetWidth());
    rect_.height = static_cast<float>(texture_.GetHeight());
    const Vec2 corner = PlaceInLayout(anchored, anchor_, alignment_, {rect_.width, rect_.height}, reference);
    rect_.x = corner.x;
    rect_.y = corner.y;
}

void UIBitmap::SetPosition(Vec2 point, bool absolute) {
    // An absolute point is stored as the corner itself, without anchor or alignment.
    if (absolute) {
        rect_.x = point.x;
        rect_.y = point.y;
        return;
    }
    const Vec2 corner = PlaceInLayout(point, anchor_, alignment_, {rect_.width, rect_.height}, CurrentReferenceWidth());
    rect_.x = corner.x;
    rect_.y = corner.y;
}

Vec2 UIBitmap::GetPosition(bool anchored) const {
    // The counterpart of SetPosition: asked for the anchored point, it converts the stored corner
    // back, so the result can be passed to SetPosition with absolute false.
    if (!anchored) {
        return {rect_.x, rect_.y};
    }
    return AnchoredPosition({rect_.x, rect_.y}, anchor_, alignment_, {rect_.width, rect_.height},
                            CurrentReferenceWidth());
}

void UIBitmap::SetRect(const Rect& rect) {
    // The size goes in first, because SetPosition places the corner by it. The x and y given are
    // an anchored point, not the final corner.
    rect_.width = rect.width;
    rect_.height = rect.height;
    SetPosition({rect.x, rect.y}, false);
}

void UIBitmap::ScaleSize(float fx, float fy) {
    // Read before the size changes, so that the bitmap grows or shrinks about its anchored point
    // and not about its corner.
    const Vec2 anchored = GetPosition(true);
    rect_.width *= fx;
    rect_.height *= fy;
    SetPosition(anchored, false);
}

void UIBitmapSingle::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& table = objects.LoadTable(recordName);
    const std::string name = table.GetString("bitmapName", "");
    const Vec2 position{static_cast<float>(table.GetInt("bitmapPositionX", 0)),
                        static_cast<float>(table.GetInt("bitmapPositionY", 0))};
    // Each axis yields its own bit and the two are combined. The flag tells alignment, true, from
    // anchor, false.
    alignment_ = HorizontalPlacementBit(table.GetString("bitmapAlignX", ""), true) |
                 VerticalPlacementBit(table.GetString("bitmapAlignY", ""), true);
    anchor_ = HorizontalPlacementBit(table.GetString("bitmapAnchorX", ""), false) |
              VerticalPlacementBit(table.GetString("bitmapAnchorY", ""), false);
    preserveRatio_ = table.GetBool("preserveRatio", false);
    // Loading gives rect_ its size, which SetPosition then needs; the position that SetBitmap
    // works out on the way is replaced by the record's.
    SetBitmap(name);
    SetPosition(position, false);
}

UIFlexibleBitmap::UIFlexibleBitmap(const char* textureName) {
    if (textureName != nullptr) {
        UIBitmap::SetBitmap(textureName);
    }
}

Rect UIFlexibleBitmap::FlexRect() const {
    // A flex size of 0 stands for the texture's own size on that axis alone. With a flex width of
    // 120, no flex height and a texture of 16 by 24, the result is 120 by 24.
    const float width = flexWidth_ != 0 ? static_cast<float>(flexWidth_) : static_cast<float>(texture_.GetWidth());
    const float height = flexHeight_ != 0 ? static_cast<float>(flexHeight_) : static_cast<float>(texture_.GetHeight());
    return {flexPosition_.x, flexPosition_.y, width, height};
}

void UIFlexibleBitmap::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!texture_) {
        return;
    }
    const Rect source{0.0f, 0.0f, static_cast<float>(texture_.GetWidth()), static_cast<float>(texture_.GetHeight())};
    // Drawn from the flex rectangle with a zero offset, so neither rect_ nor offset_ affects the
    // result.
    canvas.DrawTexture(ScreenRect(FlexRect(), origin, {0.0f, 0.0f}, scale), source, texture_.Get(),
                       {1.0f, 1.0f, 1.0f, alpha}, false);
}

void UIFlexibleBitmap::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                                     const CanvasColor& colour, Vec2 scale) {
    if (!texture_) {
        return;
    }
    const Rect texels{0.0f, 0.0f, static_cast<float>(texture_.GetWidth()), static_cast<float>(texture_.GetHeight())};
    canvas.DrawTexturedRect(ScreenRect(FlexRect(), origin, {0.0f, 0.0f}, scale), texels, texture_.GetCurrentFrame(),
                            source, destination, colour, false, 0);
}

Rect UIFlexibleBitmap::GetRect(bool /*flag*/) {
    // Copies the flex rectangle into rect_ before returning it, so rect_ is up to date only after
    // such a call.
    rect_ = FlexRect();
    return rect_;
}

UIRepeatBitmap::UIRepeatBitmap(const char* textureName) {
    if (textureName != nullptr) {
        UIBitmap::SetBitmap(textureName);
    }
}

void UIRepeatBitmap::SetRect(const Rect& rect) {
    // The base class places the rectangle first, so the corners below use the final position, not
    // the one passed in.
    UIBitmap::SetRect(rect);
    const float x = rect_.x;
    const float y = rect_.y;
    const float w = rect_.width;
    const float h = rect_.height;
    corners_ = {Vec2{x, y}, Vec2{x, y + h}, Vec2{x + w, y + h}, Vec2{x + w, y}};
    const auto textureWidth = static_cast<float>(texture_.GetWidth());
    // The texture repeats along the width and is stretched once over the height: 200 over a
    // texture 64 wide gives 3.125 repeats. The texture must be loaded before this call, as the
    // count is not worked out again when it changes.
    const float u = textureWidth > 0.0f ? w / textureWidth : 0.0f;
    texCoords_ = {Vec2{0.0f, 0.0f}, Vec2{0.0f, 1.0f}, Vec2{u, 1.0f}, Vec2{u, 0.0f}};
}

void UIRepeatBitmap::SetSegment(Vec2 from, Vec2 to) {
    const auto textureWidth = static_cast<float>(texture_.GetWidth());
    const auto textureHeight = static_cast<float>(texture_.GetHeight());
    Vec2 d = to - from;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (wholeTiles_ && textureWidth > 0.0f && length > 0.0f) {
        // Shortens the line to whole tiles: a length of 150 with a texture 64 wide has a rest of
        // 22, so the end moves back to 128 and the texture repeats twice. A line shorter than one
        // tile shrinks to nothing.
        const float rest = std::fmod(length, textureWidth);
        to = to - d * (rest / length);
        d = to - from;
        length = std::sqrt(d.x * d.x + d.y * d.y);
    }
    // The line is as thick as the texture is high, half of it on each side.
    const float t = textureHeight / 2.0f;
    // The unit vector across the line. From (0, 0) to (128, 0) it is (0, 1), and with a texture 16
    // high the corners are (0, -8), (0, 8), (128, 8) and (128, -8). A line without length gets a
    // zero vector instead of a division by zero.
    const Vec2 normal = length > 0.0f ? Vec2{-d.y / length, d.x / length} : Vec2{0.0f, 0.0f};
    corners_ = {from - normal * t, from + normal * t, to + normal * t, to - normal * t};
    const float u = textureWidth > 0.0f ? length / textureWidth : 0.0f;
    // Listed in the same order as the corners, since Render pairs them by index.
    texCoords_ = {Vec2{0.0f, 0.0f}, Vec2{0.0f, 1.0f}, Vec2{u, 1.0f}, Vec2{u, 0.0f}};
}

void UIRepeatBitmap::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!texture_ || !visible_) {
        return;
    }
    std::array<Vec2, 4> points{};
    std::array<Vec2, 4> coords{};
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = {origin.x + scale.x * corners_[i].x, origin.y + scale.y * corners_[i].y};
        // A direction of -1 negates the coordinate along the length, which mirrors the pattern
        // without touching the corners.
        coords[i] = direction_ == -1 ? Vec2{-texCoords_[i].x, texCoords_[i].y} : texCoords_[i];
    }
    canvas.DrawTexturedPolygon(points, coords, texture_.GetCurrentFrame(), {1.0f, 1.0f, 1.0f, alpha}, true);
}

void UIRepeatBitmap::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, BlendFactor source, BlendFactor destination,
                                   const CanvasColor& colour, Vec2 scale) {
    if (!texture_) {
        return;
    }
    // Works from rect_ instead of the prepared corners. The source is as large as the rectangle
    // itself, so a width of 200 over a texture 64 wide again spans 3.125 repeats, and a direction
    // of -1 makes the source width negative.
    const Rect texels{0.0f, 0.0f, rect_.width * static_cast<float>(direction_), rect_.height};
    canvas.DrawTexturedRect(ScreenRect(rect_, origin, {0.0f, 0.0f}, scale), texels, texture_.GetCurrentFrame(), source,
                            destination, colour, true, 0);
}

} // namespace GAME
