// The page of hints shown in the middle of the black screen while a teleport or a respawn loads:
// short texts and pictures (nuggets) stacked top to bottom. The pages and their nuggets are
// records; one page is picked at random when the activity is made. A text may name a key-binding
// action, and then shows the key the player has bound to it. The page is kept here as the texts,
// pictures and spacings read from the records; the registered game interface lays them out at the
// page width and draws them, since only it can wrap text. Embedded in its activity; main thread
// only.
#pragma once

#include "Engine/Options/KeyBindings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class GraphicsCanvas;

class LoadingHintPage {
public:
    static constexpr const char* kRecordName = "Records/InGameUI/Loading/LoadingScreen.dbr";

    /// One nugget. A text is either already localised (`text`) or left as its tag. The spacing
    /// above it includes that of the empty nuggets just before it, which are not kept.
    struct Nugget {
        int32_t topSpacing = 0;
        std::wstring text;
        std::string textTag;
        std::string textStyle;
        bool centred = false;
        std::string image;
    };

    /// Loads the key bindings and the screen record and builds a page drawn from CRand.
    LoadingHintPage();

    /// Nothing when the index is not below the number of pages.
    void BuildPage(uint32_t pageIndex);
    /// The nuggets of the named records, top to bottom, with the texts that name an action given
    /// the first key bound to it in `bindings`. The loading screen reads its page with it too.
    static std::vector<Nugget> ReadNuggets(const std::vector<std::string>& recordNames, const KeyBindings& bindings);
    /// At the centre of the canvas, scaled by the smaller scale factor, at the opacity, through the
    /// registered game interface; nothing without one.
    void Render(GraphicsCanvas& canvas, float scaleX, float scaleY, float opacity);

    uint32_t GetPageIndex() const { return pageIndex_; }
    int32_t GetPageWidth() const { return pageWidth_; }
    const std::vector<std::string>& GetPages() const { return pages_; }
    const std::vector<Nugget>& GetNuggets() const { return nuggets_; }
    const std::string& GetWindowRecord() const { return windowRecord_; }
    /// Different for every page built in this process, so that a view knows when to lay out again.
    uint32_t GetSerial() const { return serial_; }

private:
    std::string windowRecord_;
    int32_t pageWidth_ = 0;
    std::vector<std::string> pages_;
    std::vector<Nugget> nuggets_;
    KeyBindings keyBindings_;
    uint32_t pageIndex_ = 0;
    uint32_t serial_ = 0;
};

} // namespace GAME
