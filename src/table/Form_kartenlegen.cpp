#include "table/Form_kartenlegen.h"

#include "catalogue/Katalog.h"
#include "table/KartenZiehen.h"
#include "table/Legemuster.h"
#include "table/Positionsrahmen.h"
#include "table/Textzeilen.h"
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
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace {

const QColor tischgrau(192, 192, 192);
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

QGroupBox* gruppenrahmen(QWidget* tisch, const char* name, const QString& titel, double links)
{
    auto* g = einrichten(new QGroupBox(titel, tisch), name, links, 6240, 2895, 4695, arial(9.75, true));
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
    // the bottom up, then the two group frames over everything.
    musterAnlegen();
    kartenAnlegen();
    legendeAnlegen();
    auswahlAnlegen();
    ziehen_ = std::make_unique<KartenZiehen>(*this);
}

Form_kartenlegen::~Form_kartenlegen() = default;

Qt::WindowFlags Form_kartenlegen::fensterArt()
{
    // The fixed-size hint keeps the frame from being dragged larger than the fixed table.
    return Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

template <class Handler>
void Form_kartenlegen::geschuetzt(Handler&& handler)
{
    ui::guarded(*plattform_.messages, std::forward<Handler>(handler));
}

void Form_kartenlegen::verbinden(QAbstractButton* knopf, std::function<void()> handler)
{
    ui::connectGuarded(knopf, &QAbstractButton::clicked, this, *plattform_.messages, std::move(handler));
}

void Form_kartenlegen::musterAnlegen()
{
    for (int k = 1; k <= legemuster::positionen; ++k) {
        const legemuster::Platz platz = legemuster::platz(k);
        pos[k] = new Positionsrahmen(this);
        pos[k]->setObjectName(QStringLiteral("pos%1").arg(k));
        platzieren(pos[k], platz.links, platz.oben, legemuster::rahmenBreite, legemuster::rahmenHoehe);
    }
    for (int k = 1; k <= legemuster::positionen; ++k) {
        const legemuster::Platz platz = legemuster::platz(k);
        num[k] = new QLabel(QString::number(k), this);
        num[k]->setObjectName(QStringLiteral("num%1").arg(k));
        num[k]->setAlignment(Qt::AlignCenter);
        num[k]->setFont(arial(12, true));
        num[k]->setAutoFillBackground(false);
        platzieren(num[k], platz.links, platz.oben + legemuster::nummerAbstand, legemuster::rahmenBreite,
                   legemuster::nummerHoehe);
    }
}

void Form_kartenlegen::kartenAnlegen()
{
    // Pic1 at the bottom up to Pic74, then Pic78 up to Pic75 on top.
    auto anlegen = [this](int n) {
        Pic[n] = new Tischkarte(n, *this, this);
        Pic[n]->resize(twips::toPixels(750), twips::toPixels(1170));
    };
    for (int n = 1; n <= 74; ++n)
        anlegen(n);
    for (int n = 78; n >= 75; --n)
        anlegen(n);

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
        Pic[n]->moveTwips(240 + 840 * spalte, 360 + 720 * zeile);
    }
}

void Form_kartenlegen::legendeAnlegen()
{
    Frame1 = gruppenrahmen(this, "Frame1", QStringLiteral("Legende"), 120);
    legende = new RichTextBox(Frame1);
    legende->setObjectName(QStringLiteral("legende"));
    legende->setAccessibleName(QStringLiteral("Legende"));
    legende->setTwipsPerUnit(1);
    platzieren(legende, 120, 360, 2655, 4215);
    legende->setFont(arial(9.75, false));
    legende->document()->setDefaultFont(arial(9.75, false));
    QPalette p = tischpalette();
    p.setColor(QPalette::Base, tischgrau);
    legende->setPalette(p);
    legende->setReadOnly(true);
}

void Form_kartenlegen::auswahlAnlegen()
{
    Frame2 = gruppenrahmen(this, "Frame2", QStringLiteral("Legemuster"), 9480);
    muster_ = new QButtonGroup(Frame2);
    muster_->setExclusive(true);
    for (int n = 1; n <= legemuster::anzahl; ++n) {
        Option[n] = new QRadioButton(QStringLiteral("opt%1").arg(n), Frame2);
        Option[n]->setObjectName(QStringLiteral("Option%1").arg(n));
        platzieren(Option[n], 240, 480 * n, 2415, 255);
        Option[n]->setFont(arial(9, true));
        Option[n]->setPalette(tischpalette());
        muster_->addButton(Option[n], n);
        verbinden(Option[n], [this, n] { OptionN_Click(n); });
    }
    Com_mischen = knopf(Frame2, "Com_mischen", QStringLiteral("MISCHEN"), 240);
    Com_mischen->setToolTip(QStringLiteral("Alle Karten verdecken und neu verteilen"));
    Com_editor = knopf(Frame2, "Com_editor", QStringLiteral("EDITOR"), 1560);
    Com_editor->setToolTip(QStringLiteral("Die Vorlage des Legemusters im Editor öffnen"));
    verbinden(Com_mischen, [this] { Com_mischen_Click(); });
    verbinden(Com_editor, [this] { Com_editor_Click(); });
}

// ---------------------------------------------------------------- load and size

void Form_kartenlegen::Form_Load()
{
    karten_verdecken();
    if (QMdiSubWindow* rahmen = ui::subWindowOf(this); rahmen && startLinks)
        rahmen->move(twips::toPixels(startLinks()), 0);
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
    for (int n = 1; n <= katalog::anzahlKarten; ++n)
        Pic[n]->zeigeRueckseite(bilder_.load(katalog::ressourcenpfad(anwendungsordner_, katalog::rueckseite())));
}

void Form_kartenlegen::karten_verteilen()
{
    ui::RandomSource& zufall = *plattform_.random;
    zufall.reseedFromClock();
    const double w = breiteTwips();
    const double h = hoeheTwips();
    for (int n = 1; n <= katalog::anzahlKarten; ++n) {
        const double links = (w - 1000 - 100 + 1) * zufall.next() + 100;
        const double oben = (h - 7000 - 100 + 1) * zufall.next() + 100;
        Pic[n]->moveTwips(links, oben);
    }
}

void Form_kartenlegen::Com_mischen_Click()
{
    karten_verdecken();
    karten_verteilen();
}

void Form_kartenlegen::karte_aufdecken(int n)
{
    Pic[n]->zeigeVorderseite(bilder_.load(katalog::ressourcenpfad(anwendungsordner_, katalog::kleinesBild(n))));
    emit karteAufgedeckt(n);
}

// ---------------------------------------------------------------- moving and turning

void Form_kartenlegen::PicN_MouseUp(int n) { Pic[n]->setDragMode(Tischkarte::Ziehmodus::Automatisch); }

void Form_kartenlegen::PicN_DragDrop(int n) { Pic[n]->setDragMode(Tischkarte::Ziehmodus::Manuell); }

void Form_kartenlegen::PicN_DblClick(int n) { karte_aufdecken(n); }

void Form_kartenlegen::Form_DragDrop(int gezogeneKarte, double x, double y)
{
    // Half a table card's size, so that it lands with its centre on the pointer.
    Pic[gezogeneKarte]->moveTwips(x - 375, y - 585);
}

void Form_kartenlegen::karteGedrueckt(Tischkarte& karte, QPointF tischPunkt) { ziehen_->beginnen(karte, tischPunkt); }

void Form_kartenlegen::karteGezogen(Tischkarte&, QPointF tischPunkt) { ziehen_->bewegen(tischPunkt); }

void Form_kartenlegen::karteFallengelassen(Tischkarte& karte, QPointF tischPunkt)
{
    const KartenZiehen::Ziel ziel = ziehen_->beenden(tischPunkt);
    const int n = karte.nummer();
    geschuetzt([&] {
        switch (ziel.art) {
        case KartenZiehen::Ziel::Art::Tisch:
            Form_DragDrop(n, twips::fromPixels(1) * tischPunkt.x(), twips::fromPixels(1) * tischPunkt.y());
            break;
        case KartenZiehen::Ziel::Art::Karte:
            PicN_DragDrop(ziel.karte);
            break;
        case KartenZiehen::Ziel::Art::Nichts:
            break;
        }
    });
}

void Form_kartenlegen::karteLosgelassen(Tischkarte& karte)
{
    const int n = karte.nummer();
    geschuetzt([&] { PicN_MouseUp(n); });
}

void Form_kartenlegen::karteDoppelgeklickt(Tischkarte& karte)
{
    const int n = karte.nummer();
    geschuetzt([&] { PicN_DblClick(n); });
}

// ---------------------------------------------------------------- the patterns

int Form_kartenlegen::ausgewaehltesLegemuster() const
{
    // The group gives each option button its number as id, and -1 while none is checked.
    return std::max(muster_->checkedId(), 0);
}

void Form_kartenlegen::OptionN_Click(int n)
{
    legende_laden();
    legemuster_zeigen(n);
}

void Form_kartenlegen::legemuster_zeigen(int n)
{
    const bool gewaehlt = Option[n]->isChecked();
    if (gewaehlt)
        for (int k = 1; k <= legemuster::positionen; ++k)
            pos[k]->setVisible(legemuster::benutzt(n, k));
    nummern_zuruecksetzen();
    if (!gewaehlt)
        return;
    for (int k = 1; k <= legemuster::positionen; ++k)
        if (legemuster::benutzt(n, k))
            num[k]->setText(QString::number(legemuster::nummer(n, k)));
    for (int k = 1; k <= legemuster::positionen; ++k)
        num[k]->setVisible(legemuster::benutzt(n, k));
}

void Form_kartenlegen::nummern_zuruecksetzen()
{
    // num8 and num9 keep their own numbers in every pattern.
    for (int k = 1; k <= 7; ++k)
        num[k]->setText(QString::number(k));
}

void Form_kartenlegen::legende_laden()
{
    const int n = ausgewaehltesLegemuster();
    if (legemuster::gueltig(n))
        legende->loadFile(katalog::ressourcenpfad(anwendungsordner_, legemuster::legendendatei(n)));
}

void Form_kartenlegen::legemuster_auslosen()
{
    ui::RandomSource& zufall = *plattform_.random;
    zufall.reseedFromClock();
    const int n = static_cast<int>(std::floor(7 * zufall.next())) + 1;
    // A draw of exactly 1.0 would be out of range; a generator of [0, 1) never gives it.
    Option[std::clamp(n, 1, legemuster::anzahl)]->setChecked(true);
    legende_laden();
    if (const int muster = ausgewaehltesLegemuster(); legemuster::gueltig(muster))
        legemuster_zeigen(muster);
}

void Form_kartenlegen::optionen_laden()
{
    try {
        for (int n = 1; n <= legemuster::anzahl; ++n) {
            const QString pfad = katalog::ressourcenpfad(anwendungsordner_, legemuster::beschriftungsdatei(n));
            const QByteArray inhalt = ui::readFile(pfad);
            for (const QString& zeile : legemuster::textzeilen(inhalt))
                Option[n]->setText(zeile);
        }
    } catch (const AppError& fehler) {
        plattform_.messages->show(ui::MessageBoxes::Icon::None, QStringLiteral("velmora"),
                                          fehler.description()
                                              + QStringLiteral(" ... Optionen konnten nicht geladen werden"));
    }
}

// ---------------------------------------------------------------- the editor

void Form_kartenlegen::Com_editor_Click() { emit vorlageGewuenscht(ausgewaehltesLegemuster()); }
