/*
 * Turns typed card names into the cards of a spread and announces them by signal. Choosing a
 * spread shows as many of the prebuilt rows as it has positions. A row is empty, typed (text with
 * its matches, no valid card yet) or taken (card set), and getippt, uebernehmen, zuruecknehmen and
 * leeren move it between these states. A card counts as placed only in a visible, taken row, which
 * is how duplicates are refused. After a change of state zeigen rebuilds the row's hint from it,
 * and the single list of matches follows the row in trefferZeile_.
 */
#include "eintragen/Form_karteneintragen.h"

#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Kartensuche.h"
#include "catalogue/Katalog.h"
#include "catalogue/Musternamen.h"
#include "ui/ButtonKeys.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A card's name is far shorter; a pasted megabyte stops here, in the field itself.
constexpr int hoechsteFeldlaenge = int(kartensuche::hoechsteZeichen);
constexpr int zitatLaenge = 40;

// The typed text as a hint quotes it: on one line, without control or format characters,
// at most 40 characters.
QString zitat(const QString& text)
{
    QString aus;
    int zeichen = 0;
    bool gekuerzt = false;
    // Just the first 160 UTF-16 units are converted, so a very long text costs no more than a
    // short one. A code point takes at most two units, so these hold at least 80 characters,
    // enough to meet the 41st and know that the text was cut.
    for (const char32_t z : QStringView(text).left(4 * zitatLaenge).toUcs4()) {
        if (zeichen == zitatLaenge) {
            gekuerzt = true;
            break;
        }
        // A control or format character becomes a space instead of vanishing, so the words on both
        // sides of a line break stay apart. It counts towards the 40.
        aus += QChar::isPrint(z) ? QString::fromUcs4(&z, 1) : QStringLiteral(" ");
        ++zeichen;
    }
    // Runs of spaces collapse and the ends are trimmed after counting, so the quotation can come
    // out shorter than 40 characters even when the text was cut.
    aus = aus.simplified();
    if (gekuerzt || text.size() > 4 * zitatLaenge)
        aus += QChar(0x2026);
    return aus;
}

QString karte(int k) { return katalog::beschriftung(k); }

} // namespace

// The platform is kept by reference and must outlive the window. Its messages pointer is already
// dereferenced while the controls are built, so it has to be set before construction. The rows
// exist afterwards but stay hidden until Form_Load chooses a spread.
Form_karteneintragen::Form_karteneintragen(QString anwendungsordner, ui::Platform& plattform)
    : anwendungsordner_(std::move(anwendungsordner)), plattform_(plattform)
{
    setObjectName(QStringLiteral("Form_karteneintragen"));
    setWindowTitle(QStringLiteral("Karten eintragen"));
    setAccessibleName(QStringLiteral("Karten eintragen"));
    steuerelementeAnlegen();
    resize(sizeHint());
}

Form_karteneintragen::~Form_karteneintragen() = default;

Qt::WindowFlags Form_karteneintragen::fensterArt()
{
    return Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
           | Qt::WindowCloseButtonHint;
}

// Ten rows in sight beside the list of matches.
QSize Form_karteneintragen::sizeHint() const { return {1040, 700}; }

