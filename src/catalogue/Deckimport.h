#pragma once

#include "catalogue/Deckzuordnung.h"
#include "ui/Result.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <thread>
#include <utility>

// Makes an imported deck of the user's pictures, in the background: each picture read at
// a reduced size, fitted into the viewer's and the table's frames, each also at twice the
// pixels, and written as PNG into a hidden folder in the decks folder, which is renamed
// into place at the very end. A cancelled or failed import leaves nothing behind, and the
// user's pictures are only ever read. A picture that cannot be read does not stop the
// import: its card keeps the built-in picture, and the result names it.
class Deckimport : public QObject {
    Q_OBJECT

public:
    struct Auftrag {
        QString name;
        kartennamen::Tradition tradition = kartennamen::Tradition::RiderWaite;
        // Per picture (0 the back, 1 … 78 the cards), its file as the system names it; empty: none.
        std::array<QByteArray, deckzuordnung::anzahlBilder> quellen;
    };

    struct Ergebnis {
        enum class Art { Fertig, Abgebrochen, Gescheitert };
        Art art = Art::Fertig;
        ui::Failure fehler;                          // why it failed
        QList<std::pair<int, ui::Failure>> unlesbar; // pictures that could not be read, by number
        int bilder = 0;                              // pictures the new deck has
    };

    explicit Deckimport(Auftrag auftrag, QObject* parent = nullptr);
    // Cancels an import still running and waits for it: nothing is left behind.
    ~Deckimport() override;

    // Begins in the background, with that many threads (0: as many as there are
    // processors, at most three). Fails at once when the decks folder cannot take the deck.
    ui::Result<> starten(int faeden = 0);
    // The import ends as soon as the pictures being read are done; beendet follows.
    void abbrechen();
    bool laeuft() const { return laeuft_; }

signals:
    // After each picture; gesamt counts the last step, putting the deck in place, too.
    void fortschritt(int fertig, int gesamt);
    void beendet(const Deckimport::Ergebnis& ergebnis);

private:
    struct Zustand;
    void fertigMelden(const Ergebnis& ergebnis);

    Auftrag auftrag_;
    std::shared_ptr<Zustand> zustand_;
    std::thread leiter_;
    bool laeuft_ = false;
};
