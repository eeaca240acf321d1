#pragma once

#include "catalogue/Legebild.h"
#include "table/KartenZiehen.h"
#include "table/Tischkarte.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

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
namespace legebild {
struct Belegung;
}
namespace legemuster {
struct Muster;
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

    // A saved spread back on the table: first every card off the positions, face down
    // to a place of the scatter, so that nothing of an earlier spread stays in it; then
    // its pattern chosen as a click on its button would, its cards centred on their
    // positions and turned as they were saved, the viewer showing the last turned one.
    // The other cards stay where they lie.
    void legebildAuflegen(const legemuster::Muster& muster, const QList<legebild::Belegung>& belegungen);

    // Every card shows again what it showed, from the deck now in use: a face-up card its
    // face, as it lies, and every other one the back.
    void kartenbilderErneuern();

    // The selected pattern, read from the option buttons: 1 … 7, or 0 while none is selected.
    int ausgewaehltesLegemuster() const;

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
    // The user wants the reading template of pattern N in the editor (0: none selected).
    void vorlageGewuenscht(int muster);

private:
    // Handlers of the buttons and the cards.
    void mischen();                           // Com_mischen_Click
    void vorlageAnfordern();                  // Com_editor_Click
    void legemusterGewaehlt(int n);           // OptionN_Click
    void ziehmodusAutomatisch(int n);         // PicN_MouseUp
    void ziehmodusManuell(int n);             // PicN_DragDrop: a card was dropped on card n
    void karteAufdeckenPerDoppelklick(int n); // PicN_DblClick
    bool karteMitTasteBedienen(int n, int taste, Qt::KeyboardModifiers umschalt); // PicN_KeyDown
    void karteHinlegen(int gezogeneKarte, double x, double y);                    // Form_DragDrop

    // Where the scatter puts a card: a place drawn from the random source, never on a position.
    QPointF streuplatz();
    // The deck's Tab stop after a scatter: its first card in reading order.
    void tabKarteAusDerStreuungWaehlen();
    void musterTabstopSetzen();
    // Whether the centre of card n lies inside the frame of one of the nine positions.
    bool liegtAufPosition(int n) const;

    void legemuster_auslosen();
    void optionen_laden();

    // The keyboard's ways of laying a card: onto the position that shows `nummer`,
    // as a drop at its centre would; and a small step across the table.
    void karteAufPosition(int n, int nummer);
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

    // What a drop of card n does, by the target under the point of the table (pixels).
    void ablegen(int n, KartenZiehen::Ziel ziel, QPointF tischPunkt);
    void fokusWeitergeben(int n, kartenfolge::Richtung richtung);
    // The accessible description of a card and the names of the position frames.
    void lageMelden(int n);
    void lagenMelden();

    // The controls, indexed by number from 1; index 0 stays empty. Each control's
    // objectName is its name in the program and the manual (Pic1 … Pic78, pos1 … pos9,
    // num1 … num9, Option1 … Option7).
    std::array<Tischkarte*, 79> karten_{};
    std::array<Positionsrahmen*, 10> positionsrahmen_{};
    std::array<QLabel*, 10> nummern_{};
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
};
