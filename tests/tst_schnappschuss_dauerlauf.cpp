// Nothing typed is lost to a kill: the program is killed at random points of typing,
// snapshotting and saving, started again, and each time the newest text that had reached
// the disk is offered, or lies saved among the readings.
#include "catalogue/Legungsname.h"
#include "editor/Schnappschuss.h"
#include "support/TestApp.h"
#include "support/Testprogramm.h"
#include "ui/AtomicFile.h"
#include "ui/RichTextBox.h"

#include <QDir>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// Rounds: VELMORA_SCHNAPPSCHUSS_RUNDEN, 100 unless set (fewer where the build is slow, as under ASan).
int runden()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VELMORA_SCHNAPPSCHUSS_RUNDEN", &ok);
    return ok && n > 0 ? n : 100;
}

// The step a theme "Schritt <n>" names, -1 for any other.
int schrittAus(const QString& thema)
{
    if (!thema.startsWith(QStringLiteral("Schritt ")))
        return -1;
    bool ok = false;
    const int n = thema.mid(8).toInt(&ok);
    return ok ? n : -1;
}

QString klartext(const QByteArray& rtf)
{
    RichTextBox box;
    return box.setTextRTF(rtf) ? box.text() : QString();
}

} // namespace

class TstSchnappschussDauerlauf : public QObject {
    Q_OBJECT

private slots:
    void killedAtRandomPointsLosesNothing()
    {
        TestApp app;
        QTemporaryDir home;
        const QString ordner = app.stateFolder() + QStringLiteral("/velmora/");
        const QString legungen = app.path(QStringLiteral("legungen"));
        // Seeded for the log, so that a failing round can be repeated.
        const quint32 saat = qEnvironmentVariableIsSet("VELMORA_SAAT")
                                 ? quint32(qEnvironmentVariableIntValue("VELMORA_SAAT"))
                                 : QRandomGenerator::global()->generate();
        qInfo("Saat %u, %d Runden", saat, runden());
        QRandomGenerator zufall(saat);
        const QStringList jaJa(8, QStringLiteral("ja"));

        int schritt = 0;
        int sicher = -1; // the newest step known to be on disk: a snapshot written or the reading saved
        int angeboten = 0;
        int abgebrocheneSpeicherungen = 0;
        for (int runde = 0; runde < runden(); ++runde) {
            Programm programm(app, home.path(), jaJa);
            QVERIFY2(programm.bereit, qPrintable(QStringLiteral("Runde %1").arg(runde)));
            const std::optional<Zustand> anfang = programm.zustand();
            QVERIFY(anfang);

            // What the last kill left: offered at this start, or saved.
            int gefunden = -1;
            if (!anfang->fragen.isEmpty()) {
                // A snapshot, and a save cut off before its rename; each taken in turn, the
                // last, the newest, stays in the editor.
                QVERIFY(anfang->fragen.size() <= 2);
                QVERIFY(anfang->editor);
                gefunden = schrittAus(anfang->thema);
                QVERIFY2(gefunden >= 0, qPrintable(anfang->thema));
                // Theme and text of one moment: no word of a later step than the theme's (the
                // newest word may be older: typed after the last snapshot, or before a restore
                // the round went on from), or, in a fresh editor, none yet. A write torn by the
                // kill, with no older snapshot beside it, is offered for what it holds.
                const bool beschaedigt =
                    std::any_of(anfang->fragen.cbegin(), anfang->fragen.cend(),
                                [](const Frage& f) { return f.text.contains(QStringLiteral("beschädigt")); });
                const QString text = klartext(anfang->rtf);
                const QString letztes = text.section(QLatin1Char(' '), -1).trimmed();
                bool wort = false;
                const int wortSchritt = letztes.startsWith(QLatin1Char('w')) ? letztes.mid(1).toInt(&wort) : -1;
                QVERIFY2(beschaedigt || (wort && wortSchritt <= gefunden) || text == QStringLiteral("Hier einfügen"),
                         qPrintable(QStringLiteral("Runde %1: %2 / %3").arg(runde).arg(anfang->thema, text)));
                ++angeboten;
                if (anfang->fragen.last().text.startsWith(QStringLiteral("Beim Speichern")))
                    ++abgebrocheneSpeicherungen;
            }
            for (const QString& name : QDir(legungen).entryList(QDir::Files)) {
                if (const auto n = legungsname::lesen(name))
                    gefunden = std::max(gefunden, schrittAus(n->thema));
            }
            QVERIFY2(gefunden >= sicher, qPrintable(QStringLiteral("Runde %1: Schritt %2 war sicher, gefunden %3")
                                                        .arg(runde)
                                                        .arg(sicher)
                                                        .arg(gefunden)));
            // No leftover under a temporary name survives a start.
            for (const QString& name : QDir(ordner).entryList(QDir::Files | QDir::Hidden))
                QVERIFY2(ui::targetOfUnfinishedWrite(name).isEmpty(), qPrintable(name));

            if (!anfang->editor)
                QVERIFY(programm.befehl(QStringLiteral("editor")));
            QVERIFY(
                programm.befehl(QStringLiteral("fristen %1 %2").arg(zufall.bounded(30)).arg(30 + zufall.bounded(200))));
            const int schritte = 1 + zufall.bounded(5);
            for (int i = 0; i < schritte; ++i) {
                ++schritt;
                QVERIFY(programm.befehl(QStringLiteral("thema Schritt %1").arg(schritt)));
                QVERIFY(programm.befehl(QStringLiteral("tippen  w%1").arg(schritt)));
                const bool letzter = i + 1 == schritte;
                // The last command may be cut off by the kill, answered or not.
                const int was = zufall.bounded(4);
                const QString befehl = was == 1   ? QStringLiteral("sichern")
                                       : was == 2 ? QStringLiteral("gesichert")
                                       : was == 3 ? QStringLiteral("speichern")
                                                  : QString();
                if (befehl.isEmpty())
                    continue;
                if (letzter && zufall.bounded(2)) {
                    programm.prozess.write(befehl.toUtf8() + '\n');
                    programm.prozess.waitForBytesWritten(10'000);
                    break;
                }
                QVERIFY(programm.befehl(befehl));
                if (was >= 2)
                    sicher = schritt;
            }
            programm.prozess.kill();
            QVERIFY(programm.prozess.waitForFinished(120'000));
        }
        qInfo("%d von %d Runden boten eine Sicherung an, %d davon eine abgebrochene Speicherung", angeboten, runden(),
              abgebrocheneSpeicherungen);
        QVERIFY(angeboten > 0);
    }
};

QTEST_MAIN(TstSchnappschussDauerlauf)
#include "tst_schnappschuss_dauerlauf.moc"
