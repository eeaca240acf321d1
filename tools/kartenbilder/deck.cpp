#include "deck.h"

#include <array>

namespace deck {
namespace {

const std::array<const char*, 4> suitNames = {"Kelche", "Scheiben", "Schwerter", "Stäbe"};

// The titles of the numbered cards 2..10 of each suit.
const std::array<std::array<const char*, 9>, 4> titles = {{
    {"Liebe", "Fülle", "Üppigkeit", "Enttäuschung", "Genuss", "Verderbnis", "Trägheit", "Freude", "Sattheit"},
    {"Wechsel", "Arbeit", "Macht", "Quälerei", "Erfolg", "Fehlschlag", "Umsicht", "Gewinn", "Reichtum"},
    {"Frieden", "Kummer", "Waffenruhe", "Niederlage", "Wissenschaft", "Vergeblichkeit", "Einmischung",
     "Grausamkeit", "Untergang"},
    {"Herrschaft", "Tugend", "Vollendung", "Streben", "Sieg", "Tapferkeit", "Schnelligkeit", "Stärke",
     "Unterdrückung"},
}};

const std::array<const char*, 4> courtNames = {"Prinzessin", "Königin", "Prinz", "Ritter"};

const std::array<const char*, 22> trumpCaptions = {
    "0. Der Narr",      "1. Der Magier",   "2. Die Hohepriesterin", "3. Die Herrscherin", "4.. Der Herrscher",
    "5. Der Hierophant", "6. Die Liebenden", "7. Der Wagen",         "8. Ausgleichung",    "9. Der Eremit",
    "10. Glück",        "11. Kraft",       "12. Der Gehängte",      "13. Tod",            "14. Kunst",
    "15. Der Teufel",   "16. Der Turm",    "17. Der Stern",         "18. Der Mond",       "19. Die Sonne",
    "20. Das Aeon",     "21. Das Universum",
};

} // namespace

Card card(int number)
{
    Card c;
    c.number = number;
    if (number >= 57) {
        c.trump = true;
        c.trumpNumber = number - 57;
    } else {
        c.suit = static_cast<Suit>((number - 1) / 14);
        c.rank = (number - 1) % 14 + 1;
    }
    return c;
}

QString caption(int number)
{
    const Card c = card(number);
    if (c.trump)
        return QString::fromUtf8(trumpCaptions[c.trumpNumber]);
    const int s = static_cast<int>(c.suit);
    const QString suit = QString::fromUtf8(suitNames[s]);
    if (c.rank == 1)
        return QStringLiteral("As der ") + suit;
    if (c.rank >= 11)
        return QString::fromUtf8(courtNames[c.rank - 11]) + QStringLiteral(" der ") + suit;
    return QStringLiteral("%1 %2 (%3)").arg(c.rank).arg(suit, QString::fromUtf8(titles[s][c.rank - 2]));
}

QString trumpName(int trumpNumber)
{
    const QString full = QString::fromUtf8(trumpCaptions[trumpNumber]);
    // Strip the number and its full stops ("4.. Der Herrscher" has two).
    int i = 0;
    while (i < full.size() && (full[i].isDigit() || full[i] == u'.' || full[i] == u' '))
        ++i;
    return full.mid(i).toUpper();
}

QString roman(int value)
{
    if (value == 0)
        return QStringLiteral("0");
    static const std::array<std::pair<int, const char*>, 6> parts = {
        {{10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}, {0, ""}}};
    QString out;
    for (const auto& [n, s] : parts)
        while (n > 0 && value >= n) {
            out += QLatin1String(s);
            value -= n;
        }
    return out;
}

Colours suitColours(Suit suit)
{
    switch (suit) {
    case Suit::Cups: // water
        return {QColor(18, 52, 96), QColor(38, 110, 180), QColor(150, 210, 240), QColor(232, 242, 246),
                QColor(40, 160, 160)};
    case Suit::Disks: // earth
        return {QColor(34, 66, 30), QColor(70, 128, 56), QColor(210, 190, 110), QColor(240, 238, 220),
                QColor(150, 110, 50)};
    case Suit::Swords: // air
        return {QColor(70, 62, 20), QColor(205, 165, 40), QColor(250, 236, 160), QColor(246, 244, 230),
                QColor(120, 132, 150)};
    case Suit::Wands: // fire
        return {QColor(90, 20, 14), QColor(196, 58, 30), QColor(252, 180, 80), QColor(250, 238, 222),
                QColor(230, 120, 30)};
    }
    return {};
}

Colours trumpColours(int t)
{
    // Each trump its own sky: the hue walks once round the circle through the arcana.
    const int hue = (250 + t * 360 / 22) % 360;
    return {QColor::fromHsv(hue, 170, 60), QColor(212, 170, 60), QColor(252, 232, 160),
            QColor::fromHsv(hue, 90, 120), QColor::fromHsv((hue + 180) % 360, 120, 230)};
}

} // namespace deck
