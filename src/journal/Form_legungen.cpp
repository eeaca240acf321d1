/*
 * Shows the saved readings as a searchable, sortable list with a preview and a statistics page,
 * and keeps it in step with the folder on disk. A background pass delivers entries in chunks into
 * eintraege_; reihenfolge_ holds positions in that list in sort order, and sichtbar_ those that
 * pass the search, one per row shown. The flags reihenfolgeGilt_ and sichtbarGilt_ say whether
 * these positions still hold: after entries are added, replaced or removed, both are cleared and
 * filtern rebuilds them, tells the model and finds the selected reading again by file name.
 * Pointers to entries hold only until eintraege_ changes next. Reading starts with Form_Load, not
 * with the constructor.
 */
#include "journal/Form_legungen.h"

#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legungsname.h"
#include "journal/Altnamen.h"
#include "journal/Balkendiagramm.h"
#include "journal/Exportlauf.h"
#include "journal/Legungsleser.h"
#include "journal/Legungsliste.h"
#include "ui/AppError.h"
#include "ui/ButtonKeys.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The first column takes the spare width and the others fit their contents. spalten needs at least
// one title, because section 0 is addressed without a check.
QTableWidget* tabelle(QWidget* eltern, const char* name, const QString& zugang, const QStringList& spalten)
{
    // No rows yet: statistikZeigen sets the row count before it fills the cells.
    auto* t = new QTableWidget(0, int(spalten.size()), eltern);
    t->setObjectName(QLatin1String(name));
    t->setAccessibleName(zugang);
    t->setHorizontalHeaderLabels(spalten);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setWordWrap(false);
    // Tab leaves the table: with it, Tab walked every cell and never came out. The arrows move inside.
    t->setTabKeyNavigation(false);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int spalte = 1; spalte < spalten.size(); ++spalte)
        t->horizontalHeader()->setSectionResizeMode(spalte, QHeaderView::ResizeToContents);
    return t;
}

// A push button that stays pressed while what it shows is shown. Qt tells a screen reader
// that a checkable push button is a check box; this one is a button that is pressed or not.
class Umschaltknopf : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};

// Announces the toggle as a plain button and still reports its pressed state. QAccessibleWidget
// knows nothing of pressing, so the state and the press action are both added here.
class UmschaltknopfZugang : public QAccessibleWidget {
public:
    explicit UmschaltknopfZugang(Umschaltknopf* knopf) : QAccessibleWidget(knopf, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        // The base supplies the general part, such as focus and enabled; the flags below come on
        // top. checked is the lasting state, pressed holds just while the mouse or key is down.
        QAccessible::State s = QAccessibleWidget::state();
        const auto* k = static_cast<const Umschaltknopf*>(widget());
        s.checkable = true;
        s.checked = k->isChecked();
        s.pressed = k->isDown();
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList namen;
        // A disabled button offers no press action, which matches the check in doAction.
        if (widget()->isEnabled())
            namen << pressAction();
        return namen + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& aktion) override
    {
        // click() does what a real click does: it flips the checked state and emits clicked, so a
        // screen reader takes the same path into statistikUmschalten as the mouse.
        if (aktion == pressAction() && widget()->isEnabled())
            static_cast<Umschaltknopf*>(widget())->click();
        else
            QAccessibleWidget::doAction(aktion);
    }
};

// Qt asks its factories by class name, and Q_OBJECT is what gives Umschaltknopf a name of its own
// to compare with. The interface returned belongs to Qt's accessibility cache, so nothing here
// deletes it.
QAccessibleInterface* umschaltknopfZugang(const QString& klasse, QObject* objekt)
{
    if (klasse == QLatin1String("Umschaltknopf") && objekt && objekt->isWidgetType())
        return new UmschaltknopfZugang(static_cast<Umschaltknopf*>(objekt));
    // Null means "not mine": Qt then goes on to its other factories, so ordinary widgets keep
    // their usual interface.
    return nullptr;
}

// The item has no owner until setItem hands it to a table, so each result has to go straight into
// one. Numbers are set to the right so that their digits line up.
QTableWidgetItem* zelle(const QString& text, bool zahl = false)
{
    auto* z = new QTableWidgetItem(text);
    if (zahl)
        z->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return z;
}

} // namespace

// The folder is worked out from the member anwendungsordner_, because the parameter has been moved
// from by then. That needs anwendungsordner_ declared before legungenOrdner_ in the class, since
// members are initialised in the order of their declaration.
Form_legungen::Form_legungen(QString anwendungsordner, ui::Platform& plattform)
    : anwendungsordner_(std::move(anwendungsordner)),
      legungenOrdner_(QDir::cleanPath(katalog::ressourcenpfad(anwendungsordner_, katalog::legungenOrdner()))),
      plattform_(plattform)
{
    setObjectName(QStringLiteral("Form_legungen"));
    setWindowTitle(QStringLiteral("Legungen"));
    setAccessibleName(QStringLiteral("Legungen"));
    steuerelementeAnlegen();
    resize(sizeHint());
}

Form_legungen::~Form_legungen()
{
    // A running export ends with the window and leaves no file.
    if (export_ && export_->fortschritt)
        delete export_->fortschritt.data();
}

// Room for the four columns, the preview and the chart with its ten bars.
QSize Form_legungen::sizeHint() const { return {1000, 700}; }

Qt::WindowFlags Form_legungen::fensterArt()
{
    return Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
           | Qt::WindowCloseButtonHint;
}

