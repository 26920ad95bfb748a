// The modal dialogs of the front end, full-screen windows that dim the screen and show a centred
// box: a message with one button, a yes/no question with two or three buttons, a question with a
// text entry, a question with a drop-down choice, and a progress box with a Cancel button. The
// window that shows a dialog owns it and deletes it once it answers true to IsFinished; answers
// go back through the caller's variables, which must outlive the dialog. Main thread only.
#pragma once

#include "Main/Menus/MenuWindow.h"
#include "Main/Widgets/TextureRef.h"

#include <string>
#include <vector>

namespace GAME {

class MenuButton;
class MenuDropBox;
class MenuLabel;
class MenuTextBox;
class ProgressBar;

/// The one look of every dialog button.
struct DialogButtonLook {
    static constexpr const char* kTexture = "Menu/ButtonSmall*01.tex";
    static constexpr const char* kFont = "Fonts/linlibertine_r.fnt";
    static constexpr float kFontSize = 26.0f;
    static constexpr const char* kClickSound = "Records/Sounds/SoundPak/UI/GenericClickSmallPak.dbr";
    static constexpr MenuColor kCaptionColor{0.0f, 0.0f, 0.0f, 1.0f};
};

/// Answers written through a dialog's result.
namespace DialogResult {
inline constexpr int32_t kCancel = 0;
inline constexpr int32_t kOk = 1;
inline constexpr int32_t kThird = 2;
} // namespace DialogResult

/// Button styles of the confirmation dialogs.
namespace ConfirmStyle {
inline constexpr int32_t kOkCancel = 0;
inline constexpr int32_t kYesNo = 1;
inline constexpr int32_t kYesNoThird = 2;
} // namespace ConfirmStyle

class MessageDialogWindow : public DialogWindow {
public:
    /// A null tag gives the small box and no text.
    MessageDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag);

    bool IsFinished() override { return done_; }
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    void OnButtonClicked(MenuButton* button) override;
    virtual void SetText(const std::wstring& text);
    virtual std::wstring GetText() const { return keptText_; }

    MenuWindow* GetBox() const { return box_; }
    MenuLabel* GetLabel() const { return label_; }
    MenuButton* GetOkButton() const { return okButton_; }
    /// The box height in pixels for a text of n characters on a screen h pixels high.
    static float BoxHeight(size_t length, float screenHeight, bool withTag);

protected:
    /// A dialog button in the one look, listened to by this dialog.
    MenuButton* MakeButton(const char* tag, float x, float y);

    MenuLabel* label_ = nullptr;
    MenuWindow* box_ = nullptr;
    MenuButton* okButton_ = nullptr;
    bool done_ = false;
    std::wstring keptText_;
    float boxWidth_ = 0.0f;
    float boxHeight_ = 0.0f;
};

class ConfirmDialogWindow : public MessageDialogWindow {
public:
    /// The answered flag, when given, is cleared here and set when the dialog closes.
    ConfirmDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag, int32_t* result, bool* answered,
                        int32_t style);
    /// A text instead of a tag: the small box; the answered flag is left as the caller set it.
    ConfirmDialogWindow(MenuComponent* parent, MenuManager* owner, const std::wstring& text, int32_t* result,
                        bool* answered, int32_t style);

    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    void OnButtonClicked(MenuButton* button) override;

    MenuButton* GetCancelButton() const { return cancelButton_; }
    MenuButton* GetThirdButton() const { return thirdButton_; }

protected:
    void PlaceButtons(int32_t style);
    void Answer(int32_t value);

    MenuButton* cancelButton_ = nullptr;
    MenuButton* thirdButton_ = nullptr;
    int32_t* result_ = nullptr;
    bool* answered_ = nullptr;
};

class ConfirmWithTextDialogWindow : public ConfirmDialogWindow {
public:
    ConfirmWithTextDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag, const char* promptTag,
                                int32_t* result);

    /// Keys typed into the text box stay with the dialog.
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    void SetText(const std::wstring& text) override;
    std::wstring GetText() const override;
    MenuTextBox* GetTextBox() const { return textBox_; }

private:
    MenuTextBox* textBox_ = nullptr;
};

class ConfirmSelectDialogWindow : public ConfirmDialogWindow {
public:
    ConfirmSelectDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag,
                              const std::vector<std::string>& entries, int32_t* result, bool* answered);

    bool HandleButtonEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    void OnButtonClicked(MenuButton* button) override;
    void OnDropBoxChanged(MenuDropBox* dropBox) override;
    MenuDropBox* GetDropBox() const { return dropBox_; }

private:
    MenuDropBox* dropBox_ = nullptr;
};

class ProgressDialogWindow : public MessageDialogWindow {
public:
    ProgressDialogWindow(MenuComponent* parent, MenuManager* owner, const char* tag, bool* keepRunning);

    bool HandleButtonEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    void OnButtonClicked(MenuButton* button) override;
    void SetTotal(int32_t total);
    void SetCurrent(int32_t current);
    ProgressBar* GetProgressBar() const { return bar_; }
    MenuButton* GetCancelButton() const { return cancelButton_; }

private:
    void UpdateFraction();

    MenuButton* cancelButton_ = nullptr;
    bool* keepRunning_ = nullptr;
    ProgressBar* bar_ = nullptr;
    int32_t total_ = 0;
    int32_t current_ = 0;
};

/// A bar of glass caps and centre with the fill drawn over it.
class ProgressBar : public MenuComponent {
public:
    /// The rectangle's x, y relative to the parent in pixels, its width in layout units; the
    /// height becomes the backdrop cap's.
    ProgressBar(MenuComponent* parent, const Rect& rect);

    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    /// Clamped to 0 .. 1.
    void SetFraction(float fraction);
    float GetFraction() const { return fraction_; }
    /// The width of the fill in layout units.
    float FillWidth() const;

private:
    /// Two caps and a centre over (x, y) in pixels with a size in layout units.
    static void DrawThreePart(GraphicsCanvas& canvas, const Rect& rect, const TextureRef& left,
                              const TextureRef& centre, const TextureRef& right, const ScreenScale& scale);

    float fraction_ = 0.0f;
    TextureRef backdropLeft_;
    TextureRef backdropCentre_;
    TextureRef backdropRight_;
    TextureRef barLeft_;
    TextureRef barCentre_;
    TextureRef barRight_;
    TextureRef glassLeft_;
    TextureRef glassCentre_;
    TextureRef glassRight_;
};

} // namespace GAME
