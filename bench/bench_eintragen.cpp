// "Karten eintragen": what a keystroke in a card field costs, from the key to the matches
// shown under the field and in the list, over the whole table of names; and the search alone
// for typical text, for the worst text that fits the field, and for a pasted megabyte.
#include "LaufendesProgramm.h"
#include "app/MDIForm1.h"
#include "catalogue/Kartensuche.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legemuster.h"
#include "eintragen/Form_karteneintragen.h"
#include "support/Steuerelement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>

using testsupport::steuerelement;

namespace {

LaufendesProgramm& programm() { return LaufendesProgramm::holen(); }

// What readers type, each as it stands after every keystroke.
QStringList getippt()
{
    QStringList l;
    for (const char* eingabe : {"mond", "der mond", "18", "XVIII", "kelche 3", "as staebe", "the moon", "three of cups",
                                "knight of swords", "prinzessin der scheiben", "tow", "lust", "0"}) {
        const QString e = QString::fromLatin1(eingabe);
        for (qsizetype n = 1; n <= e.size(); ++n)
            l << e.left(n);
    }
    return l;
}

// The worst text the field holds: 200 characters of words that each begin many words of the
// table and all name the same cards, so that no card drops out before the last word.
QString schlimmsteEingabe()
{
    QString text;
    const QStringList woerter = {QStringLiteral("kelchen"), QStringLiteral("chalices"), QStringLiteral("cups"),
                                 QStringLiteral("ace"),     QStringLiteral("eins"),     QStringLiteral("ass"),
                                 QStringLiteral("der"),     QStringLiteral("of")};
    for (int runde = 0; text.size() < kartensuche::hoechsteZeichen; ++runde)
        for (const QString& w : woerter)
            for (qsizetype n = 1; n <= w.size() && text.size() < kartensuche::hoechsteZeichen; ++n)
                text += w.left(n) + QString(runde + 1, QLatin1Char(' '));
    return text.left(kartensuche::hoechsteZeichen - 1);
}

QString megabyte()
{
    QString m;
    m.reserve(1024 * 1024);
    for (int i = 0; m.size() < 1024 * 1024; ++i)
        m += QStringLiteral("Kelche 3 \x01\x7f\xe4 ") + QString::number(i);
    return m;
}

void BM_SucheTypisch(benchmark::State& state)
{
    const QStringList eingaben = getippt();
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kartensuche::suchen(eingaben[i]));
        i = (i + 1) % eingaben.size();
    }
}
BENCHMARK(BM_SucheTypisch)->Unit(benchmark::kMicrosecond);

void BM_SucheSchlimmst(benchmark::State& state)
{
    const QString eingabe = schlimmsteEingabe();
    QList<int> treffer;
    for (auto _ : state)
        benchmark::DoNotOptimize(treffer = kartensuche::suchen(eingabe));
    state.counters["treffer"] = double(treffer.size());
}
BENCHMARK(BM_SucheSchlimmst)->Unit(benchmark::kMicrosecond);

void BM_SucheMegabyte(benchmark::State& state)
{
    const QString eingabe = megabyte();
    for (auto _ : state)
        benchmark::DoNotOptimize(kartensuche::suchen(eingabe));
}
BENCHMARK(BM_SucheMegabyte)->Unit(benchmark::kMicrosecond);

// The window, open on a spread with nine positions, its first field focused.
QLineEdit* feld()
{
    LaufendesProgramm& p = programm();
    if (!p.main->hatKarteneintragen()) {
        steuerelement<QAction>(p.main, "kartenEintragen")->trigger();
        Form_karteneintragen* f = p.main->fensterKarteneintragen();
        f->legemusterWaehlen(legemuster::eingebautes(7));
        (void)QTest::qWaitForWindowExposed(f);
    }
    auto* f = steuerelement<QLineEdit>(p.main->fensterKarteneintragen(), "karte", 1);
    f->setFocus();
    f->clear();
    QCoreApplication::processEvents();
    return f;
}

// One keystroke in the field, painted: typing the typical texts letter by letter, each taken
// back by Backspace.
void BM_TasteImFeld(benchmark::State& state)
{
    QLineEdit* f = feld();
    QList<QPair<Qt::Key, char>> tasten;
    for (const char* eingabe : {"mond", "knight of swords", "3 kelche", "XVIII", "the moon", "prinzessin"}) {
        for (const char* z = eingabe; *z; ++z)
            tasten << qMakePair(Qt::Key_unknown, *z);
        for (const char* z = eingabe; *z; ++z)
            tasten << qMakePair(Qt::Key_Backspace, '\0');
    }
    qsizetype i = 0;
    qint64 hoechstens = 0; // the slowest single keystroke, ns
    QElapsedTimer uhr;
    for (auto _ : state) {
        uhr.start();
        const auto [taste, zeichen] = tasten[i];
        if (taste == Qt::Key_Backspace)
            QTest::keyClick(f, Qt::Key_Backspace);
        else
            QTest::keyClick(f, zeichen);
        QCoreApplication::processEvents();
        hoechstens = std::max(hoechstens, uhr.nsecsElapsed());
        i = (i + 1) % tasten.size();
    }
    state.counters["hoechstens_ms"] = double(hoechstens) / 1e6;
}
BENCHMARK(BM_TasteImFeld)->Unit(benchmark::kMillisecond);

// The last keystroke of the worst text the field holds, typed and taken back.
void BM_TasteImVollenFeld(benchmark::State& state)
{
    QLineEdit* f = feld();
    f->setText(schlimmsteEingabe());
    f->end(false);
    bool hin = true;
    for (auto _ : state) {
        if (hin)
            QTest::keyClick(f, 'k');
        else
            QTest::keyClick(f, Qt::Key_Backspace);
        QCoreApplication::processEvents();
        hin = !hin;
    }
    f->clear();
}
BENCHMARK(BM_TasteImVollenFeld)->Unit(benchmark::kMillisecond);

// A megabyte pasted over the field's text.
void BM_MegabyteEinfuegen(benchmark::State& state)
{
    QLineEdit* f = feld();
    QGuiApplication::clipboard()->setText(megabyte());
    for (auto _ : state) {
        f->selectAll();
        QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    state.counters["zeichen"] = double(f->text().size());
    f->clear();
}
BENCHMARK(BM_MegabyteEinfuegen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The window lists the own spreads and makes their folder: never in the user's home.
    QTemporaryDir daten, konfiguration;
    qputenv("XDG_DATA_HOME", QFile::encodeName(daten.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfiguration.path()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    LaufendesProgramm::beenden();
    return 0;
}
