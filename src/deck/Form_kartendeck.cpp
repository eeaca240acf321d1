#include "deck/Form_kartendeck.h"

#include "catalogue/Kartendeck.h"
#include "catalogue/Katalog.h"
#include "deck/Vorschaubilder.h"
#include "ui/AppError.h"
#include "ui/ButtonKeys.h"
#include "ui/ErrorReport.h"
#include "ui/PictureLoader.h"
#include "ui/Platform.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using kartennamen::Tradition;

// A thumbnail's frame in the grid, in pixels at 100 %: the table's card, half as large again.
constexpr QSize vorschauRahmen{70, 109};
constexpr int datenBild = Qt::UserRole;
constexpr int datenName = Qt::UserRole;
constexpr int datenEingebaut = Qt::UserRole + 1;

QString bildname(int bild)
{
    return bild == deckzuordnung::rueckseite ? QStringLiteral("Rückseite") : katalog::beschriftung(bild);
}

// The pictures in the order of the menus (the Major Arcana, then the four suits), the back last.
QList<int> gridFolge()
{
    QList<int> folge;
    for (const katalog::Kartenmenue& m : katalog::kartenmenues())
        for (int n = m.ersteKarte; n <= m.letzteKarte; ++n)
            folge << n;
    folge << deckzuordnung::rueckseite;
    return folge;
}

QString bilderText(const kartendeck::Deck& deck)
{
    if (!deck.fehler.isEmpty())
        return deck.fehler
               + QStringLiteral(". Seine Bilder stehen, soweit sie da sind; die übrigen zeigt das "
                                "Programm mit seinen eigenen.");
    const bool ruecken = deck.bilder.contains(deckzuordnung::rueckseite);
    const int karten = int(deck.bilder.size()) - (ruecken ? 1 : 0);
    const QString tradition =
        deck.tradition == Tradition::Thoth ? QStringLiteral("Thoth") : QStringLiteral("Rider–Waite");
    QString text = karten == katalog::anzahlKarten ? QStringLiteral("Alle 78 Karten")
                                                   : QStringLiteral("%1 von 78 Karten").arg(karten);
    text += ruecken ? QStringLiteral(" und die Rückseite") : QStringLiteral(", ohne Rückseite");
    text += QStringLiteral(" (Tradition %1).").arg(tradition);
    if (karten < katalog::anzahlKarten || !ruecken)
        text += QStringLiteral(" Wo ein Bild fehlt, steht das eingebaute.");
    return text;
}

// A mark for the deck in use beside its name, and the same room beside the others.
QIcon markierung(const QWidget* w, bool an)
{
    const int groesse = w->style()->pixelMetric(QStyle::PM_SmallIconSize);
    if (an)
        return w->style()->standardIcon(QStyle::SP_DialogApplyButton);
    QPixmap leer(groesse, groesse);
    leer.fill(Qt::transparent);
    return QIcon(leer);
}

} // namespace

Form_kartendeck::Form_kartendeck(QString anwendungsordner, ui::Platform& plattform)
    : anwendungsordner_(std::move(anwendungsordner)), plattform_(plattform)
{
    setObjectName(QStringLiteral("Form_kartendeck"));
    setWindowTitle(QStringLiteral("Kartendeck"));
    auto* aussen = new QVBoxLayout(this);
    seiten_ = new QStackedWidget(this);
    aussen->addWidget(seiten_);
    listenseiteAnlegen();
    importseiteAnlegen();
    resize(sizeHint());
}

Form_kartendeck::~Form_kartendeck()
{
    // An import still running ends with the window and leaves nothing behind; the threads
    // go before the window's controls.
    delete import_;
    delete vorschaubilder_;
}

Qt::WindowFlags Form_kartendeck::fensterArt()
{
    return Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
           | Qt::WindowCloseButtonHint;
}

QSize Form_kartendeck::sizeHint() const { return {1240, 800}; }

