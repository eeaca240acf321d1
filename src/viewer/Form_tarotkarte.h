#pragma once

#include <QWidget>

class MDIForm1;
class PictureBox;
class RichTextBox;

// The card viewer: a frameless child window with the large card image on the
// left, the meaning text on the right and the logo below the image. Its controls
// work in pixels; its own bounds, like every window's, in twips.
class Form_tarotkarte : public QWidget {
public:
    explicit Form_tarotkarte(MDIForm1& haupt);

    static Qt::WindowFlags fensterArt();

    RichTextBox* RTB_karte = nullptr;
    PictureBox* Picture_karte = nullptr;
    PictureBox* symbol = nullptr;

    void Form_Load();
    void Form_Resize();
    void Form_DblClick();
    void kartenfenster_anordnen();

    // The window's outer bounds in twips (frameless, so outer and client are one).
    double breiteTwips() const;
    double hoeheTwips() const;
    void setzeBreiteTwips(double breite);
    void setzeHoeheTwips(double hoehe);
    void setzePositionTwips(double links, double oben);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    MDIForm1& haupt_;
    double breite_;
    double hoehe_;
};
