/*
 * Runs the window in which the user's own spreads are edited, copied, renamed, imported and
 * exported. oeffnen loads a spread into muster_ and keeps gespeichert_ as its saved state;
 * handlers change muster_ and then call nachziehen, which brings lists, canvas, buttons and the
 * check message into line with it. What would replace the edited spread asks verwerfenErlaubt
 * first. eintraege_ is the last reading of the saved files, so commands that change files read it
 * anew before they show the list. An empty datei_ with bearbeitbar_ set means a new spread without
 * a file.
 */
#include "designer/Form_legemuster.h"

#include "catalogue/Legemusterformat.h"
#include "catalogue/Musternamen.h"
#include "designer/Legemusterleinwand.h"
#include "designer/Musterkopie.h"
#include "designer/Platzregeln.h"
#include "ui/AtomicFile.h"
#include "ui/ButtonKeys.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"

#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr int dateiRolle = Qt::UserRole; // a row's file; empty for a new spread not yet saved

QPushButton* knopf(QWidget* eltern, const char* name, const QString& text)
{
    auto* k = new QPushButton(text, eltern);
    k->setObjectName(QLatin1String(name));
    // The accessible name drops the dots that announce a dialog or menu: "Kopieren …" is read out
    // as "Kopieren".
    k->setAccessibleName(QString(text).remove(QStringLiteral(" …")));
    k->setAutoDefault(false);
    return k;
}

QLabel* titel(QWidget* eltern, const QString& text, QWidget* fuer)
{
    auto* l = new QLabel(text, eltern);
    // The buddy ties the label to its control, so that assistive technology can name the control
    // by it.
    l->setBuddy(fuer);
    return l;
}

// A file name for an export, from the spread's name: nothing that leads elsewhere.
QString dateinameFuer(const QString& name)
{
    QString stamm;
    // Separators and control characters become underscores, so the name stays one path component:
    // "Kreuz/klein" gives "Kreuz_klein".
    for (const QChar z : name.trimmed())
        stamm += z == QLatin1Char('/') || z == QLatin1Char('\\') || z.category() == QChar::Other_Control
                     ? QLatin1Char('_')
                     : z;
    // Leading dots go after the replacement above: "../a" is first ".._a" and then "_a". A name of
    // nothing but dots ends up empty and falls back to "Legemuster".
    while (stamm.startsWith(QLatin1Char('.')))
        stamm.remove(0, 1);
    return stamm.isEmpty() ? QStringLiteral("Legemuster") : stamm;
}

// Keeps the numbers equal to the order in the list, counted from 1. To be called after a removal
// or a swap: if the second of 1, 2, 3 is removed, the rest read 1, 3 until this makes them 1, 2.
void nummerieren(QList<legemuster::Position>& positionen)
{
    for (qsizetype i = 0; i < positionen.size(); ++i)
        positionen[i].nummer = int(i + 1);
}

// The filter for both file dialogs; importieren adds one for all files, because a spread may come
// under another ending.
const QString dateimuster = QStringLiteral("Velmora-Legemuster (*.json)");

} // namespace

// The platform is kept by reference and used by the handlers later, so it must outlive the window.
// Inside, the controls have to exist before tabfolgeSetzen and nachziehen, which use them without
// a test. No spread is read here; that is left to Form_Load.
Form_legemuster::Form_legemuster(QString anwendungsordner, ui::Platform& plattform)
    : anwendungsordner_(std::move(anwendungsordner)), plattform_(plattform)
{
    setObjectName(QStringLiteral("Form_legemuster"));
    setWindowTitle(QStringLiteral("Legemuster bearbeiten"));
    setAccessibleName(QStringLiteral("Legemuster bearbeiten"));
    steuerelementeAnlegen();
    tabfolgeSetzen();
    nachziehen();
    resize(sizeHint());
}

Form_legemuster::~Form_legemuster() = default;

QSize Form_legemuster::sizeHint() const { return {1180, 800}; }

Qt::WindowFlags Form_legemuster::fensterArt()
{
    return Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
           | Qt::WindowCloseButtonHint;
}

