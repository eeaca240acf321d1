#include "journal/Legungsleser.h"

#include "journal/Legungscache.h"

#include "rtf/TextDecoding.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

// Reading gives way to the user interface. On Linux a thread's priority class says
// nothing to the ordinary scheduler, its niceness does, and it is the thread's own.
// Five steps: on a busy machine the window keeps answering within a few frames, and
// the readers still get enough of the processor to fill the list in seconds.
void nachrangig()
{
#ifdef Q_OS_LINUX
    setpriority(PRIO_PROCESS, id_t(gettid()), 5);
#endif
}

// One reading file as the folder lists it: name, size and time taken once, so that the
// reading threads share no file info.
struct Datei {
    QString name;
    QByteArray pfad; // in the system's bytes
    qint64 groesse = 0;
    qint64 geaendert = 0; // ms since the epoch (UTC)
    QByteArray rohname;   // only for a name in an old encoding
};

// A reading's name as legungsname::dateimuster() has it: "*legung*.rtf", letters in either
// case, no hidden file. Both parts are ASCII, so the bytes of a UTF-8 name and of a name in
// an old Windows encoding compare alike.
bool istLegungsname(const char* name, std::size_t laenge)
{
    static constexpr char endung[] = ".rtf";
    static constexpr char kern[] = "legung";
    constexpr std::size_t endungLaenge = sizeof(endung) - 1, kernLaenge = sizeof(kern) - 1;
    if (laenge < endungLaenge + kernLaenge || name[0] == '.')
        return false;
    auto gleich = [](const char* a, const char* b, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if ((a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i]) != b[i])
                return false;
        return true;
    };
    const std::size_t rumpf = laenge - endungLaenge;
    if (!gleich(name + rumpf, endung, endungLaenge))
        return false;
    for (std::size_t i = 0; i + kernLaenge <= rumpf; ++i)
        if (gleich(name + i, kern, kernLaenge))
            return true;
    return false;
}