void Form_karteneintragen::steuerelementeAnlegen()
{
    auto* aussen = new QVBoxLayout(this);

    auto* kopf = new QHBoxLayout;
    auto* musterTitel = new QLabel(QStringLiteral("&Legemuster:"), this);
    legemusterWahl_ = new QComboBox(this);
    legemusterWahl_->setObjectName(QStringLiteral("legemusterWahl"));
    legemusterWahl_->setAccessibleName(QStringLiteral("Legemuster"));
    legemusterWahl_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    legemusterWahl_->installEventFilter(this);
    musterTitel->setBuddy(legemusterWahl_);
    kopf->addWidget(musterTitel);
    kopf->addWidget(legemusterWahl_);
    kopf->addStretch(1);
    aussen->addLayout(kopf);

    auto* mitte = new QHBoxLayout;
    zeilenFlaeche_ = new QScrollArea(this);
    // The inner widget takes the width of the viewport, so the fields stretch with the window, and
    // its height follows the rows that are visible at the moment.
    zeilenFlaeche_->setWidgetResizable(true);
    zeilenFlaeche_->setFocusPolicy(Qt::NoFocus);
    auto* inhalt = new QWidget(zeilenFlaeche_);
    auto* spalte = new QVBoxLayout(inhalt);
    // Every row the largest spread can need is built once, here. Later changes of spread just show
    // and hide rows, so the widget pointers in zeilen_ and the row numbers bound into the handlers
    // stay valid for the life of the window.
    for (int i = 0; i < int(zeilen_.size()); ++i) {
        zeileAnlegen(i, inhalt);
        spalte->addWidget(zeilen_[i].rahmen);
    }
    spalte->addStretch(1);
    zeilenFlaeche_->setWidget(inhalt);
    mitte->addWidget(zeilenFlaeche_, 3);

    // The matches of the field being typed in. It never takes the keyboard: Up and Down in
    // the field choose in it, a click takes a card.
    auto* rechts = new QVBoxLayout;
    auto* trefferTitel = new QLabel(QStringLiteral("Passende Karten:"), this);
    trefferListe_ = new QListWidget(this);
    trefferListe_->setObjectName(QStringLiteral("treffer"));
    trefferListe_->setAccessibleName(QStringLiteral("Passende Karten"));
    trefferListe_->setFocusPolicy(Qt::NoFocus);
    trefferListe_->setUniformItemSizes(true);
    trefferListe_->setMinimumWidth(220);
    rechts->addWidget(trefferTitel);
    rechts->addWidget(trefferListe_, 1);
    mitte->addLayout(rechts, 1);
    aussen->addLayout(mitte, 1);

    auto* fuss = new QHBoxLayout;
    meldungsZeile_ = new QLabel(this);
    meldungsZeile_->setObjectName(QStringLiteral("meldung"));
    meldungsZeile_->setTextFormat(Qt::PlainText);
    meldungsZeile_->setWordWrap(true);
    aufDenTischKnopf_ = new QPushButton(QStringLiteral("Auf den Tisch"), this);
    aufDenTischKnopf_->setObjectName(QStringLiteral("aufDenTisch"));
    aufDenTischKnopf_->setAccessibleName(QStringLiteral("Auf den Tisch"));
    aufDenTischKnopf_->setToolTip(
        QStringLiteral("Die eingetragenen Karten auf ihre Positionen auf dem Kartentisch legen (Strg+Eingabetaste)"));
    fuss->addWidget(meldungsZeile_, 1);
    fuss->addWidget(aufDenTischKnopf_);
    aussen->addLayout(fuss);

    // Down the rows, each from its field to its buttons, then "Auf den Tisch".
    QWidget* vorher = legemusterWahl_;
    // The chain runs through hidden rows too. Qt passes over hidden and disabled widgets when
    // tabbing, so the order need not be set again when the spread changes. The casts give the
    // braced list one common element type, which the loop needs.
    for (const Zeile& z : zeilen_)
        for (QWidget* w :
             {static_cast<QWidget*>(z.feld), static_cast<QWidget*>(z.verdeckt), static_cast<QWidget*>(z.umgekehrt),
              static_cast<QWidget*>(z.hoch), static_cast<QWidget*>(z.runter), static_cast<QWidget*>(z.leeren)}) {
            setTabOrder(vorher, w);
            vorher = w;
        }
    setTabOrder(vorher, aufDenTischKnopf_);

    ui::MessageBoxes& meldungen = *plattform_.messages;
    ui::connectGuarded(legemusterWahl_, &QComboBox::currentIndexChanged, this, meldungen,
                       [this](int index) { musterGewaehlt(index); });
    // The click is connected, not the change of current row: trefferlisteZeigen sets the current
    // row from code, and that must not take a card.
    ui::connectGuarded(trefferListe_, &QListWidget::clicked, this, meldungen,
                       [this](const QModelIndex& index) { trefferAngeklickt(index.row()); });
    ui::connectGuarded(aufDenTischKnopf_, &QPushButton::clicked, this, meldungen, [this] { aufDenTisch(); });
    // Return is the key of the main block, Enter the one of the keypad. Qt tells them apart, so
    // both need an entry.
    ui::clickButtonsOnKeys(this, {
                                     {QKeySequence(Qt::CTRL | Qt::Key_Return), aufDenTischKnopf_},
                                     {QKeySequence(Qt::CTRL | Qt::Key_Enter), aufDenTischKnopf_},
                                 });
}

