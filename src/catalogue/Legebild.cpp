#include "catalogue/Legebild.h"

#include "catalogue/Katalog.h"

#include <QStringList>

namespace legebild {

namespace {

constexpr int hoechstePosition = 78; // no pattern has more positions than there are cards

} // namespace

QString positionenText(const QList<Belegung>& belegungen)
{
    QStringList teile;
    teile.reserve(belegungen.size());
    for (const Belegung& b : belegungen)
        teile << QStringLiteral("%1:%2:%3")
                     .arg(b.position)
                     .arg(b.karte)
                     .arg(b.offen ? QStringLiteral("offen") : QStringLiteral("verdeckt"));
    return teile.join(QLatin1Char(';'));
}

std::optional<QList<Belegung>> positionenLesen(const QString& text)
{
    QList<Belegung> ergebnis;
    const QString rein = text.trimmed();
    if (rein.isEmpty())
        return ergebnis;
    QList<int> positionen, karten;
    for (const QString& eintrag : rein.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList teile = eintrag.trimmed().split(QLatin1Char(':'));
        if (teile.size() != 3)
            return std::nullopt;
        bool okPosition = false, okKarte = false;
        Belegung b;
        b.position = teile[0].toInt(&okPosition);
        b.karte = teile[1].toInt(&okKarte);
        if (!okPosition || !okKarte || b.position < 1 || b.position > hoechstePosition || !katalog::gueltig(b.karte))
            return std::nullopt;
        if (teile[2] == u"offen")
            b.offen = true;
        else if (teile[2] != u"verdeckt")
            return std::nullopt;
        if (positionen.contains(b.position) || karten.contains(b.karte))
            return std::nullopt;
        positionen << b.position;
        karten << b.karte;
        ergebnis << b;
    }
    return ergebnis;
}

std::optional<int> musterLesen(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 7)
        return std::nullopt;
    return n;
}

} // namespace legebild
