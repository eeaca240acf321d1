// Start-up of the program against a bare Qt program with the same kind of window:
// a maximised main window with a workspace and three empty child windows.
//
//   bench_start                       Google Benchmark, both in one run
//   bench_start --einmal velmora|anker  one start, then exit (for /usr/bin/time -v)
//   bench_start --warm velmora|anker    one start, then five more (for callgrind)
#include "app/Anwendung.h"
#include "app/MDIForm1.h"
#include "support/ScriptedPlatform.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

void bisRuhe(QWidget& w)
{
    (void)QTest::qWaitForWindowExposed(&w);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void ankerStart()
{
    QMainWindow w;
    auto* area = new QMdiArea(&w);
    w.setCentralWidget(area);
    w.menuBar()->addMenu(QStringLiteral("Menü"));
    for (int i = 0; i < 3; ++i)
        area->addSubWindow(new QWidget)->show();
    w.showMaximized();
    bisRuhe(w);
}

void velmoraStart()
{
    ScriptedPlatform seams;
    MDIForm1 haupt(QStringLiteral(VELMORA_APPDIR), *seams.platform);
    haupt.starten();
    bisRuhe(haupt);
}

// Separate functions so that callgrind can count a warm start alone:
//   valgrind --tool=callgrind --toggle-collect='*gezaehlt*' bench_start --warm velmora
[[gnu::noinline]] void gezaehltVelmora() { velmoraStart(); }
[[gnu::noinline]] void gezaehltAnker() { ankerStart(); }

void BM_Anker(benchmark::State& state)
{
    for (auto _ : state)
        ankerStart();
}
BENCHMARK(BM_Anker)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_VelmoraStart(benchmark::State& state)
{
    for (auto _ : state)
        velmoraStart();
}
BENCHMARK(BM_VelmoraStart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As in the program: the application's names and icon are set once per process,
    // before any window. Both the program and the anchor run with them.
    anwendungEinrichten();
    if (argc == 3 && std::strcmp(argv[1], "--einmal") == 0) {
        if (std::strcmp(argv[2], "anker") == 0)
            ankerStart();
        else
            velmoraStart();
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--warm") == 0) {
        const bool anker = std::strcmp(argv[2], "anker") == 0;
        anker ? ankerStart() : velmoraStart();
        for (int i = 0; i < 5; ++i)
            anker ? gezaehltAnker() : gezaehltVelmora();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
