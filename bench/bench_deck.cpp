// Importing a deck of photos through the window "Kartendeck": 78 generated JPEGs of 12
// megapixels and a back, the thumbnails of the grid, the import itself, how long the
// window could not answer meanwhile, and the mapping of a folder of 10,000 files.
//
//   bench_deck                           Google Benchmark (the photos made once per run)
//   bench_deck --erzeugen <ordner>       writes the 79 photos into the folder
//   bench_deck --einmal <ordner>         one import through the window from that folder, for
//                                        taskset -c 0,1 /usr/bin/time -v (peak memory)
//   bench_deck --deckheim <ordner> <heim> imports the folder as the deck "Fotos" into the
//                                        home <heim> and makes it the deck in use, for the
//                                        start-up of the whole program with a deck
#include "Herzschlag.h"
#include "catalogue/Deckbilder.h"
#include "catalogue/Deckimport.h"
#include "catalogue/Deckzuordnung.h"
#include "catalogue/Kartendeck.h"
#include "deck/Form_kartendeck.h"
#include "support/ScriptedPlatform.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "support/Testdeck.h"
#include "table/Form_kartenlegen.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/resource.h>

namespace {

constexpr QSize fotoGroesse{3000, 4000}; // 12 megapixels, upright

double prozessorMs()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3)
           + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

// A line of /proc/self/status in MB: VmRSS now, VmHWM the peak so far.
double statusMB(const char* feld)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& zeile : status.readAll().split('\n'))
        if (zeile.startsWith(feld))
            return zeile.mid(int(std::strlen(feld))).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// A photo of a card as a camera takes it: a card on a grey ground, with the noise of a
// sensor, so that the JPEG is as large and as slow to decode as a real one.
QImage foto(int platz, const QString& name)
{
    QImage bild(fotoGroesse, QImage::Format_RGB32);
    QRandomGenerator zufall(quint32(platz) + 1);
    const QColor farbe = testsupport::deckfarbe(platz);
    for (int y = 0; y < bild.height(); ++y) {
        auto* zeile = reinterpret_cast<QRgb*>(bild.scanLine(y));
        for (int x = 0; x < bild.width(); x += 2) {
            const quint32 r = zufall.generate();
            const int n = int(r & 31) - 16;
            const bool karte = x > 240 && x < bild.width() - 240 && y > 320 && y < bild.height() - 320;
            const QRgb p = karte ? qRgb(std::clamp(farbe.red() + n, 0, 255), std::clamp(farbe.green() + n, 0, 255),
                                        std::clamp(farbe.blue() + n, 0, 255))
                                 : qRgb(110 + n + int((r >> 8) & 7), 112 + n, 108 + n);
            zeile[x] = p;
            zeile[x + 1] = p;
        }
    }
    QPainter p(&bild);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(260);
    p.setFont(f);
    p.drawText(bild.rect(), Qt::AlignCenter | Qt::TextWordWrap, QString(name).replace(QLatin1Char('_'), u' '));
    return bild;
}

void fotosSchreiben(const QString& ordner)
{
    QDir().mkpath(ordner);
    QStringList namen = testsupport::riderWaiteNamen();
    namen << QStringLiteral("back");
    for (int i = 0; i < namen.size(); ++i) {
        QImageWriter w(ordner + QLatin1Char('/') + namen[i] + QStringLiteral(".jpg"), "jpeg");
        w.setQuality(92);
        if (!w.write(foto(i, namen[i])))
            qFatal("cannot write %s", qPrintable(namen[i]));
    }
}

const QString& fotoordner()
{
    static QTemporaryDir dir;
    static const QString ordner = [] {
        const QString o = dir.path() + QStringLiteral("/Fotodeck");
        fotosSchreiben(o);
        return o;
    }();
    return ordner;
}

struct Messung {
    double vorschauMs = 0;
    double importMs = 0;
    double stockungMs = 0;
    double prozessorMs = 0;
    bool fertig = false;
};

