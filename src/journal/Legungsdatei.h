#pragma once

#include "catalogue/Legebild.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the journal knows of one reading file: enough to list it, search it and lay
// its spread, without keeping its document. Plain data, free of widgets, so that
// the reader in the background, the cache and the window all share it.
namespace legungsdatei {

struct Eintrag {
    QString dateiname;    // within the readings folder
    qint64 groesse = 0;   // bytes
    qint64 geaendert = 0; // the file's modification time, ms since the epoch (UTC)
    QDateTime zeitpunkt;  // from the name, else the file's time
    qint64 ordnung = 0;   // zeitpunkt in ms since the epoch: the list's order without time zone arithmetic
    QString thema;        // from the name, else the name without ".rtf"
    bool lesbar = false;  // false: missing rights, no RTF, too large, damaged
    int muster = 0;       // the spread's pattern 1 … katalog::anzahlLegemuster, 0 when the file holds none
    // An own spread's name, empty for a built-in pattern. The definition stays in the file:
    // the list holds thousands of readings, and only "Auf den Tisch" needs it.
    QString eigenesMuster;
    QList<legebild::Belegung> belegungen; // in the file's order
    QByteArray suchtext;                  // the words of theme, text and card names, each once, folded by suchform()
    QString ersteZeile;                   // the text's first line, trimmed, at most 40 characters: a template's title
    QByteArray rohname; // a name in an old Windows encoding: its bytes on disk (dateiname is it decoded); else empty

    bool hatLegebild() const { return muster != 0 || !eigenesMuster.isEmpty(); }
    // The captions of the turned cards in position order, joined by ", ".
    QString karten() const;
};

// Fills zeitpunkt and thema from the name (or the file's time) without reading the file.
void ausNameFuellen(Eintrag& eintrag);

// Reads the file itself: readability, the spread and the text for the search. Runs in
// the background; builds no widget.
void inhaltLesen(Eintrag& eintrag, const QString& pfad);
// The same for a path in the system's bytes, for a name that is no valid UTF-8.
void inhaltLesen(Eintrag& eintrag, const QByteArray& nativerPfad);

// The spread the reading records, read from its file again: with an own spread's whole
// definition, which the entry does not keep. Nothing when the file cannot be read or
// records no spread that makes sense.
std::optional<legebild::Gelegt> legebildLesen(const QByteArray& nativerPfad);

// The form in which text is searched: lower case, "ä ö ü ß" written "ae oe ue ss",
// every run of white space one blank, UTF-8.
QByteArray suchform(QStringView text);

// The distinct words of a text in suchform, in the order they first occur, joined by one
// blank. A search word holds no blank, so it occurs in the text exactly when it occurs in
// this much shorter text.
QByteArray suchwortschatz(QStringView text);

// The words of a search, each in suchform; empty words dropped.
QList<QByteArray> suchwoerter(const QString& suche);

// True when every word occurs in the entry's search text; with the word "umgekehrt", the
// words that name a turned card must name one that lay reversed.
bool passt(const Eintrag& eintrag, const QList<QByteArray>& woerter);

} // namespace legungsdatei