void Form_karteneintragen::zeileAnlegen(int i, QWidget* eltern)
{
    Zeile& z = zeilen_[i];
    const int n = i + 1;
    // Object names count from 1 while zeilen_ counts from 0: row 0 holds zeile1, karte1, hinweis1
    // and so on. Tests find the controls by these names.
    const auto name = [n](const char* familie) { return QString::fromLatin1(familie) + QString::number(n); };
    const QString position = QStringLiteral("Position %1").arg(n);

    z.rahmen = new QWidget(eltern);
    z.rahmen->setObjectName(name("zeile"));
    auto* gitter = new QGridLayout(z.rahmen);
    gitter->setContentsMargins(0, 2, 0, 2);
    gitter->setVerticalSpacing(1);

    z.bezeichnung = new QLabel(z.rahmen);
    z.bezeichnung->setObjectName(name("position"));
    z.bezeichnung->setTextFormat(Qt::PlainText);
    z.bezeichnung->setWordWrap(true);
    z.bezeichnung->setFixedWidth(180);
    z.feld = new QLineEdit(z.rahmen);
    z.feld->setObjectName(name("karte"));
    z.feld->setMaxLength(hoechsteFeldlaenge);
    z.feld->setPlaceholderText(QStringLiteral("Name oder Nummer der Karte"));
    z.bezeichnung->setBuddy(z.feld);
    z.hinweis = new QLabel(z.rahmen);
    z.hinweis->setObjectName(name("hinweis"));
    // The hint quotes what the user typed. Without this a QLabel would detect markup in the text
    // and render it.
    z.hinweis->setTextFormat(Qt::PlainText);
    z.hinweis->setWordWrap(true); // a long hint takes a second line, never the window's width
    // An empty hint still keeps the height of one line, so the rows below do not jump when a hint
    // appears or goes.
    z.hinweis->setMinimumHeight(z.hinweis->fontMetrics().height());

    z.verdeckt = new QCheckBox(QStringLiteral("verdeckt"), z.rahmen);
    z.verdeckt->setObjectName(name("verdeckt"));
    z.verdeckt->setAccessibleName(position + QStringLiteral(" verdeckt"));
    z.verdeckt->setToolTip(QStringLiteral("Die Karte liegt noch verdeckt auf dem Tisch (Alt+V)"));
    z.umgekehrt = new QCheckBox(QStringLiteral("umgekehrt"), z.rahmen);
    z.umgekehrt->setObjectName(name("umgekehrt"));
    z.umgekehrt->setAccessibleName(position + QStringLiteral(" umgekehrt"));
    z.umgekehrt->setToolTip(QStringLiteral("Die Karte liegt auf dem Kopf (Alt+U)"));
    z.umgekehrt->setVisible(umgekehrteKarten_);

    const auto knopf = [&](const char* familie, const QString& text, const QString& zugang, const QString& tipp) {
        auto* k = new QToolButton(z.rahmen);
        k->setObjectName(name(familie));
        k->setText(text);
        k->setAccessibleName(zugang);
        k->setToolTip(tipp);
        return k;
    };
    z.hoch = knopf("hoch", QStringLiteral("↑"), position + QStringLiteral(" mit Position %1 tauschen").arg(n - 1),
                   QStringLiteral("Mit der Position darüber tauschen (Alt+Pfeil nach oben)"));
    z.runter = knopf("runter", QStringLiteral("↓"), position + QStringLiteral(" mit Position %1 tauschen").arg(n + 1),
                     QStringLiteral("Mit der Position darunter tauschen (Alt+Pfeil nach unten)"));
    z.leeren = knopf("leeren", QStringLiteral("Leeren"), position + QStringLiteral(" leeren"),
                     QStringLiteral("Die Position leeren (Strg+Entf)"));

    gitter->addWidget(z.bezeichnung, 0, 0);
    gitter->addWidget(z.feld, 0, 1);
    gitter->addWidget(z.verdeckt, 0, 2);
    gitter->addWidget(z.umgekehrt, 0, 3);
    gitter->addWidget(z.hoch, 0, 4);
    gitter->addWidget(z.runter, 0, 5);
    gitter->addWidget(z.leeren, 0, 6);
    gitter->addWidget(z.hinweis, 1, 1, 1, 6);
    gitter->setColumnStretch(1, 1);

    // The filter sits on all six controls, so the row's Alt and Ctrl keys work from its buttons
    // and boxes as well as from the field, and tabbing to any of them scrolls the row into view.
    for (QWidget* w :
         {static_cast<QWidget*>(z.feld), static_cast<QWidget*>(z.verdeckt), static_cast<QWidget*>(z.umgekehrt),
          static_cast<QWidget*>(z.hoch), static_cast<QWidget*>(z.runter), static_cast<QWidget*>(z.leeren)})
        w->installEventFilter(this);

    ui::MessageBoxes& meldungen = *plattform_.messages;
    // textEdited fires for the user's typing but not for setText or clear. That lets uebernehmen,
    // tauschen, zuruecknehmen and leeren write the field without the row being marked as typed
    // again. The index is captured by value: a handler belongs to a place in the spread, not to
    // the card lying there.
    ui::connectGuarded(z.feld, &QLineEdit::textEdited, this, meldungen, [this, i] { getippt(i); });
    ui::connectGuarded(z.hoch, &QToolButton::clicked, this, meldungen, [this, i] { tauschen(i, i - 1); });
    ui::connectGuarded(z.runter, &QToolButton::clicked, this, meldungen, [this, i] { tauschen(i, i + 1); });
    ui::connectGuarded(z.leeren, &QToolButton::clicked, this, meldungen, [this, i] { leeren(i); });
    z.rahmen->hide();
}

void Form_karteneintragen::Form_Load()
{
    legemusterEinlesen();
    legemusterWahl_->setFocus();
}

// ---------------------------------------------------------------- the spread

