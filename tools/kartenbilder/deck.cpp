/*
 * Turns a running card number into suit and rank or trump number, and supplies the title text and
 * colours that go with them. Numbers 1 to 56 are four suits of fourteen, and 57 to 78 are trumps 0
 * to 21; card() and trumpName() must agree on that offset. No state is kept between calls.
 */
#include "deck.h"

#include "catalogue/Katalog.h"

#include <array>

namespace deck {

Card card(int number)
{
    Card c;
    c.number = number;
    if (number >= 57) {
        c.trump = true;
        c.trumpNumber = number - 57;
    } else {
        // The cast relies on the order of the Suit values. Number 30 gives 29 / 14 = 2, Swords,
        // and 29 % 14 + 1 = 2, the two of that suit.
        c.suit = static_cast<Suit>((number - 1) / 14);
        c.rank = (number - 1) % 14 + 1;
    }
    return c;
}

QString caption(int number) { return katalog::beschriftung(number); }

QString trumpName(int trumpNumber)
{
    const QString full = katalog::beschriftung(57 + trumpNumber);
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
    // Going from large to small, 19 takes X, then IX. The test n > 0 keeps the closing zero entry
    // from looping for ever.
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
    // Integer division comes before the wrap: trump 10 gives 250 + 163 = 413, so hue 53. The
    // accent lies opposite on the colour circle, at 233.
    return {QColor::fromHsv(hue, 170, 60), QColor(212, 170, 60), QColor(252, 232, 160), QColor::fromHsv(hue, 90, 120),
            QColor::fromHsv((hue + 180) % 360, 120, 230)};
}

} // namespace deck
