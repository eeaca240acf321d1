#include "app/MDIForm1.h"
#include "app/Wiederherstellung.h"

#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Einstellungen.h"
#include "catalogue/Kartendeck.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legemuster.h"
#include "catalogue/Musternamen.h"
#include "catalogue/Produkt.h"
#include "deck/Form_kartendeck.h"
#include "designer/Form_legemuster.h"
#include "editor/Form_editor.h"
#include "eintragen/Form_karteneintragen.h"
#include "journal/Form_legungen.h"
#include "table/Form_kartenlegen.h"
#include "ui/AppError.h"
#include "ui/ErrorReport.h"
#include "ui/FileRead.h"
#include "ui/NormalBounds.h"
#include "ui/Platform.h"
#include "ui/SubWindow.h"
#include "ui/Twips.h"
#include "viewer/Form_tarotkarte.h"
#include "viewer/KarteZeigen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

MDIForm1::MDIForm1(QString anwendungsordner, ui::Platform& plattform, QWidget* parent)
    : QMainWindow(parent), anwendungsordner_(std::move(anwendungsordner)), plattform_(plattform)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Velmora 2.0"));

    arbeitsbereich_ = new QMdiArea(this);
    arbeitsbereich_->setObjectName(QStringLiteral("mdiArea"));
    arbeitsbereich_->setBackground(QApplication::palette().brush(QPalette::Dark));
    arbeitsbereich_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    arbeitsbereich_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(arbeitsbereich_);

    menueAnlegen();
    tastaturAnlegen();

    normaleGrenzen_ = new ui::NormalBounds(*this);

    // A picture of the deck in use that could not be shown: told once, after the step that
    // loaded it, so that no box comes between the two clicks of a double-click.
    connect(
        &kartendeck::hinweise(), &kartendeck::Hinweise::bilderErsetzt, this,
        [this](const QString& text, const QString& details) {
            plattform_.messages->show(ui::MessageBoxes::Icon::Information, QStringLiteral("velmora"), text, details);
        },
        Qt::QueuedConnection);

    // Design bounds until the start-up sequence gives the normal ones.
    setzeNormaleGrenzen(165, 510, 11460, 7710);
}

MDIForm1::~MDIForm1()
{
    // The application outlives the window: its keys are no longer ours to look at.
    qApp->removeEventFilter(this);
    // Children go before the platform and the folder they refer to.
    delete arbeitsbereich_;
}

QAction* MDIForm1::eintrag(QWidget* menu, const char* name, const QString& caption, void (MDIForm1::*handler)())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    ui::connectGuarded(action, &QAction::triggered, this, *plattform_.messages,
                       [this, handler] { (this->*handler)(); });
    return action;
}

