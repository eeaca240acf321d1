// Reads the assembled data folder through the program's own loading code, so
// that a card text, legend, caption or template the program would show wrongly
// (or not at all) fails here rather than in front of a user.
#include "rtf/RtfReader.h"
#include "rtf/TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

namespace {

QString texteDir() { return QStringLiteral(VELMORA_APPDIR "/texte"); }

QByteArray readBytes(const QString& name)
{
    QFile f(QDir(texteDir()).filePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

struct Loaded {
    bool ok = false;
    QString error;
    QString text;
};

// Card texts and templates may be rich text or plain text; the program's text
// boxes decide by the opening bytes and read plain text with unified line ends,
// and so does this.
Loaded loadText(const QByteArray& bytes)
{
    if (!rtf::looksLikeRtf(bytes)) {
        QString t = rtf::decodePlainText(bytes);
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return {true, {}, t};
    }
    QTextDocument doc;
    const rtf::ReadResult r = rtf::read(bytes, doc);
    return {r.ok, r.error, doc.toPlainText()};
}

Loaded loadRtf(const QByteArray& bytes)
{
    if (!rtf::looksLikeRtf(bytes))
        return {false, QStringLiteral("keine RTF-Datei"), {}};
    return loadText(bytes);
}

// The program's writer and the hand-made files share one rule: RTF stays 7-bit,
// every other character is escaped, so no code page can garble it.
bool isSevenBit(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QStringList lines(const QString& text) { return text.split(QLatin1Char('\n')); }

// Numbers at the start of lines like "3 – Zukunft" or "Position 3 – Zukunft:",
// with what follows the dash, in the order they appear.
QList<QPair<int, QString>> numberedLines(const QString& text, const QRegularExpression& re)
{
    QList<QPair<int, QString>> out;
    for (const QString& line : lines(text)) {
        const auto m = re.match(line);
        if (m.hasMatch())
            out.append({m.captured(1).toInt(), m.captured(2).trimmed()});
    }
    return out;
}

const QRegularExpression kLegendLine(QStringLiteral(R"(^\s*(\d+)\s*[–-]\s*(.*)$)"));
const QRegularExpression kTemplateLine(QStringLiteral(R"(^\s*Position (\d+)\s*[–-]\s*(.*):\s*$)"));
const QString kMarker = QStringLiteral("***Hier einfügen***");

struct Pattern {
    int number;
    const char* stem;
    const char* name;
    int positions;
};

// The seven patterns in button order: the caption file is numbered, legend and
// template are named by the stem.
const Pattern kPatterns[] = {
    {1, "3karten", "3 Karten", 3},           {2, "beziehung", "Beziehung", 5}, {3, "absichten", "Absichten", 6},
    {4, "blinderfleck", "Blinder Fleck", 4}, {5, "fegefeuer", "Fegefeuer", 4}, {6, "kleineskreuz", "Kleines Kreuz", 4},
    {7, "pyramide", "Pyramide", 9},
};

// The caption each card text must carry, as the card menus name the cards.
QStringList cardCaptions()
{
    QStringList c;
    const char* suits[] = {"Kelche", "Scheiben", "Schwerter", "Stäbe"};
    const char* pips[4][9] = {
        {"Liebe", "Fülle", "Üppigkeit", "Enttäuschung", "Genuss", "Verderbnis", "Trägheit", "Freude", "Sattheit"},
        {"Wechsel", "Arbeit", "Macht", "Quälerei", "Erfolg", "Fehlschlag", "Umsicht", "Gewinn", "Reichtum"},
        {"Frieden", "Kummer", "Waffenruhe", "Niederlage", "Wissenschaft", "Vergeblichkeit", "Einmischung",
         "Grausamkeit", "Untergang"},
        {"Herrschaft", "Tugend", "Vollendung", "Streben", "Sieg", "Tapferkeit", "Schnelligkeit", "Stärke",
         "Unterdrückung"},
    };
    for (int s = 0; s < 4; ++s) {
        const QString suit = QString::fromUtf8(suits[s]);
        c << QStringLiteral("As der %1").arg(suit);
        for (int rank = 2; rank <= 10; ++rank)
            c << QStringLiteral("%1 %2 (%3)").arg(rank).arg(suit, QString::fromUtf8(pips[s][rank - 2]));
        for (const char* court : {"Prinzessin", "Königin", "Prinz", "Ritter"})
            c << QStringLiteral("%1 der %2").arg(QString::fromUtf8(court), suit);
    }
    c << QStringLiteral("0. Der Narr") << QStringLiteral("1. Der Magier") << QStringLiteral("2. Die Hohepriesterin")
      << QStringLiteral("3. Die Herrscherin")
      << QStringLiteral("4.. Der Herrscher") // two full stops, as the menu has it
      << QStringLiteral("5. Der Hierophant") << QStringLiteral("6. Die Liebenden") << QStringLiteral("7. Der Wagen")
      << QStringLiteral("8. Ausgleichung") << QStringLiteral("9. Der Eremit") << QStringLiteral("10. Glück")
      << QStringLiteral("11. Kraft") << QStringLiteral("12. Der Gehängte") << QStringLiteral("13. Tod")
      << QStringLiteral("14. Kunst") << QStringLiteral("15. Der Teufel") << QStringLiteral("16. Der Turm")
      << QStringLiteral("17. Der Stern") << QStringLiteral("18. Der Mond") << QStringLiteral("19. Die Sonne")
      << QStringLiteral("20. Das Aeon") << QStringLiteral("21. Das Universum");
    return c;
}

} // namespace

class TstDatenordner : public QObject {
    Q_OBJECT

private slots:
    void captionTableIsComplete();
    void cardText_data();
    void cardText();
    void legend_data();
    void legend();
    void readingTemplate_data();
    void readingTemplate();
    void patternCaption_data();
    void patternCaption();
    void manual_data();
    void manual();
};

// A typo in the table would make every card test below check the wrong thing.
void TstDatenordner::captionTableIsComplete()
{
    const QStringList c = cardCaptions();
    QCOMPARE(c.size(), 78);
    QCOMPARE(c.at(0), QStringLiteral("As der Kelche"));
    QCOMPARE(c.at(1), QStringLiteral("2 Kelche (Liebe)"));
    QCOMPARE(c.at(55), QStringLiteral("Ritter der Stäbe"));
    QCOMPARE(c.at(60), QStringLiteral("4.. Der Herrscher"));
    QCOMPARE(c.at(77), QStringLiteral("21. Das Universum"));
}

void TstDatenordner::cardText_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("caption");
    const QStringList c = cardCaptions();
    for (int n = 1; n <= c.size(); ++n)
        QTest::addRow("text%d", n) << n << c.at(n - 1);
}

void TstDatenordner::cardText()
{
    QFETCH(int, n);
    QFETCH(QString, caption);
    const QByteArray bytes = readBytes(QStringLiteral("text%1.txt").arg(n));
    QVERIFY2(!bytes.isEmpty(), "card text missing or empty");
    const Loaded t = loadText(bytes);
    QVERIFY2(t.ok, qPrintable(t.error));
    QVERIFY(!t.text.trimmed().isEmpty());
    QVERIFY2(t.text.contains(caption), qPrintable(QStringLiteral("caption \"%1\" not in text").arg(caption)));
}

static void addPatternRows()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("positions");
    for (const Pattern& p : kPatterns)
        QTest::addRow("%s", p.stem) << QString::fromLatin1(p.stem) << QString::fromUtf8(p.name) << p.positions;
}

void TstDatenordner::legend_data() { addPatternRows(); }

void TstDatenordner::legend()
{
    QFETCH(QString, stem);
    QFETCH(QString, name);
    QFETCH(int, positions);
    const QByteArray bytes = readBytes(QStringLiteral("leg-%1.txt").arg(stem));
    QVERIFY(isSevenBit(bytes));
    const Loaded t = loadRtf(bytes);
    QVERIFY2(t.ok, qPrintable(t.error));

    // The legend is titled like the pattern's button.
    QCOMPARE(t.text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed(), name);

    // One line per position, 1 to n in order, so the legend matches the frames.
    const auto numbered = numberedLines(t.text, kLegendLine);
    QCOMPARE(numbered.size(), positions);
    for (int k = 1; k <= positions; ++k) {
        QCOMPARE(numbered.at(k - 1).first, k);
        QVERIFY(!numbered.at(k - 1).second.isEmpty());
    }
    QVERIFY(!t.text.contains(kMarker));
}

void TstDatenordner::readingTemplate_data() { addPatternRows(); }

void TstDatenordner::readingTemplate()
{
    QFETCH(QString, stem);
    QFETCH(QString, name);
    QFETCH(int, positions);
    const QByteArray bytes = readBytes(QStringLiteral("vorlage-%1.txt").arg(stem));
    QVERIFY(!bytes.isEmpty());
    if (rtf::looksLikeRtf(bytes))
        QVERIFY(isSevenBit(bytes));
    const Loaded t = loadText(bytes);
    QVERIFY2(t.ok, qPrintable(t.error));
    const QStringList ls = lines(t.text);

    QCOMPARE(ls.value(0).trimmed(), QStringLiteral("Tarotlegung: %1").arg(name));
    QVERIFY(ls.contains(QStringLiteral("Thema: ")) || ls.contains(QStringLiteral("Thema:")));
    QVERIFY(ls.contains(QStringLiteral("Datum: ")) || ls.contains(QStringLiteral("Datum:")));

    // Each position heading is followed by its own marker, and there is no spare
    // marker a user could fill by mistake.
    QCOMPARE(t.text.count(kMarker), positions);
    const auto numbered = numberedLines(t.text, kTemplateLine);
    QCOMPARE(numbered.size(), positions);
    int k = 0;
    for (int i = 0; i < ls.size(); ++i) {
        if (!kTemplateLine.match(ls.at(i)).hasMatch())
            continue;
        ++k;
        QCOMPARE(numbered.at(k - 1).first, k);
        QCOMPARE(ls.value(i + 1).trimmed(), kMarker);
    }

    // The template names the positions exactly as the legend beside the table does.
    const Loaded legend = loadRtf(readBytes(QStringLiteral("leg-%1.txt").arg(stem)));
    QVERIFY2(legend.ok, qPrintable(legend.error));
    const auto legendLines = numberedLines(legend.text, kLegendLine);
    QCOMPARE(legendLines.size(), positions);
    for (int j = 0; j < positions; ++j)
        QCOMPARE(numbered.at(j).second, legendLines.at(j).second);

    // The summary comes after the last position, and the program appends its
    // footer to the plain text, which must end with a line break to keep it apart.
    const int summary = t.text.indexOf(QStringLiteral("Gesamtdeutung:"));
    QVERIFY(summary > t.text.lastIndexOf(kMarker));
    QVERIFY(t.text.endsWith(QLatin1Char('\n')));
}

void TstDatenordner::patternCaption_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");
    for (const Pattern& p : kPatterns)
        QTest::addRow("opt-%d", p.number) << p.number << QString::fromUtf8(p.name);
}

