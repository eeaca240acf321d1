/*
 * Paints name and value pairs as horizontal bars, scaled against the largest value. Storing new
 * pairs asks for both a new layout and a repaint, and each paint measures the names, numbers and
 * free width again, so no geometry is kept between paints. The size hint and the painting compute
 * the row height with the same formula and have to change together.
 */
#include "journal/Balkendiagramm.h"

#include <QPainter>

#include <algorithm>

Balkendiagramm::Balkendiagramm(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Balkendiagramm::setzeWerte(QList<QPair<QString, int>> werte)
{
    werte_ = std::move(werte);
    QStringList beschreibung;
    for (const auto& [name, wert] : std::as_const(werte_))
        beschreibung << QStringLiteral("%1: %2").arg(name).arg(wert);
    setAccessibleDescription(beschreibung.join(QStringLiteral("; ")));
    updateGeometry();
    update();
}

QSize Balkendiagramm::sizeHint() const
{
    const int zeile = fontMetrics().height() + 6;
    return {360, std::max(1, int(werte_.size())) * zeile + 8};
}

QSize Balkendiagramm::minimumSizeHint() const { return {200, sizeHint().height()}; }

void Balkendiagramm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    if (werte_.isEmpty()) {
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Keine aufgedeckten Karten im Zeitraum"));
        return;
    }
    const QFontMetrics fm = fontMetrics();
    const int zeile = fm.height() + 6;
    int namensbreite = 0, zahlbreite = 0, hoechster = 1;
    for (const auto& [name, wert] : std::as_const(werte_)) {
        namensbreite = std::max(namensbreite, fm.horizontalAdvance(name));
        zahlbreite = std::max(zahlbreite, fm.horizontalAdvance(QString::number(wert)));
        hoechster = std::max(hoechster, wert);
    }
    // A long name gets at most half the width; drawing cuts it with an ellipsis.
    namensbreite = std::min(namensbreite, width() / 2);
    const int links = 6 + namensbreite + 8;
    const int platz = std::max(10, width() - links - zahlbreite - 12);
    const QColor farbe(192, 0, 0);
    int y = 4;
    for (const auto& [name, wert] : std::as_const(werte_)) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(6, y, namensbreite, zeile), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(name, Qt::ElideRight, namensbreite));
        // Multiplied before dividing, as these are ints: with platz 200, wert 3 and hoechster 12
        // the bar is 600 / 12 = 50 pixels long. hoechster starts at 1, so a list of zeros divides
        // by 1, and such a row still gets a bar of one pixel.
        const int laenge = std::max(1, platz * wert / hoechster);
        p.fillRect(QRect(links, y + 3, laenge, zeile - 6), farbe);
        p.drawText(QRect(links + laenge + 4, y, zahlbreite + 4, zeile), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::number(wert));
        y += zeile;
    }
}