// The readings in the folder, newest first, in one pass over it: every name read once,
// every file asked once relative to the open folder, its time kept as a number. Besides
// ordinary files it lists named pipes, devices, sockets and dangling links under a
// reading's name, which then show as unreadable; folders it leaves out. A name that is no
// valid text in the system's encoding is one in an old Windows encoding (as an old stick,
// a ZIP archive or a Windows share leaves them): it is listed decoded, with its bytes,
// unless a listed name reads the same (the rename would find that name taken).
std::vector<Datei> auflisten(const QString& ordner, bool& ordnerDa)
{
    std::vector<Datei> dateien;
    QByteArray ordnerpfad = QFile::encodeName(ordner);
    DIR* verzeichnis = ::opendir(ordnerpfad.constData());
    ordnerDa = verzeichnis != nullptr;
    if (!verzeichnis)
        return dateien;
    if (!ordnerpfad.endsWith('/'))
        ordnerpfad += '/';
    const int ordnerFd = ::dirfd(verzeichnis);
    std::vector<Datei> alte;
    while (const dirent* eintrag = ::readdir(verzeichnis)) {
        const std::size_t laenge = std::strlen(eintrag->d_name);
        if (!istLegungsname(eintrag->d_name, laenge))
            continue;
        struct stat status {};
        if (::fstatat(ordnerFd, eintrag->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A link counts as what it points to; a dangling one stays listed, as unreadable.
        if (S_ISLNK(status.st_mode)) {
            struct stat ziel {};
            if (::fstatat(ordnerFd, eintrag->d_name, &ziel, 0) == 0)
                status = ziel;
        }
        if (S_ISDIR(status.st_mode))
            continue;
        const QByteArray roh(eintrag->d_name, qsizetype(laenge));
        Datei d;
        d.name = QFile::decodeName(roh);
        d.pfad = ordnerpfad + roh;
        d.groesse = qint64(status.st_size);
        d.geaendert = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        if (QFile::encodeName(d.name) == roh) {
            dateien.push_back(std::move(d));
        } else {
            d.name = rtf::decodeWindows1252(roh);
            d.rohname = roh;
            alte.push_back(std::move(d));
        }
    }
    ::closedir(verzeichnis);
    if (!alte.empty()) {
        QSet<QString> namen;
        namen.reserve(qsizetype(dateien.size()));
        for (const Datei& d : dateien)
            namen.insert(d.name);
        for (Datei& d : alte)
            if (!namen.contains(d.name))
                dateien.push_back(std::move(d));
    }
    // Newest first, so that the top of the list fills first; the same time by name.
    std::sort(dateien.begin(), dateien.end(), [](const Datei& a, const Datei& b) {
        if (a.geaendert != b.geaendert)
            return a.geaendert > b.geaendert;
        return a.name < b.name;
    });
    return dateien;
}

} // namespace

Legungsleser::Legungsleser(QString legungenOrdner, QObject* parent)
    : QObject(parent), ordner_(std::move(legungenOrdner)), cachedatei_(legungscache::datei(ordner_)),
      halt_(std::make_shared<std::atomic<bool>>(false))
{
}

Legungsleser::~Legungsleser()
{
    // A pass in progress stops between two files; what it had not reported is dropped.
    halt_->store(true);
    if (faden_) {
        faden_->wait();
        delete faden_;
    }
}

void Legungsleser::einlesen(const QHash<QString, legungsdatei::Eintrag>& bekannt)
{
    naechstesBekannt_ = bekannt;
    if (laeuft_) {
        nochmal_ = true;
        return;
    }
    starten();
}

void Legungsleser::starten()
{
    if (faden_) {
        faden_->wait();
        delete faden_;
        faden_ = nullptr;
    }
    laeuft_ = true;
    nochmal_ = false;
    QHash<QString, legungsdatei::Eintrag> bekannt = std::move(naechstesBekannt_);
    naechstesBekannt_.clear();
    faden_ = QThread::create([this, bekannt = std::move(bekannt)]() mutable { durchgang(std::move(bekannt)); });
    faden_->setObjectName(QStringLiteral("Legungsleser"));
    faden_->start(QThread::LowPriority);
}

void Legungsleser::annehmen(Meldung meldung)
{
    warteschlange_ << std::move(meldung);
    if (!weitergabeGeplant_) {
        weitergabeGeplant_ = true;
        QMetaObject::invokeMethod(
            this, [this] { weitergeben(); }, Qt::QueuedConnection);
    }
}

// Hands on the reports in slices of at most a few thousand entries, one slice per pass of
// the event loop: the list takes every slice in a few milliseconds and draws between two
// of them, where 20,000 readings from the cache in one piece held the window for a tenth
// of a second and more. A call queued from here runs in the next pass, after the timers
// and the painting that are due.
void Legungsleser::weitergeben()
{
    constexpr qsizetype scheibe = 2000;
    weitergabeGeplant_ = false;
    if (warteschlange_.isEmpty())
        return;
    Meldung& vorn = warteschlange_.first();
    if (vorn.ende) {
        const Meldung ende = warteschlange_.takeFirst();
        beendet(ende.namen, ende.ordnerDa);
    } else {
        QList<legungsdatei::Eintrag> teil;
        int fertig = vorn.fertig;
        const int gesamt = vorn.gesamt;
        if (vorn.eintraege.size() > scheibe) {
            teil = vorn.eintraege.first(scheibe);
            vorn.eintraege.remove(0, scheibe);
            fertig -= int(vorn.eintraege.size());
        } else {
            teil = warteschlange_.takeFirst().eintraege;
        }
        emit gelesen(teil);
        emit fortschritt(fertig, gesamt);
    }
    if (!warteschlange_.isEmpty() && !weitergabeGeplant_) {
        weitergabeGeplant_ = true;
        QMetaObject::invokeMethod(
            this, [this] { weitergeben(); }, Qt::QueuedConnection);
    }
}

void Legungsleser::beendet(const QStringList& namen, bool ordnerDa)
{
    laeuft_ = false;
    emit fertig(namen, ordnerDa);
    if (nochmal_)
        starten();
}

// Runs on the reading thread: touches nothing of the object but its constant members,
// and hands every result over through the object's own event queue.
void Legungsleser::durchgang(QHash<QString, legungsdatei::Eintrag> bekannt)
{
    const std::shared_ptr<std::atomic<bool>> halt = halt_;
    nachrangig();
    auto melden = [this](Meldung m) {
        QMetaObject::invokeMethod(
            this, [this, m = std::move(m)]() mutable { annehmen(std::move(m)); }, Qt::QueuedConnection);
    };

    bool ordnerDa = false;
    std::vector<Datei> alleDateien = auflisten(ordner_, ordnerDa);
    if (!ordnerDa) {
        melden(Meldung{{}, 0, 0, true, {}, false});
        return;
    }

    bool cacheVeraltet = false;
    if (bekannt.isEmpty()) {
        bekannt = legungscache::laden(cachedatei_);
        cacheVeraltet = bekannt.isEmpty();
    }

    const int gesamt = int(alleDateien.size());
    QStringList namen;
    namen.reserve(gesamt);
    QList<legungsdatei::Eintrag> alle, stueck;
    stueck.reserve(std::min(qsizetype(gesamt), bekannt.size()));
    std::vector<Datei> zuLesen;
    for (Datei& d : alleDateien) {
        namen << d.name;
        const auto bekannter = bekannt.constFind(d.name);
        if (bekannter != bekannt.cend() && bekannter->groesse == d.groesse && bekannter->geaendert == d.geaendert) {
            stueck << *bekannter;
            stueck.last().rohname = d.rohname; // the cache keeps no bytes of names
        } else {
            zuLesen.push_back(std::move(d));
        }
    }
    if (bekannt.size() != stueck.size())
        cacheVeraltet = true; // removed or changed readings
    const int schonDa = int(stueck.size());
    // In the list's own order, newest first: the list takes them as they come, and the
    // first slice already holds the newest readings.
    std::sort(stueck.begin(), stueck.end(), [](const legungsdatei::Eintrag& a, const legungsdatei::Eintrag& b) {
        if (a.ordnung != b.ordnung)
            return a.ordnung > b.ordnung;
        return a.dateiname < b.dateiname;
    });
    alle = stueck;
    melden(Meldung{std::move(stueck), schonDa, gesamt, false, {}, true});
    stueck.clear();

    // The files that must be read are shared out among the cores: each thread takes the
    // next one as it gets free. This thread reads too, and reports what all of them have
    // read every tenth of a second: often enough for the eye, seldom enough for the list.
    std::atomic<qsizetype> naechste{0};
    std::mutex sperre;
    QList<legungsdatei::Eintrag> ausbeute;
    auto eineLesen = [&]() -> bool {
        if (halt->load())
            return false;
        const qsizetype i = naechste.fetch_add(1);
        if (i >= qsizetype(zuLesen.size()))
            return false;
        const Datei& d = zuLesen[i];
        legungsdatei::Eintrag e;
        e.dateiname = d.name;
        e.groesse = d.groesse;
        e.geaendert = d.geaendert;
        e.rohname = d.rohname;
        legungsdatei::ausNameFuellen(e);
        legungsdatei::inhaltLesen(e, d.pfad);
        const std::lock_guard<std::mutex> halten(sperre);
        ausbeute << std::move(e);
        return true;
    };
    const int helfer = std::clamp(QThread::idealThreadCount() - 1, 0, 7);
    std::vector<std::thread> faeden;
    for (int h = 0; h < helfer && h + 1 < qsizetype(zuLesen.size()); ++h)
        faeden.emplace_back([&] {
            nachrangig();
            while (eineLesen()) {
            }
        });

    QElapsedTimer seitMeldung;
    seitMeldung.start();
    int fertig = schonDa;
    auto abgeben = [&](bool jedenfalls) {
        if (!jedenfalls && seitMeldung.elapsed() < 100)
            return;
        QList<legungsdatei::Eintrag> teil;
        {
            const std::lock_guard<std::mutex> halten(sperre);
            teil.swap(ausbeute);
        }
        if (teil.isEmpty())
            return;
        fertig += int(teil.size());
        alle << teil;
        cacheVeraltet = true;
        melden(Meldung{std::move(teil), fertig, gesamt, false, {}, true});
        seitMeldung.restart();
    };
    while (eineLesen())
        abgeben(false);
    for (std::thread& f : faeden)
        f.join();
    abgeben(true);
    if (halt->load())
        return;
    if (cacheVeraltet)
        legungscache::speichern(cachedatei_, alle);
    melden(Meldung{{}, 0, 0, true, std::move(namen), true});
#ifdef __GLIBC__
    // Reading has left freed memory in the arenas of every thread; give it back.
    malloc_trim(0);
#endif
}
