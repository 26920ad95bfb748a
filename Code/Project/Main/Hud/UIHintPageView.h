// Draws a hint page of the rules (the texts and pictures a respawn or a teleport shows on its black
// screen): the nuggets stacked top to bottom in a scrollable window, each text wrapped to the page
// width and each picture centred on it, the window centred on the screen. It lays the page out
// again only when it is handed another page. The loading screen places its own nuggets the same
// way. Owned by the player HUD; main thread only.
#pragma once

#include "Game/Rules/Activities/LoadingHintPage.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class UIScrollableWindow;
class UIWidget;

class UIHintPageView {
public:
    UIHintPageView();
    ~UIHintPageView();

    /// Lays the page out unless it is the one laid out last; returns the height of its contents.
    float Show(const LoadingHintPage& page);
    /// Shows the page, then draws its window with its centre at `centre`.
    void Render(const LoadingHintPage& page, GraphicsCanvas& canvas, Vec2 centre, float scale, float opacity);

    /// The widgets of the page shown, top to bottom; a nugget with a text and a picture has both.
    const std::vector<UIWidget*>& GetWidgets() const { return widgets_; }

    /// Adds the nuggets to the window and to `widgets`, stacked from the top by their spacing: each
    /// text wrapped to the width (the localised text when it has one, else its tag) and each
    /// picture centred on it. Returns the height of what was added.
    static float AddNuggets(UIScrollableWindow& window, std::vector<UIWidget*>& widgets,
                            const std::vector<LoadingHintPage::Nugget>& nuggets, float width);

private:
    /// One nugget whose spacing is already added to `top`; returns where the next one starts: the
    /// bottom of the widget made last (the picture when there is one), or `top` when it makes none.
    static float AddNugget(UIScrollableWindow& window, std::vector<UIWidget*>& widgets,
                           const LoadingHintPage::Nugget& nugget, float top, float width);

    std::unique_ptr<UIScrollableWindow> window_;
    std::string windowRecord_;
    std::vector<UIWidget*> widgets_;
    uint32_t shownSerial_ = 0;
    float height_ = 0.0f;
};

} // namespace GAME
