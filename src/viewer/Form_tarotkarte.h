#pragma once

#include <QString>
#include <QWidget>

class PictureBox;
class RichTextBox;

// The card viewer: a frameless child window with the large card image on the
// left, the meaning text on the right and the logo below the image. Its controls
// work in pixels; its own bounds, like every window's, in twips.
class Form_tarotkarte : public QWidget {
    Q_OBJECT

public:
    explicit Form_tarotkarte(QString anwendungsordner);

    static Qt::WindowFlags fensterArt();

    RichTextBox* RTB_karte = nullptr;
    PictureBox* Picture_karte = nullptr;
    PictureBox* symbol = nullptr;

    void Form_Load();
    void Form_Resize();
    void Form_DblClick();
    void kartenfenster_anordnen();

    // What the other windows and the menu ask of the viewer.
    const QString& anwendungsordner() const { return anwendungsordner_; }
    QString kartentext() const; // the text box's plain text, as the editor inserts it
    void willkommen_anzeigen(); // the welcome text in its own look and box size
    void anleitungAnzeigen();   // the manual from the data folder

    // The window's outer bounds in twips (frameless, so outer and client are one).
    double breiteTwips() const;
    double hoeheTwips() const;
    void setzeBreiteTwips(double breite);
    void setzeHoeheTwips(double hoehe);
    void setzePositionTwips(double links, double oben);

signals:
    // The load step is done: the welcome text shows and the viewer has its place.
    void geladen();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString anwendungsordner_;
    double breite_;
    double hoehe_;
};
