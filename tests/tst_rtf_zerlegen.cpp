// The tokenizer that the RTF reader and the properties scan share: which tokens it makes of
// the bytes, and the limits that keep a hostile file cheap.
#include "rtf/RtfTokenizer.h"

#include <QTest>

using rtf::detail::Token;
using rtf::detail::Tokenizer;
using rtf::detail::TokenKind;

namespace {

// The size is passed on its own, so zero bytes in binary data survive; each byte becomes two
// digits, as in 7b7d5c for {}\.
QByteArray hex(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())).toHex(); }

// The tokens of bytes as one line. The caller's part of the fallback after \u is played
// as a reader plays it: \ucN sets the count, \u asks for it.
QByteArray tokens(const QByteArray& bytes)
{
    Tokenizer tokenizer(bytes);
    QByteArrayList out;
    int32_t uc = 1;
    for (Token t = tokenizer.next(); t.kind != TokenKind::End; t = tokenizer.next()) {
        switch (t.kind) {
        // The "!" marks a brace beyond the depth limit, whose token comes with kept false.
        case TokenKind::GroupOpen: out << (t.kept ? "{" : "{!"); break;
        case TokenKind::GroupClose: out << (t.kept ? "}" : "}!"); break;
        case TokenKind::Word: {
            QByteArray w = QByteArray(t.star ? "*" : "") + QByteArray(t.text.data(), qsizetype(t.text.size()));
            // The "=" appears only when a number was written, so \b gives "b" and \b0 gives "b=0".
            if (t.hasParam)
                w += '=' + QByteArray::number(t.param);
            out << w;
            // The skip must be requested before the loop calls next() again, or the fallback would
            // already come out as a token.
            if (t.text == "uc")
                uc = t.param;
            else if (t.text == "u")
                tokenizer.skipFallback(uc);
            break;
        }
        case TokenKind::Symbol: out << "S:" + QByteArray(1, t.symbol); break;
        case TokenKind::Hex: out << "X:" + QByteArray::number(t.byte, 16); break;
        case TokenKind::Bin: out << "B:" + hex(t.text); break;
        case TokenKind::Text: out << "T:" + QByteArray(t.text.data(), qsizetype(t.text.size())); break;
        // The cast prints the byte's value from 0 to 255 even where char is signed.
        case TokenKind::ControlByte: out << "C:" + QByteArray::number(uchar(t.symbol), 16); break;
        case TokenKind::End: break;
        }
    }
    return out.join(' ');
}

} // namespace

class TstRtfZerlegen : public QObject {
    Q_OBJECT

private slots:
    void zerlegen_data();
    void zerlegen();
    void tiefenGrenze();
};