void TstDatenordner::patternCaption()
{
    QFETCH(int, n);
    QFETCH(QString, name);
    const QByteArray bytes = readBytes(QStringLiteral("opt-%1.txt").arg(n));
    // One line ended the Windows way; a second line or a bare LF would show up
    // on the button.
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), 1);
    QCOMPARE(bytes.count('\r'), 1);
    QCOMPARE(rtf::decodeWindows1252(bytes.chopped(2)), name);
    // The button is 161 pixels wide.
    QVERIFY(name.size() <= 20);
}

void TstDatenordner::manual_data()
{
    QTest::addColumn<QString>("term");
    for (const char* term :
         {"LEGUNG LADEN", "LEGUNG SPEICHERN", "MISCHEN", "EDITOR", "KARTENTEXT EINFÜGEN", "THEMA EINFÜGEN",
          "DATUM + ZEIT", "DRUCKEN", "BEENDEN", "***Hier einfügen***", "legungen", "Bitte Thema eingeben"})
        QTest::newRow(term) << QString::fromUtf8(term);
}

// The manual names every button the way the program labels it, so a user can
// find what it describes.
void TstDatenordner::manual()
{
    QFETCH(QString, term);
    const QByteArray bytes = readBytes(QStringLiteral("anleitung.rtf"));
    QVERIFY(isSevenBit(bytes));
    const Loaded t = loadRtf(bytes);
    QVERIFY2(t.ok, qPrintable(t.error));
    QVERIFY2(t.text.contains(term), qPrintable(term));
}

QTEST_MAIN(TstDatenordner)
#include "tst_datenordner.moc"
