// The journal over a large readings folder: 2,000 generated readings of 5 to 50 KB,
// some with a spread, some damaged. Measured: how soon the window shows, how long
// the first fill takes (no cache) and a fill from the cache, the longest stall of the
// user interface meanwhile, one search keystroke, and the memory the process holds.
#include "app/MDIForm1.h"
#include "journal/Form_legungen.h"
#include "journal/Legungscache.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using testsupport::steuerelement;

namespace {

constexpr int anzahlLegungen = 2000;

const char* const woerter[] = {"Karte",   "Weg",     "Zukunft",  "Herz",   "Entscheidung", "Vergangenheit", "Mut",
                               "Geduld",  "Arbeit",  "Familie",  "Freund", "Reise",        "Wandel",        "Hoffnung",
                               "Sorge",   "Kraft",   "Beruf",    "Geld",   "Haus",         "Zeit",          "Frage",
                               "Antwort", "Schritt", "Ziel",     "Glück",  "Ängste",       "Wünsche",       "Größe",
                               "Träume",  "Gefühl",  "Klarheit", "Stärke", "Turm",         "Liebe",         "Sonne",
                               "Mond",    "Stern",   "Welt",     "Rad",    "Eremit"};

// Text in the editor's RTF: escaped umlauts, paragraphs, some bold and italic.
QByteArray rtfText(std::mt19937& zufall, int zielGroesse)
{
    std::uniform_int_distribution<int> wort(0, int(std::size(woerter)) - 1);
    std::uniform_int_distribution<int> wurf(0, 99);
    QByteArray rtf;
    rtf.reserve(zielGroesse + 200);
    int imSatz = 0;
    while (rtf.size() < zielGroesse) {
        const int w = wort(zufall);
        // "Turm" and "Liebe" come only where legung() puts them.
        if (w == 32 || w == 33)
            continue;
        const QString s = QString::fromUtf8(woerter[w]);
        const int art = wurf(zufall);
        if (art < 5)
            rtf += "{\\b ";
        else if (art < 8)
            rtf += "{\\i ";
        for (const QChar z : s) {
            if (z.unicode() < 128)
                rtf += char(z.unicode());
            else
                rtf += "\\'" + QByteArray::number(z.unicode(), 16);
        }
        if (art < 8)
            rtf += '}';
        if (++imSatz > 12 && art > 80) {
            rtf += ".\\par\r\n";
            imSatz = 0;
        } else {
            rtf += ' ';
        }
    }
    return rtf;
}

QByteArray legung(std::mt19937& zufall, int nummer)
{
    std::uniform_int_distribution<int> groesse(5 * 1024, 50 * 1024);
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}\r\n";
    if (nummer % 3 == 0) {
        const int muster = nummer % 7 + 1;
        rtf += "{\\*\\userprops {\\propname Velmora-Legemuster}\\proptype3{\\staticval " + QByteArray::number(muster)
               + "}{\\propname Velmora-Positionen}\\proptype30{\\staticval ";
        for (int p = 1; p <= 3; ++p)
            rtf += QByteArray::number(p) + ':' + QByteArray::number((nummer * 7 + p * 13) % 78 + 1)
                   + (p == 3 ? ":verdeckt" : ":offen;");
        rtf += "}}\r\n";
    }
    rtf += "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    // Every seventh reading mentions the tower, every fifth love: both are in every 35th.
    if (nummer % 7 == 0)
        rtf += "Der Turm. ";
    if (nummer % 5 == 0)
        rtf += "Die Liebe. ";
    rtf += rtfText(zufall, groesse(zufall));
    rtf += "\\par\r\n}\r\n";
    if (nummer % 97 == 0)
        rtf.truncate(rtf.size() / 3); // damaged: cut off
    if (nummer % 211 == 0)
        rtf = "Dies ist kein RTF.";
    return rtf;
}

struct Umgebung {
    QTemporaryDir home;
    std::unique_ptr<TestApp> app;
    MDIForm1* main = nullptr;

