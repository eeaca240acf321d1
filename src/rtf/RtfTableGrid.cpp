/*
 * Places table cells on one grid in three passes over the row records. The first collects the
 * cells' right edges and thins them to column boundaries, the second turns each row's cells into
 * spans and joins those merged sideways, the third folds spans merged downwards into the one
 * above. That last pass compares column numbers, so the spans of the rows must be final before it
 * runs.
 */
#include "rtf/RtfTableGrid.h"

#include <algorithm>
#include <climits>

namespace rtf::detail {

TableGrid layoutGrid(std::span<const RowRecord> records)
{
    TableGrid g;
    const int rows = int(records.size());

    // Right edges of every cell; cells without a definition get an inch each.
    std::vector<std::vector<int32_t>> edges(static_cast<size_t>(rows));
    std::vector<int32_t> grid;
    for (int r = 0; r < rows; ++r) {
        const RowRecord& rec = records[size_t(r)];
        int32_t prev = rec.def.left;
        g.left = std::min(g.left, prev);
        for (int j = 0; j < rec.count; ++j) {
            int32_t e = j < int(rec.def.cells.size()) ? rec.def.cells[size_t(j)].right : prev + 1440;
            // A cell ending less than the tolerance after the previous edge, or before it, is
            // widened: after an edge at 1000, a right edge of 1010 becomes 1060.
            if (int64_t(e) < int64_t(prev) + kEdgeTolerance)
                e = prev > INT32_MAX - 2 * kEdgeTolerance ? prev : prev + 2 * kEdgeTolerance;
            edges[size_t(r)].push_back(e);
            grid.push_back(e);
            prev = e;
        }
    }
    std::sort(grid.begin(), grid.end());
    std::vector<int32_t>& columns = g.columns;
    // Measured against the last boundary kept: edges 1440, 1450 and 2880 leave 1440 and 2880.
    for (int32_t e : grid)
        if (columns.empty() || int64_t(e) - columns.back() >= kEdgeTolerance)
            columns.push_back(e);
    const auto columnOf = [&](int32_t e) {
        auto it = std::upper_bound(columns.begin(), columns.end(), e);
        const int i = int(it - columns.begin()) - 1; // the last boundary at or before e
        return std::max(i, 0);
    };

    // Spans on the grid, then the merges the row definitions ask for.
    std::vector<std::vector<Span>>& spans = g.spans;
    spans.resize(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const RowRecord& rec = records[size_t(r)];
        int next = 0;
        for (int j = 0; j < rec.count; ++j) {
            Span sp;
            sp.row = r;
            sp.first = next;
            // With boundaries 1000, 2000 and 3000, a row with edges 2000 and 3000 gets columns 0
            // to 1 for its first cell and column 2 for its second.
            sp.last = std::max(next, columnOf(edges[size_t(r)][size_t(j)]));
            // Points into records, which must therefore outlive the grid.
            sp.def = j < int(rec.def.cells.size()) ? &rec.def.cells[size_t(j)] : nullptr;
            sp.sources.push_back({r, j});
            g.inPlace = g.inPlace && sp.first == j && sp.last == j;
            next = sp.last + 1;
            if (sp.def && sp.def->hmerge == 2 && !spans[size_t(r)].empty()) {
                Span& before = spans[size_t(r)].back();
                before.last = sp.last;
                before.sources.push_back({r, j});
                continue;
            }
            spans[size_t(r)].push_back(std::move(sp));
        }
        // Cells merged into the row's last one may have no \cell of their own.
        for (int j = rec.count;
             j < int(rec.def.cells.size()) && rec.def.cells[size_t(j)].hmerge == 2 && !spans[size_t(r)].empty(); ++j) {
            Span& last = spans[size_t(r)].back();
            last.last = std::max(last.last, columnOf(std::max(rec.def.cells[size_t(j)].right, columns.front())));
            g.inPlace = false;
            next = last.last + 1;
        }
        g.columnCount = std::max(g.columnCount, next);
    }
    for (int r = 1; r < rows; ++r) {
        for (Span& sp : spans[size_t(r)]) {
            if (!sp.def || sp.def->vmerge != 2)
                continue;
            // An absorbed span passes the search on to its owner: with rows 0 to 2 merged, row 2
            // skips row 1 and finds row 0, whose two rows end just above row 2.
            for (int up = r - 1; up >= 0; --up) {
                auto above = std::find_if(spans[size_t(up)].begin(), spans[size_t(up)].end(),
                                          [&](const Span& a) { return a.first == sp.first; });
                if (above == spans[size_t(up)].end())
                    break;
                if (above->absorbed)
                    continue;
                if (above->row + above->rows == r && above->last == sp.last) {
                    ++above->rows;
                    for (const auto& src : sp.sources)
                        above->sources.push_back(src);
                    sp.absorbed = true;
                }
                break;
            }
        }
    }
    return g;
}

} // namespace rtf::detail
