// The message, confirmation, text, selection and progress dialogs and the progress bar.
#include "Main/Menus/DialogWindows.h"

#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuTextBox.h"
#include "Utility/Unicode.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr const char* kOkTag = "tagMenuButton09";
constexpr const char* kCancelTag = "tagMenuButton06";
constexpr const char* kThirdTag = "tagMenuButton11";
constexpr const char* kYesTag = "tagInfoButtonYes";
constexpr const char* kNoTag = "tagInfoButtonNo";

// A zero in released marks the key going down; the dialogs act on that alone and leave release
// events untaken.
bool IsPress(const InputDevice::ButtonEvent& event) {
    return event.released == 0;
}

} // namespace

// Picks one of three heights by character count. On a screen 1080 high, 49 characters give 270
// pixels, 50 to 99 give 351, and 100 or more give 540.
float MessageDialogWindow::BoxHeight(size_t length, float screenHeight, bool withTag) {
    if (!withTag || length <= 49) {
        return screenHeight * 0.25f;
    }
    if (length <= 99) {
        return screenHeight * 0.5f * 0.65f;
    }
    return screenHeight * 0.5f;
}

MessageDialogWindow::MessageDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag)
    : DialogWindow(parent, owner) {
    const float W = ScreenWidth();
    const float H = ScreenHeight();
    // The text is formatted here only for its length, which sets the box height; the label is
    // given the tag itself.
    const std::wstring text = tag != nullptr ? LocalizationManager::Instance().Format(tag) : std::wstring();
    boxWidth_ = W * 0.7692308f;
    boxHeight_ = BoxHeight(text.size(), H, tag != nullptr);

    auto box = std::make_unique<MenuWindow>(this, owner);
    // The plain pointer has to be taken before AddChild receives the unique_ptr, because the move
    // leaves `box` empty. The dialog owns the box from then on, and box_ only refers to it.
    box_ = box.get();
    box_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.75f});
    box_->SetBorder("Menu/BorderSimple*01.tex");
    box_->SetRect((W - boxWidth_) / 2.0f, (H - boxHeight_) / 2.0f, boxWidth_, boxHeight_);
    AddChild(std::move(box));

    label_ = box_->Make<MenuLabel>(tag, nullptr, DialogButtonLook::kFont, MenuColor{1.0f, 1.0f, 1.0f, 1.0f}, false,
                                   static_cast<int32_t>(boxWidth_ - 20.0f), 26.0f, boxWidth_ / 2.0f, boxHeight_ * 0.4f,
                                   static_cast<int32_t>(boxHeight_ / 2.0f));
    label_->SetAlignment(MenuAlign::kCentre, MenuAlign::kCentre);
    // Made at x = 0 first because the width needed for centring can only be asked of a finished
    // button.
    okButton_ = MakeButton(kOkTag, 0.0f, boxHeight_ * 0.7f);
    okButton_->SetPosition((boxWidth_ - okButton_->GetWidth()) / 2.0f, boxHeight_ * 0.7f);
    backgroundColor_ = {0.0f, 0.0f, 0.0f, 0.5f};
}

// The button becomes a child of box_, so box_ must exist before the first call and x, y count from
// its corner. Listening here brings the click to the OnButtonClicked of the derived dialog.
MenuButton* MessageDialogWindow::MakeButton(const char* tag, float x, float y) {
    MenuButton* button = box_->Make<MenuButton>(
        tag, DialogButtonLook::kTexture, DialogButtonLook::kFont, DialogButtonLook::kCaptionColor,
        DialogButtonLook::kClickSound, std::string(), DialogButtonLook::kFontSize, x, y, false, false, 0, false);
    button->AddListener(this);
    return button;
}

// Children are asked first, so a key that one of them takes does not close the message.
bool MessageDialogWindow::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    if (MenuComponent::HandleButtonEvent(event)) {
        return true;
    }
    if (IsPress(event) &&
        (event.keyCode == KeyCode::kEscape || event.keyCode == KeyCode::kReturn || event.keyCode == KeyCode::kSpace)) {
        done_ = true;
        return true;
    }
    return false;
}

void MessageDialogWindow::OnButtonClicked(MenuButton* /*button*/) {
    done_ = true;
}

// The copy is what GetText returns; the constructor's tag text is not copied, so GetText is empty
// until this is called. The box keeps the height chosen at construction, however long the new text
// is.
void MessageDialogWindow::SetText(const std::wstring& text) {
    keptText_ = text;
    label_->SetText(text);
}

