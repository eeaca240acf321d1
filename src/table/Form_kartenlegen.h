#pragma once

#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"
#include "table/KartenZiehen.h"
#include "table/Tischkarte.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class Fokusrahmen;
class Positionsrahmen;
class RichTextBox;
namespace kartenfolge {
enum class Richtung;
}
namespace ui {
struct Platform;
}

// The spread table: the deck of 78 card pictures on a grey surface, the position
// frames of the chosen pattern beneath them, and the two group frames with the
// legend and the pattern chooser above them. Its unit is twips.
class Form_kartenlegen : public QWidget, private Kartenereignisse {
    Q_OBJECT

public:
    Form_kartenlegen(QString anwendungsordner, ui::Platform& plattform);
    ~Form_kartenlegen() override;

    static Qt::WindowFlags fensterArt();

    void Form_Load();

    // The deck
    void karten_verdecken();
    void karten_verteilen();
    void karte_aufdecken(int n);

    // Whether a shuffle lays cards reversed too, each with a chance of one half drawn
    // from the shuffle's random source; off, the shuffle draws exactly what it always
    // drew and every card lies upright.
    bool umgekehrteKarten() const { return umgekehrteKarten_; }
    void setzeUmgekehrteKarten(bool an) { umgekehrteKarten_ = an; }
    // Turns face-up card n head down or back upright, and shows it in the viewer as
    // it now lies. A face-down card keeps its orientation; nothing happens to it.
    void karteUmkehren(int n);

    // The card that Tab reaches in the deck: after each scatter the first one in
    // reading order (top to bottom, left to right), until another one had the focus,
    // then the one focused last.
    int tabKarte() const { return tabKarte_; }
    // Gives that card the keyboard focus, with its frame: where a keyboard user begins.
    void tabKarteFokussieren();

    // The patterns
    void legemuster_zeigen(int n);
    void nummern_zuruecksetzen();
    void legende_laden();

    // A saved spread back on the table: first every card off the positions of the spread
    // shown and of this one, face down to a place of the scatter, so that nothing of an
    // earlier spread stays in it; then the spread shown as if chosen, its cards centred on
    // their positions (across on a crossing one) and turned as they were saved, the viewer
    // showing the last turned one. The other cards stay where they lie.
    void legebildAuflegen(const legemuster::Muster& muster, const QList<legebild::Belegung>& belegungen);

    // Every card shows again what it showed, from the deck now in use: a face-up card its
    // face, as it lies, and every other one the back.
    void kartenbilderErneuern();

    // The selected pattern, read from the option buttons: 1 … 7, or 0 while none is
    // selected (also while an own spread lies on the table).
    int ausgewaehltesLegemuster() const;

    // Shows a spread as its choice would: a built-in pattern as a click on its button, an
    // own spread with all seven buttons cleared, its frames and numbers on the table and
    // its description and positions in the legend. An own spread that breaks the model's
    // rules is not shown (the failure goes to the window's guard).
    void legemusterZeigen(const legemuster::Muster& muster);
    // The spread on the table as a value: the selected built-in pattern, the own spread
    // shown, or a spread without positions while there is neither.
    legemuster::Muster aktuellesLegemuster() const;

    // Where the table's frame stands at load time, in twips from the left; asked then,
    // because it goes beside the viewer. Without it the frame stays where it opened.
    void setzeStartLinks(std::function<double()> startLinks) { startLinks_ = std::move(startLinks); }

    // The window's outer size in twips: the client area plus frame and title bar.
    double breiteTwips() const;
    double hoeheTwips() const;

    // The selected pattern with the cards that lie on its positions and its picture,
    // for a reading to keep; no pattern (0) while none is selected.
    legebild::Aufnahme legebildAufnehmen() const;

    // The drag in progress, for those who watch it (tests, benchmarks).
    const KartenZiehen& ziehen() const { return *ziehen_; }

signals:
    // A card was turned face up on the table, or a face-up card turned head down or back.
    void karteAufgedeckt(int kartennummer, bool umgekehrt);
    // The user wants the reading template of this spread in the editor (one without
    // positions: none is chosen).
    void vorlageGewuenscht(const legemuster::Muster& muster);

private:
    // Handlers of the buttons and the cards.
    void mischen();                           // Com_mischen_Click
    void vorlageAnfordern();                  // Com_editor_Click
    void legemusterGewaehlt(int n);           // OptionN_Click
    void ziehmodusAutomatisch(int n);         // PicN_MouseUp
    void ziehmodusManuell(int n);             // PicN_DragDrop: a card was dropped on card n
    void karteAufdeckenPerDoppelklick(int n); // PicN_DblClick
    bool karteMitTasteBedienen(int n, int taste, Qt::KeyboardModifiers umschalt); // PicN_KeyDown
    // Form_DragDrop: card n with its centre at x, y; across on a crossing position of an
    // own spread, the one given or, without one, the one the point falls on.
    void karteHinlegen(int gezogeneKarte, double x, double y, int position = 0);
    // Card n with its centre at this point of the table (twips), across or upright.
    void karteLegen(int n, QPointF mitte, bool quer);

    // Where the scatter puts a card: a place drawn from the random source, never on a
    // position. With an own spread shown a place where the card would touch one of its
    // frames or numbers is drawn again; the built-in patterns lie below the scatter's band.
    QPointF streuplatz();
    // The deck's Tab stop after a scatter: its first card in reading order.
    void tabKarteAusDerStreuungWaehlen();
    void musterTabstopSetzen();
    // Whether the centre of card n lies inside one of these frames (twips).
    bool liegtAufPosition(int n, const QList<QRectF>& rahmen) const;

