// "Legebild einfügen": the spread on the table goes into the reading as a picture,
// a list and two document properties, and comes back with the saved reading.
#include "app/MDIForm1.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legebild.h"
#include "catalogue/Legemuster.h"
#include "editor/Form_editor.h"
#include "support/Editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/PictureBox.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;

namespace {

// Where a card lies: on the frame of a position (its number in the pattern), with
// its centre moved by a few twips, or off every frame.
struct Lage {
    int karte;
    int position; // 0: on the bare table
    bool offen;
    // In twips, added to the frame's centre. It defaults to zero, so a row gives it just where the
    // exact spot counts.
    QPointF versatz{};
};

// The running program with its cards cleared aside, as the window tests start from it. main and
// tisch point into what app has started and own nothing. The pattern must be chosen with muster()
// before legen(), because legen() looks up its frame in the selected pattern.
struct Programm {
    TestApp app;
    MDIForm1* main = nullptr;
    Form_kartenlegen* tisch = nullptr;

    Programm()
    {
        main = &app.start();
        // A geometry is meant for a window in its normal state, so showNormal() comes first. The
        // fixed size gives each test the same room.
        main->showNormal();
        main->setGeometry(0, 0, 1700, 950);
        tisch = main->fensterKartenlegen();
        // Every card out of the way, far up on the right.
        for (int n = 1; n <= katalog::anzahlKarten; ++n)
            steuerelement<Tischkarte>(tisch, "Pic", n)->moveTwips(11500, 100);
    }

    void muster(int n) { steuerelement<QRadioButton>(tisch, "Option", n)->click(); }

    // The frame pos1 … pos9 that shows position `nummer` of the selected pattern.
    int rahmen(int nummer) const
    {
        // Each pattern numbers its positions in its own way, so a position's number is not the
        // frame's number and the frame has to be searched. 0 means the selected pattern has no
        // such position.
        const int m = tisch->ausgewaehltesLegemuster();
        for (int k = 1; k <= legemuster::positionen; ++k)
            if (legemuster::nummer(m, k) == nummer)
                return k;
        return 0;
    }

    // As the table lays a card dropped with the pointer at the frame's centre, and turns it.
    void legen(const Lage& l)
    {
        // Kept for position 0; the rows that use it expect such a card not to be counted.
        QPointF mitte(2000, 2000);
        if (l.position > 0) {
            const legemuster::Platz p = legemuster::platz(rahmen(l.position));
            mitte = QPointF(p.links + legemuster::rahmenBreite / 2, p.oben + legemuster::rahmenHoehe / 2);
        }
        mitte += l.versatz;
        // moveTwips() takes the top left corner, while the spot worked out so far is the centre,
        // hence half a card comes off each way.
        steuerelement<Tischkarte>(tisch, "Pic", l.karte)
            ->moveTwips(mitte.x() - Tischkarte::breite / 2, mitte.y() - Tischkarte::hoehe / 2);
        if (l.offen)
            tisch->karte_aufdecken(l.karte);
    }

    Form_editor* editor()
    {
        // The tests send Ctrl+L and Ctrl+Z to the text field, and shortcuts depend on the focus,
        // so the field gets it here.
        main->zeigeEditor();
        Form_editor* e = main->fensterEditor();
        editortext(e)->setFocus();
        return e;
    }
};

// The picture in a document: its format and its pixels.
struct Bild {
    QTextImageFormat format;
    QImage pixel;
    // Picture runs found in the document. With more than one, format and pixel describe the last.
    int anzahl = 0;
};

Bild bildIn(QTextDocument& doc)
{
    Bild b;
    // A QTextDocument holds a picture as a character whose format names a resource, with the
    // pixels kept beside the text. The walk therefore goes over the fragments of each block and
    // follows the name to the image.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            ++b.anzahl;
            b.format = f.toImageFormat();
            const QVariant r = doc.resource(QTextDocument::ImageResource, QUrl(b.format.name()));
            // The resource may be held as a pixmap or as an image. Both end up as an image in one
            // pixel format, so that later comparisons are about the pixels.
            b.pixel = r.typeId() == QMetaType::QPixmap ? r.value<QPixmap>().toImage() : r.value<QImage>();
            b.pixel = b.pixel.convertToFormat(QImage::Format_RGB32);
            b.pixel.setDevicePixelRatio(1); // the pixels count, the size is the format's
        }
    return b;
}

