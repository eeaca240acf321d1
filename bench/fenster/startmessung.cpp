// Times whole programs from exec to their first full window on a real X server.
//
// Each run starts the program with a fresh HOME (and XDG folders inside it) and a
// private session bus, watches the screen through XDamage and reads back every
// part of it that was drawn. When the run is over the last picture of the screen is
// the settled window; the time of a run is the moment the screen first equalled it.
// A run ends when the screen has been still for a while (at least --dauer ms after
// the start); the few parts that still change then (a blinking text cursor) are
// left out of the comparison. The programs take turns run by run, so
// that a busy moment of the machine hits both alike; peak memory is the process's
// maximum resident set.
//
//   startmessung [--laeufe 20] [--stapel 3] [--dauer 1500] [--vorlage NAME=ORDNER]
//                NAME=PROGRAMM[,ARGUMENT...] ...
//
// --vorlage copies the folder's content into every fresh HOME of the program of that name
// before it starts (settings, an imported deck), so that it starts as a user's would.
//
// Needs DISPLAY with a window manager already running.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Uhr = std::chrono::steady_clock;

constexpr int kachel = 32;

struct Programm {
    std::string name;
    std::vector<std::string> argumente; // [0] is the program
    std::string vorlage;                // copied into HOME before each run; empty: none
};

struct Lauf {
    double ms = 0;
    long kb = 0;
    int unruhig = 0; // tiles left out because they still changed at the end
    bool gueltig = false;
};

// Windows come and go during a run; a request about one that has just gone is no fault.
int fehlerUebergehen(Display*, XErrorEvent*) { return 0; }

double msSeit(Uhr::time_point t0) { return std::chrono::duration<double, std::milli>(Uhr::now() - t0).count(); }

std::uint64_t streuwert(const char* p, int bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    int i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < bytes; ++i)
        h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
    return h;
}

class Bildschirm {
public:
    Bildschirm()
    {
        dpy_ = XOpenDisplay(nullptr);
        if (!dpy_) {
            std::fprintf(stderr, "startmessung: kein X-Server (DISPLAY)\n");
            std::exit(2);
        }
        int fehlerBasis = 0;
        if (!XDamageQueryExtension(dpy_, &damageBasis_, &fehlerBasis) || !XShmQueryExtension(dpy_)) {
            std::fprintf(stderr, "startmessung: der X-Server kann weder XDamage noch MIT-SHM\n");
            std::exit(2);
        }
        wurzel_ = DefaultRootWindow(dpy_);
        XWindowAttributes a;
        XGetWindowAttributes(dpy_, wurzel_, &a);
        breite_ = a.width;
        hoehe_ = a.height;
        spalten_ = (breite_ + kachel - 1) / kachel;
        zeilen_ = (hoehe_ + kachel - 1) / kachel;
        // The pointer stays in a corner, where it hovers over nothing that reacts.
        XWarpPointer(dpy_, None, wurzel_, 0, 0, 0, 0, breite_ - 1, hoehe_ - 1);
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(breite_) * hoehe_ * 4, IPC_CREAT | 0600);
        shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(dpy_, &shm_);
        XSync(dpy_, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        // Damage on a window reports what is drawn into it, not into its children, so
        // every window gets its own, the new ones as they appear.
        XSetErrorHandler(fehlerUebergehen);
        beobachten(wurzel_);
        XSync(dpy_, False);
    }

    int kacheln() const { return spalten_ * zeilen_; }
    int breite() const { return breite_; }
    int hoehe() const { return hoehe_; }

