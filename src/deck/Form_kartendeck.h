#pragma once

#include "catalogue/Deckbilder.h"
#include "catalogue/Deckimport.h"
#include "catalogue/Deckzuordnung.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class Vorschaubilder;

namespace ui {
struct Platform;
}

// The window "Kartendeck": the decks whose pictures the program can show, the built-in one
// and the imported ones, the one in use marked. "Verwenden" makes the selected one the deck
// in use, "Umbenennen" and "Löschen" change an imported one. "Importieren …" takes a folder
// of pictures, maps its files to the cards by their names and shows the mapping as a grid
// of thumbnails with this program's captions, where every card can be given another file;
// the import itself runs in the background with a progress bar and "Abbrechen".
class Form_kartendeck : public QWidget {
    Q_OBJECT

public:
    Form_kartendeck(QString anwendungsordner, ui::Platform& plattform);
    ~Form_kartendeck() override;

    static Qt::WindowFlags fensterArt();
    QSize sizeHint() const override;

    void Form_Load();

    // What the window shows, for those who look (tests, benchmarks).
    bool importiertNoch() const;
    bool laedtVorschau() const;
    bool zeigtImport() const;
    // The file picture `bild` (0 the back, 1 … 78 the cards) is to come from: its name, or
    // empty for none.
    QString dateiFuer(int bild) const;
    kartennamen::Tradition tradition() const;

signals:
    // Another deck is in use: the windows show its pictures.
    void deckGewechselt();

private:
    // The list of decks.
    void deckVerwenden(); // verwenden
    void importieren();   // importieren: a folder, its mapping, the import page
    void umbenennen();    // umbenennen: the selected name becomes editable
    void loeschen();      // loeschen
    void listeFuellen(const QString& auswahl = {});
    void auswahlZeigen();
    void nameUebernehmen();

    // The import page.
    void importStarten();      // importStarten
    void importAbbrechen();    // abbrechen
    void andereDateiWaehlen(); // andereDatei
    void ohneBildSetzen();     // ohneBild
    void traditionGewaehlt(kartennamen::Tradition tradition);
    void zuordnungZeigen();
    void eintragZeigen(int bild);
    void fehlendeZeigen();
    void vorschauAngekommen(int bild, const QByteArray& pfad, const QImage& vorschau, const QString& fehler);
    void importBeendet(const Deckimport::Ergebnis& ergebnis);
    void importSperren(bool sperren);
    int gewaehltesBild() const;
    QString vorgeschlagenerName() const;

    void listenseiteAnlegen();
    void importseiteAnlegen();

    QString anwendungsordner_;
    ui::Platform& plattform_;

    QStackedWidget* seiten_ = nullptr;
    // The list of decks.
    QListWidget* decks_ = nullptr;           // decks
    QPushButton* verwendenKnopf_ = nullptr;  // verwenden
    QPushButton* importKnopf_ = nullptr;     // importieren
    QPushButton* umbenennenKnopf_ = nullptr; // umbenennen
    QPushButton* loeschenKnopf_ = nullptr;   // loeschen
    QLabel* hinweis_ = nullptr;              // hinweis
    // The import.
    QLabel* quellordner_ = nullptr;             // quellordner
    QRadioButton* riderWaite_ = nullptr;        // riderWaite
    QRadioButton* thoth_ = nullptr;             // thoth
    QLabel* traditionHinweis_ = nullptr;        // traditionHinweis
    QListWidget* zuordnung_ = nullptr;          // zuordnung
    QPushButton* andereDateiKnopf_ = nullptr;   // andereDatei
    QPushButton* ohneBildKnopf_ = nullptr;      // ohneBild
    QListWidget* fehlende_ = nullptr;           // fehlende
    QLabel* uebrige_ = nullptr;                 // uebrigeDateien
    QLineEdit* deckname_ = nullptr;             // deckname
    QPushButton* importStartenKnopf_ = nullptr; // importStarten
    QPushButton* abbrechenKnopf_ = nullptr;     // abbrechen
    QProgressBar* fortschritt_ = nullptr;       // fortschritt
    QLabel* importHinweis_ = nullptr;           // importHinweis

    // What the import page works on.
    QString ordner_;
    QList<deckbilder::Quelldatei> dateien_;
    kartennamen::Tradition vermutet_ = kartennamen::Tradition::RiderWaite;
    std::array<std::optional<deckbilder::Quelldatei>, deckzuordnung::anzahlBilder> quelle_;
    std::array<bool, deckzuordnung::anzahlBilder> vonHand_{};
    QList<int> uebrig_;
    struct Vorschau {
        QImage bild;
        QString fehler;
    };
    QHash<QByteArray, Vorschau> vorschauen_;                    // by file
    std::array<QImage, deckzuordnung::anzahlBilder> eingebaut_; // the built-in thumbnails, made when needed
    Vorschaubilder* vorschaubilder_ = nullptr;
    Deckimport* import_ = nullptr;
    bool umbenennenLaeuft_ = false;
    QString umbenanntVon_;
    QString neuerName_;
};