// The whole way through the window: "Kartendeck …", "Importieren …", the grid with its
// thumbnails, then "Importieren" until the deck is there.
Messung durchsFenster(const QString& ordner, const QString& name)
{
    Messung m;
    TestApp app;
    MDIForm1& main = app.start();
    testsupport::steuerelement<QAction>(&main, QStringLiteral("kartendeck"))->trigger();
    auto* f = main.findChild<Form_kartendeck*>(QStringLiteral("Form_kartendeck"));
    app.seams.files->folderAnswers.push_back(ordner);

    QElapsedTimer uhr;
    uhr.start();
    const double prozessorVorher = prozessorMs();
    testsupport::steuerelement<QPushButton>(f, QStringLiteral("importieren"))->click();
    double stockung = laengsteStockung([&] { return f->zeigtImport() && !f->laedtVorschau(); }, uhr);
    m.vorschauMs = double(uhr.nsecsElapsed()) / 1e6;

    testsupport::steuerelement<QLineEdit>(f, QStringLiteral("deckname"))->setText(name);
    const qint64 start = uhr.nsecsElapsed();
    testsupport::steuerelement<QPushButton>(f, QStringLiteral("importStarten"))->click();
    stockung = std::max(stockung, laengsteStockung([&] { return !f->importiertNoch(); }, uhr));
    m.importMs = double(uhr.nsecsElapsed() - start) / 1e6;
    m.stockungMs = stockung;
    m.prozessorMs = prozessorMs() - prozessorVorher;
    m.fertig = QFile::exists(kartendeck::ordner() + QLatin1Char('/') + name + QStringLiteral("/deck.json"));
    return m;
}

