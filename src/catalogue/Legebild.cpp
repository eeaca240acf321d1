/*
 * Carries a recorded spread into a reading's document properties and back, and puts it into words
 * for the reader. On the way out eigenschaftenSetzen writes the pattern and, through
 * positionenText, the cards; on the way in ausEigenschaften parses both halves and gives a spread
 * only when both hold. liste and alternativtext walk the position numbers rather than the cards,
 * so empty positions appear too. The functions share no state, and positionenLesen has to accept
 * whatever positionenText writes, or saved readings lose their spread.
 */
#include "catalogue/Legebild.h"

#include "catalogue/Katalog.h"
#include "catalogue/Legemusterformat.h"
#include "rtf/RtfReader.h"

#include <QStringList>

namespace legebild {

namespace {

constexpr int hoechstePosition = katalog::anzahlKarten; // no pattern has more positions than there are cards

} // namespace

QString positionenText(const QList<Belegung>& belegungen)
{
    QStringList teile;
    teile.reserve(belegungen.size());
    // The last arg call fills %3 and %4 in one go. An upright card puts an empty string into %4,
    // so card 18 face up on position 1 gives "1:18:offen" without a trailing colon.
    for (const Belegung& b : belegungen)
        teile << QStringLiteral("%1:%2:%3%4")
                     .arg(b.position)
                     .arg(b.karte)
                     .arg(b.offen ? QStringLiteral("offen") : QStringLiteral("verdeckt"),
                          b.umgekehrt ? QStringLiteral(":umgekehrt") : QString());
    return teile.join(QLatin1Char(';'));
}

// All or nothing: one bad entry rejects the whole text, so a half-read spread does not reach the
// caller. Spaces around an entry and a trailing semicolon are tolerated: "1:18:offen;
// 2:5:verdeckt;" gives two cards.
std::optional<QList<Belegung>> positionenLesen(const QString& text)
{
    QList<Belegung> ergebnis;
    const QString rein = text.trimmed();
    if (rein.isEmpty())
        return ergebnis;
    QList<int> positionen, karten;
    for (const QString& eintrag : rein.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList teile = eintrag.trimmed().split(QLatin1Char(':'));
        if (teile.size() != 3 && teile.size() != 4)
            return std::nullopt;
        bool okPosition = false, okKarte = false;
        Belegung b;
        b.position = teile[0].toInt(&okPosition);
        b.karte = teile[1].toInt(&okKarte);
        // The text does not say which pattern it belongs to, so the position is held against the
        // general upper bound of 78.
        if (!okPosition || !okKarte || b.position < 1 || b.position > hoechstePosition || !katalog::gueltig(b.karte))
            return std::nullopt;
        if (teile[2] == u"offen")
            b.offen = true;
        else if (teile[2] != u"verdeckt")
            return std::nullopt;
        if (teile.size() == 4) {
            if (teile[3] != u"umgekehrt")
                return std::nullopt;
            b.umgekehrt = true;
        }
        // "1:18:offen;2:18:offen" is refused at its second entry, because card 18 is already in
        // the list.
        if (positionen.contains(b.position) || karten.contains(b.karte))
            return std::nullopt;
        positionen << b.position;
        karten << b.karte;
        ergebnis << b;
    }
    return ergebnis;
}

namespace {

// The result points into aufnahme.belegungen and is good only while that list lives unchanged;
// nullptr means the position is empty.
const Belegung* belegungAuf(const Aufnahme& aufnahme, int position)
{
    for (const Belegung& b : aufnahme.belegungen)
        if (b.position == position)
            return &b;
    return nullptr;
}

// The caption without the underlined letter's marker of its button.
QString ohneKuerzel(QString text)
{
    // A doubled "&&" stands for a real ampersand. It is parked as U+0001 while the single markers
    // are removed, then put back: "&Kopf && Zahl" becomes "Kopf & Zahl".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

// The name of position p of the recorded spread; the built-in patterns name none.
QString positionsname(const Aufnahme& aufnahme, int p)
{
    const legemuster::Position* position = aufnahme.muster.position(p);
    return position ? position->name.trimmed() : QString();
}

} // namespace

QString liste(const Aufnahme& aufnahme)
{
    QStringList zeilen{ohneKuerzel(aufnahme.beschriftung)};
    for (int p = 1; p <= aufnahme.anzahlPositionen; ++p) {
        const Belegung* b = belegungAuf(aufnahme, p);
        const QString was =
            !b         ? QStringLiteral("—")
            : b->offen ? katalog::beschriftung(b->karte) + (b->umgekehrt ? QStringLiteral(" (umgekehrt)") : QString())
                       : QStringLiteral("verdeckt");
        const QString name = positionsname(aufnahme, p);
        // The name and the card go in through one arg call. Chained calls would take a "%3" inside
        // a position's name for a placeholder and put the card there.
        zeilen << (name.isEmpty() ? QStringLiteral("%1. %2").arg(p).arg(was)
                                  : QStringLiteral("%1. %2: %3").arg(p).arg(name, was));
    }
    return zeilen.join(QStringLiteral("\r\n"));
}

QString alternativtext(const Aufnahme& aufnahme)
{
    QStringList teile;
    for (int p = 1; p <= aufnahme.anzahlPositionen; ++p) {
        const Belegung* b = belegungAuf(aufnahme, p);
        const QString was =
            !b         ? QStringLiteral("leer")
            : b->offen ? katalog::beschriftung(b->karte) + (b->umgekehrt ? QStringLiteral(", umgekehrt") : QString())
                       : QStringLiteral("verdeckte Karte");
        const QString name = positionsname(aufnahme, p);
        teile << (name.isEmpty() ? QStringLiteral("Position %1: %2").arg(p).arg(was)
                                 : QStringLiteral("Position %1, %2: %3").arg(p).arg(name, was));
    }
    // Both texts are again filled in together, since the caption and the position names may
    // contain percent signs of their own.
    return QStringLiteral("Legebild „%1“ – %2")
        .arg(ohneKuerzel(aufnahme.beschriftung), teile.join(QStringLiteral("; ")));
}

std::optional<int> musterLesen(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > katalog::anzahlLegemuster)
        return std::nullopt;
    return n;
}

namespace {

// Overwrites the first property of this name where it stands, so the order of the list is kept;
// appends one when there is none.
void setzen(rtf::DocumentProperties& eigenschaften, const QString& name, const QString& wert)
{
    for (rtf::DocumentProperty& e : eigenschaften) {
        if (e.name == name) {
            e.value = wert;
            return;
        }
    }
    eigenschaften.push_back({name, wert});
}

} // namespace

void eigenschaftenSetzen(rtf::DocumentProperties& eigenschaften, const Aufnahme& aufnahme)
{
    const QString definition = QString::fromUtf16(legemusterformat::eigenschaftDefinition) + QLatin1Char('-');
    // This happens before the pattern's kind is looked at, so a reading that changes from an own
    // spread to a built-in pattern loses the old definition as well.
    eigenschaften.removeIf([&](const rtf::DocumentProperty& e) { return e.name.startsWith(definition); });
    // eigen() is true for an empty Muster too, because it tests only for eingebaut being 0;
    // hatMuster is what tells an own spread from no spread.
    const bool eigen = aufnahme.muster.eigen();
    setzen(eigenschaften, QString::fromUtf16(eigenschaftMuster),
           eigen ? QString::fromUtf16(eigenesMuster) : QString::number(aufnahme.muster.eingebaut));
    setzen(eigenschaften, QString::fromUtf16(eigenschaftPositionen), positionenText(aufnahme.belegungen));
    if (eigen)
        eigenschaften << legemusterformat::alsEigenschaften(aufnahme.muster);
}

std::optional<Gelegt> ausEigenschaften(const rtf::DocumentProperties& eigenschaften)
{
    const std::optional<QList<Belegung>> belegungen =
        positionenLesen(rtf::propertyValue(eigenschaften, eigenschaftPositionen));
    // An empty list passes this test: a pattern without cards is a valid spread, unlike an
    // unreadable text.
    if (!belegungen)
        return std::nullopt;
    const QString muster = rtf::propertyValue(eigenschaften, eigenschaftMuster).trimmed();
    // The word has to be tested before musterLesen, which takes numbers alone and would turn
    // "eigen" into nullopt.
    if (muster == QStringView(eigenesMuster)) {
        ui::Result<legemuster::Muster> eigen = legemusterformat::ausEigenschaften(eigenschaften);
        if (!eigen)
            return std::nullopt;
        return Gelegt{std::move(eigen).value(), *belegungen};
    }
    const std::optional<int> n = musterLesen(muster);
    if (!n)
        return std::nullopt;
    return Gelegt{legemuster::eingebautes(*n), *belegungen};
}

} // namespace legebild
