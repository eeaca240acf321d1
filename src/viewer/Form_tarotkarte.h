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
    // The picture is the one of the deck in use and turns by the given quarter turns
    // clockwise (2: a reversed card).
    ui::Result<> kartenbildLaden(int kartennummer, int vierteldrehungen = 0);
    ui::Result<> kartentextLaden(const QString& pfad);
    // The picture shown again from the deck in use, after another deck was chosen.
    void kartenbildErneuern();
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
    // The picture the viewer opens with: the large picture of card 1, "As der Kelche".
    void anfangsbildZeigen();
    // Height, width and place of the window and its text box, as the program opens it.
    void kartenfenster_anordnen();
    // The text box follows the window's height (Form_Resize).
    void textfeldAnpassen();

    RichTextBox* kartentextFeld_ = nullptr; // objectName RTB_karte
    PictureBox* kartenbild_ = nullptr;      // Picture_karte
    PictureBox* logo_ = nullptr;            // symbol
    // The card whose picture is shown and how it is turned; 0 for the picture the viewer opens with.
    int bildKarte_ = 0;
    int bildDrehung_ = 0;
    QString anwendungsordner_;
    double breite_;
    double hoehe_;
};