void BM_FotodeckImportieren(benchmark::State& state)
{
    const QString ordner = fotoordner();
    Messung summe;
    int laeufe = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir daten;
        qputenv("XDG_DATA_HOME", QFile::encodeName(daten.path()));
        state.ResumeTiming();
        const Messung m = durchsFenster(ordner, QStringLiteral("Fotos"));
        if (!m.fertig)
            state.SkipWithError("das Deck ist nicht entstanden");
        summe.vorschauMs += m.vorschauMs;
        summe.importMs += m.importMs;
        summe.stockungMs = std::max(summe.stockungMs, m.stockungMs);
        summe.prozessorMs += m.prozessorMs;
        ++laeufe;
    }
    state.counters["Vorschau_ms"] = summe.vorschauMs / laeufe;
    state.counters["Import_ms"] = summe.importMs / laeufe;
    state.counters["laengste_Stockung_ms"] = summe.stockungMs;
    state.counters["Prozessor_ms"] = summe.prozessorMs / laeufe;
    state.counters["Faeden"] = deckbilder::arbeitsfaeden(3);
}
BENCHMARK(BM_FotodeckImportieren)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A folder of ten thousand files, listed and mapped as "Importieren …" does it.
void BM_ZehntausendDateienZuordnen(benchmark::State& state)
{
    static QTemporaryDir dir;
    static const bool gefuellt = [] {
        testsupport::deckSchreiben(dir.path(), testsupport::riderWaiteNamen(), QStringLiteral("back"), QSize(20, 30));
        for (int i = 0; i < 9'921; ++i) {
            QFile f(dir.path() + QStringLiteral("/scan_%1_final.jpg").arg(10'000 + i));
            (void)f.open(QIODevice::WriteOnly);
        }
        return true;
    }();
    Q_UNUSED(gefuellt);
    for (auto _ : state) {
        const ui::Result<QList<deckbilder::Quelldatei>> liste = deckbilder::auflisten(dir.path());
        QStringList namen;
        for (const deckbilder::Quelldatei& d : *liste)
            namen << d.name;
        const deckzuordnung::Zuordnung z = deckzuordnung::zuordnen(namen, deckzuordnung::vermuten(namen));
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(BM_ZehntausendDateienZuordnen)->Unit(benchmark::kMillisecond);

bool deckAnlegen(const QString& ordner);

// The folders of the in-process benchmarks below: the photo deck imported once into them.
const QString& deckdaten()
{
    static QTemporaryDir dir;
    static const bool angelegt = [] {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        return deckAnlegen(fotoordner());
    }();
    if (!angelegt)
        qFatal("the photo deck could not be imported");
    static const QString pfad = dir.path();
    return pfad;
}

// Start-up in the process, with the built-in deck (0) and with the photo deck in use (1):
// the viewer's first picture and the table's back come from the deck.
void BM_StartMitDeck(benchmark::State& state)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(deckdaten()));
    (void)kartendeck::verwenden(state.range(0) ? QStringLiteral("Fotos") : kartendeck::eingebautesDeck());
    for (auto _ : state) {
        ScriptedPlatform seams;
        MDIForm1 haupt(QStringLiteral(VELMORA_APPDIR), *seams.platform);
        haupt.starten();
        (void)QTest::qWaitForWindowExposed(&haupt);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StartMitDeck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Turning a card on the table, which also shows it in the viewer: the small and the large
// picture of the deck in use, built-in (0) or the photo deck (1).
void BM_KarteAufdeckenMitDeck(benchmark::State& state)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(deckdaten()));
    (void)kartendeck::verwenden(state.range(0) ? QStringLiteral("Fotos") : kartendeck::eingebautesDeck());
    TestApp app;
    MDIForm1& main = app.start();
    Form_kartenlegen* tisch = main.fensterKartenlegen();
    int n = 1;
    for (auto _ : state) {
        tisch->karte_aufdecken(n);
        n = n % 78 + 1;
    }
}
BENCHMARK(BM_KarteAufdeckenMitDeck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

bool deckAnlegen(const QString& ordner)
{
    QStringList namen;
    QList<deckbilder::Quelldatei> dateien = *deckbilder::auflisten(ordner);
    for (const deckbilder::Quelldatei& d : dateien)
        namen << d.name;
    const kartennamen::Tradition t = deckzuordnung::vermuten(namen);
    const deckzuordnung::Zuordnung z = deckzuordnung::zuordnen(namen, t);
    Deckimport::Auftrag a;
    a.name = QStringLiteral("Fotos");
    a.tradition = t;
    for (int b = 0; b < deckzuordnung::anzahlBilder; ++b)
        if (z.datei[b] >= 0)
            a.quellen[b] = dateien[z.datei[b]].pfad;
    Deckimport import(a);
    QSignalSpy ende(&import, &Deckimport::beendet);
    return import.starten() && ende.wait(600'000);
}

int deckheim(const QString& ordner, const QString& heim)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(heim + QStringLiteral("/.local/share")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(heim + QStringLiteral("/.config")));
    if (!deckAnlegen(ordner))
        return 1;
    return kartendeck::verwenden(QStringLiteral("Fotos")) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The settings of whoever runs it stay untouched and unread.
    QTemporaryDir einstellungen;
    if (!(argc == 4 && std::strcmp(argv[1], "--deckheim") == 0))
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(einstellungen.path()));
    if (argc == 3 && std::strcmp(argv[1], "--erzeugen") == 0) {
        fotosSchreiben(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--einmal") == 0) {
        QTemporaryDir daten;
        qputenv("XDG_DATA_HOME", QFile::encodeName(daten.path()));
        const Messung m = durchsFenster(QString::fromLocal8Bit(argv[2]), QStringLiteral("Fotos"));
        std::printf("Vorschau %.0f ms, Import %.0f ms, längste Stockung %.1f ms, Prozessor %.0f ms, Spitze %.1f MB%s\n",
                    m.vorschauMs, m.importMs, m.stockungMs, m.prozessorMs, statusMB("VmHWM:"),
                    m.fertig ? "" : ", das Deck fehlt");
        return m.fertig ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--deckheim") == 0)
        return deckheim(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
