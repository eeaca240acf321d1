#pragma once

#include "catalogue/Legemuster.h"
#include "rtf/DocumentProperties.h"

#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// A spread as it travels inside a saved reading: the pattern and which card lies on
// which of its positions, face up or face down, upright or reversed. The RTF keeps it as two custom
// document properties, which Word and LibreOffice carry along when they save; an own spread
// brings its whole definition along in more of them, so that the reading needs nothing else.
namespace legebild {

// The names of the two document properties.
inline constexpr char16_t eigenschaftMuster[] = u"Velmora-Legemuster";     // "1" to "7", or "eigen"
inline constexpr char16_t eigenschaftPositionen[] = u"Velmora-Positionen"; // see positionenText
// The pattern's value for an own spread, whose definition follows in
// legemusterformat::alsEigenschaften.
inline constexpr char16_t eigenesMuster[] = u"eigen";

struct Belegung {
    int position = 0; // 1 .. the pattern's number of positions
    int karte = 0;    // the catalogue's card number, 1 to 78
    bool offen = false;
    bool umgekehrt = false; // lies turned by half a turn, head down
    friend bool operator==(const Belegung&, const Belegung&) = default;
};

// "1:18:offen;2:5:verdeckt:umgekehrt": one entry per position that holds a card, in the
// given order. A reversed card carries the fourth field "umgekehrt"; an upright one has
// none, so a spread without reversed cards reads as it always did.
QString positionenText(const QList<Belegung>& belegungen);

// The entries of positionenText; nullopt when the text is not of that form (a number out
// of range, a card or a position twice, an unknown word). An empty text is an empty list.
std::optional<QList<Belegung>> positionenLesen(const QString& text);

// "1" .. "7" → the pattern's number; nullopt otherwise.
std::optional<int> musterLesen(const QString& text);

// The spread as the table hands it to the editor: what the editor puts into a reading.
struct Aufnahme {
    legemuster::Muster muster;  // a built-in pattern or an own spread; no positions while none lies on the table
    QString beschriftung;       // the pattern's caption, as its button shows it ("&" before the marked letter)
    int anzahlPositionen = 0;   // the pattern's positions, numbered 1 .. anzahlPositionen
    QList<Belegung> belegungen; // the positions that hold a card, by position
    QImage bild;                // the positions with their cards, at twice the table's pixels
};

// Whether the table had a spread to record.
inline bool hatMuster(const Aufnahme& aufnahme)
{
    return legemuster::gueltig(aufnahme.muster.eingebaut) || !aufnahme.muster.positionen.isEmpty();
}

// The short list below the picture: the caption, then one line per position,
// "1. 18. Der Mond", "2. 5. Ass der Kelche (umgekehrt)", "3. verdeckt", "4. —"; lines
// apart by CR LF, no line break at the end. A face-down card does not tell its orientation.
// A position that has a name says it first: "1. Die Situation: 18. Der Mond".
QString liste(const Aufnahme& aufnahme);

// What a screen reader says for the picture: the pattern and the card on each position,
// with the position's name where it has one.
QString alternativtext(const Aufnahme& aufnahme);

// Puts what the reading keeps of the recorded spread into the properties: the pattern
// ("1" … "7", or "eigen" and the definition of the own spread), the positions. Pieces of
// a definition that an earlier Legebild left are removed first, so that a shorter one
// never ends in a stale piece. Other properties stay as they are.
void eigenschaftenSetzen(rtf::DocumentProperties& eigenschaften, const Aufnahme& aufnahme);

// The spread a reading's properties record: a built-in pattern or the own spread its
// definition describes, and the cards on it.
struct Gelegt {
    legemuster::Muster muster;
    QList<Belegung> belegungen;
};
// Nothing when the two halves do not make sense: no or an unknown pattern, positions that
// are not of positionenText's form, an own spread whose definition is missing, damaged or
// breaks the model's rules.
std::optional<Gelegt> ausEigenschaften(const rtf::DocumentProperties& eigenschaften);

} // namespace legebild
