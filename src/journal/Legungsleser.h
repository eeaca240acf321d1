#pragma once

#include "journal/Legungsdatei.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;

// Reads a readings folder in the background: what the cache or the caller already
// knows at once, the rest file by file, newest first. It reports in pieces, so that
// the window fills while the user can already work, and keeps the cache up to date.
// Everything it reports arrives on the thread that owns it.
class Legungsleser : public QObject {
    Q_OBJECT

public:
    Legungsleser(QString legungenOrdner, QObject* parent = nullptr);
    ~Legungsleser() override;

    // Starts reading the folder; the entries known already are taken as they are while
    // their file keeps its size and time. While a pass runs, another one follows it.
    void einlesen(const QHash<QString, legungsdatei::Eintrag>& bekannt);
    bool liest() const { return laeuft_; }

signals:
    void fortschritt(int fertig, int gesamt);
    void gelesen(const QList<legungsdatei::Eintrag>& eintraege);
    // The pass is over; the names are every reading the folder holds now.
    void fertig(const QStringList& namen, bool ordnerDa);

private:
    // One report of the reading thread: entries read, or the end of the pass.
    struct Meldung {
        QList<legungsdatei::Eintrag> eintraege;
        int fertig = 0, gesamt = 0;
        bool ende = false;
        QStringList namen;
        bool ordnerDa = false;
    };

    void starten();
    void durchgang(QHash<QString, legungsdatei::Eintrag> bekannt);
    void annehmen(Meldung meldung);
    void weitergeben();
    void beendet(const QStringList& namen, bool ordnerDa);

    QString ordner_;
    QString cachedatei_;
    QThread* faden_ = nullptr;
    std::shared_ptr<std::atomic<bool>> halt_;
    bool laeuft_ = false;
    bool nochmal_ = false;
    QHash<QString, legungsdatei::Eintrag> naechstesBekannt_;
    // Reports not yet handed on, in their order.
    QList<Meldung> warteschlange_;
    bool weitergabeGeplant_ = false;
};