void Form_karteneintragen::legemusterEinlesen()
{
    // Before the first load angebot_ is empty and muster_ holds no choice worth keeping, so index
    // stays 0 and the first built-in spread is shown.
    const bool schonGewaehlt = !angebot_.empty();
    const legemuster::Muster bisher = muster_;

    std::vector<legemuster::Muster> angebot;
    // angebot and namen grow in step. The index in the combo box is used directly as the index
    // into angebot_, so an entry must go into both or neither.
    QStringList namen;
    for (int n = 1; n <= legemuster::anzahl; ++n) {
        angebot.push_back(legemuster::eingebautes(n));
        const QString name = legemuster::beschriftung(anwendungsordner_, n);
        namen << (name.isEmpty() ? QStringLiteral("Legemuster %1").arg(n) : name);
    }
    for (const eigenelegemuster::Eintrag& e : eigenelegemuster::auflisten()) {
        // The check has to come before e.muster is dereferenced below. An entry skipped here takes
        // no index in either list.
        if (!e.lesbar())
            continue;
        angebot.push_back(*e.muster);
        namen << e.muster->name;
    }

    // The spread chosen before: the same built-in, or the own one of that name. One that is
    // gone from the folder stays in the list while it is chosen, with the cards typed for it.
    int index = 0;
    if (schonGewaehlt) {
        // An own spread is matched by name alone, so one whose positions were edited since is
        // found again and shown with its new positions. legemusterWaehlen is stricter and compares
        // the whole value.
        const auto gleich = [&](const legemuster::Muster& m) {
            return bisher.eigen() ? m.eigen() && m.name == bisher.name : m.eingebaut == bisher.eingebaut;
        };
        const auto it = std::find_if(angebot.begin(), angebot.end(), gleich);
        if (it != angebot.end()) {
            index = int(it - angebot.begin());
        } else {
            // The size before the push is the index of the entry appended next: with 9 spreads on
            // offer, the kept one becomes index 9.
            index = int(angebot.size());
            angebot.push_back(bisher);
            namen << bisher.name;
        }
    }

    {
        // Clearing and refilling the box changes its current index and would call musterGewaehlt
        // while angebot_ still holds the old list. The signal is blocked until both agree.
        const QSignalBlocker still(legemusterWahl_);
        legemusterWahl_->clear();
        legemusterWahl_->addItems(namen);
        legemusterWahl_->setCurrentIndex(index);
    }
    angebot_ = std::move(angebot);
    // Called by hand because the signal was blocked, and needed even when the index is the same as
    // before, since the spread behind it may have changed. angebot_ must be replaced first, as
    // musterGewaehlt reads from it.
    musterGewaehlt(index);
}

void Form_karteneintragen::legemusterWaehlen(const legemuster::Muster& muster)
{
    for (std::size_t i = 0; i < angebot_.size(); ++i) {
        const bool gleich = muster.eigen() ? angebot_[i] == muster : angebot_[i].eingebaut == muster.eingebaut;
        // A built-in number has to be valid as well as equal, so an invalid number selects nothing
        // even if some entry carries the same value.
        if (gleich && (muster.eigen() || legemuster::gueltig(muster.eingebaut))) {
            // The rows change through the box's signal, which leads to musterGewaehlt. If the
            // spread is already the current one no signal comes, and the rows and the message stay
            // untouched.
            legemusterWahl_->setCurrentIndex(int(i));
            return;
        }
    }
}

void Form_karteneintragen::musterGewaehlt(int index)
{
    // An empty combo box reports index -1. The spread chosen last then stays in force.
    if (index < 0 || index >= int(angebot_.size()))
        return;
    // Must come before anzahlZeilen, positionsname and zeileMitKarte are used, since all three
    // read muster_. It is a copy, so it stays valid when angebot_ is replaced.
    muster_ = angebot_[std::size_t(index)];
    const int n = anzahlZeilen();
    // The rows past the spread's positions hide with what they hold: choosing a smaller spread
    // by mistake and the larger one again loses nothing.
    for (int i = 0; i < int(zeilen_.size()); ++i) {
        Zeile& z = zeilen_[i];
        z.rahmen->setVisible(i < n);
        if (i >= n)
            continue;
        z.bezeichnung->setText(positionsname(i));
        z.bezeichnung->setToolTip(muster_.positionen[i].bedeutung);
        z.hoch->setEnabled(i > 0);
        z.runter->setEnabled(i < n - 1);
        // A card kept in a hidden row may have been given to another position meanwhile:
        // it is typed again, and the hint says where the card lies.
        if (z.karte != 0 && !z.getippt && zeileMitKarte(z.karte, i) >= 0 && zeileMitKarte(z.karte, i) < i) {
            // The lower row keeps the card. If row 5 held a card while hidden and row 1 was given
            // the same one meanwhile, row 5 becomes typed again when it reappears and row 1 is
            // left alone. As the loop goes upwards and zeileMitKarte ignores typed rows, one
            // holder remains for each card. z.karte is not cleared, so Esc can restore the card
            // once it is free.
            z.getippt = true;
            z.treffer = kartensuche::suchen(z.feld->text());
            z.gewaehlt = 0;
        }
    }
    // With no current row the zeigen calls below leave the list alone, and the single
    // trefferlisteZeigen after them empties it.
    trefferZeile_ = -1;
    // A second loop, because a hint names the position where a card already lies. That can be told
    // only after the loop above has settled which rows hold their cards.
    for (int i = 0; i < n; ++i)
        zeigen(i);
    trefferlisteZeigen();
    meldungsZeile_->clear();
}

