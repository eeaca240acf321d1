#include "journal/Form_legungen.h"

#include "catalogue/Katalog.h"
#include "catalogue/Legungsname.h"
#include "journal/Balkendiagramm.h"
#include "journal/Legungsleser.h"
#include "journal/Legungsliste.h"
#include "ui/AppError.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QTableWidget* tabelle(QWidget* eltern, const char* name, const QString& zugang, const QStringList& spalten)
{
    auto* t = new QTableWidget(0, int(spalten.size()), eltern);
    t->setObjectName(QLatin1String(name));
    t->setAccessibleName(zugang);
    t->setHorizontalHeaderLabels(spalten);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setWordWrap(false);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int spalte = 1; spalte < spalten.size(); ++spalte)
        t->horizontalHeader()->setSectionResizeMode(spalte, QHeaderView::ResizeToContents);
    return t;
}

QTableWidgetItem* zelle(const QString& text, bool zahl = false)
{
    auto* z = new QTableWidgetItem(text);
    if (zahl)
        z->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return z;
}

} // namespace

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

Form_legungen::~Form_legungen() = default;

// Room for the four columns, the preview and the chart with its ten bars.
QSize Form_legungen::sizeHint() const { return {1000, 700}; }

Qt::WindowFlags Form_legungen::fensterArt()
{
    return Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
           | Qt::WindowCloseButtonHint;
}