// Builds the controls once, from the constructor. The order matters: sorting is switched on at the
// end because it can run straight into filtern, which reads the search field and updates the list,
// the buttons and the status label, so these must exist by then.
void Form_legungen::steuerelementeAnlegen()
{
    auto* aussen = new QVBoxLayout(this);

    auto* suchzeile = new QHBoxLayout;
    auto* suchtitel = new QLabel(QStringLiteral("Suche:"), this);
    sucheFeld_ = new QLineEdit(this);
    sucheFeld_->setObjectName(QStringLiteral("suche"));
    sucheFeld_->setAccessibleName(QStringLiteral("Suche"));
    sucheFeld_->setPlaceholderText(QStringLiteral("Thema, Text oder Karte – alle Wörter müssen vorkommen"));
    sucheFeld_->setClearButtonEnabled(true);
    suchtitel->setBuddy(sucheFeld_);
    suchzeile->addWidget(suchtitel);
    suchzeile->addWidget(sucheFeld_, 1);
    aussen->addLayout(suchzeile);

    auto* teiler = new QSplitter(Qt::Horizontal, this);
    // Neither side can be dragged down to nothing, which would leave the user without a list or a
    // preview.
    teiler->setChildrenCollapsible(false);
    listenAnsicht_ = new QTreeView(teiler);
    listenAnsicht_->setObjectName(QStringLiteral("liste"));
    listenAnsicht_->setAccessibleName(QStringLiteral("Liste der Legungen"));
    listenAnsicht_->setRootIsDecorated(false);
    listenAnsicht_->setUniformRowHeights(true);
    listenAnsicht_->setAllColumnsShowFocus(true);
    // Several readings at once for "Löschen" and "Exportieren …"; the current one is the one shown.
    listenAnsicht_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listenAnsicht_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listenAnsicht_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listenAnsicht_->setItemsExpandable(false);
    // Both widgets send their events through eventFilter first, which handles Enter, Delete and
    // Tab focus for the list, and Down and Ctrl+E for the search field.
    listenAnsicht_->installEventFilter(this);
    sucheFeld_->installEventFilter(this);
    modell_ = new Legungsliste(
        eintraege_, sichtbar_, [this](int n) { return musterName(n); }, this);
    // Has to come before the connect to selectionModel() further down: a view gets a new selection
    // model with setModel, and a connection to an earlier one would stay silent. The header also
    // has no sections to resize before this.
    listenAnsicht_->setModel(modell_);
    listenAnsicht_->header()->setStretchLastSection(true);
    // The three widths add up to 380 of the 560 pixels the splitter gives the list below, so about
    // 180 are left for the stretching last column.
    listenAnsicht_->header()->resizeSection(Legungsliste::Datum, 125);
    listenAnsicht_->header()->resizeSection(Legungsliste::Thema, 150);
    listenAnsicht_->header()->resizeSection(Legungsliste::Legemuster, 105);
    listenAnsicht_->setAccessibleDescription(
        QStringLiteral("Strg+1 bis Strg+4 sortieren nach Datum, Thema, Legemuster oder Karten, noch einmal "
                       "umgekehrt. Entf legt die ausgewählten Legungen in den Papierkorb."));
    listenAnsicht_->header()->setToolTip(QStringLiteral("Klick sortiert nach der Spalte, ein zweiter Klick umgekehrt "
                                                        "(Strg+1 bis Strg+4)"));
    // The order the user chose last time; the view asks the model to sort as soon as sorting is on.
    sortierung_ = sortierung::gemerkt();
    // The sort keys come from the model's own text for a column, so the order follows what the
    // user reads there.
    sortSchluessel_ = std::make_unique<sortierung::Schluessel>(
        [this](const legungsdatei::Eintrag& e, int spalte) { return modell_->text(e, spalte); });
    // The way back from the view: a click on a header or sortByColumn reaches the model, and the
    // model hands the wish to sortieren here. It has to be set before sorting is switched on.
    modell_->sortierenGewuenscht = [this](int spalte, Qt::SortOrder reihenfolge) {
        ui::guarded(*plattform_.messages, [&] { sortieren(spalte, reihenfolge); });
    };

    // The right side: the Legebild of the reading shown, small above its preview, so that
    // the cards are in sight wherever in the text the reading keeps its picture.
    auto* rechts = new QWidget(teiler);
    auto* rechtsSpalte = new QVBoxLayout(rechts);
    rechtsSpalte->setContentsMargins(0, 0, 0, 0);
    legebildFeld_ = new QLabel(rechts);
    legebildFeld_->setObjectName(QStringLiteral("vorschauBild"));
    legebildFeld_->setAccessibleName(QStringLiteral("Legebild"));
    legebildFeld_->setAlignment(Qt::AlignCenter);
    // legebildZeigen scales the picture to this height, so the label must not take its height from
    // the picture.
    legebildFeld_->setFixedHeight(150);
    legebildFeld_->hide();
    rechtsSpalte->addWidget(legebildFeld_);
    // Two pages, preview and statistics. Which one is current is what the code asks to learn
    // whether the statistics show, and the button's pressed state is set to match.
    ansichtStapel_ = new QStackedWidget(rechts);
    rechtsSpalte->addWidget(ansichtStapel_, 1);
    ansichtStapel_->setObjectName(QStringLiteral("ansicht"));
    vorschauFeld_ = new RichTextBox(ansichtStapel_);
    vorschauFeld_->setObjectName(QStringLiteral("vorschau"));
    vorschauFeld_->setAccessibleName(QStringLiteral("Vorschau"));
    vorschauFeld_->setReadOnly(true);
    vorschauFeld_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    ansichtStapel_->addWidget(vorschauFeld_);

    // The statistics scroll as a whole where the window is too small for chart and tables.
    auto* rollen = new QScrollArea(ansichtStapel_);
    rollen->setWidgetResizable(true);
    rollen->setFrameShape(QFrame::NoFrame);
    statistikSeite_ = rollen;
    statistikSeite_->setObjectName(QStringLiteral("statistik"));
    auto* inhalt = new QWidget(rollen);
    auto* stat = new QVBoxLayout(inhalt);
    auto* zeitzeile = new QHBoxLayout;
    auto* zeittitel = new QLabel(QStringLiteral("Zeitraum:"), inhalt);
    zeitraumWahl_ = new QComboBox(inhalt);
    zeitraumWahl_->setObjectName(QStringLiteral("zeitraum"));
    zeitraumWahl_->setAccessibleName(QStringLiteral("Zeitraum"));
    // The enum value travels as item data and statistikErgebnis casts it back, so the counting
    // does not depend on the order of the items.
    for (statistik::Zeitraum z :
         {statistik::Zeitraum::LetzterMonat, statistik::Zeitraum::LetztesJahr, statistik::Zeitraum::Alle})
        zeitraumWahl_->addItem(statistik::bezeichnung(z), int(z));
    // Index 2 is Zeitraum::Alle, the third item added above; a change to that list has to change
    // this number too. The signal is not connected yet, so nothing is counted here.
    zeitraumWahl_->setCurrentIndex(2);
    zeittitel->setBuddy(zeitraumWahl_);
    zeitzeile->addWidget(zeittitel);
    zeitzeile->addWidget(zeitraumWahl_);
    zeitzeile->addStretch(1);
    stat->addLayout(zeitzeile);
    ueberblickText_ = new QLabel(inhalt);
    ueberblickText_->setObjectName(QStringLiteral("statistikUeberblick"));
    ueberblickText_->setWordWrap(true);
    stat->addWidget(ueberblickText_);
    auto* balkentitel = new QLabel(QStringLiteral("Die zehn häufigsten Karten"), inhalt);
    stat->addWidget(balkentitel);
    balkenDiagramm_ = new Balkendiagramm(inhalt);
    balkenDiagramm_->setObjectName(QStringLiteral("balken"));
    balkenDiagramm_->setAccessibleName(QStringLiteral("Die zehn häufigsten Karten"));
    stat->addWidget(balkenDiagramm_);
    auto* tabellen = new QVBoxLayout;
    kartenTabelle_ = tabelle(inhalt, "statistikTabelle", QStringLiteral("Aufgedeckte Karten"),
                             {QStringLiteral("Karte"), QStringLiteral("Anzahl"), QStringLiteral("umgekehrt")});
    anteilTabelle_ = tabelle(inhalt, "anteile", QStringLiteral("Anteile"),
                             {QStringLiteral("Gruppe"), QStringLiteral("Anzahl"), QStringLiteral("Anteil")});
    kartenTabelle_->setMinimumHeight(180);
    anteilTabelle_->setRowCount(statistik::anzahlGruppen);
    anteilTabelle_->resizeRowsToContents();
    // Header, rows and a small margin add up to the full height. With the maximum set to the same
    // value, this table shows all its groups without scrolling of its own, and the card table
    // below takes the spare height.
    anteilTabelle_->setMinimumHeight(anteilTabelle_->horizontalHeader()->sizeHint().height()
                                     + statistik::anzahlGruppen * anteilTabelle_->verticalHeader()->defaultSectionSize()
                                     + 4);
    anteilTabelle_->setMaximumHeight(anteilTabelle_->minimumHeight());
    tabellen->addWidget(anteilTabelle_);
    tabellen->addWidget(kartenTabelle_, 1);
    stat->addLayout(tabellen, 1);
    // Comes after the layout has been filled, as a scroll area expects the layout to be on the
    // widget it is given.
    rollen->setWidget(inhalt);
    ansichtStapel_->addWidget(statistikSeite_);

    teiler->addWidget(listenAnsicht_);
    teiler->addWidget(rechts);
    teiler->setStretchFactor(0, 3);
    teiler->setStretchFactor(1, 2);
    // These sizes set the first split; the stretch factors above act when the window is resized
    // later.
    teiler->setSizes({560, 380});
    aussen->addWidget(teiler, 1);

    auto* knopfzeile = new QHBoxLayout;
    // The static initialiser runs once per process, so one installed factory serves each window of
    // this kind. It has to happen before a screen reader first asks for the toggle, because Qt
    // keeps the interface it has once made.
    static const bool zugangBekannt = [] {
        QAccessible::installFactory(umschaltknopfZugang);
        return true;
    }();
    Q_UNUSED(zugangBekannt);
    // Buttons appear in the row in the order of these calls; the Tab order is set separately
    // below. umschalten chooses just the class, so the caller still has to make the button
    // checkable.
    auto knopf = [&](const char* name, const QString& text, const QString& tipp, bool umschalten = false) {
        QPushButton* k = umschalten ? new Umschaltknopf(text, this) : new QPushButton(text, this);
        k->setObjectName(QLatin1String(name));
        k->setAccessibleName(text);
        k->setToolTip(tipp);
        knopfzeile->addWidget(k);
        return k;
    };
    oeffnenKnopf_ = knopf("Com_oeffnen", QStringLiteral("Öffnen"), QStringLiteral("Die Legung im Editor öffnen"));
    tischKnopf_ = knopf("Com_tisch", QStringLiteral("Auf den Tisch"),
                        QStringLiteral("Das gespeicherte Legebild auf den Kartentisch legen"));
    statistikKnopf_ = knopf("Com_statistik", QStringLiteral("Statistik"),
                            QStringLiteral("Wie oft welche Karte aufgedeckt lag"), true);
    statistikKnopf_->setCheckable(true);
    druckenKnopf_ = knopf("Com_drucken", QStringLiteral("Drucken …"),
                          QStringLiteral("Die ausgewählte Legung drucken, wie der Editor sie druckt (Strg+P)"));
    exportKnopf_ = knopf("Com_exportieren", QStringLiteral("Exportieren …"),
                         QStringLiteral("Die ausgewählten oder alle gefundenen Legungen als eine PDF-Datei, mit ihren "
                                        "Legebildern (Strg+E)"));
    loeschenKnopf_ = knopf("Com_loeschen", QStringLiteral("Löschen"),
                           QStringLiteral("Die ausgewählten Legungen in den Papierkorb legen (Entf)"));
    standAnzeige_ = new QLabel(this);
    standAnzeige_->setObjectName(QStringLiteral("fortschritt"));
    standAnzeige_->setAccessibleName(QStringLiteral("Stand"));
    knopfzeile->addSpacing(12);
    knopfzeile->addWidget(standAnzeige_, 1);
    aussen->addLayout(knopfzeile);

    // Each call places the second widget right after the first, so the chain has to be built from
    // front to back. Widgets on the page not shown are skipped when the user tabs.
    setTabOrder(sucheFeld_, listenAnsicht_);
    setTabOrder(listenAnsicht_, vorschauFeld_);
    setTabOrder(vorschauFeld_, zeitraumWahl_);
    setTabOrder(zeitraumWahl_, anteilTabelle_);
    setTabOrder(anteilTabelle_, kartenTabelle_);
    setTabOrder(kartenTabelle_, oeffnenKnopf_);
    setTabOrder(oeffnenKnopf_, tischKnopf_);
    setTabOrder(tischKnopf_, statistikKnopf_);
    setTabOrder(statistikKnopf_, druckenKnopf_);
    setTabOrder(druckenKnopf_, exportKnopf_);
    setTabOrder(exportKnopf_, loeschenKnopf_);

    ui::MessageBoxes& meldungen = *plattform_.messages;
    ui::connectGuarded(sucheFeld_, &QLineEdit::textChanged, this, meldungen, [this] { sucheGeaendert(); });
    // The selection, not the current row: a click makes the row current before it selects it.
    ui::connectGuarded(listenAnsicht_->selectionModel(), &QItemSelectionModel::selectionChanged, this, meldungen,
                       [this] { auswahlGeaendert(); });
    ui::connectGuarded(listenAnsicht_, &QAbstractItemView::doubleClicked, this, meldungen, [this] { oeffnen(); });
    ui::connectGuarded(oeffnenKnopf_, &QPushButton::clicked, this, meldungen, [this] { oeffnen(); });
    ui::connectGuarded(tischKnopf_, &QPushButton::clicked, this, meldungen, [this] { aufDenTisch(); });
    ui::connectGuarded(statistikKnopf_, &QPushButton::clicked, this, meldungen, [this] { statistikUmschalten(); });
    ui::connectGuarded(zeitraumWahl_, &QComboBox::currentIndexChanged, this, meldungen, [this] { statistikZeigen(); });
    ui::connectGuarded(druckenKnopf_, &QPushButton::clicked, this, meldungen, [this] { drucken(); });
    ui::connectGuarded(exportKnopf_, &QPushButton::clicked, this, meldungen, [this] { exportieren(); });
    ui::connectGuarded(loeschenKnopf_, &QPushButton::clicked, this, meldungen, [this] { loeschen(); });

    // Each key exactly its button: a disabled one does nothing. Delete is the list's own (eventFilter).
    ui::clickButtonsOnKeys(this, {
                                     {QKeySequence(Qt::CTRL | Qt::Key_P), druckenKnopf_},
                                     {QKeySequence(Qt::CTRL | Qt::Key_E), exportKnopf_},
                                 });
    for (int spalte = 0; spalte < Legungsliste::AnzahlSpalten; ++spalte) {
        // Column 0 gets Ctrl+1 and column 3 gets Ctrl+4, since the key codes of the digits follow
        // one another. The shortcut's context limits it to focus inside this window, so a
        // neighbouring window can use the same keys.
        auto* kurz = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + spalte)), this);
        kurz->setContext(Qt::WidgetWithChildrenShortcut);
        connect(kurz, &QShortcut::activated, this, [this, spalte] { sortierenPerTaste(spalte); });
    }
    // Last: sorting on, the view asks the model to sort at once.
    listenAnsicht_->header()->setSortIndicator(sortierung_.spalte, sortierung_.reihenfolge);
    listenAnsicht_->setSortingEnabled(true);
    knoepfeNachziehen();
}

