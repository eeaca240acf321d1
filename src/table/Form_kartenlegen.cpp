#include "table/Form_kartenlegen.h"

#include "catalogue/Kartendeck.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legemuster.h"
#include "catalogue/Textzeilen.h"
#include "table/Fokusrahmen.h"
#include "table/KartenZiehen.h"
#include "table/Kartenfolge.h"
#include "table/Positionsrahmen.h"
#include "ui/AppError.h"
#include "ui/ErrorReport.h"
#include "ui/FileRead.h"
#include "ui/Fonts.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"
#include "ui/SubWindow.h"
#include "ui/Twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

const QColor tischgrau = Tischkarte::grau();
const QColor dunkelrot(192, 0, 0);

using ui::arial;

// The control's geometry from twips, relative to its parent.
void platzieren(QWidget* w, double links, double oben, double breite, double hoehe)
{
    w->setGeometry(twips::rectToPixels(links, oben, breite, hoehe));
}

// Frames show their caption in dark red; what they hold keeps the table's own
// text colour and font rather than inheriting the caption's.
QPalette tischpalette()
{
    QPalette p;
    p.setColor(QPalette::Window, tischgrau);
    p.setColor(QPalette::Button, tischgrau);
    // Set explicitly, so that a frame's red caption colour does not reach its contents.
    for (QPalette::ColorRole rolle : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(rolle, p.color(rolle));
    return p;
}

// A control's name, place and font, as every control on the table gets them.
template <class Steuerelement>
Steuerelement* einrichten(Steuerelement* w, const char* name, double links, double oben, double breite, double hoehe,
                          const QFont& schrift)
{
    w->setObjectName(QLatin1String(name));
    platzieren(w, links, oben, breite, hoehe);
    w->setFont(schrift);
    return w;
}

// A group frame that paints itself in bands of a few rows, each clipped to its own
// rows, so every pixel is drawn once and exactly as in one pass. The style
// stretches a small picture over the whole frame, and Qt hands any such fill of
// more rows to its thread pool: two threads started during the first paint, and
// the paint waiting on them while the X server has the other core.
class Gruppenrahmen : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        QStylePainter maler(this);
        constexpr int zeilenJeBand = 32;
        const QRect bereich = event->rect();
        for (int y = bereich.top(); y <= bereich.bottom(); y += zeilenJeBand) {
            maler.setClipRect(QRect(bereich.left(), y, bereich.width(), zeilenJeBand) & bereich);
            maler.drawComplexControl(QStyle::CC_GroupBox, option);
        }
    }
};

QGroupBox* gruppenrahmen(QWidget* tisch, const char* name, const QString& titel, double links)
{
    auto* g = einrichten(new Gruppenrahmen(titel, tisch), name, links, 6240, 2895, 4695, arial(9.75, true));
    QPalette p = tischpalette();
    p.setColor(QPalette::WindowText, dunkelrot);
    p.setColor(QPalette::Text, dunkelrot);
    g->setPalette(p);
    g->setAutoFillBackground(true);
    return g;
}

QPushButton* knopf(QWidget* rahmen, const char* name, const QString& text, double links)
{
    auto* b = einrichten(new QPushButton(text, rahmen), name, links, 4080, 1095, 375, arial(9, true));
    b->setPalette(tischpalette());
    return b;
}

} // namespace

Form_kartenlegen::Form_kartenlegen(QString anwendungsordner, ui::Platform& plattform)
    : anwendungsordner_(std::move(anwendungsordner)), plattform_(plattform)
{
    setObjectName(QStringLiteral("Form_kartenlegen"));
    setWindowTitle(QStringLiteral("Tarot Kartenlegen"));
    setAccessibleName(QStringLiteral("Kartentisch"));
    setFixedSize(twips::toPixels(12555), twips::toPixels(11070));
    setPalette(tischpalette());
    setAutoFillBackground(true);

    // Creation order is stacking order: the patterns beneath, then the cards from
    // the bottom up, then the two group frames over everything. It is also the Tab
    // order, and there the deck comes after the legend: the legend's frame is made
    // before the cards and raised above them afterwards.
    musterAnlegen();
    legendeAnlegen();
    kartenAnlegen();
    legendeRahmen_->raise();
    auswahlAnlegen();
    ziehen_ = std::make_unique<KartenZiehen>(*this);
    fokusrahmen_ = new Fokusrahmen(this);

    kartenmenue_ = new QMenu(this);
    kartenmenue_->setObjectName(QStringLiteral("kartenmenue"));
    umgekehrtEintrag_ = kartenmenue_->addAction(QStringLiteral("Umgekehrt"));
    umgekehrtEintrag_->setObjectName(QStringLiteral("umgekehrt"));
    umgekehrtEintrag_->setCheckable(true);
    ui::connectGuarded(umgekehrtEintrag_, &QAction::triggered, this, *plattform_.messages, [this] {
        if (menueKarte_ != 0 && umkehrbar(menueKarte_))
            karteUmkehren(menueKarte_);
    });
}

