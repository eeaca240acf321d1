// Reading files: the name built from theme and minute, the content, saving safely,
// and loading a reading back.
#include "app/MDIForm1.h"
#include "catalogue/Legungsname.h"
#include "catalogue/Praesets.h"
#include "editor/Form_editor.h"
#include "editor/Legung.h"
#include "rtf/RtfReader.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "ui/AppError.h"
#include "ui/AtomicFile.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;

namespace {

// Fixture names are relative to the "editor/" folder of the test data. The table test reads its
// file from "rtf/" instead and therefore calls readFixture itself.
QByteArray fixture(const char* name) { return readFixture(QStringLiteral("editor/") + QLatin1String(name)); }

// A file that cannot be opened gives the same empty array as an empty file. A comparison between
// two results of this helper therefore proves nothing unless one of them is known to have content;
// the tests check that with isEmpty or compare against RTF they hold themselves.
QByteArray lesen(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens the editor the way a user does, through the main window's action, and then asks the main
// window for the editor. Triggering the action while an editor is open does not reset it, as the
// last test shows, so a fresh editor needs the old one closed and destroyed first.
Form_editor* oeffnen(MDIForm1& main)
{
    steuerelement<QAction>(&main, "editor")->trigger();
    return main.fensterEditor();
}

// Hidden files are listed too, so that a temporary file with a leading dot left by a save would
// make a comparison fail. A missing folder gives an empty list, just as an empty folder does.
QStringList legungen(const TestApp& app)
{
    return QDir(app.path(QStringLiteral("legungen"))).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A reading with what users format: bold, italic, underline, a colour, a size,
// a centred paragraph and characters beyond ASCII.
void formatierteLegungSchreiben(MDIForm1& main, Form_editor* e)
{
    // The numbers below are cursor positions in the document, where a paragraph break counts as
    // one position although it is written as two characters here. The first line fills 0 to 19
    // with its break at 20, "Groß" starts at 21, the second break is at 40 and "Mitte" starts at
    // 41. Changing this text means recounting every position below, as well as those in
    // loadedReadingTakesTheEditorsLook.
    editortext(e)->setText(QStringLiteral("Der Turm – plötzlich\r\nGroß und klein: 5 €\r\nMitte\r\nEnde"));
    // The editor's basic look goes on first and the emphasis is laid over it. In the other order,
    // the red colour and the size of 18 would be overwritten again.
    Module1::editortext_formatieren(*editortext(main.fensterEditor()));
    QTextCursor c(editortext(e)->document());
    // Selects the range from "from" up to but not including "to" and merges in the properties that
    // "setzen" has set. Merging leaves the remaining properties of the range alone, so the bold
    // words keep the editor's font, size and colour.
    auto markieren = [&](int from, int to, auto&& setzen) {
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        setzen(f);
        c.mergeCharFormat(f);
    };
    // 0 to 8 covers "Der Turm", 11 to 20 "plötzlich", 21 to 25 "Groß" and 26 to 29 "und". The gaps
    // between them stay plain, so the document has both changes into a format and changes out of
    // it.
    markieren(0, 8, [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    markieren(11, 20, [](QTextCharFormat& f) { f.setFontItalic(true); });
    markieren(21, 25, [](QTextCharFormat& f) { f.setFontUnderline(true); });
    markieren(26, 29, [](QTextCharFormat& f) {
        f.setForeground(QColor(200, 0, 0));
        f.setFontPointSize(18);
    });
    QTextBlockFormat mitte;
    mitte.setAlignment(Qt::AlignHCenter);
    // Position 42 lies inside "Mitte". A block format applies to the whole paragraph around the
    // cursor, so no selection is needed, and this call drops the one left by the last marking.
    c.setPosition(42);
    c.mergeBlockFormat(mitte);
}

// Text and every character's look, one line per run of equal formatting.
QStringList beschreibung(const QTextDocument* doc)
{
    // Two documents count as equal in the tests when these lists are equal. A property missing
    // from the lines, such as the line spacing or a second font family, can differ unnoticed;
    // whoever needs it compared must add it here.
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // One line for the paragraph itself comes before its runs, so that an empty paragraph
        // shows up too. The mask removes the vertical flags, which leaves left, centred, right or
        // justified.
        out << QStringLiteral("¶ align=%1 left=%2 right=%3")
                   .arg(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
                   .arg(b.blockFormat().leftMargin())
                   .arg(b.blockFormat().rightMargin());
        // A fragment is a stretch of text with one format, so the first paragraph of the formatted
        // reading gives three lines: the bold "Der Turm", the plain dash with its blanks, and the
        // italic "plötzlich".
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const QTextCharFormat f = fr.charFormat();
            const QStringList fam = f.fontFamilies().toStringList();
            out << QStringLiteral("%1 |%2 %3 %4 b%5 i%6 u%7")
                       .arg(fr.text(), fam.isEmpty() ? QString() : fam.first())
                       .arg(f.fontPointSize())
                       .arg(f.foreground().color().name())
                       .arg(f.fontWeight() >= QFont::Bold)
                       .arg(f.fontItalic())
                       .arg(f.fontUnderline());
        }
    }
    return out;
}

// Runs a save in a child process with a handicap the parent cannot safely take on
// itself (a file size limit, another user); the exit code says whether the child
// saw the "Fehler" box (else 1) with the reason and the file in its details (else 2).
int speichernImKindprozess(Form_editor* e, ScriptedMessages* messages, const QString& grund, const QString& datei,
                           const std::function<void()>& erschweren)
{
    // The child starts as a copy of this process with the editor and its text as they are now, so
    // it can click the button at once. What it changes in memory, its limits or its user is lost
    // when it ends; what it writes to disk is what the parent examines afterwards.
    const pid_t kind = fork();
    if (kind == 0) {
        erschweren();
        // The copy brings along the boxes the parent has recorded, among them the confirmation of
        // the first save. Without clearing them, the size of 1 expected below could not be met.
        messages->shown.clear();
        editorknopf(e, "Com_speichern")->click();
        const bool fehler = messages->shown.size() == 1 && messages->shown.first().text == QLatin1String("Fehler")
                            && messages->shown.first().title == QLatin1String("velmora")
                            && messages->shown.first().icon == ui::MessageBoxes::Icon::None;
        // _exit ends the child without running destructors or exit handlers. A normal return would
        // let the child carry on with the remaining tests and clean up folders that the parent is
        // still using.
        if (!fehler)
            _exit(1);
        const QString& details = messages->shown.first().details;
        _exit(details.startsWith(grund) && details.contains(datei) ? 0 : 2);
    }
    // Waiting also makes sure the child has finished with the files before the parent looks at
    // them. A child ended by a signal gives 100 plus the signal number, for example 111 for signal
    // 11, which cannot be mistaken for the child's own codes 0 to 3.
    int status = 0;
    waitpid(kind, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Root ignores file permissions, so a read-only folder would not stop it. When the tests run as
// root, the child gives up its rights here; any other user is already held back by the permissions
// and stays as it is.
void alsAndererBenutzer()
{
    // The group has to change first, because after setuid the process no longer has the right to
    // change it. If either step fails, code 3 tells the caller that the handicap was not in place,
    // as distinct from a save that went wrong.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        _exit(3);
}

} // namespace

// Qt Test runs the private slots in order and calls a slot once for each row of the slot of the
// same name ending in "_data". The tests that use an editor build their own TestApp, which brings
// a fresh folder, scripted dialogs and a clock. Where a test does not set the clock, the expected
// names show that it stands at 09.01.2020, 14:05.
class TestLegungen : public QObject {
    Q_OBJECT

private slots:
    // The rule behind the rows: the nine characters ? ! & % § / ( ) * and the control characters
    // below 0x20 become one blank each, and everything else stays, so a cleaned theme is as long
    // as the original. An empty theme is allowed and gives "legung__09.01.2020 - 14:05.rtf".
    void savesUnderANameFromThemeAndMinute_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("sanitised");
        QTest::newRow("leer") << ""
                              << "";
        // The text the theme field shows when the editor opens; a user who never touches the field
        // saves under it.
        QTest::newRow("unverändert") << "Bitte Thema eingeben"
                                     << "Bitte Thema eingeben";
        // Three blanks stand between the words because the "&" is replaced while the blanks on
        // both sides of it stay. Runs of blanks are not shortened and the blank at the end is not
        // trimmed.
        QTest::newRow("Beispiel") << "Beruf & Liebe?"
                                  << "Beruf   Liebe ";
        QTest::newRow("nur die neun") << "?!&%§/()*"
                                      << "         ";
        QTest::newRow("wiederholt") << "Ja!!! Nein!"
                                    << "Ja    Nein ";
        QTest::newRow("Buchstaben") << "Äpfel, Öl, Übermut, Straße"
                                    << "Äpfel, Öl, Übermut, Straße";
        // These characters are kept in the theme. A folder that refuses the colon is dealt with
        // later, when the file is written; see refusedColonBecomesAPoint.
        QTest::newRow("Backslash und Doppelpunkt") << "a\\b: \"c\""
                                                   << "a\\b: \"c\"";
        QTest::newRow("Blanks am Rand") << "  Rand  "
                                        << "  Rand  ";
        // Replacing the slash is what keeps the file in its folder: the dots survive, but without
        // a separator they are ordinary characters in a name.
        QTest::newRow("nach oben") << "../x"
                                   << ".. x";
        QTest::newRow("tief") << "../../../etc/passwd"
                              << ".. .. .. etc passwd";
        // Pasted into the theme field: a NUL would cut the name short, a line break
        // would give a name no dialog shows.
        QTest::newRow("NUL") << QString::fromUtf16(u"Liebe\0Glück", 11) << "Liebe Glück";
        // The replacement goes character by character, so the line break "\r\n" before "d" leaves
        // two blanks where the single "\n" leaves one.
        QTest::newRow("Tab und Umbrüche") << "a\tb\nc\r\nd"
                                          << "a b c  d";
        // The theme is built in a loop from the 32 characters 0x00 to 0x1f, including the NUL at
        // the front, and must come out as 32 blanks.
        QTest::newRow("alle Steuerzeichen") << [] {
            QString alle;
            for (char16_t c = 0; c < 0x20; ++c)
                alle += QChar(c);
            return alle;
        }() << QString(32, QLatin1Char(' '));
        // 0x1f is the last character that is replaced. The blank after it was there before, which
        // makes two, and 0x7f stays although it is a control character as well.
        QTest::newRow("Grenze") << "\x1f \x7f~"
                                << "  \x7f~";
    }

    void savesUnderANameFromThemeAndMinute()
    {
        QFETCH(QString, theme);
        QFETCH(QString, sanitised);
        TestApp app;
        MDIForm1& main = app.start();
        // The 42 seconds must not turn up anywhere: the name ends with the minute.
        app.seams.clock->time = QDateTime(QDate(2020, 1, 9), QTime(14, 5, 42));
        Form_editor* e = oeffnen(main);
        thema(e)->setText(theme);

        editorknopf(e, "Com_speichern")->click();

        const QString name = QStringLiteral("legung_") + sanitised + QStringLiteral("_09.01.2020 - 14:05.rtf");
        QCOMPARE(legungen(app), QStringList{name});
        QCOMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& m = app.seams.messages->shown.first();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Information);
        QCOMPARE(m.title, QStringLiteral("Velmora 2.0 · www.velmora.example"));
        // The box quotes the cleaned theme, not the typed one, so that the user can find the file
        // under what the box says.
        QCOMPARE(m.text, QStringLiteral("Die Tarotlegung '") + sanitised
                             + QStringLiteral("' wurde im Ordner Legungen gespeichert"));
        // The cleaning works on a copy for the name; the field keeps what the user typed.
        QCOMPARE(thema(e)->text(), theme);
        // Nothing strayed out of the folder.
        QCOMPARE(QDir(app.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{"karten", "kartens", "legungen", "texte"}));
    }

    void dateAndTimeHaveTwoDigitsEach()
    {
        TestApp app;
        MDIForm1& main = app.start();
        // Day, month, hour and minute are all below ten here, so a missing leading zero in any of
        // them would change the name.
        app.seams.clock->time = QDateTime(QDate(2021, 2, 3), QTime(9, 7));
        Form_editor* e = oeffnen(main);
        thema(e)->setText(QStringLiteral("x"));
        editorknopf(e, "Com_speichern")->click();
        QCOMPARE(legungen(app), QStringList{"legung_x_03.02.2021 - 09:07.rtf"});
    }

    void contentIsTheEditorsRtfAndOneLineEnd()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        formatierteLegungSchreiben(main, e);
        thema(e)->setText(QStringLiteral("Inhalt"));
        // Taken before the click, so that the file is compared with what the editor held when the
        // user pressed the button and not with a state the save might have changed.
        const QByteArray rtf = editortext(e)->textRTF();

        editorknopf(e, "Com_speichern")->click();

        const QByteArray datei = lesen(app.path(QStringLiteral("legungen/legung_Inhalt_09.01.2020 - 14:05.rtf")));
        // The RTF goes into the file as it is, followed by one line end of carriage return and
        // line feed.
        QCOMPARE(datei, rtf + "\r\n");
        QVERIFY(datei.startsWith("{\\rtf"));
        // The text holds an en dash, umlauts, "ß" and a euro sign, so this loop passes only if the
        // writer turns them into RTF escapes.
        for (char ch : datei)
            QVERIFY2(static_cast<unsigned char>(ch) < 0x80, "a reading file is pure 7-bit ASCII");
    }

    // Fails while the RTF reader and writer are stubs.
    void savedReadingLoadsBackUnchanged()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        formatierteLegungSchreiben(main, e);
        // What a loaded reading shows: the editor's look, the user's emphasis.
        Module1::editortext_formatieren(*editortext(main.fensterEditor()));
        const QStringList vorher = beschreibung(editortext(e)->document());
        thema(e)->setText(QStringLiteral("Rund"));
        editorknopf(e, "Com_speichern")->click();

        // The answer has to be queued before the click, because closing the editor asks a question
        // and takes its answer during that click.
        app.seams.messages->answers.push_back(ui::Answer::Yes);
        editorknopf(e, "Command3")->click();
        // The window goes away through the event loop and not within the click. Opening again
        // before it is gone could return the old editor, which still holds the text, and the
        // comparison would then pass without any loading.
        QTRY_VERIFY(!main.hatEditor());
        Form_editor* neu = oeffnen(main);
        app.seams.files->answers.push_back(app.path(QStringLiteral("legungen/legung_Rund_09.01.2020 - 14:05.rtf")));
        editorknopf(neu, "Com_laden")->click();

        // The description is compared as a whole, so bold, italic, underline, the centred
        // paragraph and the way the runs are divided must all survive the trip through the file.
        QCOMPARE(beschreibung(editortext(neu)->document()), vorher);
        QCOMPARE(editortext(neu)->text(),
                 QStringLiteral("Der Turm – plötzlich\r\nGroß und klein: 5 €\r\nMitte\r\nEnde"));
        // The count also shows that the loading itself put up no box.
        QCOMPARE(app.seams.messages->shown.size(), 2); // the save's information, the question
    }

    // Readings are shared with other programs: one saved here must open elsewhere
    // with what the user formatted.
    void savedReadingOpensInLibreOffice()
    {
        VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        formatierteLegungSchreiben(main, e);
        thema(e)->setText(QStringLiteral("Austausch"));
        editorknopf(e, "Com_speichern")->click();

        // LibreOffice gets a profile of its own, so that it neither touches the user's settings
        // nor hands the job to an instance that is already running. The converted file goes into
        // the same folder and is removed with it.
        QTemporaryDir profil;
        QProcess lo;
        lo.start(soffice, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profil.path()).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
                           QStringLiteral("--outdir"), profil.path(),
                           app.path(QStringLiteral("legungen/legung_Austausch_09.01.2020 - 14:05.rtf"))});
        // A first start has to build the profile, which can be slow; the limit is three minutes.
        QVERIFY(lo.waitForFinished(180000));
        const QString html =
            QString::fromUtf8(lesen(profil.filePath(QStringLiteral("legung_Austausch_09.01.2020 - 14:05.html"))));
        // An empty text means that no file was written, since lesen gives an empty array then.
        // What LibreOffice wrote to its error output becomes the failure message.
        QVERIFY2(!html.isEmpty(), lo.readAllStandardError().constData());
        // With the tags gone, simplified() reduces line breaks and runs of blanks to one blank.
        // The four paragraphs thus become one line that can be searched for in a single step.
        const QString ohneMarken = QString(html).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified();
        QVERIFY2(ohneMarken.contains(QStringLiteral("Der Turm – plötzlich Groß und klein: 5 € Mitte Ende")),
                 qPrintable(ohneMarken));
        // These are regular expressions because LibreOffice may put span tags between an emphasis
        // and its text. #c80000 is the red of 200, 0, 0 from formatierteLegungSchreiben and
        // #3c3c3c the editor's grey of 60, 60, 60. Here the user's red and the size of 18 are
        // expected, since the file holds the text as it was formatted; the editor's look replaces
        // them only on loading.
        for (const char* muster : {"<b>Der Turm</b>", "<i>(<span[^>]*>)*plötzlich", "<u>(<span[^>]*>)*Groß",
                                   "color=\"#c80000\"", "font-size: 18pt[^>]*>(<span[^>]*>)*und", "color=\"#3c3c3c\"",
                                   "font-size: 12pt", "face=\"Arial", "align=\"center\""})
            QVERIFY2(html.contains(QRegularExpression(QString::fromUtf8(muster))), muster);
    }

    void loadedReadingTakesTheEditorsLook()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        formatierteLegungSchreiben(main, e);
        editorknopf(e, "Com_speichern")->click();
        app.seams.files->answers.push_back(
            app.path(QStringLiteral("legungen/legung_Bitte Thema eingeben_09.01.2020 - 14:05.rtf")));

        editorknopf(e, "Com_laden")->click();

        QTextCursor c(editortext(e)->document());
        // A cursor reports the format of the character before it, so each position lies one past
        // the character meant: 1 is in "Der Turm", 12 in "plötzlich", 22 in "Groß", 27 in "und"
        // and 43 in "Mitte". At 27 the saved file has red at size 18, which is where a load that
        // kept foreign colours and sizes would show.
        for (int p : {1, 12, 22, 27, 43}) {
            c.setPosition(p);
            QCOMPARE(c.charFormat().fontPointSize(), 12.0);
            QCOMPARE(c.charFormat().foreground().color(), QColor(60, 60, 60));
        }
        c.setPosition(1);
        // Loading evens out size and colour but leaves the emphasis alone.
        QVERIFY(c.charFormat().fontWeight() >= QFont::Bold);
        // After loading, the cursor stands at the start with nothing selected, so typing does not
        // replace the text just loaded.
        QCOMPARE(editortext(e)->selLength(), 0);
        QCOMPARE(editortext(e)->selStart(), 0);
    }

    void savingTwiceInOneMinuteReplacesTheFile()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        thema(e)->setText(QStringLiteral("Zweimal"));
        // The two saves are 58 seconds apart but fall in the same minute, so both build the same
        // name.
        app.seams.clock->time = QDateTime(QDate(2020, 1, 9), QTime(14, 5, 1));
        editorknopf(e, "Com_speichern")->click();
        editortext(e)->setText(QStringLiteral("zweite Fassung"));
        app.seams.clock->time = QDateTime(QDate(2020, 1, 9), QTime(14, 5, 59));
        editorknopf(e, "Com_speichern")->click();

        QCOMPARE(legungen(app), QStringList{"legung_Zweimal_09.01.2020 - 14:05.rtf"});
        QCOMPARE(lesen(app.path(QStringLiteral("legungen/legung_Zweimal_09.01.2020 - 14:05.rtf"))),
                 editortext(e)->textRTF() + "\r\n");
        // Two boxes, both plain confirmations: the second save replaces the file without asking.
        QCOMPARE(app.seams.messages->shown.size(), 2);
        for (const ShownMessage& m : app.seams.messages->shown)
            QCOMPARE(m.icon, ui::MessageBoxes::Icon::Information);
    }

    void refusedSaveShowsFehler_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("folder"); // what takes the place of the folder legungen
        QTest::addColumn<QString>("grund");  // the details begin with it, in German
        QTest::newRow("Ordner fehlt") << "Bitte Thema eingeben"
                                      << "fehlt"
                                      << "Den Ordner gibt es nicht.";
        QTest::newRow("Datei statt Ordner") << "Bitte Thema eingeben"
                                            << "Datei"
                                            << "Wo der Ordner sein sollte, liegt eine Datei.";
        // The kernel's own "no space left" from /dev/full, as a full disk gives it.
        QTest::newRow("Platte voll") << "Bitte Thema eingeben"
                                     << "voll"
                                     << "Auf dem Datenträger ist kein Platz mehr.";
    }

    void refusedSaveShowsFehler()
    {
        QFETCH(QString, theme);
        QFETCH(QString, folder);
        QFETCH(QString, grund);
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        // The two folder cases begin by removing the folder; "voll" keeps it, because there the
        // folder is fine and the writing itself fails.
        const bool removeFolder = folder != QLatin1String("voll");
        if (removeFolder)
            QVERIFY(QDir(app.path(QStringLiteral("legungen"))).removeRecursively());
        // A file now has the name of the folder, so the path exists but nothing can be created
        // below it.
        if (folder == QLatin1String("Datei"))
            app.writeFile(QStringLiteral("legungen"), "kein Ordner");
        if (folder == QLatin1String("voll"))
            ui::setWriteDeviceForTests("/dev/full");
        // The device setting outlives the test function, and a failed comparison returns early.
        // The guard resets it on every way out, so later tests write to real files again; in the
        // rows that never set it, the reset changes nothing.
        const auto zuruecksetzen = qScopeGuard([] { ui::setWriteDeviceForTests({}); });
        editortext(e)->setText(QStringLiteral("bleibt"));
        thema(e)->setText(theme);

        editorknopf(e, "Com_speichern")->click();

        QCOMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& m = app.seams.messages->shown.first();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::None);
        QCOMPARE(m.title, QStringLiteral("velmora"));
        QCOMPARE(m.text, QStringLiteral("Fehler"));
        // The bare box keeps the reason and the file behind its Details button.
        QVERIFY2(m.details.startsWith(grund), qPrintable(m.details));
        QVERIFY2(m.details.contains(app.path(QStringLiteral("legungen/legung_"))), qPrintable(m.details));
        // The folder is never created behind the user's back, and nothing is left in it.
        QCOMPARE(QFileInfo(app.path(QStringLiteral("legungen"))).isDir(), !removeFolder);
        if (!removeFolder)
            QCOMPARE(legungen(app), QStringList());
        // A refused save must leave the text and the theme in the editor, so that the user can try
        // again.
        QCOMPARE(editortext(e)->text(), QStringLiteral("bleibt"));
        QCOMPARE(thema(e)->text(), theme);
    }

    // A theme too long for a file name is no reason to lose the reading: the name takes as
    // much of the theme as fits, and the confirmation says so.
    void longThemeIsShortenedInTheName_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("gekuerzt");
        QTest::newRow("passt") << QStringLiteral("Beruf & Liebe?") << false;
        // 300 letters are 300 bytes, more than a whole file name may have. The umlaut row has 380
        // characters but 440 bytes, and the emoji row comes to 600 bytes with a character of four
        // bytes in each repetition, which the cut must not split.
        QTest::newRow("Buchstaben") << QString(300, QLatin1Char('x')) << true;
        QTest::newRow("Umlaute") << QStringLiteral("Gefühle für später ").repeated(20) << true;
        QTest::newRow("Emoji") << QStringLiteral("\U0001F319 Mond ").repeated(60) << true;
    }

    void longThemeIsShortenedInTheName()
    {
        QFETCH(QString, theme);
        QFETCH(bool, gekuerzt);
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        editortext(e)->setText(QStringLiteral("Die ganze Legung"));
        thema(e)->setText(theme);

        editorknopf(e, "Com_speichern")->click();

        const QStringList dateien = legungen(app);
        QCOMPARE(dateien.size(), 1);
        const QString name = dateien.first();
        // The limit of 255 applies to bytes, not characters, which is why the name is measured as
        // UTF-8.
        QVERIFY(name.toUtf8().size() <= 255);
        QVERIFY(name.startsWith(QStringLiteral("legung_")));
        QVERIFY(name.endsWith(QStringLiteral("_09.01.2020 - 14:05.rtf")));
        const QString bereinigt = legungsname::themaBereinigen(theme);
        // 7 is the length of "legung_" and 23 that of "_09.01.2020 - 14:05.rtf", so what remains
        // is the part of the theme that went into the name. With 30 bytes taken by the frame, at
        // most 225 are left: of the 300 letters, no more than 225 can stay.
        const QString imNamen = name.mid(7, name.size() - 7 - 23);
        // The theme is cleaned first and cut afterwards, and the cut takes from the end. The date
        // and the extension are never shortened, which the two checks above make sure of.
        QVERIFY(bereinigt.startsWith(imNamen));
        QCOMPARE(imNamen.size() < bereinigt.size(), gekuerzt);
        QCOMPARE(lesen(app.path(QStringLiteral("legungen/") + name)), editortext(e)->textRTF() + "\r\n");

        QCOMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& m = app.seams.messages->shown.first();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Information);
        // The box quotes the whole cleaned theme even when the name holds only a part of it; the
        // added paragraph explains the difference.
        const QString bestaetigung =
            QStringLiteral("Die Tarotlegung '") + bereinigt + QStringLiteral("' wurde im Ordner Legungen gespeichert");
        QCOMPARE(m.text, gekuerzt ? bestaetigung
                                        + QStringLiteral("\r\n\r\nDas Thema war für den Dateinamen zu lang und "
                                                         "wurde gekürzt.")
                                  : bestaetigung);
    }

    // Why a write failed, in German for every reason a user meets, never the system's English.
    void writeFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<QString>("grund"); // a regular expression over the message
        QTest::newRow("Name zu lang") << "Name"
                                      << "^Der Dateiname ist zu lang\\.$";
        QTest::newRow("Datei statt Ordner") << "Datei"
                                            << "^Wo der Ordner sein sollte, liegt eine Datei\\.$";
        QTest::newRow("Platte voll") << "voll"
                                     << "^Auf dem Datenträger ist kein Platz mehr\\.$";
        // /sys takes no new files, even from root: where it is mounted read-only (containers)
        // the system says so, elsewhere it refuses the right to write.
        QTest::newRow("schreibgeschützt")
            << "sys"
            << "^(Der Ordner ist schreibgeschützt|Keine Schreibrechte für den Ordner)\\.$";
    }

    void writeFailuresSayWhy()
    {
        QFETCH(QString, fall);
        QFETCH(QString, grund);
        // This test calls the writing function directly, without an editor or a TestApp, so the
        // message is checked before the "Fehler" box wraps it.
        QTemporaryDir ordner;
        QString pfad = ordner.filePath(QStringLiteral("legung_x.rtf"));
        // 7 + 250 + 4 gives a name of 261 bytes, just over the limit of 255. The editor would have
        // shortened it beforehand; here it reaches the system unchanged.
        if (fall == QLatin1String("Name"))
            pfad = ordner.filePath(QStringLiteral("legung_") + QString(250, QLatin1Char('x')) + QStringLiteral(".rtf"));
        if (fall == QLatin1String("Datei")) {
            // The file is closed at the end of this block and stays behind, empty. The path below
            // then uses it as if it were a folder.
            QFile datei(ordner.filePath(QStringLiteral("legungen")));
            QVERIFY(datei.open(QIODevice::WriteOnly));
            pfad = ordner.filePath(QStringLiteral("legungen/legung_x.rtf"));
        }
        if (fall == QLatin1String("voll"))
            ui::setWriteDeviceForTests("/dev/full");
        const auto zuruecksetzen = qScopeGuard([] { ui::setWriteDeviceForTests({}); });
        if (fall == QLatin1String("sys"))
            pfad = QStringLiteral("/sys/kernel/legung_x.rtf");

        // The content is tiny, so the failures come from the path or the device and not from the
        // amount of data.
        const ui::Result<> r = legung::dateiSchreiben(pfad, "{\\rtf1 x}\r\n");

        QVERIFY(!r);
        QVERIFY2(QRegularExpression(grund).match(r.failure().message).hasMatch(), qPrintable(r.failure().message));
        // The failure names the file that was asked for, not a temporary one used on the way.
        QCOMPARE(r.failure().file, pfad);
        // Nothing half written is left behind.
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden),
                 fall == QLatin1String("Datei") ? QStringList{"legungen"} : QStringList());
    }

    // A save that cannot finish must leave an earlier reading of the same name
    // byte for byte as it was, and leave nothing else behind.
    void failedSaveLeavesAnEarlierReadingIntact_data()
    {
        QTest::addColumn<QString>("handicap");
        QTest::newRow("schreibgeschützter Ordner") << "readonly";
        QTest::newRow("Platte voll beim Schreiben") << "full";
    }

    void failedSaveLeavesAnEarlierReadingIntact()
    {
        QFETCH(QString, handicap);
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        thema(e)->setText(QStringLiteral("Wichtig"));
        editortext(e)->setText(QStringLiteral("die erste, gute Fassung"));
        editorknopf(e, "Com_speichern")->click();
        const QString pfad = app.path(QStringLiteral("legungen/legung_Wichtig_09.01.2020 - 14:05.rtf"));
        const QByteArray gut = lesen(pfad);
        // Without this check, a first save that wrote nothing would make the later comparison one
        // of two empty arrays, and the test would pass.
        QVERIFY(!gut.isEmpty());

        // Far more than the size limit below, and than any buffer in between.
        editortext(e)->setText(QString(QStringLiteral("Eine sehr lange zweite Fassung. ")).repeated(20000));
        int ergebnis = 0;
        if (handicap == QLatin1String("readonly")) {
            // The child may be running as another user, who must be able to pass through the
            // application folder to reach "legungen". Otherwise the save would fail one level too
            // early and not for the reason under test.
            QFile::setPermissions(app.folder(), QFile::permissions(app.folder()) | QFile::ExeOther | QFile::ReadOther);
            // Nobody keeps the right to write, not even the owner. The save is therefore refused
            // both for the other user that root turns into and for an ordinary user, who stays the
            // owner of the folder.
            QFile::setPermissions(app.path(QStringLiteral("legungen")),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
            ergebnis = speichernImKindprozess(e, app.seams.messages, QStringLiteral("Keine Schreibrechte"), pfad,
                                              alsAndererBenutzer);
            // The owner gets the right to write back, because the folder could not be emptied and
            // removed at the end of the test without it.
            QFile::setPermissions(app.path(QStringLiteral("legungen")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else {
            ergebnis = speichernImKindprozess(e, app.seams.messages, QStringLiteral("Die Datei ist zu groß"), pfad, [] {
                // Going over the limit normally ends the process with this signal. When it is
                // ignored, the write call returns an error instead, and the program gets the
                // chance to report it.
                std::signal(SIGXFSZ, SIG_IGN);
                // 64 KB against a text of 32 times 20000, that is 640000 characters: the writing
                // starts well and breaks off in the middle. This is the case where writing
                // straight over the old file would have destroyed it.
                const rlimit grenze{64 * 1024, 64 * 1024};
                setrlimit(RLIMIT_FSIZE, &grenze);
            });
        }
        QCOMPARE(ergebnis, 0);
        // The child worked on the same folder, so the parent sees here what the failed save left
        // on disk.
        QCOMPARE(lesen(pfad), gut);
        // One name in the list, hidden files included, means that no temporary file was left
        // beside the old reading.
        QCOMPARE(legungen(app), QStringList{QFileInfo(pfad).fileName()});
    }

    // A folder that refuses ":" in a name gets the same name with "." in its place.
    void refusedColonBecomesAPoint_data()
    {
        QTest::addColumn<QString>("verweigert"); // the characters the folder refuses in a name
        QTest::addColumn<QString>("erwartet");   // the name written; empty: an error
        QTest::newRow("ein gewöhnlicher Ordner") << ""
                                                 << "legung_A: B_09.01.2020 - 14:05.rtf";
        QTest::newRow("FAT, exFAT, Windows-Freigabe") << ":"
                                                      << "legung_A. B_09.01.2020 - 14.05.rtf";
        QTest::newRow("schreibgeschützt") << "*"
                                          << "";
    }

    void refusedColonBecomesAPoint()
    {
        QFETCH(QString, verweigert);
        QFETCH(QString, erwartet);
        QTemporaryDir ordner;
        // The name starts out with two colons, one from the theme and one from the time:
        // "legung_A: B_09.01.2020 - 14:05.rtf". Both have to give way in the second attempt.
        const QString name =
            legungsname::dateinameBilden(QStringLiteral("A: B"), QDateTime(QDate(2020, 1, 9), QTime(14, 5)));
        QStringList versucht;
        // Stands in for a folder that is choosy about names. It notes each attempt, refuses the
        // unwanted names and passes the others on to the real writing function, so a success
        // leaves a real file to check.
        const legung::Schreiber schreiber = [&](const QString& pfad, const QByteArray& inhalt) -> ui::Result<> {
            versucht << QFileInfo(pfad).fileName();
            const QString n = QFileInfo(pfad).fileName();
            // "*" refuses whatever name comes. With ":" the first attempt fails, and the second,
            // "legung_A. B_09.01.2020 - 14.05.rtf", no longer contains one and goes through. An
            // empty value refuses nothing; it has to be tested separately because every string
            // contains the empty string.
            if (verweigert == QStringLiteral("*") || (!verweigert.isEmpty() && n.contains(verweigert)))
                return ui::Failure{QStringLiteral("Der Datenträger nimmt diesen Dateinamen nicht an."), pfad, {}};
            return legung::dateiSchreiben(pfad, inhalt);
        };
        const ui::Result<QString> ergebnis =
            legung::unterNamenSchreiben(ordner.path() + QLatin1Char('/'), name, "{\\rtf1 x}\r\n", schreiber);
        // On success the result is the path really written, which can differ from the name asked
        // for. On failure the empty string matches the empty expectation in the table.
        const QString geschrieben = ergebnis ? *ergebnis : QString();
        QCOMPARE(QFileInfo(geschrieben).fileName(), erwartet);
        QCOMPARE(QDir(ordner.path()).entryList(QDir::Files | QDir::Hidden),
                 erwartet.isEmpty() ? QStringList() : QStringList{erwartet});
        QCOMPARE(versucht.first(), name); // the name with ":" always comes first
    }

    // The same on a real FAT file system, where the machine can mount one.
    void savesOnARealFatStick()
    {
        TestApp app;
        // The image is mounted over the application's own folder, so the program needs no special
        // path and saves there as usual.
        const QString legungenOrdner = app.path(QStringLiteral("legungen"));
        QTemporaryDir platte;
        const QString abbild = platte.filePath(QStringLiteral("stick.img"));
        // The steps depend on each other, and the chain stops at the first that fails. Mounting
        // comes last, so a false result means that nothing is mounted and the test can be skipped
        // without unmounting.
        const bool kann = geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat")).isEmpty()
                          && QProcess::execute(QStringLiteral("truncate"), {"-s", "8M", abbild}) == 0
                          && QProcess::execute(QStringLiteral("mkfs.vfat"), {"-q", abbild}) == 0
                          && QProcess::execute(QStringLiteral("mount"), {"-o", "loop", abbild, legungenOrdner}) == 0;
        if (!kann) {
            // Loud, never silent: this machine cannot mount a FAT file system (no root, no
            // dosfstools, or no vfat in the kernel); refusedColonBecomesAPoint covers the logic.
            qWarning("SKIPPED, NOT TESTED: cannot mount a FAT file system here (needs root, dosfstools "
                     "and a kernel with vfat and loop devices)");
            QSKIP("cannot mount a FAT file system here");
        }
        // Declared after the TestApp and the temporary folder, and therefore run before they are
        // destroyed. The stick has to be unmounted before its mount point and its image can be
        // removed.
        const auto aushaengen = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {legungenOrdner}); });
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        editortext(e)->setText(QStringLiteral("Auf dem Stick"));
        thema(e)->setText(QStringLiteral("Stick"));
        editorknopf(e, "Com_speichern")->click();
        QCOMPARE(app.seams.messages->shown.last().icon, ui::MessageBoxes::Icon::Information);
        // The theme has no colon, so only the one in the time becomes a point: 14.05 instead of
        // 14:05.
        const QString datei = QStringLiteral("legung_Stick_09.01.2020 - 14.05.rtf");
        QCOMPARE(QDir(legungenOrdner).entryList(QDir::Files), QStringList{datei});
        app.seams.files->answers.push_back(legungenOrdner + QLatin1Char('/') + datei);
        // The text is changed before loading, so that the comparison at the end can succeed only
        // if the file was really read from the stick.
        editortext(e)->setText(QStringLiteral("anders"));
        editorknopf(e, "Com_laden")->click();
        QCOMPARE(editortext(e)->text(), QStringLiteral("Auf dem Stick"));
    }

    // Cancelling the dialog keeps the text and the save button as they were: the text
    // the user typed can still be saved.
    void loadOffersTheReadingsAndCancelKeepsSaving()
    {
        TestApp app;
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        editortext(e)->setText(QStringLiteral("vorher"));
        // The working directory is moved elsewhere first; otherwise the check below could pass
        // without the button having set it to the application folder.
        QDir::setCurrent(QDir::tempPath());

        // No answer is queued for the file dialog, which stands for a user who cancels.
        editorknopf(e, "Com_laden")->click(); // cancelled

        QCOMPARE(app.seams.files->initialFolders, QStringList{app.folder() + "/legungen/"});
        QCOMPARE(app.seams.files->patterns, QStringList{"*legung*.rtf"});
        // The canonical path is used because the temporary folder may be reached through a
        // symbolic link, while the working directory is reported with links resolved.
        QCOMPARE(QDir::currentPath(), QDir(app.folder()).canonicalPath());
        QVERIFY(app.seams.messages->shown.isEmpty());
        QCOMPARE(editortext(e)->text(), QStringLiteral("vorher"));
        QVERIFY(editorknopf(e, "Com_speichern")->isEnabled());
        thema(e)->setText(QStringLiteral("Nach Abbruch"));
        editorknopf(e, "Com_speichern")->click();
        QCOMPARE(lesen(app.path(QStringLiteral("legungen/legung_Nach Abbruch_09.01.2020 - 14:05.rtf"))),
                 editortext(e)->textRTF() + "\r\n");
    }

    void loadFailureKeepsTheEditor_data()
    {
        QTest::addColumn<QString>("file");   // fixture copied into legungen; empty: none
        QTest::addColumn<QString>("chosen"); // relative to the application folder
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("offen"); // through legungOeffnen, as other windows open a reading
        // The file begins as plain text, so the message can say outright that it is no RTF. The
        // next row expects the shorter message, without that addition.
        QTest::newRow("Klartext") << "klartext-legung.rtf"
                                  << "legungen/legung_klartext.rtf"
                                  << "Ungültiges Dateiformat (keine RTF-Datei)" << false;
        QTest::newRow("kaputtes RTF") << "binaer.rtf"
                                      << "legungen/legung_binaer.rtf"
                                      << "Ungültiges Dateiformat" << false;
        QTest::newRow("fehlt") << ""
                               << "legungen/legung_weg.rtf"
                               << "Datei nicht gefunden" << false;
        // The dialog's answer is the folder itself: the path exists but cannot be read as a file.
        QTest::newRow("Ordner") << ""
                                << "legungen"
                                << "Fehler beim Zugriff auf Pfad/Datei" << false;
        // The same limit and words as the rich-text box's own loading.
        QTest::newRow("zu groß") << "<33 MB>"
                                 << "legungen/legung_riesig.rtf"
                                 << "Die Datei ist zu groß (mehr als 32 MB)" << false;
        QTest::newRow("fehlt, geöffnet") << ""
                                         << "legungen/legung_weg.rtf"
                                         << "Datei nicht gefunden" << true;
        QTest::newRow("Klartext, geöffnet") << "klartext-legung.rtf"
                                            << "legungen/legung_klartext.rtf"
                                            << "Ungültiges Dateiformat (keine RTF-Datei)" << true;
    }

    void loadFailureKeepsTheEditor()
    {
        QFETCH(QString, file);
        QFETCH(QString, chosen);
        QFETCH(QString, description);
        QFETCH(bool, offen);
        TestApp app;
        // The oversized file is generated here so that no fixture of that size is needed. It is
        // well-formed RTF of a little over 33 MB, so its size is the one thing wrong with it.
        if (file == QStringLiteral("<33 MB>"))
            app.writeFile(chosen, "{\\rtf1 " + QByteArray(33 * 1024 * 1024, 'x') + "}");
        else if (!file.isEmpty())
            app.writeFile(chosen, fixture(file.toLatin1().constData()));
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        formatierteLegungSchreiben(main, e);
        // Recorded with the red and the size of 18 still in place. If a failed load still applied
        // the editor's look to the old text, the comparison below would notice.
        const QStringList vorher = beschreibung(editortext(e)->document());
        app.seams.files->answers.push_back(app.path(chosen));
        app.seams.messages->answers = {ui::Answer::Yes}; // the formatting was the user's: discard it

        // Opening from another window reports the failure through its return value as well, while
        // the button has only the box to show it.
        if (offen)
            QVERIFY(!e->legungOeffnen(app.path(chosen)));
        else
            editorknopf(e, "Com_laden")->click();

        // The question about discarding comes first and the error second. The user has already
        // agreed to lose the text when the load fails, and it must be kept all the same.
        QCOMPARE(app.seams.messages->shown.size(), 2);
        QVERIFY(app.seams.messages->shown.first().question);
        const ShownMessage& m = app.seams.messages->shown.last();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Critical);
        QCOMPARE(m.title, QStringLiteral("Fehler!"));
        QVERIFY2(m.text.startsWith(description), qPrintable(m.text));
        QCOMPARE(beschreibung(editortext(e)->document()), vorher);
        QVERIFY(editorknopf(e, "Com_speichern")->isEnabled()); // the text stays the user's and can be saved
        QVERIFY(e->ungespeichert());                           // still the user's unsaved reading
    }

    // A reading from LibreOffice with a table, lists and footnotes comes in whole, every
    // character of it in the editor's look, and is saved back as the same table.
    void readingWithTableFromLibreOffice()
    {
        TestApp app;
        app.writeFile(QStringLiteral("legungen/legung_lo.rtf"),
                      readFixture(QStringLiteral("rtf/libreoffice-tabelle.rtf")));
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        app.seams.files->answers.push_back(app.path(QStringLiteral("legungen/legung_lo.rtf")));

        editorknopf(e, "Com_laden")->click();

        // The editor was just opened and holds nothing unsaved, so there is no question before
        // loading either.
        QVERIFY(app.seams.messages->shown.isEmpty());
        // In the plain text, cells of a row are separated by a tab and rows by a line end, and
        // list markers appear as characters. "Links Innen1" and "Innen2" come from a table inside
        // a cell, whose content joins the row around it.
        QCOMPARE(editortext(e)->text(),
                 QStringLiteral("Vor der Tabelle\r\nEins\tZwei\tDrei\r\nBreit\tHoch\r\nLinks Innen1\tInnen2\tMitte\r\n"
                                "Nach der Tabelle\r\n•\tErster Punkt\r\n•\tZweiter Punkt\r\n 1.\tEins\r\n 2.\tZwei"));
        QTextDocument* doc = editortext(e)->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                QCOMPARE(it.fragment().charFormat().fontPointSize(), 12.0);
                QCOMPARE(it.fragment().charFormat().foreground().color(), QColor(60, 60, 60));
            }
        // The editor's content is written as RTF and read into an empty document, which shows what
        // the file of a new save would contain.
        QTextDocument again;
        QVERIFY(rtf::read(editortext(e)->textRTF(), again).ok);
        // Qt keeps a table as a frame below the root frame. One child frame means that the outer
        // table came back as a table and not as lines of text with tabs; an inner table would hang
        // below the outer one and is not counted here.
        QCOMPARE(again.rootFrame()->childFrames().size(), 1);
    }

    // Editors on other systems write a UTF-8 byte-order mark before the RTF.
    void readingWithByteOrderMarkLoadsAsRichText()
    {
        TestApp app;
        app.writeFile(QStringLiteral("legungen/legung_bom.rtf"),
                      "\xEF\xBB\xBF{\\rtf1\\ansi {\\b Der Stern} leuchtet\\par}");
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        app.seams.files->answers.push_back(app.path(QStringLiteral("legungen/legung_bom.rtf")));

        editorknopf(e, "Com_laden")->click();

        QVERIFY(app.seams.messages->shown.isEmpty());
        QCOMPARE(editortext(e)->text(), QStringLiteral("Der Stern leuchtet"));
        QTextCursor c(editortext(e)->document());
        // Position 1 reports the format of the "D", which is bold only if the part after the mark
        // was read as RTF and not shown as source text.
        c.setPosition(1);
        QVERIFY(c.charFormat().fontWeight() >= QFont::Bold);
    }

    // Once a reading has been loaded (by the button or from another window), saving stays off
    // until the editor is opened anew; a later cancelled or failed load changes nothing.
    void savingStaysOffUntilTheEditorIsOpenedAnew_data()
    {
        QTest::addColumn<bool>("offen");
        QTest::newRow("LEGUNG LADEN") << false;
        QTest::newRow("legungOeffnen") << true;
    }

    void savingStaysOffUntilTheEditorIsOpenedAnew()
    {
        QFETCH(bool, offen);
        TestApp app;
        app.writeFile(QStringLiteral("legungen/legung_alt.rtf"), "{\\rtf1\\ansi Alt\\par}");
        MDIForm1& main = app.start();
        Form_editor* e = oeffnen(main);
        const QString datei = app.path(QStringLiteral("legungen/legung_alt.rtf"));
        // Both ways into the editor must switch saving off; the steps after this block are the
        // same for both rows.
        if (offen) {
            QVERIFY(e->legungOeffnen(datei));
        } else {
            app.seams.files->answers.push_back(datei);
            editorknopf(e, "Com_laden")->click();
        }
        QCOMPARE(editortext(e)->text(), QStringLiteral("Alt"));
        QVERIFY(!editorknopf(e, "Com_speichern")->isEnabled());
        // The queued answer, where there was one, has been used up, so this second dialog counts
        // as cancelled. In loadOffersTheReadingsAndCancelKeepsSaving the same step leaves the
        // button enabled: a cancel keeps the state and does not set one.
        editorknopf(e, "Com_laden")->click(); // cancelled
        QVERIFY(!editorknopf(e, "Com_speichern")->isEnabled());

        // The card table can put its own reading into the editor. It uses the editor that is
        // already open, so the text changes but the lock from the earlier load remains.
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        steuerelement<QRadioButton>(tisch, "Option", 3)->click();
        steuerelement<QPushButton>(tisch, "Com_editor")->click();
        QCOMPARE(main.fensterEditor(), e);
        QVERIFY(editortext(e)->text().contains(QStringLiteral("_____________________________")));
        QVERIFY(!editorknopf(e, "Com_speichern")->isEnabled());

        // Choosing the menu action while the editor is open does not count as opening it anew.
        steuerelement<QAction>(&main, "editor")->trigger();
        QVERIFY(!editorknopf(e, "Com_speichern")->isEnabled());

        // The pointer becomes null when the editor is destroyed, so it can be tested safely after
        // the window is gone, which "e" could not.
        QPointer<Form_editor> alt = e;
        MDIForm1::rahmen(e)->close();
        // Closing destroys the editor later, from the event loop. The wait makes sure that the
        // next call opens a new editor instead of finding the old one.
        QTRY_VERIFY(alt.isNull());
        QVERIFY(editorknopf(oeffnen(main), "Com_speichern")->isEnabled());
    }
};

// Supplies main() with a QApplication, which the windows and rich-text documents need. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(TestLegungen)
#include "tst_legungen.moc"