// ---------------------------------------------------------------- reading the folder

void Form_legungen::Form_Load()
{
    // Until this runs there is no reader, and neuEinlesen and liestNoch check for that. The
    // signals are connected before the first pass starts, so no chunk can be missed.
    leser_ = new Legungsleser(legungenOrdner_, this);
    connect(leser_, &Legungsleser::gelesen, this, &Form_legungen::stueckGelesen);
    // These two counters serve the status label alone; the entries themselves arrive through
    // stueckGelesen.
    connect(leser_, &Legungsleser::fortschritt, this, [this](int fertig, int gesamt) {
        gelesen_ = fertig;
        gesamt_ = gesamt;
        fortschrittZeigen();
    });
    connect(leser_, &Legungsleser::fertig, this, &Form_legungen::durchgangFertig);
    // New, changed and removed readings show while the window is open.
    waechter_ = new QFileSystemWatcher(this);
    // A path that does not exist cannot be watched. If the folder turns up later, durchgangFertig
    // adds it.
    if (QDir(legungenOrdner_).exists())
        waechter_->addPath(legungenOrdner_);
    // The signal names the folder but not the file that changed, so the whole folder is gone
    // through again.
    connect(waechter_, &QFileSystemWatcher::directoryChanged, this, [this] { neuEinlesen(); });
    neuEinlesen();
}

