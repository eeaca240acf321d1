#pragma once

#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace ui {
struct Platform;
}

// "Karten eintragen": a reading laid with a deck of the reader's own, recorded by typing.
// The user chooses a spread (the seven built-in patterns and the usable own ones), and for
// each of its positions names the card that lies there: typing filters the 78 cards, Enter
// takes the best match and goes on to the next position, the last Enter lays the cards on
// the table. A card can lie on one position only; a row can be face down, reversed, cleared
// and swapped with its neighbour. What the user wants laid the window announces.
class Form_karteneintragen : public QWidget {
    Q_OBJECT

public:
    Form_karteneintragen(QString anwendungsordner, ui::Platform& plattform);
    ~Form_karteneintragen() override;

    static Qt::WindowFlags fensterArt();
    QSize sizeHint() const override;

    // Reads the spreads and shows the first one's positions.
    void Form_Load();

    // Reads the own spreads again, as the window comes forward once more: the spread chosen
    // stays chosen, and so do the cards typed for it.
    void legemusterEinlesen();
    // Chooses the spread among those offered: a built-in pattern by its number, an own one
    // by its whole value; one not offered changes nothing.
    void legemusterWaehlen(const legemuster::Muster& muster);

    // Whether the rows offer "umgekehrt": while "Umgekehrte Karten" is on.
    void setzeUmgekehrteKarten(bool an);
    bool umgekehrteKarten() const { return umgekehrteKarten_; }

    // What the window holds, for those who look (tests, benchmarks): the chosen spread, and
    // per position that holds a card the card as it would be laid.
    const legemuster::Muster& muster() const { return muster_; }
    QList<legebild::Belegung> belegungen() const;

signals:
    // The user wants exactly these cards laid on the positions of this spread.
    void aufDenTischGewuenscht(const legemuster::Muster& muster, const QList<legebild::Belegung>& belegungen);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    // One position's row. Its controls are named after the position number N: zeileN,
    // positionN, karteN, hinweisN, verdecktN, umgekehrtN, hochN, runterN, leerenN.
    struct Zeile {
        QWidget* rahmen = nullptr;
        QLabel* bezeichnung = nullptr;
        QLineEdit* feld = nullptr;
        QLabel* hinweis = nullptr; // the best match while typing, or why nothing was taken
        QCheckBox* verdeckt = nullptr;
        QCheckBox* umgekehrt = nullptr;
        QToolButton* hoch = nullptr;
        QToolButton* runter = nullptr;
        QToolButton* leeren = nullptr;
        int karte = 0;        // the card taken for this position, 0 for none
        bool getippt = false; // the text was typed since, and no card is taken for it yet
        QList<int> treffer;   // the cards the typed text names, best first
        int gewaehlt = 0;     // the match Enter takes: an index into treffer
    };

    // The handlers.
    void musterGewaehlt(int index);              // legemusterWahl changed
    void getippt(int zeile);                     // karteN edited
    bool uebernehmen(int zeile);                 // Enter: the chosen match becomes the row's card
    void eingabeBestaetigt(int zeile);           // Enter: taken, then on to the next row or onto the table
    void trefferWaehlen(int zeile, int schritt); // Up, Down in the field
    void trefferAngeklickt(int index);           // a click into the list of matches
    bool zuruecknehmen(int zeile);               // Esc: the text as it was when last taken
    void leeren(int zeile);                      // leerenN, Ctrl+Delete
    void tauschen(int zeile, int mit);           // hochN, runterN, Alt+Up, Alt+Down
    void aufDenTisch();                          // aufDenTisch, Ctrl+Enter, the last Enter
    bool zeilenTaste(int zeile, const QKeyEvent& taste);

    void steuerelementeAnlegen();
    void zeileAnlegen(int zeile, QWidget* eltern);
    void zeigen(int zeile); // hint, accessible name and, for the current row, the list of matches
    void hinweisSetzen(int zeile, const QString& text, bool abgelehnt);
    void trefferlisteZeigen();
    // The row that holds card k now, -1 when none does; `ausser` is not looked at.
    int zeileMitKarte(int karte, int ausser) const;
    int anzahlZeilen() const { return muster_.anzahlPositionen(); }
    QString positionsname(int zeile) const; // "Position 3", "3. Die Zukunft"
    QString zugangsname(int zeile) const;   // "Position 3, Die Zukunft: 18. Der Mond"

    QString anwendungsordner_;
    ui::Platform& plattform_;

    // The controls, each found by its objectName (in the comment) by tests and screen readers.
    QComboBox* legemusterWahl_ = nullptr; // legemusterWahl
    QScrollArea* zeilenFlaeche_ = nullptr;
    std::array<Zeile, legemuster::hoechstePositionen> zeilen_{};
    QListWidget* trefferListe_ = nullptr;     // treffer
    QLabel* meldungsZeile_ = nullptr;         // meldung
    QPushButton* aufDenTischKnopf_ = nullptr; // aufDenTisch

    std::vector<legemuster::Muster> angebot_; // the spreads of legemusterWahl, by index
    legemuster::Muster muster_;               // the chosen one
    int trefferZeile_ = -1;                   // the row the list of matches belongs to
    bool umgekehrteKarten_ = false;
};
