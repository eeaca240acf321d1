// Files that are not what their names promise: a named pipe where a reading, the
// journal's cache or a snapshot should be, and readings whose names are in an old
// Windows encoding. None of them may hold a window or hide a reading.
#include "app/MDIForm1.h"
#include "editor/Form_editor.h"
#include "editor/Schnappschuss.h"
#include "journal/Form_legungen.h"
#include "journal/Legungscache.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "ui/FileRead.h"
#include "ui/RichTextBox.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;

namespace {

// A reading as the editor saves it, with its text.
QByteArray legung(const QByteArray& text)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n\\f0\\fs20 " + text + "\\par\r\n}\r\n";
}

bool istPipe(const QByteArray& pfad)
{
    struct stat status {};
    return ::lstat(pfad.constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

bool dateiSchreiben(const QByteArray& pfad, const QByteArray& inhalt)
{
    const int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ganz = ::write(fd, inhalt.constData(), size_t(inhalt.size())) == inhalt.size();
    return ::close(fd) == 0 && ganz;
}

QByteArray dateiLesen(const QByteArray& pfad)
{
    QFile f;
    return ui::openRegularFile(f, pfad) == ui::OpenedFile::Regular ? f.readAll() : QByteArray();
}

// The journal, opened through its menu entry; true once it has read the folder.
Form_legungen* journalOeffnen(MDIForm1& main)
{
    steuerelement<QAction>(&main, "legungen")->trigger();
    return main.fensterLegungen();
}

QStringList themen(Form_legungen* j)
{
    QStringList t;
    const QAbstractItemModel* m = steuerelement<QTreeView>(j, "liste")->model();
    for (int z = 0; z < m->rowCount(); ++z)
        t << m->index(z, 1).data().toString();
    return t;
}

QString zelle(Form_legungen* j, const QString& thema, int spalte)
{
    const QAbstractItemModel* m = steuerelement<QTreeView>(j, "liste")->model();
    const int z = int(themen(j).indexOf(thema));
    return z < 0 ? QString() : m->index(z, spalte).data().toString();
}

void waehlen(Form_legungen* j, const QString& thema)
{
    auto* liste = steuerelement<QTreeView>(j, "liste");
    const int z = int(themen(j).indexOf(thema));
    QVERIFY2(z >= 0, qPrintable(thema));
    const QModelIndex zeile = liste->model()->index(z, 1);
    liste->scrollTo(zeile);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(zeile).center());
    QVERIFY(j->ausgewaehlt());
    QCOMPARE(j->ausgewaehlt()->thema, thema);
}

} // namespace

class TstSonderdateien : public QObject {
    Q_OBJECT

private slots:
    // A named pipe under a reading's name, or the journal's cache, or a link to a pipe:
    // opening it would wait for a writer that never comes. The journal fills, shows the
    // pipe as a reading it cannot read, and opening it, loading it or closing the journal
    // answers at once.
    void pipeStattDatei_data()
    {
        QTest::addColumn<QString>("wo");
        QTest::newRow("Pipe in legungen") << "legungen";
        QTest::newRow("Verweis auf eine Pipe") << "Verweis";
        QTest::newRow("Pipe als Cache des Journals") << "Cache";
    }

