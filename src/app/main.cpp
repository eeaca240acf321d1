#include "app/Anwendung.h"
#include "app/MDIForm1.h"
#include "ui/Platform.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <thread>

int main(int argc, char* argv[])
{
    // Fontconfig reads its configuration and font caches on first use, a good part
    // of start-up; on a second core it does so while Qt connects to the display.
    std::thread schriftenLaden([] { FcInit(); });
    QApplication app(argc, argv);
    schriftenLaden.join();
    anwendung_einrichten();
    const std::unique_ptr<ui::Platform> plattform = ui::makeQtPlatform();
    MDIForm1 haupt(QCoreApplication::applicationDirPath(), *plattform);
    haupt.starten();
    return app.exec();
}
