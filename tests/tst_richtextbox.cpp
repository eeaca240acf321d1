// The rich-text box and the four presets: what the windows rely on.
#include "catalogue/Praesets.h"
#include "rtf/TextDecoding.h"
#include "support/TextFormat.h"
#include "ui/RichTextBox.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// \fs counts half points, so \fs40 is 20 points and \fs20 is 10. \cf1 is the red, because the bare
// semicolon opening the colour table takes index 0. The first blank after \b0 only ends that
// control word and the second is text, which gives "Fett und normal" and "kursiv unter" as the two
// paragraphs. Several tests look up these words and positions, so a change here reaches them too.
QByteArray fixtureRtf()
{
    // Two paragraphs: bold in Times 20 red, italic centred, underlined.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
           "{\\colortbl ;\\red200\\green0\\blue0;}"
           "\\pard\\f1\\fs40\\cf1\\b Fett\\b0  und normal\\par"
           "\\pard\\qc\\f0\\fs20\\i kursiv\\i0  \\ul unter\\ulnone\\par}";
}

// Gives a document position, as toPlainText() has one character for each paragraph end just as the
// document does. box.text() would not do here: its CR LF pairs push later positions on by one per
// paragraph. A word that is not found gives -1.
int indexOf(const RichTextBox& box, const QString& s) { return box.document()->toPlainText().indexOf(s); }

} // namespace

// QTest calls each test slot on the one object of this class, once per row where a _data slot of
// the same name exists. The box is made anew in each call, while the folder lives as long as the
// object, so files stay behind for later tests and names written twice are overwritten.
class TestRichTextBox : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Returns the full path. The file is closed, and with that flushed, when f goes out of scope
    // on return, so the caller can open it at once.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }

