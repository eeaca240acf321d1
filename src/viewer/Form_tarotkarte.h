#pragma once

#include "ui/Result.h"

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

    void Form_Load();

    // What the other windows and the menu ask of the viewer.
    const QString& anwendungsordner() const { return anwendungsordner_; }
    QString kartentext() const; // the text box's plain text, as the editor inserts it
    void willkommen_anzeigen(); // the welcome text in its own look and box size
    void anleitungAnzeigen();   // the manual from the data folder
    // A card, in two steps: its large picture, then its text in the card-text look.
    // A file that cannot be read ends the step with its failure; what was done stays.
    // The picture turns by the given quarter turns clockwise (2: a reversed card).
    ui::Result<> kartenbildLaden(const QString& pfad, int vierteldrehungen = 0);
    ui::Result<> kartentextLaden(const QString& pfad);
    // Appends to the text's first line, the card's title, in that line's look.
    void titelErgaenzen(const QString& zusatz);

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
    // Height, width and place of the window and its text box, as the program opens it.
    void kartenfenster_anordnen();
    // The text box follows the window's height (Form_Resize).
    void textfeldAnpassen();

    RichTextBox* kartentextFeld_ = nullptr; // objectName RTB_karte
    PictureBox* kartenbild_ = nullptr;      // Picture_karte
    PictureBox* logo_ = nullptr;            // symbol
    QString anwendungsordner_;
    double breite_;
    double hoehe_;
};