Form_kartenlegen::~Form_kartenlegen() = default;

Qt::WindowFlags Form_kartenlegen::fensterArt() { return ui::fixedSubWindowFlags(); }

template <class Handler> void Form_kartenlegen::geschuetzt(Handler&& handler)
{
    ui::guarded(*plattform_.messages, std::forward<Handler>(handler));
}

void Form_kartenlegen::verbinden(QAbstractButton* knopf, std::function<void()> handler)
{
    ui::connectGuarded(knopf, &QAbstractButton::clicked, this, *plattform_.messages, std::move(handler));
}

void Form_kartenlegen::musterAnlegen()
{
    // pos10 … pos20 and their labels wait hidden for an own spread; the seven patterns
    // never show them.
    for (int k = 1; k <= legemuster::hoechstePositionen; ++k) {
        positionsrahmen_[k] = new Positionsrahmen(this);
        positionsrahmen_[k]->setObjectName(QStringLiteral("pos%1").arg(k));
        positionsrahmen_[k]->setAccessibleName(QStringLiteral("Position %1").arg(k));
        if (k > legemuster::positionen)
            positionsrahmen_[k]->hide();
    }
    for (int k = 1; k <= legemuster::hoechstePositionen; ++k) {
        nummern_[k] = new QLabel(QString::number(k), this);
        nummern_[k]->setObjectName(QStringLiteral("num%1").arg(k));
        nummern_[k]->setAlignment(Qt::AlignCenter);
        nummern_[k]->setFont(arial(12, true));
        nummern_[k]->setAutoFillBackground(false);
        if (k > legemuster::positionen)
            nummern_[k]->hide();
    }
    eingebauteRahmenHerstellen();
}

void Form_kartenlegen::eingebauteRahmenHerstellen()
{
    for (int k = 1; k <= legemuster::hoechstePositionen; ++k) {
        if (k > legemuster::positionen) {
            positionsrahmen_[k]->hide();
            nummern_[k]->hide();
            continue;
        }
        const legemuster::Platz platz = legemuster::platz(k);
        platzieren(positionsrahmen_[k], platz.links, platz.oben, legemuster::rahmenBreite, legemuster::rahmenHoehe);
        platzieren(nummern_[k], platz.links, platz.oben + legemuster::nummerAbstand, legemuster::rahmenBreite,
                   legemuster::nummerHoehe);
        // num8 and num9 keep their own numbers in every pattern; an own spread may have left others.
        if (k > 7)
            nummern_[k]->setText(QString::number(k));
    }
}

void Form_kartenlegen::kartenAnlegen()
{
    // Pic1 at the bottom up to Pic74, then Pic78 up to Pic75 on top.
    auto anlegen = [this](int n) {
        karten_[n] = new Tischkarte(n, *this, this);
        karten_[n]->resize(twips::toPixels(Tischkarte::breite), twips::toPixels(Tischkarte::hoehe));
    };
    for (int n = 1; n <= 74; ++n)
        anlegen(n);
    for (int n = 78; n >= 75; --n)
        anlegen(n);
    // The deck is one stop in the Tab order: only the card whose turn it is takes the Tab focus.
    karten_[tabKarte_]->setFocusPolicy(Qt::TabFocus);

    // The grid they stand in until the first scatter.
    for (int n = 1; n <= katalog::anzahlKarten; ++n) {
        int zeile = (n - 1) / 14;
        int spalte = (n - 1) % 14;
        if (n >= 71 && n <= 74) {
            zeile = 5;
            spalte = n - 71;
        } else if (n >= 75) {
            zeile = 5;
            spalte = n - 65;
        }
        karten_[n]->moveTwips(240 + 840 * spalte, 360 + 720 * zeile);
    }
}

void Form_kartenlegen::legendeAnlegen()
{
    legendeRahmen_ = gruppenrahmen(this, "Frame1", QStringLiteral("Legende"), 120);
    legendeFeld_ = new RichTextBox(legendeRahmen_);
    legendeFeld_->setObjectName(QStringLiteral("legende"));
    legendeFeld_->setAccessibleName(QStringLiteral("Legende"));
    legendeFeld_->setTwipsPerUnit(1);
    platzieren(legendeFeld_, 120, 360, 2655, 4215);
    legendeFeld_->setFont(arial(9.75, false));
    legendeFeld_->document()->setDefaultFont(arial(9.75, false));
    QPalette p = tischpalette();
    p.setColor(QPalette::Base, tischgrau);
    legendeFeld_->setPalette(p);
    legendeFeld_->setReadOnly(true);
}

