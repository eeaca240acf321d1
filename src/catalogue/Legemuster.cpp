/*
 * Supplies the built-in patterns as values, checks own spreads and builds the texts shown for
 * them. Two constant tables feed eingebautes: one says which number a frame shows in a pattern,
 * the other where that frame stands. Two numberings therefore meet here, the frame's index k and
 * the position's number, and they usually differ. From Muster onward only the number counts.
 * fehler tests an own spread against the table's geometry, using the same rahmen and nummernfeld
 * that describe a position's place.
 */
#include "catalogue/Legemuster.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace legemuster {

namespace {

// The index into nummern is the frame, the value is the number on its label. In "beziehung" the
// row starts 4, 1, 5, so frame 1 shows 4 and frame 2 shows 1.
struct Zeile {
    const char* stamm;
    std::array<int, positionen> nummern; // 0: position unused
};

// One row per pattern, the label captions of pos1 … pos9.
constexpr std::array<Zeile, anzahl> tabelle{{
    {"3karten", {1, 2, 3, 0, 0, 0, 0, 0, 0}},
    {"beziehung", {4, 1, 5, 2, 3, 0, 0, 0, 0}},
    {"absichten", {4, 3, 0, 1, 5, 2, 6, 0, 0}},
    {"blinderfleck", {1, 2, 0, 0, 0, 3, 4, 0, 0}},
    {"fegefeuer", {1, 2, 0, 0, 0, 3, 4, 0, 0}},
    {"kleineskreuz", {1, 4, 0, 0, 0, 2, 3, 0, 0}},
    {"pyramide", {4, 1, 5, 2, 3, 6, 7, 8, 9}},
}};

// Five columns 1200 twips apart, three rows 1800 apart.
constexpr std::array<Platz, positionen> plaetze{{
    {5760, 9240},
    {5760, 7440},
    {5760, 5640},
    {4560, 7440},
    {6960, 7440},
    {4560, 9240},
    {6960, 9240},
    {3360, 9240},
    {8160, 9240},
}};

} // namespace

bool gueltig(int muster) { return muster >= 1 && muster <= anzahl; }

QString dateistamm(int muster) { return gueltig(muster) ? QString::fromLatin1(tabelle[muster - 1].stamm) : QString(); }

// Out-of-range arguments give the same 0 as an unused frame, so benutzt is false for them and no
// index leaves the tables.
int nummer(int muster, int position)
{
    if (!gueltig(muster) || position < 1 || position > positionen)
        return 0;
    return tabelle[muster - 1].nummern[position - 1];
}

bool benutzt(int muster, int position) { return nummer(muster, position) != 0; }

// Unlike nummer this has no soft answer: at() throws std::out_of_range for a position outside 1 to
// 9.
Platz platz(int position) { return plaetze.at(position - 1); }

// An invalid pattern has an empty stem and yields "\texte\leg-.txt", so the pattern should be
// checked beforehand.
QString legendendatei(int muster)
{
    return QStringLiteral("\\texte\\leg-") + dateistamm(muster) + QStringLiteral(".txt");
}

QString vorlagendatei(int muster)
{
    return QStringLiteral("\\texte\\vorlage-") + dateistamm(muster) + QStringLiteral(".txt");
}

QString beschriftungsdatei(int muster) { return QStringLiteral("\\texte\\opt-%1.txt").arg(muster); }

} // namespace legemuster

