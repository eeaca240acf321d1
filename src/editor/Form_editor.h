#pragma once

#include "catalogue/Legebild.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;
class RichTextBox;
class Schnappschuss;

namespace schnappschuss {
struct Inhalt;
}

namespace ui {
struct Platform;
}

// The reading editor: the text of a reading, the theme, and the commands that
// insert the theme, the date and time and the viewer's text, save, load and print.
// Its whole state is its controls' content, so closing it discards everything; but
// never a reading the user has changed and not saved without asking first.
class Form_editor : public QWidget {
public:
    Form_editor(QString anwendungsordner, ui::Platform& plattform);
    ~Form_editor() override;
    static Qt::WindowFlags fensterArt();
    void Form_Load();

    // Where the card text that "KARTENTEXT EINFÜGEN" inserts comes from; the main window
    // provides it. Without it nothing is inserted.
    std::function<QString()> einzufuegenderKartentext;

    // "Legebild einfügen" (Ctrl+L, and first in the text's context menu): the spread that
    // lies on the table, as a picture and a list, at the caret; the main window provides
    // it, nullopt while there is no table.
    std::function<std::optional<legebild::Aufnahme>()> aktuellesLegebild;
    // The text box's context menu at a point of its viewport: "Legebild einfügen" first,
    // then the box's own entries. The caller owns it.
    QMenu* kontextmenue(QPoint punkt);

    // Replaces the text with the words of a reading template and the footer below
    // them, in the editor's own look; the template's formatting is dropped.
    void vorlageUebernehmen(const QString& pfad);
    // The same for a template given as text, as an own spread carries it.
    void vorlagentextUebernehmen(const QString& text);
    // Gives the whole text the editor's own look again.
    void text_formatieren();

    // Whether the text or the theme holds changes the user made since it was last filled
    // (at the start, from a template, from a loaded reading) or saved. A theme typed back to
    // what it was is no change.
    bool ungespeichert() const;
    // Asks before such changes would be thrown away. True when there are none or the
    // user agrees; the default answer, "Nein", keeps everything as it was.
    bool verwerfenErlaubt();
    // The line that warns of them, in front of a question of its own.
    static QString ungespeichertHinweis();

    // Brings a saved reading into the editor the way "LEGUNG LADEN" does once its file is
    // chosen: the question about unsaved changes first, then the file in the editor's look and
    // saving locked. A failure is shown and leaves the text and the save button as they were.
    // True when loaded.
    bool legungOeffnen(const QString& pfad);

    // The snapshot that keeps the unsaved reading safe from a crash.
    Schnappschuss& schnappschuss() { return *schnappschuss_; }
    // A reading kept by a program that did not end normally: its text and theme come
    // back exactly, marked unsaved, and are kept safe again at once. The file it came from
    // (herkunft) is removed once this program's snapshot of it is on disk, not before.
    void schnappschussUebernehmen(const schnappschuss::Inhalt& inhalt, const QString& herkunft = {});

protected:
    // The close box asks before unsaved changes go (BEENDEN has asked already).
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    // The buttons' handlers; the original program's names in the comments.
    void kartentextEinfuegen(); // Com_einfuegen_Click
    void themaEinfuegen();      // Com_thema_Click
    void datumEinfuegen();      // Com_datum_Click
    void beenden();             // Command3_Click
    void speichern();           // Com_speichern_Click
    void laden();               // Com_laden_Click
    void drucken();             // Com_drucken_Click
    void legebildEinfuegen();

    QPushButton* knopf(const char* name, const QString& caption, int links, int oben, int breite, int hoehe);
    void verbinden(QPushButton* knopf, void (Form_editor::*handler)());
    // The chosen file into the editor; false (with the error shown) when it fails.
    bool legungsdateiUebernehmen(const QString& pfad);
    // After new content: it is where the user starts, not an edit of theirs, so there
    // is nothing to save and nothing to undo.
    // The focus goes into the text, to the caret: filled anew, or after an insert button.
    void neuGefuellt();
    // The template's words and the footer in the text, the caret where the user writes.
    void vorlageEinsetzen(const QString& text);
    void zurueckInDenText();
    void legebildEinrichten();
    void schnappschussEinrichten();
    // The bar that says snapshots fail; an empty reason takes it away.
    void sicherungsHinweisZeigen(const QString& grund);
    void tastaturEinrichten();

    QString anwendungsordner_;
    ui::Platform& plattform_;
    bool schliessenBestaetigt_ = false;

    // The controls, each found by its objectName (given in the comment) by tests and screen readers.
    QPushButton* kartentextKnopf_ = nullptr; // Com_einfuegen
    QLabel* markierHinweis_ = nullptr;       // Label1
    QPushButton* datumKnopf_ = nullptr;      // Com_datum
    QPushButton* druckenKnopf_ = nullptr;    // Com_drucken
    QLineEdit* themaFeld_ = nullptr;         // thema
    QPushButton* themaKnopf_ = nullptr;      // Com_thema
    RichTextBox* textFeld_ = nullptr;        // editortext
    QPushButton* ladenKnopf_ = nullptr;      // Com_laden
    QPushButton* speichernKnopf_ = nullptr;  // Com_speichern
    QPushButton* beendenKnopf_ = nullptr;    // Command3
    QAction* legebildAktion_ = nullptr;      // legebild
    QLabel* sicherungsHinweis_ = nullptr;    // sicherungshinweis
    // The theme as it was filled or last saved, and whether the user has edited it since:
    // a change of it alone is unsaved too.
    QString themaStand_;
    bool themaBearbeitet_ = false;
    // Goes before the controls it watches: a normal end removes its file.
    std::unique_ptr<Schnappschuss> schnappschuss_;
};
