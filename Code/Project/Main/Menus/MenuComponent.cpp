// The tree, the dispatch and the placement shared by every menu component.
#include "Main/Menus/MenuComponent.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Text/InterfaceSkin.h"

#include <algorithm>

namespace GAME {

namespace {

GraphicsEngine* Graphics() {
    return GetGraphicsEngine();
}

} // namespace

// Stores the link and nothing more; the component joins the parent's children through Make or
// AddChild.
MenuComponent::MenuComponent(MenuComponent* parent) : parent_(parent) {}

MenuComponent::~MenuComponent() {
    // The empty name releases the held font and loads none. The derived part of this object is
    // already gone here, so the destructor of a remaining child must not reach for members of its
    // parent's derived class.
    SetFont(std::string());
    // Children go in list order; a child being destroyed no longer sees its siblings.
    std::vector<std::unique_ptr<MenuComponent>> children = std::move(children_);
    for (std::unique_ptr<MenuComponent>& child : children) {
        child.reset();
    }
}

MenuWindow* MenuComponent::GetWindow() {
    // Climbs the parent links until a class that overrides this answers.
    return parent_ != nullptr ? parent_->GetWindow() : nullptr;
}

bool MenuComponent::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    // A handler may add or remove children of this component, so walk by index from the back.
    for (size_t i = children_.size(); i > 0; --i) {
        // The bound is checked again because the handler just called may have shortened the list.
        // If the last of five children removes three, index 3 and index 2 are skipped and the walk
        // resumes at 1. After a child answers true no member is touched, so a handler that deletes
        // this component has to answer true.
        if (i - 1 < children_.size() && children_[i - 1]->HandlePointerEvent(event, scale)) {
            return true;
        }
    }
    return false;
}

bool MenuComponent::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    for (size_t i = children_.size(); i > 0; --i) {
        // The same walk as for pointer events, with the same check against a list that shrank.
        if (i - 1 < children_.size() && children_[i - 1]->HandleButtonEvent(event)) {
            return true;
        }
    }
    return false;
}

void MenuComponent::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // The size is read anew in each pass, so a child added while drawing is still drawn this time.
    // The last child ends up on top, which is why events are offered from the back.
    for (size_t i = 0; i < children_.size(); ++i) {
        children_[i]->Render(canvas, scale);
    }
}

void MenuComponent::AddChild(std::unique_ptr<MenuComponent> child) {
    // Null is dropped here because the loops over children_ call through the entries without a
    // test.
    if (child != nullptr) {
        children_.push_back(std::move(child));
    }
}

std::unique_ptr<MenuComponent> MenuComponent::RemoveChild(MenuComponent* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<MenuComponent>& c) { return c.get() == child; });
    if (it == children_.end()) {
        return nullptr;
    }
    std::unique_ptr<MenuComponent> out = std::move(*it);
    children_.erase(it);
    // The rectangle keeps its absolute place, but without a parent GetWindow no longer finds a
    // window through it and SetPosition takes its arguments as absolute.
    out->parent_ = nullptr;
    return out;
}

void MenuComponent::DestroyChildComponent(MenuComponent* child) {
    if (child != nullptr) {
        // The child is out of the list before its destructor runs. A pointer that is no child
        // gives null here, and nothing is deleted.
        std::unique_ptr<MenuComponent> removed = RemoveChild(child);
        removed.reset();
    }
}

void MenuComponent::BringToFront(MenuComponent* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const std::unique_ptr<MenuComponent>& c) { return c.get() == child; });
    if (it == children_.end()) {
        return;
    }
    // Just the owning pointer moves, not the component, so raw pointers to the child stay valid.
    std::unique_ptr<MenuComponent> moved = std::move(*it);
    children_.erase(it);
    children_.push_back(std::move(moved));
}

bool MenuComponent::HasChild(const MenuComponent* child) const {
    return std::any_of(children_.begin(), children_.end(),
                       [child](const std::unique_ptr<MenuComponent>& c) { return c.get() == child; });
}

void MenuComponent::SetPosition(float x, float y) {
    const float oldX = rect_.x;
    const float oldY = rect_.y;
    rect_.x = x;
    rect_.y = y;
    if (parent_ != nullptr) {
        // With the parent at (100, 50), a call with (10, 20) stores (110, 70). Repeating the call
        // gives the same place, since the old position does not enter into it.
        rect_.x += parent_->rect_.x;
        rect_.y += parent_->rect_.y;
    }
    // Positions are absolute, so the direct children have to be shifted along. A component that
    // goes from (30, 30) to (110, 70) moves them by (80, 40).
    const float dx = rect_.x - oldX;
    const float dy = rect_.y - oldY;
    for (std::unique_ptr<MenuComponent>& child : children_) {
        child->rect_.x += dx;
        child->rect_.y += dy;
    }
}

void MenuComponent::SetCenteredPosition(const ScreenScale& scale, float cx, float cy) {
    // A width of 200 at scale 1.5 centred on 400 starts at 400 - 150 = 250. The pair is used as
    // given: a uniformly scaled component needs its EffectiveScale passed in, and one sized in
    // pixels needs (1, 1).
    SetPosition(cx - rect_.width * scale[0] / 2.0f, cy - rect_.height * scale[1] / 2.0f);
}

void MenuComponent::SetRect(float x, float y, float width, float height) {
    rect_.width = width;
    rect_.height = height;
    SetPosition(x, y);
}

