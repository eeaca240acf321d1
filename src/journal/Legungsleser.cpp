#include "journal/Legungsleser.h"

#include "journal/Altnamen.h"
#include "journal/Legungscache.h"

#include "catalogue/Legungsname.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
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
    auto melden = [this](auto aufruf) { QMetaObject::invokeMethod(this, std::move(aufruf), Qt::QueuedConnection); };

    const QDir ordner(ordner_);
    if (!ordner.exists()) {
        melden([this] { beendet({}, false); });
        return;
    }
    // Newest first, so that the top of the list fills first. Files without read rights
    // are listed too: they show as unreadable.
    const QFileInfoList dateien =
        ordner.entryInfoList(QStringList{legungsname::dateimuster()}, QDir::Files | QDir::System, QDir::Time);

    bool cacheVeraltet = false;
    if (bekannt.isEmpty()) {
        bekannt = legungscache::laden(cachedatei_);
        cacheVeraltet = bekannt.isEmpty();
    }

    const int gesamt = int(dateien.size());
    QStringList namen;
    QList<legungsdatei::Eintrag> alle, stueck;
    // Name, size and time taken here once, so that the reading threads share no file info.
    struct Datei {
        QString name;
        QByteArray pfad; // in the system's bytes
        qint64 groesse, geaendert;
        QByteArray rohname; // only for a name in an old encoding
    };
    QList<Datei> alleDateien;
    for (const QFileInfo& info : std::as_const(dateien))
        alleDateien << Datei{info.fileName(),
                             QFile::encodeName(info.absoluteFilePath()),
                             info.size(),
                             info.lastModified().toMSecsSinceEpoch(),
                             {}};
    // Names in an old Windows encoding, which Qt leaves out; one that reads the same as a
    // name listed already stays out (the rename would find that name taken).
    for (altnamen::Datei& alt : altnamen::auflisten(ordner_)) {
        const bool schonDa =
            std::any_of(alleDateien.cbegin(), alleDateien.cend(), [&](const Datei& d) { return d.name == alt.name; });
        if (!schonDa)
            alleDateien << Datei{alt.name, altnamen::pfad(ordner_, alt.rohname), alt.groesse, alt.geaendert,
                                 alt.rohname};
    }
    QList<Datei> zuLesen;
    for (const Datei& d : std::as_const(alleDateien)) {
        namen << d.name;
        const auto bekannter = bekannt.constFind(d.name);
        if (bekannter != bekannt.cend() && bekannter->groesse == d.groesse && bekannter->geaendert == d.geaendert) {
            stueck << *bekannter;
            stueck.last().rohname = d.rohname; // the cache keeps no bytes of names
        } else {
            zuLesen << d;
        }
    }
    if (bekannt.size() != stueck.size())
        cacheVeraltet = true; // removed or changed readings
    alle = stueck;
    const int schonDa = int(stueck.size());
    melden([this, stueck = std::move(stueck), schonDa, gesamt] {
        emit gelesen(stueck);
        emit fortschritt(schonDa, gesamt);
    });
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
        if (i >= zuLesen.size())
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
    for (int h = 0; h < helfer && h + 1 < zuLesen.size(); ++h)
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
        melden([this, teil = std::move(teil), fertig, gesamt] {
            emit gelesen(teil);
            emit fortschritt(fertig, gesamt);
        });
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
    melden([this, namen = std::move(namen)] { beendet(namen, true); });
#ifdef __GLIBC__
    // Reading has left freed memory in the arenas of every thread; give it back.
    malloc_trim(0);
#endif
}
