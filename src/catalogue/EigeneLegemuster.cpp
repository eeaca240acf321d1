/*
 * Keeps the user's spreads as JSON files in one folder and holds nothing in memory between calls:
 * a listing reads the folder afresh, and callers pass that list to the name lookups. Reading turns
 * a path into an entry holding either a spread or the reason it cannot be used. Writing goes
 * through one function, which checks rules and size, makes the folder, picks a path if none is
 * given and writes atomically. Taking in a foreign spread joins both halves: list, look for the
 * same content, then the same name, ask if needed, save.
 */
#include "catalogue/EigeneLegemuster.h"

#include "catalogue/Legemusterformat.h"
#include "ui/AtomicFile.h"
#include "ui/FileRead.h"
#include "ui/Platform.h"
#include "ui/XdgFolders.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace eigenelegemuster {

namespace {

// A file name from the spread's name: letters, digits, blanks and dashes as they are,
// anything else an underscore, so that no name can reach outside the folder.
QString dateinameFuer(const QString& name)
{
    // Works on single UTF-16 units, so a character outside the basic plane becomes two
    // underscores. "Liebe & Beruf" gives "Liebe _ Beruf".
    QString stamm;
    for (const QChar z : name.trimmed())
        stamm += z.isLetterOrNumber() || z == QLatin1Char(' ') || z == QLatin1Char('-') ? z : QLatin1Char('_');
    if (stamm.isEmpty() || stamm.startsWith(QLatin1Char('.')))
        stamm.prepend(QStringLiteral("legemuster"));
    return stamm;
}

// Different names can give the same stem: "A/B" and "A?B" both become "A_B", so the second spread
// goes to "A_B (2).json". The name inside the file is not touched by this.
QString freieDatei(const QString& name)
{
    const QString stamm = ordner() + QLatin1Char('/') + dateinameFuer(name);
    QString pfad = stamm + QStringLiteral(".json");
    for (int i = 2; QFileInfo::exists(pfad); ++i)
        pfad = stamm + QStringLiteral(" (%1).json").arg(i);
    return pfad;
}

QString sortierform(const QString& text)
{
    // Lower case comes first, so the small umlauts are the only ones to replace: "Öffnung" becomes
    // "oeffnung" and sorts before "Ordnung".
    QString s = text.toLower();
    s.replace(QChar(0xE4), QStringLiteral("ae"));
    s.replace(QChar(0xF6), QStringLiteral("oe"));
    s.replace(QChar(0xFC), QStringLiteral("ue"));
    s.replace(QChar(0xDF), QStringLiteral("ss"));
    return s;
}

} // namespace

QString ordner() { return ui::dataFolder() + QStringLiteral("/legemuster"); }

QString Eintrag::anzeigename() const { return muster ? muster->name : QFileInfo(datei).fileName(); }

Eintrag lesen(const QString& pfad)
{
    // Starts with neither spread nor reason; each way out below fills exactly one of the two,
    // which lesbar() relies on.
    Eintrag e{pfad, std::nullopt, {}};
    QFile datei;
    switch (ui::openRegularFile(datei, pfad)) {
    case ui::OpenedFile::Regular: break;
    case ui::OpenedFile::NotRegular: e.grund = QStringLiteral("Das ist keine gewöhnliche Datei."); return e;
    case ui::OpenedFile::Failed: e.grund = QStringLiteral("Die Datei lässt sich nicht lesen."); return e;
    }
    // One byte more than allowed is enough to know that it is too large.
    const QByteArray bytes = datei.read(legemuster::hoechsteGroesse + 1);
    // The size is not compared here: an oversized file arrives with one byte more than the limit,
    // and refusing it is left to the parser.
    ui::Result<legemuster::Muster> muster = legemusterformat::lesen(bytes);
    if (!muster)
        e.grund = muster.failure().detail;
    else
        e.muster = std::move(muster).value();
    return e;
}