void Form_kartendeck::listenseiteAnlegen()
{
    auto* seite = new QWidget(seiten_);
    seite->setObjectName(QStringLiteral("deckliste"));
    auto* spalten = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    auto* titel = new QLabel(QStringLiteral("Kartendecks:"), seite);
    decks_ = new QListWidget(seite);
    decks_->setObjectName(QStringLiteral("decks"));
    decks_->setAccessibleName(QStringLiteral("Kartendecks"));
    decks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    titel->setBuddy(decks_);
    links->addWidget(titel);
    links->addWidget(decks_, 1);
    spalten->addLayout(links, 1);

    auto* knoepfe = new QVBoxLayout;
    const auto knopf = [&](const char* name, const QString& text, void (Form_kartendeck::*handler)()) {
        auto* k = new QPushButton(text, seite);
        k->setObjectName(QLatin1String(name));
        knoepfe->addWidget(k);
        ui::connectGuarded(k, &QPushButton::clicked, this, *plattform_.messages,
                           [this, handler] { (this->*handler)(); });
        return k;
    };
    verwendenKnopf_ = knopf("verwenden", QStringLiteral("Verwenden"), &Form_kartendeck::deckVerwenden);
    importKnopf_ = knopf("importieren", QStringLiteral("Importieren …"), &Form_kartendeck::importieren);
    umbenennenKnopf_ = knopf("umbenennen", QStringLiteral("Umbenennen"), &Form_kartendeck::umbenennen);
    loeschenKnopf_ = knopf("loeschen", QStringLiteral("Löschen"), &Form_kartendeck::loeschen);
    knoepfe->addStretch(1);
    spalten->addLayout(knoepfe);

    hinweis_ = new QLabel(seite);
    hinweis_->setObjectName(QStringLiteral("hinweis"));
    hinweis_->setWordWrap(true);
    hinweis_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* spalte = new QVBoxLayout(seite);
    spalte->addLayout(spalten, 1);
    spalte->addWidget(hinweis_);
    seiten_->addWidget(seite);

    connect(decks_, &QListWidget::currentItemChanged, this, [this] { auswahlZeigen(); });
    // What an activation or an edited name sets off fills the list anew and may ask or tell
    // something; it waits until the list has finished with its event and its editor, whose
    // item would otherwise go from under it.
    connect(decks_, &QListWidget::itemActivated, this,
            [this] { QTimer::singleShot(0, verwendenKnopf_, &QPushButton::click); });
    connect(decks_, &QListWidget::itemChanged, this, [this](QListWidgetItem* eintrag) {
        if (umbenennenLaeuft_)
            neuerName_ = eintrag->text();
    });
    connect(decks_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        QTimer::singleShot(0, this, [this] { ui::guarded(*plattform_.messages, [this] { nameUebernehmen(); }); });
    });
    ui::clickButtonsOnKeys(
        decks_, {{QKeySequence(Qt::Key_F2), umbenennenKnopf_}, {QKeySequence(QKeySequence::Delete), loeschenKnopf_}});
}

