// Pictures on screens of any device pixel ratio. Above 1 the viewer and the table
// show the files drawn at twice the pixels ("@2x"), at the size of the 1x pictures;
// at 1 they show the 1x files as they always did. CTest runs this program once as
// it is and once with QT_SCALE_FACTOR=2, and every test holds for both; so do an imported
// deck's pictures.
#include "app/MDIForm1.h"
#include "catalogue/Deckbilder.h"
#include "catalogue/Deckimport.h"
#include "catalogue/Deckzuordnung.h"
#include "catalogue/Kartendeck.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Testdeck.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/ErrorReport.h"
#include "ui/PictureBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testsupport::steuerelement;

namespace {

bool sharpScreen() { return qApp->devicePixelRatio() > 1; }

QImage pixels(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

QImage fileImage(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        qFatal("cannot read %s", qPrintable(path));
    return pixels(image);
}

// What a box must show for the picture "name" (without ".gif") on this screen.
QImage expected(const TestApp& app, const QString& name)
{
    return fileImage(app.path(name + (sharpScreen() ? "@2x.gif" : ".gif")));
}

void comparePicture(const PictureBox* box, const QImage& want, QSize logical)
{
    QVERIFY(box);
    const QPixmap& shown = box->picture();
    QCOMPARE(pixels(shown.toImage()), want);
    QCOMPARE(shown.devicePixelRatio(), want.size() == logical ? 1.0 : 2.0);
    QCOMPARE(shown.deviceIndependentSize().toSize(), logical);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Shows the picture "name" the way the program does: the large face through its
// menu item, the small face by turning card 5, the back through MISCHEN.
void show(MDIForm1& main, ui::MessageBoxes& messages, const QString& name)
{
    Form_kartenlegen* t = main.fensterKartenlegen();
    if (name == "karten/karte5")
        steuerelement<QAction>(&main, "karte", 5)->trigger();
    else if (name == "kartens/karte5")
        // Enter on the card runs the double-click's handler, with its guard.
        QTest::keyClick(steuerelement<Tischkarte>(t, "Pic", 5), Qt::Key_Return);
    else
        steuerelement<QPushButton>(t, "Com_mischen")->click();
}

// In an order where none undoes another: MISCHEN would turn card 5 back over.
const QStringList shownPictures = {"kartens/rueckseite", "karten/karte5", "kartens/karte5"};

const QSize large(250, 389);
const QSize small(50, 78);

} // namespace

class TestHochaufloesend : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInfo("device pixel ratio %g", qApp->devicePixelRatio()); }

    // The viewer's box keeps its size, and what it paints is the file itself,
    // pixel for pixel: on a 2x screen the 500 x 778 picture, not a blown-up 1x one.
    void viewerShowsTheCardAtItsSize()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_tarotkarte* v = main.fensterTarotkarte();
        steuerelement<QAction>(&main, "karte", 5)->trigger();

