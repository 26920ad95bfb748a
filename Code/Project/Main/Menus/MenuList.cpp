// The menus' table of rows: columns, selection, sorting, the press that picks a row and the
// drawing. Positions are screen pixels and sizes layout units, in hits as in drawing.
#include "Main/Menus/MenuList.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/MenuListeners.h"
#include "Main/Menus/MenuScrollbar.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace GAME {

namespace {

// Holds rows of text cells under columns, picks a row or a sort column from a press, and draws the
// part the scrollbar shows. The scrollbar counts in rows: its position is the first row drawn, and
// both RowAt and Render start from it. Each row has one cell per column, which AddColumn and
// AddRow maintain and the cell access relies on. The selection is a row index, not tied to a
// particular row, and listeners hear of it when a press picks a row or the first row arrives.
// Header presses change sortColumn_ and descending_, which Sort reads.
const std::wstring kEmpty;

// Reads the leading number and ignores the rest: "12 of 30" gives 12. Text without a leading
// number gives 0, and values too large are held at the limits of long.
long ReadNumber(const std::wstring& text) {
    return std::wcstol(text.c_str(), nullptr, 10);
}

} // namespace

MenuList::MenuList(MenuComponent* parent, const SoundDescriptor& clickSound, bool withHeader, float x, float y,
                   float width, float height)
    : MenuComponent(parent), clickSound_(clickSound), hasHeader_(withHeader) {
    const ScreenScale s = CurrentScale();
    rect_ = {(parent != nullptr ? parent->GetRect().x : 0.0f) + x, (parent != nullptr ? parent->GetRect().y : 0.0f) + y,
             width, height};
    content_ = rect_;
    const float headerHeight = withHeader ? kHeaderHeight : 0.0f;
    if (withHeader) {
        header_ = {rect_.x, rect_.y, rect_.width, kHeaderHeight};
    }
    auto bar = std::make_unique<MenuScrollbar>(
        this, "Menu/Scrollbar_Up_ButtonUp.tex", "Menu/Scrollbar_Up_ButtonDown.tex", "Menu/Scrollbar_Up_Disabled.tex",
        "Menu/Scrollbar_Down_ButtonUp.tex", "Menu/Scrollbar_Down_ButtonDown.tex", "Menu/Scrollbar_Down_Disabled.tex",
        height - headerHeight, width * s[0], headerHeight * s[1], "Menu/Scrollbar_Slider.tex", "DropBoxSkin.uis");
    // The raw pointer is taken before ownership moves to the children; it serves every later
    // scroll call.
    scrollbar_ = bar.get();
    AddChild(std::move(bar));
    content_.width = width - 2.0f - scrollbar_->GetWidth();
    // The header is cut from the top: the height shrinks in layout units, while the position moves
    // by scaled pixels.
    if (withHeader) {
        content_.height -= kHeaderHeight;
        content_.y += kHeaderHeight * s[1];
    }
    SetFont("Fonts/linlibertine_r.fnt");
    fontSize_ = kFontSize;
    textColor_ = {1.0f, 1.0f, 1.0f, 1.0f};
    // Rounds down, so a row that would fit only in part is not drawn: a height of 300 with rows of
    // 28 gives 10.
    visibleRows_ = static_cast<int32_t>(content_.height / rowHeight_);
    scrollbar_->SetPageSize(static_cast<float>(visibleRows_));
    scrollbar_->SetStep(1.0f);
    border_.Load(nullptr, "Menu/BorderTextBox*01.tex");
    sortDown_ = TextureRef::Load("Menu/Lobby/SortIndicatorDown01.tex");
    sortUp_ = TextureRef::Load("Menu/Lobby/SortIndicatorUp01.tex");
    pressTimer_.Reset();
}

MenuList::~MenuList() {
    // The header font is loaded by this class and must be given back, provided the graphics engine
    // still exists.
    if (headerFont_ != nullptr && GetGraphicsEngine() != nullptr) {
        GetGraphicsEngine()->UnloadFont(headerFont_);
    }
}

int32_t MenuList::AddColumn(int32_t width, SortKind sortKind, int32_t alignment) {
    return AddColumn(width, std::string(), sortKind, alignment);
}

