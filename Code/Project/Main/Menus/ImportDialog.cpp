// The import dialog: its box, the list of campaign heroes, the name box and the two buttons.
#include "Main/Menus/ImportDialog.h"

#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"

#include <algorithm>

namespace GAME {

namespace {

// Lets the player choose a campaign hero and a new name, then hands the choice back through
// pointers owned by the caller. The constructor builds the box, fills the list and proposes the
// selected hero's name. Later selections reach OnListEvent, which replaces the text in the name
// box. OK checks the name against the snapshot that FillLists took and either queues a message and
// stays open, or writes the answers and sets finished_. Cancel and Escape share one way out that
// leaves the strings alone.
constexpr MenuColor kHeaderColour{0.4f, 0.3f, 0.25f, 0.75f};

} // namespace

ImportDialog::ImportDialog(MenuComponent* parent, MenuManager* owner, bool* result, std::wstring* sourceName,
                           std::wstring* newName)
    : DialogWindow(parent, owner), result_(result), sourceName_(sourceName), newName_(newName) {
    *result_ = false;
    // The layout is that of a 1024 x 768 screen, grown with the play menu's uniform scale; the
    // box takes half the screen's height whatever its shape.
    const float s = SmallerScale();
    const float H = ScreenHeight();
    backgroundColor_ = {0.0f, 0.0f, 0.0f, 0.5f};

    // The box comes first because every label, list and button below is made through it and placed
    // relative to its corner.
    window_ = Make<MenuWindow>(owner);
    window_->SetRect(20.0f * s, H / 4.0f - 50.0f * s, 500.0f * s, H / 2.0f);
    window_->SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.75f});
    window_->SetBorder("Menu/BorderSimple*01.tex");
    const float width = window_->GetRect().width;
    const float height = window_->GetRect().height;
    auto label = [&](const char* tag, float x, float y, int32_t horizontal, int32_t vertical) {
        MenuLabel* made = window_->Make<MenuLabel>(tag, nullptr, kFont, kMenuWhite, true, -1, 26.0f, x, y, -1);
        made->SetAlignment(horizontal, vertical);
        return made;
    };
    label("tagMenuImport01", width / 2.0f, 30.0f * s, MenuAlign::kCentre, MenuAlign::kCentre);
    label("tagMenuImport02", 10.0f * s, 65.0f * s, MenuAlign::kLeft, MenuAlign::kRight);

    // Positions are scaled here but sizes are passed in layout units, so height is divided by s
    // again. With a screen height of 1536 and s of 2, height is 768 and the list gets 768 / 2 -
    // 175 = 209. The max keeps a very low box from giving a negative height.
    list_ = window_->Make<MenuList>(window_->GetRolloverSound(), true, 10.0f * s, 69.0f * s, 480.0f,
                                    std::max(0.0f, height / s - 175.0f));
    list_->SetHeaderFont(kFont, kMenuWhite, 16.0f);
    list_->SetHeaderColor(kHeaderColour);
    list_->AddColumn(200, "tagMenuImport03", MenuList::SortKind::kNone, MenuAlign::kLeft);
    list_->AddColumn(220, "tagMenuImport04", MenuList::SortKind::kNone, MenuAlign::kLeft);
    list_->AddColumn(50, "tagMenuImport05", MenuList::SortKind::kNone, MenuAlign::kLeft);
    list_->AddListener(this);
    FillLists();

    label("tagMenuImport06", 10.0f * s, height - 75.0f * s, MenuAlign::kLeft, MenuAlign::kRight);
    nameBox_ = window_->Make<MenuTextBox>("Menu/BorderTextBox*01.tex", kFont,
                                          Rect{10.0f * s, height - 74.0f * s, 480.0f, 20.0f}, false, 24.0f);
    nameBox_->SetMaxLength(kMaxNameLength);
    nameBox_->AddListener(this);

    // The zero position is provisional: the buttons are placed further down, once the width of OK
    // can be asked for.
    auto button = [&](const char* tag) {
        MenuButton* made =
            window_->Make<MenuButton>(tag, "Menu/ButtonSmall*01.tex", kFont, kMenuBlack, PlayMenu::kClickSound,
                                      std::string(), 26.0f, 0.0f, 0.0f, false, false, 0, false);
        made->AddListener(this);
        return made;
    };
    ok_ = button("tagMenuButton02");
    cancel_ = button("tagMenuButton06");
    const float buttonY = height - 40.0f * s;
    // Leaves a gap of one button width around the centre. At scale 1, with a box of 500 and
    // buttons of 100, OK spans 100 to 200 and Cancel starts at 300. Cancel's place is worked out
    // from OK's width, so the pair is centred only while both are equally wide.
    ok_->SetPosition(width / 2.0f - 1.5f * ok_->GetWidth() * s, buttonY);
    cancel_->SetPosition((width + ok_->GetWidth() * s) / 2.0f, buttonY);

    nameBox_->SetText(list_->GetSelection() >= 0 ? list_->GetSelectedCell(0) : std::wstring());
}

