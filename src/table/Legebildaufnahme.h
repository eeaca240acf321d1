#pragma once

#include "catalogue/Legebild.h"

#include <QImage>
#include <QList>
#include <QString>

// The picture of a spread that goes into a reading: the used positions of a
// pattern as the table shows them, light grey frames on the table's grey with
// their numbers below, and on each frame the card that lies there, face up or
// face down, centred; a crossing position's frame and its card turned across.
// Drawn from the card pictures at twice their pixels, so that it prints sharp;
// the picture's device pixel ratio is 2.
namespace legebild {

struct GelegteKarte {
    int rahmen = 0; // the frame pos1 … pos9 it lies on
    int karte = 0;  // 1 … 78
    bool offen = false;
    bool umgekehrt = false; // a face-up card is drawn turned by half a turn
};

// Pattern `muster`'s frames and the cards on them. Card pictures come from the
// application folder; one that cannot be read leaves its frame showing the back's
// place empty rather than failing the whole picture.
QImage zeichnen(int muster, const QList<GelegteKarte>& karten, const QString& anwendungsordner);

// The same for any spread, the cards by the numbers of their positions, drawn in the
// order given: a card across another comes after it.
QImage zeichnen(const legemuster::Muster& muster, const QList<Belegung>& karten, const QString& anwendungsordner);

} // namespace legebild