void Form_legungen::steuerelementeAnlegen()
{
    auto* aussen = new QVBoxLayout(this);

    auto* suchzeile = new QHBoxLayout;
    auto* suchtitel = new QLabel(QStringLiteral("Suche:"), this);
    suche = new QLineEdit(this);
    suche->setObjectName(QStringLiteral("suche"));
    suche->setAccessibleName(QStringLiteral("Suche"));
    suche->setPlaceholderText(QStringLiteral("Thema, Text oder Karte – alle Wörter müssen vorkommen"));
    suche->setClearButtonEnabled(true);
    suchtitel->setBuddy(suche);
    suchzeile->addWidget(suchtitel);
    suchzeile->addWidget(suche, 1);
    aussen->addLayout(suchzeile);

    auto* teiler = new QSplitter(Qt::Horizontal, this);
    teiler->setChildrenCollapsible(false);
    liste = new QTreeView(teiler);
    liste->setObjectName(QStringLiteral("liste"));
    liste->setAccessibleName(QStringLiteral("Liste der Legungen"));
    liste->setRootIsDecorated(false);
    liste->setUniformRowHeights(true);
    liste->setAllColumnsShowFocus(true);
    liste->setSelectionMode(QAbstractItemView::SingleSelection);
    liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste->setItemsExpandable(false);
    liste->installEventFilter(this);
    modell_ = new Legungsliste(
        eintraege_, sichtbar_, [this](int n) { return musterName(n); }, this);
    liste->setModel(modell_);
    liste->header()->setStretchLastSection(true);
    liste->header()->resizeSection(Legungsliste::Datum, 125);
    liste->header()->resizeSection(Legungsliste::Thema, 150);
    liste->header()->resizeSection(Legungsliste::Legemuster, 105);

    ansicht = new QStackedWidget(teiler);
    ansicht->setObjectName(QStringLiteral("ansicht"));
    vorschau = new RichTextBox(ansicht);
    vorschau->setObjectName(QStringLiteral("vorschau"));
    vorschau->setAccessibleName(QStringLiteral("Vorschau"));
    vorschau->setReadOnly(true);
    vorschau->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    ansicht->addWidget(vorschau);

    // The statistics scroll as a whole where the window is too small for chart and tables.
    auto* rollen = new QScrollArea(ansicht);
    rollen->setWidgetResizable(true);
    rollen->setFrameShape(QFrame::NoFrame);
    statistik = rollen;
    statistik->setObjectName(QStringLiteral("statistik"));
    auto* inhalt = new QWidget(rollen);
    auto* stat = new QVBoxLayout(inhalt);
    auto* zeitzeile = new QHBoxLayout;
    auto* zeittitel = new QLabel(QStringLiteral("Zeitraum:"), inhalt);
    zeitraum = new QComboBox(inhalt);
    zeitraum->setObjectName(QStringLiteral("zeitraum"));
    zeitraum->setAccessibleName(QStringLiteral("Zeitraum"));
    for (statistik::Zeitraum z :
         {statistik::Zeitraum::LetzterMonat, statistik::Zeitraum::LetztesJahr, statistik::Zeitraum::Alle})
        zeitraum->addItem(statistik::bezeichnung(z), int(z));
    zeitraum->setCurrentIndex(2);
    zeittitel->setBuddy(zeitraum);
    zeitzeile->addWidget(zeittitel);
    zeitzeile->addWidget(zeitraum);
    zeitzeile->addStretch(1);
    stat->addLayout(zeitzeile);
    statistikUeberblick = new QLabel(inhalt);
    statistikUeberblick->setObjectName(QStringLiteral("statistikUeberblick"));
    statistikUeberblick->setWordWrap(true);
    stat->addWidget(statistikUeberblick);
    auto* balkentitel = new QLabel(QStringLiteral("Die zehn häufigsten Karten"), inhalt);
    stat->addWidget(balkentitel);
    balken = new Balkendiagramm(inhalt);
    balken->setObjectName(QStringLiteral("balken"));
    balken->setAccessibleName(QStringLiteral("Die zehn häufigsten Karten"));
    stat->addWidget(balken);
    auto* tabellen = new QVBoxLayout;
    statistikTabelle = tabelle(inhalt, "statistikTabelle", QStringLiteral("Aufgedeckte Karten"),
                               {QStringLiteral("Karte"), QStringLiteral("Anzahl")});
    anteile = tabelle(inhalt, "anteile", QStringLiteral("Anteile"),
                      {QStringLiteral("Gruppe"), QStringLiteral("Anzahl"), QStringLiteral("Anteil")});
    statistikTabelle->setMinimumHeight(180);
    anteile->setRowCount(statistik::anzahlGruppen);
    anteile->resizeRowsToContents();
    anteile->setMinimumHeight(anteile->horizontalHeader()->sizeHint().height()
                              + statistik::anzahlGruppen * anteile->verticalHeader()->defaultSectionSize() + 4);
    anteile->setMaximumHeight(anteile->minimumHeight());
    tabellen->addWidget(anteile);
    tabellen->addWidget(statistikTabelle, 1);
    stat->addLayout(tabellen, 1);
    rollen->setWidget(inhalt);
    ansicht->addWidget(statistik);

    teiler->addWidget(liste);
    teiler->addWidget(ansicht);
    teiler->setStretchFactor(0, 3);
    teiler->setStretchFactor(1, 2);
    teiler->setSizes({560, 380});
    aussen->addWidget(teiler, 1);

    auto* knopfzeile = new QHBoxLayout;
    auto knopf = [&](const char* name, const QString& text, const QString& tipp) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QLatin1String(name));
        k->setAccessibleName(text);
        k->setToolTip(tipp);
        knopfzeile->addWidget(k);
        return k;
    };
    Com_oeffnen = knopf("Com_oeffnen", QStringLiteral("Öffnen"), QStringLiteral("Die Legung im Editor öffnen"));
    Com_tisch = knopf("Com_tisch", QStringLiteral("Auf den Tisch"),
                      QStringLiteral("Das gespeicherte Legebild auf den Kartentisch legen"));
    Com_statistik =
        knopf("Com_statistik", QStringLiteral("Statistik"), QStringLiteral("Wie oft welche Karte aufgedeckt lag"));
    Com_statistik->setCheckable(true);
    fortschritt = new QLabel(this);
    fortschritt->setObjectName(QStringLiteral("fortschritt"));
    fortschritt->setAccessibleName(QStringLiteral("Stand"));
    knopfzeile->addSpacing(12);
    knopfzeile->addWidget(fortschritt, 1);
    aussen->addLayout(knopfzeile);

    setTabOrder(suche, liste);
    setTabOrder(liste, vorschau);
    setTabOrder(vorschau, zeitraum);
    setTabOrder(zeitraum, anteile);
    setTabOrder(anteile, statistikTabelle);
    setTabOrder(statistikTabelle, Com_oeffnen);
    setTabOrder(Com_oeffnen, Com_tisch);
    setTabOrder(Com_tisch, Com_statistik);

    ui::MessageBoxes& meldungen = *plattform_.messages;
    ui::connectGuarded(suche, &QLineEdit::textChanged, this, meldungen, [this] { suche_Change(); });
    // The selection, not the current row: a click makes the row current before it selects it.
    ui::connectGuarded(liste->selectionModel(), &QItemSelectionModel::selectionChanged, this, meldungen,
                       [this] { auswahlGeaendert(); });
    ui::connectGuarded(liste, &QAbstractItemView::doubleClicked, this, meldungen, [this] { Com_oeffnen_Click(); });
    ui::connectGuarded(Com_oeffnen, &QPushButton::clicked, this, meldungen, [this] { Com_oeffnen_Click(); });
    ui::connectGuarded(Com_tisch, &QPushButton::clicked, this, meldungen, [this] { Com_tisch_Click(); });
    ui::connectGuarded(Com_statistik, &QPushButton::clicked, this, meldungen, [this] { Com_statistik_Click(); });
    ui::connectGuarded(zeitraum, &QComboBox::currentIndexChanged, this, meldungen, [this] { statistikZeigen(); });
    knoepfeNachziehen();
}

