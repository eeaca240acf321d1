// A crash, a kill or a power cut costs seconds of typing at most: the unsaved reading
// is kept as a snapshot in the state folder and offered at the next start.
#include "app/MDIForm1.h"
#include "app/Wiederherstellung.h"
#include "catalogue/Legungsname.h"
#include "editor/Form_editor.h"
#include "editor/Schnappschuss.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Testprogramm.h"
#include "support/TextFormat.h"
#include "table/Form_kartenlegen.h"
#include "ui/AtomicFile.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;

namespace {

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void schreiben(const QString& pfad, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString sicherungsordner(const TestApp& app) { return app.stateFolder() + QStringLiteral("/velmora/"); }

QStringList dateien(const QString& ordner) { return QDir(ordner).entryList(QDir::Files | QDir::Hidden); }

// A program that ran on another boot: surely no longer running.
const schnappschuss::Besitzer kToter{QStringLiteral("00000000-0000-0000-0000-000000000000"), 4242, 17};

void tippen(Form_editor* e, const QString& text) { amEndeTippen(editortext(e), text); }

enum class Stoerung { DateiStattOrdner, DateigrenzeErreicht };

// No file of the process can grow past a few bytes while it lives: every snapshot write fails
// as on a full disk, while renames and removals still work. (A write past the limit would
// raise SIGXFSZ; ignored, the write fails with EFBIG.)
class Dateigrenze {
public:
    Dateigrenze()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &alt_);
        rlimit eng = alt_;
        eng.rlim_cur = 16;
        ::setrlimit(RLIMIT_FSIZE, &eng);
    }
    ~Dateigrenze() { ::setrlimit(RLIMIT_FSIZE, &alt_); }
    Dateigrenze(const Dateigrenze&) = delete;
    Dateigrenze& operator=(const Dateigrenze&) = delete;

private:
    rlimit alt_{};
};

// A folder this thread may read but not write, even when the tests run as root: root gives up
// its file rights for this thread by another file-system user id.
class NurLesen {
public:
    // ordner lies in zuhause, which the other user must be able to pass through.
    NurLesen(QString zuhause, QString ordner) : zuhause_(std::move(zuhause)), ordner_(std::move(ordner))
    {
        const auto lesen = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                           | QFile::ExeOther;
        QFile::setPermissions(zuhause_, lesen | QFile::WriteOwner);
        QFile::setPermissions(ordner_, lesen);
        if (::geteuid() == 0)
            ::setfsuid(65534);
    }
    ~NurLesen()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
        QFile::setPermissions(ordner_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(zuhause_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    NurLesen(const NurLesen&) = delete;
    NurLesen& operator=(const NurLesen&) = delete;

private:
    QString zuhause_;
    QString ordner_;
};

enum class Ende { Getoetet, Beendet, Gespeichert };

} // namespace

class TestWiederherstellung : public QObject {
    Q_OBJECT

private slots:
    void folderFollowsXdg_data()
    {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("erwartet"); // "~" for the home folder
        QTest::newRow("nicht gesetzt") << QByteArray() << "~/.local/state/velmora/";
        QTest::newRow("leer") << QByteArray("") << "~/.local/state/velmora/";
        QTest::newRow("relativ") << QByteArray("zustand") << "~/.local/state/velmora/";
        QTest::newRow("absolut") << QByteArray("/tmp/x/zustand/") << "/tmp/x/zustand/velmora/";
    }

