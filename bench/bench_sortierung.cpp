// Sorting the journal's list of 20,000 readings by a column of text: the first time
// (every reading's text worked out and folded), again when readings arrive (the texts
// known), and by the date, which is the entries' own order.
#include "journal/Legungsdatei.h"
#include "journal/Legungsliste.h"
#include "journal/Sortierung.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Also the range of ordnung below, which runs from 20000 down to 1.
constexpr int anzahl = 20000;

const QList<legungsdatei::Eintrag>& eintraege()
{
    // Built once, on the first call; the fixed seed gives the same readings in every run, so
    // timings can be compared.
    static const QList<legungsdatei::Eintrag> alle = [] {
        const char* const themen[] = {"Beruf", "Liebe", "Ärger", "Zukunft", "Familie", "Reise", "Geld", "Umzug"};
        std::mt19937 zufall(42);
        QList<legungsdatei::Eintrag> liste;
        liste.reserve(anzahl);
        for (int i = 0; i < anzahl; ++i) {
            legungsdatei::Eintrag e;
            e.dateiname = QStringLiteral("legung_%1_%2.rtf").arg(i).arg(themen[i % 8]);
            // At most 8 × 1000 = 8000 different texts for 20,000 readings, so the sort is certain
            // to meet equal ones.
            e.thema = QString::fromUtf8(themen[zufall() % 8]) + QLatin1Char(' ') + QString::number(zufall() % 1000);
            e.lesbar = true;
            e.geaendert = i;
            // Runs against geaendert: the first reading gets 0 and 20000, the last 19999 and 1.
            e.ordnung = anzahl - i;
            // 70 % with a spread of 4 to 9 cards.
            if (zufall() % 10 < 7) {
                e.muster = 1 + int(zufall() % 7);
                const int karten = 4 + int(zufall() % 6);
                // Positions count from 1 without gaps; cards are drawn independently, so one
                // spread can hold the same card twice.
                for (int p = 1; p <= karten; ++p)
                    e.belegungen << legebild::Belegung{p, 1 + int(zufall() % 78), zufall() % 4 != 0};
            }
            liste << e;
        }
        return liste;
    }();
    return alle;
}

Legungsliste& modell()
{
    // Constructed before m and so destroyed after it, however m holds the list.
    static const QList<int> keine;
    static Legungsliste m(
        eintraege(), keine, [](int n) { return QStringLiteral("Legemuster %1").arg(n); }, nullptr);
    return m;
}

sortierung::Schluessel neueSchluessel()
{
    return sortierung::Schluessel([](const legungsdatei::Eintrag& e, int spalte) { return modell().text(e, spalte); });
}

void BM_SortierenErstesMal(benchmark::State& state)
{
    const int spalte = int(state.range(0));
    for (auto _ : state) {
        // New in each iteration, so no text from the last one is reused; outside the loop this
        // would measure the repeated case.
        sortierung::Schluessel schluessel = neueSchluessel();
        benchmark::DoNotOptimize(sortierung::ordnen(eintraege(), {spalte, Qt::AscendingOrder}, schluessel));
    }
}
BENCHMARK(BM_SortierenErstesMal)->Arg(Legungsliste::Thema)->Arg(Legungsliste::Karten)->Unit(benchmark::kMillisecond);

void BM_SortierenWiederholt(benchmark::State& state)
{
    const int spalte = int(state.range(0));
    sortierung::Schluessel schluessel = neueSchluessel();
    // Untimed: fills schluessel for this column, so that the loop starts with known texts.
    sortierung::ordnen(eintraege(), {spalte, Qt::AscendingOrder}, schluessel);
    for (auto _ : state)
        benchmark::DoNotOptimize(sortierung::ordnen(eintraege(), {spalte, Qt::AscendingOrder}, schluessel));
}
BENCHMARK(BM_SortierenWiederholt)
    ->Arg(Legungsliste::Datum)
    ->Arg(Legungsliste::Thema)
    ->Arg(Legungsliste::Karten)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes first because Qt takes its own options out of argc and argv, leaving the rest for the
    // benchmark library.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
