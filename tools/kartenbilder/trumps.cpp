/*
 * Paints the trump cards as images in two layouts, a large one with a starry sky, numeral
 * cartouche and name band, and a small one with just numeral and emblem. Both take their colours
 * from the deck tables by trump number and paint back to front, so the order of the drawing calls
 * decides what covers what. They share the gold tones and one helper that places the vector
 * emblem.
 */
#include "cards.h"
#include "deck.h"
#include "paint.h"
#include "symbols.h"

#include <QLinearGradient>
#include <QRadialGradient>

using paint::mix;

namespace cards {
namespace {

void emblem(QPainter& p, int t, QPointF centre, double size, double edgeWidth)
{
    p.save();
    paint::enterUnitBox(p, QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size));
    symbols::trump(p, t, symbols::trumpInk(t, edgeWidth));
    p.restore();
}

const QColor gold(222, 184, 84);
const QColor paleGold(252, 236, 180);

} // namespace

QImage largeTrump(int t, int scale)
{
    const deck::Colours c = deck::trumpColours(t);
    QImage img = paint::canvas(largeSize, scale, c.dark);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QRectF panel(7, 7, 236, 375);
    QPainterPath panelPath;
    panelPath.addRoundedRect(panel, 10, 10);
    const QPointF middle(125, 190);
    QRadialGradient sky(middle, 230);
    sky.setColorAt(0, mix(c.paper, paleGold, 0.35));
    sky.setColorAt(0.55, c.paper);
    sky.setColorAt(1, mix(c.paper, c.dark, 0.7));
    p.fillPath(panelPath, sky);

    // The clip holds until the matching restore, keeping rays, stars and the band inside the
    // rounded panel.
    p.save();
    p.setClipPath(panelPath);
    // A burst of light behind the emblem and a scatter of small stars.
    QColor ray = paleGold;
    ray.setAlpha(45);
    p.translate(middle);
    paint::shape(p, paint::star(32, 260, 40), ray, Qt::transparent, 0);
    // Back to card coordinates for the stars; the clip stays in force.
    p.resetTransform();
    QColor glint = paleGold;
    glint.setAlpha(140);
    for (int i = 0; i < 26; ++i) {
        // A fixed scatter that is different for each trump.
        const unsigned h = (unsigned(t) * 2654435761u) ^ (unsigned(i) * 40503u * 2246822519u);
        const double x = 20 + (h % 211);
        const double y = 60 + ((h / 211) % 260);
        if (QLineF(QPointF(x, y), middle).length() < 100)
            continue;
        p.save();
        p.translate(x, y);
        paint::shape(p, paint::star(4, 2.5 + (h % 3), 0.9), glint, Qt::transparent, 0);
        p.restore();
    }

    const QRectF band(panel.left(), 330, panel.width(), panel.bottom() - 330);
    QLinearGradient bandFill(0, band.top(), 0, band.bottom());
    bandFill.setColorAt(0, mix(c.dark, QColor(0, 0, 0), 0.1));
    bandFill.setColorAt(1, mix(c.dark, QColor(0, 0, 0), 0.45));
    p.fillRect(band, bandFill);
    p.setPen(QPen(gold, 1.5));
    p.drawLine(band.topLeft() + QPointF(0, 1), band.topRight() + QPointF(0, 1));
    p.restore();

    p.setPen(QPen(gold, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(panel.adjusted(4, 4, -4, -4), 7, 7);

    // The numeral in a cartouche at the head of the card.
    const QRectF cartouche(80, 15, 90, 34);
    QLinearGradient cf(0, cartouche.top(), 0, cartouche.bottom());
    cf.setColorAt(0, mix(c.dark, QColor(0, 0, 0), 0.1));
    cf.setColorAt(1, mix(c.dark, QColor(0, 0, 0), 0.45));
    p.setBrush(cf);
    p.setPen(QPen(gold, 1.6));
    p.drawRoundedRect(cartouche, 17, 17);
    paint::outlinedText(p, cartouche.adjusted(10, 0, -10, 0), deck::roman(t), paint::serif(24), paleGold, gold, 0);

    emblem(p, t, middle, 186, 2.2);

    paint::fittedText(p, band.adjusted(8, 2, -8, -2), deck::trumpName(t), paint::serif(21), paleGold, 1.2);
    // Painting must finish before the image is returned, since p would otherwise still be active
    // on it.
    p.end();
    return img;
}

QImage smallTrump(int t, int scale)
{
    const deck::Colours c = deck::trumpColours(t);
    QImage img = paint::canvas(smallSize, scale, mix(c.dark, QColor(0, 0, 0), 0.2));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(2.5, 2.5, 45, 73), 4, 4);
    QRadialGradient sky(QPointF(25, 50), 50);
    sky.setColorAt(0, mix(c.paper, paleGold, 0.3));
    sky.setColorAt(1, c.dark);
    p.fillPath(panel, sky);
    p.setPen(QPen(gold, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(panel);

    const QString numeral = deck::roman(t);
    // Long numerals such as VIII need the narrower, smaller face to fit the 42-unit width.
    QFont f = numeral.size() >= 4 ? paint::condensed(15) : paint::serif(20);
    paint::outlinedText(p, QRectF(4, 5, 42, 20), numeral, f, paleGold, mix(c.dark, QColor(0, 0, 0), 0.3), 0);
    emblem(p, t, QPointF(25, 51), 42, 3.6);
    p.end();
    return img;
}

} // namespace cards
