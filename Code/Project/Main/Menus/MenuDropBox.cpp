// Drop boxes of texts and of colours.
#include "Main/Menus/MenuDropBox.h"

#include "Engine/Text/InterfaceSkin.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/MenuListeners.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <cmath>

namespace GAME {

// Keeps a list of entries and the indices chosen_ and hovered_, and turns presses and pointer
// moves into changes of them. Rectangles hold pixel positions but layout sizes, so sizes are
// multiplied by the scale wherever they are used. Render places the open list and stores it in
// list_ and drawnList_; HandlePointerEvent then tests the pointer against these, so hits follow
// the last drawn frame. A press on the list sets chosen_ and tells the listeners. The colour
// variant reuses this flow and replaces how entries are added and drawn.
MenuDropBox::MenuDropBox(MenuComponent* parent, const std::string& arrowTexture, const SoundDescriptor& /*sound*/,
                         const std::string& skinFile, float boxX, float boxY, float boxWidth, float boxHeight,
                         float arrowX, float arrowY, float arrowWidth, float arrowHeight)
    : MenuComponent(parent) {
    const float px = parent != nullptr ? parent->GetRect().x : 0.0f;
    const float py = parent != nullptr ? parent->GetRect().y : 0.0f;
    const float sy = CurrentScale()[1];
    box_ = {px + boxX, py + boxY, boxWidth, boxHeight};
    arrow_ = {px + arrowX, py + arrowY, arrowWidth, arrowHeight};
    // The box height is scaled because it is added to a pixel position. A box at y 100 with height
    // 40 and scale 0.5 puts the list at y 120.
    list_ = {box_.x, box_.y + boxHeight * sy, boxWidth, boxHeight};
    // PlaceList starts from this copy each time, so a list once moved above or beside the box can
    // return below it.
    listBelow_ = list_;
    arrowTexture_ = TextureRef::Load(arrowTexture);
    skin_ = std::make_unique<InterfaceSkin>(skinFile);
    SetFont(kFont);
    fontSize_ = kFontSize;
    textColor_ = {1.0f, 1.0f, 1.0f, 1.0f};
    border_.Load(nullptr, "Menu/BorderTextBox*01.tex");
    const SkinArea* ml = skin_->GetArea("DropBoxML");
    const SkinArea* tm = skin_->GetArea("DropBoxTM");
    // Both skin areas are needed; if either is absent, both frame sizes stay 0 and the text insets
    // are just 5 and 3.
    if (ml != nullptr && tm != nullptr) {
        middleLeftWidth_ = ml->width;
        topMiddleHeight_ = tm->height;
    }
    textInsetX_ = 5.0f + middleLeftWidth_;
    textInsetY_ = 3.0f + topMiddleHeight_;
}

// Defined here because the header only forward-declares InterfaceSkin, and unique_ptr needs the
// complete type to delete it.
MenuDropBox::~MenuDropBox() = default;

void MenuDropBox::AddItem(const std::string& text) {
    entries_.push_back(Utf8ToWide(text));
}

void MenuDropBox::AddItem(const std::wstring& text) {
    entries_.push_back(text);
}

void MenuDropBox::AddItemTag(const std::string& tag) {
    // The tag is resolved once, when added; the entry keeps that text even if the language changes
    // later.
    entries_.push_back(LocalizationManager::Instance().Format(tag));
}

void MenuDropBox::RemoveListener(MenuDropBoxListener* listener) {
    // Removes the first match only: a listener added twice remains registered once. An unknown
    // listener is ignored.
    if (auto it = std::find(listeners_.begin(), listeners_.end(), listener); it != listeners_.end()) {
        listeners_.erase(it);
    }
}

void MenuDropBox::SetSelection(int32_t index) {
    // The empty case is handled apart because std::clamp must not get an upper bound of -1 below
    // its lower bound of 0. With three entries, 7 becomes 2 and -4 becomes 0. Listeners are not
    // told.
    chosen_ = entries_.empty() ? 0 : std::clamp(index, 0, static_cast<int32_t>(entries_.size()) - 1);
}

std::wstring MenuDropBox::GetSelectedText() const {
    if (chosen_ < 0 || chosen_ >= static_cast<int32_t>(entries_.size())) {
        return {};
    }
    return entries_[static_cast<size_t>(chosen_)];
}

float MenuDropBox::RowHeight() const {
    // The closed box is one row plus the frame's top height twice. A box 40 high with a frame part
    // of 5 gives rows of 30.
    return box_.height - 2.0f * topMiddleHeight_;
}

// Tries each place in turn and leaves at the first that fits. Render calls it every frame while
// the list is open, so entries added meanwhile are taken into account.
void MenuDropBox::PlaceList(const ScreenScale& scale) {
    // What a list may not come closer to of the window's edges, which carry its border.
    constexpr float kWindowMargin = 8.0f;
    constexpr float kArrowGap = 4.0f;
    const float sx = scale[0];
    const float sy = scale[1];
    list_ = listBelow_;
    if (parent_ == nullptr) {
        return;
    }
    const Rect window = parent_->GetRect();
    if (window.width <= 0.0f || window.height <= 0.0f) {
        return;
    }
    // Must stay the same formula as the height of drawnList_ in Render, here in pixels. With rows
    // of 30, a frame part of 5 and four entries it is 10 + 2 + 120 = 132 layout units, or 66
    // pixels at scale 0.5.
    const float height = (2.0f * topMiddleHeight_ + 2.0f + static_cast<float>(entries_.size()) * RowHeight()) * sy;
    const float top = window.y + kWindowMargin * sy;
    const float bottom = window.y + window.height - kWindowMargin * sy;
    if (list_.y + height <= bottom) {
        return;
    }
    if (box_.y - height >= top) {
        list_.y = box_.y - height;
        return;
    }
    // Starts from whichever of box and arrow reaches further right, so the list covers neither.
    const float beside = std::max(box_.x + box_.width * sx, arrow_.x + arrow_.width * sx) + kArrowGap * sx;
    if (beside + list_.width * sx > window.x + window.width - kWindowMargin * sx) {
        return;
    }
    list_.x = beside;
    // With top 8, bottom 592 and a height of 400 the list starts at 192. A height of 700 would
    // give -108, so it starts at 8 and runs past the bottom.
    list_.y = std::max(top, bottom - height);
}

int32_t MenuDropBox::EntryAt(float y, const ScreenScale& scale) const {
    const float sy = scale[1];
    const float rh = RowHeight();
    // A frame as tall as the box leaves no row height, and the division below needs a positive
    // one.
    if (rh <= 0.0f) {
        return -1;
    }
    // Shifts the origin so that rounding picks the nearest row. With textInsetY_ 8, rows of 30 and
    // scale 1, a pointer 50 below the list's top gives 50 - 14 = 36, and 36 / 30 rounds to entry
    // 1. Callers must check the result, which can be negative or past the last entry.
    const auto offset = static_cast<float>(static_cast<int32_t>(y - sy * (6.0f + textInsetY_) - list_.y));
    return static_cast<int32_t>(std::round(offset / (rh * sy)));
}

bool MenuDropBox::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    if (!enabled_) {
        return false;
    }
    const float sx = scale[0];
    const float sy = scale[1];
    const bool onBox = MenuRectContains(box_.ScaleSize(sx, sy), event.x, event.y) ||
                       MenuRectContains(arrow_.ScaleSize(sx, sy), event.x, event.y);
    // Tested before the list, so a press on the box or arrow toggles even where an open list
    // overlaps them.
    if (onBox && event.kind == PointerKind::kPress) {
        open_ = !open_;
        if (open_ && parent_ != nullptr) {
            // The open list reaches beyond the box, so the box is raised among its siblings and
            // its parent among its own.
            parent_->BringToFront(this);
            if (MenuComponent* grandparent = parent_->GetParent(); grandparent != nullptr) {
                grandparent->BringToFront(parent_);
            }
        }
        return true;
    }
    if (!open_) {
        return false;
    }
    const bool inList = MenuRectContains(drawnList_.ScaleSize(sx, sy), event.x, event.y);
    const int32_t count = static_cast<int32_t>(entries_.size());
    if (event.kind == PointerKind::kMouseState) {
        if (!inList) {
            return false;
        }
        const int32_t index = EntryAt(event.y, scale);
        if (index >= 0 && index < count) {
            hovered_ = index;
        }
        return true;
    }
    if (event.kind == PointerKind::kPress) {
        if (!inList) {
            open_ = false;
            // Returns false although the list closed, so the press is still reported as unhandled.
            return false;
        }
        // The entry under the finger, whatever was hovered before: touch screens do not hover.
        const int32_t index = EntryAt(event.y, scale);
        if (index >= 0 && index < count) {
            hovered_ = index;
        }
        // If the press hit the frame rather than an entry, hovered_ is unchanged and the entry
        // hovered before is chosen.
        chosen_ = hovered_;
        // The loop runs over a copy, so a listener may add or remove listeners during the call.
        // The list still counts as open then, and the box must outlive the calls because open_ is
        // written after them.
        const std::vector<MenuDropBoxListener*> listeners = listeners_;
        for (MenuDropBoxListener* listener : listeners) {
            listener->OnDropBoxChanged(this);
        }
        open_ = false;
        return true;
    }
    return false;
}