void Form_kartendeck::importseiteAnlegen()
{
    auto* seite = new QWidget(seiten_);
    seite->setObjectName(QStringLiteral("importseite"));
    auto* spalte = new QVBoxLayout(seite);

    quellordner_ = new QLabel(seite);
    quellordner_->setObjectName(QStringLiteral("quellordner"));
    quellordner_->setWordWrap(true);
    spalte->addWidget(quellordner_);

    auto* traditionRahmen = new QGroupBox(QStringLiteral("Tradition des Decks"), seite);
    auto* traditionSpalte = new QVBoxLayout(traditionRahmen);
    riderWaite_ = new QRadioButton(QStringLiteral("Rider–Waite: 8 Stärke, 11 Gerechtigkeit; Page, Knight, Queen, King"),
                                   traditionRahmen);
    riderWaite_->setObjectName(QStringLiteral("riderWaite"));
    thoth_ = new QRadioButton(QStringLiteral("Thoth: 8 Ausgleichung, 11 Lust; Princess, Prince, Queen, Knight"),
                              traditionRahmen);
    thoth_->setObjectName(QStringLiteral("thoth"));
    traditionHinweis_ = new QLabel(traditionRahmen);
    traditionHinweis_->setObjectName(QStringLiteral("traditionHinweis"));
    traditionHinweis_->setWordWrap(true);
    traditionSpalte->addWidget(riderWaite_);
    traditionSpalte->addWidget(thoth_);
    traditionSpalte->addWidget(traditionHinweis_);
    auto* gruppe = new QButtonGroup(traditionRahmen);
    gruppe->addButton(riderWaite_);
    gruppe->addButton(thoth_);
    spalte->addWidget(traditionRahmen);
    ui::connectGuarded(riderWaite_, &QRadioButton::toggled, this, *plattform_.messages, [this](bool an) {
        if (an)
            traditionGewaehlt(Tradition::RiderWaite);
    });
    ui::connectGuarded(thoth_, &QRadioButton::toggled, this, *plattform_.messages, [this](bool an) {
        if (an)
            traditionGewaehlt(Tradition::Thoth);
    });

    auto* mitte = new QHBoxLayout;
    auto* gridSpalte = new QVBoxLayout;
    auto* gridTitel = new QLabel(QStringLiteral("Die Karten mit ihren Bildern:"), seite);
    zuordnung_ = new QListWidget(seite);
    zuordnung_->setObjectName(QStringLiteral("zuordnung"));
    zuordnung_->setAccessibleName(QStringLiteral("Die Karten mit ihren Bildern"));
    zuordnung_->setViewMode(QListView::IconMode);
    zuordnung_->setMovement(QListView::Static);
    zuordnung_->setResizeMode(QListView::Adjust);
    zuordnung_->setIconSize(vorschauRahmen);
    // Room for a caption of two lines and the file's name below the picture.
    zuordnung_->setGridSize(QSize(172, vorschauRahmen.height() + 62));
    zuordnung_->setWordWrap(true);
    zuordnung_->setTextElideMode(Qt::ElideMiddle);
    zuordnung_->setSelectionMode(QAbstractItemView::SingleSelection);
    gridTitel->setBuddy(zuordnung_);
    gridSpalte->addWidget(gridTitel);
    gridSpalte->addWidget(zuordnung_, 1);
    auto* gridKnoepfe = new QHBoxLayout;
    andereDateiKnopf_ = new QPushButton(QStringLiteral("Andere Datei …"), seite);
    andereDateiKnopf_->setObjectName(QStringLiteral("andereDatei"));
    ohneBildKnopf_ = new QPushButton(QStringLiteral("Ohne Bild"), seite);
    ohneBildKnopf_->setObjectName(QStringLiteral("ohneBild"));
    gridKnoepfe->addWidget(andereDateiKnopf_);
    gridKnoepfe->addWidget(ohneBildKnopf_);
    gridKnoepfe->addStretch(1);
    gridSpalte->addLayout(gridKnoepfe);
    mitte->addLayout(gridSpalte, 3);

    auto* rechts = new QVBoxLayout;
    auto* fehlendTitel = new QLabel(QStringLiteral("Ohne eigenes Bild (es steht das eingebaute):"), seite);
    fehlendTitel->setWordWrap(true);
    fehlende_ = new QListWidget(seite);
    fehlende_->setObjectName(QStringLiteral("fehlende"));
    fehlende_->setAccessibleName(QStringLiteral("Ohne eigenes Bild"));
    fehlende_->setWordWrap(true);
    fehlendTitel->setBuddy(fehlende_);
    uebrige_ = new QLabel(seite);
    uebrige_->setObjectName(QStringLiteral("uebrigeDateien"));
    uebrige_->setWordWrap(true);
    rechts->addWidget(fehlendTitel);
    rechts->addWidget(fehlende_, 1);
    rechts->addWidget(uebrige_);
    mitte->addLayout(rechts, 1);
    spalte->addLayout(mitte, 1);

    auto* unten = new QHBoxLayout;
    auto* nameTitel = new QLabel(QStringLiteral("Name des Decks:"), seite);
    deckname_ = new QLineEdit(seite);
    deckname_->setObjectName(QStringLiteral("deckname"));
    deckname_->setMaxLength(kartendeck::hoechsteNamenslaenge);
    nameTitel->setBuddy(deckname_);
    importStartenKnopf_ = new QPushButton(QStringLiteral("Importieren"), seite);
    importStartenKnopf_->setObjectName(QStringLiteral("importStarten"));
    abbrechenKnopf_ = new QPushButton(QStringLiteral("Abbrechen"), seite);
    abbrechenKnopf_->setObjectName(QStringLiteral("abbrechen"));
    unten->addWidget(nameTitel);
    unten->addWidget(deckname_, 1);
    unten->addWidget(importStartenKnopf_);
    unten->addWidget(abbrechenKnopf_);
    spalte->addLayout(unten);

    fortschritt_ = new QProgressBar(seite);
    fortschritt_->setObjectName(QStringLiteral("fortschritt"));
    fortschritt_->setAccessibleName(QStringLiteral("Fortschritt des Imports"));
    fortschritt_->setVisible(false);
    importHinweis_ = new QLabel(seite);
    importHinweis_->setObjectName(QStringLiteral("importHinweis"));
    importHinweis_->setWordWrap(true);
    spalte->addWidget(fortschritt_);
    spalte->addWidget(importHinweis_);
    seiten_->addWidget(seite);

    const auto verbinden = [this](QPushButton* k, void (Form_kartendeck::*handler)()) {
        ui::connectGuarded(k, &QPushButton::clicked, this, *plattform_.messages,
                           [this, handler] { (this->*handler)(); });
    };
    verbinden(andereDateiKnopf_, &Form_kartendeck::andereDateiWaehlen);
    verbinden(ohneBildKnopf_, &Form_kartendeck::ohneBildSetzen);
    verbinden(importStartenKnopf_, &Form_kartendeck::importStarten);
    verbinden(abbrechenKnopf_, &Form_kartendeck::importAbbrechen);
    // The file dialog opens once the grid has finished with the key or the double-click.
    connect(zuordnung_, &QListWidget::itemActivated, this,
            [this] { QTimer::singleShot(0, andereDateiKnopf_, &QPushButton::click); });
    connect(deckname_, &QLineEdit::returnPressed, importStartenKnopf_, &QPushButton::click);
    ui::clickButtonsOnKeys(zuordnung_, {{QKeySequence(QKeySequence::Delete), ohneBildKnopf_}});
}