void Form_kartenlegen::auswahlAnlegen()
{
    musterRahmen_ = gruppenrahmen(this, "Frame2", QStringLiteral("Legemuster"), 9480);
    musterGruppe_ = new QButtonGroup(musterRahmen_);
    musterGruppe_->setExclusive(true);
    for (int n = 1; n <= legemuster::anzahl; ++n) {
        musterKnoepfe_[n] = new QRadioButton(QStringLiteral("opt%1").arg(n), musterRahmen_);
        musterKnoepfe_[n]->setObjectName(QStringLiteral("Option%1").arg(n));
        platzieren(musterKnoepfe_[n], 240, 480 * n, 2415, 255);
        musterKnoepfe_[n]->setFont(arial(9, true));
        musterKnoepfe_[n]->setPalette(tischpalette());
        musterGruppe_->addButton(musterKnoepfe_[n], n);
        // A click on the button already selected toggles nothing and still shows its
        // pattern afresh; a click that selects it is left to the group below, once.
        QRadioButton* knopf = musterKnoepfe_[n];
        connect(knopf, &QAbstractButton::pressed, this, [this, knopf] { klickAufGewaehlten_ = knopf->isChecked(); });
        verbinden(knopf, [this, n] {
            if (klickAufGewaehlten_)
                legemusterGewaehlt(n);
        });
    }
    // However a button becomes selected (mouse, keyboard, a screen reader's action or
    // code), the table shows its pattern.
    ui::connectGuarded(musterGruppe_, &QButtonGroup::idToggled, this, *plattform_.messages, [this](int n, bool an) {
        if (an && !musterSelbstGesetzt_)
            legemusterGewaehlt(n);
    });
    connect(musterGruppe_, &QButtonGroup::idToggled, this, [this](int, bool an) {
        if (an)
            musterTabstopSetzen();
    });
    mischenKnopf_ = knopf(musterRahmen_, "Com_mischen", QStringLiteral("MISCHEN"), 240);
    mischenKnopf_->setToolTip(QStringLiteral("Alle Karten verdecken und neu verteilen"));
    editorKnopf_ = knopf(musterRahmen_, "Com_editor", QStringLiteral("EDITOR"), 1560);
    editorKnopf_->setToolTip(QStringLiteral("Die Vorlage des Legemusters im Editor öffnen"));
    verbinden(mischenKnopf_, [this] { mischen(); });
    verbinden(editorKnopf_, [this] { vorlageAnfordern(); });
}

void Form_kartenlegen::musterTabstopSetzen()
{
    // Tab enters the patterns at the selected one, as in any group of radio buttons;
    // the arrows walk on from there. Qt itself moves the Tab stop only to the button
    // that last had the focus, which may be one the user never selected.
    const QAbstractButton* gewaehlt = musterGruppe_->checkedButton();
    for (int n = 1; n <= legemuster::anzahl; ++n)
        musterKnoepfe_[n]->setFocusPolicy(!gewaehlt || musterKnoepfe_[n] == gewaehlt ? Qt::StrongFocus
                                                                                     : Qt::ClickFocus);
}

// ---------------------------------------------------------------- load and size

void Form_kartenlegen::Form_Load()
{
    karten_verdecken();
    if (QMdiSubWindow* rahmen = ui::subWindowOf(this); rahmen && startLinks_)
        rahmen->move(twips::toPixels(startLinks_()), 0);
    karten_verteilen();
    legemuster_auslosen();
    optionen_laden();
}

double Form_kartenlegen::breiteTwips() const
{
    const QWidget* rahmen = ui::subWindowOf(this);
    return twips::fromPixels(rahmen ? rahmen->width() : width());
}

double Form_kartenlegen::hoeheTwips() const
{
    const QWidget* rahmen = ui::subWindowOf(this);
    return twips::fromPixels(rahmen ? rahmen->height() : height());
}

// ---------------------------------------------------------------- the deck

void Form_kartenlegen::karten_verdecken()
{
    // One picture for the whole deck, its pixels shared by every card.
    const QPixmap ruecken =
        ui::orThrow(kartendeck::bildLaden(anwendungsordner_, kartendeck::rueckseite(), devicePixelRatio(), &bilder_));
    for (int n = 1; n <= katalog::anzahlKarten; ++n)
        karten_[n]->zeigeRueckseite(ruecken);
}

void Form_kartenlegen::karten_verteilen()
{
    plattform_.random->reseedFromClock();
    for (int n = 1; n <= katalog::anzahlKarten; ++n) {
        // Upright first: the scatter's place is that of an upright card's corner.
        karten_[n]->setQuer(false);
        const QPointF platz = streuplatz();
        karten_[n]->moveTwips(platz.x(), platz.y());
        streuorte_[std::size_t(n)] = platz;
    }
    stapelOrdnen();
    // The orientations come after the places, so that a scatter lies the same with
    // reversed cards as without; without them nothing more is drawn.
    for (int n = 1; n <= katalog::anzahlKarten; ++n)
        karten_[n]->setUmgekehrt(umgekehrteKarten_ && plattform_.random->next() < 0.5);
    tabKarteAusDerStreuungWaehlen();
}

