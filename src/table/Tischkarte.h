#pragma once

#include "ui/PictureBox.h"

class Tischkarte;

// What a card on the table reports: the three steps of a drag and the two
// ordinary mouse events that reach a card in manual mode; for the keyboard, a key
// pressed on the focused card and the focus arriving; and every move of the
// card, whoever made it, so that its place can be told to screen readers.
class Kartenereignisse {
public:
    virtual void karteGedrueckt(Tischkarte& karte, QPointF tischPunkt) = 0;
    virtual void karteGezogen(Tischkarte& karte, QPointF tischPunkt) = 0;
    virtual void karteFallengelassen(Tischkarte& karte, QPointF tischPunkt) = 0;
    virtual void karteLosgelassen(Tischkarte& karte) = 0;
    virtual void karteDoppelgeklickt(Tischkarte& karte) = 0;
    // Returns whether the table used the key; an unused one goes on to the table.
    virtual bool karteTaste(Tischkarte& karte, int taste, Qt::KeyboardModifiers umschalt) = 0;
    virtual void karteFokussiert(Tischkarte& karte) = 0;
    virtual void karteBewegt(Tischkarte& karte) = 0;
    // The card's context menu was asked for, at this point of the screen.
    virtual void karteKontextmenue(Tischkarte& karte, QPoint bildschirmPunkt) = 0;

protected:
    ~Kartenereignisse() = default;
};

// One card picture on the table. In automatic mode a left press starts a drag at
// once and the card sees no ordinary mouse events; in manual mode it sees press,
// release and double-click, so that a double-click can reach it at all.
class Tischkarte : public PictureBox {
public:
    enum class Ziehmodus { Manuell = 0, Automatisch = 1 };

    Tischkarte(int nummer, Kartenereignisse& ereignisse, QWidget* tisch);

    // A table card's size in twips: the small card pictures are 50 × 78 pixels.
    static constexpr double breite = 750;
    static constexpr double hoehe = 1170;
    // The table's grey, on its surface and behind every card.
    static QColor grau() { return {192, 192, 192}; }

    int nummer() const { return nummer_; }
    Ziehmodus DragMode() const { return modus_; }
    void setDragMode(Ziehmodus modus) { modus_ = modus; }
    bool zieht() const { return zieht_; }
    // Whether the card shows its face.
    bool offen() const { return offen_; }

    // Whether the card lies reversed, head down. A face-down card keeps it to itself;
    // its face shows turned once it is turned up.
    bool umgekehrt() const { return umgekehrt_; }
    void setUmgekehrt(bool umgekehrt);
    // Whether the card lies across, as a crossing position lays it: a quarter turn more,
    // face up or face down, and the card's width and height swapped. Turning it keeps its
    // centre where it was.
    bool quer() const { return quer_; }
    void setQuer(bool quer);
    // How far the face is turned, in quarter turns clockwise: 0 upright, 2 reversed, and
    // one more across.
    int vierteldrehungen() const { return (umgekehrt_ ? 2 : 0) + (quer_ ? 1 : 0); }

    // The picture and the accessible name that goes with it: a face-down card does
    // not give itself away to screen readers. The face is given upright; the card
    // turns it as it lies.
    void zeigeRueckseite(const QPixmap& bild);
    void zeigeVorderseite(const QPixmap& bild);

    // Where the card lies, as screen readers tell it: "auf Position 3", "auf dem Tisch".
    void setLage(const QString& lage);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setzeName(const QString& name);
    void vorderseiteZeigen();
    void rueckseiteZeigen();
    QPointF aufDemTisch(const QMouseEvent* event) const;

    int nummer_;
    Kartenereignisse& ereignisse_;
    Ziehmodus modus_ = Ziehmodus::Automatisch;
    bool zieht_ = false;
    bool offen_ = false;
    bool umgekehrt_ = false;
    bool quer_ = false;
    QPixmap vorderseite_; // the face, upright, while the card shows it
    QPixmap rueckseite_;  // the back as given, while the card shows it
};
