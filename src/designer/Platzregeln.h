#pragma once

#include "catalogue/Legemuster.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

// Where a position may lie while a spread is designed: on the table and clear of its two
// group frames, as the model demands of every own spread, and on the grid while it is on.
// Plain geometry in twips; the designer window applies it to every drag, step and turn,
// so that no position ever stands where the table could not show it.
namespace platzregeln {

// The grid the seven built-in patterns' places lie on, and the step without it: one pixel
// on the table.
inline constexpr double raster = 120;
inline constexpr double feinschritt = 15;

// What the position covers on the table: its frame and its number label.
QRectF flaeche(const legemuster::Position& p);

// Whether it lies whole on the table and clear of the group frames.
bool erlaubt(const legemuster::Position& p);

// The place nearest to `wunsch` (the frame's top left) where the position may lie as it
// is turned. With a grid (schritt > 1) only places on the grid count; with schritt 1 whole
// twips. Nothing when the position fits nowhere.
std::optional<QPointF> naechsterPlatz(const legemuster::Position& p, QPointF wunsch, double schritt);

// The position turned a quarter about the centre of its frame.
legemuster::Position gedreht(legemuster::Position p);

// Where a new position goes: the first of the built-in places (in the order of the frames
// pos1 … pos9) that no frame of the spread covers yet, then the same columns in the rows
// above, then any free place on the grid, and the middle of the table when every place is
// covered.
QPointF platzFuerNeue(const QList<legemuster::Position>& positionen);

} // namespace platzregeln