int32_t MenuList::AddColumn(int32_t width, const std::string& titleTag, SortKind sortKind, int32_t alignment) {
    auto column = std::make_unique<Column>();
    // Columns lie side by side, so an offset is the sum of the widths before it: after widths of
    // 100 and 50 the third starts at 150.
    column->xOffset = columns_.empty() ? 0 : columns_.back()->xOffset + columns_.back()->width;
    column->width = width;
    column->title = titleTag;
    column->sortKind = sortKind;
    column->alignment = alignment;
    columns_.push_back(std::move(column));
    // Rows already present get an empty cell for the new column; without it GetCell and RowLess
    // would index past the end of their cells.
    for (std::unique_ptr<Row>& row : rows_) {
        row->cells.emplace_back();
    }
    return static_cast<int32_t>(columns_.size()) - 1;
}

int32_t MenuList::AddRow() {
    auto row = std::make_unique<Row>();
    row->cells.resize(columns_.size());
    rows_.push_back(std::move(row));
    // The first row selects itself if nothing was selected, as after ClearRows. After SetSelection
    // on an empty list selection_ is 0, so no listener is called. The row's cells are still empty
    // when listeners run, because the caller fills them after AddRow returns.
    if (rows_.size() == 1 && selection_ == -1) {
        selection_ = 0;
        const std::vector<MenuListListener*> listeners = listeners_;
        for (MenuListListener* listener : listeners) {
            listener->OnListEvent(this);
        }
    }
    scrollbar_->SetTotal(static_cast<float>(rows_.size()));
    return static_cast<int32_t>(rows_.size()) - 1;
}

void MenuList::SetCell(int32_t row, int32_t column, const std::wstring& text) {
    if (row >= 0 && row < GetRowCount() && column >= 0 && static_cast<size_t>(column) < columns_.size()) {
        rows_[static_cast<size_t>(row)]->cells[static_cast<size_t>(column)] = text;
    }
}

const std::wstring& MenuList::GetCell(int32_t row, int32_t column) const {
    // Checking against columns_ is enough, since every row has that many cells. The result is a
    // reference, so a failed lookup needs the lasting kEmpty instead of a temporary.
    if (row < 0 || row >= GetRowCount() || column < 0 || static_cast<size_t>(column) >= columns_.size()) {
        return kEmpty;
    }
    return rows_[static_cast<size_t>(row)]->cells[static_cast<size_t>(column)];
}

std::wstring MenuList::GetSelectedCell(int32_t column) const {
    const int32_t selected = GetSelection();
    return selected < 0 ? std::wstring() : GetCell(selected, column);
}

void MenuList::SetRowValue(int32_t row, int32_t value) {
    if (row >= 0 && row < GetRowCount()) {
        rows_[static_cast<size_t>(row)]->value = value;
    }
}

int32_t MenuList::GetRowValue(int32_t row) const {
    return row >= 0 && row < GetRowCount() ? rows_[static_cast<size_t>(row)]->value : 0;
}

void MenuList::RemoveRow(int32_t index) {
    if (index >= 0 && index < GetRowCount()) {
        // selection_ keeps its number: after removing a row before it, it names the following row.
        rows_.erase(rows_.begin() + index);
    }
}

void MenuList::ClearRows() {
    rows_.clear();
    selection_ = -1;
    repeatPress_ = false;
}

void MenuList::SetSelection(int32_t index) {
    // An empty list is handled first because the clamp needs an upper bound of at least 0.
    // Listeners are not called.
    selection_ = rows_.empty() ? 0 : std::clamp(index, 0, GetRowCount() - 1);
    repeatPress_ = false;
}

int32_t MenuList::GetSelection() const {
    if (rows_.empty()) {
        return -1;
    }
    // An index left behind by removed rows is read as the last row: with selection_ 4 and three
    // rows left the answer is 2. selection_ itself is not changed.
    if (selection_ < 0 || selection_ >= GetRowCount()) {
        return GetRowCount() - 1;
    }
    return selection_;
}

void MenuList::ScrollTo(int32_t row) {
    // Puts the row in the middle of the page: with a page of 10, row 20 gives position 15.
    scrollbar_->SetPosition(row - static_cast<int32_t>(scrollbar_->GetPageSize()) / 2);
}

void MenuList::SetColumnAlignment(int32_t column, int32_t alignment) {
    if (column >= 0 && static_cast<size_t>(column) < columns_.size()) {
        columns_[static_cast<size_t>(column)]->alignment = alignment;
    }
}

