#pragma once

#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "journal/Legungsdatei.h"
#include "journal/Sortierung.h"
#include "journal/Statistik.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeView;
class Balkendiagramm;
class Legungsexport;
class Legungsleser;
class Legungsliste;
class QProgressDialog;
class RichTextBox;

namespace ui {
struct Platform;
}

// The journal: every reading of the folder `legungen` in a list, newest first or as the
// user sorts it, with a search over theme, text and cards, a preview with the reading's
// Legebild, and the cards' statistics. It reads the folder in the background and never
// writes a reading; it moves readings into the desktop's trash only after asking, and the
// one rename it does is a name in an old Windows encoding to the same name in UTF-8, when
// the user asks for it. It prints a reading and exports readings as one PDF; what the user
// wants done with one in another window (open it, lay it on the table) it announces.
class Form_legungen : public QWidget {
    Q_OBJECT

public:
    Form_legungen(QString anwendungsordner, ui::Platform& plattform);
    ~Form_legungen() override;

    static Qt::WindowFlags fensterArt();
    QSize sizeHint() const override;

    void Form_Load();

    // Reads the folder again: new, changed and removed readings show.
    void neuEinlesen();

    // The caption of pattern n as the table shows it; without it the pattern's number.
    std::function<QString(int)> musterBezeichnung;

    // What the window knows, for those who look (tests, benchmarks).
    bool liestNoch() const;
    const QList<legungsdatei::Eintrag>& eintraege() const { return eintraege_; }
    // The reading in row `zeile` of the list as it shows now, or nullptr.
    const legungsdatei::Eintrag* eintragInZeile(int zeile) const;
    const legungsdatei::Eintrag* ausgewaehlt() const;
    QString pfad(const legungsdatei::Eintrag& eintrag) const;
    // Over what the search found; without a search over every reading.
    statistik::Ergebnis statistikErgebnis() const;
    // The selected readings in list order.
    QList<const legungsdatei::Eintrag*> ausgewaehlte() const;
    sortierung::Wahl sortiertNach() const { return sortierung_; }
    // True while an export runs.
    bool exportiertNoch() const { return export_ != nullptr; }

signals:
    // The user wants this reading in the editor.
    void oeffnenGewuenscht(const QString& pfad);
    // The user wants this spread laid on the table.
    void aufDenTischGewuenscht(const legemuster::Muster& muster, const QList<legebild::Belegung>& belegungen);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    // The buttons' and the search's handlers; the original program's names in the comments.
    void oeffnen(); // Com_oeffnen_Click
    // A name in an old Windows encoding: asks whether to rename the file to the same name in
    // UTF-8, and does so. True when the file now has that name.
    bool alterNameUmbenannt(const QByteArray& rohname, const QString& name);
    static QString altenNamenHinweis();
    void aufDenTisch(); // Com_tisch_Click
    // After an own spread went onto the table: whether to keep it among the user's own
    // spreads, asked only when none of them is the same.
    void eigenesMusterAnbieten(const legemuster::Muster& muster);
    void statistikUmschalten(); // Com_statistik_Click
    void sucheGeaendert();      // suche_Change
    void drucken();             // Com_drucken_Click
    void exportieren();         // Com_exportieren_Click
    void loeschen();            // Com_loeschen_Click, or Delete in the list

    // The list's order: a header clicked, or Ctrl+1 … Ctrl+4.
    void sortieren(int spalte, Qt::SortOrder reihenfolge);
    void sortierenPerTaste(int spalte);
    // The Legebild above the preview, from the document the preview loaded.
    void legebildZeigen(const legungsdatei::Eintrag* e);
    // One reading of a running export, then the next on the event loop.
    void exportSchritt();
    void exportBeenden();

    void steuerelementeAnlegen();
    void stueckGelesen(const QList<legungsdatei::Eintrag>& stueck);
    void durchgangFertig(const QStringList& namen, bool ordnerDa);
    // Works out which readings show. auswahl is the name of the reading selected before
    // the entries changed: the rows of the list still point into the old order until then.
    void filtern(const QString& auswahl);
    QString auswahlName() const;
    void auswahlGeaendert();
    void knoepfeNachziehen();
    // Down in the search: into the results, one row further than the current one.
    void inDieErgebnisse();
    // Entering the list by Tab: its current row is the selected one.
    void aktuelleZeileWaehlen();
    void fortschrittZeigen();
    void statistikZeigen();
    bool gesucht() const { return !suchwoerter_.isEmpty(); }
    QString musterName(int muster) const;

    QString anwendungsordner_;
    QString legungenOrdner_;
    ui::Platform& plattform_;

    // The controls, each found by its objectName (given in the comment) by tests and screen readers.
    QLineEdit* sucheFeld_ = nullptr;           // suche
    QTreeView* listenAnsicht_ = nullptr;       // liste
    QStackedWidget* ansichtStapel_ = nullptr;  // ansicht: the preview, or the statistics
    RichTextBox* vorschauFeld_ = nullptr;      // vorschau
    QWidget* statistikSeite_ = nullptr;        // statistik
    QComboBox* zeitraumWahl_ = nullptr;        // zeitraum
    QLabel* ueberblickText_ = nullptr;         // statistikUeberblick
    QTableWidget* kartenTabelle_ = nullptr;    // statistikTabelle
    QTableWidget* anteilTabelle_ = nullptr;    // anteile
    Balkendiagramm* balkenDiagramm_ = nullptr; // balken
    QPushButton* oeffnenKnopf_ = nullptr;      // Com_oeffnen
    QPushButton* tischKnopf_ = nullptr;        // Com_tisch
    QPushButton* statistikKnopf_ = nullptr;    // Com_statistik
    QPushButton* druckenKnopf_ = nullptr;      // Com_drucken
    QPushButton* exportKnopf_ = nullptr;       // Com_exportieren
    QPushButton* loeschenKnopf_ = nullptr;     // Com_loeschen
    QLabel* legebildFeld_ = nullptr;           // vorschauBild
    QLabel* standAnzeige_ = nullptr;           // fortschritt

    Legungsliste* modell_ = nullptr;
    Legungsleser* leser_ = nullptr;
    QFileSystemWatcher* waechter_ = nullptr;
    QList<legungsdatei::Eintrag> eintraege_;
    QList<int> sichtbar_;          // indexes into eintraege_, in list order
    QList<int> reihenfolge_;       // every index into eintraege_, in the order sortierung_ gives
    bool reihenfolgeGilt_ = false; // false after eintraege_ or the order changed
    sortierung::Wahl sortierung_ = sortierung::anfang;
    std::unique_ptr<sortierung::Schluessel> sortSchluessel_;
    QList<QByteArray> suchwoerter_; // of the search that sichtbar_ answers
    bool sichtbarGilt_ = false;     // false after eintraege_ changed
    int gelesen_ = 0, gesamt_ = 0;
    bool ordnerDa_ = true;
    bool erstesMal_ = true;
    QString vorschauVon_; // the reading the preview shows, with its size and time
    mutable std::array<QString, katalog::anzahlLegemuster + 1> musterNamen_;

    // A running export: what is still to come, and where it goes.
    struct Exportlauf;
    std::unique_ptr<Exportlauf> export_;
};