void Form_kartendeck::Form_Load()
{
    listeFuellen();
    decks_->setFocus();
}

// ---------------------------------------------------------------- the list of decks

void Form_kartendeck::listeFuellen(const QString& auswahl)
{
    const QString inGebrauch = kartendeck::imGebrauch();
    const QString gewaehlt = auswahl.isEmpty() ? inGebrauch : auswahl;
    const QSignalBlocker stumm(decks_);
    decks_->clear();
    bool gefunden = inGebrauch == kartendeck::eingebautesDeck();
    const auto eintrag = [&](const QString& name, bool eingebaut, const QString& beschreibung) {
        auto* e = new QListWidgetItem(name, decks_);
        e->setData(datenName, name);
        e->setData(datenEingebaut, eingebaut);
        e->setToolTip(beschreibung);
        const bool an = name == inGebrauch;
        e->setIcon(markierung(decks_, an));
        QFont f = decks_->font();
        f.setBold(an);
        e->setFont(f);
        e->setData(Qt::AccessibleDescriptionRole, an ? QStringLiteral("in Gebrauch") : QString());
        if (name == gewaehlt)
            decks_->setCurrentItem(e);
        return e;
    };
    eintrag(kartendeck::eingebautesDeck(), true, QStringLiteral("Das eingebaute Kartendeck des Programms."));
    for (const kartendeck::Deck& d : kartendeck::auflisten()) {
        eintrag(d.name, false, bilderText(d));
        gefunden = gefunden || d.name == inGebrauch;
    }
    if (!decks_->currentItem())
        decks_->setCurrentRow(0);
    auswahlZeigen();
    if (!gefunden)
        hinweis_->setText(QStringLiteral("Das Kartendeck „%1“, das in Gebrauch war, gibt es nicht mehr; das Programm "
                                         "zeigt seine eigenen Bilder.")
                              .arg(inGebrauch));
}

void Form_kartendeck::auswahlZeigen()
{
    const QListWidgetItem* e = decks_->currentItem();
    const bool eingebaut = !e || e->data(datenEingebaut).toBool();
    const QString name = e ? e->data(datenName).toString() : QString();
    verwendenKnopf_->setEnabled(e && name != kartendeck::imGebrauch());
    umbenennenKnopf_->setEnabled(!eingebaut);
    loeschenKnopf_->setEnabled(!eingebaut);
    if (e)
        hinweis_->setText(e->toolTip());
}

void Form_kartendeck::deckVerwenden()
{
    const QListWidgetItem* e = decks_->currentItem();
    if (!e)
        return;
    const QString name = e->data(datenName).toString();
    if (name == kartendeck::imGebrauch())
        return;
    const ui::Result<> gespeichert = kartendeck::verwenden(name);
    listeFuellen(name);
    emit deckGewechselt();
    ui::orThrow(gespeichert);
}