void Form_legemuster::steuerelementeAnlegen()
{
    auto* aussen = new QHBoxLayout(this);

    // Left: the own spreads and what is done with them as a whole.
    auto* links = new QVBoxLayout;
    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("liste"));
    liste_->setAccessibleName(QStringLiteral("Eigene Legemuster"));
    liste_->setAccessibleDescription(QStringLiteral("Entf löscht das gewählte Legemuster, F2 benennt es um."));
    liste_->setWordWrap(true);
    // Editing in place starts through editItem in umbenennen and no other way, because that method
    // first prepares the row and notes its file in umbenennenDatei_.
    liste_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste_->setMinimumWidth(210);
    links->addWidget(titel(this, QStringLiteral("Eigene Legemuster:"), liste_));
    links->addWidget(liste_, 1);
    neuKnopf_ = knopf(this, "Com_neu", QStringLiteral("Neu"));
    kopierenKnopf_ = knopf(this, "Com_kopieren", QStringLiteral("Kopieren …"));
    kopierenMenue_ = new QMenu(kopierenKnopf_);
    kopierenMenue_->setObjectName(QStringLiteral("kopierenMenue"));
    // With a menu set, a click opens the menu, so this button gets no clicked handler below; the
    // menu's actions do the copying.
    kopierenKnopf_->setMenu(kopierenMenue_);
    umbenennenKnopf_ = knopf(this, "Com_umbenennen", QStringLiteral("Umbenennen"));
    loeschenKnopf_ = knopf(this, "Com_loeschen", QStringLiteral("Löschen"));
    exportKnopf_ = knopf(this, "Com_exportieren", QStringLiteral("Exportieren …"));
    importKnopf_ = knopf(this, "Com_importieren", QStringLiteral("Importieren …"));
    auto* listenknoepfe = new QGridLayout;
    listenknoepfe->addWidget(neuKnopf_, 0, 0);
    listenknoepfe->addWidget(kopierenKnopf_, 0, 1);
    listenknoepfe->addWidget(umbenennenKnopf_, 1, 0);
    listenknoepfe->addWidget(loeschenKnopf_, 1, 1);
    listenknoepfe->addWidget(exportKnopf_, 2, 0);
    listenknoepfe->addWidget(importKnopf_, 2, 1);
    links->addLayout(listenknoepfe);
    aussen->addLayout(links);

    // Middle: the spread's texts above the table with its positions.
    auto* mitte = new QVBoxLayout;
    nameFeld_ = new QLineEdit(this);
    nameFeld_->setObjectName(QStringLiteral("name"));
    nameFeld_->setAccessibleName(QStringLiteral("Name des Legemusters"));
    nameFeld_->setMaxLength(legemuster::hoechsteNamenslaenge);
    auto* namenszeile = new QHBoxLayout;
    namenszeile->addWidget(titel(this, QStringLiteral("Name:"), nameFeld_));
    namenszeile->addWidget(nameFeld_, 1);
    mitte->addLayout(namenszeile);
    const auto textfeld = [this](const char* name, const QString& zugang, const QString& beschreibung) {
        auto* f = new QPlainTextEdit(this);
        f->setObjectName(QLatin1String(name));
        f->setAccessibleName(zugang);
        f->setAccessibleDescription(beschreibung);
        // Tab goes on to the next control: the texts need no tabulators, and the keyboard must get out.
        f->setTabChangesFocus(true);
        f->setFixedHeight(84);
        return f;
    };
    beschreibungFeld_ = textfeld("beschreibung", QStringLiteral("Beschreibung"),
                                 QStringLiteral("Steht auf dem Tisch in der Legende, vor den Positionen."));
    vorlageFeld_ = textfeld("vorlage", QStringLiteral("Vorlage"),
                            QStringLiteral("Kommt mit „EDITOR“ in den Editor. Leer: der Name und eine Zeile je "
                                           "Position."));
    auto* textzeile = new QHBoxLayout;
    for (auto [feld, text] : {std::pair{beschreibungFeld_, QStringLiteral("Beschreibung (Legende):")},
                              std::pair{vorlageFeld_, QStringLiteral("Vorlage für den Editor:")}}) {
        auto* spalte = new QVBoxLayout;
        spalte->addWidget(titel(this, text, feld));
        spalte->addWidget(feld);
        textzeile->addLayout(spalte, 1);
    }
    mitte->addLayout(textzeile);
    leinwand_ = new Legemusterleinwand(this);
    leinwand_->setObjectName(QStringLiteral("leinwand"));
    leinwand_->setAccessibleName(QStringLiteral("Tisch mit den Positionen"));
    mitte->addWidget(leinwand_, 1);
    auto* unterLeinwand = new QHBoxLayout;
    rasterSchalter_ = new QCheckBox(QStringLiteral("Am Raster ausrichten"), this);
    rasterSchalter_->setObjectName(QStringLiteral("raster"));
    rasterSchalter_->setAccessibleName(QStringLiteral("Am Raster ausrichten"));
    rasterSchalter_->setChecked(true);
    pruefungAnzeige_ = new QLabel(this);
    pruefungAnzeige_->setObjectName(QStringLiteral("pruefung"));
    pruefungAnzeige_->setAccessibleName(QStringLiteral("Prüfung des Legemusters"));
    pruefungAnzeige_->setWordWrap(true);
    // The message can quote names and reasons that come from files. As plain text, characters that
    // look like markup are shown as they are.
    pruefungAnzeige_->setTextFormat(Qt::PlainText);
    // Room for two lines from the start: with a line spacing of 16 pixels that is 2 * 16 + 4 = 36.
    // Changing between a message of one line and one of two then leaves the canvas above at its
    // height.
    pruefungAnzeige_->setMinimumHeight(2 * pruefungAnzeige_->fontMetrics().lineSpacing() + 4);
    unterLeinwand->addWidget(rasterSchalter_, 0, Qt::AlignTop);
    unterLeinwand->addWidget(pruefungAnzeige_, 1);
    mitte->addLayout(unterLeinwand);
    aussen->addLayout(mitte, 1);

    // Right: the positions, in the order of their numbers.
    auto* rechts = new QVBoxLayout;
    positionenListe_ = new QListWidget(this);
    positionenListe_->setObjectName(QStringLiteral("positionen"));
    positionenListe_->setAccessibleName(QStringLiteral("Positionen"));
    positionenListe_->setAccessibleDescription(
        QStringLiteral("Strg+Pfeil nach oben oder unten ändert die Reihenfolge, Einfg fügt eine Position hinzu, "
                       "Entf entfernt die gewählte."));
    positionenListe_->setMinimumWidth(260);
    rechts->addWidget(titel(this, QStringLiteral("Positionen:"), positionenListe_));
    rechts->addWidget(positionenListe_, 1);
    positionNeuKnopf_ = knopf(this, "Com_positionNeu", QStringLiteral("Hinzufügen"));
    positionWegKnopf_ = knopf(this, "Com_positionWeg", QStringLiteral("Entfernen"));
    hochKnopf_ = knopf(this, "Com_hoch", QStringLiteral("Nach oben"));
    runterKnopf_ = knopf(this, "Com_runter", QStringLiteral("Nach unten"));
    // These replace the names knopf has set: "Entfernen" read out alone would not say whether a
    // position or a spread is meant.
    positionNeuKnopf_->setAccessibleName(QStringLiteral("Position hinzufügen"));
    positionWegKnopf_->setAccessibleName(QStringLiteral("Position entfernen"));
    hochKnopf_->setAccessibleName(QStringLiteral("Position nach oben"));
    runterKnopf_->setAccessibleName(QStringLiteral("Position nach unten"));
    auto* positionsknoepfe = new QGridLayout;
    positionsknoepfe->addWidget(positionNeuKnopf_, 0, 0);
    positionsknoepfe->addWidget(positionWegKnopf_, 0, 1);
    positionsknoepfe->addWidget(hochKnopf_, 1, 0);
    positionsknoepfe->addWidget(runterKnopf_, 1, 1);
    rechts->addLayout(positionsknoepfe);
    querSchalter_ = new QCheckBox(QStringLiteral("Quer (liegt gedreht über der Mitte)"), this);
    querSchalter_->setObjectName(QStringLiteral("quer"));
    querSchalter_->setAccessibleName(QStringLiteral("Quer"));
    rechts->addWidget(querSchalter_);
    positionNameFeld_ = new QLineEdit(this);
    positionNameFeld_->setObjectName(QStringLiteral("positionName"));
    positionNameFeld_->setAccessibleName(QStringLiteral("Name der Position"));
    positionNameFeld_->setMaxLength(legemuster::hoechsteNamenslaenge);
    positionNameFeld_->setPlaceholderText(QStringLiteral("z. B. Die Situation"));
    bedeutungFeld_ = new QLineEdit(this);
    bedeutungFeld_->setObjectName(QStringLiteral("bedeutung"));
    bedeutungFeld_->setAccessibleName(QStringLiteral("Bedeutung der Position"));
    bedeutungFeld_->setPlaceholderText(QStringLiteral("Wofür eine Karte hier steht"));
    auto* positionsfelder = new QFormLayout;
    positionsfelder->addRow(titel(this, QStringLiteral("Name:"), positionNameFeld_), positionNameFeld_);
    positionsfelder->addRow(titel(this, QStringLiteral("Bedeutung:"), bedeutungFeld_), bedeutungFeld_);
    rechts->addLayout(positionsfelder);
    rechts->addSpacing(12);
    speichernKnopf_ = knopf(this, "Com_speichern", QStringLiteral("Speichern"));
    rechts->addWidget(speichernKnopf_, 0, Qt::AlignRight);
    aussen->addLayout(rechts);

    // What the controls do. Every handler runs guarded: a failure is reported, the window goes on.
    ui::MessageBoxes& meldungen = *plattform_.messages;
    // The inner lambda copies `handler`, since it runs long after this method and its local
    // variables are gone. It also drops the bool that clicked carries, which the member functions
    // do not take.
    const auto verbinden = [&](QPushButton* k, void (Form_legemuster::*handler)()) {
        ui::connectGuarded(k, &QPushButton::clicked, this, meldungen, [this, handler] { (this->*handler)(); });
    };
    verbinden(neuKnopf_, &Form_legemuster::neu);
    verbinden(umbenennenKnopf_, &Form_legemuster::umbenennen);
    verbinden(loeschenKnopf_, &Form_legemuster::loeschen);
    verbinden(exportKnopf_, &Form_legemuster::exportieren);
    verbinden(importKnopf_, &Form_legemuster::importieren);
    verbinden(positionNeuKnopf_, &Form_legemuster::positionHinzufuegen);
    verbinden(positionWegKnopf_, &Form_legemuster::positionEntfernen);
    // The result matters to verwerfenErlaubt alone; speichern has already told the user about a
    // failure.
    ui::connectGuarded(speichernKnopf_, &QPushButton::clicked, this, meldungen, [this] { (void)speichern(); });
    ui::connectGuarded(hochKnopf_, &QPushButton::clicked, this, meldungen, [this] { positionVerschieben(-1); });
    ui::connectGuarded(runterKnopf_, &QPushButton::clicked, this, meldungen, [this] { positionVerschieben(1); });
    // clicked and not toggled: nachziehen sets the tick by setChecked, which would emit toggled
    // and turn the position again.
    ui::connectGuarded(querSchalter_, &QCheckBox::clicked, this, meldungen, [this] { positionDrehen(); });

    ui::connectGuarded(liste_, &QListWidget::currentRowChanged, this, meldungen, [this] { listenwahlGeaendert(); });
    // itemChanged reports changes made by the program as well as by the user; umbenannt picks out
    // the rename by umbenennenDatei_.
    ui::connectGuarded(liste_, &QListWidget::itemChanged, this, meldungen,
                       [this](QListWidgetItem* eintrag) { umbenannt(eintrag); });
    // Escape in the name being edited: the list shows the name as it was.
    connect(liste_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        // A changed name is committed before the editor closes, so umbenannt has emptied
        // umbenennenDatei_ by now and nothing is left to do. It is still set if nothing was
        // committed, and must be emptied then, or later reloads would be held back.
        if (!umbenennenDatei_.isEmpty()) {
            umbenennenDatei_.clear();
            listeSpaeterNeuLaden();
        }
    });

    // textEdited comes from the user's typing and not from setText, so filling the field needs no
    // test of fuellt_ here. The same holds for the two fields of the position.
    connect(nameFeld_, &QLineEdit::textEdited, this, [this](const QString& text) {
        muster_.name = text;
        nachziehen();
    });
    connect(beschreibungFeld_, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit has no signal for typing alone, so setPlainText arrives here too. Without
        // the test the text would be written back while the fields are filled, perhaps with other
        // line ends, and a spread just opened could count as changed.
        if (fuellt_)
            return;
        muster_.beschreibung = beschreibungFeld_->toPlainText();
        nachziehen();
    });
    connect(vorlageFeld_, &QPlainTextEdit::textChanged, this, [this] {
        if (fuellt_)
            return;
        muster_.vorlage = vorlageFeld_->toPlainText();
        nachziehen();
    });
    connect(positionNameFeld_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Without a chosen position there is no element to write to; auswahl_ is -1 then.
        if (auswahl_ < 0)
            return;
        muster_.positionen[auswahl_].name = text;
        nachziehen();
    });
    connect(bedeutungFeld_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (auswahl_ < 0)
            return;
        muster_.positionen[auswahl_].bedeutung = text;
        nachziehen();
    });
    connect(rasterSchalter_, &QCheckBox::toggled, leinwand_, &Legemusterleinwand::setzeRaster);
    ui::connectGuarded(positionenListe_, &QListWidget::currentRowChanged, this, meldungen, [this](int zeile) {
        // Row and index are the same number, because nachziehen keeps one row for each position in
        // their order.
        if (!fuellt_)
            positionWaehlen(zeile);
    });

    ui::connectGuarded(leinwand_, &Legemusterleinwand::gewaehlt, this, meldungen,
                       [this](int i) { positionWaehlen(i); });
    ui::connectGuarded(leinwand_, &Legemusterleinwand::gezogen, this, meldungen,
                       [this](int i, QPointF wunsch) { positionGezogen(i, wunsch); });
    ui::connectGuarded(leinwand_, &Legemusterleinwand::geschoben, this, meldungen,
                       [this](int rechts, int runter, bool fein) { positionGeschoben(rechts, runter, fein); });
    ui::connectGuarded(leinwand_, &Legemusterleinwand::blaettern, this, meldungen, [this](int richtung) {
        // The empty spread is left out because clamp needs an upper bound not below the lower one,
        // and it would be -1 here. With five positions, going on from index 4 gives 5 and is held
        // at 4; from -1 either direction leads to 0.
        if (!muster_.positionen.isEmpty())
            positionWaehlen(std::clamp(auswahl_ + richtung, 0, muster_.anzahlPositionen() - 1));
    });
    ui::connectGuarded(leinwand_, &Legemusterleinwand::querGewuenscht, this, meldungen, [this] { positionDrehen(); });
    ui::connectGuarded(leinwand_, &Legemusterleinwand::hinzufuegenGewuenscht, this, meldungen,
                       [this] { positionHinzufuegen(); });
    ui::connectGuarded(leinwand_, &Legemusterleinwand::entfernenGewuenscht, this, meldungen,
                       [this] { positionEntfernen(); });

    // Keys: for the whole window, and for the two lists where they act on the chosen row.
    ui::clickButtonsOnKeys(this, {{QKeySequence(Qt::CTRL | Qt::Key_S), speichernKnopf_},
                                  {QKeySequence(Qt::CTRL | Qt::Key_N), neuKnopf_},
                                  {QKeySequence(Qt::CTRL | Qt::Key_E), exportKnopf_},
                                  {QKeySequence(Qt::CTRL | Qt::Key_I), importKnopf_}});
    const auto listentaste = [](QListWidget* liste, QKeySequence taste, QPushButton* k) {
        auto* kurz = new QShortcut(taste, liste);
        // The key counts while the list itself has the focus. So Entf can mean one thing in each
        // list, and while a name is being edited it goes to the editor and deletes a character,
        // not the spread.
        kurz->setContext(Qt::WidgetShortcut);
        connect(kurz, &QShortcut::activated, k, [k] {
            if (k->isEnabled())
                k->click();
        });
    };
    listentaste(liste_, QKeySequence(Qt::Key_Delete), loeschenKnopf_);
    listentaste(liste_, QKeySequence(Qt::Key_F2), umbenennenKnopf_);
    listentaste(positionenListe_, QKeySequence(Qt::CTRL | Qt::Key_Up), hochKnopf_);
    listentaste(positionenListe_, QKeySequence(Qt::CTRL | Qt::Key_Down), runterKnopf_);
    listentaste(positionenListe_, QKeySequence(Qt::Key_Insert), positionNeuKnopf_);
    listentaste(positionenListe_, QKeySequence(Qt::Key_Delete), positionWegKnopf_);
}

