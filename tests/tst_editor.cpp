// The reading editor: its window, the insert commands, closing, and the table's
// "EDITOR" that fills it with the selected pattern's template.
#include "app/MDIForm1.h"
#include "catalogue/Praesets.h"
#include "editor/Form_editor.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"
#include "viewer/KarteZeigen.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;

namespace {

// Takes a name inside the editor folder of the fixtures. Tests with a column called "fixture" have
// a local variable that hides this function and call it as ::fixture.
QByteArray fixture(const char* name) { return readFixture(QStringLiteral("editor/") + QLatin1String(name)); }

// Goes through the menu action, as a user would, and fetches the editor afterwards. With an editor
// already open the same one comes back.
Form_editor* oeffnen(MDIForm1& main)
{
    steuerelement<QAction>(&main, "editor")->trigger();
    return main.fensterEditor();
}

// 15 twips make a pixel. The values in the table of controls are multiples of 15, so the integer
// division loses nothing: 2655 by 495 twips are 177 by 33 pixels.
QRect twipsRect(int l, int t, int w, int h) { return {l / 15, t / 15, w / 15, h / 15}; }

// Every character in [from, to) of the box, with the format it carries.
struct Zeichenformat {
    QString family;
    double size;
    QColor color;
    bool bold;
    bool italic;
};

// Reads the format of each position in turn, paragraph breaks included. The end may be at most
// characterCount() - 1, the last position a cursor can take.
QList<Zeichenformat> formate(QTextDocument* doc, int from, int to)
{
    QList<Zeichenformat> out;
    QTextCursor c(doc);
    for (int p = from; p < to; ++p) {
        // A cursor reports the format of the character in front of it, so the character at p is
        // read from position p + 1.
        c.setPosition(p + 1);
        const QTextCharFormat f = c.charFormat();
        // A format without a family list of its own falls back to the family its font resolves to.
        const QStringList fam = f.fontFamilies().toStringList();
        out.append({fam.isEmpty() ? f.font().family() : fam.first(), f.fontPointSize(), f.foreground().color(),
                    f.fontWeight() >= QFont::Bold, f.fontItalic()});
    }
    return out;
}

// The editor preset's look: Arial 12 in dark grey, nothing bold or italic.
bool imPraeset(QTextDocument* doc, int from, int to)
{
    // One deviating character is enough to fail. An empty range passes, so the callers hand in
    // ranges that hold text.
    for (const Zeichenformat& z : formate(doc, from, to)) {
        if (z.family != QLatin1String("Arial") || z.size != 12.0 || z.color != QColor(60, 60, 60) || z.bold || z.italic)
            return false;
    }
    return true;
}

// Takes the indents in twips and checks every paragraph, so one that was added later without the
// preset is found too.
bool einzuegeUeberall(QTextDocument* doc, double links, double rechts)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // Twips in the editor: 150 twips are 10 pixels.
        if (b.blockFormat().leftMargin() != links / 15 || b.blockFormat().rightMargin() != rechts / 15)
            return false;
    }
    return true;
}

// The patterns count from 1, hence the unused entry 0. The index is the number of the option on
// the table, and the stem completes the name "vorlage-....txt": option 5 belongs to
// vorlage-fegefeuer.txt.
const char* const stamm[8] = {nullptr,        "3karten",   "beziehung",    "absichten",
                              "blinderfleck", "fegefeuer", "kleineskreuz", "pyramide"};

// The footer starts with its rule and brings no line break in front. What separates it from the
// template must come from the template's own text.
const QString fusszeile = QStringLiteral("_____________________________\r\n\r\n"
                                         "© 2020 Marlene Aurich · Velmora 2.0 · www.velmora.example\r\n");

} // namespace