QString Form_karteneintragen::positionsname(int zeile) const
{
    const legemuster::Position& p = muster_.positionen[zeile];
    return p.name.isEmpty() ? QStringLiteral("Position %1").arg(p.nummer) : p.bezeichnung();
}

QString Form_karteneintragen::zugangsname(int zeile) const
{
    const legemuster::Position& p = muster_.positionen[zeile];
    const Zeile& z = zeilen_[zeile];
    QString name = QStringLiteral("Position %1").arg(p.nummer);
    if (!p.name.isEmpty())
        name += QStringLiteral(", ") + p.name;
    // A row with typed but untaken text is announced as empty, in line with belegungen, which
    // would not lay it either.
    return name + QStringLiteral(": ") + (z.karte != 0 && !z.getippt ? karte(z.karte) : QStringLiteral("leer"));
}

// ---------------------------------------------------------------- typing and taking

int Form_karteneintragen::zeileMitKarte(int k, int ausser) const
{
    // Hidden rows and rows being retyped do not count, so the old card of a row becomes free for
    // others as soon as its text is edited. Ask for real cards only: with k = 0 the first empty
    // row would match.
    for (int i = 0; i < anzahlZeilen(); ++i)
        if (i != ausser && !zeilen_[i].getippt && zeilen_[i].karte == k)
            return i;
    return -1;
}

void Form_karteneintragen::getippt(int i)
{
    Zeile& z = zeilen_[i];
    const QString text = z.feld->text();
    z.getippt = !text.trimmed().isEmpty();
    // Emptying the field, or leaving only spaces, gives the card up at once, so Esc has nothing to
    // bring back. While there is text, karte keeps the earlier card for zuruecknehmen, and getippt
    // tells the others not to count it.
    if (!z.getippt)
        z.karte = 0;
    z.treffer = z.getippt ? kartensuche::suchen(text) : QList<int>();
    z.gewaehlt = 0;
    // Set before zeigen, which refreshes the list of matches only for the current row.
    trefferZeile_ = i;
    meldungsZeile_->clear();
    zeigen(i);
}

void Form_karteneintragen::zeigen(int i)
{
    Zeile& z = zeilen_[i];
    QString hinweis;
    if (z.getippt) {
        if (z.treffer.isEmpty()) {
            hinweis = QStringLiteral("Keine Karte passt zu „") + zitat(z.feld->text()) + QStringLiteral("“.");
        } else {
            // Whenever treffer is not empty, gewaehlt must be a valid index into it. That is why
            // every place that fills or clears treffer also sets gewaehlt to 0.
            const int k = z.treffer[z.gewaehlt];
            hinweis = (z.gewaehlt == 0 ? QStringLiteral("Passt: ") : QStringLiteral("Gewählt: ")) + karte(k);
            if (z.treffer.size() > 1)
                hinweis += QStringLiteral(" (%1 von %2, Pfeiltasten wählen)").arg(z.gewaehlt + 1).arg(z.treffer.size());
            if (const int p = zeileMitKarte(k, i); p >= 0)
                hinweis += QStringLiteral(" – liegt schon auf Position %1").arg(muster_.positionen[p].nummer);
        }
        // The field cuts a longer paste without a word, so the hint says so once the limit is
        // reached. Text of exactly that length gets the notice too.
        if (z.feld->text().size() >= z.feld->maxLength())
            hinweis += QStringLiteral(" Das Feld nimmt nur die ersten %1 Zeichen.").arg(z.feld->maxLength());
    }
    // Red marks the two cases in which uebernehmen would refuse: nothing matches, or the chosen
    // match already lies on another position.
    hinweisSetzen(i, hinweis, z.getippt && (z.treffer.isEmpty() || zeileMitKarte(z.treffer[z.gewaehlt], i) >= 0));
    z.feld->setAccessibleName(zugangsname(i));
    if (i == trefferZeile_)
        trefferlisteZeigen();
}

void Form_karteneintragen::hinweisSetzen(int i, const QString& text, bool abgelehnt)
{
    Zeile& z = zeilen_[i];
    z.hinweis->setText(text);
    // What keeps a card off the position in the red of the table's captions, the match in plain text.
    QPalette farben = palette();
    if (abgelehnt)
        farben.setColor(QPalette::WindowText, QColor(192, 0, 0));
    z.hinweis->setPalette(farben);
    z.feld->setAccessibleDescription(text);
}