void MDIForm1::menueAnlegen()
{
    QMenuBar* bar = menuBar();
    std::array<QMenu**, 5> menues = {&grosseArkana_, &kelche_, &scheiben_, &schwerter_, &staebe_};
    for (std::size_t i = 0; i < menues.size(); ++i) {
        const katalog::Kartenmenue& m = katalog::kartenmenues()[i];
        QMenu* menu = bar->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        *menues[i] = menu;
        for (int n = m.ersteKarte; n <= m.letzteKarte; ++n) {
            QAction* a = menu->addAction(katalog::beschriftung(n));
            a->setObjectName(QStringLiteral("karte%1").arg(n));
            kartenEintraege_[n] = a;
            ui::connectGuarded(a, &QAction::triggered, this, *plattform_.messages, [this, n] { karteZeigen(n); });
        }
    }

    kartenlegenMenue_ = bar->addMenu(QStringLiteral("Kartenlegen"));
    kartenlegenMenue_->setObjectName(QStringLiteral("karten"));
    anleitungEintrag_ =
        eintrag(kartenlegenMenue_, "anleitung", QStringLiteral("Anleitung"), &MDIForm1::anleitungZeigen);
    kartenlegenEintrag_ = eintrag(kartenlegenMenue_, "kartenlegen", QStringLiteral("Legemuster, Kartenlegen"),
                                  &MDIForm1::zeigeKartenlegen);
    editorEintrag_ = eintrag(kartenlegenMenue_, "editor", QStringLiteral("Editor"), &MDIForm1::zeigeEditor);
    legungenEintrag_ = eintrag(kartenlegenMenue_, "legungen", QStringLiteral("Legungen"), &MDIForm1::zeigeLegungen);
    umgekehrtEintrag_ = kartenlegenMenue_->addAction(QStringLiteral("Umgekehrte Karten"));
    umgekehrtEintrag_->setObjectName(QStringLiteral("umgekehrteKarten"));
    umgekehrtEintrag_->setCheckable(true);
    umgekehrtEintrag_->setChecked(einstellungen::umgekehrteKarten());
    ui::connectGuarded(umgekehrtEintrag_, &QAction::toggled, this, *plattform_.messages,
                       [this](bool an) { umgekehrteKartenSetzen(an); });
    kartenlegenMenue_->addSeparator();
    eigeneMenue_ = kartenlegenMenue_->addMenu(QStringLiteral("Eigene Legemuster"));
    eigeneMenue_->setObjectName(QStringLiteral("eigeneLegemuster"));
    eigeneMenue_->menuAction()->setObjectName(QStringLiteral("eigeneLegemuster"));
    // The reason a file cannot be used shows where the pointer rests on it.
    eigeneMenue_->setToolTipsVisible(true);
    ui::connectGuarded(eigeneMenue_, &QMenu::aboutToShow, this, *plattform_.messages,
                       [this] { eigeneLegemusterAuflisten(); });
    legemusterEintrag_ = eintrag(kartenlegenMenue_, "legemusterBearbeiten", QStringLiteral("Legemuster bearbeiten …"),
                                 &MDIForm1::zeigeLegemuster);
    karteneintragenEintrag_ = eintrag(kartenlegenMenue_, "kartenEintragen", QStringLiteral("Karten eintragen …"),
                                      &MDIForm1::zeigeKarteneintragen);
    kartendeckEintrag_ =
        eintrag(kartenlegenMenue_, "kartendeck", QStringLiteral("Kartendeck …"), &MDIForm1::zeigeKartendeck);

    ueberEintrag_ = eintrag(bar, "ueber", QStringLiteral("Über"), &MDIForm1::willkommenZeigen);
    spendeEintrag_ = eintrag(bar, "spende", QStringLiteral("Spende"), &MDIForm1::spendenseiteOeffnen);
    beendenEintrag_ = eintrag(bar, "beenden", QStringLiteral("Programm beenden"), &MDIForm1::beendenFragen);
}

template <class Fenster, class... Argumente>
Fenster* MDIForm1::kindFenster(QPointer<Fenster>& merker, Argumente&&... argumente)
{
    if (merker)
        return merker;
    auto* fenster = new Fenster(std::forward<Argumente>(argumente)...);
    QMdiSubWindow* sub = arbeitsbereich_->addSubWindow(fenster, Fenster::fensterArt());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(fenster->windowTitle());
    sub->adjustSize();
    merker = fenster;
    verdrahten(*fenster);
    // The window exists with all its controls before its load step runs; a failure
    // there is reported and the window stays usable.
    ui::guarded(*plattform_.messages, [&] { fenster->Form_Load(); });
    return fenster;
}

Form_tarotkarte* MDIForm1::fensterTarotkarte() { return kindFenster(tarotkarteFenster_, anwendungsordner_); }
Form_kartenlegen* MDIForm1::fensterKartenlegen()
{
    return kindFenster(kartenlegenFenster_, anwendungsordner_, plattform_);
}
Form_editor* MDIForm1::fensterEditor() { return kindFenster(editorFenster_, anwendungsordner_, plattform_); }

void MDIForm1::verdrahten(Form_tarotkarte& viewer)
{
    // Once the viewer stands, the frame takes its working size and the table joins it.
    ui::connectGuarded(&viewer, &Form_tarotkarte::geladen, this, *plattform_.messages, [this] {
        setzeNormaleGrenzen(2000, 1200, 17000, 12500);
        zeigeKartenlegen();
    });
}

