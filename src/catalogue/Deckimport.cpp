/*
 * Turns the chosen picture files into a deck folder, using a leading thread that starts the
 * workers, waits for them and puts the result in place. starten first prepares a hidden folder and
 * its lock on the caller's thread. The workers then draw pictures from a shared counter, and each
 * reads, fits and writes its picture on its own. Progress and result travel as queued calls to the
 * object's thread, where fertigMelden joins the leader before it emits beendet. The deck appears
 * under its name only through the rename at the end.
 */
#include "catalogue/Deckimport.h"

#include "catalogue/Deckbilder.h"
#include "catalogue/Kartendeck.h"
#include "ui/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Applies when starten is given no number; a positive number is taken as it is.
constexpr int hoechsteFaeden = 3;

QString importFehler() { return QStringLiteral("Das Kartendeck ließ sich nicht importieren."); }

// Makes the names inside a folder last through a power cut; the contents of the files are not
// covered by this. A folder that cannot be opened is passed over.
void ordnerSichern(const QString& pfad)
{
    const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The files one picture becomes, relative to the deck's folder, with their sizes.
QList<std::pair<QString, QSize>> ausgaben(int bild)
{
    using deckbilder::grossesFormat;
    using deckbilder::kleinesFormat;
    if (bild == deckzuordnung::rueckseite)
        return {{QStringLiteral("kartens/rueckseite@2x.png"), kleinesFormat * 2},
                {QStringLiteral("kartens/rueckseite.png"), kleinesFormat}};
    const QString n = QString::number(bild);
    return {{QStringLiteral("karten/karte%1@2x.png").arg(n), grossesFormat * 2},
            {QStringLiteral("karten/karte%1.png").arg(n), grossesFormat},
            {QStringLiteral("kartens/karte%1@2x.png").arg(n), kleinesFormat * 2},
            {QStringLiteral("kartens/karte%1.png").arg(n), kleinesFormat}};
}

} // namespace

// Owned jointly by the object and its threads. starten fills the plain fields before the leader
// begins, and the workers only read them. While workers run, fehler, unlesbar and gelungen are
// changed under the mutex, and the atomics need no lock.
struct Deckimport::Zustand {
    Auftrag auftrag;
    QString decks;
    QString ziel;
    QString arbeitsordner; // the hidden folder the deck is made in
    int sperre = -1;       // held while the import runs, so that no one clears the folder away
    QList<int> arbeit;     // the pictures that have a file
    int faeden = 1;

    std::atomic<bool> abgebrochen{false};
    std::atomic<bool> gescheitert{false};
    std::atomic<int> naechstes{0};
    std::atomic<int> fertig{0};

    std::mutex mutex;
    std::optional<ui::Failure> fehler;
    QList<std::pair<int, ui::Failure>> unlesbar;
    QList<int> gelungen;

    // The first failure is kept, later ones are dropped. The import's own headline replaces the
    // message, which moves into the detail if that is empty. The flag then stops the workers from
    // drawing more pictures.
    void scheitern(const ui::Failure& f)
    {
        std::lock_guard sperreMutex(mutex);
        if (!fehler)
            fehler = ui::Failure{importFehler(), f.file, f.detail.isEmpty() ? f.message : f.detail};
        gescheitert = true;
    }

    // Deletes the folder before closing the lock, so the lock covers it to the last. An empty
    // arbeitsordner means there is nothing to delete, and -1 keeps a second call from closing a
    // descriptor that may belong to something else by then.
    void aufraeumen()
    {
        if (!arbeitsordner.isEmpty())
            QDir(arbeitsordner).removeRecursively();
        if (sperre >= 0)
            ::close(sperre);
        sperre = -1;
    }
};

Deckimport::Deckimport(Auftrag auftrag, QObject* parent) : QObject(parent), auftrag_(std::move(auftrag)) {}

// Reports still queued vanish with the object, so beendet does not follow a cancellation made
// here.
Deckimport::~Deckimport()
{
    abbrechen();
    if (leiter_.joinable())
        leiter_.join();
}

// Only raises a flag, which the threads look at before each picture, before each output file and
// before the deck is put in place. Without a started import it does nothing.
void Deckimport::abbrechen()
{
    if (zustand_)
        zustand_->abgebrochen = true;
}

