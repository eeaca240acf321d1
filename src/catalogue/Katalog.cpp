/*
 * Derives a card's caption and resource paths from its number by arithmetic over fixed tables.
 * Numbers 1 to 56 are four suits of 14 cards each, and 57 to 78 are the trumps; the menu ranges,
 * the caption arithmetic and the table order all rest on this layout and must change together. The
 * path functions return backslash paths, which ressourcenpfad turns into real ones.
 */
#include "catalogue/Katalog.h"

#include <QDir>

namespace katalog {

namespace {

constexpr std::array<const char*, 5> kFarben = {"Kelche", "Scheiben", "Schwerter", "Stäbe", ""};

// clang-format off
// Titles of the numbered cards 2 to 10, per suit.
constexpr const char* kTitel[4][9] = {
    {"Liebe", "Fülle", "Üppigkeit", "Enttäuschung", "Genuss", "Verderbnis", "Trägheit", "Freude", "Sattheit"},
    {"Wechsel", "Arbeit", "Macht", "Quälerei", "Erfolg", "Fehlschlag", "Umsicht", "Gewinn", "Reichtum"},
    {"Frieden", "Kummer", "Waffenruhe", "Niederlage", "Wissenschaft", "Vergeblichkeit", "Einmischung",
     "Grausamkeit", "Untergang"},
    {"Herrschaft", "Tugend", "Vollendung", "Streben", "Sieg", "Tapferkeit", "Schnelligkeit", "Stärke",
     "Unterdrückung"},
};

constexpr std::array<const char*, 22> kTrumpf = {
    "0. Der Narr",       "1. Der Magier",   "2. Die Hohepriesterin", "3. Die Herrscherin", "4.. Der Herrscher",
    "5. Der Hierophant", "6. Die Liebenden", "7. Der Wagen",         "8. Ausgleichung",    "9. Der Eremit",
    "10. Glück",         "11. Kraft",        "12. Der Gehängte",     "13. Tod",            "14. Kunst",
    "15. Der Teufel",    "16. Der Turm",     "17. Der Stern",        "18. Der Mond",       "19. Die Sonne",
    "20. Das Aeon",      "21. Das Universum",
};
// clang-format on

QString nummeriert(const char* vorne, int n, const char* hinten)
{
    // The number goes in without leading zeros and without a range check, so the caller has to
    // pass a valid card number.
    return QString::fromUtf8(vorne) + QString::number(n) + QString::fromUtf8(hinten);
}

} // namespace

const std::array<Kartenmenue, 5>& kartenmenues()
{
    static const std::array<Kartenmenue, 5> menues = {{
        {"gr_arkanum", "Großes Arkanum", 57, 78},
        {"kelche", "Kelche", 1, 14},
        {"scheiben", "Scheiben", 15, 28},
        {"schwerter", "Schwerter", 29, 42},
        {"staebe", "Stäbe", 43, 56},
    }};
    return menues;
}

bool gueltig(int kartennummer) { return kartennummer >= 1 && kartennummer <= anzahlKarten; }

QString beschriftung(int n)
{
    if (!gueltig(n))
        return {};
    // Card 57 reads index 0 and card 78 index 21; the check above keeps the index inside the
    // table.
    if (n >= 57)
        return QString::fromUtf8(kTrumpf[n - 57]);
    // Card 31 gives suit 30 / 14 = 2 and rank 30 % 14 + 1 = 3, hence "3 Schwerter (Kummer)", the
    // title coming from column 3 - 2 = 1.
    const int farbe = (n - 1) / 14;
    const int rang = (n - 1) % 14 + 1;
    const QString name = QString::fromUtf8(kFarben[farbe]);
    switch (rang) {
    case 1: return QStringLiteral("As der ") + name;
    case 11: return QStringLiteral("Prinzessin der ") + name;
    case 12: return QStringLiteral("Königin der ") + name;
    case 13: return QStringLiteral("Prinz der ") + name;
    case 14: return QStringLiteral("Ritter der ") + name;
    default:
        return QString::number(rang) + QLatin1Char(' ') + name + QStringLiteral(" (")
               + QString::fromUtf8(kTitel[farbe][rang - 2]) + QLatin1Char(')');
    }
}

QString grossesBild(int n) { return nummeriert("\\karten\\karte", n, ".gif"); }
QString kleinesBild(int n) { return nummeriert("\\kartens\\karte", n, ".gif"); }
QString kartentext(int n) { return nummeriert("\\texte\\text", n, ".txt"); }
QString rueckseite() { return QStringLiteral("\\kartens\\rueckseite.gif"); }
QString anleitung() { return QStringLiteral("\\texte\\anleitung.rtf"); }
QString legungenOrdner() { return QStringLiteral("\\legungen\\"); }

QString ressourcenpfad(const QString& anwendungsordner, const QString& relativ)
{
    QString rest = relativ;
    if (QDir::separator() != QLatin1Char('\\'))
        rest.replace(QLatin1Char('\\'), QDir::separator());
    // No separator is inserted, so the relative path must bring its leading backslash: "/opt/x"
    // and "\texte\text5.txt" give "/opt/x/texte/text5.txt" where the separator is a slash.
    return anwendungsordner + rest;
}

} // namespace katalog
