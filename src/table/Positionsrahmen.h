#pragma once

#include <QWidget>

// A position of a spread pattern: a light-grey rounded rectangle drawn on the
// table beneath the cards. It takes no input; the pointer reaches the table
// through it.
class Positionsrahmen : public QWidget {
public:
    explicit Positionsrahmen(QWidget* tisch);

protected:
    void paintEvent(QPaintEvent* event) override;
};
