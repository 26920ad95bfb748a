// Push buttons, check boxes and labels of the menus.
#include "Main/Menus/MenuButton.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/MenuListeners.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// The part of a texture name before its first asterisk and the part after; both empty without one.
void SplitName(const std::string& name, std::string& prefix, std::string& suffix) {
    // Cuts around the first asterisk, which itself is dropped. "Menu/ButtonMain*01.tex" gives
    // "Menu/ButtonMain" and "01.tex", so a caller that puts "Up" between them loads
    // "Menu/ButtonMainUp01.tex".
    const size_t star = name.find('*');
    if (star == std::string::npos) {
        prefix.clear();
        suffix.clear();
        return;
    }
    prefix = name.substr(0, star);
    suffix = name.substr(star + 1);
}

// The pack is created by the object manager and has to be given back to it, which ~MenuButton
// does. An empty record yields null, and PlayPack and the destructor both accept that.
SoundPak* MakePack(const std::string& record) {
    if (record.empty()) {
        return nullptr;
    }
    return ObjectManager::Instance().CreateObjectFromFile<SoundPak>(record);
}

/// The whole of a texture as the source rectangle of a drawing.
Rect WholeOf(const TextureRef& texture) {
    return {0.0f, 0.0f, static_cast<float>(texture.GetWidth()), static_cast<float>(texture.GetHeight())};
}

// A null tag skips the lookup and gives an empty text, which the Render methods take as nothing to
// draw.
std::wstring Localised(const char* tag) {
    return tag != nullptr ? LocalizationManager::Instance().Format(tag) : std::wstring();
}

} // namespace

MenuButton::MenuButton(MenuComponent* parent, const char* captionTag, const std::string& textureName,
                       const std::string& fontName, const MenuColor& captionColor, const std::string& clickSound,
                       const std::string& rolloverSound, float fontSize, float x, float y, bool toggle, bool textFlag,
                       int32_t textOffset, bool singleTexture)
    : MenuComponent(parent), toggle_(toggle), textFlag_(textFlag), textOffset_(textOffset) {
    textColor_ = captionColor;
    // The shadow follows the red part of the colour alone: white text (1.0) gets one, black text
    // (0.0) does not.
    dropShadow_ = captionColor[0] > 0.5f;
    if (singleTexture) {
        // over_ and down_ stay empty here; Render tests down_ before using it and so keeps showing
        // the one texture while pressed.
        up_ = TextureRef::Load(textureName);
    } else {
        std::string prefix;
        std::string suffix;
        SplitName(textureName, prefix, suffix);
        up_ = TextureRef::Load(prefix + "Up" + suffix);
        over_ = TextureRef::Load(prefix + "Over" + suffix);
        down_ = TextureRef::Load(prefix + "Down" + suffix);
    }
    // The up texture fixes the size for drawing and for touches. The down texture is drawn into
    // the same rectangle, so one of another size would be stretched.
    rect_.width = static_cast<float>(up_.GetWidth());
    rect_.height = static_cast<float>(up_.GetHeight());
    // The parent's present position is added here, so the parent should be placed before its
    // widgets are built, or be moved with SetPosition after they were added to it.
    SetPosition(x, y);
    caption_ = Localised(captionTag);
    SetFont(fontName);
    fontSize_ = fontSize;
    clickPack_ = MakePack(clickSound);
    rolloverPack_ = MakePack(rolloverSound);
}

MenuButton::~MenuButton() {
    // The packs are raw pointers held by this button alone, so they are released here; the font
    // and the children follow in the base destructor.
    for (SoundPak* pack : {clickPack_, rolloverPack_}) {
        if (pack != nullptr) {
            ObjectManager::Instance().DestroyObject(pack, __FILE__, __LINE__);
        }
    }
}

void MenuButton::PlayPack(SoundPak* pack) {
    if (pack != nullptr) {
        pack->SetUnstoppable(true);
        pack->Play(true, nullptr, 1.0f);
    }
}

