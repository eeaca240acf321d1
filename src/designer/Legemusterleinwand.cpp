/*
 * Draws the table scaled to fit the widget and turns mouse and key input into signals, without
 * moving a position itself. Positions are kept in twips and converted through tischRechteck() and
 * massstab() at every use, so a resize needs no stored state to be updated. zeigen() replaces the
 * list and the selection; the owner is expected to answer a signal by calling it again with
 * whatever it decided. A drag runs from press over move to release and shares gezogen_, zieht_,
 * druckpunkt_ and startplatz_ between the three handlers.
 */
#include "designer/Legemusterleinwand.h"

#include "designer/Platzregeln.h"
#include "ui/Fonts.h"
#include "ui/PositionFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor tischgrau(192, 192, 192);
const QColor dunkelrot(192, 0, 0);

// The band where a shuffle scatters the cards: their top edges lie from 100 twips below
// the table's top to its window's outer height less 7,000 (about 4,550 with the frame of
// the window), and a card is 1,170 twips high. A position there is allowed, but cards
// may lie on it after a shuffle.
const QRectF stapelband{100, 100, 12355, 5600};

// A little room around the table for the ring that shows the keyboard focus.
constexpr double saum = 4;

} // namespace

Legemusterleinwand::Legemusterleinwand(QWidget* eltern) : QWidget(eltern)
{
    // Takes focus by Tab and by click; without focus keyPressEvent would get no keys.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, move events arrive only while a button is held, which is all a drag needs.
    setMouseTracking(false);
}

QSize Legemusterleinwand::sizeHint() const
{
    return QSize(600, int(600 * legemuster::tisch.height() / legemuster::tisch.width()));
}

QSize Legemusterleinwand::minimumSizeHint() const
{
    return QSize(320, int(320 * legemuster::tisch.height() / legemuster::tisch.width()));
}

void Legemusterleinwand::zeigen(const QList<legemuster::Position>& positionen, int auswahl)
{
    positionen_ = positionen;
    // An index outside the list becomes -1, so paintEvent may use auswahl_ as an index after
    // testing only for >= 0.
    auswahl_ = auswahl >= 0 && auswahl < positionen_.size() ? auswahl : -1;
    // A running drag survives a new list as long as its index still exists, so the owner can show
    // the moved position after each gezogen.
    if (gezogen_ >= positionen_.size()) {
        gezogen_ = -1;
        zieht_ = false;
    }
    update();
}

void Legemusterleinwand::setzeRaster(bool an)
{
    raster_ = an;
    update();
}

QRectF Legemusterleinwand::tischRechteck() const
{
    const QRectF platz = QRectF(rect()).adjusted(saum, saum, -saum, -saum);
    // The smaller ratio wins so that the whole table fits: 0.05 across and 0.04 down give 0.04
    // pixels per twip. A widget narrower than its two margins would give a negative scale, hence
    // the lower limit of 0.
    const double s =
        std::max(0.0, std::min(platz.width() / legemuster::tisch.width(), platz.height() / legemuster::tisch.height()));
    const QSizeF groesse(legemuster::tisch.width() * s, legemuster::tisch.height() * s);
    return QRectF(platz.center() - QPointF(groesse.width() / 2, groesse.height() / 2), groesse);
}

double Legemusterleinwand::massstab() const { return tischRechteck().width() / legemuster::tisch.width(); }

QPointF Legemusterleinwand::alsPixel(QPointF twips) const { return tischRechteck().topLeft() + twips * massstab(); }

QPointF Legemusterleinwand::alsTwips(QPointF pixel) const
{
    const double s = massstab();
    // With no room for the table the scale is 0, and the result is the origin instead of a
    // division by zero.
    return s > 0 ? (pixel - tischRechteck().topLeft()) / s : QPointF();
}

QRectF Legemusterleinwand::inPixel(const QRectF& twips) const
{
    return QRectF(alsPixel(twips.topLeft()), alsPixel(twips.bottomRight()));
}

