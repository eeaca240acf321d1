#include "app/Anwendung.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's own words (the sub-windows' system menu, the file and printer dialogs, the
// standard buttons) would otherwise be English in an otherwise German program, or
// follow whatever locale the desktop happens to have.
void qt_texte_deutsch()
{
    static bool geladen = false;
    if (geladen)
        return;
    auto* uebersetzer = new QTranslator(qApp);
    if (uebersetzer->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(uebersetzer);
        geladen = true;
    } else {
        delete uebersetzer;
    }
}

} // namespace

void anwendung_einrichten()
{
    // No display name: on X11 Qt would append it to every window title, and the
    // message boxes must show exactly their own titles ("Abfrage", "velmora", ...).
    // A box without a title falls back to the application name, "velmora".
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QIcon symbol;
    for (int s : {32, 64, 128, 256})
        symbol.addFile(QStringLiteral(":/bilder/icon-%1.png").arg(s), QSize(s, s));
    QApplication::setWindowIcon(symbol);
    qt_texte_deutsch();
}
