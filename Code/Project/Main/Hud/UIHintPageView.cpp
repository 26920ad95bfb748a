/*
 * Show compares the page's serial with the one laid out last and rebuilds the widgets only when
 * they differ, so Render can call it on every draw. AddNuggets passes a running y through
 * AddNugget, where each nugget's end becomes the next one's start. The window owns the widgets
 * while widgets_ keeps bare pointers to them, so the two have to be emptied together.
 */
#include "Main/Hud/UIHintPageView.h"

#include "Game/Rules/Activities/LoadingHintPage.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UITextContainers.h"

namespace GAME {

UIHintPageView::UIHintPageView() : window_(std::make_unique<UIScrollableWindow>()) {}

UIHintPageView::~UIHintPageView() = default;

float UIHintPageView::Show(const LoadingHintPage& page) {
    if (page.GetSerial() == shownSerial_) {
        return height_;
    }
    shownSerial_ = page.GetSerial();
    // Pages with the same window record reuse the window. A new one takes its old widgets with it,
    // so widgets_ must not be read until it is cleared below.
    if (page.GetWindowRecord() != windowRecord_) {
        windowRecord_ = page.GetWindowRecord();
        window_ = std::make_unique<UIScrollableWindow>();
        if (!windowRecord_.empty()) {
            window_->LoadFromRecord(windowRecord_);
        }
    }
    window_->DeleteAllWidgets();
    widgets_.clear();

    height_ = AddNuggets(*window_, widgets_, page.GetNuggets(), static_cast<float>(page.GetPageWidth()));
    return height_;
}

float UIHintPageView::AddNuggets(UIScrollableWindow& window, std::vector<UIWidget*>& widgets,
                                 const std::vector<LoadingHintPage::Nugget>& nuggets, float width) {
    float y = 0.0f;
    for (const LoadingHintPage::Nugget& nugget : nuggets) {
        // With spacings 10 and 5 and a first widget 40 high, the first starts at 10 and ends at
        // 50, and the second starts at 55.
        y = AddNugget(window, widgets, nugget, y + static_cast<float>(nugget.topSpacing), width);
    }
    return y;
}

float UIHintPageView::AddNugget(UIScrollableWindow& window, std::vector<UIWidget*>& widgets,
                                const LoadingHintPage::Nugget& nugget, float top, float width) {
    UIWidget* last = nullptr;
    // The tag decides whether there is a text at all: a nugget with localised text but an empty
    // tag gets no text widget.
    if (!nugget.textTag.empty()) {
        auto text = std::make_unique<WrappedTextGizmo>();
        if (nugget.centred) {
            text->SetCentered();
        }
        if (!nugget.text.empty()) {
            text->SetText(nugget.text, nugget.textStyle, {0.0f, top}, width);
        } else {
            text->SetTextTag(nugget.textTag, nugget.textStyle, {0.0f, top}, width);
        }
        last = text.get();
        widgets.push_back(last);
        window.AddWidget(std::move(text));
    }
    if (!nugget.image.empty()) {
        auto picture = std::make_unique<UIBitmap>();
        picture->SetBitmap(nugget.image);
        const Rect r = picture->GetRect();
        // A picture 100 wide on a page 400 wide lands at x 150. It shares its top with the
        // nugget's text instead of starting below it.
        picture->SetPosition({(width - r.width) / 2.0f, top}, false);
        last = picture.get();
        widgets.push_back(last);
        window.AddWidget(std::move(picture));
    }
    if (last == nullptr) {
        return top;
    }
    const Rect r = last->GetRect();
    return r.y + r.height;
}

void UIHintPageView::Render(const LoadingHintPage& page, GraphicsCanvas& canvas, Vec2 centre, float scale,
                            float opacity) {
    Show(page);
    if (!widgets_.empty()) {
        window_->Render(canvas, centre, {scale, scale}, opacity);
    }
}

} // namespace GAME
