// The box over the multiplayer play menu in which the player picks one of his campaign heroes and
// gives it a name for the custom-map folder. It only chooses: the play menu makes the copy once
// the dialog has finished. It lists the heroes of the campaign folder, proposes the selected one's
// name and refuses a name that a custom-map hero already has. The answers go back through the
// caller's flag and two strings, which must outlive the dialog; the play menu owns the dialog as
// its current one. Main thread only.
#pragma once

#include "Main/Menus/MenuWindow.h"

#include <string>
#include <vector>

namespace GAME {

class MenuButton;
class MenuList;
class MenuTextBox;

class ImportDialog : public DialogWindow {
public:
    static constexpr const char* kFont = "Fonts/linlibertine_r.fnt";
    static constexpr const char* kNameTakenTag = "tagMenuError38";
    static constexpr int32_t kMaxNameLength = 14;

    /// The result flag is cleared here; the two strings are written only by an accepted OK.
    ImportDialog(MenuComponent* parent, MenuManager* owner, bool* result, std::wstring* sourceName,
                 std::wstring* newName);

    bool IsFinished() override { return finished_; }
    void OnButtonClicked(MenuButton* button) override;
    void OnListEvent(MenuList* list) override;
    /// The name box first; then Escape, pressed or released, cancels.
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;

    /// Lists the campaign heroes and remembers the names of the custom-map ones.
    void FillLists();
    /// Whether a custom-map hero has the name, spaces at either end and letter case aside.
    bool NameExists(const std::wstring& name) const;

    MenuWindow* GetBox() const { return window_; }
    MenuList* GetList() const { return list_; }
    MenuTextBox* GetNameBox() const { return nameBox_; }
    MenuButton* GetOkButton() const { return ok_; }
    MenuButton* GetCancelButton() const { return cancel_; }
    const std::vector<std::wstring>& GetExistingNames() const { return existingNames_; }

private:
    void Cancel();

    std::vector<std::wstring> existingNames_;
    bool finished_ = false;
    bool* result_;
    std::wstring* sourceName_;
    std::wstring* newName_;
    MenuWindow* window_ = nullptr;
    MenuButton* ok_ = nullptr;
    MenuButton* cancel_ = nullptr;
    MenuTextBox* nameBox_ = nullptr;
    MenuList* list_ = nullptr;
};

} // namespace GAME
