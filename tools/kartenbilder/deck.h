#pragma once

#include <QColor>
#include <QString>

// The deck's catalogue as far as the pictures need it: which card a number is,
// what its title band says, and the colours of its element.
namespace deck {

enum class Suit { Cups, Disks, Swords, Wands };

struct Card {
    int number = 0; // 1..78
    bool trump = false;
    Suit suit = Suit::Cups;
    int rank = 0;        // 1 ace, 2..10, 11 princess, 12 queen, 13 prince, 14 knight
    int trumpNumber = 0; // 0..21
};

Card card(int number);

// The caption the catalogue gives the card, e.g. "2 Kelche (Liebe)".
QString caption(int number);

// What the title band of a trump carries: its name without the number, in capitals.
QString trumpName(int trumpNumber);
QString roman(int value); // 0 stays "0", as on the Fool

struct Colours {
    QColor dark;   // frame and title band
    QColor main;   // the symbols
    QColor light;  // highlights on the symbols
    QColor paper;  // the field the symbols stand on
    QColor accent; // a second colour for details
};

Colours suitColours(Suit suit);
Colours trumpColours(int trumpNumber);

} // namespace deck
