// "Karten eintragen": a reading laid with a deck of one's own, typed position by position
// and laid on the table, where it is a reading like a dealt one.
#include "app/MDIForm1.h"
#include "catalogue/EigeneLegemuster.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"
#include "catalogue/Musternamen.h"
#include "editor/Form_editor.h"
#include "eintragen/Form_karteneintragen.h"
#include "journal/Form_legungen.h"
#include "support/Editor.h"
#include "support/Eintragen.h"
#include "support/Steuerelement.h"
#include "support/Tisch.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeView>

#include <map>

using testsupport::bild;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::tischkarte;

Q_DECLARE_METATYPE(legebild::Belegung)

namespace {

using Fenster = testsupport::Eintragen;

QString name(int karte) { return katalog::beschriftung(karte); }

// Where card `karte` lies on the table, as the centre of the frame of built-in pattern
// `muster` whose label shows `position`; a card of the table's size centred there.
QPointF ortAufPosition(int muster, int position)
{
    for (int k = 1; k <= legemuster::positionen; ++k)
        if (legemuster::nummer(muster, k) == position) {
            const legemuster::Platz p = legemuster::platz(k);
            return {p.links + legemuster::rahmenBreite / 2 - 375, p.oben + legemuster::rahmenHoehe / 2 - 585};
        }
    return {};
}

// Every card's place on the table.
std::map<int, QPointF> orte(const testsupport::Tisch& tisch)
{
    std::map<int, QPointF> o;
    for (int n = 1; n <= katalog::anzahlKarten; ++n)
        o[n] = tisch.ort(n);
    return o;
}

// The table shows exactly this spread of built-in pattern `muster`: the pattern chosen, each
// card centred on its position, face up or down as given, the viewer the last face-up card,
// every other card where it lay before.
void liegtAufDemTisch(Fenster& w, int muster, const QList<legebild::Belegung>& gelegt, std::map<int, QPointF> vorher)
{
    Form_kartenlegen* t = w.tisch.t;
    QVERIFY(steuerelement<QRadioButton>(t, "Option", muster)->isChecked());
    QCOMPARE(w.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(t));
    legebild::Belegung zuletztOffen;
    for (const legebild::Belegung& b : gelegt) {
        QCOMPARE(w.tisch.ort(b.karte), ortAufPosition(muster, b.position));
        QCOMPARE(tischkarte(t, b.karte)->accessibleName(),
                 !b.offen ? QStringLiteral("Verdeckte Karte")
                          : name(b.karte) + (b.umgekehrt ? QStringLiteral(", umgekehrt") : QString()));
        QCOMPARE(tischkarte(t, b.karte)->umgekehrt(), b.umgekehrt);
        if (b.offen)
            zuletztOffen = b;
        vorher.erase(b.karte);
    }
    for (const auto& [karte, ort] : vorher)
        QCOMPARE(w.tisch.ort(karte), ort);
    if (zuletztOffen.karte != 0) {
        const QImage gross = bild(w.tisch.pfad(QStringLiteral("karten/karte%1.gif").arg(zuletztOffen.karte)));
        QCOMPARE(bild(steuerelement<PictureBox>(w.main->fensterTarotkarte(), "Picture_karte")->picture()),
                 zuletztOffen.umgekehrt ? gross.mirrored(true, true) : gross);
    }
}

} // namespace

class TstEintragen : public QObject {
    Q_OBJECT

private slots:
    void init() { qRegisterMetaType<QList<legebild::Belegung>>(); }

    // ------------------------------------------------------------ the window