int Legemusterleinwand::positionUnter(QPointF pixel) const
{
    const QPointF punkt = alsTwips(pixel);
    // The index must stay signed: an empty list starts at -1 and skips the loop.
    for (auto i = positionen_.size() - 1; i >= 0; --i)
        if (positionen_[i].rahmen().contains(punkt))
            return int(i);
    return -1;
}

void Legemusterleinwand::gruppenrahmenZeichnen(QPainter& p, const QRectF& rahmen, const QString& titel) const
{
    // The frame's area is closed to positions: hatched, with its caption as the table shows it.
    const QRectF r = inPixel(rahmen);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 176, 176));
    p.drawRect(r);
    p.setBrush(QBrush(QColor(150, 150, 150), Qt::BDiagPattern));
    p.drawRect(r);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    QFont schrift = ui::arial(9.75, true);
    // The pixel size follows the scale but stays legible: at 0.04 pixels per twip 13 * 0.04 * 15
    // is 7.8, cut to 7 and raised to 9.
    schrift.setPixelSize(std::max(9, int(13 * massstab() * 15)));
    p.setFont(schrift);
    p.setPen(dunkelrot);
    const QRectF zeile(r.left() + 6, r.top() + 2, r.width() - 12, QFontMetricsF(schrift).height());
    // A plain patch behind the caption keeps the hatching from running through its letters.
    p.fillRect(QRectF(zeile.topLeft(), QSizeF(QFontMetricsF(schrift).horizontalAdvance(titel) + 4, zeile.height())),
               QColor(176, 176, 176));
    p.drawText(zeile.translated(2, 0), Qt::AlignLeft | Qt::AlignVCenter, titel);
    p.restore();
}

void Legemusterleinwand::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF t = tischRechteck();
    const double s = massstab();
    p.fillRect(t, isEnabled() ? tischgrau : QColor(208, 208, 208));

    // Where the shuffled cards lie: faintly lighter, named in small letters.
    p.fillRect(inPixel(stapelband), QColor(200, 200, 200));
    QFont klein = ui::arial(8, false);
    klein.setPixelSize(std::max(8, int(11 * s * 15)));
    klein.setItalic(true);
    p.setFont(klein);
    p.setPen(QColor(120, 120, 120));
    p.drawText(inPixel(stapelband).adjusted(6, 3, -6, -3), Qt::AlignTop | Qt::AlignRight,
               QStringLiteral("Hier liegen die gemischten Karten"));

    if (raster_ && isEnabled()) {
        p.setPen(QPen(QColor(160, 160, 160), 1));
        // The points are multiples of raster counted from 0, just as platzregeln rounds places to
        // multiples of its step, so frames placed with that step have their top left corner on a
        // point.
        for (double y = 0; y <= legemuster::tisch.bottom(); y += platzregeln::raster)
            for (double x = 0; x <= legemuster::tisch.right(); x += platzregeln::raster)
                p.drawPoint(alsPixel(QPointF(x, y)));
    }

    gruppenrahmenZeichnen(p, legemuster::legendenRahmen, QStringLiteral("Legende"));
    gruppenrahmenZeichnen(p, legemuster::musterRahmen, QStringLiteral("Legemuster"));

    // The frames beneath, their numbers above them, as on the table.
    QFont nummer = ui::arial(12, true);
    nummer.setPixelSize(std::max(8, int(std::lround(16 * s * 15))));
    // Each frame as the table fills it, with a thin edge the table does not need: here a
    // crossing frame must stand out from the one it lies across.
    for (const legemuster::Position& pos : std::as_const(positionen_)) {
        const QRectF r = inPixel(pos.rahmen());
        ui::drawPositionFrame(p, r);
        // Saved and restored per frame so that antialiasing stays off for the rings drawn later.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(128, 128, 128), 1));
        p.setBrush(Qt::NoBrush);
        const qreal radius = std::min(r.width(), r.height()) / 6.0;
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        p.restore();
    }
    // A second pass over the list, so that no later frame can cover the number of an earlier one.
    p.setFont(nummer);
    p.setPen(palette().color(QPalette::WindowText));
    for (const legemuster::Position& pos : std::as_const(positionen_))
        p.drawText(inPixel(pos.nummernfeld()), Qt::AlignCenter, QString::number(pos.nummer));

    if (auswahl_ >= 0) {
        // Black outside white, as the table rings the card with the focus.
        const QRectF r = inPixel(positionen_[auswahl_].rahmen());
        // Both pens are 2 pixels wide and centred on their line: black covers 1 to 3 pixels
        // outside the frame, white the pixel on either side of its edge.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(r.adjusted(-2, -2, 2, 2));
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(r);
    }

    if (positionen_.isEmpty() && isEnabled()) {
        p.setFont(ui::arial(9, false));
        p.setPen(QColor(64, 64, 64));
        p.drawText(inPixel(QRectF(3135, 6240, 6225, 3000)), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Noch keine Position: „Hinzufügen“ oder die Taste Einfg legt eine an."));
    }

    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // This ring reaches 3 pixels beyond the table and so fits into saum; a smaller margin
        // would let the widget's edge clip it.
        p.drawRect(t.adjusted(-2, -2, 2, 2));
    }
}

