#include "editor/Schnappschuss.h"

#include "catalogue/Legungsname.h"
#include "ui/AtomicFile.h"
#include "ui/FileRead.h"
#include "ui/XdgFolders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace schnappschuss {

namespace {

const QByteArray kKennung = QByteArrayLiteral("VELMORA-SCHNAPPSCHUSS 1");

// At most the first bytes of a file; nothing for a named pipe or anything else that
// is no ordinary file, without waiting for it.
QByteArray dateiLesen(const QString& pfad, qint64 hoechstens = 4096)
{
    QFile f;
    if (ui::openRegularFile(f, pfad) != ui::OpenedFile::Regular)
        return {};
    return f.read(hoechstens);
}

QString aktuellerBoot()
{
    static const QString boot =
        QString::fromLatin1(dateiLesen(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed());
    return boot;
}

// Field 22 of /proc/<pid>/stat, counted after the command name, which may hold blanks.
std::optional<quint64> startzeit(qint64 pid)
{
    const QByteArray stat = dateiLesen(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype ende = stat.lastIndexOf(')');
    if (ende < 0)
        return std::nullopt;
    const QList<QByteArray> felder = stat.mid(ende + 2).split(' ');
    if (felder.size() < 20)
        return std::nullopt;
    bool ok = false;
    const quint64 wert = felder.at(19).toULongLong(&ok);
    return ok ? std::optional(wert) : std::nullopt;
}

QByteArray pruefsumme(const QByteArray& zeit, const QByteArray& thema, const QByteArray& rtf)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(zeit);
    h.addData("\n");
    h.addData(thema);
    h.addData("\n");
    h.addData(rtf);
    return h.result().toHex();
}

// Larger than any reading the editor loads, with room for the header.
constexpr qint64 groessteSicherung = legungsname::groessteDatei + 64 * 1024;

bool umbenennen(const QString& von, const QString& nach)
{
    // rename(2): only one of two programs starting at once can take the file.
    return std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
}

} // namespace

QString ordner() { return ui::stateFolder() + QLatin1Char('/'); }

Besitzer dieserProzess()
{
    const qint64 pid = ::getpid();
    return {aktuellerBoot(), pid, startzeit(pid).value_or(0)};
}

bool laeuft(const Besitzer& b)
{
    if (b.boot != aktuellerBoot())
        return false; // the machine has started anew since
    const std::optional<quint64> start = startzeit(b.pid);
    return start && *start == b.start;
}

QString dateiname(const Besitzer& b, int nummer)
{
    QString name = QStringLiteral("sicherung_%1_%2_%3").arg(b.boot).arg(b.pid).arg(b.start);
    if (nummer > 0)
        name += QStringLiteral("_%1").arg(nummer);
    return name + endung();
}

std::optional<Besitzer> besitzerAusName(const QString& name)
{
    if (!name.startsWith(QStringLiteral("sicherung_")) || !name.endsWith(endung()))
        return std::nullopt;
    const QStringList teile = name.chopped(endung().size()).split(QLatin1Char('_'));
    if (teile.size() < 4 || teile.size() > 5)
        return std::nullopt;
    bool pidOk = false;
    bool startOk = false;
    Besitzer b{teile.at(1), teile.at(2).toLongLong(&pidOk), teile.at(3).toULongLong(&startOk)};
    if (!pidOk || !startOk || b.pid <= 0)
        return std::nullopt;
    return b;
}

QByteArray verpacken(const Inhalt& inhalt)
{
    const QByteArray zeit = inhalt.zeit.toString(Qt::ISODate).toLatin1();
    const QByteArray thema = inhalt.thema.toUtf8().toBase64();
    QByteArray kopf = kKennung + '\n';
    kopf += "zeit " + zeit + '\n';
    kopf += "thema " + thema + '\n';
    kopf += "programm " + inhalt.besitzer.boot.toLatin1() + ' ' + QByteArray::number(inhalt.besitzer.pid) + ' '
            + QByteArray::number(inhalt.besitzer.start) + '\n';
    kopf += "laenge " + QByteArray::number(inhalt.rtf.size()) + '\n';
    kopf += "pruefsumme " + pruefsumme(zeit, thema, inhalt.rtf) + '\n';
    kopf += '\n';
    return kopf + inhalt.rtf;
}

std::optional<Inhalt> auspacken(const QByteArray& bytes, QString* grund)
{
    auto fehler = [&](const char* warum) -> std::optional<Inhalt> {
        if (grund)
            *grund = QString::fromUtf8(warum);
        return std::nullopt;
    };
    const qsizetype kopfEnde = bytes.indexOf("\n\n");
    if (!bytes.startsWith(kKennung + '\n'))
        return fehler("keine Sicherung dieses Programms");
    if (kopfEnde < 0)
        return fehler("die Datei ist abgeschnitten");
    QByteArray zeit;
    QByteArray thema;
    QByteArray summe;
    QByteArray programm;
    qint64 laenge = -1;
    const QList<QByteArray> zeilen = bytes.left(kopfEnde).split('\n');
    for (const QByteArray& zeile : zeilen.mid(1)) {
        const qsizetype blank = zeile.indexOf(' ');
        const QByteArray schluessel = zeile.left(blank);
        const QByteArray wert = blank < 0 ? QByteArray() : zeile.mid(blank + 1);
        if (schluessel == "zeit")
            zeit = wert;
        else if (schluessel == "thema")
            thema = wert;
        else if (schluessel == "programm")
            programm = wert;
        else if (schluessel == "pruefsumme")
            summe = wert;
        else if (schluessel == "laenge") {
            bool ok = false;
            laenge = wert.toLongLong(&ok);
            if (!ok)
                laenge = -1;
        }
    }
    if (laenge < 0 || summe.isEmpty())
        return fehler("der Kopf der Datei ist unvollständig");
    const QByteArray rtf = bytes.mid(kopfEnde + 2);
    if (rtf.size() < laenge)
        return fehler("die Datei ist abgeschnitten");
    if (rtf.size() > laenge || pruefsumme(zeit, thema, rtf) != summe)
        return fehler("der Inhalt ist beschädigt");
    Inhalt inhalt;
    inhalt.zeit = QDateTime::fromString(QString::fromLatin1(zeit), Qt::ISODate);
    inhalt.thema = QString::fromUtf8(QByteArray::fromBase64(thema));
    inhalt.rtf = rtf;
    const QList<QByteArray> p = programm.split(' ');
    if (p.size() == 3)
        inhalt.besitzer = {QString::fromLatin1(p.at(0)), p.at(1).toLongLong(), p.at(2).toULongLong()};
    if (!inhalt.zeit.isValid())
        return fehler("der Kopf der Datei ist beschädigt");
    return inhalt;
}

std::optional<Inhalt> lesbarerTeil(const QByteArray& bytes)
{
    if (!bytes.startsWith(kKennung + '\n'))
        return std::nullopt;
    const qsizetype kopfEnde = bytes.indexOf("\n\n");
    const qsizetype rtfAnfang = bytes.indexOf("{\\rtf", kopfEnde < 0 ? 0 : kopfEnde);
    if (rtfAnfang < 0)
        return std::nullopt;
    Inhalt inhalt;
    const QList<QByteArray> zeilen = bytes.left(kopfEnde < 0 ? rtfAnfang : kopfEnde).split('\n');
    for (const QByteArray& zeile : zeilen) {
        if (zeile.startsWith("zeit "))
            inhalt.zeit = QDateTime::fromString(QString::fromLatin1(zeile.mid(5)), Qt::ISODate);
        else if (zeile.startsWith("thema "))
            inhalt.thema = QString::fromUtf8(QByteArray::fromBase64(zeile.mid(6)));
    }
    if (!inhalt.zeit.isValid())
        return std::nullopt;
    inhalt.rtf = bytes.mid(rtfAnfang);
    return inhalt;
}

ui::Result<> schreiben(const QString& pfad, const QByteArray& bytes)
{
    const QFileInfo ziel(pfad);
    if (!QDir().mkpath(ziel.absolutePath()))
        return ui::Failure{
            QStringLiteral("Der Ordner %1 lässt sich nicht anlegen.").arg(ziel.absolutePath()), pfad, {}};
    // Only the user reads what they wrote.
    return ui::writeAtomically(pfad, bytes, ui::FileReaders::OwnerOnly);
}

ui::Result<Inhalt> lesen(const QString& pfad)
{
    // Never waits on a named pipe put where a snapshot was expected.
    const ui::Result<QByteArray> bytes = ui::readFile(pfad, groessteSicherung);
    if (!bytes)
        return bytes.failure();
    QString grund;
    std::optional<Inhalt> inhalt = auspacken(*bytes, &grund);
    if (!inhalt)
        return ui::Failure{grund, pfad, {}};
    return std::move(*inhalt);
}

QStringList verwaiste(const QString& ordnerPfad)
{
    QDir dir(ordnerPfad);
    struct Sicherung {
        QString pfad;
        QDateTime zeit;
    };
    QList<Sicherung> funde;
    QStringList gesehen;
    const QFileInfoList eintraege = dir.entryInfoList({QStringLiteral("sicherung_*")},
                                                      QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The unfinished writes first: one that takes its target's place is then found under that name.
    QFileInfoList ganze;
    for (const QFileInfo& info : eintraege) {
        const QString ziel = ui::targetOfUnfinishedWrite(info.fileName());
        if (ziel.isEmpty()) {
            ganze << info;
            continue;
        }
        const std::optional<Besitzer> b = besitzerAusName(ziel);
        if (!b || laeuft(*b))
            continue;
        const QString zielPfad = dir.absoluteFilePath(ziel);
        const QFileInfo zielInfo(zielPfad);
        const bool zielDa = zielInfo.exists();
        const bool heil = auspacken(dateiLesen(info.absoluteFilePath(), groessteSicherung)).has_value();
        if (zielDa && (!heil || zielInfo.lastModified() > info.lastModified())) {
            // The whole older snapshot stays; the torn or older new one goes.
            QFile::remove(info.absoluteFilePath());
        } else if (umbenennen(info.absoluteFilePath(), zielPfad)) {
            if (!zielDa)
                ganze << QFileInfo(zielPfad);
        } else {
            // Where it cannot be renamed (a read-only folder) it is offered where it lies.
            ganze << info;
        }
    }
    for (const QFileInfo& info : std::as_const(ganze)) {
        const QString name = ui::targetOfUnfinishedWrite(info.fileName()).isEmpty()
                                 ? info.fileName()
                                 : ui::targetOfUnfinishedWrite(info.fileName());
        const std::optional<Besitzer> b = besitzerAusName(name);
        if (!b || laeuft(*b) || gesehen.contains(info.absoluteFilePath()))
            continue;
        gesehen << info.absoluteFilePath();
        funde.append({info.absoluteFilePath(), QFileInfo(info.absoluteFilePath()).lastModified()});
    }
    std::sort(funde.begin(), funde.end(), [](const Sicherung& a, const Sicherung& b) { return a.zeit > b.zeit; });
    QStringList pfade;
    for (const Sicherung& f : funde)
        pfade << f.pfad;
    return pfade;
}

Fund::Fund(QString herkunft, QString pfad, QString nurLesenGrund)
    : herkunft_(std::move(herkunft)), pfad_(std::move(pfad)), nurLesenGrund_(std::move(nurLesenGrund)),
      inhalt_(lesen(pfad_))
{
}

std::optional<Inhalt> Fund::lesbar() const
{
    if (inhalt_)
        return *inhalt_;
    return lesbarerTeil(dateiLesen(pfad_, groessteSicherung));
}

QString Fund::beiseitelegen() const
{
    if (nurLesen())
        return pfad_;
    const QString beiseite = herkunft_ + QStringLiteral(".defekt");
    return umbenennen(pfad_, beiseite) ? beiseite : pfad_;
}

void Fund::zurueckgeben() const
{
    if (!nurLesen())
        umbenennen(pfad_, herkunft_);
}

void Fund::loeschen() const
{
    if (!nurLesen())
        QFile::remove(pfad_);
}

VerwaisteSicherungen::VerwaisteSicherungen(QString ordner)
    : ordner_(std::move(ordner)), pfade_(verwaiste(ordner_)), ich_(dieserProzess())
{
}

std::optional<Fund> VerwaisteSicherungen::naechster()
{
    while (!pfade_.isEmpty()) {
        const QString pfad = pfade_.takeFirst();
        // Taken over under this program's name first: a second program starting at the same
        // moment cannot offer it too, and should this one die meanwhile, the next start offers it.
        QString uebernommen;
        do
            uebernommen = ordner_ + dateiname(ich_, ++nummer_);
        while (QFileInfo::exists(uebernommen));
        if (umbenennen(pfad, uebernommen))
            return Fund(pfad, uebernommen);
        const int fehler = errno;
        // Gone: a second program starting at the same moment has taken it.
        if (fehler != ENOENT && QFileInfo::exists(pfad))
            return Fund(pfad, pfad, ui::writeErrorText(fehler));
    }
    return std::nullopt;
}

} // namespace schnappschuss

Schnappschuss::Schnappschuss(std::function<std::optional<schnappschuss::Inhalt>()> lesen,
                             std::function<void(const QString&)> zustand, QObject* parent)
    : QObject(parent), lesen_(std::move(lesen)), zustand_(std::move(zustand)),
      datei_(schnappschuss::ordner() + schnappschuss::dateiname(schnappschuss::dieserProzess())),
      schreiber_(std::make_unique<QThreadPool>())
{
    // One writer, so that writes and the removal reach the disk in the order they were asked for.
    schreiber_->setMaxThreadCount(1);
    schreiber_->setExpiryTimeout(-1);
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(10'000);
    hoechstens_ = new QTimer(this);
    hoechstens_->setSingleShot(true);
    hoechstens_->setInterval(60'000);
    connect(pause_, &QTimer::timeout, this, &Schnappschuss::sichern);
    connect(hoechstens_, &QTimer::timeout, this, &Schnappschuss::sichern);
}

Schnappschuss::~Schnappschuss()
{
    // The editor goes: the program ends normally, or its reading was saved or let go. Told to
    // end from outside, the snapshot written last stays for the next start.
    if (!behalten_) {
        offen_ = true;
        verwerfen();
    }
    schreiber_->waitForDone();
}

void Schnappschuss::setzeFristen(int pauseMs, int hoechstensMs)
{
    pause_->setInterval(pauseMs);
    hoechstens_->setInterval(hoechstensMs);
}

void Schnappschuss::geaendert()
{
    offen_ = true;
    pause_->start();
    if (!hoechstens_->isActive())
        hoechstens_->start();
}

void Schnappschuss::ersetzt(const QString& pfad)
{
    if (!ersetzt_.contains(pfad))
        ersetzt_ << pfad;
}

void Schnappschuss::verwerfen()
{
    if (behalten_ || (!offen_ && ersetzt_.isEmpty()))
        return;
    offen_ = false;
    pause_->stop();
    hoechstens_->stop();
    // Saved or let go: neither this snapshot nor the ones it replaces hold anything to keep.
    schreiber_->start([pfade = QStringList{datei_} + ersetzt_] {
        for (const QString& pfad : pfade)
            QFile::remove(pfad);
    });
    ersetzt_.clear();
    if (gestoert_) {
        gestoert_ = false;
        if (zustand_)
            zustand_({});
    }
}

void Schnappschuss::jetztSichern() { sichern(); }

void Schnappschuss::warten()
{
    schreiber_->waitForDone();
    // The outcome of what was written meanwhile, before the caller looks at it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void Schnappschuss::zumSchluss()
{
    sichern();
    warten();
    behalten_ = true;
}

void Schnappschuss::sichern()
{
    pause_->stop();
    hoechstens_->stop();
    // The text is read here, on the window's thread; the disk is the writer's.
    std::optional<schnappschuss::Inhalt> gelesen = lesen_();
    if (!gelesen) {
        verwerfen(); // undone back to where it started: nothing left to keep
        return;
    }
    schnappschuss::Inhalt inhalt = std::move(*gelesen);
    inhalt.besitzer = schnappschuss::dieserProzess();
    schreiber_->start([this, pfad = datei_, bytes = schnappschuss::verpacken(inhalt), ersetzt = ersetzt_] {
        const ui::Result<> geschrieben = schnappschuss::schreiben(pfad, bytes);
        QString grund;
        if (geschrieben) {
            // The text is safe in the new snapshot: the ones it replaces may go now.
            for (const QString& alt : ersetzt)
                QFile::remove(alt);
        } else {
            grund = geschrieben.failure().message;
        }
        QMetaObject::invokeMethod(
            this, [this, grund, ersetzt] { ergebnis(grund, ersetzt); }, Qt::QueuedConnection);
    });
}

void Schnappschuss::ergebnis(const QString& grund, const QStringList& ersetzt)
{
    if (grund.isEmpty()) {
        for (const QString& alt : ersetzt)
            ersetzt_.removeAll(alt);
        if (!gestoert_)
            return;
        gestoert_ = false;
    } else {
        if (!offen_ || behalten_)
            return; // saved or let go meanwhile: nothing left that needs the disk
        // Tried again after the next pause, whether the user types or not.
        if (!pause_->isActive())
            pause_->start();
        if (gestoert_)
            return;
        gestoert_ = true;
    }
    if (zustand_)
        zustand_(grund);
}
