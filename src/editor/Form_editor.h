#pragma once

#include <QWidget>

class MDIForm1;
class QLabel;
class QLineEdit;
class QPushButton;
class RichTextBox;

// The reading editor: the text of a reading, the theme, and the commands that
// insert the theme, the date and time and the viewer's text, save, load and print.
// Its whole state is its controls' content, so closing it discards everything.
class Form_editor : public QWidget {
public:
    explicit Form_editor(MDIForm1& haupt);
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

private:
    QPushButton* knopf(const char* name, const QString& caption, int links, int oben, int breite, int hoehe);
    template <class Handler>
    void verbinden(QPushButton* knopf, Handler handler);
    void legung_laden(const QString& ordner);

    MDIForm1& haupt_;
};
