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

QRectF rahmenRechteck(int k)
{
    const legemuster::Platz platz = legemuster::platz(k);
    return {platz.links, platz.oben, legemuster::rahmenBreite, legemuster::rahmenHoehe};
}

QRectF nummerRechteck(int k)
{
    const legemuster::Platz platz = legemuster::platz(k);
    return {platz.links, platz.oben + legemuster::nummerAbstand, legemuster::rahmenBreite, legemuster::nummerHoehe};
}

QPixmap kartenbild(const QString& anwendungsordner, const GelegteKarte& k)
{
    ui::Result<QPixmap> bild = kartendeck::bildLaden(
        anwendungsordner, k.offen ? kartendeck::kleinesBild(k.karte) : kartendeck::rueckseite(), schaerfe);
    if (!bild)
        return {};
    if (!k.offen || !k.umgekehrt)
        return std::move(bild).value();
    // Head down, as it lies on the table.
    QPixmap gedreht = bild->transformed(QTransform().rotate(180));
    gedreht.setDevicePixelRatio(bild->devicePixelRatio());
    return gedreht;
}

} // namespace

QImage zeichnen(int muster, const QList<GelegteKarte>& karten, const QString& anwendungsordner)
{
    if (!legemuster::gueltig(muster))
        return {};
    // The frames and their numbers, in twips of the table, with a margin around them.
    QRectF flaeche;
    for (int k = 1; k <= legemuster::positionen; ++k)
        if (legemuster::benutzt(muster, k))
            flaeche |= rahmenRechteck(k) | nummerRechteck(k);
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
    for (int k = 1; k <= legemuster::positionen; ++k) {
        if (!legemuster::benutzt(muster, k))
            continue;
        Positionsrahmen::zeichnen(p, px(rahmenRechteck(k)));
        p.setPen(Qt::black);
        p.drawText(px(nummerRechteck(k)), Qt::AlignCenter, QString::number(legemuster::nummer(muster, k)));
    }
    for (const GelegteKarte& k : karten) {
        if (k.rahmen < 1 || k.rahmen > legemuster::positionen || !legemuster::benutzt(muster, k.rahmen))
            continue;
        const QPixmap karte = kartenbild(anwendungsordner, k);
        if (karte.isNull())
            continue;
        // Centred on its frame, at the size it has on the table.
        QRectF ziel(QPointF(), QSizeF(Tischkarte::breite, Tischkarte::hoehe) / twips::perPixel);
        ziel.moveCenter(px(rahmenRechteck(k.rahmen)).center());
        p.drawPixmap(ziel, karte, QRectF(karte.rect()));
    }
    p.end();
    return bild;
}

} // namespace legebild

legebild::Aufnahme Form_kartenlegen::legebildAufnehmen() const
{
    legebild::Aufnahme aufnahme;
    const int muster = ausgewaehltesLegemuster();
    if (!legemuster::gueltig(muster))
        return aufnahme;
    aufnahme.muster = muster;
    aufnahme.beschriftung = musterKnoepfe_[muster]->text();
    // The cards from the top of the stack down: creation order is stacking order.
    QList<const Tischkarte*> stapel;
    for (const QObject* kind : children())
        if (const auto* karte = dynamic_cast<const Tischkarte*>(kind))
            stapel.prepend(karte);
    QList<legebild::GelegteKarte> gelegt;
    for (int k = 1; k <= legemuster::positionen; ++k) {
        if (!legemuster::benutzt(muster, k))
            continue;
        aufnahme.anzahlPositionen = std::max(aufnahme.anzahlPositionen, legemuster::nummer(muster, k));
        // The card the user sees there: of those whose centre lies inside the frame, the top one.
        const QRectF rahmen(QPointF(legemuster::platz(k).links, legemuster::platz(k).oben),
                            QSizeF(legemuster::rahmenBreite, legemuster::rahmenHoehe));
        for (const Tischkarte* oben : stapel) {
            const Tischkarte& karte = *oben;
            const int n = karte.nummer();
            const QPointF mitte(karte.leftTwips() + twips::fromPixels(karte.width()) / 2,
                                karte.topTwips() + twips::fromPixels(karte.height()) / 2);
            if (!rahmen.contains(mitte))
                continue;
            gelegt << legebild::GelegteKarte{k, n, karte.offen(), karte.umgekehrt()};
            aufnahme.belegungen << legebild::Belegung{legemuster::nummer(muster, k), n, karte.offen(),
                                                      karte.umgekehrt()};
            break;
        }
    }
    std::sort(aufnahme.belegungen.begin(), aufnahme.belegungen.end(),
              [](const legebild::Belegung& a, const legebild::Belegung& b) { return a.position < b.position; });
    aufnahme.bild = legebild::zeichnen(muster, gelegt, anwendungsordner_);
    return aufnahme;
}
