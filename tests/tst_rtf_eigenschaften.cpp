// Custom document properties in RTF: written as Word writes them, read from Word's and
// LibreOffice's files, and back the same through our writer and reader.
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "support/Rtf.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

class TstRtfEigenschaften : public QObject {
    Q_OBJECT

private slots:
    void propertiesRoundTrip_data();
    void propertiesRoundTrip();
    void propertiesAsWordWritesThem();
    void readProperties_data();
    void readProperties();
};

// ---- custom document properties -------------------------------------------------------------

void TstRtfEigenschaften::propertiesRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("written"); // how the value goes into the file
    // A value becomes type 3, a number, if it is a whole number that reads back as the same text;
    // other values go out as type 30, text.
    QTest::newRow("whole number") << QStringLiteral("3") << QByteArray("\\proptype3{\\staticval 3}");
    QTest::newRow("negative number") << QStringLiteral("-12") << QByteArray("\\proptype3{\\staticval -12}");
    // As a number 007 would come back as 7, so the zeros force the text type.
    QTest::newRow("leading zero stays text") << QStringLiteral("007") << QByteArray("\\proptype30{\\staticval 007}");
    // 4294967296 is 2 to the power of 32, one more than even an unsigned 32-bit number can hold.
    QTest::newRow("beyond 32 bits stays text")
        << QStringLiteral("4294967296") << QByteArray("\\proptype30{\\staticval 4294967296}");
    QTest::newRow("list of positions") << QStringLiteral("1:18:offen;2:5:verdeckt")
                                       << QByteArray("\\proptype30{\\staticval 1:18:offen;2:5:verdeckt}");
    QTest::newRow("umlauts as hex") << QStringLiteral("Größe") << QByteArray("{\\staticval Gr\\'f6\\'dfe}");
    QTest::newRow("other characters as \\u")
        << QStringLiteral("Ω und 😀") << QByteArray("{\\staticval \\u937? und \\u-10179?\\u-8704?}");
    QTest::newRow("braces and backslash") << QStringLiteral("{a\\b}") << QByteArray("{\\staticval \\{a\\\\b\\}}");
    // A bare line break in RTF source is ignored by readers, so it has to be written as a
    // character number to survive.
    QTest::newRow("line break and tab") << QStringLiteral("a\nb\tc") << QByteArray("{\\staticval a\\u10?b\\u9?c}");
    QTest::newRow("empty") << QString() << QByteArray("\\proptype30{\\staticval }");
}

void TstRtfEigenschaften::propertiesRoundTrip()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, written);
    QTextDocument in;
    QTextCursor(&in).insertText(QStringLiteral("Die Karten liegen."));
    // The value under test stands between two others, so a brace or escape that goes wrong in it
    // would also spoil the entry behind it. Its name has an umlaut, as names need escaping too.
    const rtf::DocumentProperties props{{QStringLiteral("Velmora-Legemuster"), QStringLiteral("3")},
                                        {QStringLiteral("Wert ä"), value},
                                        {QStringLiteral("Velmora-Positionen"), QStringLiteral("1:18:offen")}};
    const QByteArray bytes = rtf::write(in, props);
    QVERIFY2(bytes.contains(written), bytes.constData());
    // The cast matters where char is signed: the byte 0xF6 would be -10 there, less than 0x80, and
    // would slip through.
    for (char ch : bytes)
        QVERIFY2(static_cast<unsigned char>(ch) < 0x80, "the writer must stay in 7-bit ASCII");

    QTextDocument out;
    const rtf::ReadResult r = rtf::read(bytes, out);
    QVERIFY(r.ok);
    QCOMPARE(r.properties, props);
    // The scan without a document must find the same list as the full read.
    QCOMPARE(rtf::readProperties(bytes), props);
    QCOMPARE(rtf::propertyValue(r.properties, u"Wert ä"), value);
    // A name that is not in the list gives a null string.
    QVERIFY(rtf::propertyValue(r.properties, u"Fehlt").isNull());
    QCOMPARE(rawText(out), QStringLiteral("Die Karten liegen.")); // none of it shows in the text
}

void TstRtfEigenschaften::propertiesAsWordWritesThem()
{
    QTextDocument doc;
    const QByteArray bytes =
        rtf::write(doc, {{QStringLiteral("Velmora-Legemuster"), QStringLiteral("3")},
                         {QStringLiteral("Velmora-Positionen"), QStringLiteral("1:18:offen;2:5:verdeckt")}});
    // The type word stands between the name's group and the value's group, and entries follow one
    // another without a separator. This check also proves that the group exists, which the
    // comparison of positions after it relies on.
    QVERIFY2(bytes.contains("{\\*\\userprops {\\propname Velmora-Legemuster}\\proptype3{\\staticval 3}"
                            "{\\propname Velmora-Positionen}\\proptype30{\\staticval 1:18:offen;2:5:verdeckt}}"),
             bytes.constData());
    // in the header, before the body's first paragraph
    QVERIFY(bytes.indexOf("\\userprops") < bytes.indexOf("\\viewkind4"));
    QVERIFY(!rtf::write(doc, {}).contains("userprops"));
    // An entry without a name is dropped, and as nothing else is left, the whole group goes with
    // it.
    QVERIFY(!rtf::write(doc, {{QString(), QStringLiteral("ohne Namen")}}).contains("userprops"));
}

