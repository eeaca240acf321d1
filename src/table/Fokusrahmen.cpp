#include "table/Fokusrahmen.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr int breite = 2; // each of the two rings, in pixels
}

Fokusrahmen::Fokusrahmen(QWidget* tisch) : QWidget(tisch)
{
    setObjectName(QStringLiteral("fokusrahmen"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void Fokusrahmen::umrahmen(QWidget* karte)
{
    if (karte_ != karte) {
        loslassen();
        karte_ = karte;
        karte_->installEventFilter(this);
    }
    anpassen();
    raise();
    show();
}

void Fokusrahmen::loslassen()
{
    if (karte_)
        karte_->removeEventFilter(this);
    karte_ = nullptr;
    hide();
}

// The outer ring lies around the card, the inner one on its edge.
void Fokusrahmen::anpassen() { setGeometry(karte_->geometry().adjusted(-breite, -breite, breite, breite)); }

bool Fokusrahmen::eventFilter(QObject* beobachtet, QEvent* event)
{
    if (beobachtet == karte_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize: anpassen(); break;
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::Destroy: loslassen(); break;
        default: break;
        }
    }
    return false;
}

// Black outside white: one of the two stands out on the grey table, the card
// back and every face, light or dark.
void Fokusrahmen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF r(rect());
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, breite, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(r.adjusted(breite / 2.0, breite / 2.0, -breite / 2.0, -breite / 2.0));
    p.setPen(QPen(Qt::white, breite, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(r.adjusted(breite * 1.5, breite * 1.5, -breite * 1.5, -breite * 1.5));
}