// Runs in the object's thread. The join comes first and laeuft_ falls before the signal, so a
// receiver may call starten again at once; assigning to a thread not yet joined would end the
// program.
void Deckimport::fertigMelden(const Ergebnis& ergebnis)
{
    if (leiter_.joinable())
        leiter_.join();
    laeuft_ = false;
    emit beendet(ergebnis);
}

ui::Result<> Deckimport::starten(int faeden)
{
    // A second call during an import reports success and starts nothing.
    if (laeuft_)
        return {};
    auto z = std::make_shared<Zustand>();
    z->auftrag = auftrag_;
    z->decks = kartendeck::ordner();
    z->ziel = kartendeck::ordnerVon(auftrag_.name);
    z->faeden = faeden > 0 ? faeden : deckbilder::arbeitsfaeden(hoechsteFaeden);
    if (z->ziel.isEmpty())
        return ui::Failure{importFehler(), {}, kartendeck::namensfehler(auftrag_.name)};
    // exists() follows links, so a link to nowhere would look like a free name without the second
    // test.
    if (QFileInfo(z->ziel).exists() || QFileInfo(z->ziel).isSymLink())
        return ui::Failure{importFehler(), z->ziel,
                           QStringLiteral("Ein Kartendeck „%1“ gibt es schon.").arg(auftrag_.name)};
    // If this fails, mkdtemp fails as well and supplies the reason.
    QDir().mkpath(z->decks);
    // Inside the decks folder, so that the final rename stays within one file system. mkdtemp
    // replaces the six X in this array with the name it chose.
    QByteArray muster = QFile::encodeName(z->decks + QStringLiteral("/.import-XXXXXX"));
    if (!::mkdtemp(muster.data()))
        return ui::Failure{importFehler(), z->decks, ui::writeErrorText(errno)};
    z->arbeitsordner = QFile::decodeName(muster);
    z->sperre = ::open(QFile::encodeName(z->arbeitsordner + QStringLiteral("/.sperre")).constData(),
                       O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (z->sperre < 0 || ::flock(z->sperre, LOCK_EX) != 0 || !QDir(z->arbeitsordner).mkdir(QStringLiteral("karten"))
        || !QDir(z->arbeitsordner).mkdir(QStringLiteral("kartens"))) {
        // Kept before aufraeumen, whose own system calls may overwrite errno.
        const int fehler = errno;
        z->aufraeumen();
        return ui::Failure{importFehler(), z->decks, ui::writeErrorText(fehler)};
    }
    // Pictures without a file drop out here: arbeit may be 0, 5, 9, so a position in it is not a
    // picture number.
    for (int b = 0; b < deckzuordnung::anzahlBilder; ++b)
        if (!auftrag_.quellen[b].isEmpty())
            z->arbeit << b;

    zustand_ = z;
    laeuft_ = true;
    const int gesamt = int(z->arbeit.size()) + 1;
    // The threads hand what they report to this object's thread; it outlives them, for its
    // destructor waits for the last one.
    const auto melden = [this, gesamt](int fertig) {
        QMetaObject::invokeMethod(
            this, [this, fertig, gesamt] { emit fortschritt(fertig, gesamt); }, Qt::QueuedConnection);
    };
    const auto schluss = [this](Ergebnis e) {
        QMetaObject::invokeMethod(
            this, [this, e = std::move(e)] { fertigMelden(e); }, Qt::QueuedConnection);
    };

    leiter_ = std::thread([z, melden, schluss, gesamt] {
        const auto arbeiten = [z, melden] {
            deckbilder::nachrangig();
            while (!z->abgebrochen && !z->gescheitert) {
                // Reading and raising the counter is one atomic step, so no two workers get the
                // same picture. It may run past the end, hence the test below.
                const int k = z->naechstes++;
                if (k >= z->arbeit.size())
                    break;
                const int b = z->arbeit[k];
                // Decoded once at the largest size needed, 500 x 778 for a card or 100 x 156 for
                // the back; every output is made from that image.
                const QSize groesste =
                    b == deckzuordnung::rueckseite ? deckbilder::kleinesFormat * 2 : deckbilder::grossesFormat * 2;
                const ui::Result<QImage> bild = deckbilder::lesen(z->auftrag.quellen[b], groesste);
                if (!bild) {
                    std::lock_guard sperreMutex(z->mutex);
                    z->unlesbar << std::pair(b, bild.failure());
                } else {
                    bool geschrieben = true;
                    for (const auto& [datei, groesse] : ausgaben(b)) {
                        // Leaving between two files is fine, as the leader then removes the whole
                        // folder.
                        if (z->abgebrochen)
                            return;
                        const QByteArray png = deckbilder::alsPng(deckbilder::einpassen(*bild, groesse));
                        const ui::Result<> r = ui::writeNewFile(z->arbeitsordner + QLatin1Char('/') + datei, png);
                        if (!r) {
                            z->scheitern(r.failure());
                            geschrieben = false;
                            break;
                        }
                    }
                    if (!geschrieben)
                        return;
                    std::lock_guard sperreMutex(z->mutex);
                    z->gelungen << b;
                }
                melden(++z->fertig);
            }
        };
        std::vector<std::thread> faeden;
        for (int i = 0; i < z->faeden; ++i)
            faeden.emplace_back(arbeiten);
        // From here on the leader is alone with the lists and reads them without the lock.
        for (std::thread& f : faeden)
            f.join();

        Ergebnis e;
        e.unlesbar = z->unlesbar;
        std::sort(e.unlesbar.begin(), e.unlesbar.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Cleans up before reporting, so the receiver of beendet does not meet a folder still
        // being deleted.
        const auto beenden = [&](Ergebnis::Art art) {
            z->aufraeumen();
            e.art = art;
            if (art == Ergebnis::Art::Gescheitert && z->fehler)
                e.fehler = *z->fehler;
            schluss(e);
        };
        if (z->abgebrochen)
            return beenden(Ergebnis::Art::Abgebrochen);
        if (z->gescheitert)
            return beenden(Ergebnis::Art::Gescheitert);

        kartendeck::Deck deck;
        deck.name = z->auftrag.name;
        deck.tradition = z->auftrag.tradition;
        deck.bilder = z->gelungen;
        // Workers finish in any order.
        std::sort(deck.bilder.begin(), deck.bilder.end());
        if (const ui::Result<> r = ui::writeNewFile(
                z->arbeitsordner + QLatin1Char('/') + kartendeck::beschreibungsdatei(), kartendeck::beschreibung(deck));
            !r) {
            z->scheitern(r.failure());
            return beenden(Ergebnis::Art::Gescheitert);
        }
        // The subfolders first, then the folder itself, all before the rename, so that the final
        // name does not lead to missing entries after a power cut.
        for (const char* unter : {"/karten", "/kartens", ""})
            ordnerSichern(z->arbeitsordner + QLatin1String(unter));
        // The last look at the flag: a cancellation after this no longer stops the import.
        if (z->abgebrochen)
            return beenden(Ergebnis::Art::Abgebrochen);

        // The lock goes first: a hidden folder without one counts as young for a minute,
        // and the rename follows at once. Never over a deck that appeared in the meantime.
        ::unlink(QFile::encodeName(z->arbeitsordner + QStringLiteral("/.sperre")).constData());
        const QByteArray von = QFile::encodeName(z->arbeitsordner), nach = QFile::encodeName(z->ziel);
        int ergebnis = ::renameat2(AT_FDCWD, von.constData(), AT_FDCWD, nach.constData(), RENAME_NOREPLACE);
        // EINVAL comes from a file system that does not know RENAME_NOREPLACE. Setting errno by
        // hand leads an existing target to the same message as the direct way.
        if (ergebnis != 0 && errno == EINVAL)
            ergebnis = QFileInfo::exists(z->ziel) ? (errno = EEXIST, -1) : ::rename(von.constData(), nach.constData());
        if (ergebnis != 0) {
            const int fehler = errno;
            z->scheitern(ui::Failure{{},
                                     z->ziel,
                                     fehler == EEXIST
                                         ? QStringLiteral("Ein Kartendeck „%1“ gibt es schon.").arg(z->auftrag.name)
                                         : ui::writeErrorText(fehler)});
            return beenden(Ergebnis::Art::Gescheitert);
        }
        // The folder has its final name now; aufraeumen is left with only the lock to close.
        z->arbeitsordner.clear();
        ordnerSichern(z->decks);
        z->aufraeumen();
        e.art = Ergebnis::Art::Fertig;
        e.bilder = int(deck.bilder.size());
        // Brings the progress to its full count, 80 of 80 for 79 pictures, and is queued ahead of
        // the result.
        melden(gesamt);
        schluss(e);
    });
    return {};
}