void Form_legemuster::tabfolgeSetzen()
{
    // As the window reads: the list and its commands, the spread's texts, the table, the
    // positions, and "Speichern" last.
    const QWidget* folge[] = {liste_,         neuKnopf_,       kopierenKnopf_,   umbenennenKnopf_,  loeschenKnopf_,
                              exportKnopf_,   importKnopf_,    nameFeld_,        beschreibungFeld_, vorlageFeld_,
                              leinwand_,      rasterSchalter_, positionenListe_, positionNeuKnopf_, positionWegKnopf_,
                              hochKnopf_,     runterKnopf_,    querSchalter_,    positionNameFeld_, bedeutungFeld_,
                              speichernKnopf_};
    // Each call places one control behind the one before it, so the pairs must be linked from
    // front to back for the chain to hold.
    for (std::size_t i = 1; i < std::size(folge); ++i)
        setTabOrder(const_cast<QWidget*>(folge[i - 1]), const_cast<QWidget*>(folge[i]));
}

void Form_legemuster::Form_Load()
{
    // The array is used from index 1, the number of the built-in spread, so that the number can
    // serve as index. This has to come before listeZeigen, which builds the copy menu from these
    // names.
    for (int n = 1; n <= legemuster::anzahl; ++n) {
        eingebauteNamen_[n] = legemuster::beschriftung(anwendungsordner_, n);
        if (eingebauteNamen_[n].isEmpty())
            eingebauteNamen_[n] = QStringLiteral("Legemuster %1").arg(n);
    }
    eintraege_ = eigenelegemuster::auflisten();
    // Opens the first spread that can be read, passing over damaged files. If there is none, the
    // empty name given to oeffnen leaves the window without a spread.
    const auto erstes = std::find_if(eintraege_.cbegin(), eintraege_.cend(),
                                     [](const eigenelegemuster::Eintrag& e) { return e.lesbar(); });
    oeffnen(erstes != eintraege_.cend() ? erstes->datei : QString());
    // After oeffnen, because listeZeigen goes by datei_ and bearbeitbar_ when it adds and marks
    // rows.
    listeZeigen(datei_);
    liste_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- the list

void Form_legemuster::listeNeuLaden(const QString& auswahl)
{
    // Reads the files anew but leaves the edited spread and its unsaved changes alone; wechseln is
    // the one that also opens.
    eintraege_ = eigenelegemuster::auflisten();
    listeZeigen(auswahl);
}

void Form_legemuster::listeZeigen(const QString& auswahl)
{
    {
        // Clearing and marking would otherwise emit currentRowChanged, and listenwahlGeaendert
        // would take the rebuilding for a choice of the user, with a question or a change of
        // spread as the result.
        const QSignalBlocker still(liste_);
        liste_->clear();
        // A new spread stands in the list from the start, so that the list always shows what is edited.
        if (bearbeitbar_ && datei_.isEmpty()) {
            auto* neuer = new QListWidgetItem(liste_);
            // The empty file marks this row as the new spread. Its text is set by nachziehen at
            // the end, which also follows the name as it is typed.
            neuer->setData(dateiRolle, QString());
            QFont kursiv = neuer->font();
            kursiv.setItalic(true);
            neuer->setFont(kursiv);
        }
        for (const eigenelegemuster::Eintrag& e : std::as_const(eintraege_)) {
            auto* zeile = new QListWidgetItem(liste_);
            zeile->setData(dateiRolle, e.datei);
            if (e.lesbar()) {
                zeile->setText(e.anzeigename());
            } else {
                // Both texts go into one call of arg, which replaces the markers in a single pass.
                // A file name that contains "%2" itself is therefore not filled with the reason.
                zeile->setText(QStringLiteral("%1 – nicht lesbar: %2").arg(e.anzeigename(), e.grund));
                zeile->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
                zeile->setToolTip(e.grund);
            }
        }
        // An empty `auswahl` finds a row just while a new spread is being edited, whose row
        // carries an empty file too. If nothing matches, no row is marked.
        for (int i = 0; i < liste_->count(); ++i)
            if (liste_->item(i)->data(dateiRolle).toString() == auswahl
                && (!auswahl.isEmpty() || (bearbeitbar_ && datei_.isEmpty()))) {
                liste_->setCurrentRow(i);
                break;
            }
    }
    // The menu lists the same entries, so it is rebuilt with the list.
    kopierenMenueFuellen();
    // Last, because the buttons depend on the marked row and the row of a new spread still lacks
    // its text.
    nachziehen();
}

// Reloads the list once control is back in the event loop. datei_ is read at that time, so the row
// of the spread open by then is marked. The call does not come through connectGuarded, hence the
// guard of its own.
void Form_legemuster::listeSpaeterNeuLaden()
{
    // Not while the list's own editor is still closing: its row must outlive the signal. Nor
    // while another name is being edited by then: that one reads the list anew when it ends.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (umbenennenDatei_.isEmpty())
                ui::guarded(*plattform_.messages, [this] { listeNeuLaden(datei_); });
        },
        Qt::QueuedConnection);
}