void TstRtfZerlegen::zerlegen_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("erwartet");

    QTest::newRow("Gruppen, Wörter, Zeichen")
        << QByteArray("{\\rtf1\\b Hallo\\'e4;\\~\\{}") << QByteArray("{ rtf=1 b T:Hallo X:e4 T:; S:~ S:{ }");
    // \* makes no token of its own but sets star on the next word. The first space after -12 ends
    // the word and the second is text; a minus without digits is no number and stays as "T:-".
    QTest::newRow("Stern, negative Zahl, Leerzeichen gehört zum Wort")
        << QByteArray("{\\*\\foo-12  x\\li-\\b0}") << QByteArray("{ *foo=-12 T: x li T:- b=0 }");
    QTest::newRow("Zahl wird auf 32 Bit begrenzt")
        << QByteArray("\\fs99999999999999 \\fs-99999999999999") << QByteArray("fs=2147483647 fs=-2147483648");
    // With 33 letters the name comes out empty, yet the number 7 and the space after it are still
    // consumed as part of the word.
    QTest::newRow("Wort mit 32 Buchstaben, mit 33 namenlos")
        << QByteArray("\\" + QByteArray(32, 'a') + " \\" + QByteArray(33, 'a') + "7 x")
        << QByteArray(QByteArray(32, 'a') + " =7 T:x");
    // CR and LF give no token but still split the text, so c and d arrive separately.
    QTest::newRow("Text endet an ; und Tabulator, CR und LF fallen weg")
        << QByteArray("a;b\tc\r\nd") << QByteArray("T:a T:; T:b T:\t T:c T:d");
    QTest::newRow("Steuerbyte") << QByteArray("a\x01z") << QByteArray("T:a C:1 T:z");
    // One hex digit is enough for a byte; with none, \' vanishes and the z stays text.
    QTest::newRow("\\' mit einer Ziffer, ohne Ziffer") << QByteArray("\\'4g\\'z") << QByteArray("X:4 T:g T:z");
    QTest::newRow("\\bin: Daten samt Klammern, gekappt am Ende")
        << QByteArray("\\bin3 {}\\x\\bin9 ab") << QByteArray("B:7b7d5c T:x B:6162");
    // The space after 8226 belongs to the word and is not counted; a and b are dropped, leaving "
    // c".
    QTest::newRow("\\uc2: zwei Ersatzbytes fallen weg")
        << QByteArray("\\uc2\\u8226 ab c") << QByteArray("uc=2 u=8226 T: c");
    // \bin2 counts once together with its data xy, so only z is left.
    QTest::newRow("\\' und \\bin zählen je ein Ersatzzeichen")
        << QByteArray("\\u8226\\'95x\\u8226\\bin2 xyz") << QByteArray("u=8226 T:x u=8226 T:z");
    // \tab ends the skip and is itself delivered, so x survives; \b is swallowed as the one
    // fallback character, so y survives.
    QTest::newRow("Umbruch beendet die Ersatzzeichen")
        << QByteArray("\\u8226\\tab x\\u8226\\b y") << QByteArray("u=8226 tab T:x u=8226 T:y");
    QTest::newRow("Klammer beendet die Ersatzzeichen") << QByteArray("{\\u8226}x") << QByteArray("{ u=8226 } T:x");
}

void TstRtfZerlegen::zerlegen()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, erwartet);
    QCOMPARE(tokens(bytes), erwartet);
}

void TstRtfZerlegen::tiefenGrenze()
{
    // Braces beyond the limit come as tokens that are not kept, and close in the same order.
    const size_t n = rtf::detail::kMaxDepth + 3;
    // The \* stands at the deepest point, directly before the first closing brace, and must yield
    // no token there.
    const QByteArray bytes = QByteArray(qsizetype(n), '{') + "\\*" + QByteArray(qsizetype(n), '}') + "\\x";
    Tokenizer tokenizer(bytes);
    size_t kept = 0, ignored = 0;
    for (size_t i = 0; i < n; ++i) {
        const Token t = tokenizer.next();
        QCOMPARE(t.kind, TokenKind::GroupOpen);
        ++(t.kept ? kept : ignored);
    }
    QCOMPARE(kept, rtf::detail::kMaxDepth);
    QCOMPARE(ignored, size_t(3));
    // The depth counts only kept groups, so the three surplus braces did not raise it.
    QCOMPARE(tokenizer.depth(), rtf::detail::kMaxDepth);
    for (size_t i = 0; i < n; ++i) {
        const Token t = tokenizer.next();
        QCOMPARE(t.kind, TokenKind::GroupClose);
        // The innermost groups close first, so closings 0 to 2 belong to the surplus braces and
        // those from 3 on to kept ones.
        QCOMPARE(t.kept, i >= 3);
    }
    QCOMPARE(tokenizer.depth(), size_t(0));
    const Token last = tokenizer.next();
    QCOMPARE(last.kind, TokenKind::Word);
    QVERIFY(!last.star); // a brace ends a pending \*
    QCOMPARE(tokenizer.next().kind, TokenKind::End);
}

QTEST_APPLESS_MAIN(TstRtfZerlegen)
#include "tst_rtf_zerlegen.moc"
