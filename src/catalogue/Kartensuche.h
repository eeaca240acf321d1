#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Finding a card by what a reader types: its caption or any word of it, its number in
// digits or Roman numerals, suit and rank in either order, and the English and German
// names of both traditions (the vocabulary of catalogue/Kartennamen.h). Typing shows the
// matches keystroke by keystroke, so a word that is only begun counts as well.
namespace kartensuche {

// Only this many characters of the typed text are looked at: no card's name is near as
// long, and a pasted megabyte costs no more than a line.
inline constexpr qsizetype hoechsteZeichen = 200;

// The cards the text names, best first; empty when it names none. See Kartensuche.cpp
// for the order.
QList<int> suchen(QStringView eingabe);

// The Roman numeral of 1 … 39 ("XVIII"), empty otherwise.
QString roemisch(int zahl);

} // namespace kartensuche
