// Speed of the RTF reader and writer on documents of 1 MB and 10 MB (40,000 formatted runs
// per MB), next to QTextDocument's own HTML import/export and unrtf on the same content.
#include "Beispieltext.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <map>
#include <memory>

namespace {

// One content in the forms the benchmarks need: the document for the writers, RTF and HTML for the
// readers, and a file for unrtf, which runs as a process of its own.
struct Sample {
    QByteArray rtf;
    QString html;
    std::unique_ptr<QTextDocument> doc;
    QString rtfPath;
};

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Builds the sample of a size on first use and keeps it. The reference stays valid when other
// sizes are added, as a std::map does not move its elements.
const Sample& sample(int megabytes)
{
    // Text documents need a GUI application for their fonts; the offscreen one does.
    static const bool platformSet = qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "bench_rtf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    (void)platformSet;
    // Constructed after the application and therefore destroyed before it, so the cached documents
    // never outlive it.
    static std::map<int, Sample> cache;
    auto it = cache.find(megabytes);
    if (it != cache.end())
        return it->second;
    Sample s;
    s.doc = beispieltext(megabytes);
    s.rtf = rtf::write(*s.doc);
    s.html = s.doc->toHtml();
    s.rtfPath = tempDir().filePath(QStringLiteral("bench-%1.rtf").arg(megabytes));
    // The file is closed when the function returns, so its content is complete before unrtf opens
    // it.
    QFile f(s.rtfPath);
    if (f.open(QIODevice::WriteOnly))
        f.write(s.rtf);
    return cache.emplace(megabytes, std::move(s)).first->second;
}

// Rates count bytes of RTF for the HTML benchmarks and unrtf too, so that bytes per second compare
// the same content.
void setCounters(benchmark::State& state, qsizetype bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["rtf_MB"] = double(bytes) / (1024.0 * 1024.0);
}

void BM_ReadRtf(benchmark::State& state)
{
    const Sample& s = sample(int(state.range(0)));
    for (auto _ : state) {
        // Made and destroyed inside the loop: each round fills an empty document, and tearing it
        // down is timed as well.
        QTextDocument doc;
        const rtf::ReadResult r = rtf::read(s.rtf, doc);
        benchmark::DoNotOptimize(r.ok);
    }
    setCounters(state, s.rtf.size());
}

void BM_SetHtml(benchmark::State& state)
{
    const Sample& s = sample(int(state.range(0)));
    for (auto _ : state) {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        doc.setHtml(s.html);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    setCounters(state, s.rtf.size());
}

void BM_WriteRtf(benchmark::State& state)
{
    const Sample& s = sample(int(state.range(0)));
    for (auto _ : state) {
        const QByteArray out = rtf::write(*s.doc);
        benchmark::DoNotOptimize(out.size());
    }
    setCounters(state, s.rtf.size());
}

void BM_ToHtml(benchmark::State& state)
{
    const Sample& s = sample(int(state.range(0)));
    for (auto _ : state) {
        const QString out = s.doc->toHtml();
        benchmark::DoNotOptimize(out.size());
    }
    setCounters(state, s.rtf.size());
}

void BM_UnrtfText(benchmark::State& state)
{
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // Looked up before the sample is built, so a machine without unrtf does not pay for a document
    // it cannot use.
    if (unrtf.isEmpty()) {
        state.SkipWithError("unrtf is not installed");
        return;
    }
    const Sample& s = sample(int(state.range(0)));
    for (auto _ : state) {
        // Each round includes starting the process. The output is discarded, so no time goes into
        // passing the text back.
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(unrtf, {QStringLiteral("--text"), s.rtfPath});
        // -1 waits without limit; the default would give up after 30 seconds.
        p.waitForFinished(-1);
        benchmark::DoNotOptimize(p.exitCode());
    }
    setCounters(state, s.rtf.size());
}

// A reading of about 5 MB with pictures: the 1 MB text and eight photos (noise, which
// PNG cannot shrink), read as the editor loads it.
void BM_ReadRtfPictures(benchmark::State& state)
{
    // The library may call this function several times while it settles the number of iterations;
    // the static builds the bytes only once.
    static const QByteArray bytes = [] {
        sample(1); // the application
        // A document of its own, since the pictures must not get into the cached sample that the
        // other benchmarks share.
        auto doc = beispieltext(1);
        QTextCursor c(doc.get());
        c.movePosition(QTextCursor::End);
        // The fixed seed gives the same pictures in every run. Eight of 320 x 240 pixels with
        // three random bytes each make about 1.8 MB, twice that when written as hex.
        QRandomGenerator rng(7);
        for (int i = 0; i < 8; ++i) {
            QImage img(320, 240, QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < img.width(); ++x)
                    line[x] = 0xFF000000u | (rng.generate() & 0xFFFFFFu);
            }
            const QString name = QStringLiteral("foto-%1").arg(i);
            // The image inserted below finds its picture by this name, so both must use the same
            // one.
            doc->addResource(QTextDocument::ImageResource, QUrl(name), img);
            c.insertBlock();
            c.insertImage(name);
        }
        return rtf::write(*doc);
    }();
    for (auto _ : state) {
        QTextDocument doc;
        const rtf::ReadResult r = rtf::read(bytes, doc);
        benchmark::DoNotOptimize(r.ok);
    }
    setCounters(state, bytes.size());
}

// A reading that is one long table: rows must cost the same however many came before.
void BM_ReadRtfTable(benchmark::State& state)
{
    sample(1); // the application
    QByteArray bytes = "{\\rtf1 ";
    // 12,000 rows for argument 1 and 48,000 for 4. If a row's cost grew with the rows before it,
    // the larger table would show a clearly lower rate in bytes per second.
    const int rows = 12000 * int(state.range(0));
    for (int r = 0; r < rows; ++r)
        bytes += "\\trowd\\cellx2000\\cellx5000\\cellx9000\\pard\\intbl Position " + QByteArray::number(r)
                 + "\\cell Karte\\cell {\\b Deutung} der Karte\\cell\\row\n";
    bytes += "\\pard Ende}";
    for (auto _ : state) {
        QTextDocument doc;
        const rtf::ReadResult r = rtf::read(bytes, doc);
        benchmark::DoNotOptimize(r.ok);
    }
    setCounters(state, bytes.size());
}

BENCHMARK(BM_ReadRtfTable)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRtf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRtfPictures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetHtml)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteRtf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToHtml)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall clock time matters most here: the work happens in a child process, whose processor time is
// not counted as the benchmark's own.
BENCHMARK(BM_UnrtfText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// This main() creates no Qt application; sample() does so on first use, which is why benchmarks
// without a sample of their own call it too.
BENCHMARK_MAIN();
