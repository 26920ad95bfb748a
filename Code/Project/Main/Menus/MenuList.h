// The multi-column table of the front end (the play menu's character lists, the import dialog's
// files, the server browsers' games): rows of text cells under an optional header of column
// titles, one selected row, a scroll bar child, sorting by a pressed header, and a report to its
// listeners on every row press. Main thread only.
#pragma once

#include "Engine/Sound/SoundDescriptor.h"
#include "Main/Menus/MenuComponent.h"
#include "Main/Widgets/TextureRef.h"
#include "Main/Widgets/UIFrames.h"
#include "Utility/Time/Timer.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class MenuListListener;
class MenuScrollbar;

class MenuList : public MenuComponent {
public:
    enum class SortKind : int32_t { kNone = 0, kText = 1, kNumber = 2 };

    struct Row {
        std::vector<std::wstring> cells;
        int32_t value = 0;
    };
    struct Column {
        std::string title;
        MenuColor headerTint{0.0f, 0.0f, 0.0f, 0.0f};
        int32_t alignment = MenuAlign::kLeft;
        int32_t xOffset = 0;
        int32_t width = 0;
        SortKind sortKind = SortKind::kNone;
    };

    static constexpr float kRowHeight = 18.0f;
    static constexpr float kHeaderHeight = 24.0f;
    static constexpr float kFontSize = 14.0f;
    static constexpr float kCellInsetX = 5.0f;
    static constexpr float kCellInsetY = 3.0f;
    static constexpr MenuColor kSelectionColor{1.0f, 0.894f, 0.4f, 0.6f};
    static constexpr MenuColor kHeaderHighlight{1.0f, 0.894f, 0.4f, 0.2f};

    /// (x, y) relative to the parent in pixels, the size in layout units.
    MenuList(MenuComponent* parent, const SoundDescriptor& clickSound, bool withHeader, float x, float y, float width,
             float height);
    ~MenuList() override;

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    int32_t AddColumn(int32_t width, SortKind sortKind, int32_t alignment);
    int32_t AddColumn(int32_t width, const std::string& titleTag, SortKind sortKind, int32_t alignment);
    int32_t AddRow();
    void SetCell(int32_t row, int32_t column, const std::wstring& text);
    std::wstring GetSelectedCell(int32_t column) const;
    void SetRowValue(int32_t row, int32_t value);
    int32_t GetRowValue(int32_t row) const;
    int32_t GetRowCount() const { return static_cast<int32_t>(rows_.size()); }
    void RemoveRow(int32_t index);
    void ClearRows();
    void SetSelection(int32_t index);
    int32_t GetSelection() const;
    void ScrollTo(int32_t row);
    void Sort();
    void AddListener(MenuListListener* listener) { listeners_.push_back(listener); }
    void SetColumnAlignment(int32_t column, int32_t alignment);
    int32_t GetClickedColumn() const { return clickedColumn_; }
    bool IsDoubleClicked() const;
    bool IsRepeatPress() const { return repeatPress_; }
    void SetGridColor(const MenuColor& colour) { gridColor_ = colour; }
    /// Rows grow with the text: four units of room beside the letters, as the default size has.
    void SetTextSize(float size);
    void SetSelectionColor(const MenuColor& colour) { selectionColor_ = colour; }
    void SetHeaderFont(const std::string& fontName, const MenuColor& colour, float size);
    void SetHeaderColor(const MenuColor& colour) { headerFill_ = colour; }
    void SetHighlightSortColumn(bool on) { highlightSortColumn_ = on; }
    void SetSortIndicator(bool on) { sortIndicator_ = on; }
    int32_t GetSortColumn() const { return sortColumn_; }
    bool IsDescending() const { return descending_; }
    const Column& GetColumn(int32_t column) const { return *columns_[static_cast<size_t>(column)]; }
    const std::wstring& GetCell(int32_t row, int32_t column) const;
    MenuScrollbar* GetScrollbar() const { return scrollbar_; }
    /// The list area without header and scroll bar: pixel position, layout size.
    const Rect& GetContentRect() const { return content_; }
    int32_t GetVisibleRowCount() const { return visibleRows_; }
    /// The row under a screen point of the content area (not clamped to the rows), with the
    /// scale of the press.
    int32_t RowAt(float y, const ScreenScale& scale) const;
    /// The pixel size the cells are drawn at: the list's text size, and smaller with the layout
    /// on a screen smaller than it, so that the text keeps to its shrunken rows and columns.
    int32_t GetCellTextSize(const ScreenScale& scale) const;
    /// The pixels a column's text may take at the scale, keeping an inset's gap to the next column.
    int32_t GetColumnRoom(int32_t column, const ScreenScale& scale) const;
    /// A cell as drawn at the scale: cut to its column's room when it does not fit.
    std::wstring GetShownCell(int32_t row, int32_t column, const ScreenScale& scale) const;

    /// Whether row a sorts before row b by the column.
    static bool RowLess(const Row& a, const Row& b, int32_t column, SortKind kind, bool descending);

private:
    bool highlightSortColumn_ = false;
    bool sortIndicator_ = false;
    TextureRef sortDown_;
    TextureRef sortUp_;
    SystemTimer pressTimer_;
    int32_t olderPress_ = -2000;
    int32_t newerPress_ = -1000;
    MenuColor gridColor_{1.0f, 1.0f, 1.0f, 0.0f};
    MenuColor selectionColor_ = kSelectionColor;
    float rowHeight_ = kRowHeight;
    std::vector<MenuListListener*> listeners_;
    MenuScrollbar* scrollbar_ = nullptr;
    MenuBorderFrame border_;
    Rect content_{};
    int32_t selection_ = -1;
    int32_t clickedColumn_ = -1;
    int32_t visibleRows_ = 0;
    SoundDescriptor clickSound_;
    bool hasHeader_ = false;
    bool repeatPress_ = false;
    Rect header_{};
    GraphicsFont* headerFont_ = nullptr;
    float headerFontSize_ = 0.0f;
    MenuColor headerTextColor_{0.0f, 0.0f, 0.0f, 0.0f};
    MenuColor headerFill_{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<std::unique_ptr<Row>> rows_;
    std::vector<std::unique_ptr<Column>> columns_;
    int32_t sortColumn_ = -1;
    bool descending_ = false;
};

} // namespace GAME