void MDIForm1::verdrahten(Form_kartenlegen& tisch)
{
    tisch.setzeStartLinks([this] { return fensterTarotkarte()->breiteTwips() + 200; });
    tisch.setzeUmgekehrteKarten(umgekehrtEintrag_->isChecked());
    ui::connectGuarded(
        &tisch, &Form_kartenlegen::karteAufgedeckt, this, *plattform_.messages,
        [this](int n, bool umgekehrt) { ui::orThrow(Module1::karte_zeigen(*fensterTarotkarte(), n, umgekehrt)); });
    ui::connectGuarded(&tisch, &Form_kartenlegen::vorlageGewuenscht, this, *plattform_.messages,
                       [this](const legemuster::Muster& muster) { vorlageUebergeben(muster); });
}

void MDIForm1::verdrahten(Form_editor& editor)
{
    editor.einzufuegenderKartentext = [this] { return fensterTarotkarte()->kartentext(); };
    // "Legebild einfügen" records the table as it lies; without a table there is nothing to record.
    editor.aktuellesLegebild = [this]() -> std::optional<legebild::Aufnahme> {
        if (!hatKartenlegen())
            return std::nullopt;
        return fensterKartenlegen()->legebildAufnehmen();
    };
}

void MDIForm1::vorlageUebergeben(const legemuster::Muster& muster)
{
    const bool eingebaut = legemuster::gueltig(muster.eingebaut);
    const bool eigen = muster.eigen() && !muster.positionen.isEmpty();
    // Asked before the editor is touched, and only when it exists: a new one holds nothing to lose.
    if ((eingebaut || eigen) && hatEditor() && !fensterEditor()->verwerfenErlaubt())
        return;
    Form_editor* editor = fensterEditor();
    if (eingebaut)
        editor->vorlageUebernehmen(
            katalog::ressourcenpfad(anwendungsordner_, legemuster::vorlagendatei(muster.eingebaut)));
    else if (eigen)
        editor->vorlagentextUebernehmen(legemuster::vorlagentext(muster));
    else
        editor->text_formatieren();
    zeigeEditor();
}