void MenuButton::NotifyListeners() {
    // A listener may remove itself, or delete the screen, so walk a copy.
    const std::vector<MenuButtonListener*> listeners = listeners_;
    // The button passes itself, so one listener can serve several buttons and tell them apart by
    // pointer. A listener added during this round is first told at the next one.
    for (MenuButtonListener* listener : listeners) {
        listener->OnButtonClicked(this);
    }
}

void MenuButton::AddListener(MenuButtonListener* listener) {
    // The pointer is not owned and duplicates are not filtered: a listener added twice is told
    // twice, and RemoveListener takes out one entry per call.
    listeners_.push_back(listener);
}

void MenuButton::RemoveListener(MenuButtonListener* listener) {
    if (auto it = std::find(listeners_.begin(), listeners_.end(), listener); it != listeners_.end()) {
        listeners_.erase(it);
    }
}

void MenuButton::SetText(const std::string& tag) {
    caption_ = Localised(tag.c_str());
}

bool MenuButton::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    // A disabled button takes no event, so the walk in the parent goes on to the components behind
    // it.
    if (!enabled_) {
        return false;
    }
    // Render uses the same effective scale, which keeps the touch area equal to the picture when
    // uniform scaling is on.
    const ScreenScale s = EffectiveScale(scale);
    const Rect r = rect_.ScaleSize(s[0], s[1]);
    if (!MenuRectContains(r, event.x, event.y)) {
        // Leaving the rectangle also cancels a push in progress: sliding off and back before
        // letting go makes no click. A toggle keeps its flag, since there it is the lasting state.
        hovered_ = false;
        if (!toggle_) {
            pressed_ = false;
        }
    } else if (!hovered_) {
        // The flag stays set until the pointer leaves, so the rollover sound plays once per entry
        // and not at each move.
        hovered_ = true;
        PlayPack(rolloverPack_);
    }
    if (event.kind == PointerKind::kRelease) {
        // A release counts when the press began on this button and the pointer has not left since;
        // others are passed on.
        if (!pressed_ || !hovered_) {
            return false;
        }
        if (!toggle_) {
            // The flag is cleared before the listeners run, because a listener may delete the
            // screen with this button in it. No member may be touched after NotifyListeners
            // returns.
            pressed_ = false;
        }
        NotifyListeners();
        return true;
    }
    if (event.kind == PointerKind::kPress) {
        if (!hovered_) {
            return false;
        }
        PlayPack(clickPack_);
        if (toggle_) {
            pressed_ = !pressed_;
            NotifyListeners();
        } else {
            pressed_ = true;
        }
        return true;
    }
    // Moves are never taken, so siblings further down the walk see them too and can drop their own
    // hover state.
    return false;
}

void MenuButton::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    if (!visible_) {
        return;
    }
    const ScreenScale s = EffectiveScale(scale);
    const TextureRef& texture = pressed_ && enabled_ && down_ ? down_ : up_;
    // A disabled button gets its picture darkened to half brightness but still opaque, while its
    // caption becomes half transparent: this value replaces the alpha of the text colour.
    const float a = enabled_ ? 1.0f : 0.5f;
    const Rect r = rect_.ScaleSize(s[0], s[1]);
    if (texture) {
        canvas.DrawTexture(r, WholeOf(texture), texture.Get(), {a, a, a, 1.0f}, false);
    }
    if (!caption_.empty() && font_ != nullptr) {
        // A pressed caption shifts by one layout unit right and down. With a centre x of 200, a
        // scale of 1.5 and a text offset of 4 it lands at 200 + 1.5 * 5 = 207.5, cut to the whole
        // pixel 207.
        const float d = pressed_ && enabled_ ? 1.0f : 0.0f;
        const Vec2 centre = r.GetCenter();
        const float x = std::trunc(centre.x + s[0] * (static_cast<float>(textOffset_) + d));
        const float y = std::trunc(centre.y + s[1] * d);
        canvas.RenderTextAt({textColor_[0], textColor_[1], textColor_[2], a}, caption_, font_,
                            static_cast<int32_t>(fontSize_ * s[1]), MenuAlign::kCentre, MenuAlign::kCentre, dropShadow_,
                            x, y, 1, 0, textFlag_);
    }
    // Children get the scale as it came in, not the uniform one, since a child decides by its own
    // flag.
    MenuComponent::Render(canvas, scale);
}

