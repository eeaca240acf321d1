// The spread table's hot paths: a shuffle (all backs read anew, 78 new places),
// turning a card (small face, then the viewer's image and text), one step of a drag
// (the outline moves and only its two rectangles are repainted), and switching between
// the seven patterns and own spreads.
#include "LaufendesProgramm.h"
#include "app/MDIForm1.h"
#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Legemuster.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "table/KartenZiehen.h"
#include "table/Tischkarte.h"

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <QRadioButton>
#include <QTemporaryDir>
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

// Switching the spread on the table, painted as the user sees it: 0 a built-in pattern to
// an own spread, 1 one own spread to another, 2 an own spread back to a built-in pattern
// (legend file and all). The switch into the starting state is not timed.
void BM_Legemusterwechsel(benchmark::State& state)
{
    Form_kartenlegen* t = programm().tisch;
    const legemuster::Muster kreuz = eigenelegemuster::keltischesKreuz();
    legemuster::Muster zwanzig;
    zwanzig.name = QStringLiteral("Zwanzig");
    for (int i = 0; i < 20; ++i)
        zwanzig.positionen << legemuster::Position{i + 1,
                                                   QStringLiteral("Feld %1").arg(i + 1),
                                                   QStringLiteral("Was Feld %1 sagt.").arg(i + 1),
                                                   3360.0 + 1200 * (i % 5),
                                                   i < 15 ? 5640.0 + 1800 * (i / 5 % 3) : 3840.0,
                                                   false};
    const auto eingebaut = [t](int n) { steuerelement<QRadioButton>(t, "Option", n)->setChecked(true); };
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int n = i % 7 + 1;
        switch (state.range(0)) {
        case 0: eingebaut(n); break;
        case 1: t->legemusterZeigen(i % 2 ? kreuz : zwanzig); break;
        default: t->legemusterZeigen(kreuz); break;
        }
        QCoreApplication::processEvents(); // painted
        state.ResumeTiming();
        switch (state.range(0)) {
        case 0: t->legemusterZeigen(kreuz); break;
        case 1: t->legemusterZeigen(i % 2 ? zwanzig : kreuz); break;
        default: eingebaut(n); break;
        }
        QCoreApplication::processEvents(); // painted
        ++i;
    }
}
BENCHMARK(BM_Legemusterwechsel)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Own spreads come from the benchmark's own folder, never the user's.
    QTemporaryDir daten;
    qputenv("XDG_DATA_HOME", QFile::encodeName(daten.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LaufendesProgramm::beenden();
    return 0;
}