// Both stores are emptied first, so a repeated call replaces the old contents. The campaign scan
// feeds the visible rows, while the custom-map scan only feeds the names that NameExists compares.
void ImportDialog::FillLists() {
    existingNames_.clear();
    list_->ClearRows();
    std::vector<CharacterSlot> campaign;
    PlayMenu::ScanCharacters(campaign, true);
    for (const CharacterSlot& slot : campaign) {
        const int32_t row = list_->AddRow();
        list_->SetCell(row, 0, slot.name);
        list_->SetCell(row, 1, std::wstring());
        list_->SetCell(row, 2, std::wstring());
    }
    std::vector<CharacterSlot> custom;
    PlayMenu::ScanCharacters(custom, false);
    for (const CharacterSlot& slot : custom) {
        existingNames_.push_back(slot.name);
    }
}

// Both sides are trimmed, so a stored "Ajax" clashes with a typed " AJAX ". The answer is as fresh
// as the last FillLists call, since the folder is not scanned again here.
bool ImportDialog::NameExists(const std::wstring& name) const {
    const std::wstring wanted = TrimSpaces(name);
    return std::ranges::any_of(existingNames_, [&](const std::wstring& existing) {
        return SameNameIgnoringCase(TrimSpaces(existing), wanted);
    });
}

void ImportDialog::OnListEvent(MenuList* /*list*/) {
    // The list selects its first row as it is filled, before the name box exists; the box takes
    // that row's name once it is made.
    if (nameBox_ != nullptr && list_->GetSelection() >= 0) {
        nameBox_->SetText(list_->GetSelectedCell(0));
    }
}

void ImportDialog::OnButtonClicked(MenuButton* button) {
    if (button == ok_) {
        const std::wstring source = list_->GetSelection() >= 0 ? list_->GetSelectedCell(0) : std::wstring();
        // An empty name keeps the hero's own, so that is the name the copy must not clash with.
        const std::wstring& name = TrimSpaces(nameBox_->GetText()).empty() ? source : nameBox_->GetText();
        // Returning before finished_ is set keeps the dialog open with the typed text, so the
        // player can change it.
        if (NameExists(name)) {
            SetPendingMessage(kNameTakenTag);
            return;
        }
        nameBox_->SetFocus(false);
        // The flag and both strings are set within the same call, so a caller that waits for
        // IsFinished finds them complete. The new name goes out as typed, not trimmed.
        finished_ = true;
        *result_ = true;
        *sourceName_ = source;
        *newName_ = nameBox_->GetText();
    } else if (button == cancel_) {
        Cancel();
    }
}

bool ImportDialog::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    if (MenuComponent::HandleButtonEvent(event)) {
        return true;
    }
    if (event.keyCode == KeyCode::kEscape) {
        Cancel();
        return true;
    }
    return false;
}

// Reached from the button and from Escape. A second call sets the same values again.
void ImportDialog::Cancel() {
    nameBox_->SetFocus(false);
    *result_ = false;
    finished_ = true;
}

} // namespace GAME
