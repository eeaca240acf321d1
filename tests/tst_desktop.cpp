// What only a desktop shows: the main window's frame and the titles the window
// manager puts in the title bars. Runs on its own X server with openbox
// (tests/mit-fenstermanager.sh), never offscreen.
#include "app/Anwendung.h"
#include "app/MDIForm1.h"
#include "editor/Form_editor.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "ui/NormalBounds.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using testsupport::editortext;
using testsupport::steuerelement;

namespace {

// The title as the window manager reads it from the X server, not as Qt keeps it.
QString titelAufDemDesktop(const QWidget* fenster)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(fenster->winId()), QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(10000))
        return QStringLiteral("<xprop hängt>");
    // _NET_WM_NAME(UTF8_STRING) = "Abfrage"
    const QString zeile = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype anfang = zeile.indexOf(QLatin1Char('"'));
    return anfang < 0 ? zeile : zeile.mid(anfang + 1, zeile.size() - anfang - 2);
}

// Waits for the next modal box, notes its title on the desktop (and, if asked, the
// caption of its default button), and presses the button with the given caption.
void naechsteBox(QString& titel, const QString& knopf, QString* vorgabe = nullptr)
{
    QTimer::singleShot(50, qApp, [&titel, knopf, vorgabe] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !QTest::qWaitForWindowExposed(box, 15000)) {
            naechsteBox(titel, knopf, vorgabe);
            return;
        }
        // The title property reaches the server with the window or just after it.
        QTest::qWaitFor(
            [&titel, box] {
                titel = titelAufDemDesktop(box);
                return !titel.isEmpty() && !titel.startsWith(QLatin1String("_NET_WM_NAME"));
            },
            15000);
        if (vorgabe && box->defaultButton())
            *vorgabe = box->defaultButton()->text();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text().remove(QLatin1Char('&')) == knopf) {
                b->click();
                return;
            }
        }
        titel += QStringLiteral(" <kein Knopf ") + knopf + QLatin1Char('>');
        box->reject();
    });
}

// The main window restored from its maximised start, with its frame at the bounds.
void wiederhergestellt(MDIForm1& main)
{
    QTRY_VERIFY_WITH_TIMEOUT(main.isMaximized(), 15000);
    // openbox has framed it
    QTRY_VERIFY_WITH_TIMEOUT(main.windowHandle()->frameMargins() != QMargins(), 15000);
    main.showNormal();
    // 2000, 1200, 17000 × 12500 twips, title bar and borders included.
    QTRY_COMPARE_WITH_TIMEOUT(main.frameGeometry(), QRect(133, 80, 1133, 833), 15000);
}

// Input through the X server, as from a real pointer.
bool xdotool(const QStringList& argumente)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), argumente);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

const ui::NormalBounds& grenzen(const MDIForm1& main) { return *main.findChild<const ui::NormalBounds*>(); }

