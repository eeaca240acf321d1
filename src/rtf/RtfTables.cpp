#include "rtf/RtfParser.h"

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>

namespace rtf::detail {

// Row definitions, cells and rows; false for any other word.
bool Parser::tableKeyword(Kw kw, int32_t param, State& s)
{
    switch (kw) {
    case Kw::Trowd:
        if (tableLevel() == 0) {
            flushRun();
            s.para.intbl = 1; // a row definition says the paragraphs after it are cells
        }
        rowDef(tableLevel()) = RowDef();
        break;
    case Kw::Trleft: rowDef(tableLevel()).left = param; break;
    case Kw::Cellx: {
        RowDef& d = rowDef(tableLevel());
        if (d.cells.size() < size_t(kMaxColumns)) {
            d.next.right = param;
            d.cells.push_back(d.next);
        }
        d.next = CellDef();
        break;
    }
    case Kw::Clmgf: rowDef(tableLevel()).next.hmerge = 1; break;
    case Kw::Clmrg: rowDef(tableLevel()).next.hmerge = 2; break;
    case Kw::Clvmgf: rowDef(tableLevel()).next.vmerge = 1; break;
    case Kw::Clvmrg: rowDef(tableLevel()).next.vmerge = 2; break;
    case Kw::Clcbpat: rowDef(tableLevel()).next.bg = param; break;
    case Kw::Clvertalt: rowDef(tableLevel()).next.valign = 0; break;
    case Kw::Clvertalc: rowDef(tableLevel()).next.valign = 1; break;
    case Kw::Clvertalb: rowDef(tableLevel()).next.valign = 2; break;
    case Kw::Cell:
        if (!s.chr.hidden)
            endCell(1);
        break;
    case Kw::Nestcell:
        if (!s.chr.hidden)
            endCell(std::max(2, tableLevel()));
        break;
    case Kw::Row: endRow(1); break;
    case Kw::Nestrow: endRow(std::max(2, tableLevel())); break;

    default: return false;
    }
    return true;
}

// ---- tables ---------------------------------------------------------------------------------
//
// Cells are read straight into a QTextTable that grows a row or a column whenever text
// arrives for a cell it does not have yet. Row definitions (\cellx and the cell words) may
// come before or after a row's cells, so widths and merges are applied when the table ends.

int Parser::tableLevel() const
{
    if (tables_.levelOverride >= 0)
        return tables_.levelOverride;
    const ParaProps& p = groups_.stack.back().para;
    return p.intbl ? std::max<int>(p.itap, 1) : p.itap;
}

RowDef& Parser::rowDef(int level)
{
    const size_t i = size_t(std::clamp(level, 1, kMaxTableDepth) - 1);
    if (tables_.rowDefs.size() <= i)
        tables_.rowDefs.resize(i + 1);
    return tables_.rowDefs[i];
}

void Parser::syncTables(int level)
{
    level = std::min(level, kMaxTableDepth);
    if (int(tables_.open.size()) == level && (level == 0 || tables_.open.back().entered))
        return;
    while (int(tables_.open.size()) > level)
        closeTable();
    if (!tables_.open.empty() && !tables_.open.back().entered)
        enterCell();
    while (int(tables_.open.size()) < level)
        openTable();
}

void Parser::openTable()
{
    // A table's text runs through its cells, which only a document lays out.
    if (plain_)
        throw DocumentNeeded();
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setBorderCollapse(true);
    tf.setCellSpacing(0);
    tf.setCellPadding(3);
    OpenTable t;
    t.table = cursor_.insertTable(1, 1, tf);
    tables_.open.push_back(std::move(t));
    para_.needBlock = false;
    para_.blockFormatUnknown = true;
}

void Parser::enterCell()
{
    // Every change of the row count makes QTextTable rebuild its grid of all cells: rows
    // come in batches, and a long table goes on in a new one before that grows quadratic.
    if (tables_.open.back().row >= kMaxRows) {
        closeTable();
        openTable();
        return;
    }
    OpenTable& t = tables_.open.back();
    if (t.row >= t.table->rows())
        t.table->appendRows(std::max(t.row - t.table->rows() + 1, std::min(t.table->rows(), kRowBatch)));
    if (t.cell >= t.table->columns())
        t.table->appendColumns(t.cell - t.table->columns() + 1);
    cursor_.setPosition(t.table->cellAt(t.row, t.cell).firstPosition());
    t.entered = true;
    para_.needBlock = false;
    para_.blockFormatUnknown = true;
}

void Parser::endCell(int level)
{
    resolveHighSurrogate();
    tables_.levelOverride = level;
    flushRun();
    ensureBlock();
    tables_.levelOverride = -1;
    applyBlockFormat();
    OpenTable& t = tables_.open.back();
    if (t.cell + 1 < kMaxColumns) {
        ++t.cell;
        t.entered = false;
    } else {
        tables_.cellFull = true; // the row is full: what follows goes into its last cell, apart
    }
    para_.needBlock = false;
}

void Parser::recordRow(OpenTable& t, int level)
{
    RowRecord rec;
    rec.def = rowDef(level);
    if (rec.def.cells.empty() && !t.rows.empty())
        rec.def = t.rows.back().def; // a file cut right after \trowd: the row is like the one before
    rec.count = t.entered ? t.cell + 1 : t.cell;
    t.rows.push_back(std::move(rec));
}

void Parser::endRow(int level)
{
    resolveHighSurrogate();
    decodePending();
    if (!run_.text.isEmpty()) {
        tables_.levelOverride = level; // text before \row without \cell: the row's last cell
        flushRun();
        tables_.levelOverride = -1;
    }
    while (int(tables_.open.size()) > level)
        closeTable();
    if (int(tables_.open.size()) < level)
        return; // a row definition without cells
    OpenTable& t = tables_.open.back();
    if (!t.entered && t.cell == 0)
        return;
    if (t.entered)
        applyBlockFormat();
    recordRow(t, level);
    tables_.cellFull = false;
    ++t.row;
    t.cell = 0;
    t.entered = false;
    para_.needBlock = false;
}

void Parser::closeTable()
{
    OpenTable t = std::move(tables_.open.back());
    tables_.open.pop_back();
    if (t.entered || t.cell > 0)
        recordRow(t, int(tables_.open.size()) + 1);              // a row without \row: a cut or careless file
    if (t.table->rows() > int(t.rows.size()) && !t.rows.empty()) // the rest of the last batch
        t.table->removeRows(int(t.rows.size()), t.table->rows() - int(t.rows.size()));
    QTextTable* table = layoutTable(t);
    cursor_.setPosition(table->lastPosition() + 1);
    para_.needBlock = false;
    para_.blockFormatUnknown = true;
}

namespace {

bool cellIsEmpty(const QTextTableCell& cell) { return cell.firstPosition() == cell.lastPosition(); }

} // namespace

QTextTable* Parser::layoutTable(OpenTable& t)
{
    QTextTable* table = t.table;
    const int rows = std::min(int(t.rows.size()), table->rows());
    bool widths = false;
    for (int r = 0; r < rows; ++r) {
        RowRecord& rec = t.rows[size_t(r)];
        // LibreOffice ends a row with a nested table by one empty cell too many.
        while (rec.count > 1 && rec.count > int(rec.def.cells.size()) && cellIsEmpty(table->cellAt(r, rec.count - 1)))
            --rec.count;
        widths = widths || !rec.def.cells.empty();
    }
    const TableGrid grid = layoutGrid(std::span<const RowRecord>(t.rows.data(), size_t(rows)));
    const std::vector<int32_t>& columns = grid.columns;
    const std::vector<std::vector<Span>>& spans = grid.spans;
    const int gridColumns = grid.columnCount;
    const bool inPlace = grid.inPlace;
    const int32_t left = grid.left;

    // When every cell sits in its own grid column, the table as read is the table;
    // otherwise the cells move into a new table laid out on the grid.
    QTextTable* out = table;
    if (!inPlace) {
        QTextCursor c(doc_);
        c.setPosition(table->lastPosition() + 1);
        out = c.insertTable(std::max(rows, 1), std::max(gridColumns, 1), table->format());
    } else if (gridColumns > table->columns()) {
        table->appendColumns(gridColumns - table->columns());
    } else if (gridColumns > 0 && gridColumns < table->columns()) {
        table->removeColumns(gridColumns, table->columns() - gridColumns); // only empty cells are there
    }
    for (int r = 0; r < rows; ++r) {
        for (const Span& sp : spans[size_t(r)]) {
            if (sp.absorbed)
                continue;
            if (sp.rows > 1 || sp.last > sp.first)
                out->mergeCells(r, sp.first, sp.rows, sp.last - sp.first + 1);
            if (!inPlace) {
                QTextCursor to = out->cellAt(r, sp.first).lastCursorPosition();
                bool first = true;
                for (const auto& [sr, sc] : sp.sources) {
                    const QTextTableCell from = table->cellAt(sr, sc);
                    if (cellIsEmpty(from))
                        continue;
                    QTextCursor sel(doc_);
                    sel.setPosition(from.firstPosition());
                    sel.setPosition(from.lastPosition(), QTextCursor::KeepAnchor);
                    if (!first)
                        to.insertBlock();
                    const QTextBlockFormat bf = sel.document()->findBlock(from.firstPosition()).blockFormat();
                    to.insertFragment(sel.selection());
                    if (first)
                        QTextCursor(out->cellAt(r, sp.first).firstCursorPosition()).setBlockFormat(bf);
                    first = false;
                }
            }
            QTextTableCellFormat cf;
            bool formatted = false;
            if (sp.def && sp.def->bg >= 0 && size_t(sp.def->bg) < colors_.table.size()
                && !colors_.table[size_t(sp.def->bg)].isAuto) {
                cf.setBackground(colors_.table[size_t(sp.def->bg)].color);
                formatted = true;
            }
            if (sp.def && sp.def->valign) {
                cf.setVerticalAlignment(sp.def->valign == 1 ? QTextCharFormat::AlignMiddle
                                                            : QTextCharFormat::AlignBottom);
                formatted = true;
            }
            if (formatted) {
                QTextTableCell cell = out->cellAt(r, sp.first);
                QTextCharFormat f = cell.format();
                f.merge(cf);
                cell.setFormat(f);
            }
        }
    }
    if (!inPlace)
        table->removeRows(0, table->rows());

    if (widths && !columns.empty() && int(columns.size()) == out->columns()) {
        QList<QTextLength> lengths;
        int32_t prev = left == INT32_MAX ? 0 : left;
        for (int32_t e : columns) {
            lengths.append(
                QTextLength(QTextLength::FixedLength, std::max<double>(double(e) - prev, 1.0) / kTwipsPerPixel));
            prev = e;
        }
        QTextTableFormat tf = out->format();
        tf.setColumnWidthConstraints(lengths);
        out->setFormat(tf);
    }
    return out;
}

} // namespace rtf::detail
