// A crash, a kill or a power cut costs seconds of typing at most: the unsaved reading
// is kept as a snapshot in the state folder and offered at the next start.
#include "app/MDIForm1.h"
#include "app/Wiederherstellung.h"
#include "editor/Form_editor.h"
#include "editor/Schnappschuss.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/TextFormat.h"
#include "table/Form_kartenlegen.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>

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

struct Frage {
    QString titel, text, ja, nein;
    bool jaVorgewaehlt;
};

struct Zustand {
    bool editor = false;
    bool ungespeichert = false;
    QString thema;
    QByteArray rtf;
    QList<Frage> fragen;
};

// The program as a process of its own, its state folder and home the test's.
class Programm {
public:
    Programm(const TestApp& app, const QString& home, const QStringList& antworten = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), app.stateFolder());
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        prozess.setProcessEnvironment(env);
        prozess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        prozess.start(QStringLiteral(VELMORA_TESTPROGRAMM), QStringList{app.folder()} + antworten);
        bereit = prozess.waitForStarted() && zeilenBis("bereit").has_value();
    }
    ~Programm()
    {
        if (prozess.state() != QProcess::NotRunning) {
            prozess.kill();
            prozess.waitForFinished();
        }
    }

    // Sends a command and returns what came before its "ok".
    std::optional<QList<QByteArray>> befehl(const QString& zeile)
    {
        prozess.write(zeile.toUtf8() + '\n');
        return zeilenBis("ok");
    }

    std::optional<Zustand> zustand()
    {
        const auto zeilen = befehl(QStringLiteral("zustand"));
        if (!zeilen || zeilen->isEmpty())
            return std::nullopt;
        Zustand z;
        auto text = [](const QByteArray& b) { return QString::fromUtf8(QByteArray::fromBase64(b)); };
        for (const QByteArray& zeile : *zeilen) {
            const QList<QByteArray> t = zeile.split(' ');
            if (t.first() == "editor" && t.value(1) == "1") {
                z.editor = true;
                z.ungespeichert = t.value(2) == "1";
                z.thema = text(t.value(3));
                z.rtf = QByteArray::fromBase64(t.value(4));
            } else if (t.first() == "frage") {
                z.fragen.append(
                    {text(t.value(1)), text(t.value(2)), text(t.value(3)), text(t.value(4)), t.value(5) == "J"});
            }
        }
        return z;
    }

    QProcess prozess;
    bool bereit = false;

private:
    std::optional<QList<QByteArray>> zeilenBis(const QByteArray& ende)
    {
        QList<QByteArray> zeilen;
        for (;;) {
            while (prozess.canReadLine()) {
                const QByteArray zeile = prozess.readLine().chopped(1);
                if (zeile == ende)
                    return zeilen;
                zeilen.append(zeile);
            }
            // Waits for the child's answer, however busy the machine.
            if (!prozess.waitForReadyRead(120'000))
                return std::nullopt;
        }
    }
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

    void unwritableSnapshotIsReportedOnce()
    {
        TestApp app;
        schreiben(app.stateFolder() + QStringLiteral("/velmora"), "kein Ordner"); // where the folder should be
        MDIForm1& main = app.start();
        steuerelement<QAction>(&main, "editor")->trigger();
        Form_editor* e = main.fensterEditor();
        tippen(e, QStringLiteral(" Deutung"));
        for (int i = 0; i < 3; ++i) {
            tippen(e, QStringLiteral("x"));
            e->schnappschuss().jetztSichern();
            e->schnappschuss().warten();
            QCoreApplication::sendPostedEvents();
        }
        QTRY_COMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& m = app.seams.messages->shown.first();
        QCOMPARE(m.title, QStringLiteral("velmora"));
        QVERIFY2(m.text.contains(e->schnappschuss().datei()), qPrintable(m.text));
        QVERIFY(editortext(e)->text().endsWith(QStringLiteral(" Deutungxxx"))); // typing went on
        QVERIFY(e->ungespeichert());
    }

    // A snapshot cut short or garbled is set aside with a message naming it; the start
    // goes on, and a sound snapshot beside it is still offered.
    void damagedSnapshotsAreSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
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
        QTest::newRow("leer") << QByteArray();
        QTest::newRow("nur die Kennung") << QByteArray("VELMORA-SCHNAPPSCHUSS 1\n");
        QTest::newRow("im Kopf abgeschnitten") << ganz.left(40);
        QTest::newRow("im Text abgeschnitten") << ganz.chopped(6);
        QTest::newRow("ein Zeichen verfälscht") << verfaelscht;
        QTest::newRow("zu lang") << ganz + "}}";
        QTest::newRow("Länge unlesbar") << kopf;
        QTest::newRow("fremde Datei") << QByteArray("{\\rtf1\\ansi Hallo\\par}");
        QTest::newRow("Binärmüll") << muell;
    }

    void damagedSnapshotsAreSetAside()
    {
        QFETCH(QByteArray, bytes);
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
        app.seams.messages->answers = {ui::Answer::Yes};

        MDIForm1& main = app.start();

        QTRY_COMPARE(app.seams.messages->shown.size(), 2);
        const ShownMessage& meldung = app.seams.messages->shown.at(0);
        QVERIFY(!meldung.question);
        QCOMPARE(meldung.icon, ui::MessageBoxes::Icon::Critical);
        QVERIFY2(meldung.text.contains(kaputt + QStringLiteral(".defekt")), qPrintable(meldung.text));
        QCOMPARE(lesen(kaputt + QStringLiteral(".defekt")), bytes);
        QVERIFY(!QFile::exists(kaputt));
        QVERIFY(app.seams.messages->shown.at(1).question);
        QVERIFY(main.isVisible());
        QVERIFY(main.hatEditor());
        QCOMPARE(editortext(main.fensterEditor())->text(), QStringLiteral("Heil"));
        QVERIFY(main.fensterEditor()->ungespeichert());

        // A set-aside file is not offered again.
        app.seams.messages->shown.clear();
        schnappschuesseAnbieten(main);
        QVERIFY(app.seams.messages->shown.isEmpty());
    }
};

QTEST_MAIN(TestWiederherstellung)
#include "tst_wiederherstellung.moc"