ConfirmDialogWindow::ConfirmDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag, int32_t* result,
                                         bool* answered, int32_t style)
    : MessageDialogWindow(parent, owner, tag), result_(result), answered_(answered) {
    if (answered_ != nullptr) {
        *answered_ = false;
    }
    // A dialog built from a tag gets two buttons even for kYesNoThird, and thirdButton_ stays
    // null. Only the constructor that takes a text passes that style through.
    PlaceButtons(style == ConfirmStyle::kYesNoThird ? ConfirmStyle::kYesNo : style);
}

ConfirmDialogWindow::ConfirmDialogWindow(MenuComponent* parent, MenuManager* owner, const std::wstring& text,
                                         int32_t* result, bool* answered, int32_t style)
    : MessageDialogWindow(parent, owner, nullptr), result_(result), answered_(answered) {
    label_->SetText(text);
    PlaceButtons(style);
}

// Moves the inherited OK button and adds the others around the middle of the box. With boxWidth_
// 1000 and s * w = 100, OK goes to x = 300 and Cancel to 600.
void ConfirmDialogWindow::PlaceButtons(int32_t style) {
    const float s = SmallerScale();
    const float w = okButton_->GetWidth();
    const float y = boxHeight_ * 0.7f;
    okButton_->SetPosition(boxWidth_ / 2.0f - 2.0f * s * w, y);
    cancelButton_ = MakeButton(kCancelTag, boxWidth_ / 2.0f + s * w, y);
    if (style == ConfirmStyle::kYesNo || style == ConfirmStyle::kYesNoThird) {
        okButton_->SetText(kYesTag);
        cancelButton_->SetText(kNoTag);
    }
    // The second button moves to the middle and the third takes its old place: with the same
    // numbers the three stand at 300, 450 and 600.
    if (style == ConfirmStyle::kYesNoThird) {
        cancelButton_->SetPosition((boxWidth_ - s * w) / 2.0f, y);
        thirdButton_ = MakeButton(kThirdTag, boxWidth_ / 2.0f + s * w, y);
    }
}

// The result is written before the answered flag, so a caller that sees the flag set finds the
// value in place. Either pointer may be null.
void ConfirmDialogWindow::Answer(int32_t value) {
    if (result_ != nullptr) {
        *result_ = value;
    }
    done_ = true;
    if (answered_ != nullptr) {
        *answered_ = true;
    }
}

void ConfirmDialogWindow::OnButtonClicked(MenuButton* button) {
    if (button == okButton_) {
        Answer(DialogResult::kOk);
    } else if (button == cancelButton_) {
        Answer(DialogResult::kCancel);
    } else if (button != nullptr && button == thirdButton_) {
        // The null test matters in a two-button dialog: thirdButton_ is null there, and a null
        // button would otherwise count as the third answer.
        Answer(DialogResult::kThird);
    } else {
        // An unknown button closes the dialog but leaves the result as the caller set it.
        done_ = true;
        if (answered_ != nullptr) {
            *answered_ = true;
        }
    }
}

bool ConfirmDialogWindow::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    // This goes straight to MenuComponent, since the MessageDialogWindow handler would close the
    // dialog on Return, Escape or Space without writing an answer.
    if (MenuComponent::HandleButtonEvent(event)) {
        // A key a child took (typing into a text box) stays with the dialog.
        return true;
    }
    if (!IsPress(event)) {
        return false;
    }
    if (event.keyCode == KeyCode::kReturn) {
        Answer(DialogResult::kOk);
    } else if (event.keyCode == KeyCode::kEscape) {
        Answer(DialogResult::kCancel);
    }
    // Presses without a meaning here are taken as well, so Space, for one, neither closes the
    // dialog nor is reported as unhandled.
    return true;
}

ConfirmWithTextDialogWindow::ConfirmWithTextDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag,
                                                         const char* promptTag, int32_t* result)
    : ConfirmDialogWindow(parent, owner, tag, result, nullptr, ConfirmStyle::kOkCancel) {
    // Narrows the gap that PlaceButtons left: with boxWidth_ 1000 and s * w = 100 the buttons
    // stand at 350 and 550 instead of 300 and 600.
    const float s = SmallerScale();
    const float w = okButton_->GetWidth();
    const float y = boxHeight_ * 0.7f;
    okButton_->SetPosition(boxWidth_ / 2.0f - 1.5f * s * w, y);
    cancelButton_->SetPosition(boxWidth_ / 2.0f + 0.5f * s * w, y);
    textBox_ =
        box_->Make<MenuTextBox>("Menu/BorderTextBox*01.tex", DialogButtonLook::kFont,
                                Rect{boxWidth_ / 3.0f, boxHeight_ / 2.0f, (boxWidth_ / s) / 2.0f, 20.0f}, false, 24.0f);
    // The message sits halfway between the box's top and the text box.
    label_->SetPosition(boxWidth_ / 2.0f, boxHeight_ / 4.0f);
    // Half the scaled height of the text box is added to its top, boxHeight_ / 2, which puts the
    // prompt level with the middle of the entry.
    const float h = textBox_->GetRect().height;
    box_->Make<MenuLabel>(promptTag, nullptr, DialogButtonLook::kFont, MenuColor{1.0f, 1.0f, 1.0f, 1.0f}, true, -1,
                          26.0f, boxWidth_ / 6.0f, (boxHeight_ + s * h) / 2.0f, 50);
}