    Umgebung()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_STATE_HOME", (home.path() + QStringLiteral("/state")).toUtf8());
        app = std::make_unique<TestApp>();
        std::mt19937 zufall(27);
        const QDateTime anfang(QDate(2019, 1, 1), QTime(8, 0));
        for (int i = 0; i < anzahlLegungen; ++i) {
            const QDateTime wann = anfang.addSecs(qint64(i) * 3 * 3600);
            const QString name = QStringLiteral("legungen/legung_Frage %1_").arg(i)
                                 + wann.toString(QStringLiteral("dd.MM.yyyy - hh:mm")) + QStringLiteral(".rtf");
            app->writeFile(name, legung(zufall, i));
        }
        main = &app->start();
        main->showNormal();
        main->setGeometry(0, 0, 1700, 950);
    }

    void journalSchliessen()
    {
        if (main->hatLegungen()) {
            MDIForm1::rahmen(main->fensterLegungen())->close();
            // The frame goes with a deferred delete, which processEvents alone never runs.
            while (main->hatLegungen()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
};

std::unique_ptr<Umgebung>& umgebungHalter()
{
    static std::unique_ptr<Umgebung> u;
    return u;
}

// Made on first use, and gone before the application (main).
Umgebung& umgebung()
{
    if (!umgebungHalter())
        umgebungHalter() = std::make_unique<Umgebung>();
    return *umgebungHalter();
}

long long speicherKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& zeile : status.readAll().split('\n'))
        if (zeile.startsWith("VmRSS:"))
            return zeile.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Opens the journal through its menu entry and waits until it is filled, watching the
// event loop with a fast heartbeat: the longest gap between two beats is the longest
// time the user interface could not answer.
void fuellen(benchmark::State& state, bool mitCache)
{
    Umgebung& u = umgebung();
    double erscheinen = 0, fuellung = 0, stockung = 0, speicher = 0;
    int laeufe = 0;
    for (auto _ : state) {
        state.PauseTiming();
        u.journalSchliessen();
        if (!mitCache)
            QFile::remove(legungscache::datei(u.app->path(QStringLiteral("legungen"))));
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer uhr;
        uhr.start();
        steuerelement<QAction>(u.main, "legungen")->trigger();
        Form_legungen* j = u.main->fensterLegungen();
        QCoreApplication::processEvents(); // the first paint
        erscheinen += double(uhr.nsecsElapsed()) / 1e6;

        // A real event loop, sleeping between events as the program's own does: the
        // overload of processEvents() with a time limit never sleeps, and a busy loop
        // would take a core away from the threads that read.
        qint64 letzterSchlag = uhr.nsecsElapsed();
        qint64 laengste = 0;
        QEventLoop schleife;
        QTimer herz;
        herz.setInterval(5);
        QObject::connect(&herz, &QTimer::timeout, [&] {
            const qint64 jetzt = uhr.nsecsElapsed();
            laengste = std::max(laengste, jetzt - letzterSchlag);
            letzterSchlag = jetzt;
            if (!j->liestNoch())
                schleife.quit();
        });
        herz.start();
        schleife.exec();
        herz.stop();
        fuellung += double(uhr.nsecsElapsed()) / 1e6;
        stockung = std::max(stockung, double(laengste) / 1e6 - 5);
        speicher = std::max(speicher, double(speicherKB()) / 1024);
        ++laeufe;
        if (j->eintraege().size() != anzahlLegungen)
            state.SkipWithError("nicht alle Legungen gelesen");
    }
    state.counters["erscheint_ms"] = erscheinen / laeufe;
    state.counters["gefuellt_ms"] = fuellung / laeufe;
    state.counters["laengste_Stockung_ms"] = stockung;
    state.counters["Speicher_MB"] = speicher;
}

void BM_ErsteFuellung(benchmark::State& state) { fuellen(state, false); }
BENCHMARK(BM_ErsteFuellung)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FuellungAusCache(benchmark::State& state) { fuellen(state, true); }
BENCHMARK(BM_FuellungAusCache)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One keystroke in "Suche", with the list updated: typing "Turm Liebe", then taking it
// back letter by letter (each of those widens the search again, the slower direction).
void BM_Suchtaste(benchmark::State& state)
{
    Umgebung& u = umgebung();
    steuerelement<QAction>(u.main, "legungen")->trigger();
    Form_legungen* j = u.main->fensterLegungen();
    QEventLoop schleife;
    QTimer nachsehen;
    QObject::connect(&nachsehen, &QTimer::timeout, [&] {
        if (!j->liestNoch())
            schleife.quit();
    });
    nachsehen.start(5);
    schleife.exec();
    auto* const suche = testsupport::steuerelement<QLineEdit>(j, QStringLiteral("suche"));
    auto* const liste = testsupport::steuerelement<QTreeView>(j, QStringLiteral("liste"));
    const QString text = QStringLiteral("Turm Liebe");
    QElapsedTimer uhr;
    double laengste = 0, summe = 0;
    long long tasten = 0;
    int gefunden = -1;
    for (auto _ : state) {
        suche->clear();
        for (const QChar z : text) {
            uhr.start();
            QTest::keyClick(suche, z.toLatin1());
            const double ms = double(uhr.nsecsElapsed()) / 1e6;
            laengste = std::max(laengste, ms);
            summe += ms;
            ++tasten;
        }
        gefunden = liste->model()->rowCount();
        for (int i = 0; i < text.size(); ++i) {
            uhr.start();
            QTest::keyClick(suche, Qt::Key_Backspace);
            const double ms = double(uhr.nsecsElapsed()) / 1e6;
            laengste = std::max(laengste, ms);
            summe += ms;
            ++tasten;
        }
    }
    state.counters["Taste_ms"] = summe / double(std::max(1LL, tasten));
    state.counters["laengste_Taste_ms"] = laengste;
    state.counters["Treffer"] = gefunden;
    state.counters["Speicher_MB"] = double(speicherKB()) / 1024;
}
BENCHMARK(BM_Suchtaste)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    umgebungHalter().reset();
    return 0;
}
