// A deck's pictures as the import makes them: fitted at their aspect into the card's frame
// with transparent margins, at the viewer's and the table's size and twice the pixels, a
// photo taken on its side stood upright, and what a file cut short looks like in each format.
#include "catalogue/Deckbilder.h"
#include "catalogue/Deckimport.h"
#include "catalogue/Kartendeck.h"
#include "support/Testdeck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

QByteArray kodiert(const QImage& bild, const char* format)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    if (!bild.save(&b, format))
        qFatal("cannot encode %s", format);
    return bytes;
}

void schreiben(const QString& pfad, const QByteArray& bytes)
{
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(pfad));
    f.write(bytes);
}

// A JPEG with the EXIF orientation tag, as a camera held on its side writes it: 6 means
// the picture is to be turned a quarter clockwise.
QByteArray mitAusrichtung(const QByteArray& jpeg, quint16 ausrichtung)
{
    QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    exif += char(ausrichtung >> 8);
    exif += char(ausrichtung & 0xFF);
    exif += QByteArray("\0\0\0\0\0\0", 6);
    QByteArray segment("\xFF\xE1", 2);
    const int laenge = int(exif.size()) + 2;
    segment += char(laenge >> 8);
    segment += char(laenge & 0xFF);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

// Left half red, right half blue: which way a picture stands shows in its corners.
QImage zweifarbig(QSize groesse)
{
    QImage bild(groesse, QImage::Format_RGB32);
    bild.fill(Qt::red);
    for (int y = 0; y < groesse.height(); ++y)
        for (int x = groesse.width() / 2; x < groesse.width(); ++x)
            bild.setPixel(x, y, qRgb(0, 0, 255));
    return bild;
}

bool aehnlich(QRgb a, QColor b)
{
    return qAbs(qRed(a) - b.red()) + qAbs(qGreen(a) - b.green()) + qAbs(qBlue(a) - b.blue()) < 40;
}

// The rows and columns of the picture that hold anything at all.
QRect gedeckt(const QImage& bild)
{
    QRect r;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            if (qAlpha(bild.pixel(x, y)) > 0)
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

class TstDeckbilder : public QObject {
    Q_OBJECT

private slots:
    // Any size, any aspect: the frame's size exactly, the picture centred at its own aspect,
    // the rest transparent.
    void einpassenHaeltDasSeitenverhaeltnis_data()
    {
        QTest::addColumn<QSize>("quelle");
        QTest::addColumn<QSize>("rahmen");
        QTest::addColumn<QRect>("bild");
        QTest::newRow("breit: Ränder oben und unten") << QSize(400, 200) << QSize(250, 389) << QRect(0, 132, 250, 125);
        QTest::newRow("schmal: Ränder links und rechts") << QSize(100, 400) << QSize(250, 389) << QRect(76, 0, 97, 389);
        QTest::newRow("klein wird groß") << QSize(25, 39) << QSize(500, 778) << QRect(1, 0, 498, 778);
        QTest::newRow("Tischkarte aus einem Foto") << QSize(3000, 4000) << QSize(50, 78) << QRect(0, 6, 50, 66);
        QTest::newRow("doppelt so viele Pixel") << QSize(3000, 4000) << QSize(100, 156) << QRect(0, 11, 100, 133);
    }

    void einpassenHaeltDasSeitenverhaeltnis()
    {
        QFETCH(QSize, quelle);
        QFETCH(QSize, rahmen);
        QFETCH(QRect, bild);
        QImage q(quelle, QImage::Format_RGB32);
        q.fill(Qt::darkCyan);
        const QImage e = deckbilder::einpassen(q, rahmen);
        QCOMPARE(e.size(), rahmen);
        QCOMPARE(gedeckt(e), bild);
        QCOMPARE(qAlpha(e.pixel(0, 0)) == 0, bild.topLeft() != QPoint(0, 0));
        // The PNG keeps the margins transparent, and a picture without margins needs no alpha.
        const QImage png = QImage::fromData(deckbilder::alsPng(e));
        QCOMPARE(png.size(), rahmen);
        QCOMPARE(png.hasAlphaChannel(), bild.size() != rahmen);
        QCOMPARE(gedeckt(png.convertToFormat(QImage::Format_ARGB32)), bild);
    }

    // A photo is decoded no larger than needed and stands as the camera says.
    void lesenVerkleinertUndRichtetAuf_data()
    {
        QTest::addColumn<quint16>("ausrichtung");
        QTest::addColumn<QSize>("groesse");
        QTest::addColumn<bool>("rotLinks");
        QTest::newRow("ohne Angabe") << quint16(1) << QSize(500, 375) << true;
        // Turned a quarter clockwise, the left half comes to lie on top: red above blue.
        QTest::newRow("auf der Seite") << quint16(6) << QSize(500, 666) << false;
    }

    void lesenVerkleinertUndRichtetAuf()
    {
        QFETCH(quint16, ausrichtung);
        QFETCH(QSize, groesse);
        QFETCH(bool, rotLinks);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("foto.jpg"));
        schreiben(pfad, mitAusrichtung(kodiert(zweifarbig(QSize(4000, 3000)), "JPEG"), ausrichtung));
        const ui::Result<QImage> b = deckbilder::lesen(QFile::encodeName(pfad), QSize(500, 778));
        QVERIFY2(b, qPrintable(b ? QString() : b.failure().detail));
        QCOMPARE(b->size(), groesse);
        QCOMPARE(aehnlich(b->pixel(5, 5), Qt::red), true);
        QCOMPARE(aehnlich(b->pixel(b->width() - 5, 5), Qt::red), !rotLinks);
        QCOMPARE(aehnlich(b->pixel(5, b->height() - 5), Qt::red), rotLinks);
    }

    // A file cut short in any of the four formats is told apart from a whole one.
    void abgeschnitteneDateien_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QImage karte = kartenbild(QSize(90, 140), QStringLiteral("7"), Qt::yellow);
        for (const char* format : {"JPEG", "PNG", "GIF", "WEBP"}) {
            if (!QImageReader::supportedImageFormats().contains(QByteArray(format).toLower()))
                continue;
            // Qt writes no GIF; the program's own pictures are GIFs.
            QFile gif(QStringLiteral(VELMORA_APPDIR "/karten/karte7.gif"));
            const QByteArray ganz = qstrcmp(format, "GIF") == 0
                                        ? (gif.open(QIODevice::ReadOnly) ? gif.readAll() : QByteArray())
                                        : kodiert(karte, format);
            QTest::addRow("%s ganz", format) << ganz;
            QTest::addRow("%s halb", format) << ganz.left(ganz.size() / 2);
            QTest::addRow("%s ohne die letzten Bytes", format) << ganz.left(ganz.size() - 3);
        }
        // A progressive JPEG has several scans; only the end marker ends it.
        QByteArray progressiv;
        {
            QBuffer b(&progressiv);
            b.open(QIODevice::WriteOnly);
            QImageWriter w(&b, "jpeg");
            w.setProgressiveScanWrite(true);
            w.write(karte);
        }
        QTest::newRow("JPEG progressiv ganz") << progressiv;
        QTest::newRow("JPEG progressiv halb") << progressiv.left(progressiv.size() / 2);
        // Whatever a camera appends after the end marker does not make a picture incomplete.
        QTest::newRow("JPEG mit Anhang") << kodiert(karte, "JPEG") + QByteArray(5000, 'x');
    }

    void abgeschnitteneDateien()
    {
        QFETCH(QByteArray, bytes);
        const bool ganz = QString::fromLatin1(QTest::currentDataTag()).contains(QStringLiteral("ganz"))
                          || QString::fromLatin1(QTest::currentDataTag()).contains(QStringLiteral("Anhang"));
        QCOMPARE(deckbilder::vollstaendig(bytes), ganz);
        QTemporaryDir dir;
        const QString pfad = dir.filePath(QStringLiteral("bild"));
        schreiben(pfad, bytes);
        const ui::Result<QImage> b = deckbilder::lesen(QFile::encodeName(pfad), QSize(250, 389));
        QCOMPARE(b.ok(), ganz);
        if (!ganz)
            QVERIFY2(b.failure().detail.contains(QStringLiteral("abgeschnitten"))
                         || b.failure().detail.contains(QStringLiteral("beschädigt")),
                     qPrintable(b.failure().detail));
    }

    // The import writes every card at both sizes and twice the pixels, each fitted into
    // its frame; the back at the table's size. The description names what came.
    void derImportSchreibtJedeGroesse()
    {
        EigeneDatenordner ordner;
        QTemporaryDir quelle;
        QImage breit(600, 300, QImage::Format_RGB32);
        breit.fill(Qt::darkMagenta);
        schreiben(quelle.filePath(QStringLiteral("breit.png")), kodiert(breit, "PNG"));
        schreiben(quelle.filePath(QStringLiteral("back.jpg")), kodiert(zweifarbig(QSize(80, 120)), "JPEG"));
        Deckimport::Auftrag a;
        a.name = QStringLiteral("Formate");
        a.quellen[68] = QFile::encodeName(quelle.filePath(QStringLiteral("breit.png")));
        a.quellen[0] = QFile::encodeName(quelle.filePath(QStringLiteral("back.jpg")));
        Deckimport import(a);
        QSignalSpy ende(&import, &Deckimport::beendet);
        QVERIFY(import.starten(1));
        QVERIFY(ende.wait(60'000));
        QCOMPARE(ende.first().first().value<Deckimport::Ergebnis>().art, Deckimport::Ergebnis::Art::Fertig);

        const QString deck = ordner.decks() + QStringLiteral("/Formate");
        const struct {
            const char* datei;
            QSize groesse;
            QRect bild;
        } erwartet[] = {
            {"karten/karte68.png", {250, 389}, {0, 132, 250, 125}},
            {"karten/karte68@2x.png", {500, 778}, {0, 264, 500, 250}},
            {"kartens/karte68.png", {50, 78}, {0, 26, 50, 25}},
            {"kartens/karte68@2x.png", {100, 156}, {0, 53, 100, 50}},
            {"kartens/rueckseite.png", {50, 78}, {0, 1, 50, 75}},
            {"kartens/rueckseite@2x.png", {100, 156}, {0, 3, 100, 150}},
        };
        for (const auto& e : erwartet) {
            const QImage b =
                QImage(deck + QLatin1Char('/') + QLatin1String(e.datei)).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(b.size(), e.groesse);
            QCOMPARE(gedeckt(b), e.bild);
        }
        QCOMPARE(QDir(deck).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("deck.json"), QStringLiteral("karten"), QStringLiteral("kartens")}));
        const ui::Result<kartendeck::Deck> d = kartendeck::beschreibungLesen(deck);
        QVERIFY(d);
        QCOMPARE(d->bilder, (QList<int>{0, 68}));
    }
};

QTEST_MAIN(TstDeckbilder)
#include "tst_deckbilder.moc"