bool ConfirmWithTextDialogWindow::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    return ConfirmDialogWindow::HandleButtonEvent(event);
}

// Here the text goes into the entry, not the message; the label and keptText_ stay as they are.
void ConfirmWithTextDialogWindow::SetText(const std::wstring& text) {
    textBox_->SetText(text);
}

// Read from the text box itself, so the caller must fetch the entry before it deletes the finished
// dialog; the result only tells which button was chosen.
std::wstring ConfirmWithTextDialogWindow::GetText() const {
    return textBox_->GetText();
}

ConfirmSelectDialogWindow::ConfirmSelectDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag,
                                                     const std::vector<std::string>& entries, int32_t* result,
                                                     bool* answered)
    : ConfirmDialogWindow(parent, owner, tag, result, answered, ConfirmStyle::kOkCancel) {
    // The list is centred and its button starts at its right edge. With boxWidth_ 1000 and s = 0.8
    // the list starts at 220, is 560 pixels wide, and the button sits at 780.
    const float s = SmallerScale();
    label_->SetPosition(boxWidth_ / 2.0f, boxHeight_ * 0.2f);
    dropBox_ = box_->Make<MenuDropBox>("Menu/DropBoxButtonDown.tex", GetClickSound(), "DropBoxSkin.uis",
                                       boxWidth_ / 2.0f - 350.0f * s, 80.0f * s, 700.0f, 46.0f,
                                       boxWidth_ / 2.0f - 350.0f * s + 700.0f * s, 82.0f * s, 44.0f, 32.0f);
    for (const std::string& entry : entries) {
        dropBox_->AddItem(entry);
    }
    dropBox_->SetSelection(0);
    // Listening starts after the first entry is selected, so that selection is not reported to
    // this dialog. Until the player changes the choice, the result keeps the value the caller gave
    // it.
    dropBox_->AddListener(this);
}

// Cancel writes -1 because 0 is a valid entry index here. OK writes nothing: OnDropBoxChanged has
// already stored any changed choice.
void ConfirmSelectDialogWindow::OnButtonClicked(MenuButton* button) {
    if (button == cancelButton_ && result_ != nullptr) {
        *result_ = -1;
    }
    done_ = true;
    if (answered_ != nullptr) {
        *answered_ = true;
    }
}

void ConfirmSelectDialogWindow::OnDropBoxChanged(MenuDropBox* dropBox) {
    if (result_ != nullptr) {
        *result_ = dropBox->GetSelection();
    }
}

ProgressDialogWindow::ProgressDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag,
                                           bool* keepRunning)
    : MessageDialogWindow(parent, owner, tag), keepRunning_(keepRunning) {
    cancelButton_ = MakeButton(kCancelTag, 0.0f, boxHeight_ * 0.75f);
    cancelButton_->SetPosition((boxWidth_ - cancelButton_->GetWidth()) / 2.0f, boxHeight_ * 0.75f);
    label_->SetPosition(boxWidth_ / 2.0f, boxHeight_ * 0.25f);
    // The bar leaves 20 pixels of the box on either side; its width is held in layout units like
    // every widget's, so that it is drawn that wide at any scale.
    const float sx = CurrentScale()[0];
    // Cut to whole pixels, then turned into layout units: with boxWidth_ 1000 and sx = 0.8, 960
    // pixels become 1200 units, and the bar starts at x = 20.
    const float barWidth = static_cast<float>(static_cast<int32_t>(boxWidth_ - 40.0f)) / sx;
    bar_ = box_->Make<ProgressBar>(Rect{0.0f, 0.0f, barWidth, 10.0f});
    bar_->SetPosition((boxWidth_ - barWidth * sx) / 2.0f, boxHeight_ / 2.0f - 5.0f);
    MenuButton* ok = okButton_;
    // The base constructor always makes an OK button, which this dialog does not offer. The member
    // is cleared after the button is destroyed so that GetOkButton returns null and not a dead
    // pointer.
    box_->DestroyChild(ok);
    okButton_ = nullptr;
}

// Cancel is what finishes this dialog; a full bar does not. Clearing the caller's flag is how the
// running work learns that it should stop.
void ProgressDialogWindow::OnButtonClicked(MenuButton* button) {
    if (button == cancelButton_) {
        done_ = true;
        if (keepRunning_ != nullptr) {
            *keepRunning_ = false;
        }
    }
}