void Form_legungen::neuEinlesen()
{
    // Without a reader there is nothing to start, so a call before Form_Load does nothing.
    if (!leser_)
        return;
    // The reader gets copies of the known entries by file name. The list itself stays as it is
    // during the pass: chunks replace or add entries, and what has gone is removed in
    // durchgangFertig, so a new pass never empties the window first.
    QHash<QString, legungsdatei::Eintrag> bekannt;
    bekannt.reserve(eintraege_.size());
    for (const legungsdatei::Eintrag& e : std::as_const(eintraege_))
        bekannt.insert(e.dateiname, e);
    leser_->einlesen(bekannt);
    // After a finished pass gelesen_ equals gesamt_, so the label keeps its normal count until the
    // new pass reports progress. With gesamt_ at 0 it says at once that readings are being read.
    fortschrittZeigen();
}

bool Form_legungen::liestNoch() const { return leser_ && leser_->liest(); }

void Form_legungen::stueckGelesen(const QList<legungsdatei::Eintrag>& stueck)
{
    if (stueck.isEmpty())
        return;
    // Taken before anything moves: the rows lead to entries by position, and the sort below shifts
    // those positions. The file name is what survives.
    const QString auswahl = auswahlName();
    // Position by file name, so that a chunk does not search the whole list for each entry. The
    // positions hold during the loop because it replaces in place or appends, and sorting comes
    // after.
    QHash<QString, qsizetype> stelle;
    stelle.reserve(eintraege_.size());
    for (qsizetype i = 0; i < eintraege_.size(); ++i)
        stelle.insert(eintraege_[i].dateiname, i);
    // An entry already known is replaced and a new one appended. Appended names are not added to
    // stelle, so this relies on a chunk naming each file at most once.
    for (const legungsdatei::Eintrag& e : stueck) {
        if (const auto it = stelle.constFind(e.dateiname); it != stelle.cend())
            eintraege_[*it] = e;
        else
            eintraege_ << e;
    }
    // Newest first; readings of the same minute by name, so that the order never flickers.
    std::sort(eintraege_.begin(), eintraege_.end(), [](const legungsdatei::Eintrag& a, const legungsdatei::Eintrag& b) {
        if (a.ordnung != b.ordnung)
            return a.ordnung > b.ordnung;
        return a.dateiname < b.dateiname;
    });
    // Both index lists point into eintraege_ by position. If a newer reading has moved to position
    // 0, the old index 0 now means a different reading, so neither list may be used for narrowing.
    sichtbarGilt_ = false;
    reihenfolgeGilt_ = false;
    filtern(auswahl);
    // The newest reading shows at once, until the user chooses another. The list draws
    // first and the preview loads after it: the two together were the longest pause of
    // a fill.
    if (erstesMal_ && !sichtbar_.isEmpty() && !listenAnsicht_->currentIndex().isValid()) {
        erstesMal_ = false;
        // Making the row current selects it, and the selection change loads the preview. With this
        // as context the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // Asked again because the user may have picked a row, or a search may have emptied the
            // list, before the event loop gets here.
            if (!sichtbar_.isEmpty() && !listenAnsicht_->currentIndex().isValid())
                listenAnsicht_->setCurrentIndex(modell_->index(0, 0));
        });
    }
}

void Form_legungen::durchgangFertig(const QStringList& namen, bool ordnerDa)
{
    ordnerDa_ = ordnerDa;
    // The watch is missing when the folder did not exist at the start, and the watcher also drops
    // a folder that has been deleted. Each finished pass that finds the folder puts it back.
    if (ordnerDa && waechter_->directories().isEmpty())
        waechter_->addPath(legungenOrdner_);
    const QSet<QString> da(namen.cbegin(), namen.cend());
    const qsizetype vorher = eintraege_.size();
    const QString auswahl = auswahlName();
    // namen covers the whole folder, so an entry missing from it has gone from the disk. A single
    // chunk could not tell that, which is why removal waits for the end of the pass.
    eintraege_.removeIf([&](const legungsdatei::Eintrag& e) { return !da.contains(e.dateiname); });
    // The list is filtered again only if something went; otherwise the chunks have already brought
    // it up to date.
    if (eintraege_.size() != vorher) {
        sichtbarGilt_ = false;
        reihenfolgeGilt_ = false;
        filtern(auswahl);
    }
    // Setting both counters to the same value ends the "x von y" display, whatever the last
    // progress signal said.
    gelesen_ = gesamt_ = int(namen.size());
    fortschrittZeigen();
    // Chunks do not refresh the statistics, so an open statistics page is counted again once here,
    // at the end of the pass.
    if (ansichtStapel_->currentWidget() == statistikSeite_)
        statistikZeigen();
}

