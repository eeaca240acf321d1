// Draws every picture of the deck into the data folder of the build and the two
// pictures that are compiled into the program, each also at twice the pixels for
// high-resolution screens, plus the icon in every size a desktop asks for.
//
//   kartenbilder <appdir> <generated_dir>
#include "cards.h"
#include "gifwriter.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <exception>

namespace {

QImage large(int number, int scale)
{
    return number <= 56 ? cards::largeSuitCard(number, scale) : cards::largeTrump(number - 57, scale);
}
QImage small(int number, int scale)
{
    return number <= 56 ? cards::smallSuitCard(number, scale) : cards::smallTrump(number - 57, scale);
}

void savePng(const QImage& image, const QString& path)
{
    if (!image.save(path, "PNG"))
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Every picture once at its own size and once at twice the pixels, the second
// named as Qt names pictures for high-resolution screens: karte1.gif, karte1@2x.gif.
void drawAtBothScales(const QString& appdir, const QString& generated)
{
    for (int scale : {1, 2}) {
        const QString at = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        for (int n = 1; n <= 78; ++n) {
            const QImage face = large(n, scale);
            gif::write(face, appdir + QStringLiteral("/karten/karte%1%2.gif").arg(n).arg(at));
            if (n == 1) // the viewer's own picture is the first card's large face
                gif::write(face, generated + QStringLiteral("/karte1%1.gif").arg(at));
            gif::write(small(n, scale), appdir + QStringLiteral("/kartens/karte%1%2.gif").arg(n).arg(at));
        }
        gif::write(cards::back(scale), appdir + QStringLiteral("/kartens/rueckseite%1.gif").arg(at),
                   {.pointSymmetric = true});
        gif::write(cards::logo(scale), generated + QStringLiteral("/logo%1.gif").arg(at));
    }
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
        drawAtBothScales(appdir, generated);
        for (int size : {32, 64, 128, 256, 512})
            savePng(cards::icon(size), generated + QStringLiteral("/icon-%1.png").arg(size));
    } catch (const std::exception& e) {
        err << "kartenbilder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
