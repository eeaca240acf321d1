#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Where the cells of a table read from RTF lie on one grid of columns: rows define their
// cells by right edges, which differ from row to row, and ask for cells to be merged.
// Plain data in, plain data out; the reader builds the QTextTable from it.
namespace rtf::detail {

// Edges of cells closer than this (in twips) are taken as one column boundary.
inline constexpr int32_t kEdgeTolerance = 30;

// One cell of a row definition: \cellx and the cell words before it.
struct CellDef {
    int32_t right = 0;              // right edge in twips
    int32_t bg = -1;                // colour table index of the shading
    uint8_t hmerge = 0, vmerge = 0; // 1 first cell of a merge, 2 merged into the one before / above
    uint8_t valign = 0;             // 0 top, 1 centre, 2 bottom
};

struct RowDef {
    std::vector<CellDef> cells;
    CellDef next;
    int32_t left = 0;
};

struct RowRecord {
    RowDef def;
    int count = 0; // cells the row holds in the table as read
};

// A cell on the grid: columns first..last of rows row..row+rows-1.
struct Span {
    int row = 0, first = 0, last = 0, rows = 1;
    const CellDef* def = nullptr;             // into the rows given, or none
    std::vector<std::pair<int, int>> sources; // cells of the table as read (row, cell), in reading order
    bool absorbed = false;                    // merged into the span above
};

struct TableGrid {
    std::vector<int32_t> columns;         // right edges of the grid's columns, in twips
    int32_t left = INT32_MAX;             // the leftmost row start; INT32_MAX for no rows
    int columnCount = 0;                  // columns the cells occupy
    bool inPlace = true;                  // every cell sits in the column of its number
    std::vector<std::vector<Span>> spans; // per row
};

// Lays the rows out on one grid; cells without a definition are an inch wide.
TableGrid layoutGrid(std::span<const RowRecord> rows);

} // namespace rtf::detail
