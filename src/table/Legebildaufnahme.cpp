#include "table/Legebildaufnahme.h"

#include "catalogue/Kartendeck.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"
#include "table/Form_kartenlegen.h"
#include "table/Positionsrahmen.h"
#include "ui/Fonts.h"
#include "ui/PictureBox.h"
#include "ui/Twips.h"

#include <QPainter>
#include <QRadioButton>
#include <QTransform>

#include <algorithm>

namespace legebild {

namespace {

constexpr double rand = 120;  // twips of table around the frames
constexpr qreal schaerfe = 2; // the picture's pixels per screen pixel

QPixmap kartenbild(const QString& anwendungsordner, const Belegung& k, bool quer)
{
    ui::Result<QPixmap> bild = kartendeck::bildLaden(
        anwendungsordner, k.offen ? kartendeck::kleinesBild(k.karte) : kartendeck::rueckseite(), schaerfe);
    if (!bild)
        return {};
    // Head down, as it lies on the table, and a quarter turn more across; a face-down
    // card does not tell its orientation.
    const int vierteldrehungen = (k.offen && k.umgekehrt ? 2 : 0) + (quer ? 1 : 0);
    if (vierteldrehungen == 0)
        return std::move(bild).value();
    QPixmap gedreht = bild->transformed(QTransform().rotate(90.0 * vierteldrehungen));
    gedreht.setDevicePixelRatio(bild->devicePixelRatio());
    return gedreht;
}

} // namespace

QImage zeichnen(int muster, const QList<GelegteKarte>& karten, const QString& anwendungsordner)
{
    if (!legemuster::gueltig(muster))
        return {};
    QList<Belegung> belegungen;
    for (const GelegteKarte& k : karten)
        if (k.rahmen >= 1 && k.rahmen <= legemuster::positionen && legemuster::benutzt(muster, k.rahmen))
            belegungen << Belegung{legemuster::nummer(muster, k.rahmen), k.karte, k.offen, k.umgekehrt};
    return zeichnen(legemuster::eingebautes(muster), belegungen, anwendungsordner);
}

QImage zeichnen(const legemuster::Muster& muster, const QList<Belegung>& karten, const QString& anwendungsordner)
{
    if (muster.positionen.isEmpty())
        return {};
    // The frames and their numbers, in twips of the table, with a margin around them.
    QRectF flaeche;
    for (const legemuster::Position& p : muster.positionen)
        flaeche |= p.rahmen() | p.nummernfeld();
    flaeche.adjust(-rand, -rand, rand, rand);

    const QSize punkte = (flaeche.size() / twips::perPixel).toSize();
    QImage bild(punkte * schaerfe, QImage::Format_RGB32);
    bild.setDevicePixelRatio(schaerfe);
    bild.fill(Tischkarte::grau());

    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here on the painter speaks screen pixels of the table, the frames' corner at 0, 0.
    p.translate(-flaeche.topLeft() / twips::perPixel);
    const auto px = [](const QRectF& r) { return QRectF(r.topLeft() / twips::perPixel, r.size() / twips::perPixel); };

    QFont schrift = ui::arial(12, true);
    // The table's labels are 12 points on a screen of 96 dots per inch; a picture has no screen.
    schrift.setPixelSize(16);
    p.setFont(schrift);
    for (const legemuster::Position& position : muster.positionen) {
        Positionsrahmen::zeichnen(p, px(position.rahmen()));
        p.setPen(Qt::black);
        p.drawText(px(position.nummernfeld()), Qt::AlignCenter, QString::number(position.nummer));
    }
    for (const Belegung& k : karten) {
        const legemuster::Position* position = muster.position(k.position);
        if (!position)
            continue;
        const QPixmap karte = kartenbild(anwendungsordner, k, position->quer);
        if (karte.isNull())
            continue;
        // Centred on its frame, at the size it has on the table.
        const QSizeF groesse = position->quer ? QSizeF(Tischkarte::hoehe, Tischkarte::breite)
                                              : QSizeF(Tischkarte::breite, Tischkarte::hoehe);
        QRectF ziel(QPointF(), groesse / twips::perPixel);
        ziel.moveCenter(px(position->rahmen()).center());
        p.drawPixmap(ziel, karte, QRectF(karte.rect()));
    }
    p.end();
    return bild;
}

} // namespace legebild

legebild::Aufnahme Form_kartenlegen::legebildAufnehmen() const
{
    legebild::Aufnahme aufnahme;
    const legemuster::Muster muster = aktuellesLegemuster();
    if (muster.positionen.isEmpty())
        return aufnahme;
    aufnahme.muster = muster;
    // A caption as a button shows it, where "&" marks a letter; an own spread's "&" is its own.
    aufnahme.beschriftung = muster.eigen() ? QString(muster.name).replace(QLatin1Char('&'), QStringLiteral("&&"))
                                           : musterKnoepfe_[muster.eingebaut]->text();
    aufnahme.anzahlPositionen = muster.anzahlPositionen();
    // The cards from the top of the stack down: creation order is stacking order.
    QList<const Tischkarte*> stapel;
    for (const QObject* kind : children())
        if (const auto* karte = dynamic_cast<const Tischkarte*>(kind))
            stapel.prepend(karte);
    // The card the user sees on a position: of those whose centre lies inside its frame,
    // the top one. Where an own spread's frames overlap, each card counts for one of them
    // only, the one that lies as the card lies.
    std::array<int, katalog::anzahlKarten + 1> position{};
    for (const Tischkarte* karte : std::as_const(stapel))
        position[std::size_t(karte->nummer())] = eigenesMuster_ ? positionDerKarte(karte->nummer()) : 0;
    for (const legemuster::Position& p : muster.positionen) {
        const QRectF rahmen = p.rahmen();
        for (const Tischkarte* oben : std::as_const(stapel)) {
            const Tischkarte& karte = *oben;
            const int n = karte.nummer();
            if (eigenesMuster_) {
                if (position[std::size_t(n)] != p.nummer)
                    continue;
            } else {
                const QPointF mitte(karte.leftTwips() + twips::fromPixels(karte.width()) / 2,
                                    karte.topTwips() + twips::fromPixels(karte.height()) / 2);
                if (!rahmen.contains(mitte))
                    continue;
            }
            aufnahme.belegungen << legebild::Belegung{p.nummer, n, karte.offen(), karte.umgekehrt()};
            break;
        }
    }
    aufnahme.bild = legebild::zeichnen(muster, aufnahme.belegungen, anwendungsordner_);
    return aufnahme;
}