    void folderFollowsXdg()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, erwartet);
        const QByteArray alt = qgetenv("XDG_STATE_HOME");
        const QByteArray altHome = qgetenv("HOME");
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        if (xdg.isNull())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", xdg);
        const QString ordner = schnappschuss::ordner();
        qputenv("XDG_STATE_HOME", alt);
        qputenv("HOME", altHome);
        QCOMPARE(ordner, erwartet.replace(QLatin1Char('~'), home.path()));
    }

    // The program killed, ended normally, or saved and then killed; started again.
    void offeredAfterAKillOnly_data()
    {
        QTest::addColumn<bool>("vorlage");
        QTest::addColumn<Ende>("ende");
        QTest::addColumn<bool>("wiederherstellen");
        for (bool vorlage : {false, true}) {
            const char* text = vorlage ? "bearbeitete Vorlage" : "neuer Text";
            QTest::addRow("%s, getötet, Wiederherstellen", text) << vorlage << Ende::Getoetet << true;
            QTest::addRow("%s, getötet, Verwerfen", text) << vorlage << Ende::Getoetet << false;
            QTest::addRow("%s, beendet", text) << vorlage << Ende::Beendet << true;
            QTest::addRow("%s, gespeichert und getötet", text) << vorlage << Ende::Gespeichert << true;
        }
    }

    void offeredAfterAKillOnly()
    {
        QFETCH(bool, vorlage);
        QFETCH(Ende, ende);
        QFETCH(bool, wiederherstellen);
        TestApp app;
        QTemporaryDir home;
        const QString ordner = sicherungsordner(app);
        std::optional<Zustand> vorher;
        {
            Programm erstes(app, home.path());
            QVERIFY(erstes.bereit);
            QVERIFY(erstes.befehl(QStringLiteral("fristen 50 500")));
            QVERIFY(erstes.befehl(vorlage ? QStringLiteral("vorlage 3") : QStringLiteral("editor")));
            QVERIFY(erstes.befehl(QStringLiteral("thema Beruf & Liebe? – Größe")));
            QVERIFY(erstes.befehl(QStringLiteral("tippen Der Turm: Umbruch, ß und € ")));
            vorher = erstes.zustand();
            QVERIFY(vorher && vorher->ungespeichert);
            // Wait until the snapshot on disk holds exactly this reading, and no write is under way.
            QTRY_VERIFY_WITH_TIMEOUT(
                dateien(ordner).size() == 1 && dateien(ordner).first().endsWith(QStringLiteral(".schnappschuss")) &&
                    [&] {
                        const auto inhalt = schnappschuss::auspacken(lesen(ordner + dateien(ordner).first()));
                        return inhalt && inhalt->rtf == vorher->rtf && inhalt->thema == vorher->thema;
                    }(),
                60'000);
            QVERIFY(!QDir(app.path(QStringLiteral("legungen"))).entryList(QDir::Files).size());

            switch (ende) {
            case Ende::Getoetet: break;
            case Ende::Beendet:
                QVERIFY(erstes.befehl(QStringLiteral("beenden")));
                QVERIFY(erstes.prozess.waitForFinished(120'000));
                QCOMPARE(erstes.prozess.exitStatus(), QProcess::NormalExit);
                break;
            case Ende::Gespeichert:
                QVERIFY(erstes.befehl(QStringLiteral("speichern")));
                QTRY_COMPARE_WITH_TIMEOUT(dateien(ordner), QStringList(), 60'000);
                break;
            }
            if (erstes.prozess.state() != QProcess::NotRunning) {
                erstes.prozess.kill(); // SIGKILL: nothing of the program runs any more
                QVERIFY(erstes.prozess.waitForFinished(120'000));
            }
        }
        const bool angeboten = ende == Ende::Getoetet;
        QCOMPARE(dateien(ordner).size(), angeboten ? 1 : 0);

        Programm zweites(app, home.path(), {wiederherstellen ? QStringLiteral("ja") : QStringLiteral("nein")});
        QVERIFY(zweites.bereit);
        const std::optional<Zustand> nachher = zweites.zustand();
        QVERIFY(nachher);
        QCOMPARE(nachher->fragen.size(), angeboten ? 1 : 0);
        if (!angeboten) {
            QVERIFY(!nachher->editor);
            QCOMPARE(dateien(ordner), QStringList());
            return;
        }
        const Frage& frage = nachher->fragen.first();
        QCOMPARE(frage.titel, QStringLiteral("Abfrage"));
        QVERIFY2(frage.text.contains(QStringLiteral("„Beruf & Liebe? – Größe“")), qPrintable(frage.text));
        QVERIFY2(frage.text.contains(QStringLiteral("09.01.2020 - 14:05")), qPrintable(frage.text));
        QCOMPARE(frage.ja, QStringLiteral("Wiederherstellen"));
        QCOMPARE(frage.nein, QStringLiteral("Verwerfen"));
        QVERIFY(frage.jaVorgewaehlt);
        if (!wiederherstellen) {
            QVERIFY(!nachher->editor);
            QCOMPARE(dateien(ordner), QStringList());
            return;
        }
        QVERIFY(nachher->editor);
        QVERIFY(nachher->ungespeichert);
        QCOMPARE(nachher->thema, vorher->thema);
        QCOMPARE(nachher->rtf, vorher->rtf);
        // Kept safe again at once, under the new program's name; ending normally lets it go.
        QCOMPARE(dateien(ordner).size(), 1);
        QVERIFY(zweites.befehl(QStringLiteral("beenden")));
        QVERIFY(zweites.prozess.waitForFinished(120'000));
        QCOMPARE(dateien(ordner), QStringList());
    }

    // A program that is still running keeps its snapshot: a second one neither offers nor takes it.
    void twoProgramsKeepTheirOwnSnapshots()
    {
        TestApp app;
        QTemporaryDir home;
        const QString ordner = sicherungsordner(app);
        Programm erstes(app, home.path());
        QVERIFY(erstes.bereit);
        QVERIFY(erstes.befehl(QStringLiteral("fristen 50 500")));
        QVERIFY(erstes.befehl(QStringLiteral("editor")));
        QVERIFY(erstes.befehl(QStringLiteral("tippen Erstes")));
        QTRY_VERIFY_WITH_TIMEOUT(dateien(ordner).size() == 1 && dateien(ordner).first().endsWith(".schnappschuss"),
                                 60'000);
        const QStringList vorher = dateien(ordner);
        {
            Programm zweites(app, home.path());
            QVERIFY(zweites.bereit);
            const std::optional<Zustand> z = zweites.zustand();
            QVERIFY(z);
            QCOMPARE(z->fragen.size(), 0);
            QCOMPARE(dateien(ordner), vorher);
            QVERIFY(zweites.befehl(QStringLiteral("beenden")));
            QVERIFY(zweites.prozess.waitForFinished(120'000));
        }
        QCOMPARE(dateien(ordner), vorher);
        erstes.prozess.kill();
        QVERIFY(erstes.prozess.waitForFinished(120'000));
        Programm drittes(app, home.path());
        QVERIFY(drittes.bereit);
        const std::optional<Zustand> z = drittes.zustand();
        QVERIFY(z);
        QCOMPARE(z->fragen.size(), 1);
        QVERIFY(z->editor);
    }

    // In the program itself: the snapshot comes with unsaved changes and goes with them.
    void snapshotFollowsTheUnsavedState()
    {
        TestApp app;
        MDIForm1& main = app.start();
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        e->schnappschuss().setzeFristen(20, 200);
        const QString datei = e->schnappschuss().datei();
        QVERIFY(datei.startsWith(sicherungsordner(app)));
        auto gesichert = [&] {
            const auto inhalt = schnappschuss::auspacken(lesen(datei));
            return inhalt && inhalt->rtf == editortext(e)->textRTF() && inhalt->thema == thema(e)->text();
        };

        tippen(e, QStringLiteral(" eins"));
        QTRY_VERIFY_WITH_TIMEOUT(gesichert(), 30'000);
        QCOMPARE(QFile(datei).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
        thema(e)->setText(QStringLiteral("Neues Thema")); // the theme counts too
        QTRY_VERIFY_WITH_TIMEOUT(gesichert(), 30'000);

        editorknopf(e, "Com_speichern")->click(); // saved: gone
        e->schnappschuss().warten();
        QVERIFY(!QFile::exists(datei));

        tippen(e, QStringLiteral(" zwei"));
        QTRY_VERIFY_WITH_TIMEOUT(gesichert(), 30'000);
        app.seams.messages->answers = {ui::Answer::Yes}; // discarded by "Ja" for a template
        steuerelement<QPushButton>(main.fensterKartenlegen(), "Com_editor")->click();
        e->schnappschuss().warten();
        QVERIFY(!QFile::exists(datei));

        tippen(e, QStringLiteral(" vier"));
        QTRY_VERIFY_WITH_TIMEOUT(gesichert(), 30'000);
        app.seams.messages->answers = {ui::Answer::Yes}; // BEENDEN, "Ja"
        QPointer<Form_editor> editor = e;
        editorknopf(e, "Command3")->click();
        QTRY_VERIFY(!editor);
        QVERIFY(!QFile::exists(datei));
        // Nothing but the saved reading ever went into the application folder.
        QCOMPARE(QDir(app.path(QStringLiteral("legungen"))).entryList(QDir::Files).size(), 1);
        QCOMPARE(dateien(sicherungsordner(app)), QStringList());
    }

    // A snapshot that cannot be written is said in a bar the keys cannot close; it stays while
    // the writes fail, and goes once one succeeds again, tried without another key.
    void failingSnapshotShowsABarNotABox_data()
    {
        QTest::addColumn<Stoerung>("stoerung");
        QTest::addColumn<QString>("grund");
        QTest::newRow("Datei statt Ordner") << Stoerung::DateiStattOrdner << "lässt sich nicht anlegen";
        QTest::newRow("Datei zu groß") << Stoerung::DateigrenzeErreicht << "zu groß";
    }

    void failingSnapshotShowsABarNotABox()
    {
        QFETCH(Stoerung, stoerung);
        QFETCH(QString, grund);
        TestApp app;
        const QString ordner = sicherungsordner(app);
        MDIForm1& main = app.start();
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        e->schnappschuss().setzeFristen(20, 200);
        std::optional<Dateigrenze> grenze;
        if (stoerung == Stoerung::DateiStattOrdner)
            schreiben(app.stateFolder() + QStringLiteral("/velmora"), "kein Ordner"); // where the folder should be
        else
            grenze.emplace();
        tippen(e, QStringLiteral(" Deutung"));
        e->schnappschuss().jetztSichern();
        e->schnappschuss().warten();
        auto* balken = e->findChild<QLabel*>(QStringLiteral("sicherungshinweis"));
        QVERIFY(balken);
        QTRY_VERIFY(balken->isVisible());
        QVERIFY2(balken->text().contains(grund), qPrintable(balken->text()));
        QVERIFY2(balken->text().contains(QStringLiteral("„LEGUNG SPEICHERN“")), qPrintable(balken->text()));
        QCOMPARE(balken->toolTip(), e->schnappschuss().datei());
        QCOMPARE(balken->focusPolicy(), Qt::NoFocus);
        // Typing goes on into the text, blanks and Enter too, and the bar stays.
        QTest::keyClicks(editortext(e), QStringLiteral(" x y"));
        QTest::keyClick(editortext(e), Qt::Key_Return);
        QTest::keyClick(editortext(e), Qt::Key_Space);
        e->schnappschuss().jetztSichern();
        e->schnappschuss().warten();
        QVERIFY(balken->isVisible());
        QVERIFY(app.seams.messages->shown.isEmpty()); // no box that a key could close
        QVERIFY(editortext(e)->text().contains(QStringLiteral(" Deutung x y")));
        QVERIFY(e->ungespeichert());
        QVERIFY(!balken->geometry().intersects(editortext(e)->geometry())); // it covers none of the text

        // Room again: the next attempt, without a key, writes the snapshot and the bar goes.
        if (stoerung == Stoerung::DateiStattOrdner)
            QVERIFY(QFile::remove(app.stateFolder() + QStringLiteral("/velmora")));
        grenze.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!balken->isVisible(), 30'000);
        const auto inhalt = schnappschuss::auspacken(lesen(e->schnappschuss().datei()));
        QVERIFY(inhalt);
        QCOMPARE(inhalt->rtf, editortext(e)->textRTF());
        QCOMPARE(dateien(ordner).size(), 1);
        QVERIFY(app.seams.messages->shown.isEmpty());
    }

    // "Wiederherstellen" while no snapshot can be written: the taken-over file stays until the
    // text is safe elsewhere, a newer snapshot or a saved reading.
    void restoreIntoAFullFolderKeepsTheOnlyCopy_data()
    {
        QTest::addColumn<bool>("speichern");
        QTest::newRow("Platz wieder da") << false;
        QTest::newRow("gespeichert") << true;
    }

    void restoreIntoAFullFolderKeepsTheOnlyCopy()
    {
        QFETCH(bool, speichern);
        TestApp app;
        const QString ordner = sicherungsordner(app);
        const schnappschuss::Inhalt alt{QStringLiteral("Einzige"), QByteArray("{\\rtf1\\ansi Einzige Abschrift\\par}"),
                                        QDateTime(QDate(2020, 1, 9), QTime(14, 5)), kToter};
        const QByteArray bytes = schnappschuss::verpacken(alt);
        schreiben(ordner + schnappschuss::dateiname(kToter), bytes);
        app.seams.messages->answers = {ui::Answer::Yes};
        std::optional<Dateigrenze> grenze(std::in_place);
        MDIForm1& main = app.start();
        QTRY_VERIFY(main.hatEditor());
        Form_editor* e = main.fensterEditor();
        e->schnappschuss().setzeFristen(20, 200);
        QCOMPARE(editortext(e)->text(), QStringLiteral("Einzige Abschrift"));
        e->schnappschuss().warten();
        // The only copy is still on disk, whole, under this program's name.
        const QStringList liegt = dateien(ordner);
        QCOMPARE(liegt.size(), 1);
        QCOMPARE(lesen(ordner + liegt.first()), bytes);
        auto* balken = e->findChild<QLabel*>(QStringLiteral("sicherungshinweis"));
        QVERIFY(balken);
        QTRY_VERIFY(balken->isVisible());

        grenze.reset();
        if (speichern) {
            editorknopf(e, "Com_speichern")->click();
            e->schnappschuss().warten();
            QCOMPARE(QDir(app.path(QStringLiteral("legungen"))).entryList(QDir::Files).size(), 1);
            QTRY_COMPARE(dateien(ordner), QStringList());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!balken->isVisible(), 30'000);
            e->schnappschuss().warten();
            QCOMPARE(dateien(ordner), QStringList{QFileInfo(e->schnappschuss().datei()).fileName()});
            const auto neu = schnappschuss::auspacken(lesen(e->schnappschuss().datei()));
            QVERIFY(neu);
            QCOMPARE(neu->thema, alt.thema);
            QCOMPARE(neu->rtf, editortext(e)->textRTF());
        }
    }

    // A program killed between writing its new snapshot and the rename: the new text waits
    // under the temporary name, and the next start offers it instead of throwing it away.
    void leftoverTemporaryFileIsOffered_data()
    {
        QTest::addColumn<bool>("zielDa");      // an older whole snapshot under the real name
        QTest::addColumn<bool>("ganz");        // the temporary file written to its end
        QTest::addColumn<QString>("erwartet"); // the text offered
        QTest::newRow("ganz, allein") << false << true << "Neuester Stand";
        QTest::newRow("ganz, neuer als die Sicherung") << true << true << "Neuester Stand";
        QTest::newRow("abgerissen, neben ganzer Sicherung") << true << false << "Alter Stand";
        QTest::newRow("abgerissen, allein") << false << false << "Neuester";
    }

    void leftoverTemporaryFileIsOffered()
    {
        QFETCH(bool, zielDa);
        QFETCH(bool, ganz);
        QFETCH(QString, erwartet);
        TestApp app;
        const QString ordner = sicherungsordner(app);
        const QString ziel = ordner + schnappschuss::dateiname(kToter);
        const QDateTime stand(QDate(2020, 1, 9), QTime(14, 5));
        if (zielDa) {
            schreiben(ziel, schnappschuss::verpacken({QStringLiteral("Thema"),
                                                      QByteArray("{\\rtf1\\ansi Alter Stand\\par}"), stand, kToter}));
            QFile f(ziel);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        const QByteArray neu = schnappschuss::verpacken(
            {QStringLiteral("Thema"), QByteArray("{\\rtf1\\ansi Neuester Stand\\par}"), stand.addSecs(60), kToter});
        schreiben(ziel + QStringLiteral(".~Ab3dE"), ganz ? neu : neu.left(neu.indexOf("Stand")));
        app.seams.messages->answers = {ui::Answer::Yes};

        MDIForm1& main = app.start();

        QTRY_COMPARE(app.seams.messages->shown.size(), 1);
        QVERIFY(app.seams.messages->shown.first().question);
        QTRY_VERIFY(main.hatEditor());
        QVERIFY2(editortext(main.fensterEditor())->text().startsWith(erwartet),
                 qPrintable(editortext(main.fensterEditor())->text()));
        main.fensterEditor()->schnappschuss().warten();
        // Nothing under a temporary name is left behind.
        for (const QString& name : dateien(ordner))
            QVERIFY2(ui::targetOfUnfinishedWrite(name).isEmpty(), qPrintable(name));
    }

    // A save cut off by a kill before its rename: the new reading waits under the temporary
    // name in the readings' folder and is offered at the next start; an empty one just goes.
    void cutOffSaveIsOffered_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("wiederherstellen");
        const QByteArray legung("{\\rtf1\\ansi Fast gespeichert\\par}");
        QTest::newRow("Wiederherstellen") << legung << true;
        QTest::newRow("Verwerfen") << legung << false;
        QTest::newRow("leer") << QByteArray() << true;
    }

    void cutOffSaveIsOffered()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wiederherstellen);
        TestApp app;
        const QString name =
            legungsname::dateinameBilden(QStringLiteral("Abgebrochen"), QDateTime(QDate(2020, 1, 9), QTime(14, 5)));
        const QString vorlaeufig = app.path(QStringLiteral("legungen/") + name + QStringLiteral(".~x7Yq2"));
        schreiben(vorlaeufig, bytes);
        app.seams.messages->answers = {wiederherstellen ? ui::Answer::Yes : ui::Answer::No};

        MDIForm1& main = app.start();

        if (bytes.isEmpty()) {
            QTRY_VERIFY(!QFile::exists(vorlaeufig));
            QVERIFY(app.seams.messages->shown.isEmpty());
            return;
        }
        QTRY_COMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& frage = app.seams.messages->shown.first();
        QVERIFY(frage.question);
        QVERIFY2(frage.text.contains(QStringLiteral("„") + name + QStringLiteral("“")), qPrintable(frage.text));
        QVERIFY2(frage.text.contains(vorlaeufig), qPrintable(frage.text));
        QCOMPARE(frage.buttons.yes, QStringLiteral("Wiederherstellen"));
        QCOMPARE(main.hatEditor(), wiederherstellen);
        if (wiederherstellen) {
            Form_editor* e = main.fensterEditor();
            QCOMPARE(editortext(e)->text(), QStringLiteral("Fast gespeichert"));
            QCOMPARE(thema(e)->text(), QStringLiteral("Abgebrochen"));
            QVERIFY(e->ungespeichert());
            e->schnappschuss().warten();
            QVERIFY(QFile::exists(e->schnappschuss().datei())); // safe in the snapshot first
        }
        QVERIFY(!QFile::exists(vorlaeufig));
        QCOMPARE(QDir(app.path(QStringLiteral("legungen"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A state folder the program may not write into: its snapshot is still offered, said to be
    // one that cannot be taken over, and left where it is.
    void readOnlyStateFolderOffersTheSnapshot_data()
    {
        QTest::addColumn<bool>("wiederherstellen");
        QTest::newRow("Wiederherstellen") << true;
        QTest::newRow("Verwerfen") << false;
    }

    void readOnlyStateFolderOffersTheSnapshot()
    {
        QFETCH(bool, wiederherstellen);
        TestApp app;
        const QString ordner = sicherungsordner(app);
        const QString datei = ordner + schnappschuss::dateiname(kToter);
        const QByteArray bytes = schnappschuss::verpacken({QStringLiteral("Gesperrt"),
                                                           QByteArray("{\\rtf1\\ansi Im gesperrten Ordner\\par}"),
                                                           QDateTime(QDate(2020, 1, 9), QTime(14, 5)), kToter});
        schreiben(datei, bytes);
        QVERIFY(QFile::setPermissions(datei, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        app.seams.messages->answers = {wiederherstellen ? ui::Answer::Yes : ui::Answer::No};
        MDIForm1* main = nullptr;
        {
            // The application folder stays readable for the other user.
            QFile::setPermissions(app.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadOther | QFile::ExeOther);
            const NurLesen gesperrt(app.stateFolder(), ordner);
            main = &app.start();
            // (The shared card pictures are out of that user's reach: the start may say so too.)
            QTRY_VERIFY(std::any_of(app.seams.messages->shown.cbegin(), app.seams.messages->shown.cend(),
                                    [](const ShownMessage& m) { return m.question; }));
        }
        QList<ShownMessage> fragen;
        std::copy_if(app.seams.messages->shown.cbegin(), app.seams.messages->shown.cend(), std::back_inserter(fragen),
                     [](const ShownMessage& m) { return m.question; });
        QCOMPARE(fragen.size(), 1);
        const ShownMessage& frage = fragen.first();
        QVERIFY(frage.question);
        QVERIFY2(frage.text.contains(QStringLiteral("nicht übernehmen")), qPrintable(frage.text));
        QVERIFY2(frage.text.contains(datei), qPrintable(frage.text));
        QVERIFY2(frage.text.contains(QStringLiteral("„Gesperrt“")), qPrintable(frage.text));
        QCOMPARE(frage.buttons.yes, QStringLiteral("Wiederherstellen"));
        QCOMPARE(main->hatEditor(), wiederherstellen);
        if (wiederherstellen) {
            QCOMPARE(editortext(main->fensterEditor())->text(), QStringLiteral("Im gesperrten Ordner"));
            QCOMPARE(thema(main->fensterEditor())->text(), QStringLiteral("Gesperrt"));
            QVERIFY(main->fensterEditor()->ungespeichert());
            main->fensterEditor()->schnappschuss().warten();
        }
        QCOMPARE(lesen(datei), bytes); // untouched, where it was
    }

    // A change of the theme alone is an unsaved change: kept in a snapshot, asked about.
    void themeAloneIsUnsaved_data()
    {
        QTest::addColumn<bool>("getippt");
        QTest::newRow("getippt") << true;
        QTest::newRow("eingefügt") << false;
    }

    void themeAloneIsUnsaved()
    {
        QFETCH(bool, getippt);
        TestApp app;
        MDIForm1& main = app.start();
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        e->schnappschuss().setzeFristen(20, 200);
        const QString vorher = thema(e)->text();
        QVERIFY(!e->ungespeichert());
        if (getippt) {
            thema(e)->setFocus();
            thema(e)->selectAll();
            QTest::keyClicks(thema(e), QStringLiteral("Nur das Thema"));
        } else {
            QApplication::clipboard()->setText(QStringLiteral("Nur das Thema"));
            thema(e)->setFocus();
            thema(e)->selectAll();
            QTest::keyClick(thema(e), Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(thema(e)->text(), QStringLiteral("Nur das Thema"));
        QVERIFY(e->ungespeichert());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const auto inhalt = schnappschuss::auspacken(lesen(e->schnappschuss().datei()));
                return inhalt && inhalt->thema == QStringLiteral("Nur das Thema");
            }(),
            30'000);
        // Back to what it was: nothing unsaved, and the snapshot goes.
        thema(e)->setText(vorher);
        QVERIFY(!e->ungespeichert());
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(e->schnappschuss().datei()), 30'000);
        // Saved with a new theme: nothing unsaved.
        QTest::keyClicks(thema(e), QStringLiteral(" gespeichert"));
        QVERIFY(e->ungespeichert());
        editorknopf(e, "Com_speichern")->click();
        QVERIFY(!e->ungespeichert());
    }

    // Logout and shutdown send SIGTERM or SIGHUP: the reading typed since the last snapshot is
    // written before the program ends, and the next start offers it.
    void terminationSignalWritesALastSnapshot_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("geaendert");
        QTest::newRow("SIGTERM") << int(SIGTERM) << true;
        QTest::newRow("SIGHUP") << int(SIGHUP) << true;
        QTest::newRow("SIGTERM, nichts ungespeichert") << int(SIGTERM) << false;
    }

    void terminationSignalWritesALastSnapshot()
    {
        QFETCH(int, signal);
        QFETCH(bool, geaendert);
        TestApp app;
        QTemporaryDir home;
        const QString ordner = sicherungsordner(app);
        std::optional<Zustand> vorher;
        {
            Programm erstes(app, home.path());
            QVERIFY(erstes.bereit);
            // Far beyond the test: no snapshot of its own before the signal.
            QVERIFY(erstes.befehl(QStringLiteral("fristen 3600000 3600000")));
            QVERIFY(erstes.befehl(QStringLiteral("editor")));
            if (geaendert) {
                QVERIFY(erstes.befehl(QStringLiteral("thema Abmelden")));
                QVERIFY(erstes.befehl(QStringLiteral("tippen Kurz vor dem Abmelden")));
            }
            vorher = erstes.zustand();
            QVERIFY(vorher);
            QCOMPARE(vorher->ungespeichert, geaendert);
            QCOMPARE(dateien(ordner), QStringList());
            QCOMPARE(::kill(pid_t(erstes.prozess.processId()), signal), 0);
            QVERIFY(erstes.prozess.waitForFinished(120'000));
            QCOMPARE(erstes.prozess.exitStatus(), QProcess::NormalExit);
        }
        QCOMPARE(dateien(ordner).size(), geaendert ? 1 : 0);
        Programm zweites(app, home.path(), {QStringLiteral("ja")});
        QVERIFY(zweites.bereit);
        const std::optional<Zustand> nachher = zweites.zustand();
        QVERIFY(nachher);
        QCOMPARE(nachher->fragen.size(), geaendert ? 1 : 0);
        QCOMPARE(nachher->editor, geaendert);
        if (geaendert) {
            QCOMPARE(nachher->thema, vorher->thema);
            QCOMPARE(nachher->rtf, vorher->rtf);
        }
    }

    // A snapshot cut short or garbled is set aside, named in a message; what can still be
    // read of it (a flipped byte, a cut in the text) is offered. The start goes on, and a sound
    // snapshot beside it is still offered.
    void damagedSnapshotsAreSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("lesbar"); // the text offered, null when nothing is
        const schnappschuss::Inhalt gut{QStringLiteral("Thema"), QByteArray("{\\rtf1\\ansi Hallo\\par}"),
                                        QDateTime(QDate(2020, 1, 9), QTime(14, 5)), kToter};
        const QByteArray ganz = schnappschuss::verpacken(gut);
        QByteArray verfaelscht = ganz;
        verfaelscht[verfaelscht.size() - 5] = 'X';
        QByteArray kopf = ganz;
        kopf.replace(QByteArray("laenge "), QByteArray("laenge x"));
        QByteArray muell(3000, '\0');
        for (int i = 0; i < muell.size(); ++i)
            muell[i] = char((i * 151 + 7) % 256);
        QTest::newRow("leer") << QByteArray() << QString();
        QTest::newRow("nur die Kennung") << QByteArray("VELMORA-SCHNAPPSCHUSS 1\n") << QString();
        QTest::newRow("im Kopf abgeschnitten") << ganz.left(40) << QString();
        QTest::newRow("im Text abgeschnitten") << ganz.chopped(6) << "Hall";
        QTest::newRow("ein Zeichen verfälscht") << verfaelscht << "HalloXpar";
        QTest::newRow("zu lang") << ganz + "}}"
                                 << "Hallo";
        QTest::newRow("Länge unlesbar") << kopf << "Hallo";
        QTest::newRow("fremde Datei") << QByteArray("{\\rtf1\\ansi Hallo\\par}") << QString();
        QTest::newRow("Binärmüll") << muell << QString();
    }

    void damagedSnapshotsAreSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, lesbar);
        TestApp app;
        const QString ordner = sicherungsordner(app);
        const QString kaputt = ordner + schnappschuss::dateiname(kToter);
        schreiben(kaputt, bytes);
        schnappschuss::Besitzer andererToter = kToter;
        andererToter.pid = 4343;
        const schnappschuss::Inhalt gut{QStringLiteral("Heil"), QByteArray("{\\rtf1\\ansi Heil\\par}"),
                                        QDateTime(QDate(2020, 1, 9), QTime(14, 5)), andererToter};
        schreiben(ordner + schnappschuss::dateiname(andererToter), schnappschuss::verpacken(gut));
        {
            QFile f(kaputt); // the newer one comes first
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        }
        // The readable part of the damaged one is taken; then the sound one is let go.
        app.seams.messages->answers = {ui::Answer::Yes, ui::Answer::No};

        MDIForm1& main = app.start();

        QTRY_COMPARE(app.seams.messages->shown.size(), 2);
        const ShownMessage& meldung = app.seams.messages->shown.at(0);
        QVERIFY2(meldung.text.contains(kaputt + QStringLiteral(".defekt")), qPrintable(meldung.text));
        QVERIFY2(meldung.text.contains(QStringLiteral("beschädigt")), qPrintable(meldung.text));
        QCOMPARE(lesen(kaputt + QStringLiteral(".defekt")), bytes);
        QVERIFY(!QFile::exists(kaputt));
        QVERIFY(app.seams.messages->shown.at(1).question);
        QVERIFY(main.isVisible());
        QVERIFY(main.hatEditor());
        if (lesbar.isNull()) {
            QVERIFY(!meldung.question);
            QCOMPARE(meldung.icon, ui::MessageBoxes::Icon::Critical);
            QCOMPARE(editortext(main.fensterEditor())->text(), QStringLiteral("Heil"));
        } else {
            QVERIFY(meldung.question);
            QCOMPARE(meldung.buttons.yes, QStringLiteral("Wiederherstellen"));
            QVERIFY2(meldung.text.contains(QStringLiteral("„Thema“")), qPrintable(meldung.text));
            QVERIFY2(editortext(main.fensterEditor())->text().startsWith(lesbar),
                     qPrintable(editortext(main.fensterEditor())->text()));
            QCOMPARE(thema(main.fensterEditor())->text(), QStringLiteral("Thema"));
        }
        QVERIFY(main.fensterEditor()->ungespeichert());

        // A set-aside file is not offered again.
        main.fensterEditor()->schnappschuss().warten();
        app.seams.messages->shown.clear();
        schnappschuesseAnbieten(main);
        QVERIFY(app.seams.messages->shown.isEmpty());
    }
};

QTEST_MAIN(TestWiederherstellung)
#include "tst_wiederherstellung.moc"
