// Tables in RTF: read from small pieces and from LibreOffice's files, written back the same,
// and the column grid the reader lays out for rows of different edges.
#include "rtf/RtfReader.h"
#include "rtf/RtfTableGrid.h"
#include "rtf/RtfWriter.h"
#include "support/Rtf.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

// Tests tables at two levels. The document tests read RTF or build a table with a cursor, turn the
// result into a short shape text or look at its formats, and then write and read it again to see
// that nothing moved. The grid tests skip documents: rowsFrom() turns a short notation into row
// records, layoutGrid() places them in columns, and spansOf() prints the result for comparison. A
// table that comes out wrong while the grid tests pass points to the reading or writing around the
// grid.
class TstRtfTabellen : public QObject {
    Q_OBJECT

private slots:
    void readTable_data();
    void readTable();
    void readTableFormats();
    void tableFromLibreOffice();
    void tableRoundTrip();
    void tableWithEnormousColumns();

    void tableGrid_data();
    void tableGrid();
};

// ---- tables --------------------------------------------------------------------------------

void TstRtfTabellen::readTable_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // The shape sets paragraphs and tables apart with /, encloses a table in [ ], parts cells by |
    // and rows by ;. A merged cell ends in ^ROWSxCOLUMNS: C^1x2 is one row high and two columns
    // wide.
    QTest::addColumn<QString>("shape");
    const QByteArray row = "\\trowd\\cellx1000\\cellx2000";
    // The first cell of the second row is empty but still counts, hence ";|D". The \par after E
    // ends the last paragraph and starts no new one.
    QTest::newRow("two rows") << "{\\rtf1 Vor\\par" + row + "\\pard\\intbl A\\cell B\\cell\\row" + row
                                     + "\\pard\\intbl\\cell D\\cell\\row\\pard E\\par}"
                              << "Vor/[A|B;|D]/E";
    // QTextDocument keeps a block before and after a table, so the shape starts with / though the
    // file has no text there.
    QTest::newRow("table first") << "{\\rtf1" + row + "\\pard\\intbl A\\cell B\\cell\\row\\pard E}"
                                 << "/[A|B]/E";
    // No \trowd at all: the cells follow from the \cell marks alone.
    QTest::newRow("cell with two paragraphs")
        << QByteArray("{\\rtf1\\pard\\intbl A\\par B\\cell C\\cell\\row}") << "/[A/B|C]/";
    // Word 2007 and later write the row's definition after its cells.
    QTest::newRow("definition after the cells")
        << QByteArray("{\\rtf1\\pard\\intbl A\\cell B\\cell{\\trowd\\cellx1000\\cellx3000\\row}\\pard C}")
        << "/[A|B]/C";
    // The inner row closes with \nestrow inside \nesttableprops, after its cells. The
    // \nonesttables group is meant for readers that know no nesting, so its \par must add no
    // paragraph.
    QTest::newRow("nested") << QByteArray(
        "{\\rtf1\\pard\\intbl A\\par\\pard\\intbl\\itap2 X\\nestcell Y\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx500\\cellx900\\nestrow}{\\nonesttables\\par}"
        "\\pard\\intbl\\itap1\\cell B\\cell\\row}")
                            << "/[A/[X|Y]/|B]/";
    // The innermost table comes first in the file, so the outer levels have to exist before they
    // have any text of their own.
    QTest::newRow("two levels nested") << QByteArray(
        "{\\rtf1\\pard\\intbl\\itap3 Z\\nestcell{\\*\\nesttableprops\\trowd\\cellx300\\nestrow}"
        "\\pard\\intbl\\itap2\\nestcell{\\*\\nesttableprops\\trowd\\cellx600\\nestrow}"
        "\\pard\\intbl\\itap1\\cell\\row}")
                                       << "/[/[/[Z]/]/]/";
    // The second row still has a \cell for the merged place; its empty text adds nothing to C.
    QTest::newRow("merged across by clmgf and clmrg")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
                      "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\pard\\intbl C\\cell\\cell\\row}")
        << "/[A|B;C^1x2]/";
    // No merge words here: D ends at 2000, and the first row has edges at 1000 and 2000, so D
    // covers two columns.
    QTest::newRow("merged across by a wide cell")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl A\\cell B\\cell C\\cell\\row"
                      "\\trowd\\cellx2000\\cellx3000\\pard\\intbl D\\cell E\\cell\\row}")
        << "/[A|B|C;D^1x2|E]/";
    // Rows two and three each hold an empty cell under A. They disappear into the merged cell and
    // leave C and D alone in their rows.
    QTest::newRow("merged down") << QByteArray(
        "{\\rtf1\\trowd\\clvmgf\\cellx1000\\cellx2000\\pard\\intbl A\\cell B\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell C\\cell\\row"
        "\\trowd\\clvmrg\\cellx1000\\cellx2000\\pard\\intbl\\cell D\\cell\\row}")
                                 << "/[A^3x1|B;C;D]/";
    // The edges 1000, 2000 and 3000 of both rows together make three columns, though each row has
    // two cells: B takes the last two, C the first two.
    QTest::newRow("rows of different widths")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx3000\\pard\\intbl A\\cell B\\cell\\row"
                      "\\trowd\\cellx2000\\cellx3000\\pard\\intbl C\\cell D\\cell\\row}")
        << "/[A|B^1x2;C^1x2|D]/";
    // Malformed tables: whatever the structure, no text is lost and words stay apart.
    QTest::newRow("cut before the row ends")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl A\\cell B") << "/[A|B]/";
    QTest::newRow("cell without intbl") << QByteArray("{\\rtf1 A\\cell B\\cell\\row\\pard C}") << "/[A|B]/C";
    // A row definition makes what follows table text until \pard says otherwise.
    QTest::newRow("row without cells") << QByteArray("{\\rtf1 A\\par\\trowd\\cellx1000\\row B\\pard\\par C}")
                                       << "A/[B]//C";
    // \nestcell at the outer level still makes an inner table with A, and B follows it in the same
    // outer cell.
    QTest::newRow("nested cell without nesting")
        << QByteArray("{\\rtf1\\pard\\intbl A\\nestcell B\\cell\\row}") << "/[/[A]/B]/";
    // \row closes the outer row although the inner one never saw its \nestrow; X keeps its inner
    // table.
    QTest::newRow("row ended inside a nested table")
        << QByteArray("{\\rtf1\\pard\\intbl A\\cell\\pard\\intbl\\itap2 X\\nestcell\\row\\pard C}") << "/[A|/[X]/]/C";
    // One edge for three cells: the cells without a definition are kept.
    QTest::newRow("more cells than defined")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\pard\\intbl A\\cell B\\cell C\\cell\\row}") << "/[A|B|C]/";
    // A hidden \cell ends no cell, so A and B stay together in one.
    QTest::newRow("hidden cell mark") << QByteArray("{\\rtf1\\pard\\intbl A{\\v\\cell}B\\cell\\row}") << "/[AB]/";
    // A row gets at most 64 cells: 1 to 63 have their own, and the 64th takes "64 65", with a
    // blank between so the numbers do not run together.
    QTest::newRow("65 cells: the last ones share a cell") <<
        [] {
            QByteArray b = "{\\rtf1\\pard\\intbl ";
            for (int i = 1; i <= 65; ++i)
                b += QByteArray::number(i) + "\\cell ";
            return b + "\\row}";
        }() <<
        [] {
            QStringList cells;
            for (int i = 1; i <= 63; ++i)
                cells << QString::number(i);
            return QStringLiteral("/[") + cells.join(u'|') + QStringLiteral("|64 65]/");
        }();
    // A single \trowd serves all rows, since a definition holds until the next one. The empty
    // paragraph between the two tables gives the // in the shape.
    QTest::newRow("1002 rows go on in a second table after 1000") <<
        [] {
            QByteArray b = "{\\rtf1\\trowd\\cellx1000";
            for (int i = 1; i <= 1002; ++i)
                b += "\\pard\\intbl " + QByteArray::number(i) + "\\cell\\row";
            return b + "}";
        }() <<
        [] {
            QStringList first;
            for (int i = 1; i <= 1000; ++i)
                first << QString::number(i);
            return QStringLiteral("/[") + first.join(u';') + QStringLiteral("]//[1001;1002]/");
        }();
}

