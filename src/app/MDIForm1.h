#pragma once

#include "ui/PaintBufferPages.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QAction;
class QKeyEvent;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class Form_editor;
class Form_legemuster;
class Form_karteneintragen;
class Form_kartendeck;
class Form_legungen;
class Form_kartenlegen;
class Form_tarotkarte;

namespace legemuster {
struct Muster;
}
namespace ui {
class NormalBounds;
struct Platform;
} // namespace ui

// The main window: a multiple-document frame with the menu bar. It hands out the
// three child windows, creating each one (and running its Form_Load) the first
// time it is shown or addressed, and forgetting it when it is closed. It is the one
// place that knows all three: the windows never name each other or this frame, and
// it wires what one announces to what another offers.
class MDIForm1 : public QMainWindow {
public:
    MDIForm1(QString anwendungsordner, ui::Platform& plattform, QWidget* parent = nullptr);
    ~MDIForm1() override;

    const QString& anwendungsordner() const { return anwendungsordner_; }
    ui::Platform& plattform() { return plattform_; }
    QMdiArea* arbeitsbereich() const { return arbeitsbereich_; }

    // Start-up: the viewer is the start-up window; creating it runs the start-up sequence.
    void starten();

    // Accessors that create a window on demand without showing it.
    Form_tarotkarte* fensterTarotkarte();
    Form_kartenlegen* fensterKartenlegen();
    Form_editor* fensterEditor();
    bool hatKartenlegen() const { return !kartenlegenFenster_.isNull(); }
    bool hatEditor() const { return !editorFenster_.isNull(); }

    // Show a window: create it when needed, otherwise only bring it to the front.
    void zeigeKartenlegen();
    void zeigeEditor();
    void zeige(QWidget* fenster);

    // The sub-window that frames a child window; its size is the window's outer size.
    static QMdiSubWindow* rahmen(const QWidget* fenster);

    // Outer bounds in twips, frame and title bar included. While maximised they set
    // the bounds it restores to.
    double breiteTwips() const;
    void setzeNormaleGrenzen(double links, double oben, double breite, double hoehe);

    // The journal "Legungen": an entry of "Kartenlegen"; showing it again reads the folder anew.
    Form_legungen* fensterLegungen();
    bool hatLegungen() const { return !legungenFenster_.isNull(); }
    void zeigeLegungen();

    // "Legemuster bearbeiten": the designer of own spreads, an entry of "Kartenlegen".
    Form_legemuster* fensterLegemuster();
    bool hatLegemuster() const { return !legemusterFenster_.isNull(); }
    void zeigeLegemuster();
    // "Karten eintragen …", an entry of "Kartenlegen": a reading laid with a deck of one's own, typed.
    Form_karteneintragen* fensterKarteneintragen();
    bool hatKarteneintragen() const { return !karteneintragenFenster_.isNull(); }
    void zeigeKarteneintragen();
    // The window "Kartendeck": an entry of "Kartenlegen".
    Form_kartendeck* fensterKartendeck();
    bool hatKartendeck() const { return !kartendeckFenster_.isNull(); }
    void zeigeKartendeck();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    // The menu commands.
    void karteZeigen(int kartennummer);   // karte_Click
    void anleitungZeigen();               // anleitung_Click
    void willkommenZeigen();              // ueber_Click
    void spendenseiteOeffnen();           // spende_Click
    void beendenFragen();                 // beenden_Click
    void umgekehrteKartenSetzen(bool an); // umgekehrteKarten: remembered, and the table told
    // The submenu "Eigene Legemuster", filled afresh each time it opens.
    void eigeneLegemusterAuflisten();
    // An own spread from that menu onto the table, which comes to the front.
    void eigenesLegemusterWaehlen(const legemuster::Muster& muster);

    void menueAnlegen();
    void tastaturAnlegen();
    bool leistenTaste(const QKeyEvent& taste);
    template <class Fenster, class... Argumente>
    Fenster* kindFenster(QPointer<Fenster>& merker, Argumente&&... argumente);
    void verdrahten(Form_tarotkarte& viewer);
    void verdrahten(Form_kartenlegen& tisch);
    void verdrahten(Form_editor& editor);
    void verdrahten(Form_legungen& journal);
    void verdrahten(Form_legemuster& designer);
    void verdrahten(Form_karteneintragen& eintragen);
    void verdrahten(Form_kartendeck& decks);
    // A window shown for the first time: whole, in the middle of the work area, above the others.
    void mittigStellen(QWidget* fenster);
    // Another deck is in use: the table and the viewer show its pictures.
    void kartenbilderErneuern();
    QPointer<Form_legungen> legungenFenster_;
    QPointer<Form_legemuster> legemusterFenster_;
    QPointer<Form_karteneintragen> karteneintragenFenster_;
    QPointer<Form_kartendeck> kartendeckFenster_;
    QAction* eintrag(QWidget* menu, const char* name, const QString& caption, void (MDIForm1::*handler)());
    // The table's hand-off: the template of the spread into the editor, which comes to the front.
    void vorlageUebergeben(const legemuster::Muster& muster);

    QString anwendungsordner_;
    ui::Platform& plattform_;
    QMdiArea* arbeitsbereich_ = nullptr; // objectName mdiArea

    // The menu bar. Each menu and entry has its name in the program as objectName:
    // gr_arkanum, kelche, scheiben, schwerter, staebe with karte1 … karte78; karten
    // with anleitung, kartenlegen, editor, legungen, umgekehrteKarten, eigeneLegemuster,
    // legemusterBearbeiten, kartenEintragen, kartendeck; then ueber, spende, beenden.
    QMenu* grosseArkana_ = nullptr;
    QMenu* kelche_ = nullptr;
    QMenu* scheiben_ = nullptr;
    QMenu* schwerter_ = nullptr;
    QMenu* staebe_ = nullptr;
    std::array<QAction*, 79> kartenEintraege_{}; // by card number, 1 … 78
    QMenu* kartenlegenMenue_ = nullptr;
    QAction* anleitungEintrag_ = nullptr;
    QAction* kartenlegenEintrag_ = nullptr;
    QAction* editorEintrag_ = nullptr;
    QAction* legungenEintrag_ = nullptr;
    QAction* umgekehrtEintrag_ = nullptr; // checkable; whether shuffles lay cards reversed too
    QMenu* eigeneMenue_ = nullptr;        // eigeneLegemuster: the own spreads, one checkable entry each
    QAction* legemusterEintrag_ = nullptr;
    QAction* karteneintragenEintrag_ = nullptr;
    QAction* kartendeckEintrag_ = nullptr;
    QAction* ueberEintrag_ = nullptr;
    QAction* spendeEintrag_ = nullptr;
    QAction* beendenEintrag_ = nullptr;
    // The bar's entry without a drop-down that the keyboard has highlighted, and whether the last
    // input came from the keyboard (the mouse highlights entries too, and then keys are not ours).
    QPointer<QAction> tastaturEintrag_;
    bool letzteEingabeTaste_ = false;
    QPointer<Form_tarotkarte> tarotkarteFenster_;
    QPointer<Form_kartenlegen> kartenlegenFenster_;
    QPointer<Form_editor> editorFenster_;
    ui::NormalBounds* normaleGrenzen_ = nullptr;
    bool beendenBestaetigt_ = false; // "Programm beenden" has asked already
    ui::PaintBufferPages malpuffer_;
};
