#include "editor/Schnappschuss.h"

#include "catalogue/Legungsname.h"
#include "ui/AtomicFile.h"
#include "ui/XdgFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace schnappschuss {

namespace {

const QByteArray kKennung = QByteArrayLiteral("VELMORA-SCHNAPPSCHUSS 1");

QByteArray dateiLesen(const QString& pfad, qint64 hoechstens = 4096)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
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
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return ui::Failure{datei.errorString(), pfad, {}};
    if (datei.size() > groessteSicherung)
        return ui::Failure{QStringLiteral("die Datei ist zu groß"), pfad, {}};
    QString grund;
    std::optional<Inhalt> inhalt = auspacken(datei.readAll(), &grund);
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
    const QFileInfoList eintraege =
        dir.entryInfoList({QStringLiteral("sicherung_*")}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : eintraege) {
        QString name = info.fileName();
        const QString unfertigFuer = ui::targetOfUnfinishedWrite(name);
        const bool unfertig = !unfertigFuer.isEmpty();
        if (unfertig)
            name = unfertigFuer;
        const std::optional<Besitzer> b = besitzerAusName(name);
        if (!b || laeuft(*b))
            continue;
        if (unfertig)
            QFile::remove(info.absoluteFilePath());
        else
            funde.append({info.absoluteFilePath(), info.lastModified()});
    }
    std::sort(funde.begin(), funde.end(), [](const Sicherung& a, const Sicherung& b) { return a.zeit > b.zeit; });
    QStringList pfade;
    for (const Sicherung& f : funde)
        pfade << f.pfad;
    return pfade;
}

Fund::Fund(QString herkunft, QString pfad)
    : herkunft_(std::move(herkunft)), pfad_(std::move(pfad)), inhalt_(lesen(pfad_))
{
}

QString Fund::beiseitelegen() const
{
    const QString beiseite = herkunft_ + QStringLiteral(".defekt");
    return umbenennen(pfad_, beiseite) ? beiseite : pfad_;
}

void Fund::zurueckgeben() const { umbenennen(pfad_, herkunft_); }

void Fund::loeschen() const { QFile::remove(pfad_); }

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
    }
    return std::nullopt;
}

} // namespace schnappschuss

Schnappschuss::Schnappschuss(std::function<std::optional<schnappschuss::Inhalt>()> lesen,
                             std::function<void(const QString&)> fehler, QObject* parent)
    : QObject(parent), lesen_(std::move(lesen)), fehler_(std::move(fehler)),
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
    // The editor goes: the program ends normally, or its reading was saved or let go.
    offen_ = true;
    verwerfen();
    warten();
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

void Schnappschuss::verwerfen()
{
    if (!offen_)
        return;
    offen_ = false;
    pause_->stop();
    hoechstens_->stop();
    schreiber_->start([pfad = datei_] { QFile::remove(pfad); });
}

void Schnappschuss::jetztSichern() { sichern(); }

void Schnappschuss::warten() { schreiber_->waitForDone(); }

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
    schreiber_->start([this, pfad = datei_, bytes = schnappschuss::verpacken(inhalt)] {
        const ui::Result<> geschrieben = schnappschuss::schreiben(pfad, bytes);
        if (!geschrieben)
            QMetaObject::invokeMethod(
                this, [this, grund = geschrieben.failure().message] { gemeldet(grund); }, Qt::QueuedConnection);
    });
}

void Schnappschuss::gemeldet(const QString& grund)
{
    // Once: the user goes on typing, and a box on every pause would only be in the way.
    if (fehlerGemeldet_)
        return;
    fehlerGemeldet_ = true;
    if (fehler_)
        fehler_(grund);
}