// The window icon as the window manager reads it from the X server: each size the
// property holds, by its width.
QMap<int, QImage> symboleAufDemDesktop(const QWidget* fenster)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(fenster->winId()), QStringLiteral("-notype"),
                 QStringLiteral("-len"), QStringLiteral("1000000"), QStringLiteral("-f"),
                 QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")});
    if (!xprop.waitForFinished(30000))
        return {};
    // _NET_WM_ICON = 32, 32, 4278190080, ... (width, height, then the ARGB pixels; and again)
    const QByteArray ausgabe = xprop.readAllStandardOutput();
    const qsizetype gleich = ausgabe.indexOf('=');
    if (gleich < 0)
        return {};
    const QList<QByteArray> zahlen = ausgabe.mid(gleich + 1).split(',');
    QMap<int, QImage> symbole;
    for (qsizetype i = 0; i + 2 <= zahlen.size();) {
        const int w = zahlen[i].trimmed().toInt(), h = zahlen[i + 1].trimmed().toInt();
        i += 2;
        if (w <= 0 || h <= 0 || i + qsizetype(w) * h > zahlen.size())
            return {};
        QImage bild(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bild.setPixel(x, y, zahlen[i++].trimmed().toUInt());
        symbole.insert(w, bild);
    }
    return symbole;
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs on X11 only");
        anwendungEinrichten();
    }

    void restoresToItsOuterFrame()
    {
        TestApp app;
        MDIForm1& main = app.start();
        wiederhergestellt(main);
        if (QTest::currentTestFailed())
            return;
        // It stays there once the program has stopped looking after the frame.
        QTRY_VERIFY_WITH_TIMEOUT(!grenzen(main).correcting(), 15000);
        QCOMPARE(main.frameGeometry(), QRect(133, 80, 1133, 833));
        QVERIFY(main.geometry().height() < 833);
        QCOMPARE(titelAufDemDesktop(&main), QStringLiteral("Velmora 2.0"));
    }

    // The user pulls the right border outwards the moment the window stands restored:
    // the new size stays, also after the program has stopped looking after the frame.
    void borderDraggedRightAfterARestoreStays()
    {
        VELMORA_BRAUCHT_PROGRAMM("xdotool", "xdotool");
        TestApp app;
        MDIForm1& main = app.start();
        wiederhergestellt(main);
        if (QTest::currentTestFailed())
            return;
        const bool frueh = grenzen(main).correcting();

        // The right border, half-way down, pressed and pulled 100 pixels to the right.
        // openbox follows the pointer once it has taken the press; until then the
        // pointer moves again, as a hand would.
        const QRect f = main.frameGeometry();
        const QString y = QString::number(f.center().y());
        QVERIFY(xdotool({"mousemove", QString::number(f.right()), y, "mousedown", "1"}));
        for (int schritt = 0; schritt < 50 && main.frameGeometry().width() != 1233; ++schritt) {
            QVERIFY(xdotool({"mousemove", QString::number(f.right() + 99 + schritt % 2), y}));
            QVERIFY(xdotool({"mousemove", QString::number(f.right() + 100), y}));
            QTest::qWaitFor([&] { return main.frameGeometry().width() == 1233; }, 1000);
        }
        QVERIFY(xdotool({"mouseup", "1"}));

        const QRect gezogen(133, 80, 1233, 833);
        QTRY_COMPARE_WITH_TIMEOUT(main.frameGeometry(), gezogen, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!grenzen(main).correcting(), 15000);
        QCOMPARE(main.frameGeometry(), gezogen);
        if (!frueh)
            qWarning("the frame had settled before the drag began: only the end state was checked");
    }

    void boxesShowExactlyTheirOwnTitles()
    {
        TestApp app;
        MDIForm1& main = app.start();
        std::unique_ptr<ui::Platform> echt = ui::makeQtPlatform();
        std::swap(app.seams.platform->messages, echt->messages);

        // The exit question, answered "Nein".
        QString titel;
        naechsteBox(titel, QStringLiteral("Nein"));
        steuerelement<QAction>(&main, "beenden")->trigger();
        QCOMPARE(titel, QStringLiteral("Abfrage"));
        QVERIFY(main.isVisible());

        const struct {
            ui::MessageBoxes::Icon icon;
            const char* titel;
        } faelle[] = {
            {ui::MessageBoxes::Icon::None, "velmora"},
            {ui::MessageBoxes::Icon::Critical, "Fehler!"},
            {ui::MessageBoxes::Icon::Information, "Velmora 2.0 · www.velmora.example"},
        };
        for (const auto& fall : faelle) {
            naechsteBox(titel, QStringLiteral("OK"));
            app.main().plattform().messages->show(fall.icon, QString::fromUtf8(fall.titel), QStringLiteral("Text"));
            QCOMPARE(titel, QString::fromUtf8(fall.titel));
        }
    }

    // As a user would: type into the editor, press EDITOR on the table, and answer
    // the real question with its default, "Nein".
    void typedReadingSurvivesEditorWithNein()
    {
        TestApp app;
        MDIForm1& main = app.start();
        std::unique_ptr<ui::Platform> echt = ui::makeQtPlatform();
        std::swap(app.seams.platform->messages, echt->messages);
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        QTRY_VERIFY_WITH_TIMEOUT(e->isVisible(), 15000);
        main.activateWindow();
        editortext(e)->setFocus();
        QTest::keyClick(editortext(e), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editortext(e), QStringLiteral(" Meine lange Deutung"));
        const QString text = editortext(e)->text();
        QVERIFY(text.endsWith(QStringLiteral(" Meine lange Deutung")));

        QString titel;
        QString vorgabe;
        naechsteBox(titel, QStringLiteral("Nein"), &vorgabe);
        QTest::mouseClick(steuerelement<QPushButton>(main.fensterKartenlegen(), "Com_editor"), Qt::LeftButton);

        QCOMPARE(titel, QStringLiteral("Abfrage"));
        QCOMPARE(vorgabe, QStringLiteral("Nein"));
        QCOMPARE(editortext(e)->text(), text);
        QVERIFY(e->ungespeichert());
    }

    // Task bar and window switcher take the icon from the window: once a window
    // has been drawn it carries every size the program has, pixel for pixel. So do
    // the dialogs the program opens later.
    void theDesktopGetsEveryIconSize()
    {
        TestApp app;
        MDIForm1& main = app.start();
        QVERIFY(QTest::qWaitForWindowExposed(&main, 15000));
        QDialog dialog(&main);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, 15000));
        for (const QWidget* fenster : {static_cast<const QWidget*>(&main), static_cast<const QWidget*>(&dialog)}) {
            QMap<int, QImage> symbole;
            QTRY_COMPARE_WITH_TIMEOUT((symbole = symboleAufDemDesktop(fenster)).keys(), (QList<int>{32, 64, 128, 256}),
                                      30000);
            for (int groesse : symbole.keys()) {
                const QImage datei = QImage(QStringLiteral(":/bilder/icon-%1.png").arg(groesse));
                QCOMPARE(symbole.value(groesse), datei.convertToFormat(QImage::Format_ARGB32));
            }
        }
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