namespace legemuster {

QRectF Position::rahmen() const
{
    // links and oben stay the top left corner in both cases; turning swaps the sides and so moves
    // the centre.
    return quer ? QRectF(links, oben, rahmenHoehe, rahmenBreite) : QRectF(links, oben, rahmenBreite, rahmenHoehe);
}

QRectF Position::nummernfeld() const
{
    // Upright as on the table: the label's top 15 twips overlap the frame. Across, the same
    // straddle of the lower edge, centred under the turned frame.
    const QRectF r = rahmen();
    // Upright the label starts 1440 below the frame's top and ends at 1695. Across, the frame is
    // 975 high, so the label starts at 975 - 15 = 960 and ends at 1215.
    const double oberkante = quer ? r.bottom() - (rahmenHoehe - nummerAbstand) : r.top() + nummerAbstand;
    return {r.center().x() - rahmenBreite / 2, oberkante, rahmenBreite, nummerHoehe};
}

QString Position::bezeichnung() const
{
    const QString nr = QString::number(nummer);
    return name.isEmpty() ? nr : nr + QStringLiteral(". ") + name;
}

// Searches by number, not by index, so it also works on a list that is not in order. The pointer
// goes into positionen and becomes invalid when that list changes.
const Position* Muster::position(int n) const
{
    for (const Position& p : positionen)
        if (p.nummer == n)
            return &p;
    return nullptr;
}

// An invalid n gives an empty Muster whose eingebaut stays 0, which eigen() reports as an own
// spread.
Muster eingebautes(int n)
{
    Muster m;
    if (!gueltig(n))
        return m;
    m.eingebaut = n;
    for (int k = 1; k <= positionen; ++k) {
        if (!benutzt(n, k))
            continue;
        Position p;
        p.nummer = nummer(n, k);
        p.links = platz(k).links;
        p.oben = platz(k).oben;
        m.positionen << p;
    }
    // The loop ran in frame order, which for pattern 2 gives the numbers 4, 1, 5, 2, 3; sorting
    // restores the number order that Muster promises.
    std::sort(m.positionen.begin(), m.positionen.end(),
              [](const Position& a, const Position& b) { return a.nummer < b.nummer; });
    return m;
}

namespace {

bool hatSteuerzeichen(const QString& text)
{
    // Tabs, CR and LF are control characters; the Unicode line and paragraph separators have
    // categories of their own and need their own test.
    for (const QChar z : text)
        if (z.category() == QChar::Other_Control || z == QChar::LineSeparator || z == QChar::ParagraphSeparator)
            return true;
    return false;
}

std::optional<QString> namensfehler(const QString& name, const QString& wessen)
{
    // size() counts UTF-16 units, so a character such as an emoji uses up at least two of the 60.
    // An empty name passes here; fehler demands one for the spread itself.
    if (name.size() > hoechsteNamenslaenge)
        return QStringLiteral("%1 ist länger als %2 Zeichen.").arg(wessen).arg(hoechsteNamenslaenge);
    if (hatSteuerzeichen(name))
        return QStringLiteral("%1 enthält Steuerzeichen oder Zeilenumbrüche.").arg(wessen);
    return std::nullopt;
}

} // namespace

// Reports the first breach it meets. Values from eingebautes carry no name and fail at once, so
// this check is for own spreads.
std::optional<QString> fehler(const Muster& muster)
{
    if (muster.name.trimmed().isEmpty())
        return QStringLiteral("Das Legemuster hat keinen Namen.");
    if (auto f = namensfehler(muster.name, QStringLiteral("Der Name des Legemusters")))
        return f;
    if (muster.positionen.isEmpty())
        return QStringLiteral("Das Legemuster hat keine Positionen.");
    if (muster.positionen.size() > hoechstePositionen)
        return QStringLiteral("Das Legemuster hat %1 Positionen; erlaubt sind höchstens %2.")
            .arg(muster.positionen.size())
            .arg(hoechstePositionen);
    for (qsizetype i = 0; i < muster.positionen.size(); ++i) {
        const Position& p = muster.positionen[i];
        // Tying the number to the index rules out gaps, duplicates and wrong order in one test: 1,
        // 3 fails at the second place.
        if (p.nummer != i + 1)
            return QStringLiteral("Die Positionen sind nicht der Reihe nach von 1 bis %1 nummeriert "
                                  "(an %2. Stelle steht Nummer %3).")
                .arg(muster.positionen.size())
                .arg(i + 1)
                .arg(p.nummer);
        const QString wessen = QStringLiteral("Der Name von Position %1").arg(p.nummer);
        if (auto f = namensfehler(p.name, wessen))
            return f;
        // Must come before the rectangles, as comparisons with NaN or infinity would make the
        // geometry tests meaningless.
        if (!std::isfinite(p.links) || !std::isfinite(p.oben))
            return QStringLiteral("Position %1 hat keinen gültigen Platz.").arg(p.nummer);
        // Frame and label count as one area. Upright it is 1695 high, so oben may be at most 11070
        // - 1695 = 9375.
        const QRectF flaeche = p.rahmen() | p.nummernfeld();
        if (!tisch.contains(flaeche))
            return QStringLiteral("Position %1 liegt nicht ganz auf dem Tisch.").arg(p.nummer);
        // Touching edges do not intersect: an upright frame may start at 3015, exactly where the
        // legend frame ends.
        if (flaeche.intersects(legendenRahmen) || flaeche.intersects(musterRahmen))
            return QStringLiteral("Position %1 liegt unter dem Rahmen „%2“.")
                .arg(p.nummer)
                .arg(flaeche.intersects(legendenRahmen) ? QStringLiteral("Legende") : QStringLiteral("Legemuster"));
    }
    return std::nullopt;
}

QString vorlagentext(const Muster& muster)
{
    if (!muster.vorlage.trimmed().isEmpty())
        return muster.vorlage;
    QStringList zeilen{muster.name, QString()};
    for (const Position& p : muster.positionen)
        zeilen << p.bezeichnung() + QStringLiteral(": ");
    return zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The empty string after the description becomes a blank line in the join. Lines end in LF here,
// while vorlagentext uses CR LF.
QString legendentext(const Muster& muster)
{
    QStringList teile;
    if (!muster.beschreibung.trimmed().isEmpty())
        teile << muster.beschreibung.trimmed() << QString();
    for (const Position& p : muster.positionen) {
        QString zeile = p.bezeichnung();
        if (!p.bedeutung.trimmed().isEmpty())
            zeile += QStringLiteral(" – ") + p.bedeutung.trimmed();
        teile << zeile;
    }
    return teile.join(QLatin1Char('\n'));
}

} // namespace legemuster
