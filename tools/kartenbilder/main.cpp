// Draws every picture of the deck into the data folder of the build and the two
// pictures (plus the icon) that are compiled into the program.
//
//   kartenbilder <appdir> <generated_dir>
#include "cards.h"
#include "gifwriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <exception>

namespace {

QImage large(int number) { return number <= 56 ? cards::largeSuitCard(number) : cards::largeTrump(number - 57); }
QImage small(int number) { return number <= 56 ? cards::smallSuitCard(number) : cards::smallTrump(number - 57); }

void savePng(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG"))
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: kartenbilder <appdir> <generated_dir>\n";
        return 2;
    }
    const QString appdir = QString::fromLocal8Bit(argv[1]);
    const QString generated = QString::fromLocal8Bit(argv[2]);
    try {
        for (const QString& dir : {appdir + "/karten", appdir + "/kartens", generated})
            if (!QDir().mkpath(dir))
                throw std::runtime_error("cannot create " + dir.toStdString());

        for (int n = 1; n <= 78; ++n) {
            const QImage face = large(n);
            gif::write(face, appdir + QStringLiteral("/karten/karte%1.gif").arg(n));
            if (n == 1) // the viewer's own picture is the first card's large face
                gif::write(face, generated + QStringLiteral("/karte1.gif"));
            gif::write(small(n), appdir + QStringLiteral("/kartens/karte%1.gif").arg(n));
        }
        gif::write(cards::back(), appdir + QStringLiteral("/kartens/rueckseite.gif"), {.pointSymmetric = true});
        gif::write(cards::logo(), generated + QStringLiteral("/logo.gif"));
        for (int size : {32, 64, 128, 256})
            savePng(cards::icon(size), generated + QStringLiteral("/icon-%1.png").arg(size));
    } catch (const std::exception& e) {
        err << "kartenbilder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