void Form_kartendeck::umbenennen()
{
    QListWidgetItem* e = decks_->currentItem();
    if (!e || e->data(datenEingebaut).toBool())
        return;
    umbenanntVon_ = e->data(datenName).toString();
    neuerName_ = umbenanntVon_;
    {
        const QSignalBlocker stumm(decks_);
        e->setFlags(e->flags() | Qt::ItemIsEditable);
    }
    umbenennenLaeuft_ = true;
    decks_->editItem(e);
}

void Form_kartendeck::nameUebernehmen()
{
    // Escape left the name as it was, Enter handed over a new one; either way the list
    // shows the decks as they now are.
    if (!umbenennenLaeuft_)
        return;
    umbenennenLaeuft_ = false;
    const QString alt = umbenanntVon_;
    const QString neu = neuerName_.trimmed();
    if (neu == alt) {
        listeFuellen(alt);
        return;
    }
    QStringList vergeben;
    for (const kartendeck::Deck& d : kartendeck::auflisten())
        if (d.name != alt)
            vergeben << d.name;
    if (const QString fehler = kartendeck::namensfehler(neu, vergeben); !fehler.isEmpty()) {
        listeFuellen(alt);
        plattform_.messages->show(ui::MessageBoxes::Icon::Information, QStringLiteral("velmora"),
                                  QStringLiteral("Das Kartendeck behält seinen Namen „%1“.\n\n%2").arg(alt, fehler));
        return;
    }
    const ui::Result<> umbenannt = kartendeck::umbenennen(alt, neu);
    listeFuellen(umbenannt ? neu : alt);
    ui::orThrow(umbenannt);
}

void Form_kartendeck::loeschen()
{
    const QListWidgetItem* e = decks_->currentItem();
    if (!e || e->data(datenEingebaut).toBool())
        return;
    const QString name = e->data(datenName).toString();
    if (plattform_.messages->ask(QStringLiteral("Abfrage"),
                                 QStringLiteral("Das Kartendeck „%1“ löschen?\r\n\r\nEs kommt in den Papierkorb des "
                                                "Desktops, aus dem ein Dateimanager es zurückholt.")
                                     .arg(name),
                                 ui::Answer::No)
        == ui::Answer::No)
        return;
    const bool warInGebrauch = kartendeck::imGebrauch() == name;
    const ui::Result<> geloescht = kartendeck::loeschen(name, plattform_.clock->now());
    listeFuellen();
    if (warInGebrauch && kartendeck::imGebrauch() != name)
        emit deckGewechselt();
    ui::orThrow(geloescht);
}

// ---------------------------------------------------------------- the import

void Form_kartendeck::importieren()
{
    const std::optional<QString> gewaehlt =
        plattform_.files->folderName(QDir::homePath(), QStringLiteral("Ordner mit den Bildern des Decks wählen"));
    if (!gewaehlt)
        return;
    const QList<deckbilder::Quelldatei> liste = ui::orThrow(deckbilder::auflisten(*gewaehlt));
    if (liste.isEmpty()) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Information, QStringLiteral("velmora"),
                                  QStringLiteral("Im Ordner „%1“ liegen keine Bilder (PNG, JPEG, GIF oder WebP).")
                                      .arg(QDir::toNativeSeparators(*gewaehlt)));
        return;
    }
    ordner_ = *gewaehlt;
    dateien_ = liste;
    quelle_.fill(std::nullopt);
    vonHand_.fill(false);
    vorschauen_.clear();
    delete vorschaubilder_;
    vorschaubilder_ = new Vorschaubilder(vorschauRahmen * devicePixelRatio(), this);
    connect(vorschaubilder_, &Vorschaubilder::fertig, this, &Form_kartendeck::vorschauAngekommen);

    QStringList namen;
    for (const deckbilder::Quelldatei& d : std::as_const(dateien_))
        namen << d.name;
    vermutet_ = deckzuordnung::vermuten(namen);
    quellordner_->setText(
        QStringLiteral("Bilder aus „%1“: %2 Dateien.").arg(QDir::toNativeSeparators(ordner_)).arg(dateien_.size()));
    traditionHinweis_->setText(
        QStringLiteral("Nach den Dateinamen vermutlich %1. Die Bilder bekommen die Namen und Bedeutungen dieses "
                       "Programms: Stärke wird 11. Kraft, Gerechtigkeit und Ausgleichung 8. Ausgleichung, Page und "
                       "Princess die Prinzessin, Knight in Rider–Waite der Prinz, King und der Knight in Thoth der "
                       "Ritter.")
            .arg(vermutet_ == Tradition::Thoth ? QStringLiteral("Thoth") : QStringLiteral("Rider–Waite")));
    zuordnung_->clear();
    for (const int bild : gridFolge()) {
        auto* e = new QListWidgetItem(zuordnung_);
        e->setData(datenBild, bild);
    }
    {
        const QSignalBlocker a(riderWaite_), b(thoth_);
        (vermutet_ == Tradition::Thoth ? thoth_ : riderWaite_)->setChecked(true);
    }
    traditionGewaehlt(vermutet_);
    deckname_->setText(vorgeschlagenerName());
    importHinweis_->clear();
    fortschritt_->setVisible(false);
    importSperren(false);
    zuordnung_->setCurrentRow(0);
    seiten_->setCurrentIndex(1);
    zuordnung_->setFocus();
}

