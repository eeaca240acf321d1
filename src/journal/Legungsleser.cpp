#include "journal/Legungsleser.h"

#include "journal/Legungscache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

Legungsleser::Legungsleser(QString legungenOrdner, QString dateimuster, QObject* parent)
    : QObject(parent), ordner_(std::move(legungenOrdner)), muster_(std::move(dateimuster)),
      cachedatei_(legungscache::datei(ordner_)), halt_(std::make_shared<std::atomic<bool>>(false))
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
    auto melden = [this](auto aufruf) { QMetaObject::invokeMethod(this, std::move(aufruf), Qt::QueuedConnection); };

    const QDir ordner(ordner_);
    if (!ordner.exists()) {
        melden([this] { beendet({}, false); });
        return;
    }
    // Newest first, so that the top of the list fills first. Files without read rights
    // are listed too: they show as unreadable.
    const QFileInfoList dateien = ordner.entryInfoList(QStringList{muster_}, QDir::Files | QDir::System, QDir::Time);

    bool cacheVeraltet = false;
    if (bekannt.isEmpty()) {
        bekannt = legungscache::laden(cachedatei_);
        cacheVeraltet = bekannt.isEmpty();
    }

    const int gesamt = int(dateien.size());
    QStringList namen;
    QList<legungsdatei::Eintrag> alle, stueck;
    QFileInfoList zuLesen;
    for (const QFileInfo& info : std::as_const(dateien)) {
        const QString name = info.fileName();
        namen << name;
        const auto bekannter = bekannt.constFind(name);
        if (bekannter != bekannt.cend() && bekannter->groesse == info.size()
            && bekannter->geaendert == info.lastModified().toMSecsSinceEpoch()) {
            stueck << *bekannter;
        } else {
            zuLesen << info;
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

    QElapsedTimer seitMeldung;
    seitMeldung.start();
    int fertig = schonDa;
    for (const QFileInfo& info : std::as_const(zuLesen)) {
        if (halt->load())
            return;
        legungsdatei::Eintrag e;
        e.dateiname = info.fileName();
        e.groesse = info.size();
        e.geaendert = info.lastModified().toMSecsSinceEpoch();
        legungsdatei::ausNameFuellen(e);
        legungsdatei::inhaltLesen(e, info.absoluteFilePath());
        stueck << e;
        alle << std::move(e);
        ++fertig;
        // Pieces of a tenth of a second: often enough for the eye, seldom enough for the list.
        if (seitMeldung.elapsed() >= 100 || fertig == gesamt) {
            melden([this, stueck = std::move(stueck), fertig, gesamt] {
                emit gelesen(stueck);
                emit fortschritt(fertig, gesamt);
            });
            stueck.clear();
            seitMeldung.restart();
        }
        cacheVeraltet = true;
    }
    if (halt->load())
        return;
    if (cacheVeraltet)
        legungscache::speichern(cachedatei_, alle);
    melden([this, namen = std::move(namen)] { beendet(namen, true); });
}
