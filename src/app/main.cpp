#include "app/MDIForm1.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora 2.0"));
    // The program's icon belongs to the application, so every window shows it.
    QIcon symbol;
    for (int s : {32, 64, 128, 256})
        symbol.addFile(QStringLiteral(":/bilder/icon-%1.png").arg(s), QSize(s, s));
    QApplication::setWindowIcon(symbol);
    const std::unique_ptr<ui::Platform> plattform = ui::makeQtPlatform();
    MDIForm1 haupt(QCoreApplication::applicationDirPath(), *plattform);
    haupt.starten();
    return app.exec();
}