// ---------------------------------------------------------------- reading the folder

void Form_legungen::Form_Load()
{
    leser_ = new Legungsleser(legungenOrdner_, this);
    connect(leser_, &Legungsleser::gelesen, this, &Form_legungen::stueckGelesen);
    connect(leser_, &Legungsleser::fortschritt, this, [this](int fertig, int gesamt) {
        gelesen_ = fertig;
        gesamt_ = gesamt;
        fortschrittZeigen();
    });
    connect(leser_, &Legungsleser::fertig, this, &Form_legungen::durchgangFertig);
    // New, changed and removed readings show while the window is open.
    waechter_ = new QFileSystemWatcher(this);
    if (QDir(legungenOrdner_).exists())
        waechter_->addPath(legungenOrdner_);
    connect(waechter_, &QFileSystemWatcher::directoryChanged, this, [this] { neuEinlesen(); });
    neuEinlesen();
}

void Form_legungen::neuEinlesen()
{
    if (!leser_)
        return;
    QHash<QString, legungsdatei::Eintrag> bekannt;
    bekannt.reserve(eintraege_.size());
    for (const legungsdatei::Eintrag& e : std::as_const(eintraege_))
        bekannt.insert(e.dateiname, e);
    leser_->einlesen(bekannt);
    fortschrittZeigen();
}

bool Form_legungen::liestNoch() const { return leser_ && leser_->liest(); }

void Form_legungen::stueckGelesen(const QList<legungsdatei::Eintrag>& stueck)
{
    if (stueck.isEmpty())
        return;
    const QString auswahl = auswahlName();
    QHash<QString, qsizetype> stelle;
    stelle.reserve(eintraege_.size());
    for (qsizetype i = 0; i < eintraege_.size(); ++i)
        stelle.insert(eintraege_[i].dateiname, i);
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
    sichtbarGilt_ = false;
    filtern(auswahl);
    // The newest reading shows at once, until the user chooses another. The list draws
    // first and the preview loads after it: the two together were the longest pause of
    // a fill.
    if (erstesMal_ && !sichtbar_.isEmpty() && !liste->currentIndex().isValid()) {
        erstesMal_ = false;
        QTimer::singleShot(0, this, [this] {
            if (!sichtbar_.isEmpty() && !liste->currentIndex().isValid())
                liste->setCurrentIndex(modell_->index(0, 0));
        });
    }
}

void Form_legungen::durchgangFertig(const QStringList& namen, bool ordnerDa)
{
    ordnerDa_ = ordnerDa;
    if (ordnerDa && waechter_->directories().isEmpty())
        waechter_->addPath(legungenOrdner_);
    const QSet<QString> da(namen.cbegin(), namen.cend());
    const qsizetype vorher = eintraege_.size();
    const QString auswahl = auswahlName();
    eintraege_.removeIf([&](const legungsdatei::Eintrag& e) { return !da.contains(e.dateiname); });
    if (eintraege_.size() != vorher) {
        sichtbarGilt_ = false;
        filtern(auswahl);
    }
    gelesen_ = gesamt_ = int(namen.size());
    fortschrittZeigen();
    if (ansicht->currentWidget() == statistik)
        statistikZeigen();
}

