#pragma once

#include "deck.h"

#include <QColor>
#include <QPainter>

// The vector symbols of the deck. Every one is drawn into the unit box
// (-50..50 on both axes); the caller places and scales it with paint::enterUnitBox.
namespace symbols {

struct Ink {
    QColor fill;
    QColor shine;
    QColor edge;
    QColor accent;
    double edgeWidth = 2.5; // in unit-box units: small pictures need relatively thicker edges
};

Ink suitInk(deck::Suit suit, double edgeWidth);
Ink trumpInk(int trumpNumber, double edgeWidth);

void suit(QPainter& p, deck::Suit suit, const Ink& ink);

// Emblems of the court ranks 11..14: rose, crown, helmet, shield.
void court(QPainter& p, int rank, const Ink& ink);

void trump(QPainter& p, int trumpNumber, const Ink& ink);

} // namespace symbols
