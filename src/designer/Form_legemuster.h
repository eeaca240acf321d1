#pragma once

#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Legemuster.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class Legemusterleinwand;

namespace ui {
struct Platform;
}

// "Legemuster bearbeiten": the user's own spreads in a list, and the one chosen there on a
// small table where its positions are added, dragged, stepped with the arrow keys, turned
// across, ordered and named, with fields for its name, description and template. A spread
// is kept only by "Speichern"; whatever would drop unsaved changes (another spread, closing
// the window, ending the program) asks first. Spreads travel as single files through
// "Exportieren …" and "Importieren …", and an import never replaces a spread unasked.
class Form_legemuster : public QWidget {
    Q_OBJECT

public:
    Form_legemuster(QString anwendungsordner, ui::Platform& plattform);
    ~Form_legemuster() override;

    static Qt::WindowFlags fensterArt();
    QSize sizeHint() const override;

    void Form_Load();

    // Whether the spread shown has changes that are not saved.
    bool ungespeichert() const;
    // Asks, when there are unsaved changes, whether to save them, discard them or cancel;
    // true when they are saved or discarded and the caller may go on.
    bool verwerfenErlaubt();

    // What the window shows, for those who look (tests): the spread as edited, its file
    // (empty for a new one not yet saved), the chosen position's index and the listed files.
    const legemuster::Muster& entwurf() const { return muster_; }
    const QString& datei() const { return datei_; }
    int gewaehltePosition() const { return auswahl_; }
    const QList<eigenelegemuster::Eintrag>& eintraege() const { return eintraege_; }

signals:
    // A spread of the folder was saved, renamed, deleted or added: lists of own spreads
    // elsewhere are out of date.
    void eigeneLegemusterGeaendert();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The commands on the list.
    void neu(); // Com_neu
    // The actions of Com_kopieren's menu: the question about unsaved changes, then the copy
    // of what the pattern or the file holds by then.
    void eingebautesKopieren(int n);
    void eigenesKopieren(const QString& datei);
    void kopieAnlegen(legemuster::Muster kopie);
    void umbenennen(); // Com_umbenennen: the name in the list becomes editable
    void umbenannt(QListWidgetItem* eintrag);
    void loeschen();    // Com_loeschen
    void exportieren(); // Com_exportieren
    void importieren(); // Com_importieren
    bool speichern();   // Com_speichern; false when nothing was saved

    // The positions.
    void positionHinzufuegen();             // Com_positionNeu, Insert on the canvas
    void positionEntfernen();               // Com_positionWeg, Delete on the canvas
    void positionVerschieben(int richtung); // Com_hoch -1, Com_runter +1: its number, not its place
    void positionDrehen();                  // quer, Q on the canvas
    void positionWaehlen(int index);
    void positionGezogen(int index, QPointF wunsch);
    void positionGeschoben(int rechts, int runter, bool fein);
    // Puts position i at the allowed place nearest to the wish; false when it stays.
    bool platzieren(int i, QPointF wunsch, double schritt);

    // Choosing a spread in the list: the question about unsaved changes, then the spread.
    void listenwahlGeaendert();
    void oeffnen(const QString& datei);
    // The folder read anew into the list, with the row of this file chosen.
    void listeNeuLaden(const QString& auswahl);
    void listeZeigen(const QString& auswahl);
    void listeSpaeterNeuLaden();
    void kopierenMenueFuellen();
    // After a command: the folder read anew, and the spread of this file shown.
    void wechseln(const QString& datei);

    // The spread into the controls, and the controls' state after every change.
    void felderFuellen();
    void positionsfelderFuellen();
    void nachziehen();
    std::optional<QString> hindernis() const; // why the spread cannot be saved as it is
    std::optional<QString> namensgleichheit(const QString& name, const QString& ausser) const;
    void steuerelementeAnlegen();
    void tabfolgeSetzen();

    QString anwendungsordner_;
    ui::Platform& plattform_;

    // The controls, each found by its objectName (in the comment) by tests and screen readers.
    QListWidget* liste_ = nullptr;               // liste
    QPushButton* neuKnopf_ = nullptr;            // Com_neu
    QPushButton* kopierenKnopf_ = nullptr;       // Com_kopieren
    QMenu* kopierenMenue_ = nullptr;             // kopierenMenue: kopieren1 … kopieren7, kopierenEigen1 …
    QPushButton* umbenennenKnopf_ = nullptr;     // Com_umbenennen
    QPushButton* loeschenKnopf_ = nullptr;       // Com_loeschen
    QPushButton* exportKnopf_ = nullptr;         // Com_exportieren
    QPushButton* importKnopf_ = nullptr;         // Com_importieren
    QLineEdit* nameFeld_ = nullptr;              // name
    QPlainTextEdit* beschreibungFeld_ = nullptr; // beschreibung
    QPlainTextEdit* vorlageFeld_ = nullptr;      // vorlage
    Legemusterleinwand* leinwand_ = nullptr;     // leinwand
    QCheckBox* rasterSchalter_ = nullptr;        // raster
    QLabel* pruefungAnzeige_ = nullptr;          // pruefung: what keeps the spread from being saved
    QListWidget* positionenListe_ = nullptr;     // positionen
    QPushButton* positionNeuKnopf_ = nullptr;    // Com_positionNeu
    QPushButton* positionWegKnopf_ = nullptr;    // Com_positionWeg
    QPushButton* hochKnopf_ = nullptr;           // Com_hoch
    QPushButton* runterKnopf_ = nullptr;         // Com_runter
    QCheckBox* querSchalter_ = nullptr;          // quer
    QLineEdit* positionNameFeld_ = nullptr;      // positionName
    QLineEdit* bedeutungFeld_ = nullptr;         // bedeutung
    QPushButton* speichernKnopf_ = nullptr;      // Com_speichern

    QList<eigenelegemuster::Eintrag> eintraege_;
    std::array<QString, legemuster::anzahl + 1> eingebauteNamen_; // the captions of patterns 1 … 7
    bool bearbeitbar_ = false; // a spread is shown: a saved one, or a new one (datei_ empty)
    QString datei_;
    legemuster::Muster muster_;      // as edited
    legemuster::Muster gespeichert_; // as saved, or as a new one began
    int auswahl_ = -1;               // the chosen position
    QString unlesbarGrund_;          // why the file chosen in the list cannot be shown
    bool fuellt_ = false;            // while the controls are filled from the spread
    QString umbenennenDatei_;        // the file whose name is being edited in the list
};
