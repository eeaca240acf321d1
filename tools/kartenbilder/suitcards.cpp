/*
 * Paints the suit cards in two sizes as stacks of layers, where later drawing covers earlier. Both
 * entry points look up the card and its colours by number, draw in unscaled card units and return
 * the finished image. The large card branches on rank into one big symbol, a court medallion or a
 * field of pips; the small one has just a rank mark above a single symbol. Symbols are drawn in a
 * unit box that a helper places on the card, so their edges scale with them. The painter is the
 * shared state, so clips and transforms are restored after use.
 */
#include "cards.h"
#include "deck.h"
#include "paint.h"
#include "symbols.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>

using deck::Suit;
using paint::mix;

namespace cards {
namespace {

void setup(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Places a symbol of the given height with its centre at c.
template <typename Draw> void at(QPainter& p, QPointF c, double size, Draw draw)
{
    p.save();
    // The target is square, so 100 symbol units become size card units: at size 20 an edge width
    // of 4 comes out 0.8 wide. Without the save and restore around it, this transform would carry
    // over to the next symbol.
    paint::enterUnitBox(p, QRectF(c.x() - size / 2, c.y() - size / 2, size, size));
    draw();
    p.restore();
}

// A faint pattern of the element behind the symbols: waves, seeds, wind, sparks.
void texture(QPainter& p, Suit suit, const QRectF& area, const QColor& colour)
{
    p.save();
    QColor c = colour;
    // Alpha 38 of 255 is about 15 percent, so the paper gradient still shows through.
    c.setAlpha(38);
    p.setPen(QPen(c, 1.2));
    p.setBrush(Qt::NoBrush);
    switch (suit) {
    case Suit::Cups:
        for (double y = area.top() + 8; y < area.bottom(); y += 13) {
            QPainterPath wave;
            wave.moveTo(area.left(), y);
            // Whole waves of 20 units are drawn, so the last one overshoots: a panel 236 wide gets
            // twelve, which make 240. The caller's clip cuts off the rest.
            for (double x = area.left(); x < area.right(); x += 20)
                wave.cubicTo(x + 5, y - 4, x + 15, y + 4, x + 20, y);
            p.drawPath(wave);
        }
        break;
    case Suit::Disks:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Odd rows start 7 further right, half the spacing of 14, so their dots sit between those
        // of the row above.
        for (int row = 0; area.top() + row * 12 < area.bottom(); ++row)
            for (double x = area.left() + (row % 2) * 7; x < area.right(); x += 14)
                p.drawEllipse(QPointF(x, area.top() + row * 12), 1.8, 1.8);
        break;
    case Suit::Swords:
        // Each line leans right by half the area's height on its way up, so lines have to start
        // left of the area to reach its upper left corner.
        for (double x = area.left() - area.height(); x < area.right(); x += 14)
            p.drawLine(QPointF(x, area.bottom()), QPointF(x + area.height() * 0.5, area.top()));
        break;
    case Suit::Wands:
        for (int row = 0; area.top() + row * 16 < area.bottom(); ++row)
            for (double x = area.left() + (row % 2) * 10; x < area.right(); x += 20) {
                const double y = area.top() + row * 16;
                p.drawLine(QPointF(x - 4, y + 3), QPointF(x, y - 2));
                p.drawLine(QPointF(x, y - 2), QPointF(x + 4, y + 3));
            }
        break;
    }
    p.restore();
}

// Pip positions as on playing cards, in fractions of the pip field.
QList<QPointF> pipLayout(int count)
{
    // The left and right columns lie equally far from the middle one, which keeps each layout
    // symmetric from side to side.
    const double l = 0.2, m = 0.5, r = 0.8;
    switch (count) {
    case 2: return {{m, 0}, {m, 1}};
    case 3: return {{m, 0}, {m, 0.5}, {m, 1}};
    case 4: return {{l, 0}, {r, 0}, {l, 1}, {r, 1}};
    case 5: return {{l, 0}, {r, 0}, {m, 0.5}, {l, 1}, {r, 1}};
    case 6: return {{l, 0}, {r, 0}, {l, 0.5}, {r, 0.5}, {l, 1}, {r, 1}};
    case 7: return {{l, 0}, {r, 0}, {m, 0.25}, {l, 0.5}, {r, 0.5}, {l, 1}, {r, 1}};
    case 8: return {{l, 0}, {r, 0}, {m, 0.25}, {l, 0.5}, {r, 0.5}, {m, 0.75}, {l, 1}, {r, 1}};
    case 9: return {{l, 0}, {r, 0}, {l, 1.0 / 3}, {r, 1.0 / 3}, {m, 0.5}, {l, 2.0 / 3}, {r, 2.0 / 3}, {l, 1}, {r, 1}};
    // Ten ends up here, as would any other count not listed above.
    default:
        return {{l, 0},       {r, 0},       {m, 1.0 / 6}, {l, 1.0 / 3}, {r, 1.0 / 3},
                {l, 2.0 / 3}, {r, 2.0 / 3}, {m, 5.0 / 6}, {l, 1},       {r, 1}};
    }
}

// Swords and wands are slender: they get more height to carry the same weight.
double reach(Suit suit)
{
    // The result multiplies a symbol's size: a pip of 48 becomes 60 for swords and about 45 for
    // disks.
    return suit == Suit::Swords || suit == Suit::Wands ? 1.25 : suit == Suit::Disks ? 0.94 : 1.0;
}

QString rankLabel(int rank) { return rank == 1 ? QStringLiteral("A") : QString::number(rank); }

// The caption split for the band: the big line and the small one.
std::pair<QString, QString> bandLines(int number)
{
    const QString caption = deck::caption(number);
    // For "X (Y)" the bracket is at index 2, so the big line is "Y" without its brackets and the
    // small one "X" without the space. The closing bracket must be the last character, because
    // exactly one is chopped off.
    const int open = caption.indexOf(u'(');
    if (open > 0)
        return {caption.mid(open + 1).chopped(1), caption.left(open - 1)};
    // "X der Y" splits into "X" and "der Y". If " der " is absent the index is -1, and then
    // left(-1) and mid(0) both give the whole caption.
    const int of = caption.indexOf(QStringLiteral(" der "));
    return {caption.left(of), caption.mid(of + 1)};
}

// Court ranks, from 11 up, get their emblem and the others a letter or number. The text box is
// twice as wide as it is high, which leaves room for the two digits of 10.
void rankMark(QPainter& p, const deck::Card& card, QPointF centre, double size, const deck::Colours& c,
              const symbols::Ink& ink)
{
    if (card.rank >= 11) {
        at(p, centre, size, [&] { symbols::court(p, card.rank, ink); });
        return;
    }
    paint::outlinedText(p, QRectF(centre.x() - size, centre.y() - size / 2, 2 * size, size), rankLabel(card.rank),
                        paint::serif(size * 0.95), c.dark, c.dark, 0);
}

} // namespace

QImage largeSuitCard(int number, int scale)
{
    const deck::Card card = deck::card(number);
    const deck::Colours c = deck::suitColours(card.suit);
    // Widths are in symbol units, so smaller symbols get a larger value: 2.4 on a pip of 66 gives
    // about 1.6 card units, and the corner marks use 4 for the same reason.
    const symbols::Ink ink = symbols::suitInk(card.suit, 2.4);
    QImage img = paint::canvas(largeSize, scale, c.dark);
    QPainter p(&img);
    setup(p);

    const QRectF panel(7, 7, 236, 375);
    QPainterPath panelPath;
    panelPath.addRoundedRect(panel, 10, 10);
    QLinearGradient paper(0, panel.top(), 0, panel.bottom());
    paper.setColorAt(0, c.paper);
    paper.setColorAt(1, mix(c.paper, c.light, 0.45));
    p.fillPath(panelPath, paper);
    // The clip gives the texture and the square-cornered band the panel's rounded corners. It is
    // lifted before the inner frame is stroked, and that frame therefore also runs over the band.
    p.save();
    p.setClipPath(panelPath);
    texture(p, card.suit, panel, c.main);

    // Title band.
    const QRectF band(panel.left(), 330, panel.width(), panel.bottom() - 330);
    QLinearGradient bandFill(0, band.top(), 0, band.bottom());
    bandFill.setColorAt(0, mix(c.dark, c.main, 0.35));
    bandFill.setColorAt(1, c.dark);
    p.fillRect(band, bandFill);
    p.setPen(QPen(c.light, 1.5));
    p.drawLine(band.topLeft() + QPointF(0, 1), band.topRight() + QPointF(0, 1));
    p.restore();
    p.setPen(QPen(mix(c.main, c.dark, 0.3), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(panel.adjusted(4, 4, -4, -4), 7, 7);

    const auto [big, small] = bandLines(number);
    paint::fittedText(p, QRectF(band.left() + 8, band.top() + 3, band.width() - 16, 28), big, paint::serif(22),
                      c.paper);
    paint::fittedText(p, QRectF(band.left() + 8, band.top() + 29, band.width() - 16, 16), small.toUpper(),
                      paint::sans(10, false), c.light, 1.5);

    // Corner marks, both upper corners so the band stays free.
    for (double x : {32.0, 218.0}) {
        rankMark(p, card, QPointF(x, 34), 28, c, ink);
        at(p, QPointF(x, 66), 20 * reach(card.suit),
           [&] { symbols::suit(p, card.suit, symbols::suitInk(card.suit, 4)); });
    }

    // The panel runs from 7 to 243, so 125 is its centre line; the corner marks at 32 and 218 are
    // mirrored about it.
    const QPointF middle(125, 192);
    if (card.rank == 1) {
        // One large symbol in a ring of light.
        QRadialGradient halo(middle, 105);
        QColor inner = c.light;
        inner.setAlpha(200);
        QColor outer = c.light;
        outer.setAlpha(0);
        halo.setColorAt(0, inner);
        halo.setColorAt(1, outer);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(middle, 105, 105);
        QColor ray = c.main;
        ray.setAlpha(55);
        p.save();
        // The star path is built around the origin, so the painter moves to the middle of the card
        // for it.
        p.translate(middle);
        paint::shape(p, paint::star(24, 104, 60), ray, Qt::transparent, 0);
        p.restore();
        // The cap of 1.1 makes swords and wands 187 high instead of 212.5, so they stay inside the
        // halo, which is 210 across.
        at(p, middle, 170 * std::min(reach(card.suit), 1.1), [&] { symbols::suit(p, card.suit, ink); });
    } else if (card.rank >= 11) {
        // The court emblem in a medallion above the suit's symbol.
        const QPointF m(125, 160);
        // The light's centre is moved up and to the left of the medallion's, so the disc looks
        // rounded.
        QRadialGradient g(m - QPointF(20, 20), 90);
        g.setColorAt(0, mix(c.paper, c.light, 0.3));
        g.setColorAt(1, mix(c.light, c.main, 0.35));
        paint::shape(
            p,
            [&] {
                QPainterPath e;
                e.addEllipse(m, 70, 70);
                return e;
            }(),
            g, c.dark, 2.5);
        p.setPen(QPen(c.main, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(m, 64, 64);
        at(p, m, 98, [&] { symbols::court(p, card.rank, ink); });
        // The medallion ends at y 230 and the band starts at 330; the tallest symbol here is 82.5
        // high and takes up about 241 to 323.
        at(p, QPointF(125, 282), 66 * reach(card.suit), [&] { symbols::suit(p, card.suit, ink); });
        for (double x : {62.0, 188.0})
            at(p, QPointF(x, 290), 30 * reach(card.suit),
               [&] { symbols::suit(p, card.suit, symbols::suitInk(card.suit, 3)); });
    } else {
        const double size = card.rank <= 3 ? 66 : card.rank <= 6 ? 56 : 48;
        // Centres of the outer pips; the corner marks and the band stay clear.
        const QRectF field(40, 46 + size / 2, 170, 276 - size);
        for (const QPointF& f : pipLayout(card.rank))
            at(p, QPointF(field.left() + f.x() * field.width(), field.top() + f.y() * field.height()),
               size * reach(card.suit), [&] { symbols::suit(p, card.suit, ink); });
    }
    // The painter would otherwise be destroyed only after the return value is made, so painting is
    // ended explicitly first.
    p.end();
    return img;
}

QImage smallSuitCard(int number, int scale)
{
    const deck::Card card = deck::card(number);
    const deck::Colours c = deck::suitColours(card.suit);
    QImage img = paint::canvas(smallSize, scale, c.dark);
    QPainter p(&img);
    setup(p);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(2.5, 2.5, 45, 73), 4, 4);
    QLinearGradient paper(0, 0, 0, 78);
    paper.setColorAt(0, c.paper);
    paper.setColorAt(1, mix(c.paper, c.light, 0.6));
    p.fillPath(panel, paper);

    const symbols::Ink ink = symbols::suitInk(card.suit, 3.2);
    if (card.rank >= 11)
        at(p, QPointF(25, 17), 25, [&] { symbols::court(p, card.rank, symbols::suitInk(card.suit, 4)); });
    else
        paint::outlinedText(p, QRectF(3, 5, 44, 24), rankLabel(card.rank), paint::serif(card.rank == 10 ? 21 : 24),
                            c.dark, c.dark, 0);
    // With the cap a sword is 46 high and spans y 29 to 75, just inside the panel's lower edge at
    // 75.5; the full 1.25 would take it to 77.
    at(p, QPointF(25, 52), 40 * std::min(reach(card.suit), 1.15), [&] { symbols::suit(p, card.suit, ink); });
    p.end();
    return img;
}

} // namespace cards
