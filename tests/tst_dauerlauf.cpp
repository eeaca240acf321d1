// A long run of random user actions against the real windows: menus, drags,
// double-clicks, patterns, shuffles, every editor button with scripted dialogs and
// answers, closing and reopening windows. Nothing may crash, and memory must settle.
//
// VELMORA_DAUERLAUF sets the number of actions: 5,000 by default, enough for the
// memory check; CI runs the full 20,000 (.ci/run).
#include "app/MDIForm1.h"
#include "editor/Form_editor.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

#include <malloc.h>
#include <unistd.h>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;

namespace {

// Resident memory without what is only held for reuse: Qt's pixmap cache (bounded,
// 10 MB by default) and freed heap that malloc has not yet given back.
long residentKiB()
{
    QPixmapCache::clear();
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> felder = f.readAll().split(' ');
    return felder.size() > 1 ? felder[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Memory with what the user made set aside: a reading that keeps growing in the
// editor is content, not a leak. Table and editor are closed (the next action opens
// them afresh) and the record of shown messages is emptied.
long ruhenderSpeicher(MDIForm1& main, TestApp& app)
{
    if (main.hatEditor()) {
        app.seams.messages->answers = {ui::Answer::Yes}; // an unsaved reading may go
        MDIForm1::rahmen(main.fensterEditor())->close();
    }
    if (main.hatKartenlegen())
        MDIForm1::rahmen(main.fensterKartenlegen())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    app.seams.messages->shown.clear();
    return residentKiB();
}

} // namespace

class TestDauerlauf : public QObject {
    Q_OBJECT

private slots:
    void randomActions()
    {
        const int anzahl =
            qEnvironmentVariableIsSet("VELMORA_DAUERLAUF") ? qEnvironmentVariableIntValue("VELMORA_DAUERLAUF") : 5000;
        TestApp app;
        MDIForm1& main = app.start();
        QVERIFY(app.placeMain(QRect(0, 0, 1700, 950)));
        const int nur = qEnvironmentVariableIsSet("VELMORA_DAUERLAUF_NUR")
                            ? qEnvironmentVariableIntValue("VELMORA_DAUERLAUF_NUR")
                            : -1;
        QRandomGenerator zufall(20201);
        auto wahl = [&](int n) { return int(zufall.bounded(n)); };
        QDir legungen(app.path(QStringLiteral("legungen")));
        QTemporaryDir druck;

        long nachTausend = 0;
        // With a sound data folder nothing the user does is a failure: no box may
        // report one.
        for (int i = 0; i < anzahl; ++i) {
            // Plan the answers of whatever dialog the action may open.
            app.seams.messages->answers = {wahl(2) ? ui::Answer::Yes : ui::Answer::No};
            const QStringList gespeichert = legungen.entryList({QStringLiteral("*.rtf")}, QDir::Files);
            app.seams.files->answers = {
                wahl(3) == 0 || gespeichert.isEmpty()
                    ? std::optional<QString>()
                    : std::optional<QString>(legungen.filePath(gespeichert[wahl(gespeichert.size())]))};
            app.seams.printers->pdfFiles = {wahl(2) ? druck.filePath(QStringLiteral("d.pdf")) : QString()};
            app.seams.clock->time = app.seams.clock->time.addSecs(wahl(120));

            // VELMORA_DAUERLAUF_NUR=k repeats one kind of action, to find which one grows.
            const int art = wahl(12);
            switch (nur >= 0 ? nur : art) {
            case 0: steuerelement<QAction>(&main, "karte", 1 + wahl(78))->trigger(); break;
            case 1: {
                QAction* a[] = {steuerelement<QAction>(&main, "anleitung"), steuerelement<QAction>(&main, "ueber"),
                                steuerelement<QAction>(&main, "spende"), steuerelement<QAction>(&main, "kartenlegen"),
                                steuerelement<QAction>(&main, "editor")};
                a[wahl(5)]->trigger();
                break;
            }
            case 2:
            case 3: { // a drag from one point of the table to another
                Form_kartenlegen* t = main.fensterKartenlegen();
                main.zeigeKartenlegen();
                QWindow* w = main.windowHandle();
                const QPoint von = t->mapTo(&main, QPoint(wahl(t->width()), wahl(t->height() / 2)));
                const QPoint nach = t->mapTo(&main, QPoint(wahl(t->width()), wahl(t->height())));
                QTest::mousePress(w, Qt::LeftButton, {}, von);
                QTest::mouseMove(w, (von + nach) / 2);
                QTest::mouseMove(w, nach);
                QTest::mouseRelease(w, Qt::LeftButton, {}, nach);
                break;
            }
            case 4: {
                Form_kartenlegen* t = main.fensterKartenlegen();
                main.zeigeKartenlegen();
                const QPoint p = t->mapTo(&main, QPoint(wahl(t->width()), wahl(t->height() / 2)));
                QTest::mouseDClick(main.windowHandle(), Qt::LeftButton, {}, p);
                break;
            }
            case 5: steuerelement<QRadioButton>(main.fensterKartenlegen(), "Option", 1 + wahl(7))->click(); break;
            case 6: {
                Form_kartenlegen* t = main.fensterKartenlegen();
                (wahl(2) ? steuerelement<QPushButton>(t, "Com_mischen") : steuerelement<QPushButton>(t, "Com_editor"))
                    ->click();
                break;
            }
            case 7:
            case 8: {
                Form_editor* e = main.fensterEditor();
                main.zeigeEditor();
                editortext(e)->setSelStart(wahl(editortext(e)->document()->characterCount()));
                editortext(e)->setSelLength(wahl(30));
                if (wahl(4) == 0)
                    thema(e)->setText(wahl(2) ? QStringLiteral("Beruf & Liebe?") : QString());
                QPushButton* k[] = {editorknopf(e, "Com_einfuegen"), editorknopf(e, "Com_thema"),
                                    editorknopf(e, "Com_datum"),     editorknopf(e, "Com_speichern"),
                                    editorknopf(e, "Com_laden"),     editorknopf(e, "Command3")};
                k[wahl(6)]->click();
                break;
            }
            case 9:
                if (wahl(10) == 0) // printing draws real PDF pages: now and then
                    editorknopf(main.fensterEditor(), "Com_drucken")->click();
                break;
            case 10: {
                QWidget* fenster[] = {main.hatKartenlegen() ? main.fensterKartenlegen() : nullptr,
                                      main.hatEditor() ? main.fensterEditor() : nullptr};
                if (QWidget* f = fenster[wahl(2)])
                    MDIForm1::rahmen(f)->close();
                break;
            }
            case 11: QTest::mouseDClick(main.fensterTarotkarte(), Qt::LeftButton, {}, QPoint(290, 720)); break;
            }
            for (const ShownMessage& m : app.seams.messages->shown)
                QVERIFY2(m.icon != ui::MessageBoxes::Icon::Critical && m.text != QStringLiteral("Fehler"),
                         qPrintable(QStringLiteral("action %1: %2").arg(i).arg(m.text)));
            // The seams' records of what was shown would otherwise grow with every action.
            app.seams.messages->shown.clear();
            app.seams.files->initialFolders.clear();
            app.seams.files->patterns.clear();
            app.seams.shell->opened.clear();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (i % 50 == 0)
                QCoreApplication::processEvents();
            if (i == 999)
                nachTausend = ruhenderSpeicher(main, app);
            // Sampling now and then also empties Qt's pixmap cache, as the end does; a cache
            // filled once and emptied only at the end leaves the heap fragmented and the
            // measurement would show that instead of what the program holds.
            if (i % 2000 == 0) {
                const long kib = residentKiB();
                if (qEnvironmentVariableIsSet("VELMORA_DAUERLAUF_SPUR"))
                    qInfo("%d: %ld KiB", i, kib);
            }
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The program is still whole and answers.
        QVERIFY(main.isVisible());
        steuerelement<QAction>(&main, "karte", 2)->trigger();
        QVERIFY(steuerelement<RichTextBox>(main.fensterTarotkarte(), "RTB_karte")
                    ->text()
                    .contains(QStringLiteral("2 Kelche")));

        const long amEnde = ruhenderSpeicher(main, app);
        qInfo("%d actions; resident memory after 1,000: %ld KiB, at the end: %ld KiB", anzahl, nachTausend, amEnde);
        if (anzahl >= 5000 && !qEnvironmentVariableIsSet("ASAN_OPTIONS"))
            QVERIFY2(amEnde - nachTausend < 4 * 1024, "memory keeps growing");
    }
};

QTEST_MAIN(TestDauerlauf)
#include "tst_dauerlauf.moc"
