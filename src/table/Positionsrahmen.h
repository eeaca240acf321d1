#pragma once

#include <QWidget>

class QPainter;

// A position of a spread pattern: a light-grey rounded rectangle drawn on the
// table beneath the cards. It takes no input; the pointer reaches the table
// through it.
class Positionsrahmen : public QWidget {
public:
    explicit Positionsrahmen(QWidget* tisch);

    // Draws the frame's shape into a rectangle: on the table and in a spread's picture alike.
    static void zeichnen(QPainter& p, const QRectF& rechteck);

protected:
    void paintEvent(QPaintEvent* event) override;
};
