#include "app/Anwendung.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QPlatformSurfaceEvent>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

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
    if (uebersetzer->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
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

// On X11 the large sizes go straight into the window's _NET_WM_ICON, after the
// sizes Qt put there, a few rows per request. Handed to Qt, both pictures would
// stay in the icon for as long as the program runs, and Qt would build the whole
// property once more in one piece for every window: 0.6 MB more at the moment
// that is the peak of the start.
void grosseSymboleAnhaengen(QWindow* fenster, xcb_connection_t* verbindung)
{
    static const xcb_atom_t symbolAtom = [verbindung] {
        static constexpr char name[] = "_NET_WM_ICON";
        xcb_intern_atom_reply_t* antwort =
            xcb_intern_atom_reply(verbindung, xcb_intern_atom(verbindung, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t atom = antwort ? antwort->atom : XCB_ATOM_NONE;
        std::free(antwort);
        return atom;
    }();
    if (symbolAtom == XCB_ATOM_NONE || !fenster->handle())
        return;
    const auto id = static_cast<xcb_window_t>(fenster->winId());
    const auto anhaengen = [&](uint32_t anzahl, const void* daten) {
        xcb_change_property(verbindung, XCB_PROP_MODE_APPEND, id, symbolAtom, XCB_ATOM_CARDINAL, 32, anzahl, daten);
    };
    for (int s : {128, 256}) {
        // Width, height, then the rows as 32-bit ARGB: the layout of Format_ARGB32.
        const QImage bild = QImage(symboldatei(s)).convertToFormat(QImage::Format_ARGB32);
        if (bild.isNull())
            continue;
        const uint32_t groesse[2] = {uint32_t(bild.width()), uint32_t(bild.height())};
        anhaengen(2, groesse);
        constexpr int zeilenJeAnfrage = 32;
        for (int y = 0; y < bild.height(); y += zeilenJeAnfrage) {
            const int zeilen = std::min(zeilenJeAnfrage, bild.height() - y);
            anhaengen(uint32_t(zeilen * bild.width()), bild.constScanLine(y));
        }
    }
    xcb_flush(verbindung);
}

// Every window starts with the sizes of title bar and task bar, and gets the whole
// set, the same the desktop shows in its switcher, once it has been drawn: on X11
// every size of the window icon is decoded and sent to the window manager before
// the window is mapped, and the large ones are most of that work. Elsewhere the
// large sizes join the program's icon after the first window has been drawn.
class SymbolNachreichen : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objekt, QEvent* event) override
    {
        if (!objekt->isWindowType())
            return false;
        auto* fenster = static_cast<QWindow*>(objekt);
        if (event->type() == QEvent::PlatformSurface) {
            // A new native window carries the small sizes Qt gave it. Menus and
            // tool tips have no place on the desktop that shows an icon.
            const auto art = static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType();
            const bool aufDemDesktop = fenster->type() == Qt::Window || fenster->type() == Qt::Dialog;
            if (art == QPlatformSurfaceEvent::SurfaceCreated && fenster->isTopLevel() && aufDemDesktop)
                ohneGrosse.insert(fenster);
            else
                ohneGrosse.remove(fenster);
        } else if (event->type() == QEvent::Expose && fenster->isExposed() && ohneGrosse.remove(fenster)) {
            // Queued: the window draws itself while it handles this event.
            QTimer::singleShot(0, fenster, [this, fenster] { nachreichen(fenster); });
        }
        return false;
    }

private:
    void nachreichen(QWindow* fenster)
    {
        // Only the xcb platform's windows are X windows; offscreen may still have a
        // display of its own.
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 && x11->connection() && QGuiApplication::platformName() == QLatin1String("xcb")) {
            grosseSymboleAnhaengen(fenster, x11->connection());
        } else if (!ohneX11Erledigt) {
            ohneX11Erledigt = true;
            QApplication::setWindowIcon(mitGrossenSymbolen(QApplication::windowIcon()));
        }
    }

    QSet<QWindow*> ohneGrosse;
    bool ohneX11Erledigt = false;
};

// Read end and write end of the pipe between the signal handler and the event loop.
int signalRohr[2] = {-1, -1};
bool beendet = false;

extern "C" void signalAufnehmen(int signal)
{
    const int gesichert = errno;
    const char zeichen = char(signal);
    [[maybe_unused]] const ssize_t geschrieben = ::write(signalRohr[1], &zeichen, 1);
    errno = gesichert;
}

} // namespace

bool wirdBeendet() { return beendet; }

void signaleAbfangen(std::function<void()> zuletzt)
{
    if (signalRohr[0] >= 0 || ::pipe2(signalRohr, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* melder = new QSocketNotifier(signalRohr[0], QSocketNotifier::Read, qApp);
    QObject::connect(melder, &QSocketNotifier::activated, qApp, [melder, zuletzt = std::move(zuletzt)] {
        char zeichen[16];
        while (::read(signalRohr[0], zeichen, sizeof zeichen) > 0) {
        }
        melder->setEnabled(false); // once: a second signal meanwhile changes nothing
        beendet = true;
        if (zuletzt)
            zuletzt();
        // Ended at once, the snapshot on disk: closing the windows would ask about unsaved
        // changes, a question open now may have started a loop of its own that exit() would
        // not end for good, and at logout the X server may be gone already.
        std::fflush(nullptr);
        ::_exit(0);
    });
    struct sigaction aktion {};
    aktion.sa_handler = signalAufnehmen;
    sigemptyset(&aktion.sa_mask);
    aktion.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &aktion, nullptr);
    ::sigaction(SIGHUP, &aktion, nullptr);
}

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
