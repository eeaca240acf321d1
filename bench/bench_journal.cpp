// The journal over large readings folders: 2,000 and 20,000 generated readings as the
// editor saves them, each with its Legebild (a PNG of 4 to 9 cards, 50 to 250 KB in hex)
// and 2 to 16 KB of text; a tenth damaged or no RTF at all. Measured: how soon the window
// shows, how long the first fill takes (no cache) and a fill from the cache, the longest
// stall of the user interface meanwhile, one search keystroke, and the memory the whole
// process holds. The folder is made once per run and size, in temporary folders.
#include "Herzschlag.h"
#include "app/MDIForm1.h"
#include "journal/Form_legungen.h"
#include "journal/Legungscache.h"
#include "rtf/RtfPlainText.h"
#include "rtf/RtfWriter.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using testsupport::steuerelement;

namespace {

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

// A Legebild of karten cards whose PNG takes about pngGroesse bytes: cards of noise on a
// plain cloth, since noise is what a PNG cannot make smaller.
QByteArray legebildPng(std::mt19937& zufall, int karten, int pngGroesse)
{
    QImage bild(720, 480, QImage::Format_RGB32);
    bild.fill(QColor(20, 70, 40));
    // A pixel of noise costs the PNG about three bytes.
    const int flaeche = pngGroesse / 3 / karten;
    const int breite = std::max(8, int(std::sqrt(flaeche / 1.6))), hoehe = std::max(8, flaeche / breite);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k = 0; k < karten; ++k) {
        const int x0 = (k % 5) * 140 + 10, y0 = (k / 5) * 235 + 10;
        for (int y = 0; y < std::min(hoehe, 225); ++y) {
            auto* zeile = reinterpret_cast<QRgb*>(bild.scanLine(y0 + y));
            for (int x = 0; x < std::min(breite, 130); ++x)
                zeile[x0 + x] = qRgb(byte(zufall), byte(zufall), byte(zufall));
        }
    }
    QByteArray png;
    QBuffer puffer(&png);
    puffer.open(QIODevice::WriteOnly);
    bild.save(&puffer, "PNG");
    return png;
}

// A reading as our own writer saves it, cut where its text goes: the title, the Legebild
// and its spread in the properties before, the end of the document after.
struct Vorlage {
    QByteArray vorher, nachher, png;
};

Vorlage vorlage(std::mt19937& zufall, int nummer)
{
    const int karten = 4 + nummer % 6;
    const int pngGroesse = 25 * 1024 + (nummer * 7919) % (100 * 1024); // 50 to 250 KB in hex
    Vorlage v;
    v.png = legebildPng(zufall, karten, pngGroesse);
    QTextDocument dokument;
    dokument.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("legebild.png")),
                         QImage::fromData(v.png, "PNG"));
    QTextCursor c(&dokument);
    c.insertText(QStringLiteral("Legung mit %1 Karten\n").arg(karten));
    QTextImageFormat bild;
    bild.setName(QStringLiteral("legebild.png"));
    bild.setWidth(720);
    bild.setHeight(480);
    c.insertImage(bild);
    c.insertText(QStringLiteral("\nTEXTSTELLE"));
    QStringList positionen;
    for (int p = 1; p <= karten; ++p)
        positionen << QStringLiteral("%1:%2:%3")
                          .arg(p)
                          .arg((nummer * 7 + p * 11) % 78 + 1)
                          .arg(p == karten ? QStringLiteral("verdeckt") : QStringLiteral("offen"));
    const QByteArray rtf =
        rtf::write(dokument, {{QStringLiteral("Velmora-Legemuster"), QString::number(nummer % 7 + 1)},
                              {QStringLiteral("Velmora-Positionen"), positionen.join(u';')}});
    const qsizetype stelle = rtf.indexOf("TEXTSTELLE");
    v.vorher = rtf.left(stelle);
    v.nachher = rtf.mid(stelle + 10);
    return v;
}

QByteArray legung(std::mt19937& zufall, const Vorlage& v, int nummer)
{
    std::uniform_int_distribution<int> groesse(2 * 1024, 16 * 1024);
    QByteArray rtf = v.vorher;
    // Every seventh reading mentions the tower, every fifth love: both are in every 35th.
    if (nummer % 7 == 0)
        rtf += "Der Turm. ";
    if (nummer % 5 == 0)
        rtf += "Die Liebe. ";
    rtf += rtfText(zufall, groesse(zufall));
    rtf += v.nachher;
    if (nummer % 20 == 3)
        rtf.truncate(rtf.size() / 3); // damaged: cut off inside its picture
    if (nummer % 20 == 13)
        rtf = v.png; // foreign: a picture saved under a reading's name
    return rtf;
}