bool MenuList::IsDoubleClicked() const {
    // repeatPress_ is set only when a press hits the row already selected, so presses on two
    // different rows never count.
    return repeatPress_ && newerPress_ - olderPress_ < 65;
}

void MenuList::SetHeaderFont(const std::string& fontName, const MenuColor& colour, float size) {
    GraphicsEngine* graphics = GetGraphicsEngine();
    // The old font is released before its pointer is overwritten. An empty name leaves no header
    // font: titles are then not drawn, but the header's fill and sort arrow still are.
    if (headerFont_ != nullptr && graphics != nullptr) {
        graphics->UnloadFont(headerFont_);
    }
    headerFont_ = !fontName.empty() && graphics != nullptr ? graphics->LoadFont(fontName) : nullptr;
    headerTextColor_ = colour;
    headerFontSize_ = size;
}

bool MenuList::RowLess(const Row& a, const Row& b, int32_t column, SortKind kind, bool descending) {
    const std::wstring& left = a.cells[static_cast<size_t>(column)];
    const std::wstring& right = b.cells[static_cast<size_t>(column)];
    switch (kind) {
    case SortKind::kNumber: {
        const long l = ReadNumber(left);
        const long r = ReadNumber(right);
        // Descending swaps the operands instead of negating the result, so equal cells compare
        // false both ways, as std::stable_sort requires.
        return descending ? r < l : l < r;
    }
    case SortKind::kText:
        // Compares character codes, not language order: "10" comes before "9", and "Z" before "a".
        return descending ? right < left : left < right;
    case SortKind::kNone:
        break;
    }
    // A column without a sort kind treats all rows as equal, so sorting by it keeps their order.
    return false;
}

void MenuList::Sort() {
    if (sortColumn_ < 0 || static_cast<size_t>(sortColumn_) >= columns_.size()) {
        return;
    }
    const SortKind kind = columns_[static_cast<size_t>(sortColumn_)]->sortKind;
    const int32_t column = sortColumn_;
    const bool descending = descending_;
    // Stable, so rows with equal cells keep their order from an earlier sort by another column.
    // Rows added later stay at the end until the next Sort.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
        return RowLess(*a, *b, column, kind, descending);
    });
}

void MenuList::SetTextSize(float size) {
    fontSize_ = size;
    // Row height and page size follow from the text size and must change with it. RowAt uses the
    // same spacing of size plus 4, so hits match the drawn rows.
    rowHeight_ = size + 4.0f;
    visibleRows_ = static_cast<int32_t>(content_.height / rowHeight_);
    scrollbar_->SetPageSize(static_cast<float>(visibleRows_));
}

int32_t MenuList::RowAt(float y, const ScreenScale& scale) const {
    const float sy = scale[1];
    const auto offset = static_cast<float>(static_cast<int32_t>(y - content_.y - sy * (6.0f + kCellInsetY)));
    // Rounds to the nearest visible row, then adds the scroll position. With text size 24 and
    // scale 0.5 rows are 14 pixels apart; an offset of 30 gives 2, and at scroll position 5 that
    // is row 7. The result can lie outside the rows, so the caller checks it.
    return static_cast<int32_t>(std::round(offset / (sy * (fontSize_ + 4.0f)))) + scrollbar_->GetPosition();
}