void Form_karteneintragen::trefferlisteZeigen()
{
    // Cleared before the checks, so each early return leaves an empty list and not the matches of
    // another row.
    trefferListe_->clear();
    if (trefferZeile_ < 0 || trefferZeile_ >= anzahlZeilen())
        return;
    const Zeile& z = zeilen_[trefferZeile_];
    if (!z.getippt)
        return;
    QStringList eintraege;
    eintraege.reserve(z.treffer.size());
    // The entries keep the order of treffer. trefferAngeklickt relies on this when it uses the
    // clicked row as an index into treffer.
    for (const int k : z.treffer) {
        QString eintrag = karte(k);
        if (const int p = zeileMitKarte(k, trefferZeile_); p >= 0)
            eintrag += QStringLiteral(" (Position %1)").arg(muster_.positionen[p].nummer);
        eintraege << eintrag;
    }
    trefferListe_->addItems(eintraege);
    if (!eintraege.isEmpty())
        trefferListe_->setCurrentRow(z.gewaehlt);
}

// True means the row is settled, either empty or holding a card; false means its text is still
// open and the hint says why. Calling it again on a settled row costs nothing, so Enter, the loss
// of focus and aufDenTisch can all run it.
bool Form_karteneintragen::uebernehmen(int i)
{
    Zeile& z = zeilen_[i];
    if (!z.getippt)
        return true; // empty, or the card taken before
    if (z.treffer.isEmpty()) {
        zeigen(i);
        return false;
    }
    const int k = z.treffer[z.gewaehlt];
    if (const int p = zeileMitKarte(k, i); p >= 0) {
        const QString abgelehnt =
            karte(k) + QStringLiteral(" liegt schon auf Position %1.").arg(muster_.positionen[p].nummer);
        // Replaces the hint of zeigen by a plain refusal. It stands until the row is shown again,
        // for instance at the next key typed.
        hinweisSetzen(i, abgelehnt, true);
        // The name was understood, the card is the wrong one: the next try replaces it.
        z.feld->selectAll();
        return false;
    }
    z.karte = k;
    // From here zeileMitKarte counts this row as the holder of the card. State comes first and
    // zeigen last, because hint, accessible name and list are all built from it.
    z.getippt = false;
    z.treffer.clear();
    z.gewaehlt = 0;
    z.feld->setText(karte(k));
    zeigen(i);
    return true;
}

void Form_karteneintragen::eingabeBestaetigt(int i)
{
    // An empty row also passes, so Enter on an empty field skips that position. A refused text
    // keeps the focus where it is.
    if (!uebernehmen(i))
        return;
    if (i + 1 < anzahlZeilen()) {
        QLineEdit* naechstes = zeilen_[i + 1].feld;
        // The move sends FocusOut to the old field, but its row is no longer typed, so the event
        // filter does not take the card a second time. FocusIn on the new field hands it the list
        // of matches.
        naechstes->setFocus(Qt::TabFocusReason);
        naechstes->selectAll();
    } else {
        aufDenTisch();
    }
}

void Form_karteneintragen::trefferWaehlen(int i, int schritt)
{
    Zeile& z = zeilen_[i];
    if (!z.getippt || z.treffer.size() < 2)
        return;
    // Stops at both ends and does not wrap: with 5 matches, Down at index 4 stays at 4 and Up at
    // index 0 stays at 0.
    z.gewaehlt = std::clamp(z.gewaehlt + schritt, 0, int(z.treffer.size()) - 1);
    zeigen(i);
}

void Form_karteneintragen::trefferAngeklickt(int index)
{
    if (trefferZeile_ < 0 || trefferZeile_ >= anzahlZeilen())
        return;
    Zeile& z = zeilen_[trefferZeile_];
    if (!z.getippt || index < 0 || index >= z.treffer.size())
        return;
    z.gewaehlt = index;
    // The field gets the focus before the card is taken. If the card is refused, the user can type
    // on at once, over the text that uebernehmen has selected.
    z.feld->setFocus(Qt::MouseFocusReason);
    eingabeBestaetigt(trefferZeile_);
}

bool Form_karteneintragen::zuruecknehmen(int i)
{
    Zeile& z = zeilen_[i];
    // False tells zeilenTaste that there was nothing to undo, so Esc is not swallowed and goes on
    // to the control.
    if (!z.getippt)
        return false;
    // Back to the card taken before, unless another position has it by now.
    if (z.karte != 0 && zeileMitKarte(z.karte, i) < 0) {
        z.feld->setText(karte(z.karte));
    } else {
        z.karte = 0;
        z.feld->clear();
    }
    z.getippt = false;
    z.treffer.clear();
    z.gewaehlt = 0;
    zeigen(i);
    return true;
}