void Form_legungen::fortschrittZeigen()
{
    // The cases go by urgency: a missing folder first, then a pass with no total yet, then a pass
    // under way, and last the plain count.
    if (!ordnerDa_) {
        standAnzeige_->setText(QStringLiteral("Der Ordner „legungen“ fehlt."));
        return;
    }
    if (liestNoch() && gesamt_ == 0) {
        standAnzeige_->setText(QStringLiteral("Legungen werden gelesen …"));
        return;
    }
    if (liestNoch() && gelesen_ < gesamt_) {
        standAnzeige_->setText(QStringLiteral("Legungen werden gelesen … %1 von %2").arg(gelesen_).arg(gesamt_));
        return;
    }
    const int alle = int(eintraege_.size());
    // Unreadable entries are counted over the whole list, not just over what the search shows.
    // With 12 entries, 3 of them found and 1 unreadable, the label reads "3 von 12 Legungen, 1
    // nicht lesbar".
    const auto kaputt =
        std::count_if(eintraege_.cbegin(), eintraege_.cend(), [](const legungsdatei::Eintrag& e) { return !e.lesbar; });
    QString text;
    if (sichtbar_.size() == alle)
        text = alle == 1 ? QStringLiteral("1 Legung") : QStringLiteral("%1 Legungen").arg(alle);
    else if (alle == 1)
        text = QStringLiteral("%1 von 1 Legung").arg(sichtbar_.size());
    else
        text = QStringLiteral("%1 von %2 Legungen").arg(sichtbar_.size()).arg(alle);
    if (kaputt > 0)
        text += QStringLiteral(", %1 nicht lesbar").arg(kaputt);
    standAnzeige_->setText(text);
}

// ---------------------------------------------------------------- search and list

void Form_legungen::sucheGeaendert()
{
    filtern(auswahlName());
    // The statistics count what the search finds, also while they show.
    if (ansichtStapel_->currentWidget() == statistikSeite_)
        statistikZeigen();
}

// Brings order, visible rows, model, selection, buttons and status label into line with the search
// field and the flags. auswahl is the file name selected before the caller changed anything, and
// is empty if there was none.
void Form_legungen::filtern(const QString& auswahl)
{
    const QList<QByteArray> woerter = legungsdatei::suchwoerter(sucheFeld_->text());
    // A search that only grows (the usual typing) looks only among what the last one found.
    bool enger = sichtbarGilt_;
    // Each old word has to be part of some new word. From "mond" to "mondk stern" the check holds
    // and the last result is narrowed; from "mond" back to "mon" it fails and the whole list is
    // searched. With no old words it holds too, as sichtbar_ then has all entries.
    for (const QByteArray& alt : std::as_const(suchwoerter_)) {
        if (!enger)
            break;
        enger = std::any_of(woerter.cbegin(), woerter.cend(), [&](const QByteArray& neu) { return neu.contains(alt); });
    }

    if (!reihenfolgeGilt_) {
        reihenfolge_ = sortierung::ordnen(eintraege_, sortierung_, *sortSchluessel_);
        reihenfolgeGilt_ = true;
        // sichtbar_ still follows the old order, and narrowing it would carry that order on, so
        // the pass goes through the new reihenfolge_ instead.
        enger = false;
    }

    QList<int> neu;
    if (enger) {
        for (int i : std::as_const(sichtbar_))
            if (legungsdatei::passt(eintraege_[i], woerter))
                neu << i;
    } else {
        for (int i : std::as_const(reihenfolge_))
            if (legungsdatei::passt(eintraege_[i], woerter))
                neu << i;
    }
    // Equal numbers mean an unchanged list only after narrowing. Once entries were replaced or
    // moved, the same positions can stand for other contents, and the model has to be told even
    // though the numbers match.
    const bool gleich = enger && neu == sichtbar_;
    suchwoerter_ = woerter;
    sichtbarGilt_ = true;
    if (!gleich) {
        // The model has to hear of the change before and after the swap, so nothing may touch
        // sichtbar_ outside this pair.
        modell_->vorAenderung();
        sichtbar_ = std::move(neu);
        modell_->nachAenderung();
        // The selection follows its reading; when that one no longer shows, nothing is selected.
        for (int zeile = 0; zeile < sichtbar_.size(); ++zeile) {
            if (eintraege_[sichtbar_[zeile]].dateiname == auswahl) {
                listenAnsicht_->setCurrentIndex(modell_->index(zeile, 0));
                break;
            }
        }
        // The selection model need not report a selection that was lost through a change of the
        // model, so the preview is cleared by a direct call. If nothing was selected before, there
        // is nothing to clear.
        if (!ausgewaehlt() && !auswahl.isEmpty())
            auswahlGeaendert();
    }
    // "Exportieren …" follows whether anything is found, also when the selection stays.
    knoepfeNachziehen();
    fortschrittZeigen();
}

// Row to entry by way of sichtbar_. The range check also covers -1 for "no row". The pointer leads
// into eintraege_ and must not be kept across a change of that list.
const legungsdatei::Eintrag* Form_legungen::eintragInZeile(int zeile) const
{
    if (zeile < 0 || zeile >= sichtbar_.size())
        return nullptr;
    return &eintraege_[sichtbar_[zeile]];
}

const legungsdatei::Eintrag* Form_legungen::ausgewaehlt() const
{
    const QModelIndex aktuell = listenAnsicht_->currentIndex();
    // Current and selected are different things in an extended selection: Ctrl+click can deselect
    // a row that stays current. Such a row does not count as chosen, and the result is null.
    if (!aktuell.isValid() || !listenAnsicht_->selectionModel()->isRowSelected(aktuell.row(), {}))
        return nullptr;
    return eintragInZeile(aktuell.row());
}

QString Form_legungen::auswahlName() const
{
    const legungsdatei::Eintrag* e = ausgewaehlt();
    return e ? e->dateiname : QString();
}

QString Form_legungen::pfad(const legungsdatei::Eintrag& eintrag) const
{
    // Built from the decoded name. For an entry with rohname set, the bytes on disk differ, so
    // this path fits the file only after it has been renamed.
    return legungenOrdner_ + QLatin1Char('/') + eintrag.dateiname;
}