void TstRtfEigenschaften::readProperties_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // name=value, in the file's order
    QTest::newRow("LibreOffice") << readFile(fixture(QStringLiteral("libreoffice-eigenschaften.rtf")))
                                 << QStringList{QStringLiteral("Fragesteller=Jürgen Größe – „Ω“"),
                                                QStringLiteral("Velmora-Legemuster=3"),
                                                QStringLiteral("Velmora-Positionen=1:18:offen;2:5:verdeckt")};
    // Number, yes/no and date arrive as the text in \staticval, so yes is "1". The bookmark in
    // \linkval is not part of the value and adds no entry.
    QTest::newRow("Word: link, number, yes/no, date")
        << QByteArray(
               "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Calibri;}}{\\info{\\title T}}"
               "{\\*\\userprops {\\propname Quelle}\\proptype30{\\staticval Kapitel}{\\linkval _Ref1}"
               "{\\propname Anzahl}\\proptype3{\\staticval 42}{\\propname Fertig}\\proptype11{\\staticval 1}"
               "{\\propname Am}\\proptype64{\\staticval 2026-12-13T10:00:00Z}}\\paperw11906\\pard\\plain Text\\par}")
        << QStringList{QStringLiteral("Quelle=Kapitel"), QStringLiteral("Anzahl=42"), QStringLiteral("Fertig=1"),
                       QStringLiteral("Am=2026-12-13T10:00:00Z")};
    QTest::newRow("code page of the document and two fallback bytes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251\\uc2{\\*\\userprops{\\propname \\'c8\\'ec\\'ff}\\proptype30"
                      "{\\staticval \\u1071\\'3f\\'3f!}}\\pard x}")
        << QStringList{QStringLiteral("Имя=Я!")};
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\\rtf1{\\*\\userprops{\\propname A}\\proptype3"
                                                   "{\\staticval 1}}\\pard x}")
                                     << QStringList{QStringLiteral("A=1")};
    // The next \propname ends A before any value came, and the 2 must not be credited to A.
    QTest::newRow("a name without a value is left out")
        << QByteArray("{\\rtf1{\\*\\userprops{\\propname A}{\\propname B}{\\staticval 2}}}")
        << QStringList{QStringLiteral("B=2")};
    // The input stops in the middle of B's value. What was read up to there counts, so B is kept
    // as "zw".
    QTest::newRow("cut inside the group keeps what is complete")
        << QByteArray("{\\rtf1{\\*\\userprops{\\propname A}\\proptype3{\\staticval 1}{\\propname B}{\\staticval zw")
        << QStringList{QStringLiteral("A=1"), QStringLiteral("B=zw")};
    QTest::newRow("only the first group") << QByteArray("{\\rtf1{\\*\\userprops{\\propname A}{\\staticval 1}}"
                                                        "{\\*\\userprops{\\propname B}{\\staticval 2}}}")
                                          << QStringList{QStringLiteral("A=1")};
    // \pard has begun the body by then, and the search for properties ends with the header.
    QTest::newRow("a group in the body is text's business, not a property")
        << QByteArray("{\\rtf1\\pard Text{\\*\\userprops{\\propname A}{\\staticval 1}}}") << QStringList{};
    // The three braces after \bin3 are data. Counted as groups they would upset the nesting, and
    // the properties behind them would be missed.
    QTest::newRow("binary data does not end the scan")
        << QByteArray("{\\rtf1{\\*\\blipuid\\bin3 {{{}{\\*\\userprops{\\propname A}{\\staticval 1}}}")
        << QStringList{QStringLiteral("A=1")};
    QTest::newRow("no RTF") << QByteArray("{\\*\\userprops{\\propname A}{\\staticval 1}}") << QStringList{};
    QTest::newRow("none") << readFile(fixture(QStringLiteral("word-magier.rtf"))) << QStringList{};
}

void TstRtfEigenschaften::readProperties()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    // The last row expects an empty list, which empty input would give as well, so a fixture that
    // yields no bytes has to fail here.
    QVERIFY(!bytes.isEmpty());
    QStringList got;
    for (const rtf::DocumentProperty& p : rtf::readProperties(bytes))
        got << p.name + u'=' + p.value;
    QCOMPARE(got, expected);
    // One row is deliberately no RTF, and the full reader, which must report success below, is
    // asked only about input that looks like it.
    if (rtf::looksLikeRtf(bytes)) {
        QTextDocument doc;
        const rtf::ReadResult r = rtf::read(bytes, doc);
        QVERIFY(r.ok);
        QCOMPARE(r.properties, rtf::readProperties(bytes));
    }
}

QTEST_MAIN(TstRtfEigenschaften)
#include "tst_rtf_eigenschaften.moc"