    // Tiles touched by damage since the last call; blocks up to timeoutMs for the first.
    std::vector<char> warten(int timeoutMs, bool& etwas)
    {
        std::vector<char> schmutzig(kacheln(), 0);
        etwas = false;
        if (!XPending(dpy_)) {
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, std::max(0, timeoutMs));
        }
        std::map<Window, std::vector<XRectangle>> gemeldet;
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == CreateNotify)
                beobachten(e.xcreatewindow.window);
            else if (e.type == ReparentNotify)
                beobachten(e.xreparent.window);
            else if (e.type == DestroyNotify)
                beobachtet_.erase(e.xdestroywindow.window);
            if (e.type != damageBasis_ + XDamageNotify)
                continue;
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
            gemeldet[d.drawable].push_back(d.area);
            etwas = true;
        }
        for (const auto& [fenster, flaechen] : gemeldet) {
            int ox = 0, oy = 0;
            Window kind = 0;
            if (fenster != wurzel_ && !XTranslateCoordinates(dpy_, fenster, wurzel_, 0, 0, &ox, &oy, &kind))
                continue;
            for (const XRectangle& a : flaechen) {
                const int ax = ox + a.x, ay = oy + a.y;
                if (ax >= breite_ || ay >= hoehe_ || ax + a.width <= 0 || ay + a.height <= 0)
                    continue;
                const int x0 = std::max(0, ax) / kachel, y0 = std::max(0, ay) / kachel;
                const int x1 = std::min(breite_ - 1, ax + a.width - 1) / kachel;
                const int y1 = std::min(hoehe_ - 1, ay + a.height - 1) / kachel;
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        schmutzig[y * spalten_ + x] = 1;
            }
        }
        return schmutzig;
    }

    // Reads back the bounding box of the marked tiles and returns the hash of each marked tile.
    std::vector<std::pair<int, std::uint64_t>> lesen(const std::vector<char>& markiert)
    {
        int kx0 = spalten_, ky0 = zeilen_, kx1 = -1, ky1 = -1;
        for (int i = 0; i < kacheln(); ++i)
            if (markiert[i]) {
                kx0 = std::min(kx0, i % spalten_);
                kx1 = std::max(kx1, i % spalten_);
                ky0 = std::min(ky0, i / spalten_);
                ky1 = std::max(ky1, i / spalten_);
            }
        std::vector<std::pair<int, std::uint64_t>> werte;
        if (kx1 < 0)
            return werte;
        const int x = kx0 * kachel, y = ky0 * kachel;
        const int w = std::min(breite_, (kx1 + 1) * kachel) - x, h = std::min(hoehe_, (ky1 + 1) * kachel) - y;
        XImage* bild = XShmCreateImage(dpy_, DefaultVisual(dpy_, DefaultScreen(dpy_)),
                                       DefaultDepth(dpy_, DefaultScreen(dpy_)), ZPixmap, shm_.shmaddr, &shm_, w, h);
        XShmGetImage(dpy_, wurzel_, bild, x, y, AllPlanes);
        const int zeile = bild->bytes_per_line, pixel = bild->bits_per_pixel / 8;
        for (int ky = ky0; ky <= ky1; ++ky)
            for (int kx = kx0; kx <= kx1; ++kx) {
                const int i = ky * spalten_ + kx;
                if (!markiert[i])
                    continue;
                const int px = kx * kachel - x, py = ky * kachel - y;
                const int pw = std::min(kachel, w - px), ph = std::min(kachel, h - py);
                std::uint64_t s = 0;
                for (int r = 0; r < ph; ++r)
                    s = s * 31 + streuwert(bild->data + (py + r) * zeile + px * pixel, pw * pixel);
                werte.emplace_back(i, s);
            }
        bild->data = nullptr;
        XDestroyImage(bild);
        return werte;
    }

    std::vector<std::uint64_t> alles()
    {
        std::vector<std::uint64_t> stand(kacheln());
        for (auto [i, s] : lesen(std::vector<char>(kacheln(), 1)))
            stand[i] = s;
        return stand;
    }

    // Waits until nothing has been drawn for a moment (after a program has gone).
    void ruhe(int stilleMs, int hoechstensMs)
    {
        const auto t0 = Uhr::now();
        auto letzte = Uhr::now();
        while (msSeit(t0) < hoechstensMs && msSeit(letzte) < stilleMs) {
            bool etwas = false;
            warten(stilleMs, etwas);
            if (etwas)
                letzte = Uhr::now();
        }
    }