void Form_kartenlegen::tabKarteAusDerStreuungWaehlen()
{
    // The first card in reading order: the one the scatter put nearest the table's top
    // edge, of equally high ones the leftmost, and of cards on the very same place the
    // one on top of the stack. So a keyboard's reading starts as random as the shuffle.
    const Tischkarte* erste = nullptr;
    const QObjectList& kinder = children(); // creation order is stacking order
    for (auto it = kinder.crbegin(); it != kinder.crend(); ++it) {
        const auto* karte = dynamic_cast<const Tischkarte*>(*it);
        if (karte
            && (!erste
                || std::pair(karte->topTwips(), karte->leftTwips()) < std::pair(erste->topTwips(), erste->leftTwips())))
            erste = karte;
    }
    if (!erste || erste->nummer() == tabKarte_)
        return;
    karten_[tabKarte_]->setFocusPolicy(Qt::NoFocus);
    tabKarte_ = erste->nummer();
    karten_[tabKarte_]->setFocusPolicy(Qt::TabFocus);
}

void Form_kartenlegen::tabKarteFokussieren() { karten_[tabKarte_]->setFocus(Qt::TabFocusReason); }

QPointF Form_kartenlegen::streuplatz()
{
    // The band above the positions, so that a scattered card never lies on one.
    ui::RandomSource& zufall = *plattform_.random;
    const auto ziehen = [&]() -> QPointF {
        const double links = (breiteTwips() - 1000 - 100 + 1) * zufall.next() + 100;
        const double oben = (hoeheTwips() - 7000 - 100 + 1) * zufall.next() + 100;
        return {links, oben};
    };
    QPointF platz = ziehen();
    if (!eigenesMuster_)
        return platz;
    // An own spread may reach into the band, and a card scattered onto one of its positions
    // would be taken for one laid there. A spread that leaves no room keeps the last draw.
    constexpr int versuche = 100;
    for (int i = 1; i < versuche && beruehrtPosition(QRectF(platz, QSizeF(Tischkarte::breite, Tischkarte::hoehe))); ++i)
        platz = ziehen();
    return platz;
}

bool Form_kartenlegen::beruehrtPosition(const QRectF& karte) const
{
    if (!eigenesMuster_)
        return false;
    return std::any_of(eigenesMuster_->positionen.cbegin(), eigenesMuster_->positionen.cend(),
                       [&](const legemuster::Position& p) {
                           return karte.intersects(p.rahmen()) || karte.intersects(p.nummernfeld());
                       });
}

void Form_kartenlegen::gestreuteVonPositionenNehmen()
{
    for (int n = 1; n <= katalog::anzahlKarten; ++n) {
        const Tischkarte& karte = *karten_[n];
        if (QPointF(karte.leftTwips(), karte.topTwips()) != streuorte_[std::size_t(n)] || karte.quer()
            || !beruehrtPosition(QRectF(karte.leftTwips(), karte.topTwips(), twips::fromPixels(karte.width()),
                                        twips::fromPixels(karte.height()))))
            continue;
        const QPointF platz = streuplatz();
        karten_[n]->moveTwips(platz.x(), platz.y());
        streuorte_[std::size_t(n)] = platz;
    }
}

void Form_kartenlegen::stapelOrdnen()
{
    // The deck's own order from the bottom up, then the cards lying across above it: a
    // crossing card lies on the one it crosses, as on a real table.
    std::vector<Tischkarte*> reihe;
    reihe.reserve(katalog::anzahlKarten);
    for (int n = 1; n <= 74; ++n)
        reihe.push_back(karten_[n]);
    for (int n = 78; n >= 75; --n)
        reihe.push_back(karten_[n]);
    std::stable_partition(reihe.begin(), reihe.end(), [](const Tischkarte* k) { return !k->quer(); });
    // Nothing to do while the cards already lie so, which is always the case without crossing cards.
    std::vector<const QObject*> jetzt;
    jetzt.reserve(reihe.size());
    for (const QObject* kind : children())
        if (dynamic_cast<const Tischkarte*>(kind))
            jetzt.push_back(kind);
    if (std::equal(jetzt.cbegin(), jetzt.cend(), reihe.cbegin(), reihe.cend()))
        return;
    QWidget* darueber = legendeRahmen_; // the first control above the deck
    for (auto it = reihe.rbegin(); it != reihe.rend(); ++it) {
        (*it)->stackUnder(darueber);
        darueber = *it;
    }
}

void Form_kartenlegen::mischen()
{
    karten_verdecken();
    karten_verteilen();
}

void Form_kartenlegen::karte_aufdecken(int n)
{
    karten_[n]->zeigeVorderseite(ui::orThrow(kartendeck::bildLaden(anwendungsordner_, kartendeck::kleinesBild(n),
                                                                   karten_[n]->devicePixelRatio(), &bilder_)));
    emit karteAufgedeckt(n, karten_[n]->umgekehrt());
}

bool Form_kartenlegen::umkehrbar(int n) const
{
    return karten_[n]->offen() && (umgekehrteKarten_ || karten_[n]->umgekehrt());
}

void Form_kartenlegen::karteUmkehren(int n)
{
    Tischkarte& karte = *karten_[n];
    if (!karte.offen())
        return;
    karte.setUmgekehrt(!karte.umgekehrt());
    emit karteAufgedeckt(n, karte.umgekehrt());
}