void TstRtfTabellen::readTable()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shape);
    QTextDocument doc;
    mustRead(rtf, doc);
    QCOMPARE(shapeOf(doc), shape);
    // and the writer writes the same table back
    QTextDocument again;
    // This runs for the malformed rows too: once read, they are ordinary tables and must be stable
    // when written.
    roundTrip(doc, again);
    QCOMPARE(shapeOf(again), shape);
}

// Column widths, cell background, vertical alignment and text formats, first as read and then
// after a round trip.
void TstRtfTabellen::readTableFormats()
{
    QTextDocument doc;
    mustRead(
        "{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\trowd\\trleft-100\\clcbpat1\\cellx1400\\clvertalc\\cellx4400"
        "\\pard\\intbl\\qc{\\b Fett}\\cell Mitte\\cell\\row}",
        doc);
    QTextTable* t = firstTable(doc);
    // The lines below use the pointer, so a missing table has to stop the test here.
    QVERIFY(t);
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths[0].type(), QTextLength::FixedLength);
    // A width is the distance between edges: from -100 to 1400 is 1500 twips, and at 15 twips to
    // the pixel that is 100. The second, from 1400 to 4400, gives 200.
    QCOMPARE(widths[0].rawValue(), 1500.0 / 15);
    QCOMPARE(widths[1].rawValue(), 3000.0 / 15);
    const QTextTableCell first = t->cellAt(0, 0);
    // \clcbpat1 is the first colour after the empty entry of the colour table, the yellow.
    QCOMPARE(first.format().background().color(), QColor(255, 255, 0));
    QCOMPARE(t->cellAt(0, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    QCOMPARE(first.firstCursorPosition().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTextCursor c = first.firstCursorPosition();
    // charFormat() describes the character before the cursor, so it has to step over the F first.
    c.movePosition(QTextCursor::Right);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));

    // The writer keeps widths and cell formats.
    QTextDocument again;
    roundTrip(doc, again);
    QTextTable* t2 = firstTable(again);
    QVERIFY(t2);
    QCOMPARE(t2->format().columnWidthConstraints(), widths);
    QCOMPARE(t2->cellAt(0, 0).format().background().color(), QColor(255, 255, 0));
    QCOMPARE(t2->cellAt(0, 1).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
}

void TstRtfTabellen::tableFromLibreOffice()
{
    // libreoffice-tabelle.rtf: LibreOffice's own RTF of libreoffice-tabelle.html.
    QTextDocument doc;
    mustRead(readFile(fixture(QStringLiteral("libreoffice-tabelle.rtf"))), doc);
    // "Hoch" covers the third column of two rows, so the last row lists only two cells. The list
    // items arrive as plain paragraphs with their marks and tabs as text.
    QCOMPARE(shapeOf(doc),
             QStringLiteral("Vor der Tabelle/[Eins|Zwei|Drei;Breit^1x2|Hoch^2x1;Links/[Innen1|Innen2]/|Mitte]/"
                            "Nach der Tabelle/•\tErster Punkt/•\tZweiter Punkt/ 1.\tEins/ 2.\tZwei"));
    QTextTable* t = firstTable(doc);
    QVERIFY(t);
    QTextCursor c = t->cellAt(0, 1).firstCursorPosition();
    c.movePosition(QTextCursor::Right);
    QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold)); // <b>Zwei</b>
}

