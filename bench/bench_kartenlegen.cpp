// The spread table's hot paths: a shuffle (all backs read anew, 78 new places),
// turning a card (small face, then the viewer's image and text), and one step of
// a drag (the outline moves and only its two rectangles are repainted).
#include "LaufendesProgramm.h"
#include "app/MDIForm1.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "table/KartenZiehen.h"
#include "table/Tischkarte.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

using testsupport::steuerelement;

namespace {

using Programm = LaufendesProgramm;

Programm& programm() { return LaufendesProgramm::holen(); }

void BM_Mischen(benchmark::State& state)
{
    Form_kartenlegen* t = programm().tisch;
    for (auto _ : state) {
        t->karten_verdecken();
        t->karten_verteilen();
    }
}
BENCHMARK(BM_Mischen)->Unit(benchmark::kMillisecond);

void BM_Aufdecken(benchmark::State& state)
{
    Form_kartenlegen* t = programm().tisch;
    int n = 0;
    for (auto _ : state) {
        t->karte_aufdecken(n % 78 + 1);
        ++n;
    }
}
BENCHMARK(BM_Aufdecken)->Unit(benchmark::kMillisecond);

// One pointer move during a drag, painted: the area repainted on the table is
// reported beside the time, to be held against the table's own area.
void BM_Ziehschritt(benchmark::State& state)
{
    Programm& p = programm();
    Form_kartenlegen* t = p.tisch;
    for (int n = 1; n <= 78; ++n)
        steuerelement<Tischkarte>(t, "Pic", n)->moveTwips(11500, 100);
    steuerelement<Tischkarte>(t, "Pic", 10)->moveTwips(1500, 1500);
    QCoreApplication::processEvents();

    struct Maler : QObject {
        long long flaeche = 0;
        long long bilder = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) {
                for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
                    flaeche += static_cast<long long>(r.width()) * r.height();
                ++bilder;
            }
            return false;
        }
    } maler;

    QWindow* fenster = p.main->windowHandle();
    const QPoint start = t->mapTo(p.main, steuerelement<Tischkarte>(t, "Pic", 10)->geometry().center());
    QTest::mousePress(fenster, Qt::LeftButton, {}, start);
    t->installEventFilter(&maler);
    int i = 0;
    for (auto _ : state) {
        const QPoint ziel = t->mapTo(p.main, QPoint(150 + (i % 400), 150 + (i % 100)));
        QTest::mouseMove(fenster, ziel); // processes the events, painting included
        ++i;
    }
    t->removeEventFilter(&maler);
    QTest::mouseRelease(fenster, Qt::LeftButton, {}, t->mapTo(p.main, QPoint(150, 150)));
    state.counters["px_pro_schritt"] = benchmark::Counter(static_cast<double>(maler.flaeche) / std::max(1, i));
    state.counters["tisch_px"] = benchmark::Counter(static_cast<double>(t->width()) * t->height());
}
BENCHMARK(BM_Ziehschritt)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LaufendesProgramm::beenden();
    return 0;
}