QString Form_kartendeck::vorgeschlagenerName() const
{
    QString name;
    for (const QChar z : QFileInfo(ordner_).fileName())
        if (z.category() != QChar::Other_Control && z != u'/' && z != u'\\')
            name += z;
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed().left(kartendeck::hoechsteNamenslaenge - 3).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Mein Kartendeck");
    QStringList vergeben;
    for (const kartendeck::Deck& d : kartendeck::auflisten())
        vergeben << d.name;
    QString vorschlag = name;
    for (int n = 2; !kartendeck::namensfehler(vorschlag, vergeben).isEmpty() && n < 100; ++n)
        vorschlag = name + QStringLiteral(" %1").arg(n);
    return vorschlag;
}

void Form_kartendeck::traditionGewaehlt(Tradition tradition)
{
    QStringList namen;
    for (const deckbilder::Quelldatei& d : std::as_const(dateien_))
        namen << d.name;
    const deckzuordnung::Zuordnung z = deckzuordnung::zuordnen(namen, tradition);
    for (int b = 0; b < deckzuordnung::anzahlBilder; ++b) {
        if (vonHand_[b])
            continue;
        if (z.datei[b] >= 0)
            quelle_[b] = dateien_[z.datei[b]];
        else
            quelle_[b].reset();
    }
    uebrig_ = z.uebrig;
    zuordnungZeigen();
}

kartennamen::Tradition Form_kartendeck::tradition() const
{
    return thoth_->isChecked() ? Tradition::Thoth : Tradition::RiderWaite;
}

void Form_kartendeck::zuordnungZeigen()
{
    for (int b = 0; b < deckzuordnung::anzahlBilder; ++b)
        eintragZeigen(b);
    fehlendeZeigen();
    if (uebrig_.isEmpty()) {
        uebrige_->clear();
    } else {
        QStringList namen;
        for (qsizetype i = 0; i < uebrig_.size() && i < 5; ++i)
            namen << dateien_[uebrig_[i]].name;
        QString text = uebrig_.size() == 1 ? QStringLiteral("Eine Datei gehört zu keiner Karte: ")
                                           : QStringLiteral("%1 Dateien gehören zu keiner Karte: ").arg(uebrig_.size());
        text += namen.join(QStringLiteral(", ")) + (uebrig_.size() > 5 ? QStringLiteral(" …") : QStringLiteral("."));
        uebrige_->setText(text);
    }
}

