// The check list box and the string grid.
#pragma once

#include "vcl/Control.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vcl {

// A list with a check box on every line.
class TCheckListBox : public TControl {
  public:
    explicit TCheckListBox(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::CheckListBox; }

    int count() const { return static_cast<int>(items_.size()); }
    const std::vector<std::string>& items() const { return items_; }
    void addItem(const std::string& line);
    // Empties the list; no line stays selected.
    void clearItems();
    bool checked(int line) const { return checked_.at(line); }
    void setChecked(int line, bool checked);
    // The selected line, -1 for none.
    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int line);
    // Lines are this many pixels high; the line under a point is itemAtPos.
    int itemHeight() const { return itemHeight_; }
    void setItemHeight(int pixels);
    int topIndex() const { return topIndex_; }
    void setTopIndex(int line);
    // The line under a point of the control, -1 below the last line.
    int itemAtPos(int x, int y) const;

    TNotifyEvent OnClickCheck;

    // A left press selects the line under it (firing OnClick when the selection changed) before
    // OnMouseDown fires; a press on a line's box flips it (OnClickCheck).
    bool handleMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // The user selected a line by keyboard: OnClick.
    bool handleSelect(int line);
    // The user flipped a line's box by keyboard or by its box: OnClickCheck.
    bool handleToggle(int line);

  private:
    std::vector<std::string> items_;
    std::vector<bool> checked_;
    int itemIndex_ = -1;
    int itemHeight_ = 16;
    int topIndex_ = 0;
};

// Returns whether the cell may be selected.
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A grid of text cells with in-place editing.
class TStringGrid : public TControl {
  public:
    explicit TStringGrid(TComponent* owner, std::string name = {});
    ControlKind kind() const override { return ControlKind::StringGrid; }

    int colCount() const { return colCount_; }
    void setColCount(int count);
    int rowCount() const { return rowCount_; }
    void setRowCount(int count);
    int fixedCols() const { return fixedCols_; }
    int fixedRows() const { return fixedRows_; }
    void setFixed(int cols, int rows);
    int defaultColWidth() const { return colWidth_; }
    int defaultRowHeight() const { return rowHeight_; }
    void setCellSize(int width, int height);
    TScrollStyle scrollBars() const { return scrollBars_; }
    void setScrollBars(TScrollStyle style);
    bool editing() const { return editing_; }  // in-place editing allowed
    void setEditing(bool on);
    bool gridLines() const { return gridLines_; }
    void setGridLines(bool on);

    // Cells outside the grid read as empty; writing one is ignored.
    std::string cell(int col, int row) const;
    void setCell(int col, int row, const std::string& text);
    // Between beginUpdate and its endUpdate (they nest), changes of cells, rows and columns
    // reach the peer and the watchers as one change, at the last endUpdate: a grid filled cell
    // by cell is laid out and drawn once, not once a cell.
    void beginUpdate() { ++updateDepth_; }
    void endUpdate();
    int col() const { return col_; }
    int row() const { return row_; }
    // Moves the selection without asking OnSelectCell, as the program does.
    void setSelection(int col, int row);

    TSelectCellEvent OnSelectCell;
    TKeyEvent OnKeyDown;

    // The user moves to a cell: OnSelectCell may refuse it.
    bool handleSelectCell(int col, int row);
    // A key went down on the grid or its editor: OnKeyDown runs BEFORE the key is handled;
    // gives the key as the handler left it (0: swallowed). False in `alive` when destroyed.
    std::uint16_t handleKeyDown(std::uint16_t key, TShiftState shift, bool* alive = nullptr);
    // The in-place editor changed the selected cell's text.
    bool handleCellEdited(int col, int row, const std::string& text);

  private:
    void itemsChanged();

    int colCount_ = 5, rowCount_ = 5, fixedCols_ = 1, fixedRows_ = 1;
    int colWidth_ = 64, rowHeight_ = 24;
    TScrollStyle scrollBars_ = TScrollStyle::ssBoth;
    bool editing_ = false;
    bool gridLines_ = true;
    int col_ = 1, row_ = 1;
    std::vector<std::vector<std::string>> cells_; // [row][col]
    int updateDepth_ = 0;
    bool itemsPending_ = false;
};

} // namespace vcl