void Form_legemuster::kopierenMenueFuellen()
{
    // Taken out and deleted later, not cleared: the action that copied is still being triggered.
    for (QAction* alt : kopierenMenue_->actions()) {
        kopierenMenue_->removeAction(alt);
        alt->deleteLater();
    }
    ui::MessageBoxes& meldungen = *plattform_.messages;
    kopierenMenue_->addSection(QStringLiteral("Eingebaute Legemuster"));
    for (int n = 1; n <= legemuster::anzahl; ++n) {
        QAction* a = kopierenMenue_->addAction(eingebauteNamen_[n].isEmpty() ? QStringLiteral("Legemuster %1").arg(n)
                                                                             : eingebauteNamen_[n]);
        a->setObjectName(QStringLiteral("kopieren%1").arg(n));
        ui::connectGuarded(a, &QAction::triggered, this, meldungen, [this, n] { eingebautesKopieren(n); });
    }
    kopierenMenue_->addSection(QStringLiteral("Eigene Legemuster"));
    // Counts the readable spreads only: if the second of three cannot be read, the names are
    // kopierenEigen1 and kopierenEigen2.
    int k = 0;
    for (const eigenelegemuster::Eintrag& e : std::as_const(eintraege_)) {
        if (!e.lesbar())
            continue;
        QAction* a = kopierenMenue_->addAction(e.muster->name);
        a->setObjectName(QStringLiteral("kopierenEigen%1").arg(++k));
        // The path is copied into the lambda. The entry it comes from is gone as soon as
        // eintraege_ is read anew, while the action lives on.
        ui::connectGuarded(a, &QAction::triggered, this, meldungen,
                           [this, datei = e.datei] { eigenesKopieren(datei); });
    }
}

void Form_legemuster::listenwahlGeaendert()
{
    const int zeile = liste_->currentRow();
    if (zeile < 0)
        return;
    // Taken as a copy before the question below: if the user saves there, speichern rebuilds the
    // list and this row no longer exists.
    const QString ziel = liste_->item(zeile)->data(dateiRolle).toString();
    // Two empty names alone do not mean the same spread, since datei_ is also empty when nothing
    // is open. An empty target counts as shown just while a new spread is being edited.
    const bool gezeigt = ziel == datei_ && (bearbeitbar_ || !datei_.isEmpty());
    if (gezeigt) {
        // The spread is the same, but the buttons for renaming and deleting depend on whether a
        // row is marked.
        nachziehen();
        return;
    }
    if (!verwerfenErlaubt()) {
        // The spread stays; so does its row.
        const QSignalBlocker still(liste_);
        for (int i = 0; i < liste_->count(); ++i)
            if (liste_->item(i)->data(dateiRolle).toString() == datei_) {
                liste_->setCurrentRow(i);
                break;
            }
        return;
    }
    // Saving in the question has moved the mark to the saved spread; wechseln sets it on the
    // chosen one again.
    wechseln(ziel);
}

void Form_legemuster::wechseln(const QString& datei)
{
    // Read anew first, because oeffnen looks in eintraege_ alone and the file may have been
    // written a moment ago, as after copying or importing. Unsaved changes are dropped without a
    // question, so callers ask before.
    eintraege_ = eigenelegemuster::auflisten();
    oeffnen(datei);
    listeZeigen(datei_);
}

