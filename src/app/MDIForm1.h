#pragma once

#include "ui/PaintBufferPages.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class Form_editor;
class Form_legungen;
class Form_kartenlegen;
class Form_tarotkarte;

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
    QMdiArea* arbeitsbereich() const { return mdiArea; }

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

    // The journal "Legungen": the last entry of "Kartenlegen"; showing it again reads the folder anew.
    Form_legungen* fensterLegungen();
    bool hatLegungen() const { return !legungenFenster_.isNull(); }
    void zeigeLegungen();
    QAction* legungen = nullptr;

    // Menu bar
    QMenu* gr_arkanum = nullptr;
    QMenu* kelche = nullptr;
    QMenu* scheiben = nullptr;
    QMenu* schwerter = nullptr;
    QMenu* staebe = nullptr;
    std::array<QAction*, 79> karte{}; // karte[1] … karte[78]
    QMenu* karten = nullptr;
    QAction* anleitung = nullptr;
    QAction* kartenlegen = nullptr;
    QAction* editor = nullptr;
    QAction* ueber = nullptr;
    QAction* spende = nullptr;
    QAction* beenden = nullptr;

    void karte_Click(int kartennummer);
    void anleitung_Click();
    void ueber_Click();
    void spende_Click();
    void beenden_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void menueAnlegen();
    void tastaturAnlegen();
    template <class Fenster, class... Argumente>
    Fenster* kindFenster(QPointer<Fenster>& merker, Argumente&&... argumente);
    void verdrahten(Form_tarotkarte& viewer);
    void verdrahten(Form_kartenlegen& tisch);
    void verdrahten(Form_editor& editor);
    void verdrahten(Form_legungen& journal);
    QPointer<Form_legungen> legungenFenster_;
    QAction* eintrag(QWidget* menu, const char* name, const QString& caption, void (MDIForm1::*handler)());
    // The table's hand-off: the template of the pattern into the editor, which comes to the front.
    void vorlageUebergeben(int muster);

    QString anwendungsordner_;
    ui::Platform& plattform_;
    QMdiArea* mdiArea = nullptr;
    QPointer<Form_tarotkarte> tarotkarteFenster_;
    QPointer<Form_kartenlegen> kartenlegenFenster_;
    QPointer<Form_editor> editorFenster_;
    ui::NormalBounds* normaleGrenzen_ = nullptr;
    bool beendenBestaetigt_ = false; // "Programm beenden" has asked already
    ui::PaintBufferPages malpuffer_;
};
