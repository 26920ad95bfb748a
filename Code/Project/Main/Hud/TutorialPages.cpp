/*
 * Keeps a window's page records and, derived from them, the list of unlocked pages, and fills a
 * scroll area with one of those pages. Load or SetPageRecords comes first, then Rebuild, then
 * Build, whose index is a position in the unlocked list and not a page number.
 */
#include "Main/Hud/TutorialPages.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/Activities/LoadingHintPage.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIHintPageView.h"
#include "Main/Widgets/UIScrollableWindow.h"

namespace GAME {

namespace {
constexpr int32_t kDefaultFadeSeconds = 120;
} // namespace

void TutorialPages::Load(const LoadTable& windowRecord) {
    pageRecords_.clear();
    windowRecord.GetStringArray("PageInstanceArray", pageRecords_);
    keyBindings_.Load(TheEngine().GetKeyBindingsFileName());
}

bool TutorialPages::HasPage(int32_t page) const {
    return page >= 0 && static_cast<size_t>(page) < pageRecords_.size() &&
           !pageRecords_[static_cast<size_t>(page)].empty();
}

void TutorialPages::Rebuild() {
    unlocked_.clear();
    // With three non-empty records, an unlock order of 2, 7, 0 lists pages 2 and 0 in that order.
    for (const int32_t page : TheGameEngine().GetTutorialUnlockOrder()) {
        // A number the window has no page for, or an empty entry, shows nothing.
        if (HasPage(page)) {
            unlocked_.push_back(pageRecords_[static_cast<size_t>(page)]);
        }
    }
}

float TutorialPages::Build(size_t index, UIScrollableWindow& area, float width, int32_t& fadeSeconds) {
    // Leaves the area, its widgets and fadeSeconds untouched.
    if (index >= unlocked_.size()) {
        return 0.0f;
    }
    const LoadTable& page = ObjectManager::Instance().LoadTable(unlocked_[index]);
    fadeSeconds = page.GetInt("FadeSeconds", kDefaultFadeSeconds);
    nuggetNames_.clear();
    page.GetStringArray("NuggetArray", nuggetNames_);
    // The old widgets must leave the area before widgets_ is filled again, or they could no longer
    // be found for removal.
    Clear(area);
    return UIHintPageView::AddNuggets(area, widgets_, LoadingHintPage::ReadNuggets(nuggetNames_, keyBindings_), width);
}

void TutorialPages::Clear(UIScrollableWindow& area) {
    for (UIWidget* widget : widgets_) {
        area.RemoveWidget(widget);
    }
    widgets_.clear();
}

} // namespace GAME
