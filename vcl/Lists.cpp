/*
 * Implements the check list box and the string grid: setters update the control's fields and
 * report each change through changed(Property::...), while the handle* methods apply the backend's
 * user input to the same state and fire the program's events inside guarded, which return false
 * once a handler has destroyed the control. The list keeps items_ and checked_ as parallel
 * vectors, and the grid keeps cells_ as rows of colCount_ strings. The grid also holds back its
 * Items changes between beginUpdate and endUpdate.
 */
#include "vcl/Lists.h"

#include <algorithm>

namespace vcl {

// --- TCheckListBox ----------------------------------------------------------------------------

TCheckListBox::TCheckListBox(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 121, 97);
    setColor(clWindow);
}

// A new line starts unchecked, and pushing to both vectors keeps checked_ as long as items_.
void TCheckListBox::addItem(const std::string& line) {
    items_.push_back(line);
    checked_.push_back(false);
    changed(Property::Items);
}

void TCheckListBox::clearItems() {
    items_.clear();
    checked_.clear();
    itemIndex_ = -1;
    topIndex_ = 0;
    changed(Property::Items);
}

void TCheckListBox::setChecked(int line, bool checked) {
    if (line < 0 || line >= count())
        throw Exception("List index out of bounds (" + std::to_string(line) + ")");
    if (checked_[line] == checked)
        return;
    checked_[line] = checked;
    changed(Property::Checked);
}

// Any index outside -1..count()-1 becomes -1, so with 3 lines setItemIndex(7) clears the
// selection.
void TCheckListBox::setItemIndex(int line) {
    if (line < -1 || line >= count())
        line = -1;
    if (line == itemIndex_)
        return;
    itemIndex_ = line;
    changed(Property::ItemIndex);
}

// Heights below 1 become 1, which keeps itemAtPos from dividing by zero.
void TCheckListBox::setItemHeight(int pixels) {
    itemHeight_ = std::max(1, pixels);
    changed(Property::Layout);
}

void TCheckListBox::setTopIndex(int line) {
    topIndex_ = std::clamp(line, 0, std::max(0, count() - 1));
    changed(Property::ItemIndex);
}

int TCheckListBox::itemAtPos(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return -1;
    int line = topIndex_ + y / itemHeight_;
    return line < count() ? line : -1;
}

bool TCheckListBox::handleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!acceptsInput())
        return true;
    if (button == mbLeft) {
        int line = itemAtPos(x, y);
        if (line >= 0) {
            // The box is the square at the line's left end.
            if (x < itemHeight_) {
                // If OnClickCheck destroyed the list, the early return keeps the selection step
                // from touching it.
                checked_[line] = !checked_[line];
                changed(Property::Checked);
                if (!guarded([&] { fire(*this, OnClickCheck, this); }))
                    return false;
            }
            // OnClick fires only when the selection moves to a different line.
            if (line != itemIndex_) {
                setItemIndex(line);
                if (!guarded([&] { fire(*this, OnClick, this); }))
                    return false;
            }
        }
    }
    return guarded([&] { fire(*this, OnMouseDown, this, button, shift, x, y); });
}

bool TCheckListBox::handleSelect(int line) {
    if (!acceptsInput() || line < 0 || line >= count())
        return true;
    setItemIndex(line);
    return guarded([&] { fire(*this, OnClick, this); });
}

bool TCheckListBox::handleToggle(int line) {
    if (!acceptsInput() || line < 0 || line >= count())
        return true;
    checked_[line] = !checked_[line];
    changed(Property::Checked);
    return guarded([&] { fire(*this, OnClickCheck, this); });
}

// --- TStringGrid ------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* owner, std::string name) : TControl(owner, std::move(name)) {
    setBounds(0, 0, 320, 120);
    setColor(clWindow);
    cells_.assign(rowCount_, std::vector<std::string>(colCount_));
}

// Counts below 1 become 1; every row is resized to the new width, and the selected column is
// pulled back inside the grid.
void TStringGrid::setColCount(int count) {
    if (std::max(1, count) == colCount_) return;
    colCount_ = std::max(1, count);
    for (auto& row : cells_)
        row.resize(colCount_);
    col_ = std::min(col_, colCount_ - 1);
    itemsChanged();
}