void Form_legemuster::oeffnen(const QString& datei)
{
    const auto e = std::find_if(eintraege_.cbegin(), eintraege_.cend(),
                                [&](const eigenelegemuster::Eintrag& x) { return x.datei == datei; });
    // Everything is reset before the entry is looked at. A file not found thus leaves nothing
    // open, and no part of the former spread can mix with the next.
    bearbeitbar_ = false;
    datei_.clear();
    muster_ = {};
    gespeichert_ = {};
    unlesbarGrund_.clear();
    auswahl_ = -1;
    if (e != eintraege_.cend()) {
        datei_ = e->datei;
        if (e->lesbar()) {
            bearbeitbar_ = true;
            muster_ = *e->muster;
            // Both copies start equal, so ungespeichert is false until the user changes something.
            gespeichert_ = muster_;
            auswahl_ = muster_.positionen.isEmpty() ? -1 : 0;
        } else {
            // datei_ stays set for an unreadable file though nothing can be edited: its row can be
            // marked and deleted, and nachziehen shows the reason.
            unlesbarGrund_ = e->grund;
        }
    }
    felderFuellen();
}

// ---------------------------------------------------------------- unsaved changes

bool Form_legemuster::ungespeichert() const { return bearbeitbar_ && muster_ != gespeichert_; }

// Tells a caller whether it may replace the edited spread. True means that nothing was unsaved,
// that it has been saved, or that the changes were dropped; false means that the caller must stop
// and leave the spread as it is.
bool Form_legemuster::verwerfenErlaubt()
{
    if (!ungespeichert())
        return true;
    const QString wer = muster_.name.trimmed().isEmpty()
                            ? QStringLiteral("Das neue Legemuster")
                            : QStringLiteral("Das Legemuster „%1“").arg(muster_.name.trimmed());
    // The values follow the order of the button texts below, because the answer is compared with
    // them as an index.
    enum { Speichern, Verwerfen, Abbrechen };
    const int antwort = plattform_.messages->choose(
        QStringLiteral("Abfrage"),
        wer + QStringLiteral(" hat Änderungen, die noch nicht gespeichert sind.\r\n\r\nSollen sie gespeichert werden?"),
        {QStringLiteral("Speichern"), QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen")}, Speichern, Abbrechen);
    if (antwort == Speichern)
        return speichern();
    if (antwort == Verwerfen) {
        // Going back to the saved state makes ungespeichert false, so the question does not come a
        // second time. The choice is fitted to it: with index 4 chosen and three positions saved,
        // min(4, 2) gives 2; without positions it becomes -1.
        muster_ = gespeichert_;
        auswahl_ = std::min(auswahl_, muster_.anzahlPositionen() - 1);
        felderFuellen();
        return true;
    }
    return false;
}

void Form_legemuster::closeEvent(QCloseEvent* event)
{
    if (!verwerfenErlaubt()) {
        // An ignored close event keeps the window open, for "Abbrechen" as well as for a failed
        // save.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- the commands on the list

void Form_legemuster::neu()
{
    if (!verwerfenErlaubt())
        return;
    // Read anew so that the free name is found among the names the files have now.
    eintraege_ = eigenelegemuster::auflisten();
    legemuster::Muster m;
    m.name = eigenelegemuster::freierName(eintraege_, QStringLiteral("Neues Legemuster"));
    bearbeitbar_ = true;
    datei_.clear();
    unlesbarGrund_.clear();
    muster_ = m;
    // The suggested spread counts as saved until it is changed, so leaving it untouched raises no
    // question and creates no file.
    gespeichert_ = m;
    auswahl_ = -1;
    felderFuellen();
    // Comes after datei_ is emptied and bearbeitbar_ is set: these two make listeZeigen add the
    // row of the new spread, and the empty name marks it.
    listeZeigen(QString());
    nameFeld_->setFocus(Qt::OtherFocusReason);
    nameFeld_->selectAll();
}

void Form_legemuster::eingebautesKopieren(int n)
{
    // The question comes before the copy is made, since kopieAnlegen switches to it. A built-in
    // spread that cannot be read ends in an exception, which the guarded connection reports.
    if (verwerfenErlaubt())
        kopieAnlegen(ui::orThrow(musterkopie::ausEingebautem(anwendungsordner_, n)));
}

void Form_legemuster::eigenesKopieren(const QString& datei)
{
    if (!verwerfenErlaubt())
        return;
    // As the file holds it now: "Speichern" in the question may just have changed it.
    const eigenelegemuster::Eintrag gelesen = eigenelegemuster::lesen(datei);
    if (!gelesen.lesbar()) {
        ui::reportError(*plattform_.messages,
                        ui::Failure{QStringLiteral("Das Legemuster kann nicht kopiert werden"), datei, gelesen.grund});
        listeNeuLaden(datei_);
        return;
    }
    kopieAnlegen(*gelesen.muster);
}

// Takes the spread by value because it changes the name and the mark of a built-in one. The copy
// is saved at once as a file of its own, unlike a spread from neu, which has no file until
// "Speichern".
void Form_legemuster::kopieAnlegen(legemuster::Muster kopie)
{
    kopie.eingebaut = 0;
    // The name is made free before saving, because two own spreads of the same name are refused
    // elsewhere in this window.
    kopie.name = eigenelegemuster::freierName(eigenelegemuster::auflisten(), kopie.name);
    const ui::Result<QString> datei = eigenelegemuster::speichern(kopie);
    if (!datei) {
        ui::reportError(*plattform_.messages, datei.failure());
        return;
    }
    // If saving failed, the method has returned above and the spread shown before stays open.
    wechseln(*datei);
    emit eigeneLegemusterGeaendert();
    nameFeld_->setFocus(Qt::OtherFocusReason);
}

void Form_legemuster::umbenennen()
{
    QListWidgetItem* zeile = liste_->currentItem();
    if (!zeile)
        return;
    const QString datei = zeile->data(dateiRolle).toString();
    if (datei.isEmpty()) {
        // A new spread is named in its field; its file comes with "Speichern".
        nameFeld_->setFocus(Qt::OtherFocusReason);
        nameFeld_->selectAll();
        return;
    }
    const auto e = std::find_if(eintraege_.cbegin(), eintraege_.cend(),
                                [&](const eigenelegemuster::Eintrag& x) { return x.datei == datei; });
    if (e == eintraege_.cend() || !e->lesbar())
        return; // a file that cannot be read has no name to change; it can only be deleted
    {
        // Setting the text and the flag emits itemChanged, which is not yet the user's new name.
        const QSignalBlocker still(liste_);
        // The editor starts from the row's text, so it is set to the bare name, without anything
        // the display name may add.
        zeile->setText(e->muster->name);
        zeile->setFlags(zeile->flags() | Qt::ItemIsEditable);
    }
    // Set before the editor opens: umbenannt and the handler of closeEditor both recognise the
    // rename by it, and a reload asked for earlier waits while it is set.
    umbenennenDatei_ = datei;
    liste_->editItem(zeile);
}

void Form_legemuster::umbenannt(QListWidgetItem* zeile)
{
    // Lets through just the row whose name is being edited; other changes of items end here.
    if (umbenennenDatei_.isEmpty() || zeile->data(dateiRolle).toString() != umbenennenDatei_)
        return;
    // Emptied at once, so that the closing editor does not take the edit for one broken off and
    // the reload queued next is not held back.
    const QString datei = std::exchange(umbenennenDatei_, QString());
    // Asked for before the checks, so that each early return below also gives the row its proper
    // text back.
    listeSpaeterNeuLaden();
    const QString neuerName = zeile->text().trimmed();
    // The file as it is saved gets the new name; changes not yet saved stay changes.
    const eigenelegemuster::Eintrag gelesen = eigenelegemuster::lesen(datei);
    if (!gelesen.lesbar()) {
        ui::reportError(*plattform_.messages, ui::Failure{QStringLiteral("Das Legemuster kann nicht umbenannt werden"),
                                                          datei, gelesen.grund});
        return;
    }
    if (neuerName == gelesen.muster->name)
        return;
    legemuster::Muster m = *gelesen.muster;
    m.name = neuerName;
    // The two checks speichern makes through hindernis, here for the saved version with the new
    // name. The file itself is left out of the comparison, so "kreuz" can become "Kreuz".
    std::optional<QString> grund = eigenelegemuster::speicherhindernis(m);
    if (!grund)
        grund = namensgleichheit(neuerName, datei);
    if (grund) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Critical, QStringLiteral("velmora"),
                                  QStringLiteral("Das Legemuster kann nicht umbenannt werden.\r\n\r\n") + *grund);
        return;
    }
    const ui::Result<QString> geschrieben = eigenelegemuster::speichern(m, datei);
    if (!geschrieben) {
        ui::reportError(*plattform_.messages, geschrieben.failure());
        return;
    }
    if (datei == datei_) {
        // The new name goes into both copies. If just the name was changed, nothing is unsaved
        // afterwards; a position moved before the rename still differs from gespeichert_ and stays
        // an unsaved change.
        gespeichert_.name = neuerName;
        muster_.name = neuerName;
        const QScopedValueRollback fuellen(fuellt_, true);
        nameFeld_->setText(neuerName);
    }
    emit eigeneLegemusterGeaendert();
}

void Form_legemuster::loeschen()
{
    const int zeile = liste_->currentRow();
    if (zeile < 0)
        return;
    const QString datei = liste_->item(zeile)->data(dateiRolle).toString();
    const auto e = std::find_if(eintraege_.cbegin(), eintraege_.cend(),
                                [&](const eigenelegemuster::Eintrag& x) { return x.datei == datei; });
    QString frage;
    // An empty file stands for the new spread, which exists in this window alone; nothing on the
    // disk is deleted for it.
    if (datei.isEmpty())
        frage = QStringLiteral("Soll das neue Legemuster „%1“ verworfen werden?").arg(muster_.name.trimmed());
    else if (e != eintraege_.cend() && e->lesbar())
        frage = QStringLiteral("Soll das Legemuster „%1“ gelöscht werden?").arg(e->muster->name);
    else
        frage = QStringLiteral("Soll die Datei „%1“ gelöscht werden? Sie ist nicht lesbar.")
                    .arg(QFileInfo(datei).fileName());
    // The warning is for the open spread. For a new one the question above already speaks of
    // discarding it.
    if (datei == datei_ && ungespeichert() && !datei.isEmpty())
        frage += QStringLiteral("\r\n\r\nSeine Änderungen, die noch nicht gespeichert sind, gehen dabei verloren.");
    if (plattform_.messages->ask(QStringLiteral("Abfrage"), frage, ui::Answer::No) != ui::Answer::Yes)
        return;
    if (!datei.isEmpty()) {
        // If the file cannot be deleted, the method ends before anything is reset, and the spread
        // stays open with its changes.
        if (const ui::Result<> weg = eigenelegemuster::loeschen(datei); !weg) {
            ui::reportError(*plattform_.messages, weg.failure());
            return;
        }
    }
    // The spread that now takes the row's place is shown; without one, the one before it.
    bearbeitbar_ = false;
    datei_.clear();
    eintraege_ = eigenelegemuster::auflisten();
    // The row serves as index into the entries read anew. With three spreads and row 2 deleted,
    // min(2, 1) gives 1, the one before; with row 0 deleted it stays 0, the one that moved up.
    // After the last one it is -1 and nothing is opened.
    const int stelle = std::min(zeile, int(eintraege_.size()) - 1);
    oeffnen(stelle >= 0 ? eintraege_[stelle].datei : QString());
    listeZeigen(datei_);
    // Discarding a new spread changes no file, so the other windows have nothing to reload.
    if (!datei.isEmpty())
        emit eigeneLegemusterGeaendert();
}

void Form_legemuster::exportieren()
{
    if (!bearbeitbar_)
        return;
    // The spread goes out as it is being edited, unsaved changes included. The name is not
    // compared with the own spreads here, since the exported file does not stand among them.
    if (const std::optional<QString> grund = eigenelegemuster::speicherhindernis(muster_)) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Critical, QStringLiteral("velmora"),
                                  QStringLiteral("Das Legemuster kann nicht exportiert werden.\r\n\r\n") + *grund);
        return;
    }
    const std::optional<QString> ziel = plattform_.files->saveFileName(
        QDir::homePath() + QLatin1Char('/') + dateinameFuer(muster_.name) + QStringLiteral(".json"), dateimuster);
    if (!ziel)
        return;
    // A copy, so that clearing the mark of a built-in spread does not touch muster_ and make it
    // look changed.
    legemuster::Muster eigen = muster_;
    eigen.eingebaut = 0;
    ui::orThrow(ui::writeAtomically(*ziel, legemusterformat::alsDatei(eigen)));
}