void MenuComponent::DestroyAllChildren() {
    // Moving the list out first means that a child's destructor finds no siblings here. The
    // component itself stays usable and can be filled again.
    std::vector<std::unique_ptr<MenuComponent>> children = std::move(children_);
    children_.clear();
    for (std::unique_ptr<MenuComponent>& child : children) {
        child.reset();
    }
}

ScreenScale MenuComponent::EffectiveScale(const ScreenScale& scale) const {
    if (!uniformScale_) {
        return scale;
    }
    // The smaller factor keeps a picture's proportions and fits it both ways. On a 1536 x 960
    // screen the pair (1.5, 1.25) becomes (1.25, 1.25).
    const float m = std::min(scale[0], scale[1]);
    return {m, m};
}

ScreenScale MenuComponent::CurrentScale() {
    GraphicsEngine* graphics = Graphics();
    return graphics != nullptr ? graphics->GetScreenScale() : ScreenScale{1.0f, 1.0f};
}

float MenuComponent::SmallerScale() {
    const ScreenScale scale = CurrentScale();
    return std::min(scale[0], scale[1]);
}

float MenuComponent::ScreenWidth() {
    GraphicsEngine* graphics = Graphics();
    // The fallback sizes are those of the reference screen and so agree with the (1, 1) that
    // CurrentScale answers without an engine.
    return graphics != nullptr ? static_cast<float>(graphics->GetScreenWidth()) : 1024.0f;
}

float MenuComponent::ScreenHeight() {
    GraphicsEngine* graphics = Graphics();
    return graphics != nullptr ? static_cast<float>(graphics->GetScreenHeight()) : 768.0f;
}

void MenuComponent::SetFont(const std::string& name) {
    GraphicsEngine* graphics = Graphics();
    // The old font is released before the new one is loaded, even if the name is the same. Without
    // a graphics engine font_ ends up null, and the text drawing of buttons and labels tests for
    // that.
    if (font_ != nullptr && graphics != nullptr) {
        graphics->UnloadFont(font_);
    }
    font_ = nullptr;
    if (!name.empty() && graphics != nullptr) {
        font_ = graphics->LoadFont(name);
    }
}

bool MenuRectContains(const Rect& rect, float x, float y) {
    // The half-open test lets two rectangles that share an edge never both claim a point: x 10
    // with width 20 covers 10 up to just below 30. An empty rectangle contains nothing.
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

void DrawDropBoxFrame(const InterfaceSkin& skin, GraphicsCanvas& canvas, const ScreenScale& scale, const Rect& r) {
    const float sx = scale[0];
    const float sy = scale[1];
    // The order of the names is the order in which the references further down are taken from the
    // array; change both together.
    static constexpr std::array<const char*, 8> kNames{"DropBoxTL", "DropBoxTM", "DropBoxTR", "DropBoxBL",
                                                       "DropBoxBM", "DropBoxBR", "DropBoxML", "DropBoxMR"};
    std::array<const SkinArea*, 8> a{};
    for (size_t i = 0; i < kNames.size(); ++i) {
        a[i] = skin.GetArea(kNames[i]);
    }
    const Rect whole{r.x, r.y, r.width * sx, r.height * sy};
    // All eight areas must be there before they are dereferenced below, so a single missing one
    // switches to the plain rectangle.
    if (std::any_of(a.begin(), a.end(), [](const SkinArea* area) { return area == nullptr; })) {
        canvas.FillRect(whole, {0.0f, 0.0f, 0.0f, 1.0f});
        return;
    }
    // The brown ground goes first and the frame pieces are drawn over it.
    canvas.FillRect(whole, {0.18f, 0.1f, 0.024f, 1.0f});
    const SkinArea& tl = *a[0];
    const SkinArea& tm = *a[1];
    const SkinArea& tr = *a[2];
    const SkinArea& bl = *a[3];
    const SkinArea& bm = *a[4];
    const SkinArea& br = *a[5];
    const SkinArea& ml = *a[6];
    const SkinArea& mr = *a[7];
    // Takes the position in pixels but the size in layout units, and scales the size here. Callers
    // therefore scale their offsets and not their widths and heights.
    auto piece = [&](const SkinArea& area, float x, float y, float w, float h) {
        canvas.DrawTexture({x, y, w * sx, h * sy}, {area.x, area.y, area.width, area.height}, area.texture,
                           {1.0f, 1.0f, 1.0f, 1.0f}, false);
    };
    const float X = r.x;
    const float Y = r.y;
    const float W = r.width;
    const float H = r.height;
    // Corners keep their own size and the edges stretch between them. With X 100, W 200, scale 1.5
    // and corners 10 wide, the top edge runs from 115 over 180 * 1.5 = 270 pixels to 385, where
    // the right corner starts. The box must be at least as large as two corners, or the stretched
    // sizes turn negative.
    piece(tl, X, Y, tl.width, tl.height);
    piece(tm, X + tl.width * sx, Y, W - tl.width - tr.width, tm.height);
    piece(tr, X + W * sx - tr.width * sx, Y, tr.width, tr.height);
    piece(ml, X, Y + tl.height * sy, ml.width, H - tl.height - bl.height);
    piece(mr, X + W * sx - mr.width * sx, Y + tr.height * sy, mr.width, H - tl.height - bl.height);
    piece(bl, X, Y + H * sy - bl.height * sy, bl.width, bl.height);
    piece(bm, X + bl.width * sx, Y + H * sy - bm.height * sy, W - bl.width - br.width, bm.height);
    piece(br, X + W * sx - br.width * sx, Y + H * sy - br.height * sy, br.width, br.height);
}

} // namespace GAME