void Form_kartenlegen::karteKontextmenue(Tischkarte& karte, QPoint bildschirmPunkt)
{
    // Only what can be done: a face-down card, or one while reversed cards are not in
    // play, has no menu.
    if (!umkehrbar(karte.nummer()))
        return;
    menueKarte_ = karte.nummer();
    umgekehrtEintrag_->setChecked(karte.umgekehrt());
    kartenmenue_->popup(bildschirmPunkt, umgekehrtEintrag_);
}

// ---------------------------------------------------------------- moving and turning

void Form_kartenlegen::ziehmodusAutomatisch(int n) { karten_[n]->setDragMode(Tischkarte::Ziehmodus::Automatisch); }

void Form_kartenlegen::ziehmodusManuell(int n) { karten_[n]->setDragMode(Tischkarte::Ziehmodus::Manuell); }

void Form_kartenlegen::karteAufdeckenPerDoppelklick(int n) { karte_aufdecken(n); }

void Form_kartenlegen::karteHinlegen(int gezogeneKarte, double x, double y, int position)
{
    const legemuster::Position* ziel = nullptr;
    if (eigenesMuster_)
        ziel = eigenesMuster_->position(position != 0 ? position : ablageposition(QPointF(x, y), gezogeneKarte));
    karteLegen(gezogeneKarte, QPointF(x, y), ziel && ziel->quer);
}

void Form_kartenlegen::karteLegen(int n, QPointF mitte, bool quer)
{
    Tischkarte& karte = *karten_[n];
    const bool gedreht = karte.quer() != quer;
    karte.setQuer(quer);
    // Half a table card's size, so that it lands with its centre on the point; across,
    // its width and height change places.
    const double breite = quer ? Tischkarte::hoehe : Tischkarte::breite;
    const double hoehe = quer ? Tischkarte::breite : Tischkarte::hoehe;
    karte.moveTwips(mitte.x() - breite / 2, mitte.y() - hoehe / 2);
    if (gedreht)
        stapelOrdnen();
}

void Form_kartenlegen::karteGedrueckt(Tischkarte& karte, QPointF tischPunkt) { ziehen_->beginnen(karte, tischPunkt); }

void Form_kartenlegen::karteGezogen(Tischkarte&, QPointF tischPunkt) { ziehen_->bewegen(tischPunkt); }

void Form_kartenlegen::karteFallengelassen(Tischkarte& karte, QPointF tischPunkt)
{
    ablegen(karte.nummer(), ziehen_->beenden(tischPunkt), tischPunkt);
}

void Form_kartenlegen::ablegen(int n, KartenZiehen::Ziel ziel, QPointF tischPunkt, int position)
{
    geschuetzt([&] {
        const QPointF punkt = tischPunkt * twips::fromPixels(1);
        if (ziel.art == KartenZiehen::Ziel::Art::Karte && ziel.karte != n && eigenesMuster_) {
            // Where an own spread's positions overlap (one across another), the card lying on
            // one of them must not keep a card from the other: a drop onto it at a point of a
            // free position that overlaps its own goes to the table.
            const int frei = position != 0 ? position : ablageposition(punkt, n);
            const int darunter = positionDerKarte(ziel.karte);
            const legemuster::Position* unter = eigenesMuster_->position(darunter);
            if (frei != 0 && darunter != 0 && darunter != frei && positionFrei(frei, n)
                && unter->rahmen().contains(punkt))
                ziel.art = KartenZiehen::Ziel::Art::Tisch;
        }
        switch (ziel.art) {
        case KartenZiehen::Ziel::Art::Tisch: karteHinlegen(n, punkt.x(), punkt.y(), position); break;
        case KartenZiehen::Ziel::Art::Karte: ziehmodusManuell(ziel.karte); break;
        case KartenZiehen::Ziel::Art::Nichts: break;
        }
    });
}

void Form_kartenlegen::karteLosgelassen(Tischkarte& karte)
{
    const int n = karte.nummer();
    geschuetzt([&] { ziehmodusAutomatisch(n); });
}

void Form_kartenlegen::karteDoppelgeklickt(Tischkarte& karte)
{
    const int n = karte.nummer();
    geschuetzt([&] { karteAufdeckenPerDoppelklick(n); });
}

// ---------------------------------------------------------------- the keyboard

bool Form_kartenlegen::karteTaste(Tischkarte& karte, int taste, Qt::KeyboardModifiers umschalt)
{
    const int n = karte.nummer();
    bool benutzt = false;
    geschuetzt([&] { benutzt = karteMitTasteBedienen(n, taste, umschalt); });
    return benutzt;
}