class TestEditor : public QObject {
    Q_OBJECT

private slots:
    void controlsStandAtTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("tooltip");
        // The object name serves as the row's name and as the key for finding the control.
        // Positions and sizes are written in twips and converted here; captions and tooltips are
        // read as UTF-8 because of their umlauts.
        auto row = [](const char* n, const char* cap, int l, int t, int w, int h, double pt, bool b,
                      const char* tip = "") {
            QTest::newRow(n) << n << QString::fromUtf8(cap) << twipsRect(l, t, w, h) << pt << b
                             << QString::fromUtf8(tip);
        };
        row("Com_einfuegen", "KARTENTEXT EINFÜGEN", 240, 120, 2655, 495, 9, true, "Strg+Umschalt+K");
        row("Label1", "***Hier einfügen*** markieren", 3000, 120, 2655, 615, 11.25, true);
        row("Com_datum", "DATUM + ZEIT", 5640, 120, 1455, 495, 9, true, "Strg+Umschalt+D");
        row("Com_drucken", "DRUCKEN", 7200, 120, 1215, 495, 9, true, "Tip: gespeicherte Legung ausdrucken ;-)");
        row("thema", "Bitte Thema eingeben", 240, 720, 5295, 375, 11.25, false);
        row("Com_thema", "THEMA EINFÜGEN", 5640, 720, 2775, 360, 9, true, "Strg+Umschalt+T");
        row("editortext", "Hier einfügen", 240, 1200, 8145, 6255, 11.25, false);
        row("Com_laden", "LEGUNG LADEN", 240, 7560, 2655, 495, 9, true);
        row("Com_speichern", "LEGUNG SPEICHERN", 3000, 7560, 2655, 495, 9, true);
        row("Command3", "BEENDEN", 5760, 7560, 2655, 495, 9, true);
    }

    void controlsStandAtTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QString, tooltip);
        TestApp app;
        Form_editor* e = oeffnen(app.start());
        // Looked up as a plain QWidget, since the rows mix buttons, a label, a line edit and the
        // text box.
        auto* w = e->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->font().family(), QStringLiteral("Arial"));
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);
        QCOMPARE(w->toolTip(), tooltip);
        QCOMPARE(w->isEnabled(), true);
        // Buttons, labels and line edits share a property named "text". The text box is asked
        // through its own text() instead.
        const QString shown =
            name == QLatin1String("editortext") ? editortext(e)->text() : w->property("text").toString();
        QCOMPARE(shown, caption);
    }

    void windowIsFixedAndPlacedAtAThirdOfTheMainWindow()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        QMdiSubWindow* sub = MDIForm1::rahmen(e);
        QVERIFY(sub && sub->isVisible());
        QCOMPARE(sub->windowTitle(), QStringLiteral("Editor"));
        // 8640 / 15 is 576 and 8265 / 15 is 551. This is the form itself; the frame around it is
        // larger by its title bar and borders.
        QCOMPARE(e->size(), QSize(576, 551)); // 8640 × 8265 twips
        // Equal limits are what keeps a layout or a drag from changing the size.
        QCOMPARE(e->minimumSize(), e->maximumSize());
        // The left edge lies at a third of the main window's outer width, rounded: a window 1000
        // pixels wide puts the editor at 333.
        QCOMPARE(sub->pos(), QPoint(qRound(main.frameGeometry().width() / 3.0), 80));

        const auto* hinweis = testsupport::steuerelement<QLabel>(e, QStringLiteral("Label1"));
        QCOMPARE(hinweis->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // The mask drops the vertical part of the alignment, which is not tested here.
        QCOMPARE(hinweis->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(!hinweis->autoFillBackground());
        // The text box has the colour of the form behind it, so its base is compared with the
        // form's window colour and not with a fixed value.
        QCOMPARE(editortext(e)->palette().color(QPalette::Base), e->palette().color(QPalette::Window));
        QVERIFY(app.seams.messages->shown.isEmpty());
    }

    // Tries the two ways a user has of changing the size with the mouse, dragging the corner and
    // double-clicking the title bar, and expects the same geometry after each.
    void userCanNeitherResizeNorMaximiseIt()
    {
        TestApp app;
        MDIForm1& main = app.start();
        QMdiSubWindow* sub = MDIForm1::rahmen(oeffnen(main));
        const QRect vorher = sub->geometry();
        // Two pixels inside the bottom right corner, where a resizable frame would take hold of
        // both edges.
        const QPoint ecke(sub->width() - 2, sub->height() - 2);
        // The frame picks its operation from the pointer hovering over it.
        QMouseEvent schweben(QEvent::MouseMove, ecke, sub->mapToGlobal(ecke), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(sub, &schweben);
        QTest::mousePress(sub, Qt::LeftButton, {}, ecke);
        QTest::mouseMove(sub, ecke + QPoint(30, 20));
        QTest::mouseMove(sub, ecke + QPoint(60, 40));
        QTest::mouseRelease(sub, Qt::LeftButton, {}, ecke + QPoint(60, 40));
        QCOMPARE(sub->geometry(), vorher);

        QTest::mouseDClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 2, 6)); // the title bar
        QVERIFY(!sub->isMaximized());
        QCOMPARE(sub->geometry(), vorher);
    }

    // Compares the editor before and after its load step. The form built by hand still has the
    // designed 11.5 points, the one opened from the menu the preset's 12, so a load step that did
    // nothing would fail.
    void startsWithOneParagraphThenThePreset()
    {
        TestApp app;
        MDIForm1& main = app.start();
        {
            // Before the load step: the designed paragraph.
            Form_editor frisch(main.anwendungsordner(), main.plattform());
            QCOMPARE(editortext(&frisch)->document()->blockCount(), 1);
            // "Hier einfügen" has 13 characters, the whole text of a fresh editor.
            const QList<Zeichenformat> f = formate(editortext(&frisch)->document(), 0, 13);
            QCOMPARE(f.size(), 13);
            for (const Zeichenformat& z : f) {
                QCOMPARE(z.family, QStringLiteral("Arial"));
                QCOMPARE(z.size, 11.5);
            }
        }
        // The form built by hand is destroyed at the end of its block, so this is a separate
        // editor with a load step behind it.
        Form_editor* e = oeffnen(main);
        QCOMPARE(editortext(e)->text(), QStringLiteral("Hier einfügen"));
        QVERIFY(imPraeset(editortext(e)->document(), 0, 13));
        QVERIFY(einzuegeUeberall(editortext(e)->document(), 150, 150));
        QCOMPARE(editortext(e)->selStart(), 0);
        QCOMPARE(editortext(e)->selLength(), 0);
        QCOMPARE(thema(e)->text(), QStringLiteral("Bitte Thema eingeben"));
        for (QPushButton* b : e->findChildren<QPushButton*>())
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }

    // Each command replaces what was marked (or goes in at the caret) with plain
    // text in the surrounding format; the caret ends behind it.
    void insertCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("theme"); // null: left as it is
        QTest::addColumn<QDateTime>("clock");
        QTest::addColumn<int>("card");         // shown in the viewer first; 0: the welcome text
        QTest::addColumn<QString>("expected"); // null: the viewer's text
        const QDateTime t0(QDate(2020, 1, 9), QTime(14, 5));
        // The expected texts of theme and date begin with a blank: the command puts it in front of
        // what it inserts, and it belongs to the text that replaces the marking.
        QTest::newRow("thema markiert, unverändert")
            << "Com_thema" << true << QString() << t0 << 0 << " Bitte Thema eingeben";
        QTest::newRow("thema am Caret, unverändert")
            << "Com_thema" << false << QString() << t0 << 0 << " Bitte Thema eingeben";
        QTest::newRow("thema leer") << "Com_thema" << true << "" << t0 << 0 << " ";
        QTest::newRow("thema mit Zeichen") << "Com_thema" << false << "Beruf & Liebe?" << t0 << 0 << " Beruf & Liebe?";
        QTest::newRow("datum markiert") << "Com_datum" << true << QString() << t0 << 0 << " 09.01.2020 - 14:05";
        // Single digits are padded to two and the seconds are cut off, not rounded: 9:07:59
        // becomes "09:07".
        QTest::newRow("datum einstellig, früh")
            << "Com_datum" << false << QString() << QDateTime(QDate(2021, 2, 3), QTime(9, 7, 59)) << 0
            << " 03.02.2021 - 09:07";
        QTest::newRow("datum Mitternacht") << "Com_datum" << true << QString()
                                           << QDateTime(QDate(1999, 12, 31), QTime(0, 0)) << 0 << " 31.12.1999 - 00:00";
        QTest::newRow("datum spät") << "Com_datum" << false << QString()
                                    << QDateTime(QDate(2024, 10, 15), QTime(23, 59)) << 0 << " 15.10.2024 - 23:59";
        QTest::newRow("willkommen markiert") << "Com_einfuegen" << true << QString() << t0 << 0 << QString();
        QTest::newRow("karte am Caret") << "Com_einfuegen" << false << QString() << t0 << 62 << QString();
        QTest::newRow("karte markiert") << "Com_einfuegen" << true << QString() << t0 << 17 << QString();
    }

    // Runs one command on the same sentence, once with the placeholder marked and once with only
    // the caret in front of it, and checks the text, the caret, the focus and the format
    // afterwards.
    void insertCommands()
    {
        QFETCH(QString, button);
        QFETCH(bool, marked);
        QFETCH(QString, theme);
        QFETCH(QDateTime, clock);
        QFETCH(int, card);
        QFETCH(QString, expected);
        TestApp app;
        MDIForm1& main = app.start();
        // Set after the start, so the date command has to read the clock when it is clicked.
        app.seams.clock->time = clock;
        if (card > 0)
            QVERIFY(Module1::karte_zeigen(*main.fensterTarotkarte(), card));
        // The text is taken from the viewer after the card was shown, so the row needs no copy of
        // the card's wording.
        if (expected.isNull())
            expected = steuerelement<RichTextBox>(main.fensterTarotkarte(), "RTB_karte")->text();
        // With an empty text an insertion that did nothing would pass the unmarked rows.
        QVERIFY(!expected.isEmpty());

        Form_editor* e = oeffnen(main);
        if (!theme.isNull())
            thema(e)->setText(theme);
        const QString vorher = QStringLiteral("Karte: ***Hier einfügen*** Ende");
        editortext(e)->setText(vorher);
        Module1::editortext_formatieren(*editortext(main.fensterEditor()));
        // "Karte: " takes positions 0 to 6, so the placeholder starts at 7. Its length is 19:
        // three stars, 13 characters and three stars.
        const int start = 7;
        const int laenge = marked ? 19 : 0;
        // The text box gets the focus first, so that the click on the button really takes it away.
        editortext(e)->setFocus();
        editortext(e)->setSelStart(start);
        editortext(e)->setSelLength(laenge);

        // A real click: the focus moves to the button, the selection must stay.
        QTest::mouseClick(e->findChild<QPushButton*>(button), Qt::LeftButton);
        // ... and after the insertion it is back in the text, where the user goes on writing.
        QCOMPARE(e->focusWidget(), editortext(e));

        // Marked text is cut out, otherwise nothing is. With the date, "Karte: ***Hier einfügen***
        // Ende" becomes "Karte:  09.01.2020 - 14:05 Ende" when marked; at the caret the
        // placeholder stays behind the date.
        const QString nachher = vorher.left(start) + expected + vorher.mid(start + laenge);
        QCOMPARE(editortext(e)->text(), nachher);
        // text() writes a paragraph break as two characters, while the caret counts it as one. The
        // breaks are therefore shortened before the length is added to the start.
        const int eingefuegt = QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size();
        QCOMPARE(editortext(e)->selLength(), 0);
        QCOMPARE(editortext(e)->selStart(), start + eingefuegt);
        // The last counted character is the closing paragraph break, which the range leaves out.
        QVERIFY(imPraeset(editortext(e)->document(), 0, editortext(e)->document()->characterCount() - 1));
        if (button == QLatin1String("Com_datum"))
            QCOMPARE(expected.size(), 19);
        QVERIFY(app.seams.messages->shown.isEmpty());
    }

    void cardTextArrivesWithoutItsFormatting()
    {
        TestApp app;
        MDIForm1& main = app.start();
        app.writeFile(QStringLiteral("karte-fett.rtf"), fixture("karte-fett.rtf"));
        RichTextBox* viewer = steuerelement<RichTextBox>(main.fensterTarotkarte(), "RTB_karte");
        QVERIFY(viewer->loadFile(app.path(QStringLiteral("karte-fett.rtf"))));
        // Without bold text in the source, the check for the plain preset at the end would prove
        // nothing.
        QVERIFY(formate(viewer->document(), 0, 8).first().bold); // the fixture's heading is bold
        QVERIFY(viewer->text().startsWith(QStringLiteral("Der Turm\r\nEin plötzlicher Umbruch.")));

        Form_editor* e = oeffnen(main);
        editortext(e)->setSelStart(0);
        editortext(e)->setSelLength(4); // "Hier"
        editorknopf(e, "Com_einfuegen")->click();
        // Four marked characters were replaced, so the rest of the starting text, with its blank,
        // still follows the card's text.
        QCOMPARE(editortext(e)->text(), viewer->text() + QStringLiteral(" einfügen"));
        QVERIFY(imPraeset(editortext(e)->document(), 0, editortext(e)->document()->characterCount() - 1));
    }

    void closeQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Nein") << false;
        QTest::newRow("Ja") << true;
    }

    // Changes the text, the theme and a button's state first. After "Nein" all three must still be
    // there; after "Ja" a newly opened editor must show none of them.
    void closeQuestion()
    {
        QFETCH(bool, yes);
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        editortext(e)->setText(QStringLiteral("Meine Legung"));
        thema(e)->setText(QStringLiteral("Beruf"));
        editorknopf(e, "Com_speichern")->setEnabled(false);
        const QPoint platz = MDIForm1::rahmen(e)->pos();
        // The answer is queued before the click, because the question is asked and answered while
        // the click runs.
        app.seams.messages->answers.push_back(yes ? ui::Answer::Yes : ui::Answer::No);
        // This pointer turns null when the form is destroyed, which the plain pointer e would not
        // show.
        QPointer<Form_editor> alt = e;

        editorknopf(e, "Command3")->click();

        QCOMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& frage = app.seams.messages->shown.first();
        QVERIFY(frage.question);
        QCOMPARE(frage.title, QStringLiteral("Abfrage"));
        QCOMPARE(frage.text, QStringLiteral("Editor beenden?\r\n\r\nInternet - www.velmora.example"));
        if (!yes) {
            QVERIFY(main.hatEditor());
            QCOMPARE(editortext(e)->text(), QStringLiteral("Meine Legung"));
            QCOMPARE(thema(e)->text(), QStringLiteral("Beruf"));
            QVERIFY(!editorknopf(e, "Com_speichern")->isEnabled());
            QCOMPARE(MDIForm1::rahmen(e)->pos(), platz);
            return;
        }
        // Waits instead of checking at once, since the form may be destroyed only after the event
        // loop has run. From here on e must not be used.
        QTRY_VERIFY(alt.isNull());
        QVERIFY(!main.hatEditor());
        Form_editor* neu = oeffnen(main);
        QCOMPARE(editortext(neu)->text(), QStringLiteral("Hier einfügen"));
        QCOMPARE(thema(neu)->text(), QStringLiteral("Bitte Thema eingeben"));
        QVERIFY(editorknopf(neu, "Com_speichern")->isEnabled());
        QVERIFY(imPraeset(editortext(neu)->document(), 0, 13));
    }

    void closeBoxUnloadsWithoutAQuestionAndReopensInPlace()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        const QPoint platz = MDIForm1::rahmen(e)->pos();
        editortext(e)->setText(QStringLiteral("weg damit"));
        // Moved away from its starting place, so the check below tells a fresh placement from a
        // remembered position.
        MDIForm1::rahmen(e)->move(5, 5);
        QPointer<Form_editor> alt = e;
        // Closing the frame takes another way than the button "BEENDEN": no answer is queued, and
        // no message may appear.
        QVERIFY(MDIForm1::rahmen(e)->close());
        QTRY_VERIFY(alt.isNull());
        QVERIFY(app.seams.messages->shown.isEmpty());

        Form_editor* neu = oeffnen(main);
        QCOMPARE(MDIForm1::rahmen(neu)->pos(), platz);
        QCOMPARE(editortext(neu)->text(), QStringLiteral("Hier einfügen"));
    }

    void menuOnlyBringsAnOpenEditorToTheFront()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        editortext(e)->setText(QStringLiteral("bleibt"));
        MDIForm1::rahmen(e)->move(7, 9);
        // Puts the table in front, so that the menu has something to do when it is triggered
        // again.
        main.zeigeKartenlegen();
        // The same pointer means that no second editor was made. Position and text, changed above,
        // show that the load step did not run again either.
        QCOMPARE(oeffnen(main), e);
        QCOMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(e));
        QCOMPARE(MDIForm1::rahmen(e)->pos(), QPoint(7, 9));
        QCOMPARE(editortext(e)->text(), QStringLiteral("bleibt"));
    }

    // "EDITOR" on the table: the selected pattern's template, as plain text, then the footer.
    void handOffFillsTheEditor_data()
    {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("plain");
        // These are the plain texts the four fixtures must end up as; %1 stands for the pattern's
        // number. Each kind of file occurs with and without a line break at its end, because the
        // caret and the footer depend on it.
        const QString mitUmbruchRtf = QStringLiteral("Muster%1 – Kopf\r\nPosition 1:\r\n***Hier einfügen***\r\n");
        const QString ohneUmbruchRtf = QStringLiteral("Muster%1\r\nDeutung: ***Hier einfügen***");
        const QString mitUmbruchTxt = QStringLiteral("Muster%1 Grundriss\r\n\r\nKarte 1: ***Hier einfügen***\r\n");
        const QString ohneUmbruchTxt = QStringLiteral("Muster%1 Grundriss\r\nKarte 1: ***Hier einfügen***");
        // Seven patterns with four fixtures each make 28 rows.
        for (int n = 1; n <= 7; ++n) {
            QTest::addRow("%d rtf mit Umbruch", n) << n << "vorlage-umbruch.rtf" << mitUmbruchRtf.arg(n);
            QTest::addRow("%d rtf ohne Umbruch", n) << n << "vorlage-ohne-umbruch.rtf" << ohneUmbruchRtf.arg(n);
            QTest::addRow("%d text mit Umbruch", n) << n << "vorlage-umbruch.txt" << mitUmbruchTxt.arg(n);
            QTest::addRow("%d text ohne Umbruch", n) << n << "vorlage-ohne-umbruch.txt" << ohneUmbruchTxt.arg(n);
        }
    }

    void handOffFillsTheEditor()
    {
        QFETCH(int, pattern);
        QFETCH(QString, fixture);
        QFETCH(QString, plain);
        // The templates below are all stored with the ending .txt, even those holding RTF. The
        // expected plain text is reached only if the kind of file is told from its content.
        TestApp app;
        // Every pattern's template names its pattern, so a wrong file shows.
        for (int n = 1; n <= 7; ++n)
            app.writeFile(
                QStringLiteral("texte/vorlage-%1.txt").arg(QLatin1String(stamm[n])),
                ::fixture(fixture.toLatin1().constData()).replace("MUSTER", "Muster" + QByteArray::number(n)));
        MDIForm1& main = app.start();
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QRadioButton>(tisch, "Option", pattern)->click();
        // Kept for the end, where the legend must be unchanged after the hand-off.
        const QString legende = steuerelement<RichTextBox>(tisch, "legende")->text();
        // No editor exists yet, so the click has to create it, show it and fill it.
        QVERIFY(!main.hatEditor());

        QTest::mouseClick(steuerelement<QPushButton>(tisch, "Com_editor"), Qt::LeftButton);

        QVERIFY(main.hatEditor());
        Form_editor* e = main.fensterEditor();
        QCOMPARE(editortext(e)->text(), plain + fusszeile);
        QTextDocument* doc = editortext(e)->document();
        QVERIFY(imPraeset(doc, 0, doc->characterCount() - 1));
        // The indents are checked over the whole document, so the paragraphs of the footer must
        // have them as well.
        QVERIFY(einzuegeUeberall(doc, 150, 150));
        // The caret stands where the user writes: below the template, in front of the footer.
        QCOMPARE(editortext(e)->selStart(),
                 QString(plain).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size());
        // The caret position just checked counts a break as one. For "1 text mit Umbruch" it is
        // 48: 17 characters, two breaks, 28 characters and the last break.
        QCOMPARE(editortext(e)->selLength(), 0);
        QCOMPARE(e->focusWidget(), editortext(e));
        QVERIFY(MDIForm1::rahmen(e)->isVisible());
        QCOMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(e));
        // Made by the hand-off, the editor stands at the same place as one opened from the menu.
        QCOMPARE(MDIForm1::rahmen(e)->pos(), QPoint(qRound(main.frameGeometry().width() / 3.0), 80));
        // The table stays as it was.
        QCOMPARE(tisch->ausgewaehltesLegemuster(), pattern);
        QCOMPARE(steuerelement<RichTextBox>(tisch, "legende")->text(), legende);
        QVERIFY(app.seams.messages->shown.isEmpty());
    }

    // Typing right after "EDITOR" writes into the text above the footer and presses no button.
    void typingAfterTheHandOffGoesIntoTheText_data()
    {
        // What the text holds above the footer once the user has typed.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("getippt");
        // The template ends with a line break, so the typed words start a line of their own.
        QTest::newRow("mit Umbruch") << "vorlage-umbruch.txt"
                                     << "MUSTER Grundriss\r\n\r\nKarte 1: ***Hier einfügen***\r\nMeine Frage ist";
        // Without a break at the end the caret stands right behind the placeholder, and the typed
        // words continue that line.
        QTest::newRow("ohne Umbruch") << "vorlage-ohne-umbruch.txt"
                                      << "MUSTER Grundriss\r\nKarte 1: ***Hier einfügen***Meine Frage ist";
        // Blank lines below the last line: the user writes right under it, the rule keeps its own line.
        QTest::newRow("mit Leerzeilen")
            << "vorlage-leerzeilen.txt"
            << "MUSTER Grundriss\r\nKarte 1: ***Hier einfügen***\r\n\r\nGesamtdeutung:\r\nMeine Frage ist\r\n\r\n";
    }

    void typingAfterTheHandOffGoesIntoTheText()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, getippt);
        TestApp app;
        // One template is enough here. It belongs to option 1, which is chosen below, and its word
        // MUSTER is not replaced.
        app.writeFile(QStringLiteral("texte/vorlage-3karten.txt"), ::fixture(fixture.toLatin1().constData()));
        MDIForm1& main = app.start();
        main.activateWindow();
        // Keyboard focus exists only in the active window. Without this wait the focus check below
        // could run too early.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QRadioButton>(tisch, "Option", 1)->click();
        QTest::mouseClick(steuerelement<QPushButton>(tisch, "Com_editor"), Qt::LeftButton);
        Form_editor* e = main.fensterEditor();
        QTRY_COMPARE(QApplication::focusWidget(), editortext(e));

        // The keys go to whatever has the focus, not to the editor by name. Were the focus still
        // on a button, the text would lack them.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Meine Frage ist"));

        QCOMPARE(editortext(e)->text(), getippt + fusszeile);
        // The placeholder must be neither overwritten by the typing nor inserted a second time.
        QVERIFY(editortext(e)->text().count(QStringLiteral("***Hier einfügen***")) == 1);
    }

    // Presses "EDITOR" twice with an editor already open. Each hand-off replaces the whole text,
    // so one template and one footer remain, while the theme is not part of it and stays.
    void handOffReplacesTheTextAndNeverPilesUpFooters()
    {
        TestApp app;
        app.writeFile(QStringLiteral("texte/vorlage-fegefeuer.txt"), fixture("vorlage-umbruch.txt"));
        MDIForm1& main = app.start();
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QRadioButton>(tisch, "Option", 5)->click();
        Form_editor* e = oeffnen(main);
        editortext(e)->setText(QStringLiteral("ungespeicherte Gedanken"));
        thema(e)->setText(QStringLiteral("bleibt"));

        steuerelement<QPushButton>(tisch, "Com_editor")->click();
        steuerelement<QPushButton>(tisch, "Com_editor")->click();

        // The open editor is filled and reused, not replaced by a new one.
        QCOMPARE(main.fensterEditor(), e);
        QCOMPARE(editortext(e)->text(),
                 QStringLiteral("MUSTER Grundriss\r\n\r\nKarte 1: ***Hier einfügen***\r\n") + fusszeile);
        QCOMPARE(thema(e)->text(), QStringLiteral("bleibt"));
        // Counts the rule, with which the footer begins, to show that the second hand-off did not
        // append another footer.
        QCOMPARE(editortext(e)->text().count(QStringLiteral("_____________________________")), 1);
    }

    // Leaves traces in the first editor, a moved frame and a disabled button, and closes it. The
    // editor made by the hand-off must have neither.
    void handOffAfterTheEditorWasClosedMakesItAfresh()
    {
        TestApp app;
        app.writeFile(QStringLiteral("texte/vorlage-pyramide.txt"), fixture("vorlage-ohne-umbruch.txt"));
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        MDIForm1::rahmen(e)->move(3, 3);
        editorknopf(e, "Com_speichern")->setEnabled(false);
        QPointer<Form_editor> alt = e;
        app.seams.messages->answers.push_back(ui::Answer::Yes);
        editorknopf(e, "Command3")->click();
        // The old form has to be gone before the table is used, otherwise the hand-off could still
        // find it.
        QTRY_VERIFY(alt.isNull());

        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QRadioButton>(tisch, "Option", 7)->click();
        steuerelement<QPushButton>(tisch, "Com_editor")->click();

        QVERIFY(main.hatEditor());
        Form_editor* neu = main.fensterEditor();
        QCOMPARE(editortext(neu)->text(),
                 QStringLiteral("MUSTER Grundriss\r\nKarte 1: ***Hier einfügen***") + fusszeile);
        QCOMPARE(MDIForm1::rahmen(neu)->pos(), QPoint(qRound(main.frameGeometry().width() / 3.0), 80));
        QVERIFY(editorknopf(neu, "Com_speichern")->isEnabled());
        QVERIFY(MDIForm1::rahmen(neu)->isVisible());
    }

    // A failed hand-off must leave the editor's text, its formatting and the order of the windows
    // as they were, even after the user agreed to discard the changes.
    void handOffWithAMissingTemplateChangesNothing()
    {
        TestApp app;
        // This is the template of option 2, which is chosen below.
        app.removeFile(QStringLiteral("texte/vorlage-beziehung.txt"));
        MDIForm1& main = app.start();
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QRadioButton>(tisch, "Option", 2)->click();
        Form_editor* e = oeffnen(main);
        editortext(e)->setText(QStringLiteral("meine Legung"));
        QTextCursor c(editortext(e)->document());
        c.select(QTextCursor::Document);
        QTextCharFormat fett;
        fett.setFontWeight(QFont::Bold);
        // Formatting through the document's own cursor counts as a change by the user, which is
        // why the hand-off asks before it replaces the text. The bold also serves as a mark to be
        // found again at the end.
        c.mergeCharFormat(fett);
        // The table has to be in front before the click, or the last check could not tell whether
        // the editor was raised.
        main.zeigeKartenlegen();
        // Drops earlier messages, so that the count of two covers just this click: first the
        // question, then the error.
        app.seams.messages->shown.clear();
        app.seams.messages->answers = {ui::Answer::Yes}; // the bold was the user's: discard it

        QTest::mouseClick(steuerelement<QPushButton>(tisch, "Com_editor"), Qt::LeftButton);

        QCOMPARE(app.seams.messages->shown.size(), 2);
        QVERIFY(app.seams.messages->shown.first().question);
        const ShownMessage& m = app.seams.messages->shown.last();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Critical);
        QCOMPARE(m.title, QStringLiteral("velmora"));
        QVERIFY(m.text.startsWith(QStringLiteral("Datei nicht gefunden")));
        QVERIFY(m.text.contains(QStringLiteral("vorlage-beziehung.txt")));
        QCOMPARE(editortext(e)->text(), QStringLiteral("meine Legung"));
        // The text alone could have been written back; the bold shows that the document itself was
        // not touched.
        QVERIFY(formate(editortext(e)->document(), 0, 5).first().bold);
        // Not brought to the front by the failed hand-off.
        QCOMPARE(main.arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(tisch));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
