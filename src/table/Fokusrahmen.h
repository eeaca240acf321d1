#pragma once

#include <QWidget>

// The frame around the table card that has the keyboard focus. It lies above all
// cards, so that it shows in full even where higher cards cover the focused one,
// and the pointer goes through it. It follows the card until the card loses the
// focus.
class Fokusrahmen : public QWidget {
public:
    explicit Fokusrahmen(QWidget* tisch);

    void umrahmen(QWidget* karte);

protected:
    bool eventFilter(QObject* beobachtet, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void anpassen();
    void loslassen();

    QWidget* karte_ = nullptr;
};