bool Form_kartenlegen::karteMitTasteBedienen(int n, int taste, Qt::KeyboardModifiers umschalt)
{
    using kartenfolge::Richtung;
    std::optional<Richtung> pfeil;
    switch (taste) {
    case Qt::Key_Left: pfeil = Richtung::Links; break;
    case Qt::Key_Right: pfeil = Richtung::Rechts; break;
    case Qt::Key_Up: pfeil = Richtung::Hoch; break;
    case Qt::Key_Down: pfeil = Richtung::Runter; break;
    default: break;
    }
    umschalt &= ~Qt::KeypadModifier;
    if (const int nummer = positionDerTaste(taste, umschalt)) {
        karteAufPosition(n, nummer);
        return true;
    }
    if (umschalt == Qt::ShiftModifier && pfeil) {
        const int rechts = *pfeil == Richtung::Rechts ? 1 : *pfeil == Richtung::Links ? -1 : 0;
        const int runter = *pfeil == Richtung::Runter ? 1 : *pfeil == Richtung::Hoch ? -1 : 0;
        karteSchieben(n, rechts, runter);
        return true;
    }
    if (umschalt != Qt::NoModifier)
        return false;
    if (pfeil) {
        fokusWeitergeben(n, *pfeil);
        return true;
    }
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter || taste == Qt::Key_Space) {
        // The double-click's own handler, so that a turn by key fails and reports alike.
        karteAufdeckenPerDoppelklick(n);
        return true;
    }
    if (taste == Qt::Key_U) {
        if (!umkehrbar(n))
            return false;
        karteUmkehren(n);
        return true;
    }
    return false;
}

int Form_kartenlegen::positionDerTaste(int taste, Qt::KeyboardModifiers umschalt) const
{
    if (taste < Qt::Key_0 || taste > Qt::Key_9)
        return 0;
    const int ziffer = taste - Qt::Key_0;
    if (umschalt == Qt::NoModifier && ziffer != 0)
        return ziffer;
    // Beyond nine only an own spread has positions; the seven patterns leave these keys alone.
    if (!eigenesMuster_)
        return 0;
    if (umschalt == Qt::NoModifier)
        return 10;
    if (umschalt == Qt::ControlModifier)
        return ziffer == 0 ? 20 : 10 + ziffer;
    return 0;
}

void Form_kartenlegen::karteAufPosition(int n, int nummer)
{
    if (eigenesMuster_) {
        // Onto the position named, as a drop at its centre, and lying as it lies.
        if (const legemuster::Position* p = eigenesMuster_->position(nummer)) {
            const QPointF mitte = p->mitte() / twips::perPixel;
            ablegen(n, ziehen_->zielUnter(mitte), mitte, nummer);
        }
        return;
    }
    // The positions as the user sees them: the shown labels and their captions.
    for (int k = 1; k <= legemuster::positionen; ++k) {
        if (nummern_[k]->isHidden() || nummern_[k]->text() != QString::number(nummer))
            continue;
        const legemuster::Platz platz = legemuster::platz(k);
        const QPointF mitte =
            QPointF(platz.links + legemuster::rahmenBreite / 2, platz.oben + legemuster::rahmenHoehe / 2)
            / twips::perPixel;
        ablegen(n, ziehen_->zielUnter(mitte), mitte);
        return;
    }
}

void Form_kartenlegen::karteSchieben(int n, int schritteRechts, int schritteRunter)
{
    // Ten pixels: a fine correction; the number keys make the long moves.
    constexpr double schritt = 150;
    using kartenfolge::Richtung;
    Tischkarte& karte = *karten_[n];
    const QRectF ort(karte.leftTwips(), karte.topTwips(), twips::fromPixels(karte.width()),
                     twips::fromPixels(karte.height()));
    const QSizeF tisch(twips::fromPixels(width()), twips::fromPixels(height()));
    QPointF ziel = ort.topLeft();
    if (schritteRechts != 0)
        ziel.setX(
            kartenfolge::geschoben(ort, tisch, schritteRechts > 0 ? Richtung::Rechts : Richtung::Links, schritt).x());
    if (schritteRunter != 0)
        ziel.setY(
            kartenfolge::geschoben(ort, tisch, schritteRunter > 0 ? Richtung::Runter : Richtung::Hoch, schritt).y());
    if (ziel == ort.topLeft())
        return;
    if (!eigenesMuster_ && !karte.quer()) {
        karte.moveTwips(ziel.x(), ziel.y());
        return;
    }
    // Nudged onto a crossing position or off one, the card turns about its new centre.
    const QPointF mitte = ort.translated(ziel - ort.topLeft()).center();
    const legemuster::Position* p = eigenesMuster_ ? eigenesMuster_->position(ablageposition(mitte, n)) : nullptr;
    karteLegen(n, mitte, p && p->quer);
}

void Form_kartenlegen::fokusWeitergeben(int n, kartenfolge::Richtung richtung)
{
    std::vector<kartenfolge::Ort> orte;
    orte.reserve(katalog::anzahlKarten);
    for (int m = 1; m <= katalog::anzahlKarten; ++m) {
        const Tischkarte& k = *karten_[m];
        orte.push_back({m, QPointF(k.leftTwips() + twips::fromPixels(k.width()) / 2,
                                   k.topTwips() + twips::fromPixels(k.height()) / 2)});
    }
    if (const int m = kartenfolge::nachbar(orte, n, richtung)) {
        karten_[m]->setFocusPolicy(Qt::TabFocus);
        karten_[m]->setFocus(Qt::OtherFocusReason);
    }
}