// The base is built as a plain button, not a toggle, because this class flips the flag in its own
// HandlePointerEvent. The empty rollover record leaves that sound out.
MenuCheckButton::MenuCheckButton(MenuComponent* parent, const char* captionTag, const std::string& textureName,
                                 const std::string& fontName, const MenuColor& captionColor, int32_t captionMode,
                                 bool dropShadow, float fontSize, float x, float y)
    : MenuButton(parent, captionTag, textureName, fontName, captionColor, kClickSound, std::string(), fontSize, x, y,
                 false, false, 0, false),
      captionMode_(captionMode) {
    // Replaces the value that the base constructor derived from the caption colour.
    dropShadow_ = dropShadow;
    std::string prefix;
    std::string suffix;
    SplitName(textureName, prefix, suffix);
    downOver_ = TextureRef::Load(prefix + "DownOver" + suffix);
}

float MenuCheckButton::CaptionWidth(const ScreenScale& scale) const {
    if (font_ == nullptr || caption_.empty()) {
        return 0.0f;
    }
    // Measured at the font size Render uses, so the result is already in pixels and must not be
    // multiplied by the scale again.
    return static_cast<float>(
        GraphicsCanvas::MeasureText(font_, caption_, static_cast<int32_t>(fontSize_ * scale[1]), 0));
}

float MenuCheckButton::GetWidth(const ScreenScale& scale) const {
    // The box part stays in layout units here, unlike in DrawnWidth. For a box 20 wide, a caption
    // of 100 pixels and a scale of 1.5 this gives 130, DrawnWidth 145.
    return CaptionWidth(scale) + 1.5f * rect_.width;
}

bool MenuCheckButton::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    if (!enabled_) {
        return false;
    }
    // The caption beside the box is part of what can be touched.
    const Rect r{rect_.x, rect_.y, DrawnWidth(scale), rect_.height * scale[1]};
    hovered_ = MenuRectContains(r, event.x, event.y);
    // The box reacts to the press itself; a release is not taken and changes nothing. The tick is
    // flipped before the listeners run, so they read the new state from IsChecked.
    if (event.kind == PointerKind::kPress && hovered_) {
        pressed_ = !pressed_;
        PlayPack(clickPack_);
        NotifyListeners();
        return true;
    }
    return false;
}

void MenuCheckButton::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // The enabled flag is not asked here: a disabled box still shows its tick, only faded through
    // the alpha below.
    const TextureRef& texture = pressed_ && down_ ? down_ : up_;
    const float a = enabled_ ? 1.0f : 0.5f;
    const Rect r = rect_.ScaleSize(scale[0], scale[1]);
    if (texture) {
        canvas.DrawTexture(r, WholeOf(texture), texture.Get(), {1.0f, 1.0f, 1.0f, a}, false);
    }
    if (!caption_.empty() && font_ != nullptr) {
        // The mode doubles as the horizontal alignment of the text, 0 being MenuAlign::kLeft. With
        // a box 20 wide at x 100 and a scale of 1.5, mode 0 starts the caption at 100 + 1.5 * 20 *
        // 1.5 = 145.
        const float x = captionMode_ == 0 ? rect_.x + 1.5f * rect_.width * scale[0] : rect_.x;
        const float y = r.GetCenter().y;
        canvas.RenderTextAt({textColor_[0], textColor_[1], textColor_[2], enabled_ ? textColor_[3] : 0.5f}, caption_,
                            font_, static_cast<int32_t>(fontSize_ * scale[1]), captionMode_, MenuAlign::kCentre,
                            dropShadow_, x, y, 2, 0, false);
    }
}

