#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class RichTextBox;

namespace ui {
struct Platform;
}

// The reading editor: the text of a reading, the theme, and the commands that
// insert the theme, the date and time and the viewer's text, save, load and print.
// Its whole state is its controls' content, so closing it discards everything.
class Form_editor : public QWidget {
public:
    Form_editor(QString anwendungsordner, ui::Platform& plattform);
    static Qt::WindowFlags fensterArt();
    void Form_Load();

    // What the file-open dialog lists: the readings this editor saves.
    static QString dateimuster() { return QStringLiteral("*legung*.rtf"); }

    QPushButton* Com_einfuegen = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Com_datum = nullptr;
    QPushButton* Com_drucken = nullptr;
    QLineEdit* thema = nullptr;
    QPushButton* Com_thema = nullptr;
    RichTextBox* editortext = nullptr;
    QPushButton* Com_laden = nullptr;
    QPushButton* Com_speichern = nullptr;
    QPushButton* Command3 = nullptr;

    void Com_einfuegen_Click();
    void Com_thema_Click();
    void Com_datum_Click();
    void Command3_Click();
    void Com_speichern_Click();
    void Com_laden_Click();
    void Com_drucken_Click();

    // Where the card text that Com_einfuegen inserts comes from; the main window
    // provides it. Without it nothing is inserted.
    std::function<QString()> einzufuegenderKartentext;

    // Replaces the text with the words of a reading template and the footer below
    // them, in the editor's own look; the template's formatting is dropped.
    void vorlage_uebernehmen(const QString& pfad);
    // Gives the whole text the editor's own look again.
    void text_formatieren();

private:
    QPushButton* knopf(const char* name, const QString& caption, int links, int oben, int breite, int hoehe);
    void verbinden(QPushButton* knopf, void (Form_editor::*handler)());
    void legung_laden(const QString& ordner);

    QString anwendungsordner_;
    ui::Platform& plattform_;
};