void TstRtfTabellen::tableRoundTrip()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Legung"));
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 80),
                                  QTextLength(QTextLength::FixedLength, 60)});
    QTextTable* t = c.insertTable(3, 3, tf);
    const char* texts[3][3] = {{"Position", "Karte", "Deutung"}, {"1", "Turm", "Umbruch"}, {"2", "Stern", ""}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            t->cellAt(r, col).firstCursorPosition().insertText(QString::fromUtf8(texts[r][col]));
    // mergeCells() takes row, column, number of rows, number of columns. The cell below "Umbruch"
    // is empty and adds no text.
    t->mergeCells(1, 2, 2, 1); // "Umbruch" over two rows
    // Both cells have text, and the merged one holds "2 Stern", as the expected shape shows.
    t->mergeCells(2, 0, 1, 2); // "2" and "Stern" side by side
    QTextCursor inner = t->cellAt(0, 0).lastCursorPosition();
    // The new block keeps the inner table away from the text: "Position", an empty paragraph, then
    // the table, hence the // in the shape.
    inner.insertBlock();
    inner.insertTable(1, 2)->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("innen"));
    // The shape is checked before writing as well, so a table built differently from what is
    // expected here is not blamed on the writer.
    const QString shape = shapeOf(doc);
    QCOMPARE(shape, QStringLiteral("Legung/[Position//[|innen]/|Karte|Deutung;1|Turm|Umbruch^2x1;2 Stern^1x2]/"));

    QTextDocument again;
    roundTrip(doc, again);
    QCOMPARE(shapeOf(again), shape);
    QTextTable* t2 = firstTable(again);
    QVERIFY(t2);
    QCOMPARE(t2->format().columnWidthConstraints(), tf.columnWidthConstraints());
}