void ProgressDialogWindow::SetTotal(int32_t total) {
    total_ = total;
    UpdateFraction();
}

void ProgressDialogWindow::SetCurrent(int32_t current) {
    current_ = current;
    UpdateFraction();
}

// Called from both setters, so they may come in either order. The casts keep the fraction: 50 of
// 200 gives 0.25, where integer division would give 0. A count above the total is clamped to a
// full bar by SetFraction.
void ProgressDialogWindow::UpdateFraction() {
    // Nothing is done until there is a total to measure against.
    bar_->SetFraction(total_ > 0 ? static_cast<float>(current_) / static_cast<float>(total_) : 0.0f);
}

ProgressBar::ProgressBar(MenuComponent* parent, const Rect& rect) : MenuComponent(parent) {
    backdropLeft_ = TextureRef::Load("Menu/Lobby/ProgressBarBackdropLC01.tex");
    backdropCentre_ = TextureRef::Load("Menu/Lobby/ProgressBarBackdropCC01.tex");
    backdropRight_ = TextureRef::Load("Menu/Lobby/ProgressBarBackdropRC01.tex");
    barLeft_ = TextureRef::Load("Menu/Lobby/ProgressBarLC01.tex");
    barCentre_ = TextureRef::Load("Menu/Lobby/ProgressBar01.tex");
    barRight_ = TextureRef::Load("Menu/Lobby/ProgressBarRC01.tex");
    glassLeft_ = TextureRef::Load("Menu/Lobby/ProgressBarGlassLC01.tex");
    glassCentre_ = TextureRef::Load("Menu/Lobby/ProgressBarGlassCC01.tex");
    glassRight_ = TextureRef::Load("Menu/Lobby/ProgressBarGlassRC01.tex");
    rect_.width = rect.width;
    // The cap must be loaded by now, since its texture supplies the height.
    rect_.height = static_cast<float>(backdropLeft_.GetHeight());
    SetPosition(rect.x, rect.y);
}

void ProgressBar::SetFraction(float fraction) {
    fraction_ = std::clamp(fraction, 0.0f, 1.0f);
}

// Both caps count as filled from the start and only the space between them grows. With a width of
// 400 and caps of 10, a fraction of 0.5 gives 20 + 190 = 210, and 1 gives 400.
float ProgressBar::FillWidth() const {
    const float lb = static_cast<float>(backdropLeft_.GetWidth());
    const float rb = static_cast<float>(backdropRight_.GetWidth());
    return lb + rb + fraction_ * (rect_.width - lb - rb);
}

// With x = 20, width 200, caps of 10 and sx = 0.5, the left cap covers 20 to 25, the centre 25 to
// 115 and the right cap 115 to 120.
void ProgressBar::DrawThreePart(GraphicsCanvas& canvas, const Rect& r, const TextureRef& left, const TextureRef& centre,
                                const TextureRef& right, const ScreenScale& scale) {
    // The position is in pixels already; only the sizes are scaled.
    const float sx = scale[0];
    const float sy = scale[1];
    const float l = static_cast<float>(left.GetWidth());
    const float rw = static_cast<float>(right.GetWidth());
    const CanvasColor white{1.0f, 1.0f, 1.0f, 1.0f};
    auto whole = [](const TextureRef& t) {
        return Rect{0.0f, 0.0f, static_cast<float>(t.GetWidth()), static_cast<float>(t.GetHeight())};
    };
    canvas.DrawTexture({r.x, r.y, l * sx, r.height * sy}, whole(left), left.Get(), white, false);
    canvas.DrawTexture({r.x + (r.width - rw) * sx, r.y, rw * sx, r.height * sy}, whole(right), right.Get(), white,
                       false);
    const float middle = r.width - l - rw;
    // Caps that already fill the width leave no centre to draw. The source rectangle is as wide as
    // the gap, not the texture, so one texel goes to each layout unit.
    if (middle > 0.0f) {
        canvas.DrawTexture({r.x + l * sx, r.y, middle * sx, r.height * sy}, {0.0f, 0.0f, middle, r.height},
                           centre.Get(), white, true);
    }
}

void ProgressBar::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    DrawThreePart(canvas, rect_, glassLeft_, glassCentre_, glassRight_, scale);
    // The test is needed because FillWidth is still two caps wide at zero, which would show
    // progress before there is any.
    if (fraction_ > 0.0f) {
        DrawThreePart(canvas, {rect_.x, rect_.y, FillWidth(), rect_.height}, barLeft_, barCentre_, barRight_, scale);
    }
}

} // namespace GAME