bool MenuList::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    // Children go first, so a press the scrollbar takes neither selects a row nor restarts the
    // press timer.
    if (MenuComponent::HandlePointerEvent(event, scale)) {
        return true;
    }
    if (event.kind != PointerKind::kPress) {
        return false;
    }
    const float sx = scale[0];
    const float sy = scale[1];
    // The previous gap is kept before the new one is read, and the timer is read before it
    // restarts. This happens for any press that gets this far, even one outside the list.
    olderPress_ = newerPress_;
    newerPress_ = pressTimer_.GetDelta();
    pressTimer_.Reset();
    if (MenuRectContains(content_.ScaleSize(sx, sy), event.x, event.y)) {
        const int32_t row = RowAt(event.y, scale);
        // A press below the last row is taken but leaves the selection and repeatPress_ as they
        // were.
        if (row < 0 || row >= GetRowCount()) {
            return true;
        }
        const int32_t previous = selection_;
        selection_ = row;
        clickedColumn_ = 0;
        float edge = content_.x;
        // The last column is left out of the loop and takes everything to the right. With widths
        // 100, 50 and 80 at scale 1, a press at 120 stops at the edge 150 with column 1, and one
        // at 200 passes both edges and gives column 2.
        for (size_t i = 0; i + 1 < columns_.size(); ++i) {
            edge += static_cast<float>(columns_[i]->width) * sx;
            if (event.x <= edge) {
                break;
            }
            clickedColumn_ = static_cast<int32_t>(i) + 1;
        }
        if (SoundManager* sound = TheEngine().GetSoundManager(); sound != nullptr && clickSound_.id >= 0) {
            sound->Play(clickSound_, true);
        }
        // Set before the listeners run, so that they can ask IsDoubleClicked during the call.
        repeatPress_ = selection_ == previous;
        // A copy, so that listeners may add or remove themselves while being called.
        const std::vector<MenuListListener*> listeners = listeners_;
        for (MenuListListener* listener : listeners) {
            listener->OnListEvent(this);
        }
        return true;
    }
    if (hasHeader_ && MenuRectContains(header_.ScaleSize(sx, sy), event.x, event.y)) {
        const int32_t previousSort = sortColumn_;
        float left = header_.x;
        int32_t chosen = -1;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const float right = left + static_cast<float>(columns_[i]->width) * sx;
            // Both borders are excluded: a press exactly on a boundary, or right of the last
            // column, leaves chosen at -1 and sortColumn_ unchanged.
            if (left < event.x && event.x < right) {
                chosen = static_cast<int32_t>(i);
                break;
            }
            left = right;
        }
        if (chosen >= 0) {
            if (highlightSortColumn_) {
                // The old tint is cleared before the new one is set; in the other order, pressing
                // the same column again would remove its highlight.
                if (previousSort >= 0 && static_cast<size_t>(previousSort) < columns_.size()) {
                    columns_[static_cast<size_t>(previousSort)]->headerTint = {0.0f, 0.0f, 0.0f, 0.0f};
                }
                columns_[static_cast<size_t>(chosen)]->headerTint = kHeaderHighlight;
            }
            sortColumn_ = chosen;
        }
        if (previousSort == -1) {
            return false;
        }
        if (sortColumn_ >= 0 && static_cast<size_t>(sortColumn_) < columns_.size() &&
            columns_[static_cast<size_t>(sortColumn_)]->sortKind != SortKind::kNone) {
            // The same column reverses its order, while another column starts ascending.
            descending_ = sortColumn_ == previousSort ? !descending_ : false;
            Sort();
        }
        return false;
    }
    return false;
}

int32_t MenuList::GetCellTextSize(const ScreenScale& scale) const {
    // Text shrinks with the smaller scale but never grows beyond its nominal size: 24 gives 18 at
    // scales 1.5 and 0.75, and stays 24 at 2 and 2.
    return static_cast<int32_t>(fontSize_ * std::min({1.0f, scale[0], scale[1]}));
}

int32_t MenuList::GetColumnRoom(int32_t column, const ScreenScale& scale) const {
    if (column < 0 || static_cast<size_t>(column) >= columns_.size()) {
        return 0;
    }
    return static_cast<int32_t>((static_cast<float>(columns_[static_cast<size_t>(column)]->width) - kCellInsetX) *
                                scale[0]);
}

std::wstring MenuList::GetShownCell(int32_t row, int32_t column, const ScreenScale& scale) const {
    // Cuts the text with the same font and size that Render draws with; if the two differed, the
    // cut would no longer match the column.
    return FitTextToWidth(GetCell(row, column), font_, GetCellTextSize(scale), 0, GetColumnRoom(column, scale));
}

