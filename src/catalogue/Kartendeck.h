#pragma once

#include "catalogue/Kartennamen.h"
#include "ui/Result.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace ui {
class PictureLoader;
}

// The decks whose pictures the windows show. A deck is a set of pictures for the 78 cards
// and the back; the meanings, captions and numbers stay this program's, for they belong to
// the card, not to its picture. The program's own deck is built in; imported decks live
// one folder each in ${XDG_DATA_HOME:-~/.local/share}/velmora/decks/<name>/, laid out as
// the application folder lays out the built-in pictures (karten/karteN.png and
// kartens/karteN.png, kartens/rueckseite.png, each also as @2x), with a description
// (deck.json) of what was imported. The deck in use is a setting.
namespace kartendeck {

// The built-in deck's name, in the list and as the setting's default.
QString eingebautesDeck();

// The folder of the imported decks.
QString ordner();

inline constexpr int hoechsteNamenslaenge = 64;

// Why the name cannot be a deck's, in German; empty when it can. A deck's name is its
// folder's name inside the decks folder, so that no name leads anywhere else: no "/" or
// "\", no control character, no dot at its start (hidden folders are imports under way,
// and "." and ".." lead elsewhere), no blank at either end, at most 64 characters, and
// neither the built-in deck's name nor one of `vergeben`, whatever the case.
QString namensfehler(const QString& name, const QStringList& vergeben = {});

// The folder of the imported deck of that name; empty for the built-in deck or a name
// that could not be one.
QString ordnerVon(const QString& name);

// What an imported deck holds, as its description says.
struct Deck {
    QString name;
    QList<int> bilder; // its pictures: 0 the back, 1 … 78 the cards
    kartennamen::Tradition tradition = kartennamen::Tradition::RiderWaite;
    QString fehler; // why it cannot be read, when it cannot
};

// The description's file name inside a deck's folder.
QString beschreibungsdatei();
QByteArray beschreibung(const Deck& deck);
ui::Result<Deck> beschreibungLesen(const QString& deckordner);

// The imported decks, by name. What imports left behind that never finished (the program
// was killed) is cleared away here, never while an import still runs.
QList<Deck> auflisten();

// The deck in use: the setting's name when it is a deck's name, otherwise the built-in
// deck. Whether its folder is there shows when its pictures are loaded.
QString imGebrauch();
// Makes the deck the one in use. When the setting cannot be stored the deck is still in
// use until the program ends, and the failure says so.
ui::Result<> verwenden(const QString& name);
// Renames an imported deck's folder; never over another one. The setting follows when it
// is the deck in use.
ui::Result<> umbenennen(const QString& alt, const QString& neu);
// Moves an imported deck's folder into the desktop's trash, from where a file manager puts
// it back. The built-in deck is used again if it was the deck in use.
ui::Result<> loeschen(const QString& name, const QDateTime& zeit);

// One picture of a deck.
enum class Bildart { Gross, Klein, Rueckseite };
struct Kartenbild {
    Bildart art;
    int karte = 0;
};
inline Kartenbild grossesBild(int kartennummer) { return {Bildart::Gross, kartennummer}; }
inline Kartenbild kleinesBild(int kartennummer) { return {Bildart::Klein, kartennummer}; }
inline Kartenbild rueckseite() { return {Bildart::Rueckseite, 0}; }
// Where the picture is in the description's numbering: 0 the back, otherwise the card.
inline int bildnummer(Kartenbild bild) { return bild.art == Bildart::Rueckseite ? 0 : bild.karte; }

// The file of the picture in the deck: the built-in deck's in the application folder
// (karten/karteN.gif …), an imported deck's in its folder (karten/karteN.png …).
QString bildpfad(const QString& anwendungsordner, const QString& deck, Kartenbild bild);
// The same in the deck in use.
QString bildpfad(const QString& anwendungsordner, Kartenbild bild);

// The picture of the deck in use, through the loader when one is given (it shares what it
// decoded last). A picture the deck was imported without is the built-in one. So is one
// that is missing or damaged, and then hinweise() is told, so that the user learns it
// once. Fails only when the built-in picture fails too, with that failure.
ui::Result<QPixmap> bildLaden(const QString& anwendungsordner, Kartenbild bild, qreal devicePixelRatio,
                              ui::PictureLoader* lader = nullptr);

// Tells whoever shows messages that pictures of a deck could not be shown: once for each
// deck, until another deck is chosen.
class Hinweise : public QObject {
    Q_OBJECT

public:
    void bildErsetzt(const QString& deck, const ui::Failure& grund);
    // The next failing picture is told again.
    void vergessen() { gemeldet_.clear(); }

signals:
    // A German text for a message box, and the first failure in more words.
    void bilderErsetzt(const QString& text, const QString& details);

private:
    QString gemeldet_;
};

Hinweise& hinweise();

} // namespace kartendeck
