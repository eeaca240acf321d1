#pragma once

#include <QString>

#include <array>

// The fixed deck: card numbers 1 to 78, their captions, their menus and the
// resource files that belong to each number. Nothing here is a runtime table
// of cards: captions and paths follow from the number.
namespace katalog {

inline constexpr int anzahlKarten = 78;
// The built-in spread patterns, numbered 1 … anzahlLegemuster.
inline constexpr int anzahlLegemuster = 7;

struct Kartenmenue {
    const char* name;    // the menu's object name
    const char* caption; // UTF-8
    int ersteKarte;
    int letzteKarte;
};

// In the order of the menu bar: the Major Arcana first, then the four suits.
const std::array<Kartenmenue, 5>& kartenmenues();

bool gueltig(int kartennummer);

// The caption of card N, as its menu item shows it.
QString beschriftung(int kartennummer);

// Relative resource paths, each beginning with a backslash.
QString grossesBild(int kartennummer); // "\karten\karteN.gif"
QString kleinesBild(int kartennummer); // "\kartens\karteN.gif"
QString kartentext(int kartennummer);  // "\texte\textN.txt"
QString rueckseite();                  // "\kartens\rueckseite.gif"
QString anleitung();                   // "\texte\anleitung.rtf"
QString legungenOrdner();              // "\legungen\"

// The application folder immediately followed by a relative resource path; the
// backslashes become the platform's separator here and nowhere else.
QString ressourcenpfad(const QString& anwendungsordner, const QString& relativ);

} // namespace katalog
