#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The words by which readers name the cards, beside this deck's own captions: the suits
// and ranks in German and English, and the English names of the Major Arcana in both
// traditions. This deck follows the Thoth tradition (8. Ausgleichung, 11. Kraft; Prinzessin,
// Königin, Prinz, Ritter); a Rider–Waite deck numbers Strength 8 and Justice 11 and has
// Page, Knight, Queen, King. Typing a card and importing the pictures of a deck both read
// this one vocabulary. Every word is given folded (see falten).
namespace kartennamen {

enum class Tradition { RiderWaite, Thoth };

// Lower case, "ä ö ü ß" as "ae oe ue ss", each run of anything but letters and digits one blank,
// no blank at either end: "Königin der Stäbe" → "koenigin der staebe", "the_fool" → "the fool".
QString falten(QStringView text);

// The suits in this deck's order: 0 Kelche, 1 Scheiben, 2 Schwerter, 3 Stäbe.
inline constexpr int anzahlFarben = 4;
// This deck's card number of a suit card, rank 1 (ace) … 14 (Ritter).
int karte(int farbe, int rang);
// The suit a folded word names ("kelche", "cups", "disks", "pentacles", "coins", "wands", …), or -1.
int farbe(QStringView wort);

// The ranks a folded word names, in this deck's numbering 1 … 14, the likeliest first:
// "as", "ace", "3", "drei", "three" one each; "page" and "prinzessin" 11; "knight" both
// 14 (this deck's Ritter) and 13 (a Rider–Waite knight, this deck's Prinz); "king" 14.
QList<int> raenge(QStringView wort);
// The rank of the word in a deck of the given tradition: there "knight" is one card.
int rang(QStringView wort, Tradition tradition);

// Every word of the vocabulary for suit 0 … 3 and for rank 1 … 14, the other way round from
// farbe and raenge: "knight" is among the words of 14 and of 13. Digits are not.
QStringList woerterDerFarbe(int farbe);
QStringList woerterDesRangs(int rang);

// The English names of the Major Arcana, folded, each with the card it is in this deck:
// "the moon" 75; "strength" and "lust" 68 (11. Kraft); "justice" and "adjustment" 65.
struct Trumpfname {
    QString name;
    int karte;
};
const QList<Trumpfname>& trumpfnamen();

// The German names of the Major Arcana that books and decks of the Rider–Waite tradition use
// where this deck's captions say otherwise, folded, each with the card it is in this deck:
// "die gerechtigkeit" 65 (8. Ausgleichung), "die maessigkeit" 71 (14. Kunst), "die welt" 78.
const QList<Trumpfname>& deutscheTrumpfnamen();

// The card a trump number names in a deck of the tradition: 8 is Strength, this deck's
// 11. Kraft, in Rider–Waite and Adjustment, 8. Ausgleichung, in Thoth. 0 outside 0 … 21.
int trumpf(int nummer, Tradition tradition);

// Names of the Major Arcana beyond the English ones above, folded, each with its card in
// this deck: this deck's own German captions ("der narr", "ausgleichung"), those of German
// Rider–Waite decks ("der gaukler", "staerke", "gerechtigkeit", "das gericht") and the short
// words that file names use ("wheel", "hanged"). A leading article may be left out when
// comparing, as with the English ones.
const QList<Trumpfname>& weitereTrumpfnamen();

// The suit a single letter stands for in short file names ("w01", "c12"): "w" Stäbe,
// "c" Kelche, "s" Schwerter, "p" and "d" Scheiben; -1 for anything else.
int farbkuerzel(QStringView wort);

// The rank a folded word names among the files of a deck of the given tradition. As rang,
// but the German "ritter" of such decks is a knight like the English word: this deck's
// Prinz in Rider–Waite, its Ritter in Thoth.
int rangImDeck(QStringView wort, Tradition tradition);

// The tradition a folded word points to, if any: "page", "king", "strength", "justice",
// "judgement" and their German words ("bube", "koenig", "staerke", "gerechtigkeit",
// "gericht") to Rider–Waite; "princess", "prince", "lust", "adjustment", "aeon", "art" and
// "prinzessin", "prinz", "ausgleichung", "kunst" to Thoth.
std::optional<Tradition> traditionDesWorts(QStringView wort);

} // namespace kartennamen
