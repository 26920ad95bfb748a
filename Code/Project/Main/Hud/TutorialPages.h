// The unlocked tutorial pages of one tutorial window and the widgets of the page it shows. A
// window names its pages in "PageInstanceArray", indexed by the page numbers of the rules; the
// list it offers the player follows the rules' unlock order and leaves out numbers the window has
// no page for. A page is a list of nugget records laid out top to bottom in a scroll area, the
// same way the hint pages of the loading screen are. Owned by the tutorial pop-up and the help
// book; main thread only.
#pragma once

#include "Engine/Options/KeyBindings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class LoadTable;
class UIScrollableWindow;
class UIWidget;

class TutorialPages {
public:
    /// Reads "PageInstanceArray" of the window record and loads the key bindings that texts
    /// naming an action show.
    void Load(const LoadTable& windowRecord);
    /// The unlocked list again from the rules' unlock order.
    void Rebuild();
    /// Whether the window has a page for the page number of the game rules.
    bool HasPage(int32_t page) const;
    size_t GetCount() const { return unlocked_.size(); }
    const std::vector<std::string>& GetUnlocked() const { return unlocked_; }
    const std::vector<std::string>& GetPageRecords() const { return pageRecords_; }
    void SetPageRecords(std::vector<std::string> records) { pageRecords_ = std::move(records); }

    /// Lays out the unlocked page at the index into the area, in place of the widgets made
    /// before, and answers the content height. `fadeSeconds` receives the page's "FadeSeconds".
    /// Nothing happens for an index that is not below the count.
    float Build(size_t index, UIScrollableWindow& area, float width, int32_t& fadeSeconds);
    /// Takes the widgets made for the page out of the area and deletes them.
    void Clear(UIScrollableWindow& area);
    const std::vector<UIWidget*>& GetWidgets() const { return widgets_; }
    const std::vector<std::string>& GetNuggetNames() const { return nuggetNames_; }

private:
    std::vector<std::string> pageRecords_;
    std::vector<std::string> unlocked_;
    std::vector<std::string> nuggetNames_;
    std::vector<UIWidget*> widgets_;
    KeyBindings keyBindings_;
};

} // namespace GAME
