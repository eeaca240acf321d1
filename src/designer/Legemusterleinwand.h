#pragma once

#include "catalogue/Legemuster.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

// The table in small, with the positions of the spread being designed: the group frames
// "Legende" and "Legemuster" as areas where no position may lie, the band where the
// shuffled cards lie faintly marked, the grid while it is on, and the frames with their
// numbers as the table draws them. It shows what it is given and turns the mouse and the
// keys into wishes (choose, drag, step, turn, add, remove); the window decides what
// becomes of them.
class Legemusterleinwand : public QWidget {
    Q_OBJECT

public:
    explicit Legemusterleinwand(QWidget* eltern);

    // The positions to show and the index of the chosen one (-1: none).
    void zeigen(const QList<legemuster::Position>& positionen, int auswahl);
    void setzeRaster(bool an);
    int auswahl() const { return auswahl_; }

    // Between the table's twips and the canvas' pixels (widget coordinates).
    QPointF alsPixel(QPointF twips) const;
    QPointF alsTwips(QPointF pixel) const;
    double massstab() const; // pixels per twip

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void gewaehlt(int index);
    // While a position is dragged: where its frame's top left would lie, in twips.
    void gezogen(int index, QPointF wunschplatz);
    // An arrow key: one step to the right (-1 left) and down (-1 up); fein with Shift.
    void geschoben(int rechts, int runter, bool fein);
    void blaettern(int richtung); // Page Up -1, Page Down +1: the previous or next position
    void querGewuenscht();        // Q
    void hinzufuegenGewuenscht(); // Insert
    void entfernenGewuenscht();   // Delete

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Where the table lies in the widget: as large as fits, in its own proportions.
    QRectF tischRechteck() const;
    QRectF inPixel(const QRectF& twips) const;
    // The position whose frame lies under the point, the one drawn last first; -1 for none.
    int positionUnter(QPointF pixel) const;
    void gruppenrahmenZeichnen(QPainter& p, const QRectF& rahmen, const QString& titel) const;

    QList<legemuster::Position> positionen_;
    int auswahl_ = -1;
    bool raster_ = true;
    // A drag: the position, where the press was and where its frame stood then.
    int gezogen_ = -1;
    bool zieht_ = false;
    QPointF druckpunkt_;
    QPointF startplatz_;
};