void TStringGrid::setRowCount(int count) {
    if (std::max(1, count) == rowCount_) return;
    rowCount_ = std::max(1, count);
    cells_.resize(rowCount_, std::vector<std::string>(colCount_));
    row_ = std::min(row_, rowCount_ - 1);
    itemsChanged();
}

// Fixed counts stay below the totals so that one cell stays selectable: with 5 columns,
// setFixed(9, 0) gives 4 fixed columns. The selection is then moved out of the fixed area.
void TStringGrid::setFixed(int cols, int rows) {
    fixedCols_ = std::clamp(cols, 0, colCount_ - 1);
    fixedRows_ = std::clamp(rows, 0, rowCount_ - 1);
    col_ = std::max(col_, fixedCols_);
    row_ = std::max(row_, fixedRows_);
    itemsChanged();
}

void TStringGrid::setCellSize(int width, int height) {
    colWidth_ = width;
    rowHeight_ = height;
    changed(Property::Layout);
}

void TStringGrid::setScrollBars(TScrollStyle style) {
    scrollBars_ = style;
    changed(Property::Layout);
}

void TStringGrid::setEditing(bool on) {
    editing_ = on;
    changed(Property::Layout);
}

void TStringGrid::setGridLines(bool on) {
    gridLines_ = on;
    changed(Property::Layout);
}

std::string TStringGrid::cell(int col, int row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return {};
    return cells_[row][col];
}

void TStringGrid::setCell(int col, int row, const std::string& text) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_ || cells_[row][col] == text)
        return;
    cells_[row][col] = text;
    itemsChanged();
}

// Only the outermost endUpdate sends the pending Items change, and it sends it once. With depth 2
// the first call leaves 1 and returns, and an endUpdate without a beginUpdate does nothing.
void TStringGrid::endUpdate() {
    if (updateDepth_ == 0 || --updateDepth_ > 0 || !itemsPending_) return;
    itemsPending_ = false;
    changed(Property::Items);
}

void TStringGrid::itemsChanged() {
    if (updateDepth_ > 0)
        itemsPending_ = true;
    else
        changed(Property::Items);
}

void TStringGrid::setSelection(int col, int row) {
    col_ = std::clamp(col, fixedCols_, colCount_ - 1);
    row_ = std::clamp(row, fixedRows_, rowCount_ - 1);
    changed(Property::ItemIndex);
}

// Fixed and outside cells are ignored; OnSelectCell can clear canSelect to keep the selection
// where it is.
bool TStringGrid::handleSelectCell(int col, int row) {
    if (!acceptsInput() || col < fixedCols_ || row < fixedRows_ || col >= colCount_ || row >= rowCount_)
        return true;
    bool canSelect = true;
    if (!guarded([&] { fire(*this, OnSelectCell, this, col, row, canSelect); }))
        return false;
    if (canSelect)
        setSelection(col, row);
    return true;
}

std::uint16_t TStringGrid::handleKeyDown(std::uint16_t key, TShiftState shift, bool* alive) {
    if (alive)
        *alive = true;
    if (!acceptsInput())
        return key;
    bool survived = guarded([&] { fire(*this, OnKeyDown, this, key, shift); });
    if (alive)
        *alive = survived;
    if (!survived)
        return key;
    // The grid's own keys come after the handler.
    int dc = key == vk::Left ? -1 : key == vk::Right ? 1 : 0;
    int dr = key == vk::Up ? -1 : key == vk::Down ? 1 : 0;
    // The move uses the key as the handler left it, so a key set to 0 moves nothing. At an edge
    // the clamp asks for the same cell, which fires OnSelectCell again.
    if (dc || dr) {
        bool stillAlive = handleSelectCell(std::clamp(col_ + dc, fixedCols_, colCount_ - 1),
                                           std::clamp(row_ + dr, fixedRows_, rowCount_ - 1));
        if (alive)
            *alive = stillAlive;
    }
    return key;
}

// Edits count only with editing on; setCell drops outside cells and fires no program event, so the
// grid is always reported alive.
bool TStringGrid::handleCellEdited(int col, int row, const std::string& text) {
    if (!acceptsInput() || !editing_)
        return true;
    setCell(col, row, text);
    return true;
}

} // namespace vcl