void MenuDropBox::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const float sx = scale[0];
    const float sy = scale[1];
    canvas.FillRect({box_.x + sx, box_.y + sy, (box_.width - 2.0f) * sx, (box_.height - 2.0f) * sy},
                    {0.0f, 0.0f, 0.0f, 0.75f});
    border_.Render(canvas, box_.ScaleSize(sx, sy), {sx, sy}, -1.0f);
    if (arrowTexture_) {
        const auto tw = static_cast<float>(arrowTexture_.GetWidth());
        const auto th = static_cast<float>(arrowTexture_.GetHeight());
        canvas.DrawTexture({arrow_.x, arrow_.y, tw * sx, th * sy}, {0.0f, 0.0f, tw, th}, arrowTexture_.Get(),
                           {1.0f, 1.0f, 1.0f, 1.0f}, false);
    }
    if (open_) {
        const float rh = RowHeight();
        // Must precede the copy into drawnList_ and the drawing of entries, which read list_.
        PlaceList(scale);
        drawnList_ = list_;
        drawnList_.height = 2.0f * topMiddleHeight_ + 2.0f + static_cast<float>(entries_.size()) * rh;
        DrawDropBoxFrame(*skin_, canvas, scale, drawnList_);
        for (size_t i = 0; i < entries_.size(); ++i) {
            const float textX = list_.x + textInsetX_ * sx;
            const float textY = list_.y + sy * (textInsetY_ + static_cast<float>(i) * rh);
            // The rectangle begins 2 units above the text and leaves out the frame on both sides;
            // its position is in pixels, its size still unscaled.
            const Rect entry{list_.x + middleLeftWidth_ * sx, textY - 2.0f * sy, list_.width - 2.0f * middleLeftWidth_,
                             box_.height};
            DrawItem(textX, textY, static_cast<int32_t>(i), canvas, entry, scale);
        }
    }
    DrawSelected(canvas, scale);
}