    void oneWindowFromTheMenu()
    {
        Fenster w;
        // In "Kartenlegen", after "Umgekehrte Karten" and a separator, among the windows that
        // work with spreads.
        const QList<QAction*> eintraege = steuerelement<QMenu>(w.main, "karten")->actions();
        const qsizetype umgekehrt = eintraege.indexOf(steuerelement<QAction>(w.main, "umgekehrteKarten"));
        const qsizetype eintrag = eintraege.indexOf(steuerelement<QAction>(w.main, "kartenEintragen"));
        QVERIFY(umgekehrt >= 0 && eintrag > umgekehrt + 1);
        QVERIFY(eintraege.at(umgekehrt + 1)->isSeparator());
        for (qsizetype i = umgekehrt + 2; i < eintrag; ++i)
            QVERIFY(!eintraege.at(i)->isSeparator());
        QCOMPARE(eintraege.at(eintrag)->text(), QStringLiteral("Karten eintragen …"));
        QCOMPARE(w.f->objectName(), QStringLiteral("Form_karteneintragen"));
        QCOMPARE(MDIForm1::rahmen(w.f)->windowTitle(), QStringLiteral("Karten eintragen"));

        // Chosen again: the same window, in front, with what it holds.
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 2));
        w.eintragen(1, QStringLiteral("mond"));
        Form_karteneintragen* erstes = w.f;
        w.main->zeigeKartenlegen();
        w.oeffnen();
        QCOMPARE(w.f, erstes);
        QCOMPARE(w.main->arbeitsbereich()->subWindowList().count(MDIForm1::rahmen(w.f)), 1);
        QCOMPARE(w.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(w.f));
        QCOMPARE(w.feld(1)->text(), name(75));

        // Closed, it is gone; the next one starts empty.
        MDIForm1::rahmen(w.f)->close();
        QTRY_VERIFY(!w.main->hatKarteneintragen());
        w.oeffnen();
        QCOMPARE(w.feld(1)->text(), QString());
    }

    // The seven patterns by their captions, then the usable own spreads; a row per position.
    void spreadsAndTheirPositions()
    {
        Fenster w([](TestApp&) {
            // The folder as a first start makes it, with the example, and a file that is no spread.
            eigenelegemuster::auflisten();
            QFile kaputt(eigenelegemuster::ordner() + QStringLiteral("/kaputt.json"));
            QVERIFY(kaputt.open(QIODevice::WriteOnly));
            kaputt.write("{ kein JSON");
        });
        QStringList angebot;
        for (int i = 0; i < w.wahl()->count(); ++i)
            angebot << w.wahl()->itemText(i);
        QStringList erwartet;
        for (int n = 1; n <= legemuster::anzahl; ++n)
            erwartet << legemuster::beschriftung(w.tisch.app.folder(), n);
        erwartet << QStringLiteral("Keltisches Kreuz");
        QCOMPARE(angebot, erwartet);
        // A new window starts with the pattern the table shows.
        QCOMPARE(w.f->muster().eingebaut, w.tisch.t->ausgewaehltesLegemuster());

        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 7));
        for (int n = 1; n <= legemuster::hoechstePositionen; ++n)
            QCOMPARE(w.teil("zeile", n)->isVisible(), n <= 9);
        QCOMPARE(w.teil<QLabel>("position", 3)->text(), QStringLiteral("Position 3"));
        QCOMPARE(w.feld(3)->accessibleName(), QStringLiteral("Position 3: leer"));

        w.waehlen(QStringLiteral("Keltisches Kreuz"));
        const legemuster::Muster kreuz = eigenelegemuster::keltischesKreuz();
        QCOMPARE(w.f->muster().positionen, kreuz.positionen);
        for (int n = 1; n <= legemuster::hoechstePositionen; ++n)
            QCOMPARE(w.teil("zeile", n)->isVisible(), n <= 10);
        QCOMPARE(w.teil<QLabel>("position", 3)->text(), QStringLiteral("3. ") + kreuz.positionen[2].name);
        QCOMPARE(w.feld(3)->accessibleName(), QStringLiteral("Position 3, %1: leer").arg(kreuz.positionen[2].name));
        w.eintragen(3, QStringLiteral("18"));
        QCOMPARE(w.feld(3)->accessibleName(),
                 QStringLiteral("Position 3, %1: 18. Der Mond").arg(kreuz.positionen[2].name));

        // A smaller spread and back: the rows past it kept what they held.
        w.eintragen(9, QStringLiteral("sonne"));
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 1));
        QVERIFY(!w.teil("zeile", 9)->isVisible());
        QCOMPARE(w.f->belegungen(), (QList<legebild::Belegung>{{3, 75, true}}));
        w.waehlen(QStringLiteral("Keltisches Kreuz"));
        QCOMPARE(w.feld(9)->text(), name(76));
        QCOMPARE(w.f->belegungen(), (QList<legebild::Belegung>{{3, 75, true}, {9, 76, true}}));
    }

    // ------------------------------------------------------------ typing

    // What the line under the field says while typing, and what Enter makes of it.
    void typingAndEnter_data()
    {
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("hinweis");
        QTest::addColumn<QString>("danach"); // the field's text after Enter
        QTest::addColumn<bool>("weiter");    // the focus went on to the next position
        QTest::newRow("Wortanfang") << "mo"
                                    << "Passt: 18. Der Mond" << name(75) << true;
        QTest::newRow("Englisch") << "tow"
                                  << "Passt: 16. Der Turm" << name(73) << true;
        QTest::newRow("Zahl") << "0"
                              << "Passt: 0. Der Narr" << name(57) << true;
        QTest::newRow("römisch") << "XVIII"
                                 << "Passt: 18. Der Mond" << name(75) << true;
        QTest::newRow("Farbe zuerst") << "Kelche 3"
                                      << "Passt: 3 Kelche (Fülle)" << name(3) << true;
        QTest::newRow("mehrere") << "Knight of Cups"
                                 << "Passt: Ritter der Kelche (1 von 2, Pfeiltasten wählen)" << name(14) << true;
        QTest::newRow("nichts") << "xyz"
                                << "Keine Karte passt zu „xyz“."
                                << "xyz" << false;
        QTest::newRow("Steuerzeichen") << "x\ty\x7f"
                                       << "Keine Karte passt zu „x y“."
                                       << "x\ty\x7f" << false;
        QTest::newRow("kein Rich Text") << "<i>q</i>"
                                        << "Keine Karte passt zu „<i>q</i>“."
                                        << "<i>q</i>" << false;
        QTest::newRow("lang") << QString(60, QLatin1Char('q'))
                              << QStringLiteral("Keine Karte passt zu „") + QString(40, QLatin1Char('q'))
                                     + QStringLiteral("…“.")
                              << QString(60, QLatin1Char('q')) << false;
    }

    void typingAndEnter()
    {
        QFETCH(QString, getippt);
        QFETCH(QString, hinweis);
        QFETCH(QString, danach);
        QFETCH(bool, weiter);
        Fenster w;
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 1));
        w.feld(1)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(1)));
        // keyClicks cannot type control characters: they come in as a paste would.
        if (std::any_of(getippt.begin(), getippt.end(), [](QChar z) { return !z.isPrint(); }))
            w.feld(1)->insert(getippt);
        else
            Fenster::tippen(getippt);
        QCOMPARE(w.hinweis(1), hinweis);
        QCOMPARE(w.feld(1)->accessibleDescription(), hinweis);
        const auto* liste = w.teil<QListWidget>(QStringLiteral("treffer"));
        if (weiter)
            QCOMPARE(liste->item(0)->text(), danach);
        else
            QCOMPARE(liste->count(), 0);

        Fenster::taste(Qt::Key_Return);
        QCOMPARE(w.feld(1)->text(), danach);
        QCOMPARE(Fenster::fokus(), weiter ? w.feld(2) : w.feld(1));
        QCOMPARE(w.feld(1)->accessibleName(),
                 QStringLiteral("Position 1: ") + (weiter ? danach : QStringLiteral("leer")));
        QCOMPARE(w.hinweis(1), weiter ? QString() : hinweis);
    }

    // Down and Up choose among the matches; Enter or a click takes the one chosen.
    void chooseAnotherMatch()
    {
        Fenster w;
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 1));
        w.feld(1)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(1)));
        Fenster::tippen(QStringLiteral("knight"));
        auto* liste = w.teil<QListWidget>(QStringLiteral("treffer"));
        QCOMPARE(liste->count(), 8);
        Fenster::taste(Qt::Key_Down);
        Fenster::taste(Qt::Key_Down);
        Fenster::taste(Qt::Key_Up);
        QCOMPARE(w.hinweis(1), QStringLiteral("Gewählt: Ritter der Scheiben (2 von 8, Pfeiltasten wählen)"));
        QCOMPARE(liste->currentRow(), 1);
        QCOMPARE(Fenster::fokus(), w.feld(1)); // the list never takes the keyboard
        Fenster::taste(Qt::Key_Return);
        QCOMPARE(w.feld(1)->text(), name(28));

        // The mouse: a click into the list takes that card and goes on.
        Fenster::tippen(QStringLiteral("knight"));
        QCOMPARE(Fenster::fokus(), w.feld(2));
        QCOMPARE(liste->item(1)->text(), name(28) + QStringLiteral(" (Position 1)"));
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->item(4)).center());
        QCOMPARE(w.feld(2)->text(), name(13));
        QCOMPARE(Fenster::fokus(), w.feld(3));
        QCOMPARE(w.f->belegungen(), (QList<legebild::Belegung>{{1, 28, true}, {2, 13, true}}));
    }

    // A card lies on one position only; the refusal names the position that has it.
    void aCardGivenTwiceIsRefused()
    {
        Fenster w;
        w.waehlen(QStringLiteral("Keltisches Kreuz"));
        w.eintragen(1, QStringLiteral("mond"));
        w.eintragen(2, QStringLiteral("the moon"));
        QCOMPARE(w.hinweis(2), QStringLiteral("18. Der Mond liegt schon auf Position 1."));
        QCOMPARE(w.feld(2)->text(), QStringLiteral("the moon"));
        QCOMPARE(w.feld(2)->selectedText(), QStringLiteral("the moon")); // the next try replaces it
        QCOMPARE(Fenster::fokus(), w.feld(2));
        QCOMPARE(w.feld(2)->accessibleName(), QStringLiteral("Position 2, Das Hindernis: leer"));
        QCOMPARE(w.f->belegungen(), (QList<legebild::Belegung>{{1, 75, true}}));
        // Leaving the field refuses it as well.
        Fenster::taste(Qt::Key_Tab);
        QCOMPARE(w.hinweis(2), QStringLiteral("18. Der Mond liegt schon auf Position 1."));
        QCOMPARE(w.f->belegungen().size(), 1);

        // While typing, the line already says where the card lies.
        w.feld(3)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(3)));
        Fenster::tippen(QStringLiteral("18"));
        QCOMPARE(w.hinweis(3), QStringLiteral("Passt: 18. Der Mond – liegt schon auf Position 1"));
        // Laying with a refused row lays nothing, and says where.
        QSignalSpy gelegt(w.f, &Form_karteneintragen::aufDenTischGewuenscht);
        w.teil<QPushButton>(QStringLiteral("aufDenTisch"))->click();
        QCOMPARE(gelegt.size(), 0);
        QCOMPARE(w.teil<QLabel>(QStringLiteral("meldung"))->text(),
                 QStringLiteral("Nichts gelegt: Auf Position 2 steht noch keine gültige Karte."));
        QCOMPARE(Fenster::fokus(), w.feld(2));
    }

    // Clear and swap, by keys and by buttons; the face and the turn go with the card.
    void clearAndSwap()
    {
        Fenster w;
        steuerelement<QAction>(w.main, "umgekehrteKarten")->trigger();
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 2));
        w.eintragen(1, QStringLiteral("mond"));
        w.eintragen(2, QStringLiteral("sonne"));
        w.eintragen(3, QStringLiteral("stern"));
        QCOMPARE(Fenster::fokus(), w.feld(4));
        w.feld(1)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(1)));
        Fenster::taste(Qt::Key_V, Qt::AltModifier);
        Fenster::taste(Qt::Key_U, Qt::AltModifier);
        QVERIFY(w.verdeckt(1)->isChecked() && w.umgekehrt(1)->isChecked());

        // Alt+Down twice: the moon goes down to position 3, the focus with it.
        Fenster::taste(Qt::Key_Down, Qt::AltModifier);
        Fenster::taste(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(Fenster::fokus(), w.feld(3));
        QCOMPARE(w.f->belegungen(), (QList<legebild::Belegung>{{1, 76, true}, {2, 74, true}, {3, 75, false, true}}));
        QCOMPARE(w.feld(3)->accessibleName(), QStringLiteral("Position 3: 18. Der Mond"));
        QCOMPARE(w.feld(1)->accessibleName(), QStringLiteral("Position 1: 19. Die Sonne"));
        // Alt+Up takes it back up; the buttons at the ends are off.
        Fenster::taste(Qt::Key_Up, Qt::AltModifier);
        w.teil<QToolButton>("hoch", 1)->click();
        QVERIFY(!w.teil<QToolButton>("hoch", 1)->isEnabled());
        QVERIFY(!w.teil<QToolButton>("runter", 5)->isEnabled());
        QCOMPARE(w.f->belegungen(), (QList<legebild::Belegung>{{1, 76, true}, {2, 75, false, true}, {3, 74, true}}));
        // A button swaps the same way; text typed and not yet taken moves along.
        w.feld(4)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(4)));
        Fenster::tippen(QStringLiteral("tur"));
        w.teil<QToolButton>("runter", 4)->click();
        QCOMPARE(w.feld(5)->text(), QStringLiteral("tur"));
        QCOMPARE(Fenster::fokus(), w.feld(5));
        QCOMPARE(w.hinweis(5), QStringLiteral("Passt: 16. Der Turm"));
        QCOMPARE(w.hinweis(4), QString());

        // Ctrl+Delete clears the row the focus is in, also from its buttons; the Leeren button too.
        w.teil<QToolButton>("hoch", 2)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.teil<QToolButton>("hoch", 2)));
        QCOMPARE(w.feld(5)->text(), name(73)); // leaving the field took its match
        Fenster::taste(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(w.feld(2)->text(), QString());
        QVERIFY(!w.verdeckt(2)->isChecked() && !w.umgekehrt(2)->isChecked());
        QCOMPARE(Fenster::fokus(), w.feld(2));
        w.teil<QToolButton>("leeren", 1)->click();
        QCOMPARE(w.f->belegungen(), (QList<legebild::Belegung>{{3, 74, true}, {5, 73, true}}));
        // The moon is free again.
        w.eintragen(1, QStringLiteral("mond"));
        QCOMPARE(w.feld(1)->text(), name(75));
    }

    // Esc takes back what was typed since a card was taken; Esc on a taken card does nothing.
    void escapeTakesBackTheTyping()
    {
        Fenster w;
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 1));
        w.eintragen(1, QStringLiteral("narr"));
        w.feld(1)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(1)));
        Fenster::taste(Qt::Key_End);
        Fenster::tippen(QStringLiteral("x"));
        QVERIFY(w.f->belegungen().isEmpty());
        Fenster::taste(Qt::Key_Escape);
        QCOMPARE(w.feld(1)->text(), name(57));
        QCOMPARE(w.hinweis(1), QString());
        QCOMPARE(w.f->belegungen(), (QList<legebild::Belegung>{{1, 57, true}}));
        Fenster::taste(Qt::Key_Escape);
        QCOMPARE(w.feld(1)->text(), name(57));
        w.feld(2)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(2)));
        Fenster::tippen(QStringLiteral("xyz"));
        Fenster::taste(Qt::Key_Escape);
        QCOMPARE(w.feld(2)->text(), QString());
        QCOMPARE(w.hinweis(2), QString());
    }

    // A megabyte pasted: the field keeps its first 200 characters and says so; nothing is laid.
    void aPastedMegabyte()
    {
        Fenster w;
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 1));
        w.feld(1)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(1)));
        QString gross;
        gross.reserve(1024 * 1024);
        for (int i = 0; gross.size() < 1024 * 1024; ++i)
            gross += QChar(0x20 + i % 0x5f) + QStringLiteral("\x01\xe4\n");
        QGuiApplication::clipboard()->setText(gross);
        Fenster::taste(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.feld(1)->text().size(), 200);
        QVERIFY2(w.hinweis(1).startsWith(QStringLiteral("Keine Karte passt zu „")), qPrintable(w.hinweis(1)));
        QVERIFY2(w.hinweis(1).endsWith(QStringLiteral("“. Das Feld nimmt nur die ersten 200 Zeichen.")),
                 qPrintable(w.hinweis(1)));
        QVERIFY(!w.hinweis(1).contains(QLatin1Char('\n')));
        QSignalSpy gelegt(w.f, &Form_karteneintragen::aufDenTischGewuenscht);
        Fenster::taste(Qt::Key_Return);
        Fenster::taste(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(gelegt.size(), 0);
        QCOMPARE(w.f->belegungen(), QList<legebild::Belegung>());
    }

    // ------------------------------------------------------------ onto the table

    // "Auf den Tisch" lays exactly these cards, as "Auf den Tisch" from the journal does.
    void laysExactlyTheseCards()
    {
        Fenster w;
        const int muster = 2;
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), muster));
        // Nothing typed: nothing laid.
        QSignalSpy gelegt(w.f, &Form_karteneintragen::aufDenTischGewuenscht);
        w.teil<QPushButton>(QStringLiteral("aufDenTisch"))->click();
        QCOMPARE(gelegt.size(), 0);
        QCOMPARE(w.teil<QLabel>(QStringLiteral("meldung"))->text(), QStringLiteral("Noch keine Karte eingetragen."));

        // Cards of an earlier spread lie on the positions, a card is turned on the bare table.
        w.tisch.t->legebildAuflegen(legemuster::eingebautes(7), {{1, 1, true}, {8, 2, true}});
        w.tisch.t->karte_aufdecken(40);
        const std::map<int, QPointF> vorher = orte(w.tisch);
        w.main->zeige(w.f);

        w.eintragen(1, QStringLiteral("Ace of Cups"));
        w.eintragen(2, QStringLiteral("2"));
        w.verdeckt(2)->click();
        w.eintragen(3, QStringLiteral("Prinz Stäbe"));
        w.eintragen(4, QStringLiteral(""));
        // The last Enter lays them; position 4 stays empty.
        w.eintragen(5, QStringLiteral("Universum"));
        QCOMPARE(gelegt.size(), 1);
        const QList<legebild::Belegung> erwartet = {{1, 1, true}, {2, 59, false}, {3, 55, true}, {5, 78, true}};
        QCOMPARE(gelegt.first().at(1).value<QList<legebild::Belegung>>(), erwartet);
        QCOMPARE(w.teil<QLabel>(QStringLiteral("meldung"))->text(), QStringLiteral("4 Karten auf den Tisch gelegt."));
        std::map<int, QPointF> sonst = vorher;
        sonst.erase(2); // lay on a position of the earlier spread: back into the scatter
        liegtAufDemTisch(w, muster, erwartet, sonst);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(tischkarte(w.tisch.t, 40)->accessibleName(), name(40));
        QCOMPARE(w.tisch.t->legebildAufnehmen().belegungen, erwartet);
    }

    // The box "umgekehrt" is there while "Umgekehrte Karten" is on, and only then counts.
    void reversedWhileTheSettingIsOn()
    {
        Fenster w;
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 1));
        QVERIFY(!w.umgekehrt(1)->isVisible());
        auto* menue = steuerelement<QAction>(w.main, "umgekehrteKarten");
        menue->trigger();
        QVERIFY(w.umgekehrt(1)->isVisible());
        w.eintragen(1, QStringLiteral("Turm"));
        w.umgekehrt(1)->click();
        w.eintragen(2, QStringLiteral("Stern"));
        w.verdeckt(2)->click();
        w.umgekehrt(2)->click();
        QSignalSpy gelegt(w.f, &Form_karteneintragen::aufDenTischGewuenscht);
        const std::map<int, QPointF> vorher = orte(w.tisch);
        w.feld(3)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(3)));
        Fenster::taste(Qt::Key_Return, Qt::ControlModifier); // "Auf den Tisch" from anywhere in the window
        const QList<legebild::Belegung> erwartet = {{1, 73, true, true}, {2, 74, false, true}};
        QCOMPARE(gelegt.size(), 1);
        liegtAufDemTisch(w, 1, erwartet, vorher);
        if (QTest::currentTestFailed())
            return;

        // Off again: the boxes go, and no card is laid reversed.
        w.main->zeige(w.f);
        menue->trigger();
        QVERIFY(!w.umgekehrt(1)->isVisible());
        QCOMPARE(w.f->belegungen(), (QList<legebild::Belegung>{{1, 73, true}, {2, 74, false}}));
        // A new window learns the setting when it is made.
        menue->trigger();
        MDIForm1::rahmen(w.f)->close();
        QTRY_VERIFY(!w.main->hatKarteneintragen());
        w.oeffnen();
        QVERIFY(w.umgekehrt(1)->isVisible());
    }

    // ------------------------------------------------------------ by keyboard

    // Tab walks every control once in order and comes back round; every one has a name.
    void tabOrderAndNames()
    {
        Fenster w;
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), 1));
        w.wahl()->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.wahl()));
        QStringList weg;
        for (int i = 0; i < 40; ++i) {
            Fenster::taste(Qt::Key_Tab);
            QWidget* f = Fenster::fokus();
            QVERIFY(f && w.f->isAncestorOf(f));
            QVERIFY2(!f->accessibleName().isEmpty(), qPrintable(f->objectName()));
            weg << f->objectName();
            if (f == w.wahl())
                break;
        }
        const QStringList erwartet = {"karte1",    "verdeckt1", "runter1", "leeren1",     "karte2",
                                      "verdeckt2", "hoch2",     "runter2", "leeren2",     "karte3",
                                      "verdeckt3", "hoch3",     "leeren3", "aufDenTisch", "legemusterWahl"};
        QCOMPARE(weg, erwartet);
        // Enter on the spread goes to its first position.
        Fenster::taste(Qt::Key_Return);
        QCOMPARE(Fenster::fokus(), w.feld(1));
    }

    // ------------------------------------------------------------ a reading like a dealt one

    // Typed and laid, the spread goes into the reading, the journal and back onto the table
    // exactly as a spread dealt on the table does.
    void aTypedReadingIsAReading()
    {
        Fenster w;
        const int muster = 7;
        w.waehlen(legemuster::beschriftung(w.tisch.app.folder(), muster));
        const QStringList getippt = {
            "tow", "ace of wands", "mond", "3 kelche", "XXI", "knight of swords", "prinzessin scheiben", "lust", "0"};
        const QList<int> karten = {73, 43, 75, 3, 78, 42, 25, 68, 57};
        w.feld(1)->setFocus();
        QTRY_COMPARE(Fenster::fokus(), static_cast<QWidget*>(w.feld(1)));
        QList<legebild::Belegung> erwartet;
        for (int i = 0; i < getippt.size(); ++i) {
            if (i == 4)
                Fenster::taste(Qt::Key_V, Qt::AltModifier); // the fifth still face down
            Fenster::tippen(getippt[i]);
            erwartet << legebild::Belegung{i + 1, karten[i], i != 4};
            Fenster::taste(Qt::Key_Return);
        }
        QTRY_COMPARE(w.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(w.tisch.t));
        QCOMPARE(w.tisch.t->legebildAufnehmen().belegungen, erwartet);
        std::map<int, QPointF> gelegt;
        for (const legebild::Belegung& b : erwartet)
            gelegt[b.karte] = w.tisch.ort(b.karte);

        // EDITOR, Legebild, theme, save.
        steuerelement<QPushButton>(w.tisch.t, "Com_editor")->click();
        Form_editor* e = w.main->fensterEditor();
        QTRY_COMPARE(w.main->arbeitsbereich()->activeSubWindow(), MDIForm1::rahmen(e));
        testsupport::thema(e)->setText(QStringLiteral("Eigenes Deck"));
        editortext(e)->setFocus();
        QTest::keyClick(editortext(e), Qt::Key_L, Qt::ControlModifier);
        for (int k : karten)
            if (k != 78)
                QVERIFY2(editortext(e)->text().contains(name(k)), qPrintable(name(k)));
        testsupport::editorknopf(e, "Com_speichern")->click();
        const QStringList legungen = QDir(w.tisch.pfad(QStringLiteral("legungen"))).entryList(QDir::Files);
        QCOMPARE(legungen.size(), 1);

        // The journal lists it with these cards and counts them.
        steuerelement<QAction>(w.main, "legungen")->trigger();
        Form_legungen* j = w.main->fensterLegungen();
        QTRY_VERIFY_WITH_TIMEOUT(!j->liestNoch(), 30000);
        QCOMPARE(j->eintraege().size(), 1);
        const legungsdatei::Eintrag& eintrag = j->eintraege().first();
        QCOMPARE(eintrag.muster, muster);
        QCOMPARE(eintrag.belegungen, erwartet);
        auto* liste = steuerelement<QTreeView>(j, "liste");
        const QString spalte = liste->model()->index(0, 3).data().toString();
        for (int k : karten)
            QCOMPARE(spalte.contains(name(k)), k != 78);
        QCOMPARE(j->statistikErgebnis().gedreht, 8);

        // Back on the table from the journal: exactly these cards where they were laid.
        MDIForm1::rahmen(w.tisch.t)->close();
        QTRY_VERIFY(!w.main->hatKartenlegen());
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {},
                          liste->visualRect(liste->model()->index(0, 1)).center());
        QTRY_VERIFY(steuerelement<QPushButton>(j, "Com_tisch")->isEnabled());
        steuerelement<QPushButton>(j, "Com_tisch")->click();
        Form_kartenlegen* t = w.main->fensterKartenlegen();
        QCOMPARE(t->legebildAufnehmen().belegungen, erwartet);
        for (const auto& [karte, ort] : gelegt)
            QCOMPARE(QPointF(tischkarte(t, karte)->leftTwips(), tischkarte(t, karte)->topTwips()), ort);
    }
};

QTEST_MAIN(TstEintragen)
#include "tst_eintragen.moc"
