/*
 * Manages the folders of imported decks and finds the picture to show for a card. ordnerVon turns
 * a name that namensfehler accepts into a path and any other into an empty string, which verwenden
 * and bildpfad take to mean the built-in deck. imGebrauch picks the deck from a choice held for
 * this run or else from the stored setting; verwenden changes both, and umbenennen and loeschen
 * call it once the folder has moved. bildLaden tries the deck in use, falls back to the built-in
 * picture and passes the reason to the one shared Hinweise object.
 */
#include "catalogue/Kartendeck.h"

#include "catalogue/Einstellungen.h"
#include "catalogue/Katalog.h"
#include "ui/AtomicFile.h"
#include "ui/FileRead.h"
#include "ui/PictureLoader.h"
#include "ui/Trash.h"
#include "ui/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kartendeck {

namespace {

constexpr int beschreibungsformat = 1;
constexpr qint64 groessteBeschreibung = 64 * 1024;

// The deck chosen in this run when the setting could not be stored: for this settings file only.
struct Sitzungswahl {
    // The settings file in force when the choice was made; imGebrauch ignores the choice once
    // einstellungen::datei() names another one.
    QString datei;
    QString name;
};
std::optional<Sitzungswahl>& sitzungswahl()
{
    static std::optional<Sitzungswahl> wahl;
    return wahl;
}

QString traditionsname(kartennamen::Tradition t)
{
    return t == kartennamen::Tradition::Thoth ? QStringLiteral("Thoth") : QStringLiteral("Rider-Waite");
}

// An import that ended without finishing leaves its hidden folder; one whose lock nobody
// holds any longer is cleared. A folder without a lock is young (the lock comes right after
// the folder) or left by a crash in between: after a minute it goes too.
void liegengebliebeneEntfernen(const QString& decks)
{
    QDir d(decks);
    // Symbolic links are left out, so that only real folders inside the decks folder are ever
    // candidates for removal.
    const QStringList reste =
        d.entryList({QStringLiteral(".import-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& rest : reste) {
        const QString pfad = decks + QLatin1Char('/') + rest;
        // With O_NOFOLLOW a lock file that is a symbolic link does not open; such a folder is then
        // judged by its age, as if it had no lock.
        const int fd =
            ::open(QFile::encodeName(pfad + QStringLiteral("/.sperre")).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        bool verlassen = false;
        if (fd >= 0) {
            // LOCK_NB makes the call return at once instead of waiting for a running import to
            // end. Getting the lock proves that nobody holds it; closing the descriptor gives it
            // back.
            verlassen = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        } else {
            // Strictly more than 60 seconds: a folder last changed 60 seconds ago stays, one of 61
            // seconds goes.
            verlassen = QFileInfo(pfad).lastModified().secsTo(QDateTime::currentDateTime()) > 60;
        }
        if (verlassen)
            QDir(pfad).removeRecursively();
    }
}

} // namespace

QString eingebautesDeck() { return QStringLiteral("Velmora"); }

QString ordner() { return ui::dataFolder() + QStringLiteral("/decks"); }

// The tests run in order and the first that fails supplies the message. Without `vergeben` only
// the form of the name and the built-in name are tested, which is why ordnerVon and auflisten can
// use this for decks that already exist.
QString namensfehler(const QString& name, const QStringList& vergeben)
{
    // Comes before the comparison with the trimmed text, so that a name of blanks alone is
    // answered with the request for a name and not with the remark about blanks at the ends.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie dem Kartendeck einen Namen.");
    if (name.trimmed() != name)
        return QStringLiteral("Der Name darf nicht mit einem Leerzeichen beginnen oder enden.");
    // size() counts UTF-16 units, so a character outside the basic plane counts as two. 64 units
    // take at most 192 bytes in UTF-8, within the 255 bytes that Linux file systems usually allow
    // for a file name.
    if (name.size() > hoechsteNamenslaenge)
        return QStringLiteral("Der Name darf höchstens %1 Zeichen lang sein.").arg(hoechsteNamenslaenge);
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("Der Name darf nicht mit einem Punkt beginnen.");
    for (const QChar z : name) {
        if (z == u'/' || z == u'\\')
            return QStringLiteral("Der Name darf keinen Schrägstrich („/“ oder „\\“) enthalten.");
        if (z.category() == QChar::Other_Control || z == QChar::LineSeparator || z == QChar::ParagraphSeparator)
            return QStringLiteral("Der Name darf keine Steuerzeichen enthalten.");
    }
    if (name.compare(eingebautesDeck(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("„%1“ heißt schon das eingebaute Kartendeck.").arg(eingebautesDeck());
    for (const QString& v : vergeben)
        if (name.compare(v, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Ein Kartendeck „%1“ gibt es schon.").arg(v);
    return {};
}

// umbenennen, loeschen and the picture functions get a deck's path from here, so a rule dropped
// from namensfehler would let such a name reach the file system.
QString ordnerVon(const QString& name)
{
    if (!namensfehler(name).isEmpty())
        return {};
    return ordner() + QLatin1Char('/') + name;
}

QString beschreibungsdatei() { return QStringLiteral("deck.json"); }

// The deck's name is not written: beschreibungLesen takes it from the folder, so renaming the
// folder leaves nothing in the file to correct.
QByteArray beschreibung(const Deck& deck)
{
    QJsonArray bilder;
    for (const int b : deck.bilder)
        bilder.append(b);
    QJsonObject o;
    o.insert(QStringLiteral("format"), beschreibungsformat);
    o.insert(QStringLiteral("tradition"), traditionsname(deck.tradition));
    o.insert(QStringLiteral("bilder"), bilder);
    return QJsonDocument(o).toJson();
}

ui::Result<Deck> beschreibungLesen(const QString& deckordner)
{
    Deck deck;
    deck.name = QFileInfo(deckordner).fileName();
    const QString datei = deckordner + QLatin1Char('/') + beschreibungsdatei();
    const ui::Result<QByteArray> bytes = ui::readFile(datei, groessteBeschreibung);
    if (!bytes)
        return bytes.failure();
    QJsonParseError fehler{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &fehler);
    const QJsonObject o = doc.object();
    // A missing "format" reads as 0 and is therefore refused like any other number than
    // beschreibungsformat.
    if (fehler.error != QJsonParseError::NoError || !doc.isObject()
        || o.value(QStringLiteral("format")).toInt() != beschreibungsformat)
        return ui::Failure{QStringLiteral("Die Beschreibung des Kartendecks ist beschädigt"), datei,
                           QStringLiteral("Importieren Sie das Deck neu.")};
    // Only the exact text "Thoth" gives Thoth; a missing or different value reads as Rider–Waite
    // and is no error.
    deck.tradition = o.value(QStringLiteral("tradition")).toString() == u"Thoth" ? kartennamen::Tradition::Thoth
                                                                                 : kartennamen::Tradition::RiderWaite;
    for (const QJsonValue v : o.value(QStringLiteral("bilder")).toArray()) {
        // Whatever is not a whole number becomes -1 and drops out with the range test; repeats are
        // dropped too. [3, 0, 3, -4, "x"] leaves 3 and 0, which the sort below turns into 0, 3.
        const int b = v.toInt(-1);
        if (b >= 0 && b <= katalog::anzahlKarten && !deck.bilder.contains(b))
            deck.bilder << b;
    }
    std::sort(deck.bilder.begin(), deck.bilder.end());
    return deck;
}

QList<Deck> auflisten()
{
    const QString decks = ordner();
    liegengebliebeneEntfernen(decks);
    QList<Deck> liste;
    // Without QDir::Hidden the listing passes over the ".import-" folders of imports still under
    // way.
    const QStringList namen = QDir(decks).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : namen) {
        // A folder whose name ordnerVon would refuse could not be chosen, renamed or deleted by
        // that name, so it is not offered.
        if (!namensfehler(name).isEmpty())
            continue;
        ui::Result<Deck> deck = beschreibungLesen(decks + QLatin1Char('/') + name);
        if (deck) {
            liste << *deck;
        } else {
            // A deck with an unreadable description stays in the list, with the reason in fehler,
            // and can still be renamed or deleted since both need only its name.
            Deck kaputt;
            kaputt.name = name;
            kaputt.fehler = deck.failure().message;
            liste << kaputt;
        }
    }
    return liste;
}

QString imGebrauch()
{
    // The choice for this run goes first because it exists only when storing failed, and the file
    // then may still hold the older name.
    if (const std::optional<Sitzungswahl>& wahl = sitzungswahl(); wahl && wahl->datei == einstellungen::datei())
        return wahl->name;
    const QString name = einstellungen::kartendeck();
    // The built-in deck's own name is also refused by namensfehler, so a stored "Velmora" takes
    // this way too, as does a name edited by hand into something impossible.
    if (name.isEmpty() || !namensfehler(name).isEmpty())
        return eingebautesDeck();
    return name;
}

ui::Result<> verwenden(const QString& name)
{
    const QString gewaehlt = ordnerVon(name).isEmpty() ? eingebautesDeck() : name;
    hinweise().vergessen();
    // The earlier choice for this run is dropped before storing; left in place, it would go on
    // hiding a setting that was stored successfully.
    sitzungswahl().reset();
    ui::Result<> gespeichert = einstellungen::setzeKartendeck(gewaehlt);
    if (!gespeichert)
        sitzungswahl() = Sitzungswahl{einstellungen::datei(), gewaehlt};
    return gespeichert;
}

ui::Result<> umbenennen(const QString& alt, const QString& neu)
{
    const QString von = ordnerVon(alt);
    const QString nach = ordnerVon(neu);
    const auto gescheitert = [&](const QString& grund) {
        return ui::Failure{QStringLiteral("Das Kartendeck ließ sich nicht umbenennen."), von, grund};
    };
    if (von.isEmpty())
        return gescheitert(QStringLiteral("Das eingebaute Kartendeck behält seinen Namen."));
    if (nach.isEmpty())
        return gescheitert(namensfehler(neu));
    if (alt == neu)
        return {};
    struct stat status {};
    // lstat also sees a symbolic link whose target is gone. A change of case only, "tarot" to
    // "Tarot", skips this test, because a file system that ignores case would find the deck's own
    // folder under the new name.
    if (::lstat(QFile::encodeName(nach).constData(), &status) == 0 && alt.compare(neu, Qt::CaseInsensitive) != 0)
        return gescheitert(QStringLiteral("Ein Kartendeck „%1“ gibt es schon.").arg(neu));
    // Never over a deck that appeared in the meantime; where the file system cannot promise
    // that, the look just before must do.
    int ergebnis = ::renameat2(AT_FDCWD, QFile::encodeName(von).constData(), AT_FDCWD,
                               QFile::encodeName(nach).constData(), RENAME_NOREPLACE);
    // renameat2 gives EINVAL where the file system does not support RENAME_NOREPLACE; only then is
    // plain rename tried. The errno tested below belongs to whichever call ran last.
    if (ergebnis != 0 && errno == EINVAL)
        ergebnis = ::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData());
    if (ergebnis != 0) {
        if (errno == EEXIST)
            return gescheitert(QStringLiteral("Ein Kartendeck „%1“ gibt es schon.").arg(neu));
        if (errno == ENOENT)
            return gescheitert(QStringLiteral("Das Kartendeck gibt es nicht mehr."));
        return gescheitert(ui::writeErrorText(errno));
    }
    // The setting still holds the old name here, so the comparison works after the rename. A
    // failure returned by verwenden concerns storing the setting; the folder already has its new
    // name.
    if (imGebrauch() == alt)
        return verwenden(neu);
    return {};
}

ui::Result<> loeschen(const QString& name, const QDateTime& zeit)
{
    const QString pfad = ordnerVon(name);
    if (pfad.isEmpty())
        return ui::Failure{QStringLiteral("Das Kartendeck ließ sich nicht löschen."),
                           {},
                           QStringLiteral("Das eingebaute Kartendeck bleibt immer da.")};
    const bool inGebrauch = imGebrauch() == name;
    const ui::Result<QString> weg = ui::moveToTrash(pfad, zeit);
    if (!weg)
        return ui::Failure{QStringLiteral("Das Kartendeck ließ sich nicht löschen."), pfad, weg.failure().detail};
    // As in umbenennen, a failure from here concerns only the setting: the folder is in the trash
    // already.
    if (inGebrauch)
        return verwenden(eingebautesDeck());
    return {};
}

// Builds the path without looking whether the file exists or the card number is in range. For an
// imported deck, Gross with card 57 gives "karten/karte57.png" in the deck's folder, Klein the
// same name under "kartens".
QString bildpfad(const QString& anwendungsordner, const QString& deck, Kartenbild bild)
{
    const QString deckordner = ordnerVon(deck);
    if (deckordner.isEmpty()) {
        switch (bild.art) {
        case Bildart::Gross: return katalog::ressourcenpfad(anwendungsordner, katalog::grossesBild(bild.karte));
        case Bildart::Klein: return katalog::ressourcenpfad(anwendungsordner, katalog::kleinesBild(bild.karte));
        case Bildart::Rueckseite: return katalog::ressourcenpfad(anwendungsordner, katalog::rueckseite());
        }
    }
    switch (bild.art) {
    case Bildart::Gross: return deckordner + QStringLiteral("/karten/karte%1.png").arg(bild.karte);
    case Bildart::Klein: return deckordner + QStringLiteral("/kartens/karte%1.png").arg(bild.karte);
    case Bildart::Rueckseite: break;
    }
    return deckordner + QStringLiteral("/kartens/rueckseite.png");
}

QString bildpfad(const QString& anwendungsordner, Kartenbild bild)
{
    return bildpfad(anwendungsordner, imGebrauch(), bild);
}

ui::Result<QPixmap> bildLaden(const QString& anwendungsordner, Kartenbild bild, qreal devicePixelRatio,
                              ui::PictureLoader* lader)
{
    const auto laden = [&](const QString& pfad) {
        return lader ? lader->load(pfad, devicePixelRatio) : ui::loadPicture(pfad, devicePixelRatio);
    };
    const QString deck = imGebrauch();
    const QString deckordner = ordnerVon(deck);
    const QString eingebaut = bildpfad(anwendungsordner, eingebautesDeck(), bild);
    if (deckordner.isEmpty())
        return laden(eingebaut);
    ui::Result<QPixmap> eigenes = laden(bildpfad(anwendungsordner, deck, bild));
    if (eigenes)
        return eigenes;
    // Only a failure costs a look at the description: a picture the deck never had is no fault.
    std::optional<ui::Failure> grund = eigenes.failure();
    if (QFile::exists(deckordner)) {
        const ui::Result<Deck> beschreibung = beschreibungLesen(deckordner);
        // Card 12 missing from the list means that the import had no such picture, so the reason
        // is dropped and no notice follows. When the description itself cannot be read the reason
        // stays.
        if (beschreibung && !beschreibung->bilder.contains(bildnummer(bild)))
            grund.reset();
    } else {
        // Replaces the failure of the single picture, since the missing folder is the real cause.
        grund = ui::Failure{QStringLiteral("Das Kartendeck „%1“ ist nicht mehr da.").arg(deck), deckordner,
                            QStringLiteral("Den Ordner gibt es nicht mehr.")};
    }
    ui::Result<QPixmap> ersatz = laden(eingebaut);
    // A notice says that built-in pictures are shown instead, so it is sent only when one was
    // loaded; otherwise the caller gets the failure of the built-in picture.
    if (ersatz && grund)
        hinweise().bildErsetzt(deck, *grund);
    return ersatz;
}

void Hinweise::bildErsetzt(const QString& deck, const ui::Failure& grund)
{
    if (gemeldet_ == deck)
        return;
    // Set before the signal goes out: a directly connected slot runs inside emit, and if it loads
    // further pictures of this deck they must not raise a second notice.
    gemeldet_ = deck;
    // Decides between two texts: choose another deck when the folder is gone, import again when
    // only pictures fail.
    const bool ganzWeg = !QFile::exists(ordnerVon(deck));
    const QString text =
        ganzWeg ? QStringLiteral("Das Kartendeck „%1“ ist nicht mehr da. Das Programm zeigt an seiner Stelle seine "
                                 "eigenen Bilder.\n\nWählen Sie unter „Kartenlegen“ → „Kartendeck …“ ein anderes "
                                 "Deck, oder importieren Sie es neu.")
                      .arg(deck)
                : QStringLiteral("Einige Bilder des Kartendecks „%1“ fehlen oder sind beschädigt. An ihrer Stelle "
                                 "zeigt das Programm seine eigenen Bilder.\n\nImportieren Sie das Deck unter "
                                 "„Kartenlegen“ → „Kartendeck …“ neu, um das zu beheben.")
                      .arg(deck);
    QString details =
        QStringLiteral("Zuerst betroffen: ") + QDir::toNativeSeparators(grund.file) + QLatin1Char('\n') + grund.message;
    if (!grund.detail.isEmpty())
        details += QStringLiteral(": ") + grund.detail;
    emit bilderErsetzt(text, details);
}

Hinweise& hinweise()
{
    // As long as the program: the windows come and go, and every one may load pictures.
    static Hinweise h;
    return h;
}

} // namespace kartendeck
