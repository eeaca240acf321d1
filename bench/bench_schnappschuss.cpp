// How long keeping a 1 MB reading safe takes: the part on the window's thread (the
// reading's RTF and the file's header) and the whole snapshot with the disk (new file,
// sync, rename). Goal: both under 50 ms.
#include "Beispieltext.h"
#include "editor/Schnappschuss.h"
#include "rtf/RtfWriter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

QTextDocument& lesung()
{
    // Text documents need a GUI application for their fonts; the offscreen one does.
    static const bool platformSet = qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_schnappschuss";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    (void)platformSet;
    static const std::unique_ptr<QTextDocument> doc = beispieltext(1);
    return *doc;
}

schnappschuss::Inhalt inhalt()
{
    return {QStringLiteral("Beruf & Liebe"), rtf::write(lesung()), QDateTime::currentDateTime(),
            schnappschuss::dieserProzess()};
}

// What a pause in typing costs the window: the RTF and the packing.
void BM_SchnappschussImFenster(benchmark::State& state)
{
    lesung();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray datei = schnappschuss::verpacken(inhalt());
        bytes = datei.size();
        benchmark::DoNotOptimize(datei.data());
    }
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}

// The whole snapshot, the synced write and the rename included.
void BM_SchnappschussGanz(benchmark::State& state)
{
    lesung();
    QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("sicherung.schnappschuss"));
    for (auto _ : state) {
        const ui::Result<> geschrieben = schnappschuss::schreiben(pfad, schnappschuss::verpacken(inhalt()));
        if (!geschrieben)
            state.SkipWithError(qPrintable(geschrieben.failure().message));
    }
}

BENCHMARK(BM_SchnappschussImFenster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SchnappschussGanz)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