QList<Eintrag> auflisten()
{
    QDir dir(ordner());
    if (!dir.exists()) {
        // The first time: the folder with the example. A folder that cannot be made lists nothing.
        if (QDir().mkpath(ordner()))
            (void)speichern(keltischesKreuz());
    }
    QList<Eintrag> eintraege;
    // QDir::System also lists pipes and broken links, so they show up as unusable entries with a
    // reason instead of vanishing. The order by name is what the stable sort below keeps for equal
    // names.
    const QStringList namen =
        dir.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QString& name : namen) {
        // Leftovers of an interrupted atomic write are no spreads of the user's and are not
        // listed, not even as unusable.
        if (!ui::targetOfUnfinishedWrite(name).isEmpty())
            continue;
        eintraege << lesen(dir.filePath(name));
    }
    QCollator vergleich{QLocale(QLocale::German)};
    vergleich.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(eintraege.begin(), eintraege.end(), [&](const Eintrag& a, const Eintrag& b) {
        // Decided before any name is compared, so usable entries form one block and the unusable
        // ones, sorted by file name, follow.
        if (a.lesbar() != b.lesbar())
            return a.lesbar();
        return vergleich.compare(sortierform(a.anzeigename()), sortierform(b.anzeigename())) < 0;
    });
    return eintraege;
}

std::optional<QString> speicherhindernis(const legemuster::Muster& muster)
{
    if (std::optional<QString> grund = legemuster::fehler(muster))
        return grund;
    // Measured on a copy with eingebaut at 0, just as speichern writes it, so the size checked is
    // the size of the file.
    legemuster::Muster eigen = muster;
    eigen.eingebaut = 0;
    const qsizetype groesse = legemusterformat::alsDatei(eigen).size();
    // The size shown is rounded up, so that one byte too many does not read as the permitted size:
    // 65537 bytes give (65537 + 1023) / 1024 = 65 KB, not 64.
    if (groesse > legemuster::hoechsteGroesse)
        return QStringLiteral("Als Datei wäre das Legemuster %1 KB groß; erlaubt sind höchstens %2 KB. Kürzen Sie "
                              "Beschreibung, Vorlage oder Bedeutungen.")
            .arg((groesse + 1023) / 1024)
            .arg(legemuster::hoechsteGroesse / 1024);
    return std::nullopt;
}

ui::Result<QString> speichern(const legemuster::Muster& muster, const QString& datei)
{
    // A file over the limit would be written and then refused by every reader.
    if (const std::optional<QString> grund = speicherhindernis(muster))
        return ui::Failure{QStringLiteral("Das Legemuster kann nicht gespeichert werden"), datei, *grund};
    if (!QDir().mkpath(ordner()))
        return ui::Failure{QStringLiteral("Das Legemuster kann nicht gespeichert werden"), ordner(),
                           QStringLiteral("Der Ordner lässt sich nicht anlegen.")};
    // A given path is kept even if the spread has been renamed, so file name and spread name may
    // differ; lists show the name from inside the file.
    const QString ziel = datei.isEmpty() ? freieDatei(muster.name) : datei;
    legemuster::Muster eigen = muster;
    eigen.eingebaut = 0;
    if (ui::Result<> geschrieben = ui::writeAtomically(ziel, legemusterformat::alsDatei(eigen)); !geschrieben)
        return geschrieben.failure();
    return ziel;
}

ui::Result<> loeschen(const QString& datei)
{
    // A file that is already gone counts as deleted; it is a failure only if the file is still
    // there after the attempt.
    QFile f(datei);
    if (!f.remove() && f.exists())
        return ui::Failure{QStringLiteral("Das Legemuster kann nicht gelöscht werden"), datei, f.errorString()};
    return {};
}

