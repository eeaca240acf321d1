// "Legebild einfügen": the spread of the table drawn and put into the reading, the
// largest pattern with every position taken; and reading a reading of 5 MB that
// holds such pictures.
#include "LaufendesProgramm.h"
#include "catalogue/Legemuster.h"
#include "editor/Form_editor.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/RichTextBox.h"

#include <QApplication>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <benchmark/benchmark.h>

using testsupport::editortext;
using testsupport::steuerelement;

namespace {

Form_editor* pyramideGelegt()
{
    LaufendesProgramm& p = LaufendesProgramm::holen();
    Form_kartenlegen* t = p.tisch;
    steuerelement<QRadioButton>(t, "Option", 7)->click();
    for (int k = 1; k <= legemuster::positionen; ++k) {
        const int karte = 56 + 2 * k;
        const legemuster::Platz platz = legemuster::platz(k);
        // Centred on the frame, as a drop there lays it; then turned.
        steuerelement<Tischkarte>(t, "Pic", karte)
            ->moveTwips(platz.links + (legemuster::rahmenBreite - Tischkarte::breite) / 2,
                        platz.oben + (legemuster::rahmenHoehe - Tischkarte::hoehe) / 2);
        t->karte_aufdecken(karte);
    }
    p.main->zeigeEditor();
    return p.main->fensterEditor();
}

void BM_LegebildEinfuegen(benchmark::State& state)
{
    Form_editor* e = pyramideGelegt();
    QAction* legebild = testsupport::steuerelement<QAction>(e, QStringLiteral("legebild"));
    for (auto _ : state) {
        legebild->trigger();
        state.PauseTiming();
        editortext(e)->setText(QStringLiteral("Hier einfügen"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LegebildEinfuegen)->Unit(benchmark::kMillisecond);

// A reading of about 5 MB: Legebilder and text, as a long journal of spreads would be.
QByteArray grosseLegung()
{
    Form_editor* e = pyramideGelegt();
    const QImage bild = LaufendesProgramm::holen().tisch->legebildAufnehmen().bild;
    QTextDocument doc;
    QTextCursor c(&doc);
    QByteArray rtf;
    for (int n = 1; rtf.size() < 5 * 1024 * 1024; ++n) {
        // Each picture a little different, so that none is a copy the writer could share.
        QImage b = bild.copy();
        b.setPixelColor(n % b.width(), 0, QColor(n % 256, 0, 0));
        const QUrl name(QStringLiteral("bild-%1").arg(n));
        doc.addResource(QTextDocument::ImageResource, name, b);
        QTextImageFormat f;
        f.setName(name.toString());
        f.setWidth(b.width() / 2.0);
        f.setHeight(b.height() / 2.0);
        c.insertImage(f);
        c.insertText(QStringLiteral("\nLegung %1: Pyramide, neun Karten offen.\n").arg(n));
        if (n % 4 == 0)
            rtf = rtf::write(doc);
    }
    (void)e;
    return rtf;
}

void BM_LegungMitBildernLesen(benchmark::State& state)
{
    const QByteArray rtf = grosseLegung();
    for (auto _ : state) {
        QTextDocument doc;
        benchmark::DoNotOptimize(rtf::read(rtf, doc).ok);
    }
    state.counters["MB"] = double(rtf.size()) / (1024 * 1024);
}
BENCHMARK(BM_LegungMitBildernLesen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    LaufendesProgramm::beenden();
    benchmark::Shutdown();
    return 0;
}