void Form_legungen::fortschrittZeigen()
{
    if (!ordnerDa_) {
        fortschritt->setText(QStringLiteral("Der Ordner „legungen“ fehlt."));
        return;
    }
    if (liestNoch() && gesamt_ == 0) {
        fortschritt->setText(QStringLiteral("Legungen werden gelesen …"));
        return;
    }
    if (liestNoch() && gelesen_ < gesamt_) {
        fortschritt->setText(QStringLiteral("Legungen werden gelesen … %1 von %2").arg(gelesen_).arg(gesamt_));
        return;
    }
    const int alle = int(eintraege_.size());
    const auto kaputt =
        std::count_if(eintraege_.cbegin(), eintraege_.cend(), [](const legungsdatei::Eintrag& e) { return !e.lesbar; });
    QString text = sichtbar_.size() == alle ? QStringLiteral("%1 Legungen").arg(alle)
                                            : QStringLiteral("%1 von %2 Legungen").arg(sichtbar_.size()).arg(alle);
    if (alle == 1 && sichtbar_.size() == 1)
        text = QStringLiteral("1 Legung");
    if (kaputt > 0)
        text += QStringLiteral(", %1 nicht lesbar").arg(kaputt);
    fortschritt->setText(text);
}

// ---------------------------------------------------------------- search and list

void Form_legungen::suche_Change() { filtern(auswahlName()); }

void Form_legungen::filtern(const QString& auswahl)
{
    const QList<QByteArray> woerter = legungsdatei::suchwoerter(suche->text());
    // A search that only grows (the usual typing) looks only among what the last one found.
    bool enger = sichtbarGilt_;
    for (const QByteArray& alt : std::as_const(suchwoerter_)) {
        if (!enger)
            break;
        enger = std::any_of(woerter.cbegin(), woerter.cend(), [&](const QByteArray& neu) { return neu.contains(alt); });
    }

    QList<int> neu;
    if (enger) {
        for (int i : std::as_const(sichtbar_))
            if (legungsdatei::passt(eintraege_[i], woerter))
                neu << i;
    } else {
        for (int i = 0; i < eintraege_.size(); ++i)
            if (legungsdatei::passt(eintraege_[i], woerter))
                neu << i;
    }
    const bool gleich = enger && neu == sichtbar_;
    suchwoerter_ = woerter;
    sichtbarGilt_ = true;
    if (!gleich) {
        modell_->vorAenderung();
        sichtbar_ = std::move(neu);
        modell_->nachAenderung();
        // The selection follows its reading; when that one no longer shows, nothing is selected.
        for (int zeile = 0; zeile < sichtbar_.size(); ++zeile) {
            if (eintraege_[sichtbar_[zeile]].dateiname == auswahl) {
                liste->setCurrentIndex(modell_->index(zeile, 0));
                break;
            }
        }
        if (!ausgewaehlt() && !auswahl.isEmpty())
            auswahlGeaendert();
    }
    fortschrittZeigen();
}

const legungsdatei::Eintrag* Form_legungen::eintragInZeile(int zeile) const
{
    if (zeile < 0 || zeile >= sichtbar_.size())
        return nullptr;
    return &eintraege_[sichtbar_[zeile]];
}

const legungsdatei::Eintrag* Form_legungen::ausgewaehlt() const
{
    const QModelIndex aktuell = liste->currentIndex();
    if (!aktuell.isValid() || !liste->selectionModel()->isRowSelected(aktuell.row(), {}))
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
    return legungenOrdner_ + QLatin1Char('/') + eintrag.dateiname;
}

