/*
 * Draws the card back, the logo and the icon from shared colours and one shared star. Each
 * function makes its own image, paints from the ground upwards, so later shapes cover earlier
 * ones, and ends the painter before returning the image. The back and the logo are laid out in the
 * units of their final size, with the canvas taking care of the scale, while the icon scales a
 * 64-unit design itself.
 */
#include "cards.h"
#include "paint.h"
#include "symbols.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QtMath>

using paint::mix;

namespace cards {
namespace {

const QColor night(30, 22, 70);
const QColor deepNight(14, 10, 38);
const QColor gold(222, 184, 84);
const QColor paleGold(252, 236, 180);

void setup(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// The eight-rayed star of the deck, used on the back, the logo and the icon.
void rose(QPainter& p, QPointF c, double r, double edge)
{
    p.save();
    p.translate(c);
    // A start angle of -90 degrees puts one ray straight up. The smaller star starts at -67.5,
    // half of the 45 degrees between two rays, so its rays point into the gaps of the larger one.
    paint::shape(p, paint::star(8, r, r * 0.42, -90), gold, deepNight, edge);
    paint::shape(p, paint::star(8, r * 0.62, r * 0.3, -67.5), paleGold, deepNight, edge * 0.8);
    QPainterPath eye;
    eye.addEllipse(QPointF(0, 0), r * 0.18, r * 0.18);
    paint::shape(p, eye, night, deepNight, edge * 0.6);
    p.restore();
}

} // namespace

QImage back(int scale)
{
    QImage img = paint::canvas(smallSize, scale, deepNight);
    QPainter p(&img);
    setup(p);
    // This is the middle of the 50 by 78 card. The panel and the inner frame are centred on it too
    // (2.5 + 45 / 2 = 25, 2.5 + 73 / 2 = 39), which the half-turn symmetry depends on.
    const QPointF c(25, 39);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(2.5, 2.5, 45, 73), 4, 4);
    QRadialGradient g(c, 44);
    g.setColorAt(0, QColor(70, 48, 130));
    g.setColorAt(1, night);
    p.fillPath(panel, g);
    // The lattice lines run far past the panel and are cut off by the clip. Restoring drops the
    // clip again, so the frame's outer half is not cut away.
    p.save();
    p.setClipPath(panel);
    // A lattice of diamonds, centred so that it reads the same both ways up.
    p.setPen(QPen(QColor(110, 86, 170), 0.8));
    // The offsets run evenly from -90 to 90, so each d has its -d. A half turn about c lays line d
    // on line -d; a range that is not balanced round zero would break the symmetry.
    for (double d = -90; d <= 90; d += 9) {
        p.drawLine(c + QPointF(d - 60, -60), c + QPointF(d + 60, 60));
        p.drawLine(c + QPointF(d + 60, -60), c + QPointF(d - 60, 60));
    }
    p.restore();
    p.setPen(QPen(gold, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(panel);
    p.drawRoundedRect(QRectF(5.5, 5.5, 39, 67), 2.5, 2.5);
    QPainterPath disc;
    disc.addEllipse(c, 17, 17);
    paint::shape(p, disc, deepNight, gold, 1.2);
    rose(p, c, 15, 0.8);
    // The corners form pairs whose coordinates add up to 50 and 78, so a half turn swaps them.
    for (QPointF corner : {QPointF(11, 11), QPointF(39, 67), QPointF(39, 11), QPointF(11, 67)}) {
        p.save();
        p.translate(corner);
        paint::shape(p, paint::star(4, 4.5, 1.5), gold, Qt::transparent, 0);
        p.restore();
    }
    p.end();
    return img;
}

QImage logo(int scale)
{
    QImage img = paint::canvas(logoSize, scale, deepNight);
    QPainter p(&img);
    setup(p);
    QRadialGradient sky(QPointF(130, 105), 190);
    sky.setColorAt(0, QColor(82, 56, 150));
    sky.setColorAt(0.6, night);
    sky.setColorAt(1, deepNight);
    p.fillRect(QRect(QPoint(0, 0), logoSize), sky);

    // A fan of three cards rising from behind the name.
    const QPointF pivot(130, 200);
    // The middle card comes last so that it lies on top of the two outer ones.
    for (int i : {-1, 1, 0}) {
        p.save();
        p.translate(pivot);
        p.rotate(i * 20);
        // The card lies wholly above the pivot, from -168 to -38, so turning by 20 degrees about
        // the origin spreads the upper ends furthest.
        const QRectF card(-42, -168, 84, 130);
        QLinearGradient face(card.topLeft(), card.bottomRight());
        face.setColorAt(0, i == 0 ? QColor(96, 70, 170) : QColor(64, 46, 124));
        face.setColorAt(1, i == 0 ? QColor(48, 32, 100) : QColor(34, 24, 80));
        p.setBrush(face);
        p.setPen(QPen(gold, 2));
        p.drawRoundedRect(card, 7, 7);
        p.setPen(QPen(mix(gold, night, 0.4), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(5, 5, -5, -5), 4, 4);
        if (i == 0) {
            rose(p, card.center(), 30, 1.4);
        } else {
            // The outer cards hint at the suits: a cup on the left, a wand on the right.
            const deck::Suit suit = i < 0 ? deck::Suit::Cups : deck::Suit::Wands;
            p.save();
            // The box is centred at -19 or 19, towards the outer side of its card, where the
            // middle card covers less of it. The enclosing save and restore undo the change of
            // units.
            paint::enterUnitBox(p, QRectF(QPointF(i * 19 - 17, -150), QSizeF(34, 34)));
            symbols::suit(p, suit, symbols::suitInk(suit, 3));
            p.restore();
        }
        p.restore();
    }
    for (QPointF s : {QPointF(30, 34), QPointF(226, 50), QPointF(40, 150), QPointF(222, 160), QPointF(130, 18)}) {
        p.save();
        p.translate(s);
        paint::shape(p, paint::star(4, 5, 1.6), paleGold, Qt::transparent, 0);
        p.restore();
    }

    paint::outlinedText(p, QRectF(8, 200, 243, 50), QStringLiteral("Velmora 2.0"), paint::serif(42), paleGold,
                        deepNight, 3);
    p.setPen(QPen(gold, 1.2));
    p.drawLine(QPointF(50, 252), QPointF(209, 252));
    paint::fittedText(p, QRectF(8, 256, 243, 22), QStringLiteral("TAROT · STUDIUM · LEGUNGEN"), paint::sans(10, false),
                      mix(paleGold, night, 0.2), 1.5);
    p.end();
    return img;
}

QImage icon(int size)
{
    // The icon needs an alpha channel, which the RGB32 image from paint::canvas does not have. A
    // new QImage has undefined contents, so it is cleared before painting.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    setup(p);
    // Everything below is in units of a 64 by 64 square. At size 256 the factor is 4, so the 2.6
    // wide border becomes 10.4 pixels.
    p.scale(size / 64.0, size / 64.0);
    // One card, a little turned, with the star on its face.
    p.translate(32, 32);
    p.rotate(-8);
    const QRectF card(-20, -29, 40, 58);
    QLinearGradient face(card.topLeft(), card.bottomRight());
    face.setColorAt(0, QColor(100, 72, 176));
    face.setColorAt(1, QColor(36, 24, 84));
    p.setBrush(face);
    p.setPen(QPen(gold, 2.6));
    p.drawRoundedRect(card, 5, 5);
    rose(p, QPointF(0, 0), 16, 1.0);
    p.end();
    return img;
}

} // namespace cards