void MenuDropBox::DrawItem(float textX, float textY, int32_t index, GraphicsCanvas& canvas, const Rect& entry,
                           const ScreenScale& scale) {
    const float sx = scale[0];
    const float sy = scale[1];
    // Filled before the text so that it lies behind it. The fill may reach into the next row,
    // whose text is drawn afterwards and stays visible.
    if (index == hovered_) {
        canvas.FillRect(entry.ScaleSize(sx, sy), {0.0039f, 0.137f, 0.235f, 1.0f});
    }
    if (font_ != nullptr) {
        canvas.RenderTextAligned({1.0f, 1.0f, 1.0f, 1.0f}, entries_[static_cast<size_t>(index)], font_,
                                 static_cast<int32_t>(kFontSize * sy), textAlignment_, 0, false,
                                 {textX, textY, (box_.width - 10.0f) * sx, box_.height * sy}, 0, 0, false);
    }
}

void MenuDropBox::DrawSelected(GraphicsCanvas& canvas, const ScreenScale& scale) {
    if (font_ == nullptr || chosen_ < 0 || chosen_ >= static_cast<int32_t>(entries_.size())) {
        return;
    }
    const float sx = scale[0];
    const float sy = scale[1];
    canvas.RenderTextAligned(
        textColor_, entries_[static_cast<size_t>(chosen_)], font_, static_cast<int32_t>(kFontSize * sy), textAlignment_,
        0, false, {box_.x + textInsetX_ * sx, box_.y + textInsetY_ * sy, (box_.width - 10.0f) * sx, box_.height * sy},
        0, 0, false);
}

void MenuColorDropBox::AddColor(const std::string& name, const MenuColor& colour) {
    // Both vectors grow together so that one index serves both. The AddItem overrides do nothing,
    // as an entry without a colour would shift the pairing.
    entries_.push_back(Utf8ToWide(name));
    colours_.push_back(colour);
}

void MenuColorDropBox::DrawItem(float /*textX*/, float /*textY*/, int32_t index, GraphicsCanvas& canvas,
                                const Rect& entry, const ScreenScale& scale) {
    if (static_cast<size_t>(index) < colours_.size()) {
        // An entry's rectangle is as tall as the box, taller than its row: the next swatch covers
        // the rest, and the last one stops at its row so as to stay inside the list's frame.
        Rect swatch = entry;
        swatch.height = std::min(entry.height, RowHeight());
        canvas.FillRect(swatch.ScaleSize(scale[0], scale[1]), colours_[static_cast<size_t>(index)]);
    }
}

void MenuColorDropBox::DrawSelected(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // Also covers a box without colours, where chosen_ is 0 and the vector is empty.
    if (chosen_ < 0 || static_cast<size_t>(chosen_) >= colours_.size()) {
        return;
    }
    const float sx = scale[0];
    const float sy = scale[1];
    // Leaves 3 units free on each side for the border, which Render has already drawn.
    canvas.FillRect({box_.x + 3.0f * sx, box_.y + 3.0f * sy, (box_.width - 6.0f) * sx, (box_.height - 6.0f) * sy},
                    colours_[static_cast<size_t>(chosen_)]);
}

} // namespace GAME