// A file may give its columns any width; the edges written for them must still be
// numbers that RTF can hold, rising from column to column.
void TstRtfTabellen::tableWithEnormousColumns()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextTableFormat tf;
    // At 15 twips to the pixel, 1.4e8 is 2.1e9 and still fits into 32 bits, but two of them add up
    // to 4.2e9 and do not. 1e300 is beyond any integer type even by itself.
    tf.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 1.4e8),
         QTextLength(QTextLength::FixedLength, 1.4e8), QTextLength(QTextLength::FixedLength, 1e300)});
    QTextTable* t = c.insertTable(1, 4, tf);
    for (int col = 0; col < 4; ++col)
        t->cellAt(0, col).firstCursorPosition().insertText(QString::number(col));

    const QByteArray rtf = rtf::write(doc);
    // 64 bits wide, so an edge too large for RTF is seen as it was written instead of wrapping
    // while it is parsed.
    QList<qint64> edges;
    // The optional minus lets a number that has wrapped to a negative one be found, and then fail
    // the order check.
    static const QRegularExpression cellx(QStringLiteral("\\\\cellx(-?\\d+)"));
    for (const QRegularExpressionMatch& m : cellx.globalMatch(QString::fromLatin1(rtf)))
        edges << m.captured(1).toLongLong();
    QCOMPARE(edges.size(), 4);
    // The first column is an ordinary one, 100 * 15, and must not suffer from the large ones
    // behind it.
    QCOMPARE(edges.front(), 1500);
    // Equal neighbours pass, so several edges may rest at the same limit; going back or beyond
    // INT32_MAX fails.
    for (int i = 1; i < edges.size(); ++i)
        QVERIFY2(edges[i] >= edges[i - 1] && edges[i] <= INT32_MAX, rtf.constData());
    QTextDocument again;
    // The local variable rtf does not get in the way: before :: the name is looked up as a
    // namespace or type only.
    QVERIFY(rtf::read(rtf, again).ok);
    QCOMPARE(again.blockCount(), doc.blockCount());
}

// ---- the column grid, a pure function of the rows --------------------------------------------

namespace {

// Rows as "1000 2000h 3000m / 1000V 3000": right edges in twips, rows apart by "/".
// h first cell of a horizontal merge, m merged into the cell before, V first of a vertical
// merge, v merged into the cell above; "#n" says the row holds n cells as read.
std::vector<rtf::detail::RowRecord> rowsFrom(const QString& text)
{
    std::vector<rtf::detail::RowRecord> rows;
    // Splitting an empty string gives one empty part, which would become a row without cells
    // instead of no rows.
    if (text.trimmed().isEmpty())
        return rows;
    for (const QString& row : text.split(u'/')) {
        rtf::detail::RowRecord rec;
        // -1 stands for "no # given", which differs from a row that says #0.
        rec.count = -1;
        // Taken by value because the loop below shortens it.
        for (QString cell : row.split(u' ', Qt::SkipEmptyParts)) {
            if (cell.startsWith(u'#')) {
                rec.count = cell.mid(1).toInt();
                continue;
            }
            rtf::detail::CellDef d;
            // Takes letters off the end until a digit is last: "2000m" sets hmerge to 2 and leaves
            // "2000". Several letters may follow one number.
            for (; !cell.isEmpty() && !cell.back().isDigit(); cell.chop(1)) {
                switch (cell.back().unicode()) {
                case 'h': d.hmerge = 1; break;
                case 'm': d.hmerge = 2; break;
                case 'V': d.vmerge = 1; break;
                case 'v': d.vmerge = 2; break;
                default: break;
                }
            }
            d.right = cell.toInt();
            rec.def.cells.push_back(d);
        }
        // Without # a row holds as many cells as it defines. With it the two may differ: "1000 #3"
        // defines one cell and holds three.
        if (rec.count < 0)
            rec.count = int(rec.def.cells.size());
        rows.push_back(rec);
    }
    return rows;
}

// The spans as "0 1-2 / 0x2 1": columns first-last, "xN" for N rows high; spans merged
// into the one above are left out.
QString spansOf(const rtf::detail::TableGrid& g)
{
    QStringList rows;
    for (const auto& row : g.spans) {
        QStringList cells;
        for (const rtf::detail::Span& sp : row) {
            // A row whose spans all belong to cells above prints as empty but keeps its place
            // between the slashes.
            if (sp.absorbed)
                continue;
            QString c = QString::number(sp.first);
            if (sp.last != sp.first)
                c += u'-' + QString::number(sp.last);
            if (sp.rows > 1)
                c += u'x' + QString::number(sp.rows);
            cells << c;
        }
        rows << cells.join(u' ');
    }
    return rows.join(QStringLiteral(" / "));
}

} // namespace

