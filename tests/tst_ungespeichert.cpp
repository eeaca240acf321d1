// A reading the user has changed and not saved is never thrown away by one click:
// the four steps that would replace or close it ask first, and only "Ja" goes on.
#include "app/MDIForm1.h"
#include "editor/Form_editor.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/TextFormat.h"
#include "table/Form_kartenlegen.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;

namespace {

// Drives the program through its real buttons, actions and window closes, and checks when an
// unsaved reading triggers a question and what the answer does. A test that needs the program
// builds a TestApp, opens the editor from the main window, types into it, queues answers in
// app.seams and then takes one step. What was asked is read back from the recorded messages, and
// the effect from the editor text, the windows and the files on disk. Queued answers must be in
// place before the step, because the question is answered while the click or close is still
// running.
const QString kFrage = QStringLiteral("Die Legung im Editor ist noch nicht gespeichert.\r\nTrotzdem verwerfen?");
const QString kGespeichert = QStringLiteral("legungen/legung_Alt_09.01.2020 - 14:05.rtf");

// The ways a reading can be replaced or closed. The first four ask kFrage. The last two have a
// question of their own, so the first test leaves them out of its rows and only the Enter test
// runs all six.
enum class Schritt { Uebergabe, Laden, EditorSchliessen, HauptfensterSchliessen, Beenden, ProgrammBeenden };
// OhneAenderung leaves the editor as saved, so no question is due. Ja and Nein both start from
// typed text and differ in the answer given.
enum class Fall { OhneAenderung, Ja, Nein };

// Every reading file with its bytes: what is on disk.
QMap<QString, QByteArray> legungen(const TestApp& app)
{
    // Keyed by file name, so two listings compare equal whatever order the folder returns. A
    // missing folder gives an empty map.
    QMap<QString, QByteArray> inhalt;
    QDir ordner(app.path(QStringLiteral("legungen")));
    for (const QString& name : ordner.entryList(QDir::Files)) {
        QFile f(ordner.filePath(name));
        // A file that cannot be opened gets no entry, so a comparison sees it as gone and not as
        // an empty reading.
        if (f.open(QIODevice::ReadOnly))
            inhalt.insert(name, f.readAll());
    }
    return inhalt;
}

// Adds the text at the end of the editor, so that what stood there before is kept and the reading
// counts as changed.
void tippen(Form_editor* e, const QString& text) { amEndeTippen(editortext(e), text); }

// Lets a close that was asked for take effect, so that a test can see it did not happen: the
// posted events run, and a closed window goes with its deferred deletion, as on the next pass
// of the event loop.
void ausstehendesAbarbeiten()
{
    QCoreApplication::processEvents();
    // processEvents alone may leave deleteLater requests waiting when it is called outside a
    // running event loop. The null receiver means every object. Without this line an editor
    // already marked for deletion would still exist, and the checks after "Nein" would pass
    // wrongly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Everything "Nein" must leave as it was.
struct Zustand {
    QString text;
    // Holds the look as well as the words: a change of font or colour leaves text equal but not
    // this.
    QByteArray rtf;
    int selStart;
    int selLength;
    bool speichernAn;
    QMap<QString, QByteArray> dateien;
    // Compares member by member. A new field is compared automatically, but zustand() must fill it
    // too: left out there, it would have the same default value in both snapshots and never show a
    // difference.
    bool operator==(const Zustand&) const = default;
};

Zustand zustand(const TestApp& app, Form_editor* e)
{
    // The values are matched to the fields of Zustand by position, so the order here must follow
    // the declaration. The two neighbouring ints could be swapped without an error from the
    // compiler.
    return {editortext(e)->text(),
            editortext(e)->textRTF(),
            editortext(e)->selStart(),
            editortext(e)->selLength(),
            editorknopf(e, "Com_speichern")->isEnabled(),
            legungen(app)};
}

} // namespace

// Qt Test runs the private slots as tests and pairs each with the slot of the same name plus
// _data, which supplies its rows. The class has no fields, so nothing carries over from one row to
// the next.
class TestUngespeichert : public QObject {
    Q_OBJECT

private slots:
    void eachStepAsksOnlyForUnsavedChanges_data()
    {
        // The column name and type must match the QFETCH in the test, or the row cannot be read.
        QTest::addColumn<Schritt>("schritt");
        QTest::addColumn<Fall>("fall");
        const std::pair<const char*, Schritt> schritte[] = {
            {"EDITOR", Schritt::Uebergabe},
            {"LEGUNG LADEN", Schritt::Laden},
            {"Schließfeld des Editors", Schritt::EditorSchliessen},
            {"Schließfeld des Hauptfensters", Schritt::HauptfensterSchliessen},
        };
        const std::pair<const char*, Fall> faelle[] = {
            {"ohne Änderung", Fall::OhneAenderung}, {"Ja", Fall::Ja}, {"Nein", Fall::Nein}};
        // Four steps times three cases give twelve rows, named like "LEGUNG LADEN, Nein". The
        // names hold umlauts and ß, hence fromUtf8.
        for (const auto& [sName, s] : schritte)
            for (const auto& [fName, f] : faelle)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(sName), QString::fromUtf8(fName))))
                    << s << f;
    }

    void eachStepAsksOnlyForUnsavedChanges()
    {
        QFETCH(Schritt, schritt);
        QFETCH(Fall, fall);
        TestApp app;
        MDIForm1& main = app.start();
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QRadioButton>(tisch, "Option", 3)->click();
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        // A reading saved earlier, which loading reads and nothing may touch.
        editortext(e)->setText(QStringLiteral("Eine frühere Legung"));
        thema(e)->setText(QStringLiteral("Alt"));
        editorknopf(e, "Com_speichern")->click();
        // The name is built from the theme "Alt" and the program's time, which is 09.01.2020 -
        // 14:05 in these tests. Checking it here keeps a wrong path from looking like a failed
        // load later.
        QVERIFY(QFile::exists(app.path(kGespeichert)));
        steuerelement<QAction>(&main, "editor")->trigger();
        if (fall != Fall::OhneAenderung) {
            tippen(e, QStringLiteral(" und meine Deutung"));
            // A selection inside the text, not at an end, so that a step which rewrites the text
            // or moves the cursor before asking is noticed after "Nein".
            editortext(e)->setSelStart(4);
            editortext(e)->setSelLength(6);
        }
        // Confirms the starting point: the rows with typed text must be unsaved and the others
        // saved, or the checks on the question would prove nothing.
        QCOMPARE(e->ungespeichert(), fall != Fall::OhneAenderung);
        QMdiSubWindow* vorne = main.arbeitsbereich()->activeSubWindow();
        const Zustand vorher = zustand(app, e);
        // The setup has saved a reading already; clearing here makes the count below cover the
        // step alone.
        app.seams.messages->shown.clear();
        // The row without changes gets "Ja" as well. It should stay unused, which the empty list
        // of shown messages proves.
        app.seams.messages->answers = {fall == Fall::Nein ? ui::Answer::No : ui::Answer::Yes};
        // The path the file dialog will return. It is queued for every step, though only loading
        // opens a dialog.
        app.seams.files->answers.push_back(app.path(kGespeichert));
        // Turns null when the editor is destroyed, while the plain pointer e would dangle. Later
        // uses of e in this test depend on it.
        QPointer<Form_editor> editor = e;

        switch (schritt) {
        case Schritt::Uebergabe: steuerelement<QPushButton>(tisch, "Com_editor")->click(); break;
        case Schritt::Laden: editorknopf(e, "Com_laden")->click(); break;
        case Schritt::EditorSchliessen: MDIForm1::rahmen(e)->close(); break;
        case Schritt::HauptfensterSchliessen: main.close(); break;
        // Beenden and ProgrammBeenden are covered by the tests below; a row added for them here
        // fails instead of passing untested.
        default: QFAIL("a step with its own question");
        }

        if (fall == Fall::OhneAenderung) {
            QVERIFY(app.seams.messages->shown.isEmpty());
        } else {
            QCOMPARE(app.seams.messages->shown.size(), 1);
            const ShownMessage& frage = app.seams.messages->shown.first();
            QVERIFY(frage.question);
            QCOMPARE(frage.title, QStringLiteral("Abfrage"));
            QCOMPARE(frage.text, kFrage);
            // The preselected button is "Nein", so a hasty Enter keeps the reading.
            QCOMPARE(frage.standard, ui::Answer::No);
        }

        if (fall == Fall::Nein) {
            // Must come before the checks: a close that was wrongly accepted may only take effect
            // once the pending events have run.
            ausstehendesAbarbeiten();
            // Stands before the uses of e because QVERIFY leaves the test on failure, so a
            // destroyed editor is never touched.
            QVERIFY(editor);
            QVERIFY(main.isVisible());
            QVERIFY(zustand(app, e) == vorher);
            QCOMPARE(main.arbeitsbereich()->activeSubWindow(), vorne);
            QVERIFY(e->ungespeichert());
            QCOMPARE(app.seams.files->initialFolders.size(), 0); // no file dialog
            return;
        }

        // Otherwise the step has run as it always did.
        switch (schritt) {
        case Schritt::Uebergabe:
            // The long underscore line is part of the template and not of "Eine frühere Legung",
            // so it shows that the text was replaced.
            QVERIFY(editortext(e)->text().contains(QStringLiteral("_____________________________")));
            QCOMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(e));
            break;
        case Schritt::Laden:
            // After "Ja" the typed " und meine Deutung" is gone and the text is the one on disk.
            // In the row without changes both texts are the same, so there the result rests on the
            // save button.
            QCOMPARE(editortext(e)->text(), QStringLiteral("Eine frühere Legung"));
            QVERIFY(!editorknopf(e, "Com_speichern")->isEnabled());
            break;
        // The editor is deleted on a later pass of the event loop, so this polls instead of
        // checking once.
        case Schritt::EditorSchliessen: QTRY_VERIFY(!editor); break;
        case Schritt::HauptfensterSchliessen: QVERIFY(!main.isVisible()); break;
        default: break;
        }
        // After closing the editor the pointer is null and e must not be read. Closing the main
        // window is exempt, because it need not reset the unsaved mark of an editor it merely
        // hides.
        if (editor)
            QVERIFY(!e->ungespeichert() || schritt == Schritt::HauptfensterSchliessen);
        // Holds for all steps: discarding neither saves the typed text nor changes or removes the
        // reading stored earlier.
        QCOMPARE(legungen(app), vorher.dateien);
    }

    // "Programm beenden" and "BEENDEN" keep their own question and warn in its first line.
    void ownQuestionsWarnInTheirFirstLine_data()
    {
        QTest::addColumn<bool>("programm");
        QTest::addColumn<bool>("geaendert");
        QTest::addColumn<bool>("ja");
        // Two values in each of three columns give eight rows, so each question is seen with and
        // without unsaved text and with both answers.
        for (bool programm : {true, false})
            for (bool geaendert : {false, true})
                for (bool ja : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3")
                                                 .arg(programm ? "Programm beenden" : "BEENDEN",
                                                      geaendert ? "geändert" : "unverändert", ja ? "Ja" : "Nein")))
                        << programm << geaendert << ja;
    }

    void ownQuestionsWarnInTheirFirstLine()
    {
        QFETCH(bool, programm);
        QFETCH(bool, geaendert);
        QFETCH(bool, ja);
        TestApp app;
        MDIForm1& main = app.start();
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        if (geaendert)
            tippen(e, QStringLiteral(" Deutung"));
        const QString text = editortext(e)->text();
        QPointer<Form_editor> editor = e;
        // One answer is enough, since exactly one question may come.
        app.seams.messages->answers = {ja ? ui::Answer::Yes : ui::Answer::No};

        if (programm)
            steuerelement<QAction>(&main, "beenden")->trigger();
        else
            editorknopf(e, "Command3")->click();

        QCOMPARE(app.seams.messages->shown.size(), 1); // never a second question
        const ShownMessage& frage = app.seams.messages->shown.first();
        const QString eigene = programm ? QStringLiteral("Programm beenden?\r\n\r\nFreiwillige Paypal Spende an ")
                                        : QStringLiteral("Editor beenden?\r\n\r\nInternet - ");
        const QString hinweis = QStringLiteral("Die Legung im Editor ist noch nicht gespeichert.\r\n");
        // Only the start is compared, as the text goes on after it. For BEENDEN with typed text it
        // must begin with the warning line followed directly by "Editor beenden?"; without changes
        // it must begin with "Editor beenden?", which also proves the warning absent.
        QVERIFY2(frage.text.startsWith(geaendert ? hinweis + eigene : eigene), qPrintable(frage.text));
        // The default follows the risk: "Nein" as soon as typed text could be lost, otherwise
        // "Ja".
        QCOMPARE(frage.standard, geaendert ? ui::Answer::No : ui::Answer::Yes);
        if (ja) {
            if (programm)
                QVERIFY(!main.isVisible());
            else
                QTRY_VERIFY(!editor);
        } else {
            ausstehendesAbarbeiten();
            QVERIFY(editor);
            QVERIFY(main.isVisible());
            QCOMPARE(editortext(e)->text(), text);
        }
    }

    // Enter answers every question with its default button. Whatever could throw an unsaved
    // reading away has "Nein" there, so Enter keeps the text; without unsaved changes the
    // two questions of their own keep "Ja" and the other steps ask nothing.
    void enterNeverDiscardsAnUnsavedReading_data()
    {
        QTest::addColumn<Schritt>("schritt");
        QTest::addColumn<bool>("geaendert");
        const std::pair<const char*, Schritt> schritte[] = {
            {"EDITOR", Schritt::Uebergabe},
            {"LEGUNG LADEN", Schritt::Laden},
            {"Schließfeld des Editors", Schritt::EditorSchliessen},
            {"Schließfeld des Hauptfensters", Schritt::HauptfensterSchliessen},
            {"BEENDEN", Schritt::Beenden},
            {"Programm beenden", Schritt::ProgrammBeenden},
        };
        // Six steps, each with and without typed text, make twelve rows.
        for (const auto& [name, s] : schritte)
            for (bool geaendert : {true, false})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(QString::fromUtf8(name), geaendert ? "ungespeichert" : "unverändert")))
                    << s << geaendert;
    }

    void enterNeverDiscardsAnUnsavedReading()
    {
        QFETCH(Schritt, schritt);
        QFETCH(bool, geaendert);
        TestApp app;
        // A small reading for the loading step, written by hand so that its text is known and
        // differs from whatever the editor opens with.
        app.writeFile(QStringLiteral("legungen/legung_x.rtf"), "{\\rtf1\\ansi Geladen\\par}");
        MDIForm1& main = app.start();
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        if (geaendert)
            tippen(e, QStringLiteral(" meine Deutung"));
        const QString text = editortext(e)->text();
        QPointer<Form_editor> editor = e;
        app.seams.files->answers.push_back(app.path(QStringLiteral("legungen/legung_x.rtf")));
        app.seams.messages->answers.clear(); // every question answered by Enter

        switch (schritt) {
        case Schritt::Uebergabe: steuerelement<QPushButton>(tisch, "Com_editor")->click(); break;
        case Schritt::Laden: editorknopf(e, "Com_laden")->click(); break;
        case Schritt::EditorSchliessen: MDIForm1::rahmen(e)->close(); break;
        case Schritt::HauptfensterSchliessen: main.close(); break;
        case Schritt::Beenden: editorknopf(e, "Command3")->click(); break;
        case Schritt::ProgrammBeenden: steuerelement<QAction>(&main, "beenden")->trigger(); break;
        }

        const bool eigeneFrage = schritt == Schritt::Beenden || schritt == Schritt::ProgrammBeenden;
        QList<ui::Answer> standards;
        // Plain messages are skipped, as only questions have a default that Enter could press.
        // as_const keeps the loop from detaching the shared list.
        for (const ShownMessage& m : std::as_const(app.seams.messages->shown))
            if (m.question)
                standards << m.standard;
        if (geaendert) {
            // Comparing whole lists checks the number as well: exactly one question, with "Nein"
            // preselected.
            QCOMPARE(standards, QList<ui::Answer>{ui::Answer::No});
            ausstehendesAbarbeiten();
            QVERIFY(editor);
            QVERIFY(main.isVisible());
            QCOMPARE(editortext(e)->text(), text);
            QVERIFY(e->ungespeichert());
            return;
        }
        // For the four other steps the list must be empty, so without changes they ask nothing at
        // all.
        QCOMPARE(standards, eigeneFrage ? QList<ui::Answer>{ui::Answer::Yes} : QList<ui::Answer>{});
        switch (schritt) {
        case Schritt::Uebergabe:
            QVERIFY(editortext(e)->text().contains(QStringLiteral("_____________________________")));
            break;
        // The closing \par of the file adds no line break to the text.
        case Schritt::Laden: QCOMPARE(editortext(e)->text(), QStringLiteral("Geladen")); break;
        case Schritt::EditorSchliessen:
        case Schritt::Beenden: QTRY_VERIFY(!editor); break;
        case Schritt::HauptfensterSchliessen:
        case Schritt::ProgrammBeenden: QVERIFY(!main.isVisible()); break;
        }
    }

    // The real question box: Enter presses the default button, Escape always answers "Nein".
    void realQuestionBoxHonoursDefaultAndEscape_data()
    {
        QTest::addColumn<ui::Answer>("standard");
        QTest::addColumn<int>("taste");
        QTest::addColumn<ui::Answer>("antwort");
        QTest::newRow("Nein vorgewählt, Enter") << ui::Answer::No << int(Qt::Key_Return) << ui::Answer::No;
        QTest::newRow("Nein vorgewählt, Escape") << ui::Answer::No << int(Qt::Key_Escape) << ui::Answer::No;
        QTest::newRow("Ja vorgewählt, Enter") << ui::Answer::Yes << int(Qt::Key_Return) << ui::Answer::Yes;
        // The row that tells Escape from Enter: with "Ja" preselected a box that treated both keys
        // alike would answer "Ja" here.
        QTest::newRow("Ja vorgewählt, Escape") << ui::Answer::Yes << int(Qt::Key_Escape) << ui::Answer::No;
    }

    void realQuestionBoxHonoursDefaultAndEscape()
    {
        QFETCH(ui::Answer, standard);
        QFETCH(int, taste);
        QFETCH(ui::Answer, antwort);
        // The real Qt boxes, in place of the recorded answers the other tests use.
        const std::unique_ptr<ui::Platform> echt = ui::makeQtPlatform();
        // Presses the key as soon as the box is up: waits for the box, not for a time.
        QTimer spaeher;
        QString titel;
        // ask() does not return until the box is closed, so the key has to come from a timer that
        // fires inside the box's own event loop.
        connect(&spaeher, &QTimer::timeout, this, [&] {
            // Null until the box is up; the cast passes null on, and the timer tries again 10 ms
            // later.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the key is sent, so that no further tick can press it a second time.
            spaeher.stop();
            // Read while the box is still open, since the key closes it.
            titel = box->windowTitle();
            QTest::keyClick(box, Qt::Key(taste));
        });
        spaeher.start(10);
        QCOMPARE(echt->messages->ask(QStringLiteral("Abfrage"), QStringLiteral("Editor beenden?"), standard), antwort);
        QCOMPARE(titel, QStringLiteral("Abfrage"));
    }

    // One continuous story: every stage starts from the state the previous one left, so the stages
    // cannot be reordered or removed singly.
    void whatCountsAsUnsaved()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        QVERIFY(!e->ungespeichert()); // as opened

        editorknopf(e, "Com_datum")->click(); // the insert buttons are the user's doing
        QVERIFY(e->ungespeichert());
        thema(e)->setText(QStringLiteral("Neu"));
        editorknopf(e, "Com_speichern")->click();
        QVERIFY(!e->ungespeichert()); // saved

        tippen(e, QStringLiteral("x"));
        QVERIFY(e->ungespeichert());
        // Takes the reading saved above with it, and leaves the program no folder to write into.
        QDir(app.path(QStringLiteral("legungen"))).removeRecursively(); // the next save fails
        editorknopf(e, "Com_speichern")->click();
        QCOMPARE(app.seams.messages->shown.last().text, QStringLiteral("Fehler"));
        // A failed save must not clear the mark, or the text could then be discarded without a
        // question.
        QVERIFY(e->ungespeichert());
        QDir().mkpath(app.path(QStringLiteral("legungen")));
        // The same text saved again, with no further typing: the failure has not blocked a later
        // attempt.
        editorknopf(e, "Com_speichern")->click();
        QVERIFY(!e->ungespeichert());

        tippen(e, QStringLiteral("y"));
        // Typed text is waiting, so the handover asks; without this "Ja" the template would not
        // replace it.
        app.seams.messages->answers = {ui::Answer::Yes};
        steuerelement<QRadioButton>(tisch, "Option", 5)->click();
        steuerelement<QPushButton>(tisch, "Com_editor")->click();
        QVERIFY(!e->ungespeichert()); // a fresh template

        thema(e)->setText(QStringLiteral("Neu"));
        editorknopf(e, "Com_speichern")->click(); // writes legung_Neu_… once more
        tippen(e, QStringLiteral("z"));
        app.seams.messages->answers = {ui::Answer::Yes};
        // Theme and time are the same as for the earlier saves, so this name now holds the
        // template. The underscores checked after loading prove that it is this later content.
        app.seams.files->answers.push_back(app.path(QStringLiteral("legungen/legung_Neu_09.01.2020 - 14:05.rtf")));
        editorknopf(e, "Com_laden")->click();
        QVERIFY(editortext(e)->text().contains(QStringLiteral("_____")));
        QVERIFY(!e->ungespeichert()); // a loaded reading

        // Cancelling the dialog after "Ja" keeps the text and its state.
        tippen(e, QStringLiteral("w"));
        app.seams.messages->answers = {ui::Answer::Yes};
        // An empty optional stands for a cancelled file dialog. "Ja" alone must therefore not
        // empty the editor before a file has been chosen.
        app.seams.files->answers.push_back(std::nullopt);
        const QString text = editortext(e)->text();
        editorknopf(e, "Com_laden")->click();
        QCOMPARE(editortext(e)->text(), text);
        QVERIFY(e->ungespeichert());
    }

    // Ctrl+Z right after a new template has nothing to undo: the look is part of it.
    void newContentAndItsLookAreOneStep()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QRadioButton>(tisch, "Option", 1)->click();
        steuerelement<QPushButton>(tisch, "Com_editor")->click();
        Form_editor* e = main.fensterEditor();
        QVERIFY(!editortext(e)->document()->isUndoAvailable());
        // Taken as RTF so that an undo which removed only the formatting would show up, even with
        // the words unchanged.
        const QByteArray rtf = editortext(e)->textRTF();
        editortext(e)->setFocus();
        QTest::keyClick(editortext(e), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editortext(e)->textRTF(), rtf);

        // Typing and undoing it again is back to the template and its look.
        tippen(e, QStringLiteral("a"));
        QVERIFY(e->ungespeichert());
        // A single undo must take back the typed letter and stop there, leaving the template's
        // formatting in place.
        QTest::keyClick(editortext(e), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editortext(e)->textRTF(), rtf);
        QVERIFY(!editortext(e)->document()->isUndoAvailable());

        // The same for the editor as opened and for a loaded reading.
        app.seams.messages->answers = {ui::Answer::Yes};
        app.seams.messages->shown.clear();
        editorknopf(e, "Command3")->click();
        // The old editor must be gone before the action opens another, otherwise the checks could
        // look at the old one.
        QTRY_VERIFY(!main.hatEditor());
        steuerelement<QAction>(&main, "editor")->trigger();
        QVERIFY(!editortext(main.fensterEditor())->document()->isUndoAvailable());
        // The former e points to the destroyed editor and has to be fetched anew.
        e = main.fensterEditor();
        thema(e)->setText(QStringLiteral("U"));
        // Saving leaves nothing unsaved, so the load below runs without a question, and it
        // provides the file to load.
        editorknopf(e, "Com_speichern")->click();
        app.seams.files->answers.push_back(app.path(QStringLiteral("legungen/legung_U_09.01.2020 - 14:05.rtf")));
        editorknopf(e, "Com_laden")->click();
        QVERIFY(!editortext(e)->document()->isUndoAvailable());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after the
// class because Q_OBJECT stands in a source file here.
QTEST_MAIN(TestUngespeichert)
#include "tst_ungespeichert.moc"
