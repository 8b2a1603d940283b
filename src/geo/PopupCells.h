// A block of cells for the cursor information pop-up: rows of equal cells, each a few lines of coloured
// text runs (the value readout's 3 x 3 block). No window here: the pop-up widget paints them.
#pragma once

#include <string>
#include <vector>

namespace nephow::geo {

enum class PopupColour { Black, Blue, Magenta };

struct PopupRun {
    std::string text; // UTF-8
    PopupColour colour = PopupColour::Black;
    friend bool operator==(const PopupRun&, const PopupRun&) = default;
};

// One line of a cell: its runs written one after the other.
using PopupRunLine = std::vector<PopupRun>;

struct PopupCell {
    std::vector<PopupRunLine> lines; // top down; lines past these stay blank
};

struct CellPopup {
    int across = 0, down = 0;          // cells in a row, rows of cells
    int cellColumns = 0, cellRows = 0; // one cell: half-width character widths, lines
    std::vector<PopupCell> cells;      // row by row from the top, each row from the left

    const PopupCell& at(int column, int row) const {
        return cells[static_cast<std::size_t>(row * across + column)];
    }
    // The window's size in half-width character widths and lines: the cells and nothing more.
    int columns() const { return across * cellColumns; }
    int rows() const { return down * cellRows; }
};

} // namespace nephow::geo
