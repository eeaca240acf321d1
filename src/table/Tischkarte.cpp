#include "table/Tischkarte.h"

#include "catalogue/Katalog.h"
#include "ui/Twips.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTransform>

Tischkarte::Tischkarte(int nummer, Kartenereignisse& ereignisse, QWidget* tisch)
    : PictureBox(tisch), nummer_(nummer), ereignisse_(ereignisse)
{
    setObjectName(QStringLiteral("Pic%1").arg(nummer));
    // A card covers all of itself when it paints, but a deck of opaque widgets
    // lying over each other makes Qt cut every one of them out of the table's
    // paint region, and that region arithmetic costs far more time and memory
    // than filling the table beneath the cards once.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoSize(true);
    setBackground(grau());
    setCursor(Qt::CrossCursor);
    // The table hands the one Tab stop of the deck from card to card; a click never
    // focuses a card, so a mouse user never sees a focus frame.
    setFocusPolicy(Qt::NoFocus);
    setzeName(QStringLiteral("Verdeckte Karte"));
}

// Qt tells assistive technology of each change; a shuffle must not tell it 78
// times that nothing changed.
void Tischkarte::setzeName(const QString& name)
{
    if (accessibleName() != name)
        setAccessibleName(name);
}

void Tischkarte::setLage(const QString& lage)
{
    if (accessibleDescription() != lage)
        setAccessibleDescription(lage);
}

namespace {

QPixmap gedreht(const QPixmap& bild, int vierteldrehungen)
{
    QPixmap ergebnis = bild.transformed(QTransform().rotate(90.0 * vierteldrehungen));
    ergebnis.setDevicePixelRatio(bild.devicePixelRatio());
    return ergebnis;
}

} // namespace

void Tischkarte::zeigeRueckseite(const QPixmap& bild)
{
    rueckseite_ = bild;
    offen_ = false;
    vorderseite_ = QPixmap();
    rueckseiteZeigen();
    setzeName(QStringLiteral("Verdeckte Karte"));
}

void Tischkarte::rueckseiteZeigen()
{
    // The shared picture itself while upright; across, the back is turned too. Whether the
    // card lies reversed stays hidden under its back.
    setPicture(quer_ ? gedreht(rueckseite_, 1) : rueckseite_);
}

void Tischkarte::setQuer(bool quer)
{
    if (quer_ == quer)
        return;
    const QPointF mitte(leftTwips() + twips::fromPixels(width()) / 2, topTwips() + twips::fromPixels(height()) / 2);
    quer_ = quer;
    if (offen_)
        vorderseiteZeigen();
    else
        rueckseiteZeigen();
    moveTwips(mitte.x() - twips::fromPixels(width()) / 2, mitte.y() - twips::fromPixels(height()) / 2);
}

void Tischkarte::zeigeVorderseite(const QPixmap& bild)
{
    vorderseite_ = bild;
    offen_ = true;
    vorderseiteZeigen();
}

void Tischkarte::setUmgekehrt(bool umgekehrt)
{
    if (umgekehrt_ == umgekehrt)
        return;
    umgekehrt_ = umgekehrt;
    if (offen_)
        vorderseiteZeigen();
}

void Tischkarte::vorderseiteZeigen()
{
    // An upright face is shown as loaded, its pixels shared with the loader.
    if (vierteldrehungen() == 0)
        setPicture(vorderseite_);
    else
        setPicture(gedreht(vorderseite_, vierteldrehungen()));
    setzeName(umgekehrt_ ? katalog::beschriftung(nummer_) + QStringLiteral(", umgekehrt")
                         : katalog::beschriftung(nummer_));
}

void Tischkarte::focusInEvent(QFocusEvent* event)
{
    PictureBox::focusInEvent(event);
    ereignisse_.karteFokussiert(*this);
}

void Tischkarte::keyPressEvent(QKeyEvent* event)
{
    // Keys wait while the mouse is dragging this card.
    if (!zieht_ && ereignisse_.karteTaste(*this, event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    PictureBox::keyPressEvent(event);
}

void Tischkarte::moveEvent(QMoveEvent* event)
{
    PictureBox::moveEvent(event);
    ereignisse_.karteBewegt(*this);
}

QPointF Tischkarte::aufDemTisch(const QMouseEvent* event) const { return mapToParent(event->position()); }

void Tischkarte::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (modus_ == Ziehmodus::Automatisch && !zieht_ && event->button() == Qt::LeftButton) {
        zieht_ = true;
        ereignisse_.karteGedrueckt(*this, aufDemTisch(event));
    }
    // In manual mode a press is an ordinary press: it starts nothing.
}

void Tischkarte::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (zieht_)
        ereignisse_.karteGezogen(*this, aufDemTisch(event));
}

void Tischkarte::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (zieht_) {
        // Only the button that began the drag ends it.
        if (event->button() == Qt::LeftButton) {
            zieht_ = false;
            ereignisse_.karteFallengelassen(*this, aufDemTisch(event));
        }
        return;
    }
    if (modus_ == Ziehmodus::Manuell)
        ereignisse_.karteLosgelassen(*this);
}

void Tischkarte::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (modus_ == Ziehmodus::Manuell && !zieht_) {
        ereignisse_.karteDoppelgeklickt(*this);
        return;
    }
    // A card that became automatic between the two clicks takes the second press
    // as what it is for an automatic card: the start of a drag.
    mousePressEvent(event);
}

void Tischkarte::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (!zieht_)
        ereignisse_.karteKontextmenue(*this, event->globalPos());
}