// ---------------------------------------------------------------- clearing and swapping

void Form_karteneintragen::leeren(int i)
{
    Zeile& z = zeilen_[i];
    // Clearing from code does not reach getippt, so the rest of the row's state is reset by hand
    // below, before zeigen reads it.
    z.feld->clear();
    z.karte = 0;
    z.getippt = false;
    z.treffer.clear();
    z.gewaehlt = 0;
    z.verdeckt->setChecked(false);
    z.umgekehrt->setChecked(false);
    meldungsZeile_->clear();
    zeigen(i);
    z.feld->setFocus(Qt::OtherFocusReason);
}

void Form_karteneintragen::tauschen(int i, int j)
{
    // Alt+Up in the first row asks for row -1 and Alt+Down in the last one for a row past the
    // spread. Both end here with nothing changed, and so no card can be swapped into a hidden row.
    if (i < 0 || j < 0 || i >= anzahlZeilen() || j >= anzahlZeilen() || i == j)
        return;
    Zeile& a = zeilen_[i];
    Zeile& b = zeilen_[j];
    // Where the keyboard was in row i, it goes along to row j: the card moves, the focus with it.
    QWidget* fokus = QApplication::focusWidget();
    const std::array<QWidget*, 6> teileA = {a.feld, a.verdeckt, a.umgekehrt, a.hoch, a.runter, a.leeren};
    const std::array<QWidget*, 6> teileB = {b.feld, b.verdeckt, b.umgekehrt, b.hoch, b.runter, b.leeren};
    const auto wo = std::find(teileA.begin(), teileA.end(), fokus);

    // The contents are exchanged one by one and the widgets stay in place. Swapping whole Zeile
    // values would exchange the widget pointers as well, and the handlers, object names and tab
    // order, which belong to fixed places, would no longer fit.
    std::swap(a.karte, b.karte);
    std::swap(a.getippt, b.getippt);
    std::swap(a.treffer, b.treffer);
    std::swap(a.gewaehlt, b.gewaehlt);
    const QString text = a.feld->text();
    a.feld->setText(b.feld->text());
    b.feld->setText(text);
    const bool verdeckt = a.verdeckt->isChecked();
    a.verdeckt->setChecked(b.verdeckt->isChecked());
    b.verdeckt->setChecked(verdeckt);
    const bool umgekehrt = a.umgekehrt->isChecked();
    a.umgekehrt->setChecked(b.umgekehrt->isChecked());
    b.umgekehrt->setChecked(umgekehrt);
    // The list follows the typed text: when rows 2 and 3 swap, a current row 2 becomes 3 and the
    // reverse. This must precede the two zeigen calls, one of which then rebuilds the list.
    if (trefferZeile_ == i || trefferZeile_ == j)
        trefferZeile_ = trefferZeile_ == i ? j : i;
    meldungsZeile_->clear();
    zeigen(i);
    zeigen(j);
    if (wo != teileA.end())
        teileB[std::size_t(wo - teileA.begin())]->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- laying

QList<legebild::Belegung> Form_karteneintragen::belegungen() const
{
    QList<legebild::Belegung> liste;
    for (int i = 0; i < anzahlZeilen(); ++i) {
        const Zeile& z = zeilen_[i];
        if (z.getippt || z.karte == 0)
            continue;
        // The position goes out by its number in the spread, not by row index. The third value is
        // true for a face-up card, hence the negation. A tick for "umgekehrt" counts only while
        // that option is on, since the box may be hidden with the tick still in it.
        liste << legebild::Belegung{muster_.positionen[i].nummer, z.karte, !z.verdeckt->isChecked(),
                                    umgekehrteKarten_ && z.umgekehrt->isChecked()};
    }
    return liste;
}

void Form_karteneintragen::aufDenTisch()
{
    // All or nothing: a row whose text names no free card keeps every card off the table.
    for (int i = 0; i < anzahlZeilen(); ++i) {
        // Typed text that has not been confirmed is taken here as if Enter had been pressed. Rows
        // accepted before a refused one keep their cards; it is just the laying that does not
        // happen.
        if (uebernehmen(i))
            continue;
        zeilen_[i].feld->setFocus(Qt::OtherFocusReason);
        meldungsZeile_->setText(QStringLiteral("Nichts gelegt: Auf Position %1 steht noch keine gültige Karte.")
                                    .arg(muster_.positionen[i].nummer));
        return;
    }
    const QList<legebild::Belegung> gelegt = belegungen();
    // Single empty positions are allowed and simply left out. Only a spread without any card stops
    // here.
    if (gelegt.isEmpty()) {
        meldungsZeile_->setText(QStringLiteral("Noch keine Karte eingetragen."));
        return;
    }
    // The rows keep their cards after the signal, so the user can correct one and lay the spread
    // again.
    emit aufDenTischGewuenscht(muster_, gelegt);
    meldungsZeile_->setText(gelegt.size() == 1 ? QStringLiteral("1 Karte auf den Tisch gelegt.")
                                               : QStringLiteral("%1 Karten auf den Tisch gelegt.").arg(gelegt.size()));
}

void Form_karteneintragen::setzeUmgekehrteKarten(bool an)
{
    // Ticks already set are kept while the boxes are hidden and show again when the option
    // returns. belegungen checks the same flag, so a hidden tick has no effect.
    umgekehrteKarten_ = an;
    for (Zeile& z : zeilen_)
        z.umgekehrt->setVisible(an);
}

// ---------------------------------------------------------------- keys

bool Form_karteneintragen::zeilenTaste(int i, const QKeyEvent& taste)
{
    Zeile& z = zeilen_[i];
    // Qt adds KeypadModifier to keys of the number block, and on macOS to the arrow keys too.
    // Without masking it, Enter on the keypad would not equal NoModifier.
    const Qt::KeyboardModifiers umschalt = taste.modifiers() & ~Qt::KeypadModifier;
    if (umschalt == Qt::AltModifier) {
        switch (taste.key()) {
        // Counts as handled even when there is no neighbour to swap with, so the key does not
        // reach the control as something else.
        case Qt::Key_Up: tauschen(i, i - 1); return true;
        case Qt::Key_Down: tauschen(i, i + 1); return true;
        // click toggles the box as the mouse would, and it works while the focus is elsewhere in
        // the row.
        case Qt::Key_V: z.verdeckt->click(); return true;
        case Qt::Key_U:
            if (!umgekehrteKarten_)
                return false;
            z.umgekehrt->click();
            return true;
        default: return false;
        }
    }
    if (umschalt == Qt::ControlModifier && taste.key() == Qt::Key_Delete) {
        leeren(i);
        return true;
    }
    // The keys below belong to the text field alone. On a button or check box they go through to
    // the control itself.
    if (umschalt != Qt::NoModifier || QApplication::focusWidget() != z.feld)
        return false;
    switch (taste.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: eingabeBestaetigt(i); return true;
    case Qt::Key_Up: trefferWaehlen(i, -1); return true;
    case Qt::Key_Down: trefferWaehlen(i, +1); return true;
    case Qt::Key_Escape: return zuruecknehmen(i);
    default: return false;
    }
}

bool Form_karteneintragen::eventFilter(QObject* objekt, QEvent* ereignis)
{
    const QEvent::Type art = ereignis->type();
    if (art != QEvent::KeyPress && art != QEvent::FocusIn && art != QEvent::FocusOut)
        return QWidget::eventFilter(objekt, ereignis);
    if (objekt == legemusterWahl_) {
        // Enter on the spread: on to its first position.
        if (art != QEvent::KeyPress)
            return QWidget::eventFilter(objekt, ereignis);
        const auto* taste = static_cast<QKeyEvent*>(ereignis);
        if ((taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter)
            && (taste->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && anzahlZeilen() > 0) {
            zeilen_[0].feld->setFocus(Qt::TabFocusReason);
            return true;
        }
        return QWidget::eventFilter(objekt, ereignis);
    }
    // Finds the row by ancestry. The cast to QWidget holds because the filter is installed on
    // widgets only.
    for (int i = 0; i < anzahlZeilen(); ++i) {
        Zeile& z = zeilen_[i];
        if (!z.rahmen->isAncestorOf(static_cast<QWidget*>(objekt)))
            continue;
        // Set by key presses alone, so focus events always go on to the control, which needs them
        // to show its cursor and focus frame.
        bool erledigt = false;
        ui::guarded(*plattform_.messages, [&] {
            if (art == QEvent::KeyPress) {
                erledigt = zeilenTaste(i, *static_cast<QKeyEvent*>(ereignis));
            } else if (art == QEvent::FocusIn) {
                zeilenFlaeche_->ensureWidgetVisible(static_cast<QWidget*>(objekt));
                // When the list already belongs to this row it is not rebuilt, as happens when a
                // click on a match gives the focus back to the field.
                if (objekt == z.feld && trefferZeile_ != i) {
                    trefferZeile_ = i;
                    trefferlisteZeigen();
                }
            } else if (objekt == z.feld && z.getippt && !z.treffer.isEmpty()) {
                // Going on to another control of the window takes the field's match, as Enter
                // would; a card that lies elsewhere is refused under the field. A click into
                // the list of matches passes the focus to the window's frame on its way: the
                // click chooses, not this.
                QWidget* neu = QApplication::focusWidget();
                // When the focus leaves the window, or no widget has it, the text stays typed and
                // can be continued on return.
                if (neu && neu != this && isAncestorOf(neu))
                    uebernehmen(i);
            }
        });
        return erledigt;
    }
    return QWidget::eventFilter(objekt, ereignis);
}