// In these rows inPlace is false where edges alone make a cell cover several columns, or where a
// row holds fewer cells than it defines. A merge by flags with all its cells present leaves it
// true.
void TstRtfTabellen::tableGrid_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("spans");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("rows alike") << "1000 2000 3000 / 1000 2000 3000"
                                << "0 1 2 / 0 1 2" << 3 << true;
    QTest::newRow("a wide cell below") << "1000 2000 3000 / 1000 3000"
                                       << "0 1 2 / 0 1-2" << 3 << false;
    // 1010 and 2020 lie 10 and 20 twips from the edges above and join them. Otherwise there would
    // be four columns, two of them slivers.
    QTest::newRow("edges a little apart are one") << "1000 2000 / 1010 2020"
                                                  << "0 1 / 0 1" << 2 << true;
    // B and C style overlaps: the first row's second cell runs from 1000 to 3000 and the second
    // row's first from 0 to 2000, so both cover the middle column.
    QTest::newRow("edges of both rows interleave") << "1000 3000 / 2000 3000"
                                                   << "0 1-2 / 0-1 2" << 3 << false;
    QTest::newRow("merged across") << "1000h 2000m 3000"
                                   << "0-1 2" << 3 << true;
    QTest::newRow("merged down") << "1000V 2000 / 1000v 2000 / 1000v 2000"
                                 << "0x3 1 / 1 / 1" << 2 << true;
    // The cell above covers columns 0 and 1, the one marked v only column 0. Spans of different
    // width do not join, so the lower cell stays on its own.
    QTest::newRow("merged down, not below a wider cell") << "2000V / 1000v 2000"
                                                         << "0-1 / 0 1" << 2 << false;
    // An inch is 1440 twips: 1000, then 2440 and 3880, just the edges of the second row, so three
    // columns are enough.
    QTest::newRow("cells without a definition are an inch") << "1000 #3 / 1000 2440 3880"
                                                            << "0 1 2 / 0 1 2" << 3 << true;
    // The second row defines three cells but holds one, and that one takes the whole width, 0-2.
    QTest::newRow("merged cells without their own \\cell") << "1000 2000 3000 / 1000 2000m 3000m #1"
                                                           << "0 1 2 / 0-2" << 3 << false;
    // The second edge lies before the first, yet both cells keep a column of their own, in the
    // order of the file.
    QTest::newRow("edges going back") << "2000 1000"
                                      << "0 1" << 2 << true;
    QTest::newRow("no rows") << ""
                             << "" << 0 << true;
}

void TstRtfTabellen::tableGrid()
{
    QFETCH(QString, rows);
    QFETCH(QString, spans);
    QFETCH(int, columns);
    QFETCH(bool, inPlace);
    const std::vector<rtf::detail::RowRecord> records = rowsFrom(rows);
    const rtf::detail::TableGrid g = rtf::detail::layoutGrid(records);
    QCOMPARE(spansOf(g), spans);
    QCOMPARE(g.columnCount, columns);
    QCOMPARE(g.inPlace, inPlace);
    // The notation has no left edge, so the records keep the default one and the grid starts at 0.
    // Without rows the value is not checked.
    if (!records.empty())
        QCOMPARE(g.left, 0);
}

QTEST_MAIN(TstRtfTabellen)
#include "tst_rtf_tabellen.moc"