void Form_legungen::auswahlGeaendert()
{
    // Comes before the early returns, since "Löschen" depends on all selected rows and can change
    // while the shown reading stays the same.
    knoepfeNachziehen();
    const legungsdatei::Eintrag* e = ausgewaehlt();
    if (!e) {
        vorschauFeld_->clear();
        vorschauVon_.clear();
        legebildZeigen(nullptr);
        return;
    }
    // The same file unchanged keeps its preview where the user scrolled it.
    // A name in an old encoding renamed keeps size and time but now shows its text.
    const QString von = e->dateiname + QLatin1Char('\n') + QString::number(e->geaendert) + QLatin1Char('\n')
                        + QString::number(e->groesse) + (e->rohname.isEmpty() ? QString() : QStringLiteral("\nalt"));
    // The key joins name, time and size: "a.rtf" with time 1700 and 2048 bytes gives these three
    // on separate lines, with "alt" added for an old name. So a filter or sort that selects the
    // same reading again does not reload it.
    if (von == vorschauVon_)
        return;
    // Noted before loading, so a file that fails to load is not tried again until its time or size
    // changes or another reading has been shown.
    vorschauVon_ = von;
    const QString nichtLesbar = QStringLiteral("Diese Legung ist nicht lesbar: keine RTF-Datei, beschädigt, "
                                               "größer als %1 MB oder ohne Leserecht.")
                                    .arg(legungsname::groessteDateiMB);
    if (!e->lesbar) {
        vorschauFeld_->setText(nichtLesbar);
        legebildZeigen(nullptr);
        return;
    }
    // The text path does not lead to the file while its name is in the old encoding, so the
    // preview explains the rename instead of failing to load.
    if (!e->rohname.isEmpty()) {
        vorschauFeld_->setText(altenNamenHinweis());
        legebildZeigen(nullptr);
        return;
    }
    // The entry was readable when it was listed, but the file can have changed or gone since. The
    // loader's own message is therefore added to the general text.
    if (const ui::Result<> geladen = vorschauFeld_->loadFile(pfad(*e)); !geladen) {
        vorschauFeld_->setText(nichtLesbar + QStringLiteral("\n\n") + geladen.failure().message);
        legebildZeigen(nullptr);
        return;
    }
    // Has to follow the load, because the picture is taken from the document now in the preview.
    legebildZeigen(e);
}