private:
    void beobachten(Window fenster)
    {
        if (beobachtet_.count(fenster))
            return;
        XSelectInput(dpy_, fenster, SubstructureNotifyMask);
        beobachtet_[fenster] = XDamageCreate(dpy_, fenster, XDamageReportRawRectangles);
        // Children made before the selection above took effect.
        Window wurzel = 0, eltern = 0, *kinder = nullptr;
        unsigned int anzahl = 0;
        if (XQueryTree(dpy_, fenster, &wurzel, &eltern, &kinder, &anzahl)) {
            for (unsigned int i = 0; i < anzahl; ++i)
                beobachten(kinder[i]);
            if (kinder)
                XFree(kinder);
        }
    }

    Display* dpy_ = nullptr;
    Window wurzel_ = 0;
    int damageBasis_ = 0;
    std::map<Window, Damage> beobachtet_;
    XShmSegmentInfo shm_{};
    int breite_ = 0, hoehe_ = 0, spalten_ = 0, zeilen_ = 0;
};

std::string zeile(const char* befehl)
{
    std::string s;
    if (FILE* f = popen(befehl, "r")) {
        char puffer[512];
        while (std::fgets(puffer, sizeof puffer, f))
            s += puffer;
        pclose(f);
    }
    return s;
}

// A fresh HOME with its XDG folders and a private session bus, for one run.
struct Umgebung {
    std::filesystem::path heim;
    pid_t bus = 0;
    std::vector<std::string> variablen;

    explicit Umgebung(const std::string& vorlage)
    {
        char muster[] = "/tmp/velmora-start-XXXXXX";
        heim = mkdtemp(muster);
        if (!vorlage.empty())
            std::filesystem::copy(vorlage, heim, std::filesystem::copy_options::recursive);
        for (const char* d : {".config", ".cache", ".local/share", ".local/state", "laufzeit"})
            std::filesystem::create_directories(heim / d);
        std::filesystem::permissions(heim / "laufzeit", std::filesystem::perms::owner_all);
        std::string bus = zeile("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null");
        std::string adresse;
        if (const auto nl = bus.find('\n'); nl != std::string::npos) {
            adresse = bus.substr(0, nl);
            this->bus = std::atoi(bus.c_str() + nl + 1);
        }
        const std::string h = heim.string();
        const std::pair<const char*, std::string> eigene[] = {
            {"HOME", h},
            {"XDG_CONFIG_HOME", h + "/.config"},
            {"XDG_CACHE_HOME", h + "/.cache"},
            {"XDG_DATA_HOME", h + "/.local/share"},
            {"XDG_STATE_HOME", h + "/.local/state"},
            {"XDG_RUNTIME_DIR", h + "/laufzeit"},
            {"DBUS_SESSION_BUS_ADDRESS", adresse},
        };
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            const bool ersetzt = std::any_of(std::begin(eigene), std::end(eigene), [&](const auto& p) {
                return v.compare(0, std::strlen(p.first) + 1, std::string(p.first) + "=") == 0;
            });
            if (!ersetzt)
                variablen.push_back(v);
        }
        for (const auto& [k, w] : eigene)
            if (!w.empty())
                variablen.push_back(std::string(k) + "=" + w);
    }
    ~Umgebung()
    {
        if (bus > 0)
            kill(bus, SIGTERM);
        std::error_code fehler;
        std::filesystem::remove_all(heim, fehler);
    }
};

