#include "app/Anwendung.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

namespace {

// Qt's own words (the sub-windows' system menu, the file and printer dialogs, the
// standard buttons) would otherwise be English in an otherwise German program, or
// follow whatever locale the desktop happens to have.
void qtTexteDeutsch()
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

QString symboldatei(int groesse) { return QStringLiteral(":/bilder/icon-%1.png").arg(groesse); }

QIcon programmsymbol(std::initializer_list<int> groessen)
{
    QIcon symbol;
    for (int s : groessen)
        symbol.addFile(symboldatei(s), QSize(s, s));
    return symbol;
}

// The icon the windows have, with the large sizes added. Those are kept in the
// format the window system takes them in: a pixmap is otherwise premultiplied and
// converted back for the window icon, two more copies of every size at once.
QIcon mitGrossenSymbolen(QIcon symbol)
{
    for (int s : {128, 256}) {
        const QImage bild = QImage(symboldatei(s)).convertToFormat(QImage::Format_ARGB32);
        symbol.addPixmap(QPixmap::fromImage(bild, Qt::NoFormatConversion));
    }
    return symbol;
}

// On X11 every size of the window icon is decoded and sent to the window manager
// before the window is mapped, and the large ones are most of that work. The first
// window therefore starts with the sizes of title bar and task bar, and gets the
// whole set, the same the desktop shows in its switcher, as soon as it has been
// drawn once.
class SymbolNachreichen : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objekt, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && objekt->isWindowType() && static_cast<QWindow*>(objekt)->isExposed()) {
            qApp->removeEventFilter(this);
            // Queued: the window draws itself while it handles this event.
            QTimer::singleShot(0, qApp, [this] {
                QApplication::setWindowIcon(mitGrossenSymbolen(QApplication::windowIcon()));
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void anwendungEinrichten()
{
    // No display name: on X11 Qt would append it to every window title, and the
    // message boxes must show exactly their own titles ("Abfrage", "velmora", ...).
    // A box without a title falls back to the application name, "velmora".
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setWindowIcon(programmsymbol({32, 64}));
    qApp->installEventFilter(new SymbolNachreichen(qApp));
    qtTexteDeutsch();
}