        comparePicture(steuerelement<PictureBox>(v, "Picture_karte"), expected(app, "karten/karte5"), large);
        QCOMPARE(steuerelement<PictureBox>(v, "Picture_karte")->size(), large);
        const QPixmap painted = steuerelement<PictureBox>(v, "Picture_karte")->grab();
        QCOMPARE(painted.devicePixelRatio(), qApp->devicePixelRatio());
        QCOMPARE(pixels(painted.toImage()), expected(app, "karten/karte5"));
        QVERIFY(app.seams.messages->shown.isEmpty());
    }

    void builtInPictures()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_tarotkarte* v = main.fensterTarotkarte();
        const QString at = sharpScreen() ? "@2x" : "";
        comparePicture(steuerelement<PictureBox>(v, "Picture_karte"), fileImage(":/bilder/karte1" + at + ".gif"),
                       large);
        comparePicture(steuerelement<PictureBox>(v, "symbol"), fileImage(":/bilder/logo" + at + ".gif"),
                       QSize(259, 287));
        QCOMPARE(steuerelement<PictureBox>(v, "symbol")->size(), QSize(259, 287));
    }

    // The table's cards take the size of their picture: 50 x 78 whatever the screen.
    void tableCardsKeepTheirSize()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_kartenlegen* t = main.fensterKartenlegen();
        const QImage back = expected(app, "kartens/rueckseite");
        for (int n = 1; n <= 78; ++n)
            comparePicture(steuerelement<Tischkarte>(t, "Pic", n), back, small);

        t->karte_aufdecken(9);
        comparePicture(steuerelement<Tischkarte>(t, "Pic", 9), expected(app, "kartens/karte9"), small);
        QCOMPARE(steuerelement<Tischkarte>(t, "Pic", 9)->size(), small);
        comparePicture(steuerelement<PictureBox>(main.fensterTarotkarte(), "Picture_karte"),
                       expected(app, "karten/karte9"), large);
        QVERIFY(app.seams.messages->shown.isEmpty());
    }

    // A 2x file that cannot serve is passed over in silence: the 1x file shows, as
    // it would on a 1x screen. Each row spoils the 2x files of all three kinds of picture.
    void unfitSharpFileFallsBack_data()
    {
        QTest::addColumn<QString>("breakage");
        for (const char* breakage : {"missing", "no picture", "cut short", "wrong size", "folder"})
            QTest::newRow(breakage) << QString::fromLatin1(breakage);
    }

    void unfitSharpFileFallsBack()
    {
        QFETCH(QString, breakage);
        TestApp app;
        for (const QString& name : shownPictures) {
            const QString sharp = name + "@2x.gif";
            QByteArray cut = fileBytes(app.path(sharp));
            cut.truncate(cut.size() / 3);
            while (cut.endsWith(';')) // a cut that happens to end like a whole GIF would not be one
                cut.chop(1);
            app.removeFile(sharp);
            if (breakage == "no picture")
                app.writeFile(sharp, "keine Grafik");
            else if (breakage == "cut short")
                app.writeFile(sharp, cut);
            else if (breakage == "wrong size") // the 1x picture under the 2x name
                app.writeFile(sharp, fileBytes(app.path(name + ".gif")));
            else if (breakage == "folder")
                QVERIFY(QDir().mkpath(app.path(sharp)));
        }

        MDIForm1& main = app.start();
        Form_kartenlegen* t = main.fensterKartenlegen();
        for (const QString& name : shownPictures)
            show(main, *app.seams.messages, name);
        comparePicture(steuerelement<PictureBox>(main.fensterTarotkarte(), "Picture_karte"),
                       fileImage(app.path("karten/karte5.gif")), large);
        comparePicture(steuerelement<Tischkarte>(t, "Pic", 5), fileImage(app.path("kartens/karte5.gif")), small);
        const QImage back = fileImage(app.path("kartens/rueckseite.gif"));
        for (int n = 1; n <= 78; ++n)
            if (n != 5)
                comparePicture(steuerelement<Tischkarte>(t, "Pic", n), back, small);
        QVERIFY(app.seams.messages->shown.isEmpty());
    }

    // A sound 2x file does not stand in for a missing or broken 1x file: the
    // load fails with the usual message and nothing changes.
    void brokenNormalFileStillFails_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: the 1x file is missing
        QTest::addColumn<QString>("message");
        for (const QString& name : shownPictures) {
            QTest::newRow(qPrintable(QStringLiteral("%1.gif missing").arg(name)))
                << name << QByteArray() << "nicht gefunden";
            QTest::newRow(qPrintable(QStringLiteral("%1.gif corrupt").arg(name)))
                << name << QByteArray("GIF89a\x10\x00\x10\x00", 10) << "Ungültiges Bild";
        }
    }

    void brokenNormalFileStillFails()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TestApp app;
        MDIForm1& main = app.start();
        Form_kartenlegen* t = main.fensterKartenlegen();
        Form_tarotkarte* v = main.fensterTarotkarte();
        steuerelement<QAction>(&main, "karte", 3)->trigger();
        const QImage viewerBefore = steuerelement<PictureBox>(v, "Picture_karte")->picture().toImage();
        const QImage cardBefore = steuerelement<Tischkarte>(t, "Pic", 5)->picture().toImage();
        if (bytes.isEmpty())
            app.removeFile(name + ".gif");
        else
            app.writeFile(name + ".gif", bytes);
        QVERIFY(QFile::exists(app.path(name + "@2x.gif")));

        show(main, *app.seams.messages, name);

        QCOMPARE(steuerelement<PictureBox>(v, "Picture_karte")->picture().toImage(), viewerBefore);
        QCOMPARE(steuerelement<Tischkarte>(t, "Pic", 5)->picture().toImage(), cardBefore);
        QCOMPARE(app.seams.messages->shown.size(), 1);
        const QString text = app.seams.messages->shown.first().text;
        QVERIFY2(text.contains(message) && text.contains(name.section('/', 1) + ".gif"), qPrintable(text));
    }

    // A sharp screen learns the 1x picture's size from its header and decodes the
    // picture itself only to show it. A 1x file whose header is sound but whose
    // pixels are broken therefore fails at 1 and wherever the 2x file cannot stand
    // in, and shows the 2x picture where it can.
    void brokenNormalPixelsFailOnlyWhereShown_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("sharpThere");
        QTest::addColumn<bool>("fails");
        QTest::newRow("1x") << 1.0 << true << true;
        QTest::newRow("2x") << 2.0 << true << false;
        QTest::newRow("2x without its 2x file") << 2.0 << false << true;
    }

    void brokenNormalPixelsFailOnlyWhereShown()
    {
        QFETCH(qreal, ratio);
        QFETCH(bool, sharpThere);
        QFETCH(bool, fails);
        TestApp app;
        const QString name = QStringLiteral("karten/karte5");
        QByteArray bytes = fileBytes(app.path(name + ".gif"));
        for (qsizetype i = 800; i < bytes.size() - 1; ++i) // header and colour table stay whole
            bytes[i] = char(0xFF);
        app.writeFile(name + ".gif", bytes);
        if (!sharpThere)
            app.removeFile(name + "@2x.gif");
        const QImage sharp = sharpThere ? fileImage(app.path(name + "@2x.gif")) : QImage();
        const ui::Result<QPixmap> shown = ui::PictureLoader().load(app.path(name + ".gif"), ratio);
        if (shown) {
            QVERIFY2(!fails, "no error");
            QCOMPARE(pixels(shown->toImage()), sharp);
            QCOMPARE(shown->deviceIndependentSize().toSize(), large);
        } else {
            QVERIFY2(fails, qPrintable(shown.failure().message));
            QVERIFY(shown.failure().message.contains(QStringLiteral("Ungültiges Bild")));
        }
    }

    // The ratio is asked at every load, so a window moved to a screen of another
    // scale gets the right file with the next picture, from a loader that has
    // already served the other one.
    void everyLoadFollowsTheRatioOfTheMoment()
    {
        TestApp app;
        const QString back = app.path("kartens/rueckseite.gif");
        const QImage normal = fileImage(back);
        const QImage sharp = fileImage(app.path("kartens/rueckseite@2x.gif"));
        ui::PictureLoader loader;
        for (qreal ratio : {1.0, 2.0, 2.0, 1.0, 1.5, 1.0, 3.0}) {
            const ui::Result<QPixmap> p = loader.load(back, ratio);
            QVERIFY(p);
            QCOMPARE(pixels(p->toImage()), ratio > 1 ? sharp : normal);
            QCOMPARE(p->deviceIndependentSize().toSize(), small);
            const ui::Result<QPixmap> einzeln = ui::loadPicture(back, ratio);
            QVERIFY(einzeln);
            QCOMPARE(pixels(einzeln->toImage()), ratio > 1 ? sharp : normal);
        }
    }

    // A 2x picture is smoothed where the screen scales it (150 %, where a thin line
    // would otherwise come and go), and where its pixels meet the screen's one to
    // one it lands exactly as in the file.
    void sharpPictureIsSmoothedOnlyWhereScaled_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("200 %") << 2.0;
        QTest::newRow("150 %") << 1.5;
        QTest::newRow("300 %") << 3.0;
    }

    void sharpPictureIsSmoothedOnlyWhereScaled()
    {
        QFETCH(qreal, ratio);
        QImage lines(100, 100, QImage::Format_RGB32);
        lines.fill(Qt::white);
        for (int x = 1; x < 100; x += 3)
            for (int y = 0; y < 100; ++y)
                lines.setPixel(x, y, qRgb(0, 0, 0));
        QPixmap picture = QPixmap::fromImage(lines);
        picture.setDevicePixelRatio(2);
        PictureBox box;
        box.setAutoSize(true);
        box.setPicture(picture);
        QCOMPARE(box.size(), QSize(50, 50));

        auto painted = [&](bool smooth) {
            QImage target(box.size() * ratio, QImage::Format_RGB32);
            target.setDevicePixelRatio(ratio);
            target.fill(Qt::red);
            QPainter p(&target);
            p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            p.drawPixmap(0, 0, picture);
            return target;
        };
        QImage shown(box.size() * ratio, QImage::Format_RGB32);
        shown.setDevicePixelRatio(ratio);
        box.render(&shown);
        if (ratio == 2) {
            lines.setDevicePixelRatio(2);
            QCOMPARE(shown, lines);
        } else {
            QVERIFY(painted(true) != painted(false));
            QCOMPARE(shown, painted(true));
        }
    }

    // An imported deck in use: its pictures at twice the pixels on a sharp screen, at the
    // sizes of the built-in ones, in the viewer's opening picture, a face and the back.
    void anImportedDeckShowsItsSharpPictures()
    {
        testsupport::EigeneDatenordner ordner;
        QTemporaryDir quelle;
        testsupport::deckSchreiben(quelle.path(), testsupport::nummernNamen(0), QStringLiteral("back"),
                                   QSize(180, 300));
        QStringList namen;
        const QList<deckbilder::Quelldatei> dateien = *deckbilder::auflisten(quelle.path());
        for (const deckbilder::Quelldatei& d : dateien)
            namen << d.name;
        const deckzuordnung::Zuordnung z = deckzuordnung::zuordnen(namen, kartennamen::Tradition::RiderWaite);
        Deckimport::Auftrag auftrag;
        auftrag.name = QStringLiteral("Scharf");
        for (int b = 0; b < deckzuordnung::anzahlBilder; ++b)
            if (z.datei[b] >= 0)
                auftrag.quellen[b] = dateien[z.datei[b]].pfad;
        Deckimport import(auftrag);
        QSignalSpy ende(&import, &Deckimport::beendet);
        QVERIFY(import.starten());
        QVERIFY(ende.wait(60'000));
        QVERIFY(kartendeck::verwenden(auftrag.name));

        TestApp app;
        MDIForm1& main = app.start();
        const QString deck = ordner.decks() + QStringLiteral("/Scharf/");
        const auto zeigt = [&](const PictureBox* box, const QString& name, QSize logical) {
            const QImage want = QImage(deck + name + (sharpScreen() ? "@2x.png" : ".png"));
            QVERIFY2(!want.isNull(), qPrintable(name));
            QCOMPARE(box->picture().toImage().convertToFormat(QImage::Format_ARGB32),
                     want.convertToFormat(QImage::Format_ARGB32));
            QCOMPARE(box->picture().deviceIndependentSize().toSize(), logical);
        };
        Form_tarotkarte* v = main.fensterTarotkarte();
        Form_kartenlegen* t = main.fensterKartenlegen();
        zeigt(steuerelement<PictureBox>(v, "Picture_karte"), QStringLiteral("karten/karte1"), large);
        zeigt(steuerelement<Tischkarte>(t, "Pic", 5), QStringLiteral("kartens/rueckseite"), small);
        QTest::keyClick(steuerelement<Tischkarte>(t, "Pic", 5), Qt::Key_Return);
        zeigt(steuerelement<Tischkarte>(t, "Pic", 5), QStringLiteral("kartens/karte5"), small);
        zeigt(steuerelement<PictureBox>(v, "Picture_karte"), QStringLiteral("karten/karte5"), large);
        QVERIFY(app.seams.messages->shown.isEmpty());
        QVERIFY(kartendeck::verwenden(kartendeck::eingebautesDeck()));
    }
};

QTEST_MAIN(TestHochaufloesend)
#include "tst_hochaufloesend.moc"
