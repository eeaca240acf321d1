// The other steps a user waits for: showing a card, choosing a pattern with its
// legend, handing a template to the editor, and saving a reading and loading it back.
#include "Beispieltext.h"
#include "LaufendesProgramm.h"
#include "app/MDIForm1.h"
#include "catalogue/Legungsname.h"
#include "editor/Form_editor.h"
#include "editor/Legung.h"
#include "rtf/RtfWriter.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"
#include "viewer/KarteZeigen.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;

namespace {

using Programm = LaufendesProgramm;

// The benchmarks call this before their timed loops, so the start-up is not measured. They share
// one program and find its windows as the benchmark before left them.
Programm& programm() { return LaufendesProgramm::holen(); }

void BM_KarteZeigen(benchmark::State& state)
{
    Form_tarotkarte& viewer = *programm().main->fensterTarotkarte();
    int n = 0;
    for (auto _ : state) {
        // Card numbers run from 1 to 78 and wrap: n = 77 gives 78, n = 78 gives 1 again.
        if (!Module1::karte_zeigen(viewer, n % 78 + 1)) {
            // SkipWithError() does not leave the loop by itself, hence the break.
            state.SkipWithError("a card failed to load");
            break;
        }
        ++n;
    }
}
BENCHMARK(BM_KarteZeigen)->Unit(benchmark::kMillisecond);

void BM_LegemusterUndLegende(benchmark::State& state)
{
    Form_kartenlegen* t = programm().main->fensterKartenlegen();
    int n = 0;
    for (auto _ : state) {
        const int muster = n % 7 + 1;
        // setChecked() emits no clicked(), so the legend and the pattern are asked for explicitly,
        // after the button is set.
        steuerelement<QRadioButton>(t, "Option", muster)->setChecked(true);
        t->legende_laden();
        t->legemuster_zeigen(muster);
        ++n;
    }
}
BENCHMARK(BM_LegemusterUndLegende)->Unit(benchmark::kMillisecond);

void BM_EditorVorlage(benchmark::State& state)
{
    Form_kartenlegen* t = programm().main->fensterKartenlegen();
    steuerelement<QRadioButton>(t, "Option", 7)->setChecked(true);
    for (auto _ : state)
        steuerelement<QPushButton>(t, "Com_editor")->click();
}
BENCHMARK(BM_EditorVorlage)->Unit(benchmark::kMillisecond);

void BM_SpeichernUndLaden(benchmark::State& state)
{
    Programm& p = programm();
    MDIForm1& m = *p.main;
    steuerelement<QRadioButton>(m.fensterKartenlegen(), "Option", 7)->setChecked(true);
    steuerelement<QPushButton>(m.fensterKartenlegen(), "Com_editor")->click();
    Form_editor* editor = m.fensterEditor();
    RichTextBox* text = editortext(editor);
    // Worked out once, from this topic and the clock seam's time. Saving passes the topic field's
    // own text, so the two must agree for loadFile() to find the file just written.
    const QString datei =
        p.app.path(QStringLiteral("legungen/")
                   + legungsname::dateinameBilden(legungsname::themaBereinigen(QStringLiteral("Bitte Thema eingeben")),
                                                  p.app.seams.clock->time));
    for (auto _ : state) {
        // Producing the RTF is part of the measured time, and from the second round on it is the
        // text loaded in the round before.
        Module1::legung_speichern(m.plattform(), m.anwendungsordner(), thema(editor)->text(), text->textRTF());
        if (!text->loadFile(datei)) {
            state.SkipWithError("the saved reading failed to load");
            break;
        }
    }
    // BM_LegungLaden takes any message in this list for a failure, so none may be left over from
    // here.
    p.app.seams.messages->shown.clear();
}
BENCHMARK(BM_SpeichernUndLaden)->Unit(benchmark::kMillisecond);

// "LEGUNG LADEN" with a large reading: read, apply the editor's look, and show it.
void BM_LegungLaden(benchmark::State& state)
{
    Programm& p = programm();
    MDIForm1& m = *p.main;
    steuerelement<QPushButton>(m.fensterKartenlegen(), "Com_editor")->click();
    Form_editor* editor = m.fensterEditor();
    QPushButton* laden = editorknopf(editor, "Com_laden");
    const int mb = int(state.range(0));
    const QString datei = QStringLiteral("legungen/legung_gross_%1.rtf").arg(mb);
    // The document is a temporary and is gone after this line; only its RTF is kept for the runs.
    const QByteArray rtf = rtf::write(*beispieltext(mb));
    p.app.writeFile(datei, rtf);
    for (auto _ : state) {
        // Putting the template back is not part of loading. Its pending events are handled before
        // the clock resumes, or their cost would count towards the load.
        state.PauseTiming();
        steuerelement<QPushButton>(m.fensterKartenlegen(), "Com_editor")
            ->click(); // the editor holds a template, as when a user loads
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // The path has to be in the list before the click that asks for it, one for each round.
        p.app.seams.files->answers.push_back(p.app.path(datei));
        laden->click();
        QCoreApplication::processEvents(); // until the window shows it
    }
    // Checked once after the loop: a message from any round marks the whole result as failed. The
    // list is then emptied, so the 10 MB run does not inherit a failure of the 1 MB run.
    if (!p.app.seams.messages->shown.isEmpty())
        state.SkipWithError("the reading did not load");
    p.app.seams.messages->shown.clear();
    state.counters["rtf_MB"] = double(rtf.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LegungLaden)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application is constructed, so this comes first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The program sits in a static holder, which would outlive the local QApplication if it were
    // not emptied here.
    LaufendesProgramm::beenden();
    return 0;
}
