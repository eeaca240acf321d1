#include "journal/Sortierung.h"

#include "journal/Legungsliste.h"
#include "ui/Settings.h"

#include <QSettings>

#include <algorithm>
#include <numeric>
#include <vector>

namespace sortierung {

namespace {

const QString schluesselSpalte = QStringLiteral("legungen/sortierspalte");
const QString schluesselAbsteigend = QStringLiteral("legungen/absteigend");

} // namespace

QList<int> ordnen(const QList<legungsdatei::Eintrag>& eintraege, const Wahl& wahl,
                  const std::function<QString(const legungsdatei::Eintrag&, int)>& text)
{
    QList<int> folge(eintraege.size());
    std::iota(folge.begin(), folge.end(), 0);
    if (wahl.spalte == Legungsliste::Datum) {
        if (wahl.reihenfolge == Qt::AscendingOrder)
            std::reverse(folge.begin(), folge.end());
        return folge;
    }
    // The keys once per entry, not once per comparison.
    std::vector<QByteArray> schluessel;
    schluessel.reserve(std::size_t(eintraege.size()));
    for (const legungsdatei::Eintrag& e : eintraege)
        schluessel.push_back(legungsdatei::suchform(text(e, wahl.spalte)));
    const bool auf = wahl.reihenfolge == Qt::AscendingOrder;
    // Stable: equal texts keep the entries' own order, newest first.
    std::stable_sort(folge.begin(), folge.end(), [&](int a, int b) {
        const QByteArray& x = schluessel[std::size_t(a)];
        const QByteArray& y = schluessel[std::size_t(b)];
        return auf ? x < y : y < x;
    });
    return folge;
}

Wahl gemerkt()
{
    const QSettings einstellungen(ui::settingsFile(), QSettings::IniFormat);
    bool zahl = false;
    const int spalte = einstellungen.value(schluesselSpalte).toInt(&zahl);
    if (!zahl || spalte < 0 || spalte >= Legungsliste::AnzahlSpalten)
        return anfang;
    const bool absteigend = einstellungen.value(schluesselAbsteigend, true).toBool();
    return {spalte, absteigend ? Qt::DescendingOrder : Qt::AscendingOrder};
}

void merken(const Wahl& wahl)
{
    QSettings einstellungen(ui::settingsFile(), QSettings::IniFormat);
    einstellungen.setValue(schluesselSpalte, wahl.spalte);
    einstellungen.setValue(schluesselAbsteigend, wahl.reihenfolge == Qt::DescendingOrder);
    einstellungen.sync();
}

} // namespace sortierung