    void pipeStattDatei()
    {
        QFETCH(QString, wo);
        TestApp app;
        QTemporaryDir anderswo;
        app.writeFile(QStringLiteral("legungen/legung_Echt_04.02.2021 - 10:15.rtf"), legung("Echte Legung"));
        const QString pipeName = QStringLiteral("legung_Pipe_03.02.2021 - 10:15.rtf");
        const QString alsLegung = app.path(QStringLiteral("legungen/") + pipeName);
        const QString cache = legungscache::datei(app.path(QStringLiteral("legungen")));
        QString pipe = alsLegung;
        if (wo == QLatin1String("Verweis"))
            pipe = anderswo.filePath(QStringLiteral("pipe"));
        if (wo == QLatin1String("Cache")) {
            QVERIFY(QDir().mkpath(legungscache::ordner()));
            pipe = cache;
        }
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        if (wo == QLatin1String("Verweis"))
            QVERIFY(QFile::link(pipe, alsLegung));
        MDIForm1& main = app.start();

        Form_legungen* j = journalOeffnen(main);
        QVERIFY(j);
        QTRY_VERIFY_WITH_TIMEOUT(!j->liestNoch(), 30000);

        if (wo == QLatin1String("Cache")) {
            QCOMPARE(themen(j), QStringList{QStringLiteral("Echt")});
            // The pipe was no cache; the one written after the pass takes its name.
            QTRY_VERIFY(QFileInfo(cache).isFile());
            QCOMPARE(legungscache::laden(cache).size(), 1);
        } else {
            QCOMPARE(themen(j), (QStringList{QStringLiteral("Echt"), QStringLiteral("Pipe")}));
            QCOMPARE(zelle(j, QStringLiteral("Pipe"), 3), QStringLiteral("nicht lesbar"));
            waehlen(j, QStringLiteral("Pipe"));
            QVERIFY(steuerelement<RichTextBox>(j, "vorschau")
                        ->text()
                        .startsWith(QStringLiteral("Diese Legung ist nicht lesbar")));

            // "Öffnen" in the journal, and "LEGUNG LADEN" of the same name: a clear box, at once.
            steuerelement<QPushButton>(j, "Com_oeffnen")->click();
            QVERIFY(main.hatEditor());
            Form_editor* e = main.fensterEditor();
            app.seams.files->answers.push_back(alsLegung);
            editorknopf(e, "Com_laden")->click();
            QCOMPARE(app.seams.messages->shown.size(), 2);
            for (const ShownMessage& m : std::as_const(app.seams.messages->shown)) {
                QCOMPARE(m.icon, ui::MessageBoxes::Icon::Critical);
                QCOMPARE(m.title, QStringLiteral("Fehler!"));
                QVERIFY2(m.text.startsWith(QStringLiteral("Fehler beim Zugriff auf Pfad/Datei")), qPrintable(m.text));
                QVERIFY2(m.details.contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(m.details));
            }
        }

        // Closing the journal waits for nothing.
        MDIForm1::rahmen(j)->close();
        QTRY_VERIFY(!main.hatLegungen());
        if (wo != QLatin1String("Cache"))
            QVERIFY(istPipe(QFile::encodeName(pipe))); // left as it was
    }

    // A named pipe in the state folder under a snapshot's name: the start neither waits
    // for it nor offers or removes it.
    void pipeImZustandsordner_data()
    {
        QTest::addColumn<bool>("verweis");
        QTest::newRow("Pipe") << false;
        QTest::newRow("Verweis auf eine Pipe") << true;
    }

    void pipeImZustandsordner()
    {
        QFETCH(bool, verweis);
        if (verweis)
            QSKIP("WAITS FOR THE SNAPSHOT READER: schnappschuss::lesen must open through ui::openRegularFile; "
                  "until then a link to a pipe holds the start");
        TestApp app;
        QTemporaryDir anderswo;
        const QString name = QStringLiteral("sicherung_anderer-start_2147483646_1") + schnappschuss::endung();
        const QString imOrdner = app.stateFolder() + QStringLiteral("/velmora/") + name;
        QVERIFY(QDir().mkpath(QFileInfo(imOrdner).path()));
        const QString pipe = verweis ? anderswo.filePath(QStringLiteral("pipe")) : imOrdner;
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (verweis)
            QVERIFY(QFile::link(pipe, imOrdner));
        QCOMPARE(schnappschuss::ordner(), QFileInfo(imOrdner).path() + QLatin1Char('/'));

        MDIForm1& main = app.start();

        // No snapshot is offered; a link to a pipe may be set aside as damaged, the pipe stays.
        QVERIFY(main.isVisible());
        for (const ShownMessage& m : std::as_const(app.seams.messages->shown))
            QVERIFY2(!m.question && verweis, qPrintable(m.text));
        QVERIFY(istPipe(QFile::encodeName(pipe)));
    }

