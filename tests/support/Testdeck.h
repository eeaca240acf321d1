#pragma once

#include "catalogue/Kartennamen.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Decks made here for tests and benchmarks: coloured cards with their number and name
// drawn on them, under the file names of the schemes decks come with. No picture of any
// real deck is used.
namespace testsupport {

// The names of the 78 cards in the usual order (the Major Arcana, then Wands, Cups,
// Swords, Pentacles, each ace to king), without ending, in one scheme each.
QStringList riderWaiteNamen();       // "the_fool", "strength", "ace_of_wands", "page_of_wands", "king_of_pentacles"
QStringList thothNamen();            // "the_magus", "adjustment", "lust", "princess_of_disks", "knight_of_disks"
QStringList nummernNamen(int erste); // "00" … "77" or "01" … "78"

// This program's card for place i (0 … 77) of the usual order, written out as the rule
// says it: the trumps as the tradition numbers them, the suits in the usual order, the
// last four of a suit Prinzessin, Prinz, Königin, Ritter.
int ueblicheKarte(int i, kartennamen::Tradition tradition);

// A card picture: its colour, a frame, and the text in large letters.
QImage kartenbild(QSize groesse, const QString& text, QColor farbe);
// The colour test decks give the picture of place i (0 … 77; 78 the back), distinct for each.
QColor deckfarbe(int i);

// Writes one picture per name into the folder (created when needed): name + "." + ending
// in the format, each with the text of its name and the colour of its place. The back, when
// it has a name, is written last with the colour of place 78.
void deckSchreiben(const QString& ordner, const QStringList& namen, const QString& rueckseite, QSize groesse,
                   const char* format = "png", const QString& endung = QStringLiteral("png"));

// Folders of their own for the program's settings and data (XDG_CONFIG_HOME and
// XDG_DATA_HOME) for as long as the object lives; the earlier ones come back after it.
class EigeneDatenordner {
public:
    EigeneDatenordner();
    ~EigeneDatenordner();
    EigeneDatenordner(const EigeneDatenordner&) = delete;
    EigeneDatenordner& operator=(const EigeneDatenordner&) = delete;

    QString daten() const { return daten_.path(); }
    QString einstellungen() const { return einstellungen_.path(); }
    // The folder of the imported decks inside.
    QString decks() const;

private:
    QTemporaryDir daten_;
    QTemporaryDir einstellungen_;
    QByteArray vorherDaten_;
    QByteArray vorherEinstellungen_;
};

} // namespace testsupport
