/*
 * Starts the program: the platform object and the main window live on main's stack until the event
 * loop returns, the platform outliving the window.
 */
#include "app/Anwendung.h"
#include "app/MDIForm1.h"
#include "app/Wiederherstellung.h"
#include "ui/Platform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    anwendungEinrichten();
    const std::unique_ptr<ui::Platform> plattform = ui::makeQtPlatform();
    MDIForm1 haupt(QCoreApplication::applicationDirPath(), *plattform);
    beimAbbruchSichern(haupt);
    haupt.starten();
    return app.exec();
}