QString eigenschaft(const RichTextBox& box, const char16_t* name)
{
    return rtf::propertyValue(box.documentProperties(), QStringView(name));
}

QImage scharf(const QString& datei)
{
    const QString zwei = QString(datei).replace(QStringLiteral(".gif"), QStringLiteral("@2x.gif"));
    return QImage(zwei).convertToFormat(QImage::Format_RGB32);
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Lets the type travel through the columns of a test table as a QVariant. The macro specialises a
// Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Lage)
Q_DECLARE_METATYPE(legebild::Belegung)

class TestLegebild : public QObject {
    Q_OBJECT

private slots:
    void textForms_data();
    void textForms();
    void aufnahme_data();
    void aufnahme();
    void aSpreadLaidBackReplacesTheOneBefore_data();
    void aSpreadLaidBackReplacesTheOneBefore();
    void insertIsOneUndoableEditAtTheCaret();
    void contextMenuOffersItFirst();
    void neverWiderThanTheText();
    void withoutTableTheEditorSaysSo();
    void savedReadingKeepsPictureAndProperties();
    void libreOfficeShowsPictureListAndProperties();
};

// ---------------------------------------------------------------- the data's text forms

void TestLegebild::textForms_data()
{
    // Each row gives one spread three ways: as data, as the stored text (position:card:state,
    // joined by semicolons) and as the list a reader sees. Card 75 is 57 + 18, hence "18. Der
    // Mond". A covered card is not named in the list, but its number stays in the stored text.
    QTest::addColumn<QList<legebild::Belegung>>("belegungen");
    QTest::addColumn<int>("positionen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("liste");

    QTest::newRow("zwei offen, eine verdeckt")
        << QList<legebild::Belegung>{{1, 75, true}, {2, 5, false}, {3, 57, true}} << 3
        << QStringLiteral("1:75:offen;2:5:verdeckt;3:57:offen")
        << QStringLiteral("3 Karten\r\n1. 18. Der Mond\r\n2. verdeckt\r\n3. 0. Der Narr");
    // Empty positions get a dash in the list and no entry in the text, so the text alone does not
    // tell how many positions there are. The count is therefore a column of its own.
    QTest::newRow("Lücken") << QList<legebild::Belegung>{{2, 1, true}} << 3 << QStringLiteral("2:1:offen")
                            << QStringLiteral("3 Karten\r\n1. —\r\n2. As der Kelche\r\n3. —");
    // Two lines under a heading that says 3: the lines follow the number of positions, not the
    // caption.
    QTest::newRow("leer") << QList<legebild::Belegung>{} << 2 << QString()
                          << QStringLiteral("3 Karten\r\n1. —\r\n2. —");
}

void TestLegebild::textForms()
{
    QFETCH(QList<legebild::Belegung>, belegungen);
    QFETCH(int, positionen);
    QFETCH(QString, text);
    QFETCH(QString, liste);

    QCOMPARE(legebild::positionenText(belegungen), text);
    // Reading the stored text must give back the same entries. For the empty spread that is an
    // empty list inside the optional, which differs from the empty optional of a refused text.
    QCOMPARE(legebild::positionenLesen(text), std::optional(belegungen));
    legebild::Aufnahme a;
    a.muster = legemuster::eingebautes(1);
    // The ampersand marks the shortcut letter in a button's text; list and alternative text must
    // come out without it.
    a.beschriftung = QStringLiteral("3 &Karten");
    a.anzahlPositionen = positionen;
    a.belegungen = belegungen;
    QCOMPARE(legebild::liste(a), liste);
    const QString alternativ = legebild::alternativtext(a);
    QVERIFY2(alternativ.startsWith(QStringLiteral("Legebild „3 Karten“")), qPrintable(alternativ));
    for (const legebild::Belegung& b : belegungen)
        QVERIFY2(
            alternativ.contains(QStringLiteral("Position %1: %2")
                                    .arg(b.position)
                                    .arg(b.offen ? katalog::beschriftung(b.karte) : QStringLiteral("verdeckte Karte"))),
            qPrintable(alternativ));

    // What a foreign program might have made of the text: refused as a whole.
    for (const char* falsch :
         {"1:75", "1:79:offen", "0:5:offen", "1:5:offen;1:6:offen", "1:5:offen;2:5:verdeckt", "1:5:auf", "x:5:offen"})
        QVERIFY2(!legebild::positionenLesen(QString::fromLatin1(falsch)), falsch);
    // The accepted numbers end at 7, so 0 and 8 lie just outside, and a digit followed by a letter
    // is refused as well. Blanks around a valid number do no harm, as the next check shows.
    for (const char* muster : {"0", "8", "", "3a"})
        QVERIFY2(!legebild::musterLesen(QString::fromLatin1(muster)), muster);
    QCOMPARE(legebild::musterLesen(QStringLiteral(" 7 ")), std::optional(7));
}

// ---------------------------------------------------------------- what the table records

void TestLegebild::aufnahme_data()
{
    QTest::addColumn<int>("muster");
    QTest::addColumn<QList<Lage>>("lagen");
    QTest::addColumn<QString>("positionenText");

    QTest::newRow("3 Karten, zwei offen, eine daneben")
        << 1 << QList<Lage>{{75, 1, true}, {5, 2, false}, {33, 3, true}, {40, 0, true}}
        << QStringLiteral("1:75:offen;2:5:verdeckt;3:33:offen");
    // A card is out, but none lies on a frame: no position is filled, and the picture must still
    // show the empty frames.
    QTest::newRow("leeres Muster") << 7 << QList<Lage>{{12, 0, true}} << QString();
    // Of two cards on one position the one on top counts (Pic75 lies above Pic10), and
    // a card counts where its centre is, not where an edge reaches.
    QTest::newRow("zwei auf einer, eine am Rand")
        << 2 << QList<Lage>{{10, 1, true}, {75, 1, false}, {20, 2, true, {480, 0}}, {21, 3, true, {0, 740}}}
        << QStringLiteral("1:75:verdeckt;2:20:offen");
    // All nine frames in use, with cards 57 to 65 in the order of the positions, so taking a
    // frame's number for a position's would change the text.
    QTest::newRow("Pyramide voll")
        << 7 << QList<Lage>{{57, 1, true}, {58, 2, true}, {59, 3, true}, {60, 4, true}, {61, 5, true},
                            {62, 6, true}, {63, 7, true}, {64, 8, true}, {65, 9, false}}
        << QStringLiteral("1:57:offen;2:58:offen;3:59:offen;4:60:offen;5:61:offen;6:62:offen;7:63:offen;"
                          "8:64:offen;9:65:verdeckt");
}

void TestLegebild::aufnahme()
{
    QFETCH(int, muster);
    QFETCH(QList<Lage>, lagen);
    QFETCH(QString, positionenText);

    Programm p;
    p.muster(muster);
    for (const Lage& l : lagen)
        p.legen(l);
    const legebild::Aufnahme a = p.tisch->legebildAufnehmen();

    QCOMPARE(a.muster.eingebaut, muster);
    // Taken over unchanged from the radio button; an ampersand in it is dropped when the text
    // forms are made.
    QCOMPARE(a.beschriftung, steuerelement<QRadioButton>(p.tisch, "Option", muster)->text());
    int anzahl = 0;
    for (int k = 1; k <= legemuster::positionen; ++k)
        anzahl += legemuster::benutzt(muster, k) ? 1 : 0;
    QCOMPARE(a.anzahlPositionen, anzahl);
    QCOMPARE(legebild::positionenText(a.belegungen), positionenText);

    // The picture: the used frames with their cards, at twice the pixels; each card as
    // its own sharp picture, the front or the back, centred on its frame.
    QCOMPARE(a.bild.devicePixelRatio(), 2.0);
    const QImage bild = a.bild.convertToFormat(QImage::Format_RGB32);
    // The expected area is worked out from the pattern alone, in twips: the union of the used
    // frames, each reaching down to the end of its number.
    QRectF flaeche;
    for (int k = 1; k <= legemuster::positionen; ++k)
        if (legemuster::benutzt(muster, k))
            flaeche |= QRectF(legemuster::platz(k).links, legemuster::platz(k).oben, legemuster::rahmenBreite,
                              legemuster::nummerAbstand + legemuster::nummerHoehe);
    // A margin of 120 twips on each side, 15 twips to a screen pixel and two image pixels to each
    // of those: the margins alone add 240 / 15 * 2 = 32 pixels each way.
    QCOMPARE(bild.size(), ((flaeche.size() + QSizeF(240, 240)) / 15 * 2).toSize());
    const QImage rueckseite = scharf(p.app.path(QStringLiteral("kartens/rueckseite.gif")));
    for (int k = 1; k <= legemuster::positionen; ++k) {
        if (!legemuster::benutzt(muster, k))
            continue;
        // Top left corner of the card in image pixels; 112.5 and 142.5 twips are the gaps between
        // the frame and the card centred on it. For a frame in the area's own top left corner this
        // gives (120 + 112.5) / 15 * 2 = 31 and (120 + 142.5) / 15 * 2 = 35.
        const QPoint ecke = ((QPointF(legemuster::platz(k).links, legemuster::platz(k).oben) - flaeche.topLeft()
                              + QPointF(120 + 112.5, 120 + 142.5))
                             / 15 * 2)
                                .toPoint();
        const QImage ausschnitt = bild.copy(QRect(ecke, QSize(100, 156)));
        const int nummer = legemuster::nummer(muster, k);
        // The entries carry position numbers, not frame numbers, and an empty position has no
        // entry, so a search is needed instead of an index.
        const auto belegt = std::find_if(a.belegungen.begin(), a.belegungen.end(),
                                         [&](const legebild::Belegung& b) { return b.position == nummer; });
        if (belegt == a.belegungen.end()) {
            QCOMPARE(ausschnitt.pixelColor(50, 78), QColor(224, 224, 224));
            continue;
        }
        const QImage erwartet =
            belegt->offen ? scharf(p.app.path(QStringLiteral("kartens/karte%1.gif").arg(belegt->karte))) : rueckseite;
        // A picture that failed to load has no size; checking this first makes such a failure
        // plain before the pixels are compared.
        QCOMPARE(erwartet.size(), QSize(100, 156));
        QVERIFY2(ausschnitt == erwartet, qPrintable(QStringLiteral("Position %1").arg(nummer)));
    }
}

// Two saved spreads laid back one after the other ("Auf den Tisch" twice): the table
// then holds the second alone, and the first one's cards are back in the deck.
void TestLegebild::aSpreadLaidBackReplacesTheOneBefore_data()
{
    QTest::addColumn<int>("musterA");
    QTest::addColumn<QString>("legungA");
    QTest::addColumn<int>("musterB");
    QTest::addColumn<QString>("legungB");

    // B leaves positions 1 and 3 empty, so a card of A that stayed there would appear in the
    // recorded text.
    QTest::newRow("same pattern, fewer cards")
        << 1 << QStringLiteral("1:60:offen;2:9:verdeckt;3:33:offen") << 1 << QStringLiteral("2:12:offen");
    // The pyramid's cards lie on frames the three cards hide, and one of them is B's too.
    QTest::newRow("pyramid, then three cards")
        << 7
        << QStringLiteral("1:57:offen;2:58:offen;3:59:offen;4:60:offen;5:61:offen;6:62:offen;7:63:offen;"
                          "8:64:offen;9:65:verdeckt")
        << 1 << QStringLiteral("1:1:offen;2:58:verdeckt");
    QTest::newRow("three cards, then the pyramid")
        << 1 << QStringLiteral("1:60:offen;2:9:verdeckt;3:33:offen") << 7 << QStringLiteral("5:70:offen");
}

void TestLegebild::aSpreadLaidBackReplacesTheOneBefore()
{
    QFETCH(int, musterA);
    QFETCH(QString, legungA);
    QFETCH(int, musterB);
    QFETCH(QString, legungB);
    // A text that is refused becomes an empty list and stops the test at the check below, instead
    // of reading an empty optional.
    const QList<legebild::Belegung> a = legebild::positionenLesen(legungA).value_or(QList<legebild::Belegung>());
    const QList<legebild::Belegung> b = legebild::positionenLesen(legungB).value_or(QList<legebild::Belegung>());
    QVERIFY(!a.isEmpty() && !b.isEmpty());

    Programm p;
    p.tisch->legebildAuflegen(legemuster::eingebautes(musterA), a);
    // Makes sure A really lay on the table; without that, the checks after B would say nothing
    // about replacing.
    QCOMPARE(legebild::positionenText(p.tisch->legebildAufnehmen().belegungen), legungA);
    p.tisch->legebildAuflegen(legemuster::eingebautes(musterB), b);

    const legebild::Aufnahme aufnahme = p.tisch->legebildAufnehmen();
    QCOMPARE(aufnahme.muster.eingebaut, musterB);
    // The text covers the frames that B's pattern uses. A card left on a frame this pattern hides
    // would not show in it, so the loop below checks where A's cards went.
    QCOMPARE(legebild::positionenText(aufnahme.belegungen), legungB);
    // A's other cards lie face down where the scatter puts a card; the scripted
    // random source draws 0.5 for both coordinates.
    const QPointF streuplatz((p.tisch->breiteTwips() - 1099) * 0.5 + 100, (p.tisch->hoeheTwips() - 7099) * 0.5 + 100);
    for (const legebild::Belegung& alt : a) {
        // Card 58 in the pyramid row belongs to both spreads: it lies where B puts it and not in
        // the scatter.
        if (std::any_of(b.begin(), b.end(), [&](const legebild::Belegung& neu) { return neu.karte == alt.karte; }))
            continue;
        const Tischkarte* karte = steuerelement<Tischkarte>(p.tisch, "Pic", alt.karte);
        QVERIFY2(!karte->offen(), qPrintable(QString::number(alt.karte)));
        QCOMPARE(QPointF(karte->leftTwips(), karte->topTwips()), streuplatz);
    }
}

// ---------------------------------------------------------------- into the editor

void TestLegebild::insertIsOneUndoableEditAtTheCaret()
{
    Programm p;
    p.muster(1);
    for (const Lage& l : {Lage{75, 1, true}, Lage{5, 2, false}, Lage{33, 3, true}})
        p.legen(l);
    Form_editor* e = p.editor();
    RichTextBox* box = editortext(e);
    box->setText(QStringLiteral("Vorher XXX nachher"));
    // A property from elsewhere, which neither the insertions nor their undoing may touch.
    box->setDocumentProperties({{QStringLiteral("Fremd"), QStringLiteral("bleibt")}});
    // Filling the box from code does not mark the reading as changed, so the flag seen later comes
    // from the insertion.
    QVERIFY(!e->ungespeichert());
    const QString vorher = box->text();
    // Selects the XXX, since "Vorher " has seven characters. The insertion has to replace a
    // selection as typing would.
    box->setSelStart(7);
    box->setSelLength(3);

    QTest::keyClick(box, Qt::Key_L, Qt::ControlModifier);

    const QString liste =
        QStringLiteral("3 Karten\r\n1. 18. Der Mond\r\n2. verdeckt\r\n3. ") + katalog::beschriftung(33);
    // The picture is one character of its own paragraph, the list follows, the rest of the line after it.
    QCOMPARE(box->text(), QStringLiteral("Vorher \r\n\uFFFC\r\n") + liste + QStringLiteral("\r\n nachher"));
    const Bild b = bildIn(*box->document());
    QCOMPARE(b.anzahl, 1);
    // The table has not changed since, so recording it again must give the same pixels. The ratio
    // is set to 1 because bildIn() does the same to its picture.
    QImage erwartet = p.tisch->legebildAufnehmen().bild.convertToFormat(QImage::Format_RGB32);
    erwartet.setDevicePixelRatio(1);
    QCOMPARE(b.pixel, erwartet);
    // Half the pixel width: the picture carries two pixels for each one on screen.
    QCOMPARE(b.format.width(), b.pixel.width() / 2.0);
    QVERIFY(b.format.width() <= box->viewport()->width());
    const QString alternativ = b.format.property(QTextFormat::ImageAltText).toString();
    QVERIFY2(alternativ.contains(QStringLiteral("3 Karten")) && alternativ.contains(QStringLiteral("18. Der Mond"))
                 && alternativ.contains(QStringLiteral("Position 2: verdeckte Karte")),
             qPrintable(alternativ));
    QCOMPARE(b.format.toolTip(), alternativ);
    QVERIFY(box->document()->toHtml().contains(QStringLiteral("alt=\"") + alternativ.toHtmlEscaped()));
    // The list in the editor's own look.
    QTextCursor zeile = box->document()->find(QStringLiteral("2. verdeckt"));
    QCOMPARE(zeile.charFormat().fontPointSize(), 12.0);
    QCOMPARE(zeile.charFormat().foreground().color(), QColor(60, 60, 60));
    QCOMPARE(eigenschaft(*box, legebild::eigenschaftMuster), QStringLiteral("1"));
    QCOMPARE(eigenschaft(*box, legebild::eigenschaftPositionen), QStringLiteral("1:75:offen;2:5:verdeckt;3:33:offen"));
    QCOMPARE(eigenschaft(*box, u"Fremd"), QStringLiteral("bleibt"));
    QVERIFY(e->ungespeichert());

    // The latest insertion sets the properties: the spread changed, Ctrl+L again.
    p.tisch->karte_aufdecken(5);
    QTest::keyClick(box, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(eigenschaft(*box, legebild::eigenschaftPositionen), QStringLiteral("1:75:offen;2:5:offen;3:33:offen"));
    // The foreign property and the two of the spread: a second insertion overwrites its values and
    // adds no duplicates.
    QCOMPARE(box->documentProperties().size(), 3);

    // One Ctrl+Z per insertion, properties included.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    // The first undo returns to the state after the first insertion: card 5 is covered again in
    // the property, though it lies open on the table, and one of the two pictures is left.
    QCOMPARE(eigenschaft(*box, legebild::eigenschaftPositionen), QStringLiteral("1:75:offen;2:5:verdeckt;3:33:offen"));
    QCOMPARE(bildIn(*box->document()).anzahl, 1);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    // The second undo also brings back the XXX that the first insertion replaced.
    QCOMPARE(box->text(), vorher);
    QCOMPARE(bildIn(*box->document()).anzahl, 0);
    QCOMPARE(box->documentProperties(), (rtf::DocumentProperties{{QStringLiteral("Fremd"), QStringLiteral("bleibt")}}));
    box->redo();
    QCOMPARE(eigenschaft(*box, legebild::eigenschaftMuster), QStringLiteral("1"));
    QCOMPARE(bildIn(*box->document()).anzahl, 1);
}

void TestLegebild::contextMenuOffersItFirst()
{
    Programm p;
    Form_editor* e = p.editor();
    // The menu that kontextmenue() returns belongs to the caller, so the unique_ptr deletes it at
    // the end of the test.
    std::unique_ptr<QMenu> menue(e->kontextmenue(QPoint(10, 10)));
    QVERIFY(menue->actions().size() > 2);
    QAction* erster = menue->actions().constFirst();
    // The same action object as the editor's own, so the menu entry and the shortcut cannot drift
    // apart.
    QCOMPARE(erster, testsupport::steuerelement<QAction>(e, QStringLiteral("legebild")));
    QCOMPARE(erster->text(), QStringLiteral("Legebild einfügen"));
    QCOMPARE(erster->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    QVERIFY(menue->actions().at(1)->isSeparator());
    erster->trigger();
    QCOMPARE(bildIn(*editortext(e)->document()).anzahl, 1);
}

void TestLegebild::neverWiderThanTheText()
{
    Programm p;
    p.muster(7); // the widest picture: 401 screen pixels
    Form_editor* e = p.editor();
    // Narrower than the picture's 401 pixels. The insertion fits the picture to the room it finds,
    // so the new layout has to be in force before the action runs; QTRY_VERIFY keeps events going
    // until it is.
    editortext(e)->resize(260, editortext(e)->height());
    QTRY_VERIFY(editortext(e)->viewport()->width() < 260);

    testsupport::steuerelement<QAction>(e, QStringLiteral("legebild"))->trigger();

    const Bild b = bildIn(*editortext(e)->document());
    // The document keeps a margin on both sides inside the viewport, so the room for text is
    // smaller by twice that margin.
    QVERIFY2(b.format.width() <= editortext(e)->viewport()->width() - 2 * editortext(e)->document()->documentMargin(),
             qPrintable(QString::number(b.format.width())));
    QVERIFY(b.format.width() > 150);
    // Same proportions, tested by cross-multiplying: height to width must be the same for the
    // format as for the pixels.
    QCOMPARE(qRound(b.format.height() * b.pixel.width()), qRound(b.format.width() * b.pixel.height()));
    QCOMPARE(b.pixel.width(), 802); // the pixels stay: it prints sharp
}

void TestLegebild::withoutTableTheEditorSaysSo()
{
    Programm p;
    MDIForm1::rahmen(p.tisch)->close();
    // The closing may finish in the event loop, so the test waits until the main window no longer
    // has a table. p.tisch is not used after this point.
    QTRY_VERIFY(!p.main->hatKartenlegen());
    Form_editor* e = p.editor();
    const QString vorher = editortext(e)->text();

    QTest::keyClick(editortext(e), Qt::Key_L, Qt::ControlModifier);

    QCOMPARE(p.app.seams.messages->shown.size(), 1);
    QVERIFY2(p.app.seams.messages->shown.constFirst().text.contains(QStringLiteral("Kartentisch")),
             qPrintable(p.app.seams.messages->shown.constFirst().text));
    QCOMPARE(editortext(e)->text(), vorher);
    QVERIFY(!e->ungespeichert());
    QVERIFY(!p.main->hatKartenlegen()); // asking for the spread opens no table
}

// ---------------------------------------------------------------- the saved reading

void TestLegebild::savedReadingKeepsPictureAndProperties()
{
    // The largest spread: nine cards face up, each the most varied picture of the deck.
    Programm p;
    p.muster(7);
    // Cards 58, 60 and so on up to 56 + 9 * 2 = 74, all of them trumps.
    for (int position = 1; position <= 9; ++position)
        p.legen({56 + position * 2, position, true});
    Form_editor* e = p.editor();
    // The theme becomes part of the file name. The test application's clock is fixed, so the whole
    // name is known in advance.
    thema(e)->setText(QStringLiteral("Pyramide"));
    QTest::keyClick(editortext(e), Qt::Key_L, Qt::ControlModifier);
    const Bild eingefuegt = bildIn(*editortext(e)->document());
    editorknopf(e, "Com_speichern")->click();
    const QString datei = p.app.path(QStringLiteral("legungen/legung_Pyramide_09.01.2020 - 14:05.rtf"));
    QVERIFY(QFileInfo::exists(datei));
    const qint64 groesse = QFileInfo(datei).size();
    QVERIFY2(groesse <= 1024 * 1024, qPrintable(QString::number(groesse)));
    qInfo("Legung mit Legebild der Pyramide: %lld Bytes", groesse);

    // A fresh editor shows that picture and properties come from the file; in the old one they
    // could simply still be there.
    MDIForm1::rahmen(e)->close();
    QTRY_VERIFY(!p.main->hatEditor());
    Form_editor* neu = p.editor();
    // The scripted file dialog takes its answer from this queue, so the path must be in it before
    // the click.
    p.app.seams.files->answers.push_back(datei);
    editorknopf(neu, "Com_laden")->click();

    const Bild geladen = bildIn(*editortext(neu)->document());
    QCOMPARE(geladen.anzahl, 1);
    QCOMPARE(geladen.pixel, eingefuegt.pixel);
    // The display size is compared in whole pixels, which leaves room for rounding in the file;
    // the image's own pixels must be identical.
    QCOMPARE(qRound(geladen.format.width()), qRound(eingefuegt.format.width()));
    QCOMPARE(qRound(geladen.format.height()), qRound(eingefuegt.format.height()));
    QVERIFY(editortext(neu)->text().contains(QStringLiteral("\r\n1. ") + katalog::beschriftung(58)));
    QCOMPARE(eigenschaft(*editortext(neu), legebild::eigenschaftMuster), QStringLiteral("7"));
    const auto belegungen = legebild::positionenLesen(eigenschaft(*editortext(neu), legebild::eigenschaftPositionen));
    QVERIFY(belegungen && belegungen->size() == 9);
    QCOMPARE(belegungen->at(8), (legebild::Belegung{9, 74, true}));
}

void TestLegebild::libreOfficeShowsPictureListAndProperties()
{
    VELMORA_BRAUCHT_PROGRAMM("soffice", "libreoffice-writer-nogui");
    Programm p;
    p.muster(1);
    for (const Lage& l : {Lage{75, 1, true}, Lage{5, 2, false}, Lage{33, 3, true}})
        p.legen(l);
    Form_editor* e = p.editor();
    thema(e)->setText(QStringLiteral("Austausch"));
    QTest::keyClick(editortext(e), Qt::Key_L, Qt::ControlModifier);
    editorknopf(e, "Com_speichern")->click();

    // The flat form of an ODF text: meta data, text and pictures in one XML file.
    QTemporaryDir aus;
    QProcess lo;
    // A profile of its own in the temporary folder keeps the run apart from the user's settings
    // and from a LibreOffice that is already open.
    lo.start(QStandardPaths::findExecutable(QStringLiteral("soffice")),
             {QStringLiteral("-env:UserInstallation=")
                  + QUrl::fromLocalFile(aus.filePath(QStringLiteral("profil"))).toString(),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fodt"),
              QStringLiteral("--outdir"), aus.path(),
              p.app.path(QStringLiteral("legungen/legung_Austausch_09.01.2020 - 14:05.rtf"))});
    QVERIFY(lo.waitForFinished(180000));
    const QString xml =
        QString::fromUtf8(lesen(aus.filePath(QStringLiteral("legung_Austausch_09.01.2020 - 14:05.fodt"))));
    QVERIFY2(!xml.isEmpty(), lo.readAllStandardError().constData());

    // Picks the value of a user-defined property out of the XML. No match gives an empty string,
    // which then fails the comparison. The name goes into the pattern unescaped, so it must hold
    // no characters special to regular expressions.
    const auto benutzerdefiniert = [&](const QString& name) {
        const QRegularExpression r(
            QStringLiteral("<meta:user-defined meta:name=\"%1\"[^>]*>([^<]*)</meta:user-defined>").arg(name));
        return r.match(xml).captured(1);
    };
    // The picture, as LibreOffice keeps it: one frame with the PNG's bytes inside.
    QCOMPARE(xml.count(QStringLiteral("<draw:image")), 1);
    const QRegularExpression daten(QStringLiteral("<office:binary-data>([^<]*)</office:binary-data>"));
    // fromBase64() skips characters outside its alphabet, so line breaks within the encoded data
    // do not matter.
    const QImage bild = QImage::fromData(QByteArray::fromBase64(daten.match(xml).captured(1).toLatin1()));
    QImage erwartet = p.tisch->legebildAufnehmen().bild.convertToFormat(QImage::Format_RGB32);
    erwartet.setDevicePixelRatio(1);
    QCOMPARE(bild.convertToFormat(QImage::Format_RGB32), erwartet);
    // Each tag becomes a blank and runs of white space shrink to one, so the list's paragraphs
    // join into a single line that can be searched.
    const QString text =
        QString(xml).replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" ")).simplified();
    QVERIFY2(text.contains(QStringLiteral("3 Karten 1. 18. Der Mond 2. verdeckt 3. ") + katalog::beschriftung(33)),
             qPrintable(text));
    // Written out instead of taken from the constants, the names pin down what other programs find
    // in the file: renaming a constant's value fails here.
    QCOMPARE(benutzerdefiniert(QStringLiteral("Velmora-Legemuster")), QStringLiteral("1"));
    QCOMPARE(benutzerdefiniert(QStringLiteral("Velmora-Positionen")),
             QStringLiteral("1:75:offen;2:5:verdeckt;3:33:offen"));
}

QTEST_MAIN(TestLegebild)
#include "tst_legebild.moc"