void Form_legemuster::importieren()
{
    const std::optional<QString> quelle =
        plattform_.files->openFileName(QDir::homePath(), dateimuster + QStringLiteral(";;Alle Dateien (*)"));
    if (!quelle)
        return;
    // Only an ordinary file of at most 64 KB is read at all, and only a whole spread is taken.
    const eigenelegemuster::Eintrag gelesen = eigenelegemuster::lesen(*quelle);
    if (!gelesen.lesbar()) {
        ui::reportError(*plattform_.messages,
                        ui::Failure{QStringLiteral("Legemuster nicht lesbar"), *quelle, gelesen.grund});
        return;
    }
    // The imported spread is shown next: what is edited now is asked about first.
    if (!verwerfenErlaubt())
        return;
    // The mark is cleared before the comparison below, so that it cannot make two otherwise equal
    // spreads differ.
    legemuster::Muster neu = *gelesen.muster;
    neu.eingebaut = 0;
    // Looked up before aufnehmen, since afterwards the list could hold the imported spread itself
    // and it would be found. `gleich` points into this list, which therefore has to live until the
    // message below.
    const QList<eigenelegemuster::Eintrag> vorher = eigenelegemuster::auflisten();
    const auto gleich = std::find_if(vorher.cbegin(), vorher.cend(),
                                     [&](const eigenelegemuster::Eintrag& e) { return e.muster && *e.muster == neu; });
    const ui::Result<std::optional<QString>> aufgenommen = eigenelegemuster::aufnehmen(neu, *plattform_.messages);
    if (!aufgenommen) {
        ui::reportError(*plattform_.messages, aufgenommen.failure());
        listeNeuLaden(datei_);
        return;
    }
    // Three outcomes: a failure is reported above, no value means that nothing was taken over, and
    // otherwise the value is the file to show. In the first two the edited spread stays, and just
    // the list is read anew.
    if (!aufgenommen->has_value()) {
        listeNeuLaden(datei_);
        return;
    }
    // The first star opens the result, the second the optional in it; both have been tested by
    // now.
    wechseln(**aufgenommen);
    // An equal spread was there before. It is shown and the user told so, but the signal is left
    // out because the own spreads have not changed.
    if (gleich != vorher.cend()) {
        plattform_.messages->show(
            ui::MessageBoxes::Icon::Information, QStringLiteral("velmora"),
            QStringLiteral("Das Legemuster „%1“ ist schon unter Ihren eigenen Legemustern.").arg(gleich->muster->name));
        return;
    }
    emit eigeneLegemusterGeaendert();
}