private slots:
    void plainTextHasCrLfParagraphs()
    {
        RichTextBox box;
        box.setText(QStringLiteral("eins\r\nzwei\r\n"));
        QCOMPARE(box.text(), QStringLiteral("eins\r\nzwei\r\n"));
        // The last CR LF opens an empty third paragraph: eins, zwei and nothing.
        QCOMPARE(box.document()->blockCount(), 3);
        QCOMPARE(box.selStart(), 0);
        QCOMPARE(box.selLength(), 0);
    }

    // Cells come row by row, one line per row, apart by tabs; the paragraphs of a cell,
    // and the rows of a table inside it, stay on its line, apart by blanks.
    void plainTextOfATable()
    {
        RichTextBox box;
        QVERIFY(box.setTextRTF(
            "{\\rtf1 Vor\\par\\trowd\\cellx1000\\cellx2000\\cellx3000"
            "\\pard\\intbl Eins\\cell Zwei\\par zwei\\cell Drei\\cell\\row"
            "\\trowd\\cellx2000\\cellx3000\\pard\\intbl Breit\\par"
            "\\pard\\intbl\\itap2 A\\nestcell B\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\cellx900\\nestrow}"
            "{\\nonesttables\\par}\\pard\\intbl\\cell Vier\\cell\\row\\pard Nach\\par}"));
        // In the second row the nested cells A and B are set apart by a tab as well, "Breit" and
        // the nested row by a blank, and the empty paragraph behind the nested table adds nothing.
        // The \par in \nonesttables is for readers without nested tables and must not show up as a
        // break.
        QCOMPARE(box.text(), QStringLiteral("Vor\r\nEins\tZwei zwei\tDrei\r\nBreit A\tB\tVier\r\nNach"));
    }

    void writingPlainTextDropsAllFormatting()
    {
        RichTextBox box;
        box.setFont(QFont(QStringLiteral("Arial"), 11));
        QVERIFY(box.setTextRTF(fixtureRtf()));
        // Caret inside the bold run: the plain text must not inherit it.
        box.setSelStart(1);
        box.setText(QStringLiteral("neu\r\nzweite"));
        // One character from each paragraph: "neu" is 0 to 2, its paragraph end 3, and 5 is the w
        // of "zweite".
        for (int pos : {0, 5}) {
            const QTextCharFormat f = formatAt(box.document(), pos);
            QVERIFY(f.fontWeight() != QFont::Bold);
            QVERIFY(!f.fontItalic());
            QVERIFY(!f.hasProperty(QTextFormat::ForegroundBrush));
        }
        QCOMPARE(box.document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    void loadFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("bold");
        QTest::newRow("rtf keeps its formatting")
            << fixtureRtf() << QStringLiteral("Fett und normal\nkursiv unter") << true;
        QTest::newRow("utf-8 plain text") << QByteArray("Grüße\r\nÄrger") << QStringLiteral("Grüße\nÄrger") << false;
        // fc is no valid start of a UTF-8 character, so the whole file falls back to Windows-1252.
        // The literal is split after \xdf because the e behind it would be read as one more hex
        // digit.
        QTest::newRow("windows-1252 plain text") << QByteArray("Gr\xfc\xdf"
                                                               "e \x80 \x84zitat\x93")
                                                 << QStringLiteral("Grüße € „zitat“") << false;
        QTest::newRow("blank before the rtf header is plain")
            << QByteArray(" {\\rtf1 x}") << QStringLiteral(" {\\rtf1 x}") << false;
        QTest::newRow("empty file") << QByteArray() << QString() << false;
        QTest::newRow("byte-order mark before the rtf header")
            << "\xEF\xBB\xBF" + fixtureRtf() << QStringLiteral("Fett und normal\nkursiv unter") << true;
    }

    void loadFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(bool, bold);
        RichTextBox box;
        box.setFont(QFont(QStringLiteral("Arial"), 11));
        // Old text and a caret at 3 give the later checks their meaning: loading has to replace
        // the one and put the other back to 0.
        box.setText(QStringLiteral("vorher"));
        box.setSelStart(3);
        // The rows all use the name datei.txt, so it is the bytes and not the extension that
        // decide between rich and plain text.
        QVERIFY(box.loadFile(write(QStringLiteral("datei.txt"), bytes)));
        QCOMPARE(box.document()->toPlainText(), expected);
        QCOMPARE(box.selStart(), 0);
        QCOMPARE(box.selLength(), 0);
        QCOMPARE(formatAt(box.document(), 0).fontWeight() == QFont::Bold, bold);
        if (!bold && !expected.isEmpty()) // plain text shows in the box's own font
            QCOMPARE(formatAt(box.document(), 0).font().family(), box.font().family());
    }

    void loadFileFailuresLeaveTheContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // the kind of failure, as its message begins
        QTest::addColumn<QString>("detail");  // part of the reason behind the box's "Details"
        QTest::newRow("missing") << QStringLiteral("fehlt.txt") << QStringLiteral("Datei nicht gefunden") << QString();
        QTest::newRow("missing folder") << QStringLiteral("weg/fehlt.txt") << QStringLiteral("Datei nicht gefunden")
                                        << QStringLiteral("Den Ordner");
        QTest::newRow("a folder") << QStringLiteral("ordner") << QStringLiteral("Fehler beim Zugriff auf Pfad/Datei")
                                  << QStringLiteral("ist ein Ordner, keine Datei");
        QTest::newRow("broken rtf") << QStringLiteral("kaputt.rtf") << QStringLiteral("Ungültiges Dateiformat")
                                    << QString();
        QTest::newRow("binary") << QStringLiteral("binaer.txt")
                                << QStringLiteral("Ungültiges Dateiformat (keine Textdatei)")
                                << QStringLiteral("Nullbytes");
    }

    void loadFileFailuresLeaveTheContent()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QDir(dir.path()).mkpath(QStringLiteral("ordner"));
        // The length is given because the literal holds zero bytes, at which QByteArray would
        // otherwise stop. 22 bytes reach up to "bin": 12 for the header and its blank, 3 control
        // bytes, 2 zeros, ff, and 4 for " bin".
        write(QStringLiteral("kaputt.rtf"), QByteArray("{\\rtf1\\ansi \x01\x02\x03\x00\x00\xff binär", 22));
        write(QStringLiteral("binaer.txt"), QByteArray("GIF89a\x00\x01", 8));
        RichTextBox box;
        box.setText(QStringLiteral("bleibt"));
        const ui::Result<> result = box.loadFile(dir.filePath(name));
        QVERIFY2(!result, "no failure");
        QVERIFY2(result.failure().message.startsWith(message), qPrintable(result.failure().message));
        QCOMPARE(result.failure().file, dir.filePath(name));
        // Rows without a detail pass here, since every string contains the empty one.
        QVERIFY2(result.failure().detail.contains(detail), qPrintable(result.failure().detail));
        QCOMPARE(box.text(), QStringLiteral("bleibt"));
    }

    void presets_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<double>("twipsPerUnit");
        QTest::addColumn<QString>("font");
        QTest::addColumn<double>("size");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("indentPx");
        QTest::newRow("card text") << 0 << 15.0 << "Arial" << 12.0 << QColor(90, 90, 90) << 15.0;
        QTest::newRow("welcome") << 1 << 15.0 << "Arial" << 14.0 << QColor(100, 100, 100) << 15.0;
        // With one twip per unit and 15 twips per pixel, 10 pixels are 150 units. The two rows
        // above have units of one pixel, so there 15 pixels are 15 units.
        QTest::newRow("editor, in twips") << 2 << 1.0 << "Arial" << 12.0 << QColor(60, 60, 60) << 10.0;
    }

    void presets()
    {
        QFETCH(int, which);
        QFETCH(double, twipsPerUnit);
        QFETCH(QString, font);
        QFETCH(double, size);
        QFETCH(QColor, color);
        QFETCH(double, indentPx);
        const Praeset* p[] = {&praesets::kartentext, &praesets::willkommen, &praesets::editortext};
        RichTextBox box;
        box.setTwipsPerUnit(twipsPerUnit);
        QVERIFY(box.setTextRTF(fixtureRtf()));
        praesetAnwenden(box, *p[which]);

        for (const QString& word :
             {QStringLiteral("Fett"), QStringLiteral("normal"), QStringLiteral("kursiv"), QStringLiteral("unter")}) {
            const QTextCharFormat f = formatAt(box.document(), indexOf(box, word));
            QCOMPARE(f.font().family(), font);
            QCOMPARE(f.fontPointSize(), size);
            QCOMPARE(f.foreground().color(), color);
        }
        // What the preset does not name stays as loaded.
        QCOMPARE(formatAt(box.document(), indexOf(box, QStringLiteral("Fett"))).fontWeight(), int(QFont::Bold));
        QVERIFY(formatAt(box.document(), indexOf(box, QStringLiteral("kursiv"))).fontItalic());
        QVERIFY(formatAt(box.document(), indexOf(box, QStringLiteral("unter"))).fontUnderline());
        // The fixture's closing \par adds no paragraph, so the last block is the centred one.
        QCOMPARE(box.document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
            QCOMPARE(b.blockFormat().leftMargin(), indentPx);
            QCOMPARE(b.blockFormat().rightMargin(), indentPx);
        }
        QCOMPARE(box.selStart(), 0);
        QCOMPARE(box.selLength(), 0);
    }

    void manualPresetKeepsFontsAndColours()
    {
        RichTextBox box;
        box.setTwipsPerUnit(15);
        QVERIFY(box.setTextRTF(fixtureRtf()));
        praesetAnwenden(box, praesets::anleitung);
        const QTextCharFormat f = formatAt(box.document(), 0);
        QCOMPARE(f.font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(f.fontPointSize(), 20.0);
        QCOMPARE(f.foreground().color(), QColor(200, 0, 0));
        QCOMPARE(box.document()->firstBlock().blockFormat().leftMargin(), 15.0);
        QCOMPARE(box.selLength(), 0);
    }

    void presetOnAnEmptyBoxFormatsWhatIsTypedNext()
    {
        RichTextBox box;
        box.setText(QString());
        // There is no character yet that could carry the format, so it has to stay with the caret
        // until the first key.
        praesetAnwenden(box, praesets::kartentext);
        QTest::keyClicks(&box, QStringLiteral("abc"));
        QCOMPARE(box.text(), QStringLiteral("abc"));
        const QTextCharFormat f = formatAt(box.document(), 1);
        QCOMPARE(f.fontPointSize(), 12.0);
        QCOMPARE(f.foreground().color(), QColor(90, 90, 90));
    }

    void selectionMembers()
    {
        RichTextBox box;
        box.setTwipsPerUnit(1);
        box.setText(QStringLiteral("Hier einfügen und mehr"));
        box.setSelStart(5);
        box.setSelLength(8);
        QCOMPARE(box.selText(), QStringLiteral("einfügen"));
        box.setSelText(QStringLiteral("Neues\r\nZeile"));
        QCOMPARE(box.text(), QStringLiteral("Hier Neues\r\nZeile und mehr"));
        QCOMPARE(box.selLength(), 0);
        QCOMPARE(box.selStart(), 16); // behind the inserted text, the paragraph mark counting once
        box.setSelStart(0);
        box.setSelLength(10000); // clamped to the end
        // characterCount() includes the final paragraph mark, which cannot be selected: 26 - 1 =
        // 25 here.
        QCOMPARE(box.selLength(), box.document()->characterCount() - 1);
        box.setSelLeftIndent(150);
        QCOMPARE(box.selLeftIndent(), 150.0);
        box.setBoxWidth(1500);
        // 1500 units of one twip, at 15 twips per pixel.
        QCOMPARE(box.width(), 100);
    }

    void replacedDocumentsAreFreed()
    {
        // Bytes that turn out not to be rich text bring the earlier content back as a
        // document of its own; the one it replaces must go, not pile up in the box.
        RichTextBox box;
        const QString datei = write(QStringLiteral("frei.rtf"), fixtureRtf());
        const QByteArray kaputt("{\\rtf1\\ansi \x01\x02\x03\x00\x00\xff", 18);
        const QString kaputtDatei = write(QStringLiteral("kaputt-frei.rtf"), kaputt);
        // Each round goes through loading, setting and both failures, so even a single document
        // left over per round would show as 20 or more at the end.
        for (int i = 0; i < 20; ++i) {
            box.setText(QStringLiteral("eins"));
            QVERIFY(box.loadFile(datei));
            QVERIFY(box.setTextRTF(fixtureRtf()));
            box.setText(QStringLiteral("zwei"));
            QVERIFY(!box.loadFile(kaputtDatei));
            QVERIFY(!box.setTextRTF(kaputt));
            QCOMPARE(box.text(), QStringLiteral("zwei"));
        }
        QCOMPARE(box.findChildren<QTextDocument*>(Qt::FindDirectChildrenOnly).size(), 1);
    }

    void textDecoding()
    {
        QCOMPARE(rtf::decodeWindows1252("\x80\x8a\x9f\xe4\xff"), QStringLiteral("€ŠŸäÿ"));
        QCOMPARE(rtf::decodePlainText("\xef\xbb\xbf"
                                      "abc"),
                 QStringLiteral("abc"));
        QCOMPARE(rtf::decodePlainText("\xc3\xa4"), QStringLiteral("ä"));
        // A lead byte with nothing after it is not UTF-8, so it is read as Windows-1252, where c3
        // is Ã.
        QCOMPARE(rtf::decodePlainText("\xc3"), QStringLiteral("Ã"));
    }
};

// Because the class with Q_OBJECT stands in this .cpp, its moc output has to be included here,
// after the class.
QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
