#pragma once

#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "journal/Legungsdatei.h"
#include "journal/Statistik.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeView;
class Balkendiagramm;
class Legungsleser;
class Legungsliste;
class RichTextBox;

namespace ui {
struct Platform;
}

// The journal: every reading of the folder `legungen` in a list, newest first, with a
// search over theme, text and cards, a preview, and the cards' statistics. It reads
// the folder in the background and never writes or deletes a reading; the one rename it
// does is a name in an old Windows encoding to the same name in UTF-8, when the user
// asks for it. What the user wants done with a reading (open it, lay it on the table) it
// announces.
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

signals:
    // The user wants this reading in the editor.
    void oeffnenGewuenscht(const QString& pfad);
    // The user wants this spread laid on the table.
    void aufDenTischGewuenscht(int muster, const QList<legebild::Belegung>& belegungen);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    // The buttons' and the search's handlers; the original program's names in the comments.
    void oeffnen(); // Com_oeffnen_Click
    // A name in an old Windows encoding: asks whether to rename the file to the same name in
    // UTF-8, and does so. True when the file now has that name.
    bool alterNameUmbenannt(const QByteArray& rohname, const QString& name);
    static QString altenNamenHinweis();
    void aufDenTisch();         // Com_tisch_Click
    void statistikUmschalten(); // Com_statistik_Click
    void sucheGeaendert();      // suche_Change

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
    QLabel* standAnzeige_ = nullptr;           // fortschritt

    Legungsliste* modell_ = nullptr;
    Legungsleser* leser_ = nullptr;
    QFileSystemWatcher* waechter_ = nullptr;
    QList<legungsdatei::Eintrag> eintraege_;
    QList<int> sichtbar_;           // indexes into eintraege_, in list order
    QList<QByteArray> suchwoerter_; // of the search that sichtbar_ answers
    bool sichtbarGilt_ = false;     // false after eintraege_ changed
    int gelesen_ = 0, gesamt_ = 0;
    bool ordnerDa_ = true;
    bool erstesMal_ = true;
    QString vorschauVon_; // the reading the preview shows, with its size and time
    mutable std::array<QString, katalog::anzahlLegemuster + 1> musterNamen_;
};