void Legemusterleinwand::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int i = positionUnter(event->position());
    // A press beside all frames emits nothing, so the selection stays as it is.
    if (i < 0)
        return;
    gezogen_ = i;
    zieht_ = false;
    druckpunkt_ = event->position();
    // The start is copied before the signal goes out, because a receiver may call zeigen() at once
    // and replace positionen_.
    startplatz_ = QPointF(positionen_[i].links, positionen_[i].oben);
    emit gewaehlt(i);
}

void Legemusterleinwand::mouseMoveEvent(QMouseEvent* event)
{
    if (gezogen_ < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    // Measured from the press, not from the previous event, so places the owner rounds or refuses
    // add up to no drift. At 0.05 pixels per twip, 20 pixels to the right ask for 400 twips right
    // of the start.
    const QPointF weg = event->position() - druckpunkt_;
    // A click that wobbles a pixel moves nothing.
    if (!zieht_ && weg.manhattanLength() < QApplication::startDragDistance())
        return;
    zieht_ = true;
    setCursor(Qt::SizeAllCursor);
    emit gezogen(gezogen_, startplatz_ + weg / massstab());
}

void Legemusterleinwand::mouseReleaseEvent(QMouseEvent* event)
{
    // Release emits nothing: the last gezogen already carried the final wish.
    if (event->button() == Qt::LeftButton && gezogen_ >= 0) {
        gezogen_ = -1;
        zieht_ = false;
        unsetCursor();
    }
}

void Legemusterleinwand::keyPressEvent(QKeyEvent* event)
{
    const bool fein = event->modifiers() & Qt::ShiftModifier;
    // Shift is left out of this test because it selects the fine step; combinations with Ctrl, Alt
    // or Meta are passed on.
    const bool ohneStrg = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (ohneStrg) {
        switch (event->key()) {
        case Qt::Key_Left: emit geschoben(-1, 0, fein); return;
        case Qt::Key_Right: emit geschoben(1, 0, fein); return;
        case Qt::Key_Up: emit geschoben(0, -1, fein); return;
        case Qt::Key_Down: emit geschoben(0, 1, fein); return;
        case Qt::Key_PageUp: emit blaettern(-1); return;
        case Qt::Key_PageDown: emit blaettern(1); return;
        case Qt::Key_Q: emit querGewuenscht(); return;
        case Qt::Key_Insert: emit hinzufuegenGewuenscht(); return;
        case Qt::Key_Delete: emit entfernenGewuenscht(); return;
        default: break;
        }
    }
    // The base class ignores keys it does not use, which hands them to the parent widget; the
    // cases above return first and so keep theirs.
    QWidget::keyPressEvent(event);
}

void Legemusterleinwand::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // paintEvent draws the focus ring from hasFocus(), so gaining or losing focus needs a repaint.
    update();
}

void Legemusterleinwand::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