// Returns true only after the file has been written. verwerfenErlaubt relies on that: on false it
// keeps the edited spread.
bool Form_legemuster::speichern()
{
    if (!bearbeitbar_)
        return false;
    if (const std::optional<QString> grund = hindernis()) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Critical, QStringLiteral("velmora"),
                                  QStringLiteral("Das Legemuster kann nicht gespeichert werden.\r\n\r\n") + *grund);
        return false;
    }
    const ui::Result<QString> geschrieben = eigenelegemuster::speichern(muster_, datei_);
    if (!geschrieben) {
        ui::reportError(*plattform_.messages, geschrieben.failure());
        return false;
    }
    // A new spread gets its file here. From now on it counts as a saved one, and the reload below
    // shows it as an ordinary row instead of the italic one.
    datei_ = *geschrieben;
    muster_.eingebaut = 0;
    // Taken over after the write has succeeded, with the mark already cleared in muster_, so that
    // both copies are equal and nothing counts as unsaved.
    gespeichert_ = muster_;
    listeNeuLaden(datei_);
    emit eigeneLegemusterGeaendert();
    return true;
}

// Compares without outer spaces and without regard to case, so " Das Kreuz" and "das kreuz" are
// the same name. `ausser` is the spread's own file, which must not stand in its own way; for a new
// spread it is empty. Entries that cannot be read have no name and are passed over. It looks at
// the last reading in eintraege_, not at the disk.
std::optional<QString> Form_legemuster::namensgleichheit(const QString& name, const QString& ausser) const
{
    for (const eigenelegemuster::Eintrag& e : eintraege_)
        if (e.muster && e.datei != ausser && e.muster->name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Es gibt schon ein eigenes Legemuster „%1“; zwei gleichnamige ließen sich auf dem "
                                  "Tisch nicht unterscheiden.")
                .arg(e.muster->name);
    return std::nullopt;
}

std::optional<QString> Form_legemuster::hindernis() const
{
    // No reason is not the same as permission to save: speichern and nachziehen test bearbeitbar_
    // themselves before they ask.
    if (!bearbeitbar_)
        return std::nullopt;
    if (std::optional<QString> grund = eigenelegemuster::speicherhindernis(muster_))
        return grund;
    return namensgleichheit(muster_.name, datei_);
}

// ---------------------------------------------------------------- the positions

void Form_legemuster::positionWaehlen(int index)
{
    // The index -1 is valid and means no position; a larger index than the last is ignored, as is
    // any choice while nothing can be edited.
    if (!bearbeitbar_ || index < -1 || index >= muster_.anzahlPositionen())
        return;
    auswahl_ = index;
    // The two text fields are filled here and not in nachziehen, which also runs while the user
    // types in them.
    positionsfelderFuellen();
    nachziehen();
}

void Form_legemuster::positionHinzufuegen()
{
    // Tested here although the button is disabled at the limit, because the canvas can ask for a
    // new position too.
    if (!bearbeitbar_ || muster_.anzahlPositionen() >= legemuster::hoechstePositionen)
        return;
    const QPointF platz = platzregeln::platzFuerNeue(muster_.positionen);
    legemuster::Position p;
    // The next number after the existing ones keeps the row 1 to n without numbering anew.
    p.nummer = muster_.anzahlPositionen() + 1;
    p.links = platz.x();
    p.oben = platz.y();
    muster_.positionen << p;
    positionWaehlen(muster_.anzahlPositionen() - 1);
}

void Form_legemuster::positionEntfernen()
{
    if (!bearbeitbar_ || auswahl_ < 0)
        return;
    muster_.positionen.removeAt(auswahl_);
    nummerieren(muster_.positionen);
    // The same index now holds the position that followed. After removing the last of five, min(4,
    // 3) goes back to 3; after removing the sole one, min(0, -1) gives -1, no choice.
    positionWaehlen(std::min(auswahl_, muster_.anzahlPositionen() - 1));
}

void Form_legemuster::positionVerschieben(int richtung)
{
    const int ziel = auswahl_ + richtung;
    // auswahl_ is tested as well as the target: without a choice, -1 + 1 would give 0 and pass as
    // a valid target.
    if (!bearbeitbar_ || auswahl_ < 0 || ziel < 0 || ziel >= muster_.anzahlPositionen())
        return;
    // The whole entries change places in the list, so each keeps its place on the table, its name
    // and its meaning; it is the number that changes. The choice follows the moved position, so
    // that pressing the key again moves the same one on.
    muster_.positionen.swapItemsAt(auswahl_, ziel);
    nummerieren(muster_.positionen);
    positionWaehlen(ziel);
}

void Form_legemuster::positionDrehen()
{
    if (!bearbeitbar_ || auswahl_ < 0) {
        // A click may have changed the tick already; nachziehen takes it back.
        nachziehen();
        return;
    }
    legemuster::Position& p = muster_.positionen[auswahl_];
    // The turn is tried on a copy first, and p takes it over only where a permitted place is
    // known.
    const legemuster::Position gedreht = platzregeln::gedreht(p);
    if (platzregeln::erlaubt(gedreht)) {
        p = gedreht;
    } else if (const std::optional<QPointF> ort =
                   platzregeln::naechsterPlatz(gedreht, QPointF(gedreht.links, gedreht.oben),
                                               rasterSchalter_->isChecked() ? platzregeln::raster : 1)) {
        // Turned where it lies it would reach under a group frame or over the edge: the nearest place where it fits.
        p = gedreht;
        p.links = ort->x();
        p.oben = ort->y();
    }
    // If no place was found, p is unchanged, but the click has already switched the tick.
    // nachziehen sets it to what the position really is.
    nachziehen();
}

// Moves position i to the nearest permitted place for the wish and tells whether it moved. It
// stays where it is if there is no such place or if it is already there. The index must be valid,
// which the callers check.
bool Form_legemuster::platzieren(int i, QPointF wunsch, double schritt)
{
    legemuster::Position& p = muster_.positionen[i];
    const std::optional<QPointF> ort = platzregeln::naechsterPlatz(p, wunsch, schritt);
    if (!ort || (ort->x() == p.links && ort->y() == p.oben))
        return false;
    p.links = ort->x();
    p.oben = ort->y();
    return true;
}

void Form_legemuster::positionGezogen(int index, QPointF wunsch)
{
    if (!bearbeitbar_ || index < 0 || index >= muster_.anzahlPositionen())
        return;
    // Dragging also chooses the position. This does without positionWaehlen, because nachziehen
    // runs once at the end, after the move.
    if (index != auswahl_) {
        auswahl_ = index;
        positionsfelderFuellen();
    }
    platzieren(index, wunsch, rasterSchalter_->isChecked() ? platzregeln::raster : 1);
    nachziehen();
}