MenuLabel::MenuLabel(MenuComponent* parent, const char* textTag, const char* textureName, const std::string& fontName,
                     const MenuColor& colour, bool dropShadow, int32_t wrapWidth, float fontSize, float x, float y,
                     int32_t maxHeight)
    : MenuComponent(parent), dropShadow_(dropShadow), wrapWidth_(wrapWidth), maxHeight_(maxHeight) {
    textColor_ = colour;
    fontSize_ = fontSize;
    if (textureName != nullptr) {
        texture_ = TextureRef::Load(textureName);
    }
    // The size is read from the first texture once. SetTexture leaves it alone, so a later picture
    // is fitted into this rectangle.
    rect_.width = static_cast<float>(texture_.GetWidth());
    rect_.height = static_cast<float>(texture_.GetHeight());
    SetPosition(x, y);
    text_ = Localised(textTag);
    SetFont(fontName);
}

void MenuLabel::SetTexture(const char* textureName) {
    // Null takes the picture away and leaves the text, whose placement still rests on the old
    // size.
    texture_ = textureName != nullptr ? TextureRef::Load(textureName) : TextureRef();
}

float MenuLabel::MeasureText() const {
    if (font_ == nullptr) {
        return 0.0f;
    }
    return static_cast<float>(GraphicsCanvas::MeasureText(font_, text_, static_cast<int32_t>(fontSize_), 0));
}

std::vector<std::wstring> MenuLabel::WrappedLines() const {
    std::vector<std::wstring> lines;
    // Wrapping works with the unscaled font size and wrap width, so the line breaks do not change
    // with the screen scale.
    WrapTextToLines(text_, lines, font_, static_cast<int32_t>(fontSize_), 0, wrapWidth_, maxHeight_, true);
    return lines;
}

void MenuLabel::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    if (!visible_) {
        return;
    }
    const float sx = scale[0];
    const float sy = scale[1];
    if (texture_) {
        canvas.DrawTexture(rect_.ScaleSize(sx, sy), WholeOf(texture_), texture_.Get(), {1.0f, 1.0f, 1.0f, 1.0f}, false);
    }
    if (text_.empty() || font_ == nullptr) {
        return;
    }
    const auto size = static_cast<int32_t>(fontSize_ * sy);
    if (wrapWidth_ != -1) {
        const std::vector<std::wstring> lines = WrappedLines();
        for (size_t i = 0; i < lines.size(); ++i) {
            // Lines are one and a half font sizes apart, and each is computed from the top so that
            // rounding does not add up. With a top of 50.6, font size 16 and scale 1.25, the third
            // line is at 50 + 16 * 1.25 * 2 * 1.5 = 110.
            const float y = std::trunc(std::trunc(rect_.y) + fontSize_ * sy * static_cast<float>(i) * 1.5f);
            canvas.RenderTextAt(textColor_, lines[i], font_, size, horizontal_, vertical_, dropShadow_,
                                std::trunc(rect_.x), y, 2, textAttributes_, false);
        }
        return;
    }
    // The anchor must match the alignment given to the text drawing. For x 100, width 200, inset
    // 10 and scale 1.5 it is 250 when centred, 115 at the left and 385 at the right.
    float x = rect_.x + sx * rect_.width / 2.0f;
    if (horizontal_ == MenuAlign::kLeft) {
        x = rect_.x + sx * static_cast<float>(inset_);
    } else if (horizontal_ == MenuAlign::kRight) {
        x = rect_.x + sx * (rect_.width - static_cast<float>(inset_));
    }
    const float y = vertical_ == MenuAlign::kCentre ? rect_.y + sy * rect_.height / 2.0f : rect_.y;
    canvas.RenderTextAt(textColor_, text_, font_, size, horizontal_, vertical_, dropShadow_, std::trunc(x),
                        std::trunc(y), 2, textAttributes_, false);
}

} // namespace GAME