void Form_kartenlegen::karteFokussiert(Tischkarte& karte)
{
    if (karte.nummer() != tabKarte_) {
        karten_[tabKarte_]->setFocusPolicy(Qt::NoFocus);
        karte.setFocusPolicy(Qt::TabFocus);
        tabKarte_ = karte.nummer();
    }
    fokusrahmen_->umrahmen(&karte);
}

void Form_kartenlegen::karteBewegt(Tischkarte& karte) { lageMelden(karte.nummer()); }

void Form_kartenlegen::lageMelden(int n)
{
    if (eigenesMuster_) {
        const int p = positionDerKarte(n);
        karten_[n]->setLage(p != 0 ? QStringLiteral("auf Position %1").arg(p) : QStringLiteral("auf dem Tisch"));
        return;
    }
    const QPointF mitte = QRectF(karten_[n]->geometry()).center();
    for (int k = 1; k <= legemuster::positionen; ++k) {
        if (!positionsrahmen_[k]->isHidden() && QRectF(positionsrahmen_[k]->geometry()).contains(mitte)) {
            karten_[n]->setLage(QStringLiteral("auf Position ") + nummern_[k]->text());
            return;
        }
    }
    karten_[n]->setLage(QStringLiteral("auf dem Tisch"));
}

void Form_kartenlegen::lagenMelden()
{
    for (int k = 1; k <= legemuster::hoechstePositionen; ++k) {
        QString name = QStringLiteral("Position ") + nummern_[k]->text();
        // An own spread's frame says its position's name too: "Position 3, Die Zukunft".
        if (const legemuster::Position* p = eigenesMuster_ ? eigenesMuster_->position(k) : nullptr;
            p && !p->name.trimmed().isEmpty())
            name += QStringLiteral(", ") + p->name.trimmed();
        if (positionsrahmen_[k]->accessibleName() != name)
            positionsrahmen_[k]->setAccessibleName(name);
    }
    for (int n = 1; n <= katalog::anzahlKarten; ++n)
        lageMelden(n);
}

// ---------------------------------------------------------------- the patterns

int Form_kartenlegen::ausgewaehltesLegemuster() const
{
    // The group gives each option button its number as id, and -1 while none is checked.
    return std::max(musterGruppe_->checkedId(), 0);
}

void Form_kartenlegen::legemusterGewaehlt(int n)
{
    // From an own spread back to the seven: their frames stand where they always stood,
    // even when the legend below cannot be read.
    if (eigenesMuster_ && musterKnoepfe_[n]->isChecked()) {
        eigenesMuster_.reset();
        eingebauteRahmenHerstellen();
    }
    legende_laden();
    legemuster_zeigen(n);
}

void Form_kartenlegen::legemuster_zeigen(int n)
{
    const bool gewaehlt = musterKnoepfe_[n]->isChecked();
    if (gewaehlt && eigenesMuster_) {
        eigenesMuster_.reset();
        eingebauteRahmenHerstellen();
    }
    if (gewaehlt)
        for (int k = 1; k <= legemuster::positionen; ++k)
            positionsrahmen_[k]->setVisible(legemuster::benutzt(n, k));
    nummern_zuruecksetzen();
    if (gewaehlt) {
        for (int k = 1; k <= legemuster::positionen; ++k)
            if (legemuster::benutzt(n, k))
                nummern_[k]->setText(QString::number(legemuster::nummer(n, k)));
        for (int k = 1; k <= legemuster::positionen; ++k)
            nummern_[k]->setVisible(legemuster::benutzt(n, k));
    }
    lagenMelden();
}

void Form_kartenlegen::nummern_zuruecksetzen()
{
    // num8 and num9 keep their own numbers in every pattern.
    for (int k = 1; k <= 7; ++k)
        nummern_[k]->setText(QString::number(k));
}

void Form_kartenlegen::legende_laden()
{
    const int n = ausgewaehltesLegemuster();
    if (legemuster::gueltig(n))
        ui::orThrow(legendeFeld_->loadFile(katalog::ressourcenpfad(anwendungsordner_, legemuster::legendendatei(n))));
}

void Form_kartenlegen::legemuster_auslosen()
{
    ui::RandomSource& zufall = *plattform_.random;
    zufall.reseedFromClock();
    const int n = static_cast<int>(std::floor(7 * zufall.next())) + 1;
    // A draw of exactly 1.0 would be out of range; a generator of [0, 1) never gives it.
    // The pattern is shown below, outside the buttons' guard: a missing legend ends the load.
    {
        const QScopedValueRollback selbst(musterSelbstGesetzt_, true);
        musterKnoepfe_[std::clamp(n, 1, legemuster::anzahl)]->setChecked(true);
    }
    legende_laden();
    if (const int muster = ausgewaehltesLegemuster(); legemuster::gueltig(muster))
        legemuster_zeigen(muster);
}