void MDIForm1::eigeneLegemusterAuflisten()
{
    eigeneMenue_->clear();
    const std::optional<legemuster::Muster> aufDemTisch =
        hatKartenlegen() ? std::optional(fensterKartenlegen()->aktuellesLegemuster()) : std::nullopt;
    const QList<eigenelegemuster::Eintrag> eintraege = eigenelegemuster::auflisten();
    for (const eigenelegemuster::Eintrag& e : eintraege) {
        if (!e.lesbar()) {
            // Listed, so that the user learns why a file in the folder does not show up.
            QAction* a = eigeneMenue_->addAction(QFileInfo(e.datei).fileName() + QStringLiteral(" (nicht lesbar)"));
            a->setEnabled(false);
            a->setToolTip(e.grund);
            a->setStatusTip(e.grund);
            continue;
        }
        const legemuster::Muster muster = *e.muster;
        // A "&" in a name is the name's own, not the mark of a shortcut letter.
        QAction* a = eigeneMenue_->addAction(QString(muster.name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setCheckable(true);
        a->setChecked(aufDemTisch && aufDemTisch->eigen() && *aufDemTisch == muster);
        ui::connectGuarded(a, &QAction::triggered, this, *plattform_.messages,
                           [this, muster] { eigenesLegemusterWaehlen(muster); });
    }
    if (eintraege.isEmpty())
        eigeneMenue_->addAction(QStringLiteral("Keine eigenen Legemuster"))->setEnabled(false);
}

void MDIForm1::eigenesLegemusterWaehlen(const legemuster::Muster& muster)
{
    Form_kartenlegen* tisch = fensterKartenlegen();
    tisch->legemusterZeigen(muster);
    zeige(tisch);
}

// ---------------------------------------------------------------- the journal "Legungen"

Form_legungen* MDIForm1::fensterLegungen() { return kindFenster(legungenFenster_, anwendungsordner_, plattform_); }

void MDIForm1::zeigeLegungen()
{
    const bool da = hatLegungen();
    Form_legungen* journal = fensterLegungen();
    if (da)
        journal->neuEinlesen();
    else
        mittigStellen(journal);
    zeige(journal);
}

void MDIForm1::mittigStellen(QWidget* fenster)
{
    QMdiSubWindow* sub = rahmen(fenster);
    if (!sub)
        return;
    const QSize bereich = arbeitsbereich_->viewport()->size();
    const QSize groesse = sub->size().boundedTo(bereich);
    sub->resize(groesse);
    sub->move((bereich.width() - groesse.width()) / 2, (bereich.height() - groesse.height()) / 2);
}

void MDIForm1::verdrahten(Form_legungen& journal)
{
    journal.musterBezeichnung = [ordner = anwendungsordner_](int muster) {
        return legemuster::beschriftung(ordner, muster);
    };
    // Along the path of "LEGUNG LADEN" after its dialog; the editor comes forward with the reading.
    ui::connectGuarded(&journal, &Form_legungen::oeffnenGewuenscht, this, *plattform_.messages,
                       [this](const QString& pfad) {
                           if (fensterEditor()->legungOeffnen(pfad))
                               zeigeEditor();
                       });
    ui::connectGuarded(&journal, &Form_legungen::aufDenTischGewuenscht, this, *plattform_.messages,
                       [this](const legemuster::Muster& muster, const QList<legebild::Belegung>& belegungen) {
                           Form_kartenlegen* tisch = fensterKartenlegen();
                           tisch->legebildAuflegen(muster, belegungen);
                           zeige(tisch);
                       });
}

// ---------------------------------------------------------------- the designer "Legemuster bearbeiten"

Form_legemuster* MDIForm1::fensterLegemuster()
{
    return kindFenster(legemusterFenster_, anwendungsordner_, plattform_);
}

void MDIForm1::zeigeLegemuster()
{
    const bool da = hatLegemuster();
    Form_legemuster* designer = fensterLegemuster();
    if (!da)
        mittigStellen(designer);
    zeige(designer);
}

// The designer works on the folder of own spreads alone; what it changes there, other
// windows read from the folder when they need it.
void MDIForm1::verdrahten(Form_legemuster&) {}
// ---------------------------------------------------------------- "Karten eintragen"

Form_karteneintragen* MDIForm1::fensterKarteneintragen()
{
    return kindFenster(karteneintragenFenster_, anwendungsordner_, plattform_);
}

void MDIForm1::zeigeKarteneintragen()
{
    const bool da = hatKarteneintragen();
    Form_karteneintragen* eintragen = fensterKarteneintragen();
    if (da) {
        // Own spreads may have come or gone meanwhile.
        eintragen->legemusterEinlesen();
    } else {
        // A new window starts with the pattern the table shows.
        if (hatKartenlegen())
            eintragen->legemusterWaehlen(fensterKartenlegen()->aktuellesLegemuster());
        mittigStellen(eintragen);
    }
    zeige(eintragen);
}

void MDIForm1::verdrahten(Form_karteneintragen& eintragen)
{
    eintragen.setzeUmgekehrteKarten(umgekehrtEintrag_->isChecked());
    // The same way as "Auf den Tisch" from the journal: the table lays exactly these cards.
    ui::connectGuarded(&eintragen, &Form_karteneintragen::aufDenTischGewuenscht, this, *plattform_.messages,
                       [this](const legemuster::Muster& muster, const QList<legebild::Belegung>& belegungen) {
                           Form_kartenlegen* tisch = fensterKartenlegen();
                           tisch->legebildAuflegen(muster, belegungen);
                           zeige(tisch);
                       });
}

// ---------------------------------------------------------------- the window "Kartendeck"

Form_kartendeck* MDIForm1::fensterKartendeck()
{
    return kindFenster(kartendeckFenster_, anwendungsordner_, plattform_);
}

void MDIForm1::zeigeKartendeck()
{
    const bool da = hatKartendeck();
    Form_kartendeck* decks = fensterKartendeck();
    if (!da)
        mittigStellen(decks);
    zeige(decks);
}

void MDIForm1::verdrahten(Form_kartendeck& decks)
{
    ui::connectGuarded(&decks, &Form_kartendeck::deckGewechselt, this, *plattform_.messages,
                       [this] { kartenbilderErneuern(); });
}

void MDIForm1::kartenbilderErneuern()
{
    // Each window on its own: a table that fails to show a picture leaves the viewer to try.
    if (hatKartenlegen())
        ui::guarded(*plattform_.messages, [this] { fensterKartenlegen()->kartenbilderErneuern(); });
    if (tarotkarteFenster_)
        ui::guarded(*plattform_.messages, [this] { tarotkarteFenster_->kartenbildErneuern(); });
}

QMdiSubWindow* MDIForm1::rahmen(const QWidget* fenster) { return ui::subWindowOf(fenster); }

void MDIForm1::zeige(QWidget* fenster)
{
    QMdiSubWindow* sub = rahmen(fenster);
    if (!sub)
        return;
    if (sub->isMinimized())
        sub->showNormal();
    sub->show();
    sub->raise();
    arbeitsbereich_->setActiveSubWindow(sub);
}

void MDIForm1::zeigeKartenlegen() { zeige(fensterKartenlegen()); }
void MDIForm1::zeigeEditor() { zeige(fensterEditor()); }

void MDIForm1::starten()
{
    Form_tarotkarte* viewer = fensterTarotkarte();
    showMaximized();
    if (QMdiSubWindow* sub = rahmen(viewer))
        sub->show();
    if (hatKartenlegen()) {
        zeigeKartenlegen();
        // A keyboard user begins at the deck, not in the read-only legend that comes
        // first in the table's Tab order.
        fensterKartenlegen()->tabKarteFokussieren();
    }
    // Readings left unsaved by a program that did not end normally, once the window is up.
    QTimer::singleShot(0, this,
                       [this] { ui::guarded(*plattform_.messages, [this] { schnappschuesseAnbieten(*this); }); });
}

double MDIForm1::breiteTwips() const { return twips::fromPixels(frameGeometry().width()); }

void MDIForm1::setzeNormaleGrenzen(double links, double oben, double breite, double hoehe)
{
    normaleGrenzen_->set(twips::rectToPixels(links, oben, breite, hoehe));
}

void MDIForm1::karteZeigen(int kartennummer) { ui::orThrow(Module1::karte_zeigen(*fensterTarotkarte(), kartennummer)); }

void MDIForm1::umgekehrteKartenSetzen(bool an)
{
    // The next shuffle follows; what lies on the table stays as it lies. A setting that
    // cannot be kept still holds until the program ends, and the user is told.
    if (hatKartenlegen())
        fensterKartenlegen()->setzeUmgekehrteKarten(an);
    if (hatKarteneintragen())
        fensterKarteneintragen()->setzeUmgekehrteKarten(an);
    ui::orThrow(einstellungen::setzeUmgekehrteKarten(an));
}

void MDIForm1::anleitungZeigen() { fensterTarotkarte()->anleitungAnzeigen(); }

void MDIForm1::willkommenZeigen() { fensterTarotkarte()->willkommen_anzeigen(); }

void MDIForm1::spendenseiteOeffnen()
{
    QUrl adresse{QString::fromLatin1(produkt::spendenSeite)};
    QUrlQuery abfrage;
    abfrage.addQueryItem(QStringLiteral("hosted_button_id"), QString::fromLatin1(produkt::spendenKnopf));
    adresse.setQuery(abfrage);
    if (!plattform_.shell->openUrl(adresse)) {
        plattform_.messages->show(ui::MessageBoxes::Icon::Information, QStringLiteral("velmora"),
                                  QStringLiteral("Die Spendenseite konnte nicht im Browser geöffnet werden.\n"
                                                 "Bitte öffnen Sie diese Adresse von Hand:\n\n")
                                      + adresse.toString());
    }
}

void MDIForm1::beendenFragen()
{
    // Its own question, warning of an unsaved reading in its first line: one question, not two.
    QString text = QStringLiteral("Programm beenden?\r\n\r\nFreiwillige Paypal Spende an ")
                   + QString::fromLatin1(produkt::spendenAdresse);
    // With an unsaved reading Enter must not throw it away: "Nein" is then the default.
    const bool warnen = hatEditor() && fensterEditor()->ungespeichert();
    if (warnen)
        text.prepend(Form_editor::ungespeichertHinweis() + QStringLiteral("\r\n"));
    if (plattform_.messages->ask(QStringLiteral("Abfrage"), text, warnen ? ui::Answer::No : ui::Answer::Yes)
        == ui::Answer::No)
        return;
    beendenBestaetigt_ = true;
    if (!close())
        beendenBestaetigt_ = false;
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    // The close box ends the program at once, unless that would throw away an unsaved reading.
    if (!beendenBestaetigt_ && hatEditor() && !fensterEditor()->verwerfenErlaubt()) {
        event->ignore();
        return;
    }
    // "Programm beenden" asked only about the reading; a spread being designed has its own question.
    if (hatLegemuster() && !fensterLegemuster()->verwerfenErlaubt()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// The frame paints first, before everything it holds; its buffer is then ready
// for the pages of the whole window.
void MDIForm1::paintEvent(QPaintEvent* event)
{
    malpuffer_.prepare(*this);
    QMainWindow::paintEvent(event);
}

void MDIForm1::tastaturAnlegen()
{
    // The menu bar without a mouse: Alt and the underlined letter of each title, and F10
    // for the first menu. The captions read the same; screen readers drop the "&".
    const std::pair<QAction*, const char*> buchstaben[] = {
        {grosseArkana_->menuAction(), "&Großes Arkanum"},
        {kelche_->menuAction(), "K&elche"},
        {scheiben_->menuAction(), "&Scheiben"},
        {schwerter_->menuAction(), "Sch&werter"},
        {staebe_->menuAction(), "S&täbe"},
        {kartenlegenMenue_->menuAction(), "&Kartenlegen"},
        {ueberEintrag_, "&Über"},
        {spendeEintrag_, "S&pende"},
        {beendenEintrag_, "Programm &beenden"},
    };
    for (const auto& [eintrag, text] : buchstaben)
        eintrag->setText(QString::fromUtf8(text));
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("menueTaste"));
    connect(f10, &QShortcut::activated, this, [this] { menuBar()->setActiveAction(grosseArkana_->menuAction()); });

    // Über, Spende and Programm beenden sit on the bar without a drop-down. Qt's bar takes
    // keys only while it holds the focus itself (after Alt alone); reached from an open
    // drop-down by the arrows, such an entry is highlighted with nothing open and the keys go
    // on to the window, so the arrows, Enter and Space did nothing there. While the keyboard
    // has put the highlight on one, its keys are the bar's: they are taken before anyone else.
    connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* eintrag) {
        tastaturEintrag_ = letzteEingabeTaste_ && !eintrag->menu() ? eintrag : nullptr;
    });
    qApp->installEventFilter(this);
}

bool MDIForm1::eventFilter(QObject* objekt, QEvent* ereignis)
{
    switch (ereignis->type()) {
    case QEvent::KeyPress:
        letzteEingabeTaste_ = true;
        if (tastaturEintrag_ && leistenTaste(*static_cast<QKeyEvent*>(ereignis)))
            return true;
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress: letzteEingabeTaste_ = false; break;
    default: break;
    }
    return QMainWindow::eventFilter(objekt, ereignis);
}

bool MDIForm1::leistenTaste(const QKeyEvent& taste)
{
    QMenuBar* leiste = menuBar();
    QAction* aktiv = leiste->activeAction();
    if (aktiv != tastaturEintrag_ || QApplication::activePopupWidget() || !isActiveWindow()) {
        tastaturEintrag_ = nullptr;
        return false;
    }
    if (taste.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    const auto weiter = [&](int schritt) {
        // As Qt's bar does it: round the ends, over the visible and enabled entries.
        QList<QAction*> eintraege;
        for (QAction* a : leiste->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator())
                eintraege << a;
        const auto n = eintraege.size();
        const auto i = eintraege.indexOf(aktiv);
        leiste->setActiveAction(eintraege.at(((i + schritt) % n + n) % n));
    };
    switch (taste.key()) {
    case Qt::Key_Left:
    case Qt::Key_Backtab: weiter(-1); return true;
    case Qt::Key_Right:
    case Qt::Key_Tab: weiter(+1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        tastaturEintrag_ = nullptr;
        leiste->setActiveAction(nullptr);
        aktiv->trigger();
        return true;
    case Qt::Key_Escape:
        tastaturEintrag_ = nullptr;
        leiste->setActiveAction(nullptr);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: return true; // nothing drops down, and the text below stays where it is
    default: return false;
    }
}