void Form_kartendeck::eintragZeigen(int bild)
{
    QListWidgetItem* e = nullptr;
    for (int i = 0; i < zuordnung_->count() && !e; ++i)
        if (zuordnung_->item(i)->data(datenBild).toInt() == bild)
            e = zuordnung_->item(i);
    if (!e)
        return;
    const qreal ratio = devicePixelRatio();
    QImage vorschau;
    QString zeile;
    QString fehler;
    if (const std::optional<deckbilder::Quelldatei>& q = quelle_[bild]) {
        zeile = q->name;
        const auto it = vorschauen_.constFind(q->pfad);
        if (it == vorschauen_.cend()) {
            vorschauen_.insert(q->pfad, Vorschau{});
            vorschaubilder_->anfordern(bild, q->pfad);
        } else {
            vorschau = it->bild;
            fehler = it->fehler;
        }
    } else {
        zeile = QStringLiteral("eingebautes Bild");
    }
    if (vorschau.isNull() && (!quelle_[bild] || !fehler.isEmpty())) {
        if (eingebaut_[bild].isNull()) {
            const kartendeck::Kartenbild art =
                bild == deckzuordnung::rueckseite ? kartendeck::rueckseite() : kartendeck::grossesBild(bild);
            if (const ui::Result<QPixmap> p =
                    ui::loadPicture(kartendeck::bildpfad(anwendungsordner_, kartendeck::eingebautesDeck(), art), ratio))
                eingebaut_[bild] = deckbilder::einpassen(p->toImage(), vorschauRahmen * ratio);
        }
        vorschau = eingebaut_[bild];
    }
    if (vorschau.isNull()) {
        // Still on its way: an empty frame of the same size keeps the grid in place.
        vorschau = QImage(vorschauRahmen * ratio, QImage::Format_ARGB32_Premultiplied);
        vorschau.fill(Qt::transparent);
    }
    QPixmap p = QPixmap::fromImage(vorschau);
    p.setDevicePixelRatio(ratio);
    e->setIcon(QIcon(p));
    if (!fehler.isEmpty())
        zeile = QStringLiteral("unlesbar: ") + zeile;
    e->setText(bildname(bild) + QLatin1Char('\n') + zeile);
    e->setToolTip(fehler.isEmpty()
                      ? bildname(bild) + QStringLiteral(": ") + zeile
                      : bildname(bild) + QStringLiteral(": ") + quelle_[bild]->name + QStringLiteral(" – ") + fehler);
}

void Form_kartendeck::fehlendeZeigen()
{
    fehlende_->clear();
    for (const int bild : gridFolge()) {
        const std::optional<deckbilder::Quelldatei>& q = quelle_[bild];
        if (!q) {
            fehlende_->addItem(bildname(bild));
            continue;
        }
        const auto it = vorschauen_.constFind(q->pfad);
        if (it != vorschauen_.cend() && !it->fehler.isEmpty())
            fehlende_->addItem(bildname(bild) + QStringLiteral(" – ") + q->name + QStringLiteral(": ") + it->fehler);
    }
}

void Form_kartendeck::vorschauAngekommen(int, const QByteArray& pfad, const QImage& vorschau, const QString& fehler)
{
    vorschauen_.insert(pfad, Vorschau{vorschau, fehler});
    bool geaendert = false;
    for (int b = 0; b < deckzuordnung::anzahlBilder; ++b)
        if (quelle_[b] && quelle_[b]->pfad == pfad) {
            eintragZeigen(b);
            geaendert = true;
        }
    if (geaendert && !fehler.isEmpty())
        fehlendeZeigen();
}

int Form_kartendeck::gewaehltesBild() const
{
    const QListWidgetItem* e = zuordnung_->currentItem();
    return e ? e->data(datenBild).toInt() : -1;
}

void Form_kartendeck::andereDateiWaehlen()
{
    const int bild = gewaehltesBild();
    if (bild < 0 || importiertNoch())
        return;
    const std::optional<QString> datei = plattform_.files->openFileName(ordner_, deckbilder::dateimuster());
    if (!datei)
        return;
    quelle_[bild] = deckbilder::Quelldatei{QFileInfo(*datei).fileName(), QFile::encodeName(*datei)};
    vonHand_[bild] = true;
    eintragZeigen(bild);
    fehlendeZeigen();
}

void Form_kartendeck::ohneBildSetzen()
{
    const int bild = gewaehltesBild();
    if (bild < 0 || importiertNoch())
        return;
    quelle_[bild].reset();
    vonHand_[bild] = true;
    eintragZeigen(bild);
    fehlendeZeigen();
}

