// Rollovers: the framed boxes of styled text that describe the widget under the player's finger.
// A widget describes itself into a RolloverContent (GetRolloverText); the one UIRollOverManager,
// owned by the HUD, lays the content out in a UIRolloverInfoBox inside the frame of a rollover
// style, opens one more box per compared widget of an item while item comparison is on, lines
// them up beside the anchor within the screen and shows them once their delay has run out. Each
// box is drawn into an off-screen target of its own size and then onto the screen in one piece.
// Main thread only.
#pragma once

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Main/Widgets/RolloverLine.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UISimpleTextBox.h"
#include "Main/Widgets/UIWidget.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

struct FontStyle;

/// Rollover-style records the manager chooses itself for items.
inline constexpr const char* kDefaultRolloverStyle = "Records\\UI\\RolloverStyles\\DefaultOld.dbr";
inline constexpr const char* kInventoryItemsRolloverStyle = "Records\\UI\\RolloverStyles\\InventoryItems.dbr";
inline constexpr const char* kEquippedItemsRolloverStyle = "Records\\UI\\RolloverStyles\\EquippedItems.dbr";

/// Where a box goes relative to its anchor.
namespace RolloverPlacement {
inline constexpr int32_t kLeft = 0;
inline constexpr int32_t kRight = 1;
inline constexpr int32_t kAbove = 2;
/// Any other value puts the box below the anchor.
inline constexpr int32_t kBelow = 3;
} // namespace RolloverPlacement

/// How the wrap width of a box is found.
namespace RolloverWidthMode {
/// The widest line; nothing is re-wrapped.
inline constexpr int32_t kWidestLine = 0;
/// The drawn width of the sample text, or the widest line that may not wrap where that is wider.
inline constexpr int32_t kSampleLine = 1;
/// The widest line that may not wrap.
inline constexpr int32_t kWidestFixedLine = 2;
} // namespace RolloverWidthMode

/// What a widget fills in when asked to describe itself.
struct RolloverContent {
    /// Laid-out text size, written by the info box.
    float width = 40.0f;
    float height = 40.0f;
    /// The rectangle the box is placed against: x, y in screen pixels, width and height in layout units.
    Rect anchor{};
    int32_t placement = RolloverPlacement::kLeft;
    int32_t widthMode = RolloverWidthMode::kWidestLine;
    std::wstring sampleText;
    std::string sampleStyle;
    std::vector<RolloverLine> lines;
    /// Widgets whose rollovers stand beside this one (not owned).
    std::vector<UIWidget*> comparedWidgets;
    /// Set on the content handed to a compared widget: it adds a heading line of its own.
    bool banner = false;
    bool item = false;
    bool equipped = false;
    int32_t delayMs = 0;
    bool restart = false;
    /// Rollover-style record; empty for none.
    std::string style = kDefaultRolloverStyle;
};

/// One loaded rollover-style record with its frame. Owned by the manager's cache.
struct RolloverStyle {
    void Load(const std::string& recordName);

    CanvasColor background{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t minCharsBeforeWrapping = 0;
    /// Boxes of an optional style show only while extra rollovers are on.
    bool optional = false;
    int32_t delayMs = 0;
    /// The frame's inner rectangle: (x, y, text width + xSize, text height + ySize).
    Rect borderCorrection{};
    UIStretchyBitmapBorders frame;
};

class UIRollOverManager;

/// One laid-out box: a copy of its content and the text box that draws its lines.
class UIRolloverInfoBox {
public:
    explicit UIRolloverInfoBox(UIRollOverManager* owner);
    virtual ~UIRolloverInfoBox() = default;

    /// Copies the content and lays its lines out to the wrap width its width mode asks for.
    void SetContent(const RolloverContent& content);
    /// (width, height) in layout units, frame included.
    Vec2 GetSize() const;
    /// Draws the box with its top-left corner at `position` (screen pixels), once its delay is over.
    void Render(GraphicsCanvas& canvas, Vec2 position, Vec2 scale);
    void AddElapsedTime(int32_t ms) { elapsedMs_ += ms; }
    void SetElapsedTime(int32_t ms) { elapsedMs_ = ms; }
    int32_t GetElapsedTime() const { return elapsedMs_; }
    const RolloverContent& GetContent() const { return content_; }
    const UISimpleTextBox& GetTextBox() const { return textBox_; }

private:
    RolloverStyle* Style() const;

    UIRollOverManager* owner_;
    int32_t elapsedMs_ = 0;
    RolloverContent content_;
    UISimpleTextBox textBox_;
};

class UIRollOverManager : public UIWidget {
public:
    UIRollOverManager();
    ~UIRollOverManager() override;

    void LoadFromRecord(const std::string& recordName) override {}
    /// Draws the main box and the compared boxes beside it; origin and alpha are not used.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// The manager never consumes input.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override {
        return false;
    }
    void Update(uint32_t elapsedMs) override;

    /// Makes the widget (or none) the one described and rebuilds the boxes.
    void SetRolloverWidget(UIWidget* widget);
    /// The style of that record, loaded the first time it is asked for; never null.
    RolloverStyle* GetStyle(const std::string& recordName);

    UIWidget* GetRolloverWidget() const { return current_; }
    bool IsShown() const { return shown_; }
    const UIRolloverInfoBox& GetMainBox() const { return mainBox_; }
    const std::vector<std::unique_ptr<UIRolloverInfoBox>>& GetComparedBoxes() const { return compared_; }
    /// Where the main box goes on a screen of that size, in pixels (the rules of placement).
    Vec2 PlaceMainBox(Vec2 scale, Vec2 screen) const;

private:
    void BuildComparedBoxes(const RolloverContent& main);

    UIWidget* current_ = nullptr;
    bool shown_ = false;
    UIRolloverInfoBox mainBox_;
    std::vector<std::unique_ptr<UIRolloverInfoBox>> compared_;
    std::map<std::string, std::unique_ptr<RolloverStyle>> styles_;
};

/// A text renderer with a font style, for widgets that draw a value over themselves (bars, hot slots).
class UIRollOverRenderFunction {
public:
    virtual ~UIRollOverRenderFunction() = default;
    virtual void Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& host) = 0;
    /// Nothing for an empty name; otherwise takes the style and its colour.
    void SetFontStyle(const std::string& styleName);

protected:
    const FontStyle* fontStyle_ = nullptr;
    CanvasColor colour_{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace GAME