// Writes anzahl readings into the folder; the bytes written.
qint64 legungenSchreiben(const QString& ordner, int anzahl)
{
    std::mt19937 zufall(27);
    // Forty Legebilder, each written by our writer once; the readings share them.
    std::vector<Vorlage> vorlagen;
    for (int i = 0; i < 40; ++i)
        vorlagen.push_back(vorlage(zufall, i));
    QDir().mkpath(ordner);
    qint64 bytes = 0;
    const QDateTime anfang(QDate(2019, 1, 1), QTime(8, 0));
    for (int i = 0; i < anzahl; ++i) {
        const QDateTime wann = anfang.addSecs(qint64(i) * 3 * 3600);
        const QString name = QStringLiteral("/legung_Frage %1_").arg(i)
                             + wann.toString(QStringLiteral("dd.MM.yyyy - hh:mm")) + QStringLiteral(".rtf");
        const QByteArray inhalt = legung(zufall, vorlagen[size_t(i) % vorlagen.size()], i);
        bytes += inhalt.size();
        QFile datei(ordner + name);
        if (!datei.open(QIODevice::WriteOnly) || datei.write(inhalt) != inhalt.size())
            qFatal("cannot write the readings");
    }
    return bytes;
}

struct Umgebung {
    const int anzahlLegungen;
    QTemporaryDir home;
    std::unique_ptr<TestApp> app;
    MDIForm1* main = nullptr;
    qint64 bytes = 0;

    explicit Umgebung(int anzahl) : anzahlLegungen(anzahl)
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
        qputenv("XDG_STATE_HOME", (home.path() + QStringLiteral("/state")).toUtf8());
        app = std::make_unique<TestApp>();
        bytes = legungenSchreiben(app->path(QStringLiteral("legungen")), anzahlLegungen);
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

// Made on first use of a size, and gone before the application (main): one folder at a
// time, as 20,000 readings take a few GB.
Umgebung& umgebung(int anzahl)
{
    if (umgebungHalter() && umgebungHalter()->anzahlLegungen != anzahl)
        umgebungHalter().reset();
    if (!umgebungHalter())
        umgebungHalter() = std::make_unique<Umgebung>(anzahl);
    return *umgebungHalter();
}

// Processor time of the whole process so far, all threads, in ms: on a loaded machine
// the wall clock says more about the neighbours than about the program.
double prozessorMs()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3)
           + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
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
    Umgebung& u = umgebung(int(state.range(0)));
    double erscheinen = 0, fuellung = 0, stockung = 0, speicher = 0, prozessor = 0;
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
        const double prozessorVorher = prozessorMs();
        steuerelement<QAction>(u.main, "legungen")->trigger();
        Form_legungen* j = u.main->fensterLegungen();
        QCoreApplication::processEvents(); // the first paint
        erscheinen += double(uhr.nsecsElapsed()) / 1e6;

        stockung = std::max(stockung, laengsteStockung([&] { return !j->liestNoch(); }, uhr));
        fuellung += double(uhr.nsecsElapsed()) / 1e6;
        prozessor += prozessorMs() - prozessorVorher;
        speicher = std::max(speicher, double(speicherKB()) / 1024);
        ++laeufe;
        if (j->eintraege().size() != u.anzahlLegungen)
            state.SkipWithError("nicht alle Legungen gelesen");
    }
    state.counters["erscheint_ms"] = erscheinen / laeufe;
    state.counters["gefuellt_ms"] = fuellung / laeufe;
    state.counters["laengste_Stockung_ms"] = stockung;
    state.counters["Speicher_MB"] = speicher;
    state.counters["Ordner_MB"] = double(u.bytes) / (1 << 20);
    state.counters["Prozessor_ms"] = prozessor / laeufe;
}

void BM_ErsteFuellung(benchmark::State& state) { fuellen(state, false); }
void BM_FuellungAusCache(benchmark::State& state) { fuellen(state, true); }

// One keystroke in "Suche", with the list updated: typing "Turm Liebe", then taking it
// back letter by letter (each of those widens the search again, the slower direction).
void BM_Suchtaste(benchmark::State& state)
{
    Umgebung& u = umgebung(int(state.range(0)));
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

// One reading of the folder's kind as the journal reads it: through a whole document (0)
// or the text-only pass (1).
void BM_EineLegung(benchmark::State& state)
{
    std::mt19937 zufall(5);
    Vorlage v = vorlage(zufall, 12);
    const QByteArray bytes = legung(zufall, v, 1);
    for (auto _ : state) {
        if (state.range(0) == 0) {
            QTextDocument dokument;
            rtf::read(bytes, dokument);
            benchmark::DoNotOptimize(dokument.toPlainText());
        } else {
            benchmark::DoNotOptimize(rtf::readPlainText(bytes).text);
        }
    }
    state.counters["KB"] = double(bytes.size()) / 1024;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_EineLegung)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Size by size, so that each folder is made once.
void anmelden()
{
    for (const int anzahl : {2000, 20000}) {
        benchmark::RegisterBenchmark("BM_ErsteFuellung", BM_ErsteFuellung)
            ->Arg(anzahl)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_FuellungAusCache", BM_FuellungAusCache)
            ->Arg(anzahl)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
        benchmark::RegisterBenchmark("BM_Suchtaste", BM_Suchtaste)
            ->Arg(anzahl)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // "--schreiben <folder> <count>": only the readings, into a folder of one's choice (for
    // screenshots of the program with a temporary application folder).
    if (argc == 4 && qstrcmp(argv[1], "--schreiben") == 0) {
        const qint64 bytes = legungenSchreiben(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
        printf("%lld MB\n", bytes >> 20);
        return 0;
    }
    anmelden();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    umgebungHalter().reset();
    return 0;
}
