#include "app/Anwendung.h"
#include "app/MDIForm1.h"
#include "ui/PicturePrefetch.h"
#include "ui/Platform.h"
#include "viewer/Form_tarotkarte.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    anwendungEinrichten();
    // The viewer's pictures decode on the second core while the windows are built.
    ui::picturePrefetch::start(Form_tarotkarte::startbilder(app.devicePixelRatio()));
    const std::unique_ptr<ui::Platform> plattform = ui::makeQtPlatform();
    MDIForm1 haupt(QCoreApplication::applicationDirPath(), *plattform);
    haupt.starten();
    return app.exec();
}