void MenuList::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const float sx = scale[0];
    const float sy = scale[1];
    const int32_t first = scrollbar_->GetPosition();
    if (hasHeader_) {
        canvas.FillRect(header_.ScaleSize(sx, sy), headerFill_);
        border_.Render(canvas, header_.ScaleSize(sx, sy), {sx, sy}, -1.0f);
        float x = header_.x + 4.0f * sx;
        const float centre = header_.y + header_.height * sy / 2.0f;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const Column& column = *columns_[i];
            if (!column.title.empty() && headerFont_ != nullptr) {
                // The title is looked up at each drawing, so it follows a change of language.
                canvas.RenderTextAt(headerTextColor_, LocalizationManager::Instance().Format(column.title), headerFont_,
                                    static_cast<int32_t>(headerFontSize_ * sy), MenuAlign::kLeft, MenuAlign::kCentre,
                                    true, std::trunc(x), std::trunc(centre), 2, 0, false);
            }
            if (sortIndicator_ && static_cast<int32_t>(i) == sortColumn_) {
                const TextureRef& indicator = descending_ ? sortDown_ : sortUp_;
                const auto tw = static_cast<float>(indicator.GetWidth());
                const auto th = static_cast<float>(indicator.GetHeight());
                // The arrow ends 6 units left of x plus the column width. As x already lies 4
                // units inside the column, that is 2 units before the column's edge.
                canvas.DrawTexture({x + static_cast<float>(column.width) * sx - 6.0f * sx - tw * sx,
                                    centre - th * sy / 2.0f, tw * sx, th * sy},
                                   {0.0f, 0.0f, tw, th}, indicator.Get(), {1.0f, 1.0f, 1.0f, 1.0f}, false);
            }
            x += static_cast<float>(column.width) * sx;
        }
    }
    // Tints are drawn before the rows so that the selection and the text stay on top of them. An
    // alpha of 0 means no tint.
    float tintX = content_.x;
    for (const std::unique_ptr<Column>& column : columns_) {
        if (column->headerTint[3] > 0.0f) {
            canvas.FillRect(
                {tintX, content_.y + sy, static_cast<float>(column->width) * sx, (content_.height - 1.0f) * sy},
                column->headerTint);
        }
        tintX += static_cast<float>(column->width) * sx;
    }
    // Stops at the page's end or the last row, whichever comes first: from position 8 with 10
    // visible rows and 12 rows in all, four are drawn.
    for (int32_t k = 0; k < visibleRows_ && first + k < GetRowCount(); ++k) {
        const int32_t r = first + k;
        const float y = content_.y + sy * (kCellInsetY + rowHeight_ * static_cast<float>(k));
        if (r == selection_) {
            canvas.FillRect({content_.x, y - 2.0f * sy, content_.width * sx, rowHeight_ * sy}, selectionColor_);
        }
        // Without a font the selection bar is still drawn, but no text.
        if (font_ == nullptr) {
            continue;
        }
        float offset = 0.0f;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const auto width = static_cast<float>(columns_[i]->width);
            canvas.RenderTextAligned(textColor_, GetShownCell(r, static_cast<int32_t>(i), scale), font_,
                                     GetCellTextSize(scale), columns_[i]->alignment, MenuAlign::kCentre, false,
                                     {content_.x + kCellInsetX * sx + sx * offset, y, width * sx, rowHeight_ * sy}, 0,
                                     0, false);
            // The sum stays in layout units and is scaled once where it is used.
            offset += width;
        }
    }
    // An alpha of 0 turns the grid off, and a single column has no boundary to mark.
    if (gridColor_[3] > 0.0f && columns_.size() >= 2) {
        auto separators = [&](float ya, float yb) {
            float t = content_.x;
            for (size_t j = 1; j < columns_.size(); ++j) {
                t += static_cast<float>(columns_[j - 1]->width) * sx;
                canvas.FillRect({t - sx, ya, 3.0f * sx, yb - ya + 1.0f}, {0.0f, 0.0f, 0.0f, gridColor_[3]});
                canvas.FillRect({t, ya, sx, yb - ya + 1.0f}, gridColor_);
            }
        };
        if (hasHeader_) {
            // With a header the lines are drawn in two pieces, below it and inside it, leaving a
            // gap where the header's border runs.
            separators(header_.y + sy * (header_.height + 2.0f), rect_.y + sy * (rect_.height - 4.0f));
            separators(header_.y + 3.0f * sy, header_.y + (header_.height - 4.0f) * sy);
        } else {
            separators(rect_.y + sy, rect_.y + sy * (rect_.height - 4.0f));
        }
    }
    // Children such as the scrollbar come after the rows and grid, and the outer border last, so
    // that nothing covers it.
    MenuComponent::Render(canvas, scale);
    border_.Render(canvas, rect_.ScaleSize(sx, sy), {sx, sy}, -1.0f);
}

} // namespace GAME