std::optional<Eintrag> mitNamen(const QList<Eintrag>& eintraege, const QString& name)
{
    // Unusable entries have no spread name and are passed over, so their file names never block a
    // name. Blanks at either end do not make names different.
    for (const Eintrag& e : eintraege)
        if (e.muster && e.muster->name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return e;
    return std::nullopt;
}

QString freierName(const QList<Eintrag>& eintraege, const QString& name)
{
    const QString rein = name.trimmed();
    if (!mitNamen(eintraege, rein))
        return rein;
    // Ends because the list is finite and each number gives a new candidate. The stem is cut from
    // the full name each time, as a longer number leaves less room: with a limit of 60, " (2)"
    // leaves 56 characters and " (10)" leaves 55.
    for (int i = 2;; ++i) {
        const QString anhang = QStringLiteral(" (%1)").arg(i);
        // Otherwise "Beide behalten" and a copy of a long name would end in a name the model refuses.
        QString stamm = rein.left(legemuster::hoechsteNamenslaenge - anhang.size());
        // The cut may fall inside a surrogate pair; the lone first half would be no valid
        // character, so it goes too.
        if (stamm.size() < rein.size() && !stamm.isEmpty() && stamm.back().isHighSurrogate())
            stamm.chop(1);
        const QString kandidat = stamm.trimmed() + anhang;
        if (!mitNamen(eintraege, kandidat))
            return kandidat;
    }
}

ui::Result<std::optional<QString>> aufnehmen(const legemuster::Muster& muster, ui::MessageBoxes& fragen)
{
    legemuster::Muster neu = muster;
    neu.eingebaut = 0;
    // On first use this also creates the folder with the example, which then takes part in both
    // comparisons below.
    const QList<Eintrag> eintraege = auflisten();
    // The whole list is searched for equal content before names matter, so importing the same
    // spread twice neither asks nor writes.
    for (const Eintrag& e : eintraege)
        if (e.muster && *e.muster == neu)
            return std::optional<QString>(e.datei);
    const std::optional<Eintrag> gleichnamig = mitNamen(eintraege, neu.name);
    QString datei;
    if (gleichnamig) {
        const QString frei = freierName(eintraege, neu.name);
        // The values are the places of the buttons in the list passed below; both must keep the
        // same order.
        enum { Ersetzen, BeideBehalten, Abbrechen };
        const int antwort = fragen.choose(
            QStringLiteral("Abfrage"),
            QStringLiteral("Es gibt schon ein eigenes Legemuster „%1“.\r\n\r\nSoll das neue es ersetzen, sollen "
                           "beide bleiben (das neue heißt dann „%2“), oder wollen Sie abbrechen?")
                .arg(gleichnamig->muster->name, frei),
            {QStringLiteral("Ersetzen"), QStringLiteral("Beide behalten"), QStringLiteral("Abbrechen")}, BeideBehalten,
            Abbrechen);
        // Replacing reuses the old file's path. Keeping both leaves the path empty, so speichern
        // picks a new file after the changed name. Cancelling is a success without a value, which
        // callers must tell apart from a failure.
        if (antwort == Ersetzen)
            datei = gleichnamig->datei;
        else if (antwort == BeideBehalten)
            neu.name = frei;
        else
            return std::optional<QString>();
    }
    ui::Result<QString> geschrieben = speichern(neu, datei);
    if (!geschrieben)
        return geschrieben.failure();
    return std::optional<QString>(*geschrieben);
}

legemuster::Muster keltischesKreuz()
{
    using legemuster::Position;
    legemuster::Muster m;
    m.name = QStringLiteral("Keltisches Kreuz");
    m.beschreibung =
        QStringLiteral("Das Keltische Kreuz ist die bekannteste große Legung. Das Kreuz in der Mitte zeigt die Lage: "
                       "die Situation, was sie kreuzt, ihre Wurzel, das Vergangene, das Bewusste und das Kommende. "
                       "Der Stab rechts daneben wird von unten nach oben gelesen und führt zum Ergebnis.");
    // The cross in the middle columns of the pattern area, the staff at its right edge.
    const struct {
        // Plain char texts in UTF-8, hence fromUtf8 below; read as Latin-1, "Ängste" would be
        // garbled. The value oben grows downwards: the staff, read from bottom to top, runs 9240,
        // 7440, 5640, 3840 in steps of 1800.
        const char* name;
        const char* bedeutung;
        double links, oben;
        bool quer;
    } plaetze[] = {
        {"Die Situation", "Worum es geht, die Lage im Augenblick.", 4560, 7440, false},
        {"Das Hindernis", "Was die Lage kreuzt: die Kraft, die hemmt oder herausfordert.", 4320, 7680, true},
        {"Die Grundlage", "Die Wurzel der Frage, was im Unbewussten wirkt.", 4560, 9240, false},
        {"Die Vergangenheit", "Was gerade vergeht und noch nachwirkt.", 3360, 7440, false},
        {"Das Bewusste", "Was man anstrebt oder vor Augen hat.", 4560, 5640, false},
        {"Die nahe Zukunft", "Was als Nächstes kommt.", 5760, 7440, false},
        {"Die eigene Haltung", "Wie man selbst zur Frage steht.", 8160, 9240, false},
        {"Die Umgebung", "Andere Menschen und äußere Einflüsse.", 8160, 7440, false},
        {"Hoffnungen und Ängste", "Was man erhofft oder fürchtet.", 8160, 5640, false},
        {"Das Ergebnis", "Wohin der Weg führt, wenn nichts sich ändert.", 8160, 3840, false},
    };
    // Raised before use, so positions count from 1 in the order of the table; moving a row
    // renumbers the spread.
    int nummer = 0;
    for (const auto& p : plaetze)
        m.positionen << Position{++nummer, QString::fromUtf8(p.name), QString::fromUtf8(p.bedeutung), p.links, p.oben,
                                 p.quer};
    return m;
}

} // namespace eigenelegemuster