void Form_legemuster::positionGeschoben(int rechts, int runter, bool fein)
{
    if (!bearbeitbar_ || auswahl_ < 0)
        return;
    // One step of the grid while it is on; otherwise, and with Shift, one pixel of the table.
    const bool amRaster = rasterSchalter_->isChecked() && !fein;
    const double schritt = amRaster ? platzregeln::raster : platzregeln::feinschritt;
    const legemuster::Position& p = muster_.positionen[auswahl_];
    // Two steps are at work here: `schritt` is how far the key moves the wish, the last argument
    // how finely a place is looked for. The finer search keeps a small move from being drawn back
    // onto the grid.
    platzieren(auswahl_, QPointF(p.links + rechts * schritt, p.oben + runter * schritt),
               amRaster ? platzregeln::raster : 1);
    nachziehen();
}

// ---------------------------------------------------------------- the controls

void Form_legemuster::felderFuellen()
{
    {
        // While this is set, the changes to the two large texts are not written back to muster_.
        // The rollback restores the former value rather than false, so nested fillings do not end
        // each other early.
        const QScopedValueRollback fuellen(fuellt_, true);
        nameFeld_->setText(muster_.name);
        nameFeld_->setCursorPosition(0);
        beschreibungFeld_->setPlainText(muster_.beschreibung);
        vorlageFeld_->setPlainText(muster_.vorlage);
    }
    positionsfelderFuellen();
    nachziehen();
}

void Form_legemuster::positionsfelderFuellen()
{
    const QScopedValueRollback fuellen(fuellt_, true);
    // Reads the position without checking the upper bound, so auswahl_ must fit muster_ before
    // this is called; the correction in nachziehen would come too late.
    const legemuster::Position* p = auswahl_ >= 0 ? &muster_.positionen[auswahl_] : nullptr;
    // Shown from their beginning, as a longer meaning starts.
    positionNameFeld_->setText(p ? p->name : QString());
    positionNameFeld_->setCursorPosition(0);
    bedeutungFeld_->setText(p ? p->bedeutung : QString());
    bedeutungFeld_->setCursorPosition(0);
}

// Brings the controls into line with muster_, auswahl_ and the marked row, and can be called after
// each change, even on every keystroke. It leaves the text fields alone, since setting them would
// move the cursor while the user types.
void Form_legemuster::nachziehen()
{
    const QScopedValueRollback fuellen(fuellt_, true);
    const int n = muster_.anzahlPositionen();
    // With three positions an index of 3 becomes 2; without positions it becomes -1.
    if (auswahl_ >= n)
        auswahl_ = n - 1;
    const legemuster::Position* p = bearbeitbar_ && auswahl_ >= 0 ? &muster_.positionen[auswahl_] : nullptr;

    {
        // Rows are added or removed at the end and the others given new texts, instead of clearing
        // the list: this also runs from the list's own currentRowChanged. The signals are blocked
        // so that marking the row does not call back here.
        const QSignalBlocker still(positionenListe_);
        while (positionenListe_->count() > n)
            delete positionenListe_->takeItem(positionenListe_->count() - 1);
        while (positionenListe_->count() < n)
            positionenListe_->addItem(QString());
        for (int i = 0; i < n; ++i) {
            const legemuster::Position& q = muster_.positionen[i];
            positionenListe_->item(i)->setText(q.bezeichnung() + (q.quer ? QStringLiteral(" (quer)") : QString()));
        }
        positionenListe_->setCurrentRow(auswahl_);
    }
    leinwand_->zeigen(bearbeitbar_ ? muster_.positionen : QList<legemuster::Position>(), p ? auswahl_ : -1);
    leinwand_->setAccessibleDescription(
        (p ? QStringLiteral("Position %1%2, links %3, oben %4 Twips. ")
                 .arg(p->bezeichnung(), p->quer ? QStringLiteral(", quer") : QString())
                 .arg(p->links)
                 .arg(p->oben)
           : QStringLiteral("Keine Position gewählt. "))
        + QStringLiteral("Pfeiltasten verschieben, Umschalt+Pfeiltaste in kleinen Schritten, Bild auf und Bild ab "
                         "wählen die vorige oder nächste Position, Q legt sie quer, Einfg fügt eine hinzu, Entf "
                         "entfernt sie."));

    // The casts give the braces one common type, without which the loop could not deduce its list.
    for (QWidget* w : {static_cast<QWidget*>(nameFeld_), static_cast<QWidget*>(beschreibungFeld_),
                       static_cast<QWidget*>(vorlageFeld_), static_cast<QWidget*>(leinwand_),
                       static_cast<QWidget*>(positionenListe_), static_cast<QWidget*>(speichernKnopf_),
                       static_cast<QWidget*>(exportKnopf_)})
        w->setEnabled(bearbeitbar_);
    positionNeuKnopf_->setEnabled(bearbeitbar_ && n < legemuster::hoechstePositionen);
    for (QWidget* w : {static_cast<QWidget*>(positionWegKnopf_), static_cast<QWidget*>(querSchalter_),
                       static_cast<QWidget*>(positionNameFeld_), static_cast<QWidget*>(bedeutungFeld_)})
        w->setEnabled(p != nullptr);
    // With three positions, the first can go down only, the last up only and the middle one both
    // ways; a single position leaves both buttons off.
    hochKnopf_->setEnabled(p && auswahl_ > 0);
    runterKnopf_->setEnabled(p && auswahl_ < n - 1);
    querSchalter_->setChecked(p && p->quer);
    const bool zeileGewaehlt = liste_->currentRow() >= 0;
    // Besides a marked row this needs an open spread that could be read. Deleting needs the row
    // alone, so that damaged files can be removed too.
    umbenennenKnopf_->setEnabled(zeileGewaehlt && bearbeitbar_);
    loeschenKnopf_->setEnabled(zeileGewaehlt);

    // The new spread's row shows the name it has so far.
    if (bearbeitbar_ && datei_.isEmpty() && liste_->count() > 0
        && liste_->item(0)->data(dateiRolle).toString().isEmpty()) {
        // Setting the text emits itemChanged, which is meant for renames by the user.
        const QSignalBlocker still(liste_);
        liste_->item(0)->setText(
            (muster_.name.trimmed().isEmpty() ? QStringLiteral("Neues Legemuster") : muster_.name.trimmed())
            + QStringLiteral(" (noch nicht gespeichert)"));
    }

    // What keeps the spread from being saved, as the user goes.
    QString pruefung;
    bool gut = false;
    if (!bearbeitbar_)
        pruefung = unlesbarGrund_.isEmpty() ? QStringLiteral("Kein Legemuster gewählt.")
                                            : QStringLiteral("Diese Datei ist nicht lesbar: ") + unlesbarGrund_;
    else if (const std::optional<QString> grund = hindernis())
        pruefung = *grund;
    else {
        pruefung = QStringLiteral("Das Legemuster kann so gespeichert werden.");
        gut = true;
    }
    pruefungAnzeige_->setText(pruefung);
    // Starts from the window's own colours each time, so the red disappears once the spread can be
    // saved. Red is for a spread being edited that cannot be saved; with nothing open or a file
    // not readable, the text keeps its normal colour.
    QPalette farbe = palette();
    if (!gut && bearbeitbar_)
        farbe.setColor(QPalette::WindowText, QColor(192, 0, 0));
    pruefungAnzeige_->setPalette(farbe);
}