void Form_kartendeck::importStarten()
{
    if (importiertNoch())
        return;
    const QString name = deckname_->text().trimmed();
    deckname_->setText(name);
    QStringList vergeben;
    for (const kartendeck::Deck& d : kartendeck::auflisten())
        vergeben << d.name;
    if (const QString fehler = kartendeck::namensfehler(name, vergeben); !fehler.isEmpty()) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Information, QStringLiteral("velmora"), fehler);
        deckname_->setFocus();
        return;
    }
    Deckimport::Auftrag auftrag;
    auftrag.name = name;
    auftrag.tradition = tradition();
    bool etwas = false;
    for (int b = 0; b < deckzuordnung::anzahlBilder; ++b)
        if (quelle_[b]) {
            auftrag.quellen[b] = quelle_[b]->pfad;
            etwas = true;
        }
    if (!etwas) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Information, QStringLiteral("velmora"),
                                  QStringLiteral("Keiner Karte ist ein Bild zugeordnet; so gäbe das Deck nur die "
                                                 "eingebauten Bilder."));
        return;
    }
    auto* import = new Deckimport(auftrag, this);
    if (const ui::Result<> begonnen = import->starten(); !begonnen) {
        delete import;
        ui::orThrow(begonnen);
    }
    import_ = import;
    connect(import_, &Deckimport::fortschritt, this, [this](int fertig, int gesamt) {
        fortschritt_->setRange(0, gesamt);
        fortschritt_->setValue(fertig);
    });
    ui::connectGuarded(import_, &Deckimport::beendet, this, *plattform_.messages,
                       [this](const Deckimport::Ergebnis& e) { importBeendet(e); });
    fortschritt_->setRange(0, 0);
    fortschritt_->setValue(0);
    fortschritt_->setVisible(true);
    importHinweis_->setText(QStringLiteral("Die Bilder werden übernommen …"));
    importSperren(true);
}

void Form_kartendeck::importSperren(bool sperren)
{
    for (QWidget* w : std::initializer_list<QWidget*>{riderWaite_, thoth_, zuordnung_, andereDateiKnopf_,
                                                      ohneBildKnopf_, deckname_, importStartenKnopf_})
        w->setEnabled(!sperren);
    if (sperren)
        abbrechenKnopf_->setFocus();
}

void Form_kartendeck::importAbbrechen()
{
    if (importiertNoch()) {
        import_->abbrechen();
        importHinweis_->setText(QStringLiteral("Der Import wird abgebrochen …"));
        return;
    }
    delete vorschaubilder_;
    vorschaubilder_ = nullptr;
    seiten_->setCurrentIndex(0);
    listeFuellen();
    decks_->setFocus();
}

void Form_kartendeck::importBeendet(const Deckimport::Ergebnis& ergebnis)
{
    Deckimport* fertig = import_;
    import_ = nullptr;
    fertig->deleteLater();
    fortschritt_->setVisible(false);
    importSperren(false);
    switch (ergebnis.art) {
    case Deckimport::Ergebnis::Art::Abgebrochen:
        importHinweis_->setText(QStringLiteral("Abgebrochen; es wurde nichts gespeichert."));
        importStartenKnopf_->setFocus();
        return;
    case Deckimport::Ergebnis::Art::Gescheitert:
        importHinweis_->setText(QStringLiteral("Der Import ist gescheitert; es wurde nichts gespeichert."));
        importStartenKnopf_->setFocus();
        ui::reportError(*plattform_.messages, ergebnis.fehler);
        return;
    case Deckimport::Ergebnis::Art::Fertig: break;
    }
    const QString name = deckname_->text();
    delete vorschaubilder_;
    vorschaubilder_ = nullptr;
    seiten_->setCurrentIndex(0);
    listeFuellen(name);
    QString text = QStringLiteral("„%1“ ist importiert. ").arg(name) + hinweis_->text();
    if (!ergebnis.unlesbar.isEmpty()) {
        QStringList namen;
        for (const auto& [bild, fehler] : ergebnis.unlesbar)
            namen << bildname(bild);
        text += QStringLiteral(" Nicht lesbar waren die Bilder für: ") + namen.join(QStringLiteral(", "))
                + QStringLiteral("; dort steht das eingebaute Bild.");
    }
    hinweis_->setText(text);
    decks_->setFocus();
}

bool Form_kartendeck::importiertNoch() const { return import_ != nullptr; }
bool Form_kartendeck::laedtVorschau() const { return vorschaubilder_ && vorschaubilder_->beschaeftigt(); }
bool Form_kartendeck::zeigtImport() const { return seiten_->currentIndex() == 1; }

QString Form_kartendeck::dateiFuer(int bild) const
{
    if (bild < 0 || bild >= deckzuordnung::anzahlBilder || !quelle_[bild])
        return {};
    return quelle_[bild]->name;
}