void Form_kartenlegen::optionen_laden()
{
    for (int n = 1; n <= legemuster::anzahl; ++n) {
        const QString pfad = katalog::ressourcenpfad(anwendungsordner_, legemuster::beschriftungsdatei(n));
        const ui::Result<QByteArray> inhalt = ui::readFile(pfad);
        if (!inhalt) {
            const ui::Failure& fehler = inhalt.failure();
            plattform_.messages->show(ui::MessageBoxes::Icon::None, QStringLiteral("velmora"),
                                      fehler.message + QStringLiteral(" ... Optionen konnten nicht geladen werden"),
                                      fehler.detail);
            return;
        }
        for (const QString& zeile : legemuster::textzeilen(*inhalt))
            musterKnoepfe_[n]->setText(zeile);
    }
}

void Form_kartenlegen::legemusterZeigen(const legemuster::Muster& muster)
{
    if (!muster.eigen()) {
        const int n = muster.eingebaut;
        if (!legemuster::gueltig(n))
            return;
        // As the user's click: the button selected, then its handler (legend and positions).
        {
            const QScopedValueRollback selbst(musterSelbstGesetzt_, true);
            musterKnoepfe_[n]->setChecked(true);
        }
        legemusterGewaehlt(n);
        return;
    }
    if (const std::optional<QString> grund = legemuster::fehler(muster))
        throw AppError(ui::Failure{QStringLiteral("Das Legemuster kann nicht gezeigt werden"), QString(), *grund});
    eigenesMusterZeigen(muster);
}

void Form_kartenlegen::eigenesMusterZeigen(const legemuster::Muster& muster)
{
    // None of the seven is chosen now. An exclusive group keeps one button checked, so it
    // lets go of it only for this moment; no pattern is shown for the change.
    {
        const QScopedValueRollback selbst(musterSelbstGesetzt_, true);
        musterGruppe_->setExclusive(false);
        if (QAbstractButton* gewaehlt = musterGruppe_->checkedButton())
            gewaehlt->setChecked(false);
        musterGruppe_->setExclusive(true);
    }
    musterTabstopSetzen();
    eigenesMuster_ = muster;
    eigenesMuster_->eingebaut = 0;
    // Frame k and label k show position k.
    for (int k = 1; k <= legemuster::hoechstePositionen; ++k) {
        const legemuster::Position* p = eigenesMuster_->position(k);
        if (!p) {
            positionsrahmen_[k]->hide();
            nummern_[k]->hide();
            continue;
        }
        positionsrahmen_[k]->setGeometry(
            twips::rectToPixels(p->rahmen().x(), p->rahmen().y(), p->rahmen().width(), p->rahmen().height()));
        const QRectF feld = p->nummernfeld();
        nummern_[k]->setGeometry(twips::rectToPixels(feld.x(), feld.y(), feld.width(), feld.height()));
        nummern_[k]->setText(QString::number(k));
        positionsrahmen_[k]->show();
        nummern_[k]->show();
    }
    // Plain text in the box's own font, as a legend file without formatting would show.
    legendeFeld_->setText(legemuster::legendentext(*eigenesMuster_));
    gestreuteVonPositionenNehmen();
    lagenMelden();
}

legemuster::Muster Form_kartenlegen::aktuellesLegemuster() const
{
    if (eigenesMuster_)
        return *eigenesMuster_;
    return legemuster::eingebautes(ausgewaehltesLegemuster());
}

int Form_kartenlegen::positionDerKarte(int n) const
{
    if (!eigenesMuster_)
        return 0;
    const Tischkarte& karte = *karten_[n];
    const QPointF mitte(karte.leftTwips() + twips::fromPixels(karte.width()) / 2,
                        karte.topTwips() + twips::fromPixels(karte.height()) / 2);
    int erste = 0;
    for (const legemuster::Position& p : eigenesMuster_->positionen) {
        if (!p.rahmen().contains(mitte))
            continue;
        if (p.quer == karte.quer())
            return p.nummer;
        if (erste == 0)
            erste = p.nummer;
    }
    return erste;
}

bool Form_kartenlegen::positionFrei(int nummer, int ausser) const
{
    for (int n = 1; n <= katalog::anzahlKarten; ++n)
        if (n != ausser && positionDerKarte(n) == nummer)
            return false;
    return true;
}

int Form_kartenlegen::ablageposition(QPointF punkt, int n) const
{
    if (!eigenesMuster_)
        return 0;
    int erste = 0;
    for (const legemuster::Position& p : eigenesMuster_->positionen) {
        if (!p.rahmen().contains(punkt))
            continue;
        if (positionFrei(p.nummer, n))
            return p.nummer;
        if (erste == 0)
            erste = p.nummer;
    }
    return erste;
}

// ---------------------------------------------------------------- the editor

void Form_kartenlegen::vorlageAnfordern() { emit vorlageGewuenscht(aktuellesLegemuster()); }