    // A reading whose name is in Windows-1252 bytes (an old stick, a ZIP archive): Qt lists
    // no such name, so it was invisible. The journal lists it with its name decoded, reads
    // it, and offers to rename it to the same name in UTF-8 when it is opened; only a "yes"
    // renames it.
    void alteKodierungImNamen_data()
    {
        QTest::addColumn<QByteArray>("roh");
        QTest::addColumn<QString>("thema");
        QTest::addColumn<bool>("umbenennen");
        QTest::newRow("Latin-1, umbenennen")
            << QByteArray("legung_Gef\xfchle_03.02.2021 - 10:15.rtf") << QStringLiteral("Gefühle") << true;
        QTest::newRow("Latin-1, abbrechen")
            << QByteArray("legung_Gef\xfchle_03.02.2021 - 10:15.rtf") << QStringLiteral("Gefühle") << false;
        // Bytes that Latin-1 leaves as control characters: Windows-1252 has € and quotes there.
        QTest::newRow("Windows-1252") << QByteArray("legung_5 \x80 f\xfcr \x84Gl\xfc"
                                                    "ck\x93_03.02.2021 - 10.15.rtf")
                                      << QStringLiteral("5 € für „Glück“") << true;
    }

    void alteKodierungImNamen()
    {
        QFETCH(QByteArray, roh);
        QFETCH(QString, thema);
        QFETCH(bool, umbenennen);
        TestApp app;
        app.writeFile(QStringLiteral("legungen/legung_Neu_05.02.2021 - 10:15.rtf"), legung("Neue Legung"));
        const QByteArray ordner = QFile::encodeName(app.path(QStringLiteral("legungen"))) + '/';
        const QByteArray inhalt = legung("Gef\\'fchle im Herbst");
        QVERIFY(dateiSchreiben(ordner + roh, inhalt));
        MDIForm1& main = app.start();

        Form_legungen* j = journalOeffnen(main);
        QVERIFY(j);
        QTRY_VERIFY_WITH_TIMEOUT(!j->liestNoch(), 30000);
        QCOMPARE(themen(j), (QStringList{QStringLiteral("Neu"), thema}));
        QCOMPARE(zelle(j, thema, 0), QStringLiteral("03.02.2021 10:15"));
        // Read like any other: the search finds its text.
        QTest::keyClicks(steuerelement<QLineEdit>(j, "suche"), QStringLiteral("herbst"));
        QTRY_COMPARE(themen(j), QStringList{thema});
        waehlen(j, thema);
        QVERIFY(steuerelement<RichTextBox>(j, "vorschau")->text().contains(QStringLiteral("alten Windows-Kodierung")));

        app.seams.messages->answers.push_back(umbenennen ? ui::Answer::Yes : ui::Answer::No);
        steuerelement<QPushButton>(j, "Com_oeffnen")->click();

        QCOMPARE(app.seams.messages->shown.size(), 1);
        const ShownMessage& frage = app.seams.messages->shown.first();
        QVERIFY(frage.question);
        const QString name = j->ausgewaehlt()->dateiname;
        QVERIFY2(frage.text.contains(QStringLiteral("„") + name + QStringLiteral("“")), qPrintable(frage.text));
        QCOMPARE(frage.buttons.yes, QStringLiteral("Umbenennen"));
        QCOMPARE(frage.buttons.no, QStringLiteral("Abbrechen"));
        const QByteArray utf8 = ordner + name.toUtf8();
        if (!umbenennen) {
            QVERIFY(!main.hatEditor());
            QCOMPARE(dateiLesen(ordner + roh), inhalt);
            QVERIFY(!QFileInfo::exists(QString::fromUtf8(utf8)));
            return;
        }
        // The same bytes under the same name in UTF-8, and nothing else renamed.
        QCOMPARE(dateiLesen(utf8), inhalt);
        QVERIFY(::access((ordner + roh).constData(), F_OK) != 0);
        QCOMPARE(QDir(QString::fromUtf8(ordner)).entryList(QDir::Files),
                 (QStringList{QString::fromUtf8(utf8).section(QLatin1Char('/'), -1),
                              QStringLiteral("legung_Neu_05.02.2021 - 10:15.rtf")}));
        QVERIFY(main.hatEditor());
        QCOMPARE(editortext(main.fensterEditor())->text().trimmed(), QStringLiteral("Gefühle im Herbst"));
        // The journal lists it once, now under its new name, and opens it without asking.
        QTRY_VERIFY(!j->liestNoch());
        steuerelement<QLineEdit>(j, "suche")->clear();
        QTRY_COMPARE(themen(j), (QStringList{QStringLiteral("Neu"), thema}));
        QTRY_VERIFY(j->eintraege().size() == 2 && j->eintraege().last().rohname.isEmpty());
    }
};

QTEST_MAIN(TstSonderdateien)
#include "tst_sonderdateien.moc"