void Form_legungen::auswahlGeaendert()
{
    knoepfeNachziehen();
    const legungsdatei::Eintrag* e = ausgewaehlt();
    if (!e) {
        vorschau->clear();
        vorschauVon_.clear();
        return;
    }
    // The same file unchanged keeps its preview where the user scrolled it.
    const QString von = e->dateiname + QLatin1Char('\n') + QString::number(e->geaendert) + QLatin1Char('\n')
                        + QString::number(e->groesse);
    if (von == vorschauVon_)
        return;
    vorschauVon_ = von;
    const QString nichtLesbar = QStringLiteral("Diese Legung ist nicht lesbar: keine RTF-Datei, beschädigt, "
                                               "größer als %1 MB oder ohne Leserecht.")
                                    .arg(legungsname::groessteDateiMB);
    if (!e->lesbar) {
        vorschau->setText(nichtLesbar);
        return;
    }
    try {
        vorschau->loadFile(pfad(*e));
    } catch (const AppError& fehler) {
        vorschau->setText(nichtLesbar + QStringLiteral("\n\n") + fehler.description());
    }
}

void Form_legungen::knoepfeNachziehen()
{
    const legungsdatei::Eintrag* e = ausgewaehlt();
    Com_oeffnen->setEnabled(e != nullptr);
    Com_tisch->setEnabled(e && e->lesbar && e->hatLegebild());
}

bool Form_legungen::eventFilter(QObject* objekt, QEvent* ereignis)
{
    if (objekt == liste && ereignis->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        if ((taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter)
            && (taste->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            ui::guarded(*plattform_.messages, [this] { Com_oeffnen_Click(); });
            return true;
        }
    }
    return QWidget::eventFilter(objekt, ereignis);
}

// ---------------------------------------------------------------- the buttons

void Form_legungen::Com_oeffnen_Click()
{
    if (const legungsdatei::Eintrag* e = ausgewaehlt())
        emit oeffnenGewuenscht(pfad(*e));
}

void Form_legungen::Com_tisch_Click()
{
    const legungsdatei::Eintrag* e = ausgewaehlt();
    if (!e || !e->lesbar || !e->hatLegebild())
        return;
    // Copies: the list may change while the table lays the cards.
    const int muster = e->muster;
    const QList<legebild::Belegung> belegungen = e->belegungen;
    emit aufDenTischGewuenscht(muster, belegungen);
}

void Form_legungen::Com_statistik_Click()
{
    const bool zeigen = ansicht->currentWidget() != statistik;
    ansicht->setCurrentWidget(zeigen ? statistik : static_cast<QWidget*>(vorschau));
    Com_statistik->setChecked(zeigen);
    if (zeigen)
        statistikZeigen();
}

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
    const auto z = static_cast<statistik::Zeitraum>(zeitraum->currentData().toInt());
    return statistik::zaehlen(eintraege_, z, plattform_.clock->now());
}

void Form_legungen::statistikZeigen()
{
    const statistik::Ergebnis e = statistikErgebnis();
    const QLocale deutsch(QLocale::German);
    auto prozent = [&](double anteil) { return deutsch.toString(anteil * 100, 'f', 1) + QStringLiteral(" %"); };

    QString ueberblick =
        QStringLiteral("%1 Legungen mit Legebild, %2 aufgedeckte Karten.").arg(e.legungen).arg(e.gedreht);
    if (liestNoch())
        ueberblick += QStringLiteral(" (Die Legungen werden noch gelesen.)");
    statistikUeberblick->setText(ueberblick);

    QList<QPair<QString, int>> zehn;
    for (int n : e.haeufigste)
        zehn << qMakePair(katalog::beschriftung(n), e.anzahl[std::size_t(n)]);
    balken->setzeWerte(zehn);

    const QList<int>& karten = e.rangfolge;
    statistikTabelle->setRowCount(int(karten.size()));
    for (int zeile = 0; zeile < karten.size(); ++zeile) {
        const int n = karten[zeile];
        statistikTabelle->setItem(zeile, 0, zelle(katalog::beschriftung(n)));
        statistikTabelle->setItem(zeile, 1, zelle(QString::number(e.anzahl[std::size_t(n)]), true));
    }

    anteile->setRowCount(statistik::anzahlGruppen);
    for (int g = 0; g < statistik::anzahlGruppen; ++g) {
        const auto gruppe = static_cast<statistik::Gruppe>(g);
        anteile->setItem(g, 0, zelle(statistik::bezeichnung(gruppe)));
        anteile->setItem(g, 1, zelle(QString::number(e.jeGruppe[std::size_t(g)]), true));
        anteile->setItem(g, 2, zelle(prozent(e.anteil(gruppe)), true));
    }
}