Lauf messen(Bildschirm& schirm, const Programm& p, int dauerMs)
{
    Umgebung umgebung(p.vorlage);
    std::vector<char*> argv, envp;
    for (const auto& a : p.argumente)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& v : umgebung.variablen)
        envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);

    const std::vector<std::uint64_t> anfang = schirm.alles();
    bool etwas = false;
    schirm.warten(0, etwas); // what was drawn before the start does not count

    struct Aenderung {
        double ms;
        int kachel;
        std::uint64_t wert;
    };
    std::vector<Aenderung> protokoll;

    const auto t0 = Uhr::now();
    pid_t kind = 0;
    if (posix_spawn(&kind, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "startmessung: %s startet nicht\n", argv[0]);
        return {};
    }
    // The run lasts until the program has drawn and then nothing but a few tiles (a
    // blinking cursor) has changed for a while, and at least dauerMs.
    constexpr double stilleMs = 1500, hoechstensMs = 30000;
    constexpr int blinkend = 8;
    std::vector<std::uint64_t> aktuell = anfang;
    std::vector<double> zuletzt(anfang.size(), -1e9);
    for (;;) {
        const double jetzt = msSeit(t0);
        if (jetzt > hoechstensMs)
            break;
        if (jetzt > dauerMs && !protokoll.empty() && std::count_if(zuletzt.begin(), zuletzt.end(), [&](double z) {
                                                         return z > jetzt - stilleMs;
                                                     }) <= blinkend)
            break;
        const std::vector<char> schmutzig = schirm.warten(100, etwas);
        if (!etwas)
            continue;
        const auto werte = schirm.lesen(schmutzig);
        const double t = msSeit(t0);
        for (auto [i, s] : werte)
            if (s != aktuell[i]) {
                aktuell[i] = s;
                zuletzt[i] = t;
                protokoll.push_back({t, i, s});
            }
    }
    const double schluss = msSeit(t0);

    Lauf lauf;
    kill(kind, SIGTERM);
    int status = 0;
    rusage verbrauch{};
    const auto ende = Uhr::now();
    while (wait4(kind, &status, WNOHANG, &verbrauch) == 0) {
        if (msSeit(ende) > 3000)
            kill(kind, SIGKILL);
        usleep(2000);
    }
    lauf.kb = verbrauch.ru_maxrss;

    // The settled window, and which tiles were still changing at the end.
    std::vector<std::uint64_t> stand = anfang, ziel = anfang;
    std::vector<char> unruhig(anfang.size(), 0);
    for (const auto& a : protokoll) {
        if (a.ms > schluss - stilleMs)
            unruhig[a.kachel] = 1;
        ziel[a.kachel] = a.wert;
    }
    int abweichend = 0;
    for (std::size_t i = 0; i < anfang.size(); ++i) {
        lauf.unruhig += unruhig[i];
        abweichend += !unruhig[i] && stand[i] != ziel[i];
    }
    if (abweichend == 0)
        return lauf; // nothing was ever drawn: no window
    for (const auto& a : protokoll) {
        if (unruhig[a.kachel])
            continue;
        const bool vorher = stand[a.kachel] == ziel[a.kachel];
        stand[a.kachel] = a.wert;
        const bool nachher = stand[a.kachel] == ziel[a.kachel];
        abweichend += int(vorher) - int(nachher);
        if (abweichend == 0) {
            lauf.ms = a.ms;
            lauf.gueltig = true;
            break;
        }
    }
    schirm.ruhe(300, 5000);
    return lauf;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    int laeufe = 20, stapel = 3, dauer = 1500;
    std::vector<Programm> programme;
    std::map<std::string, std::string> vorlagen;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--vorlage" && i + 1 < argc && std::string(argv[i + 1]).find('=') != std::string::npos) {
            const std::string v = argv[++i];
            vorlagen[v.substr(0, v.find('='))] = v.substr(v.find('=') + 1);
        } else if ((a == "--laeufe" || a == "--stapel" || a == "--dauer") && i + 1 < argc) {
            (a == "--laeufe" ? laeufe : a == "--stapel" ? stapel : dauer) = std::atoi(argv[++i]);
        } else if (const auto gleich = a.find('='); gleich != std::string::npos) {
            Programm p{a.substr(0, gleich), {}, {}};
            std::string rest = a.substr(gleich + 1);
            for (std::size_t k; (k = rest.find(',')) != std::string::npos; rest.erase(0, k + 1))
                p.argumente.push_back(rest.substr(0, k));
            p.argumente.push_back(rest);
            programme.push_back(p);
        } else {
            std::fprintf(stderr, "Aufruf: startmessung [--laeufe N] [--stapel N] [--dauer MS] [--vorlage NAME=ORDNER] "
                                 "NAME=PROGRAMM[,ARG...] ...\n");
            return 2;
        }
    }
    if (programme.empty())
        return 2;
    for (Programm& p : programme)
        if (const auto v = vorlagen.find(p.name); v != vorlagen.end())
            p.vorlage = v->second;

    Bildschirm schirm;
    std::fprintf(stderr, "Bildschirm %d × %d, %d Stapel zu %d Läufen, je %d ms\n", schirm.breite(), schirm.hoehe(),
                 stapel, laeufe, dauer);
    for (const auto& p : programme) // once each, unrecorded: the files are in the page cache
        messen(schirm, p, dauer);

    const std::size_t n = programme.size();
    std::vector<std::vector<double>> alleMs(n), alleKb(n);
    std::vector<std::vector<double>> stapelMedian(n);
    for (int s = 0; s < stapel; ++s) {
        std::vector<std::vector<double>> ms(n);
        for (int l = 0; l < laeufe; ++l)
            for (std::size_t k = 0; k < n; ++k) {
                // Alternating order, so that neither program always follows the other.
                const std::size_t j = l % 2 ? n - 1 - k : k;
                const Lauf lauf = messen(schirm, programme[j], dauer);
                std::fprintf(stderr, "%d.%d %-10s %7.1f ms %7ld KB%s%s\n", s + 1, l + 1, programme[j].name.c_str(),
                             lauf.ms, lauf.kb, lauf.gueltig ? "" : "  ungültig",
                             lauf.unruhig ? ("  (" + std::to_string(lauf.unruhig) + " unruhige Kacheln)").c_str() : "");
                if (!lauf.gueltig)
                    continue;
                ms[j].push_back(lauf.ms);
                alleMs[j].push_back(lauf.ms);
                alleKb[j].push_back(double(lauf.kb));
            }
        for (std::size_t j = 0; j < n; ++j)
            stapelMedian[j].push_back(median(ms[j]));
    }

    std::printf("| Programm | Stapel-Mediane (ms) | Median gesamt (ms) | Spitzenspeicher (MB) | gültige Läufe |\n");
    std::printf("|---|---|---:|---:|---:|\n");
    for (std::size_t j = 0; j < n; ++j) {
        std::string stapelText;
        for (double m : stapelMedian[j])
            stapelText += (stapelText.empty() ? "" : " / ") + std::to_string(int(m + 0.5));
        std::printf("| %s | %s | %.0f | %.1f | %zu |\n", programme[j].name.c_str(), stapelText.c_str(),
                    median(alleMs[j]), median(alleKb[j]) / 1024, alleMs[j].size());
    }
    // Every program against the second one, the floor.
    if (n >= 2)
        std::printf("\n");
    for (std::size_t j = 0; j < n && n >= 2; ++j) {
        if (j == 1)
            continue;
        std::string stapelText;
        for (int s = 0; s < stapel; ++s) {
            char b[32];
            std::snprintf(b, sizeof b, "%s%.2f", s ? " / " : "", stapelMedian[j][s] / stapelMedian[1][s]);
            stapelText += b;
        }
        std::printf("%s ÷ %s: Zeit %.2f × (Stapel %s), Spitzenspeicher %.2f ×\n", programme[j].name.c_str(),
                    programme[1].name.c_str(), median(alleMs[j]) / median(alleMs[1]), stapelText.c_str(),
                    median(alleKb[j]) / median(alleKb[1]));
    }
    return 0;
}