    // An own spread on the table, and what follows from it. The frames of its positions
    // may overlap (a crossing position across another): a card belongs to the first
    // position whose frame holds its centre and that lies as the card lies, else to the
    // first that holds its centre; 0 for none.
    void eigenesMusterZeigen(const legemuster::Muster& muster);
    // The seven patterns' frames and numbers back where they stand, the others hidden.
    void eingebauteRahmenHerstellen();
    int positionDerKarte(int n) const;
    // Whether no card but `ausser` belongs to the position.
    bool positionFrei(int nummer, int ausser) const;
    // Where a card put down at this point (twips) goes: the first position holding the
    // point that is free, else the first holding it; 0 for none.
    int ablageposition(QPointF punkt, int n) const;
    // Cards that still lie where a scatter put them and touch a position: scattered anew.
    void gestreuteVonPositionenNehmen();
    bool beruehrtPosition(const QRectF& karte) const;
    // Cards lying across lie above the upright ones, each group in the deck's own order.
    void stapelOrdnen();

    void legemuster_auslosen();
    void optionen_laden();

    // The keyboard's ways of laying a card: onto the position that shows `nummer`,
    // as a drop at its centre would; and a small step across the table.
    void karteAufPosition(int n, int nummer);
    // The position a digit names: 1 … 9 by themselves; with an own spread 0 for 10, and
    // Ctrl with 1 … 9 and 0 for 11 … 20. 0 for any other key.
    int positionDerTaste(int taste, Qt::KeyboardModifiers umschalt) const;
    void karteSchieben(int n, int schritteRechts, int schritteRunter);

    void kartenAnlegen();
    void musterAnlegen();
    void legendeAnlegen();
    void auswahlAnlegen();
    template <class Handler> void geschuetzt(Handler&& handler);
    void verbinden(QAbstractButton* knopf, std::function<void()> handler);

    // Kartenereignisse
    void karteGedrueckt(Tischkarte& karte, QPointF tischPunkt) override;
    void karteGezogen(Tischkarte& karte, QPointF tischPunkt) override;
    void karteFallengelassen(Tischkarte& karte, QPointF tischPunkt) override;
    void karteLosgelassen(Tischkarte& karte) override;
    void karteDoppelgeklickt(Tischkarte& karte) override;
    bool karteTaste(Tischkarte& karte, int taste, Qt::KeyboardModifiers umschalt) override;
    void karteFokussiert(Tischkarte& karte) override;
    void karteBewegt(Tischkarte& karte) override;
    void karteKontextmenue(Tischkarte& karte, QPoint bildschirmPunkt) override;
    // Whether card n can be turned head down or back: a face-up card, while reversed
    // cards are in play or it lies reversed already.
    bool umkehrbar(int n) const;

    // What a drop of card n does, by the target under the point of the table (pixels);
    // position: the one the keyboard named, 0 for a drop.
    void ablegen(int n, KartenZiehen::Ziel ziel, QPointF tischPunkt, int position = 0);
    void fokusWeitergeben(int n, kartenfolge::Richtung richtung);
    // The accessible description of a card and the names of the position frames.
    void lageMelden(int n);
    void lagenMelden();

    // The controls, indexed by number from 1; index 0 stays empty. Each control's
    // objectName is its name in the program and the manual (Pic1 … Pic78, pos1 … pos20,
    // num1 … num20, Option1 … Option7). The seven patterns use pos1 … pos9; the others
    // show only the positions of an own spread.
    std::array<Tischkarte*, 79> karten_{};
    std::array<Positionsrahmen*, legemuster::hoechstePositionen + 1> positionsrahmen_{};
    std::array<QLabel*, legemuster::hoechstePositionen + 1> nummern_{};
    QGroupBox* legendeRahmen_ = nullptr; // Frame1
    RichTextBox* legendeFeld_ = nullptr; // legende
    QGroupBox* musterRahmen_ = nullptr;  // Frame2
    std::array<QRadioButton*, 8> musterKnoepfe_{};
    QPushButton* mischenKnopf_ = nullptr; // Com_mischen
    QPushButton* editorKnopf_ = nullptr;  // Com_editor
    QMenu* kartenmenue_ = nullptr;        // kartenmenue, the context menu of a face-up card
    QAction* umgekehrtEintrag_ = nullptr; // umgekehrt, its one checkable entry
    int menueKarte_ = 0;                  // the card the context menu was opened on

    QString anwendungsordner_;
    ui::Platform& plattform_;
    std::function<double()> startLinks_;
    ui::PictureLoader bilder_;
    QButtonGroup* musterGruppe_ = nullptr;
    std::unique_ptr<KartenZiehen> ziehen_;
    Fokusrahmen* fokusrahmen_ = nullptr;
    int tabKarte_ = 75; // the top of the stack until the first scatter
    // Whether the pattern button being clicked was selected before the click.
    bool klickAufGewaehlten_ = false;
    // Set while the table selects a button itself and shows the pattern on its own.
    bool musterSelbstGesetzt_ = false;
    bool umgekehrteKarten_ = false;
    // The own spread on the table; none while a built-in pattern is chosen.
    std::optional<legemuster::Muster> eigenesMuster_;
    // Where the last scatter put each card: one that still lies there was not laid by anyone.
    std::array<QPointF, katalog::anzahlKarten + 1> streuorte_{};
};