// Finds the first image in the loaded document and shows it scaled in the label. Null for e, an
// entry without Legebild or a document without a usable picture all end with the label cleared and
// hidden.
void Form_legungen::legebildZeigen(const legungsdatei::Eintrag* e)
{
    // The reading's first picture is its Legebild: the editor puts no other.
    QImage bild;
    if (e && e->hatLegebild()) {
        const QTextDocument* doc = vorschauFeld_->document();
        // Two loops, two exits: the inner break leaves the fragments of a block, and the
        // bild.isNull() condition then stops the walk over the blocks.
        for (QTextBlock b = doc->begin(); b.isValid() && bild.isNull(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat())
                    continue;
                const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
                // An image resource can be held as QImage or as QPixmap, so the second form is
                // tried when the first gives nothing.
                bild = v.value<QImage>();
                if (bild.isNull())
                    bild = v.value<QPixmap>().toImage();
                if (!bild.isNull())
                    break;
            }
        }
    }
    if (bild.isNull()) {
        legebildFeld_->clear();
        legebildFeld_->hide();
        return;
    }
    const qreal verhaeltnis = devicePixelRatioF();
    // Worked out in device pixels so that the picture stays sharp. At 380 by 150 and a ratio of 2
    // the room is 760 by 300; a picture of 1200 by 800 becomes 450 by 300 and shows as 225 by 150.
    // The floor of 200 covers a page that has no proper width yet.
    const QSize platz = QSize(std::max(ansichtStapel_->width(), 200), legebildFeld_->height()) * verhaeltnis;
    QPixmap klein = QPixmap::fromImage(bild.scaled(platz, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    klein.setDevicePixelRatio(verhaeltnis);
    legebildFeld_->setPixmap(klein);
    // e is not null here: without it bild stays null and the function has already returned.
    legebildFeld_->setAccessibleDescription(e->karten());
    // While the statistics show, the picture is prepared but stays hidden; statistikUmschalten
    // brings it out later.
    legebildFeld_->setVisible(ansichtStapel_->currentWidget() == vorschauFeld_);
}

// The one place that decides what can be done now. The keys go by these states too, so they also
// guard Ctrl+P, Ctrl+E and Delete. It has to run again whenever the selection, the found readings
// or export_ change.
void Form_legungen::knoepfeNachziehen()
{
    const legungsdatei::Eintrag* e = ausgewaehlt();
    // Stays on for an entry with an old name, because oeffnen is where the rename is offered.
    oeffnenKnopf_->setEnabled(e != nullptr);
    tischKnopf_->setEnabled(e && e->lesbar && e->hatLegebild());
    druckenKnopf_->setEnabled(e && e->lesbar && !export_);
    exportKnopf_->setEnabled(!sichtbar_.isEmpty() && !export_);
    // Goes by all selected rows and not by the current one, since several readings can be deleted
    // at once.
    loeschenKnopf_->setEnabled(!listenAnsicht_->selectionModel()->selectedRows().isEmpty() && !export_);
}

// Moves from the search field into the list. Needs at least one row, which eventFilter checks
// before the call.
void Form_legungen::inDieErgebnisse()
{
    const int zeilen = modell_->rowCount();
    const QModelIndex aktuell = listenAnsicht_->currentIndex();
    int zeile = 0;
    if (aktuell.isValid()) {
        // One row down from the current one, stopping at the last: of 5 rows, current row 1 leads
        // to 2, and row 4 stays at 4.
        zeile = std::min(aktuell.row() + 1, zeilen - 1);
    } else if (const QModelIndex oben = listenAnsicht_->indexAt(QPoint(0, 0)); oben.isValid()) {
        zeile = oben.row(); // the first row the user sees
    }
    listenAnsicht_->setCurrentIndex(modell_->index(zeile, 0));
    // The reason is deliberately not a Tab reason, so the FocusIn branch in eventFilter does not
    // choose a row a second time.
    listenAnsicht_->setFocus(Qt::OtherFocusReason);
}

void Form_legungen::aktuelleZeileWaehlen()
{
    if (modell_->rowCount() == 0)
        return;
    // Without a current row the view makes the first one current, but selects nothing:
    // "Öffnen" would stay off for the row the user sees marked.
    QModelIndex aktuell = listenAnsicht_->currentIndex();
    if (!aktuell.isValid())
        aktuell = modell_->index(0, 0);
    // A current row that is already selected is left alone, so tabbing back into the list keeps a
    // selection of several rows.
    if (!listenAnsicht_->selectionModel()->isRowSelected(aktuell.row(), {}))
        listenAnsicht_->selectionModel()->setCurrentIndex(aktuell, QItemSelectionModel::ClearAndSelect
                                                                       | QItemSelectionModel::Rows);
}

bool Form_legungen::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == sucheFeld_ && ereignis->type() == QEvent::ShortcutOverride) {
        // Under X11 a line edit keeps Ctrl+E for "end of line" (End does the same): here it is "Exportieren …".
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        // The line edit claims a key by accepting this event. Swallowing it here keeps it from
        // doing so, and the window's shortcut gets the key. The keypad flag is masked out because
        // it says where a key sits, not what was held with it.
        if (taste->key() == Qt::Key_E && (taste->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
            return true;
    }
    if (objekt == sucheFeld_ && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        // With nothing found, Down goes on to the line edit and the focus stays in the search
        // field.
        if (taste->key() == Qt::Key_Down && (taste->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && modell_->rowCount() > 0) {
            ui::guarded(*plattform_.messages, [this] { inDieErgebnisse(); });
            return true;
        }
    }
    if (objekt == listenAnsicht_ && ereignis->type() == QEvent::FocusIn) {
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(ereignis)->reason();
        // Tab entry alone needs this: a mouse click chooses its own row. The event is not
        // consumed, so the view still handles the focus itself.
        if (grund == Qt::TabFocusReason || grund == Qt::BacktabFocusReason)
            ui::guarded(*plattform_.messages, [this] { aktuelleZeileWaehlen(); });
    }
    if (objekt == listenAnsicht_ && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        if ((taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter)
            && (taste->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Consumed afterwards, so the view does not act on the same Enter as well.
            ui::guarded(*plattform_.messages, [this] { oeffnen(); });
            return true;
        }
        if (taste->key() == Qt::Key_Delete && (taste->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // The button's state is the gate, as it is for the shortcuts. The key is swallowed
            // even when the button is off, so it never reaches the view.
            if (loeschenKnopf_->isEnabled())
                ui::guarded(*plattform_.messages, [this] { loeschen(); });
            return true;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

QList<const legungsdatei::Eintrag*> Form_legungen::ausgewaehlte() const
{
    QList<int> zeilen;
    for (const QModelIndex& i : listenAnsicht_->selectionModel()->selectedRows())
        zeilen << i.row();
    // The selection model gives rows in no promised order; sorted, the readings come out from top
    // to bottom as the user sees them.
    std::sort(zeilen.begin(), zeilen.end());
    QList<const legungsdatei::Eintrag*> liste;
    for (int zeile : std::as_const(zeilen))
        if (const legungsdatei::Eintrag* e = eintragInZeile(zeile))
            liste << e;
    return liste;
}

// ---------------------------------------------------------------- sorting

void Form_legungen::sortieren(int spalte, Qt::SortOrder reihenfolge)
{
    const sortierung::Wahl wahl{spalte, reihenfolge};
    const bool anders = !(wahl == sortierung_);
    // The same choice with a valid order needs no work. The first call from the constructor brings
    // the remembered choice, which is equal too, but no order exists yet and so it goes on.
    if (!anders && reihenfolgeGilt_)
        return;
    const QString auswahl = auswahlName();
    sortierung_ = wahl;
    reihenfolgeGilt_ = false;
    sichtbarGilt_ = false;
    filtern(auswahl);
    // The selected reading may have moved far away in the new order, so the list follows it.
    if (listenAnsicht_->currentIndex().isValid())
        listenAnsicht_->scrollTo(listenAnsicht_->currentIndex());
    // Stored only when the choice differs, so restoring the remembered order at the start does not
    // write it back.
    if (anders)
        sortierung::merken(wahl);
}

void Form_legungen::sortierenPerTaste(int spalte)
{
    // The same column again turns the order round; another starts the way it reads best:
    // the date newest first, texts from A.
    Qt::SortOrder reihenfolge = spalte == Legungsliste::Datum ? Qt::DescendingOrder : Qt::AscendingOrder;
    // With the date newest first, Ctrl+1 turns it to oldest first, while Ctrl+2 starts Thema from
    // A.
    if (spalte == sortierung_.spalte)
        reihenfolge = sortierung_.reihenfolge == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Goes through the view and not straight to sortieren, so the header's arrow moves along; the
    // model then passes the wish on to sortieren.
    listenAnsicht_->sortByColumn(spalte, reihenfolge);
}

// ---------------------------------------------------------------- the buttons

void Form_legungen::oeffnen()
{
    const legungsdatei::Eintrag* e = ausgewaehlt();
    if (!e)
        return;
    // Copies: the question below lets the list change.
    const QString datei = pfad(*e);
    if (!e->rohname.isEmpty() && !alterNameUmbenannt(e->rohname, e->dateiname))
        return;
    // By now the file has the name datei was built from, either from the start or through the
    // rename, so the path leads to it.
    emit oeffnenGewuenscht(datei);
}

QString Form_legungen::altenNamenHinweis()
{
    return QStringLiteral("Der Name dieser Legung ist in einer alten Windows-Kodierung geschrieben, wie ihn ältere "
                          "USB-Sticks, ZIP-Archive oder Windows-Freigaben hinterlassen. So kann das Programm sie "
                          "weder öffnen noch laden. „Öffnen“ bietet an, sie unter demselben Namen in heutiger "
                          "Schreibweise (UTF-8) umzubenennen.");
}

// Asks, renames and starts a new pass. True means that the file now has its UTF-8 name; a refusal
// and a failed rename both give false, and the failure has been shown to the user by then.
bool Form_legungen::alterNameUmbenannt(const QByteArray& rohname, const QString& name)
{
    const QString frage =
        QStringLiteral("Der Dateiname „%1“ ist in einer alten Windows-Kodierung geschrieben. So kann das Programm "
                       "die Legung nicht öffnen.\r\n\r\nSoll die Datei unter demselben Namen in heutiger "
                       "Schreibweise (UTF-8) umbenannt werden? Ihr Inhalt bleibt, wie er ist.")
            .arg(name);
    if (plattform_.messages->ask(QStringLiteral("Abfrage"), frage, ui::Answer::Yes,
                                 ui::QuestionButtons{QStringLiteral("Umbenennen"), QStringLiteral("Abbrechen")})
        == ui::Answer::No)
        return false;
    const ui::Result<> umbenannt = altnamen::umbenennen(legungenOrdner_, rohname, name);
    if (!umbenannt) {
        const ui::Failure& f = umbenannt.failure();
        plattform_.messages->show(ui::MessageBoxes::Icon::Critical, QStringLiteral("Fehler!"), f.message,
                                  f.file + QLatin1Char('\n') + f.detail);
        return false;
    }
    // The decoded name stays the same, so the entry read anew replaces the old one in
    // stueckGelesen and the selection finds it again. The "alt" part of the preview key then falls
    // away and the real text loads.
    neuEinlesen();
    return true;
}

void Form_legungen::aufDenTisch()
{
    const legungsdatei::Eintrag* e = ausgewaehlt();
    if (!e || !e->lesbar || !e->hatLegebild())
        return;
    // An empty eigenesMuster marks a built-in spread: its number and the cards are in the list
    // entry, so the file need not be read again.
    if (e->eigenesMuster.isEmpty()) {
        // Copies: the list may change while the table lays the cards.
        const int muster = e->muster;
        const QList<legebild::Belegung> belegungen = e->belegungen;
        emit aufDenTischGewuenscht(legemuster::eingebautes(muster), belegungen);
        return;
    }
    // The definition comes from the reading itself, as it is now: whatever became of the
    // spread among the user's own since, and on any computer.
    const QByteArray nativerPfad =
        e->rohname.isEmpty() ? QFile::encodeName(pfad(*e)) : QFile::encodeName(legungenOrdner_) + '/' + e->rohname;
    const QString datei = pfad(*e);
    const std::optional<legebild::Gelegt> gelegt = legungsdatei::legebildLesen(nativerPfad);
    // The entry can be older than the file. If the definition no longer reads, the user is told
    // and a new pass brings the list up to date.
    if (!gelegt) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Critical, QStringLiteral("velmora"),
                                  QStringLiteral("Das Legemuster dieser Legung lässt sich nicht lesen."),
                                  datei + QStringLiteral("\nDie Datei hat sich geändert oder ist beschädigt."));
        neuEinlesen();
        return;
    }
    // The cards go out before the question below, so laying them does not depend on its answer.
    emit aufDenTischGewuenscht(gelegt->muster, gelegt->belegungen);
    if (gelegt->muster.eigen())
        eigenesMusterAnbieten(gelegt->muster);
}

void Form_legungen::eigenesMusterAnbieten(const legemuster::Muster& muster)
{
    const QList<eigenelegemuster::Eintrag> eigene = eigenelegemuster::auflisten();
    // Compared by the whole definition and not just by name. Entries whose muster is empty cannot
    // match and are passed over.
    if (std::any_of(eigene.cbegin(), eigene.cend(),
                    [&](const eigenelegemuster::Eintrag& e) { return e.muster && *e.muster == muster; }))
        return;
    if (plattform_.messages->ask(QStringLiteral("Abfrage"),
                                 QStringLiteral("Das Legemuster „%1“ dieser Legung ist nicht unter Ihren eigenen "
                                                "Legemustern.\r\n\r\nSoll es dort aufgenommen werden?")
                                     .arg(muster.name),
                                 ui::Answer::Yes)
        == ui::Answer::No)
        return;
    // A spread of the same name is never replaced unasked.
    (void)ui::orThrow(eigenelegemuster::aufnehmen(muster, *plattform_.messages));
}

void Form_legungen::statistikUmschalten()
{
    const bool zeigen = ansichtStapel_->currentWidget() != statistikSeite_;
    ansichtStapel_->setCurrentWidget(zeigen ? statistikSeite_ : static_cast<QWidget*>(vorschauFeld_));
    // A click has already flipped the checkable button; setting it from the page keeps the two
    // together whichever way this was called.
    statistikKnopf_->setChecked(zeigen);
    // The label keeps its pixmap while hidden, so coming back to the preview shows it without
    // loading. Without a pixmap it stays hidden.
    legebildFeld_->setVisible(!zeigen && legebildFeld_->pixmap().isNull() == false);
    if (zeigen)
        statistikZeigen();
}

// Names are looked up on first use and kept. Numbers run from 1 to anzahlLegemuster; anything
// outside gives an empty text.
QString Form_legungen::musterName(int muster) const
{
    if (muster < 1 || muster > katalog::anzahlLegemuster)
        return {};
    QString& name = musterNamen_[std::size_t(muster)];
    if (name.isEmpty() && musterBezeichnung)
        name = musterBezeichnung(muster);
    if (name.isEmpty())
        name = QStringLiteral("Legemuster %1").arg(muster);
    return name;
}

// ---------------------------------------------------------------- statistics

statistik::Ergebnis Form_legungen::statistikErgebnis() const
{
    const auto z = static_cast<statistik::Zeitraum>(zeitraumWahl_->currentData().toInt());
    // With a search, just the entries in sichtbar_ count; without one, the whole list. The period
    // is measured back from the platform's clock in both cases.
    if (gesucht())
        return statistik::zaehlen(eintraege_, sichtbar_, z, plattform_.clock->now());
    return statistik::zaehlen(eintraege_, z, plattform_.clock->now());
}

void Form_legungen::statistikZeigen()
{
    const statistik::Ergebnis e = statistikErgebnis();
    const QLocale deutsch(QLocale::German);
    // Takes a share from 0 to 1 and writes it the German way with one decimal: 0.125 becomes "12,5
    // %".
    auto prozent = [&](double anteil) { return deutsch.toString(anteil * 100, 'f', 1) + QStringLiteral(" %"); };

    QString legungen;
    if (gesucht())
        legungen = e.legungen == 1 ? QStringLiteral("1 gefundene Legung mit Legebild")
                                   : QStringLiteral("%1 gefundene Legungen mit Legebild").arg(e.legungen);
    else
        legungen = e.legungen == 1 ? QStringLiteral("1 Legung mit Legebild")
                                   : QStringLiteral("%1 Legungen mit Legebild").arg(e.legungen);
    const QString gedreht =
        e.gedreht == 1 ? QStringLiteral("1 aufgedeckte Karte") : QStringLiteral("%1 aufgedeckte Karten").arg(e.gedreht);
    // The parts join into one sentence, such as "2 Legungen mit Legebild, 12 aufgedeckte Karten,
    // davon 3 umgekehrt."
    QString ueberblick = legungen + QStringLiteral(", ") + gedreht;
    // Reversed cards only where some lay reversed: who never reads them sees nothing of them.
    if (e.umgekehrt > 0)
        ueberblick += QStringLiteral(", davon %1 umgekehrt").arg(e.umgekehrt);
    ueberblick += QLatin1Char('.');
    if (liestNoch())
        ueberblick += QStringLiteral(" (Die Legungen werden noch gelesen.)");
    ueberblickText_->setText(ueberblick);

    QList<QPair<QString, int>> zehn;
    // n is both the card's number for its caption and its index in the counts.
    for (int n : e.haeufigste)
        zehn << qMakePair(katalog::beschriftung(n), e.anzahl[std::size_t(n)]);
    balkenDiagramm_->setzeWerte(zehn);

    const QList<int>& karten = e.rangfolge;
    // Has to come before the cells are set, because a table ignores items for rows it does not
    // have. Rows left over from a longer ranking go here, and setItem replaces the items of the
    // rest.
    kartenTabelle_->setRowCount(int(karten.size()));
    for (int zeile = 0; zeile < karten.size(); ++zeile) {
        const int n = karten[zeile];
        kartenTabelle_->setItem(zeile, 0, zelle(katalog::beschriftung(n)));
        kartenTabelle_->setItem(zeile, 1, zelle(QString::number(e.anzahl[std::size_t(n)]), true));
        kartenTabelle_->setItem(zeile, 2, zelle(QString::number(e.umgekehrtAnzahl[std::size_t(n)]), true));
    }
    // Set on each refresh, so the column comes back as soon as the chosen period or search
    // includes a reversed card.
    kartenTabelle_->setColumnHidden(2, e.umgekehrt == 0);

    anteilTabelle_->setRowCount(statistik::anzahlGruppen);
    for (int g = 0; g < statistik::anzahlGruppen; ++g) {
        // The loop number serves as enum value, row and index into jeGruppe, so the values of
        // Gruppe have to run from 0 without gaps.
        const auto gruppe = static_cast<statistik::Gruppe>(g);
        anteilTabelle_->setItem(g, 0, zelle(statistik::bezeichnung(gruppe)));
        anteilTabelle_->setItem(g, 1, zelle(QString::number(e.jeGruppe[std::size_t(g)]), true));
        anteilTabelle_->setItem(g, 2, zelle(prozent(e.anteil(gruppe)), true));
    }
}

#include "Form_legungen.moc"
