// The window "Kartendeck" and the decks it makes: importing a generated deck (mapping,
// tradition, thumbnails, the pictures at both sizes), the deck in use on the table, in the
// viewer and in the Legebild, switching back to the program's own pixels, what a cancelled
// or failed import leaves (nothing), bad files in the folder and a deck damaged afterwards.
#include "catalogue/Deckimport.h"
#include "catalogue/Kartendeck.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legemuster.h"
#include "deck/Form_kartendeck.h"
#include "support/Testdeck.h"
#include "support/Tisch.h"
#include "ui/AtomicFile.h"
#include "ui/PictureBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAction>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using kartennamen::Tradition;

namespace {

constexpr int lange = 120'000; // ms a state may take on a busy machine

// Everything below a folder, name by name, with its bytes' hash: what "unchanged" means.
QMap<QString, QByteArray> abbild(const QString& ordner)
{
    QMap<QString, QByteArray> a;
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        QFile f(pfad);
        QByteArray wert = "?";
        if (QFileInfo(pfad).isFile() && f.open(QIODevice::ReadOnly))
            wert = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
        a.insert(pfad.mid(ordner.size()), wert);
    }
    return a;
}

QStringList eintraege(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QImage bildDatei(const QString& pfad) { return QImage(pfad).convertToFormat(QImage::Format_ARGB32); }

// How many pixels of the picture have the colour, give or take what scaling does to it.
int pixelDerFarbe(const QImage& bild, QColor farbe)
{
    const QImage b = bild.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < b.height(); ++y) {
        const auto* z = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < b.width(); ++x)
            n += qAbs(qRed(z[x]) - farbe.red()) + qAbs(qGreen(z[x]) - farbe.green()) + qAbs(qBlue(z[x]) - farbe.blue())
                 < 12;
    }
    return n;
}

quint32 crc32(const QByteArray& b)
{
    quint32 c = 0xFFFFFFFF;
    for (const char z : b) {
        c ^= quint8(z);
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

// The start of a PNG that names a size in its header and holds nothing after it.
QByteArray pngKopf(quint32 breite, quint32 hoehe)
{
    QByteArray ihdr("IHDR");
    for (const quint32 w : {breite, hoehe})
        for (int s = 24; s >= 0; s -= 8)
            ihdr += char((w >> s) & 0xFF);
    ihdr += QByteArray("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png += QByteArray("\x00\x00\x00\x0D", 4) + ihdr;
    const quint32 c = crc32(ihdr);
    for (int s = 24; s >= 0; s -= 8)
        png += char((c >> s) & 0xFF);
    png += QByteArray("\x00\x00\x00\x00IDAT", 8);
    const quint32 idat = crc32("IDAT");
    for (int s = 24; s >= 0; s -= 8)
        png += char((idat >> s) & 0xFF);
    return png;
}

// The start of a JPEG whose frame header names the size.
QByteArray jpegKopf(int breite, int hoehe)
{
    QByteArray j("\xFF\xD8\xFF\xC0\x00\x11\x08", 7);
    j += char(hoehe >> 8);
    j += char(hoehe & 0xFF);
    j += char(breite >> 8);
    j += char(breite & 0xFF);
    j += QByteArray("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    // The start of the scan, so that the header is whole; its data never comes.
    j += QByteArray("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 14);
    return j + QByteArray(64, '\0');
}

void schreiben(const QString& pfad, const QByteArray& bytes)
{
    QFile f(pfad);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program with folders of its own for settings and decks, the window "Kartendeck"
// opened from the menu, and a folder for the user's pictures.
struct Decks {
    EigeneDatenordner ordner;
    QTemporaryDir bilder;
    std::unique_ptr<Tisch> tisch;
    Form_kartendeck* f = nullptr;

    Decks() { starten(); }

    void starten()
    {
        tisch = std::make_unique<Tisch>();
        if (QTest::currentTestFailed())
            return;
        steuerelement<QAction>(tisch->main, "kartendeck")->trigger();
        f = tisch->main->findChild<Form_kartendeck*>(QStringLiteral("Form_kartendeck"));
        QVERIFY(f);
        QVERIFY(QTest::qWaitForWindowExposed(f));
    }
    ScriptedPlatform& seams() { return tisch->app.seams; }
    MDIForm1& main() { return *tisch->main; }
    template <class T = QWidget> T* knopf(const char* name) { return steuerelement<T>(f, QLatin1String(name)); }
    QString deckordner(const QString& name) const { return ordner.decks() + QLatin1Char('/') + name; }

    // "Importieren …" on the folder, until the mapping shows with all its thumbnails.
    void mappingZeigen(const QString& quelle)
    {
        seams().files->folderAnswers.push_back(quelle);
        knopf<QPushButton>("importieren")->click();
        QTRY_VERIFY(f->zeigtImport());
        QTRY_VERIFY_WITH_TIMEOUT(!f->laedtVorschau(), lange);
    }
    // "Importieren" under the name, until it has ended.
    void importAbschliessen(const QString& name)
    {
        knopf<QLineEdit>("deckname")->setText(name);
        knopf<QPushButton>("importStarten")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->importiertNoch(), lange);
    }
    void importieren(const QString& quelle, const QString& name)
    {
        mappingZeigen(quelle);
        importAbschliessen(name);
        QVERIFY(!f->zeigtImport());
    }
    QListWidgetItem* deckEintrag(const QString& name)
    {
        auto* liste = knopf<QListWidget>("decks");
        for (int i = 0; i < liste->count(); ++i)
            if (liste->item(i)->data(Qt::UserRole).toString() == name)
                return liste->item(i);
        return nullptr;
    }
    void verwenden(const QString& name)
    {
        knopf<QListWidget>("decks")->setCurrentItem(deckEintrag(name));
        knopf<QPushButton>("verwenden")->click();
        QCOMPARE(kartendeck::imGebrauch(), name);
    }
    QImage tischbild(int n) { return bild(tischkarte(tisch->t, n)->picture()); }
    QImage betrachterbild()
    {
        return bild(steuerelement<PictureBox>(main().fensterTarotkarte(), QStringLiteral("Picture_karte"))->picture());
    }
    QList<ShownMessage> hinweise() const
    {
        QList<ShownMessage> l;
        for (const ShownMessage& m : tisch->app.seams.messages->shown)
            if (m.text.contains(QStringLiteral("Kartendecks")) || m.text.contains(QStringLiteral("Das Kartendeck „")))
                l << m;
        return l;
    }
};

QString betrachtertext(Decks& d) { return d.main().fensterTarotkarte()->kartentext(); }

QString gridText(Form_kartendeck* f, int bild)
{
    auto* grid = steuerelement<QListWidget>(f, QStringLiteral("zuordnung"));
    for (int i = 0; i < grid->count(); ++i)
        if (grid->item(i)->data(Qt::UserRole).toInt() == bild)
            return grid->item(i)->text();
    return {};
}

} // namespace

class TstKartendeck : public QObject {
    Q_OBJECT

private slots:
    void init() { ui::setWriteDeviceForTests({}); }

    // A generated deck with Rider–Waite's names: the tradition guessed, Strength on
    // 11. Kraft, Justice on 8. Ausgleichung, Page on the Prinzessin, King on the Ritter, with
    // this deck's captions in the grid; imported at both sizes and twice the pixels, then in
    // use on the table, in the viewer and in the Legebild; back to Velmora, today's pixels.
    void riderWaiteDeckImportierenUndVerwenden()
    {
        Decks d;
        QVERIFY(!QTest::currentTestFailed());
        const QString quelle = d.bilder.path() + QStringLiteral("/Mein Rider–Waite");
        deckSchreiben(quelle, riderWaiteNamen(), QStringLiteral("back"), QSize(300, 520));
        const auto vorher = abbild(quelle);

        // The menu's entry stands below "Umgekehrte Karten", after the separator (the whole order: tst_grundgeruest).
        const QList<QAction*> menue = steuerelement<QMenu>(&d.main(), QStringLiteral("karten"))->actions();
        const auto k = menue.indexOf(steuerelement<QAction>(&d.main(), QStringLiteral("kartendeck")));
        const auto umgekehrt = menue.indexOf(steuerelement<QAction>(&d.main(), QStringLiteral("umgekehrteKarten")));
        QVERIFY(umgekehrt >= 0 && k > umgekehrt + 1);
        QVERIFY(menue[umgekehrt + 1]->isSeparator());
        QCOMPARE(menue[k]->text(), QStringLiteral("Kartendeck …"));
        QCOMPARE(MDIForm1::rahmen(d.f)->windowTitle(), QStringLiteral("Kartendeck"));
        QVERIFY(d.f->testAttribute(Qt::WA_DeleteOnClose) || MDIForm1::rahmen(d.f)->testAttribute(Qt::WA_DeleteOnClose));

        // Only the built-in deck, in use, which can be neither renamed nor deleted.
        QCOMPARE(d.knopf<QListWidget>("decks")->count(), 1);
        QCOMPARE(d.deckEintrag(QStringLiteral("Velmora"))->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("in Gebrauch"));
        QVERIFY(!d.knopf<QPushButton>("umbenennen")->isEnabled());
        QVERIFY(!d.knopf<QPushButton>("loeschen")->isEnabled());
        QVERIFY(!d.knopf<QPushButton>("verwenden")->isEnabled());

        d.mappingZeigen(quelle);
        QCOMPARE(d.seams().files->folderTitles.last(), QStringLiteral("Ordner mit den Bildern des Decks wählen"));
        QVERIFY(d.knopf<QRadioButton>("riderWaite")->isChecked());
        QCOMPARE(d.f->tradition(), Tradition::RiderWaite);
        QCOMPARE(d.f->dateiFuer(68), QStringLiteral("strength.png"));
        QCOMPARE(d.f->dateiFuer(65), QStringLiteral("justice.png"));
        QCOMPARE(d.f->dateiFuer(53), QStringLiteral("page_of_wands.png"));
        QCOMPARE(d.f->dateiFuer(56), QStringLiteral("king_of_wands.png"));
        QCOMPARE(d.f->dateiFuer(55), QStringLiteral("knight_of_wands.png"));
        QCOMPARE(d.f->dateiFuer(0), QStringLiteral("back.png"));
        QCOMPARE(gridText(d.f, 68), QStringLiteral("11. Kraft\nstrength.png"));
        QCOMPARE(gridText(d.f, 65), QStringLiteral("8. Ausgleichung\njustice.png"));
        QCOMPARE(gridText(d.f, 53), QStringLiteral("Prinzessin der Stäbe\npage_of_wands.png"));
        QCOMPARE(d.knopf<QListWidget>("fehlende")->count(), 0);
        QCOMPARE(d.knopf<QLineEdit>("deckname")->text(), QStringLiteral("Mein Rider–Waite"));

        // Read as Thoth the knight is the Ritter, whom the king named first: no Prinz. Back
        // to Rider–Waite, the knight is the Prinz again.
        d.knopf<QRadioButton>("thoth")->click();
        QCOMPARE(d.f->dateiFuer(55), QString());
        QCOMPARE(d.f->dateiFuer(56), QStringLiteral("king_of_wands.png"));
        QCOMPARE(d.f->dateiFuer(68), QStringLiteral("strength.png"));
        d.knopf<QRadioButton>("riderWaite")->click();
        QCOMPARE(d.f->dateiFuer(55), QStringLiteral("knight_of_wands.png"));

        d.importAbschliessen(QStringLiteral("Mein Rider–Waite"));
        QVERIFY(!d.f->zeigtImport());
        QCOMPARE(abbild(quelle), vorher);
        QCOMPARE(eintraege(d.ordner.decks()), QStringList{QStringLiteral("Mein Rider–Waite")});
        const QString deck = d.deckordner(QStringLiteral("Mein Rider–Waite"));
        for (const auto& [datei, groesse] : std::initializer_list<std::pair<QString, QSize>>{
                 {QStringLiteral("karten/karte68.png"), QSize(250, 389)},
                 {QStringLiteral("karten/karte68@2x.png"), QSize(500, 778)},
                 {QStringLiteral("kartens/karte68.png"), QSize(50, 78)},
                 {QStringLiteral("kartens/karte68@2x.png"), QSize(100, 156)},
                 {QStringLiteral("kartens/rueckseite.png"), QSize(50, 78)},
                 {QStringLiteral("kartens/rueckseite@2x.png"), QSize(100, 156)}})
            QCOMPARE(QImageReader(deck + QLatin1Char('/') + datei).size(), groesse);
        QCOMPARE(QDir(deck + QStringLiteral("/karten")).entryList(QDir::Files).size(), 156);
        QCOMPARE(QDir(deck + QStringLiteral("/kartens")).entryList(QDir::Files).size(), 158);
        // Strength's colour on 11. Kraft.
        QVERIFY(pixelDerFarbe(bildDatei(deck + QStringLiteral("/karten/karte68.png")), deckfarbe(8)) > 10'000);
        QVERIFY(d.knopf<QLabel>("hinweis")->text().startsWith(QStringLiteral("„Mein Rider–Waite“ ist importiert.")));

        // The table, the viewer and a Legebild as the program draws them, with card 7 turned.
        Tisch& t = *d.tisch;
        const QList<legebild::Belegung> belegung = {{1, 57, true, false}, {2, 58, false, false}};
        const int muster = t.t->ausgewaehltesLegemuster();
        t.t->legebildAuflegen(legemuster::eingebautes(1), belegung);
        const QImage legebildVorher = t.t->legebildAufnehmen().bild;
        steuerelement<QPushButton>(t.t, QStringLiteral("Com_mischen"))->click();
        steuerelement<QRadioButton>(t.t, "Option", muster)->click();
        t.t->karte_aufdecken(7);
        const QImage tischVorher = t.t->grab().toImage();
        const QImage betrachterVorher = d.main().fensterTarotkarte()->grab().toImage();

        d.verwenden(QStringLiteral("Mein Rider–Waite"));
        QCOMPARE(d.deckEintrag(QStringLiteral("Mein Rider–Waite"))->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("in Gebrauch"));
        QCOMPARE(d.tischbild(1), bildDatei(deck + QStringLiteral("/kartens/rueckseite.png")));
        QCOMPARE(d.tischbild(7), bildDatei(deck + QStringLiteral("/kartens/karte7.png")));
        QCOMPARE(d.betrachterbild(), bildDatei(deck + QStringLiteral("/karten/karte7.png")));
        t.t->karte_aufdecken(68);
        QCOMPARE(d.tischbild(68), bildDatei(deck + QStringLiteral("/kartens/karte68.png")));
        QCOMPARE(d.betrachterbild(), bildDatei(deck + QStringLiteral("/karten/karte68.png")));
        // The captions and texts stay this program's.
        QVERIFY(betrachtertext(d).startsWith(QStringLiteral("11. Kraft")));
        QCOMPARE(tischkarte(t.t, 68)->accessibleName(), QStringLiteral("11. Kraft"));
        // A shuffle lays the deck's back.
        steuerelement<QPushButton>(t.t, QStringLiteral("Com_mischen"))->click();
        QCOMPARE(d.tischbild(68), bildDatei(deck + QStringLiteral("/kartens/rueckseite.png")));

        // The Legebild: The Fool face up on position 1, the Magician face down on 2.
        t.t->legebildAuflegen(legemuster::eingebautes(1), belegung);
        const QImage legebildDeck = t.t->legebildAufnehmen().bild;
        QVERIFY(pixelDerFarbe(legebildDeck, deckfarbe(0)) > 2000);
        QVERIFY(pixelDerFarbe(legebildDeck, deckfarbe(78)) > 2000);
        QVERIFY(legebildDeck != legebildVorher);
        QVERIFY(d.hinweise().isEmpty());

        // Back to the built-in deck: the same pixels as before, in the Legebild, on the
        // table and in the viewer.
        d.verwenden(QStringLiteral("Velmora"));
        QCOMPARE(t.t->legebildAufnehmen().bild, legebildVorher);
        steuerelement<QPushButton>(t.t, QStringLiteral("Com_mischen"))->click();
        QVERIFY(t.zeigtRueckseite(1));
        steuerelement<QRadioButton>(t.t, "Option", muster)->click();
        t.t->karte_aufdecken(7);
        QCOMPARE(t.t->grab().toImage(), tischVorher);
        QCOMPARE(d.main().fensterTarotkarte()->grab().toImage(), betrachterVorher);
    }

    // A Thoth deck is guessed as one: its knight is the Ritter, Lust 11. Kraft.
    void thothDeckWirdErkannt()
    {
        Decks d;
        QVERIFY(!QTest::currentTestFailed());
        const QString quelle = d.bilder.path() + QStringLiteral("/thoth");
        deckSchreiben(quelle, thothNamen(), QStringLiteral("cardback"), QSize(120, 200), "jpeg", QStringLiteral("jpg"));
        d.mappingZeigen(quelle);
        QVERIFY(d.knopf<QRadioButton>("thoth")->isChecked());
        QCOMPARE(d.f->dateiFuer(56), QStringLiteral("knight_of_wands.jpg"));
        QCOMPARE(d.f->dateiFuer(55), QStringLiteral("prince_of_wands.jpg"));
        QCOMPARE(d.f->dateiFuer(68), QStringLiteral("lust.jpg"));
        QCOMPARE(d.f->dateiFuer(65), QStringLiteral("adjustment.jpg"));
        QCOMPARE(d.f->dateiFuer(25), QStringLiteral("princess_of_disks.jpg"));
    }

    // The choice outlives the program; the start shows the deck's back and its card 1.
    void dieWahlGiltBeimNaechstenStart()
    {
        Decks d;
        QVERIFY(!QTest::currentTestFailed());
        const QString quelle = d.bilder.path() + QStringLiteral("/n");
        deckSchreiben(quelle, nummernNamen(0), QStringLiteral("back"), QSize(100, 160));
        d.importieren(quelle, QStringLiteral("Nummern"));
        d.verwenden(QStringLiteral("Nummern"));
        d.starten();
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(kartendeck::imGebrauch(), QStringLiteral("Nummern"));
        const QString deck = d.deckordner(QStringLiteral("Nummern"));
        QCOMPARE(d.tischbild(30), bildDatei(deck + QStringLiteral("/kartens/rueckseite.png")));
        QCOMPARE(d.betrachterbild(), bildDatei(deck + QStringLiteral("/karten/karte1.png")));
        QCOMPARE(d.deckEintrag(QStringLiteral("Nummern"))->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("in Gebrauch"));
    }

    // "Abbrechen" while the import runs, and an import that fails for want of room: the
    // decks folder holds nothing afterwards, not even a hidden folder, and the user's
    // pictures are as they were.
    void abbruchUndFehlschlagLassenNichtsZurueck()
    {
        Decks d;
        QVERIFY(!QTest::currentTestFailed());
        const QString quelle = d.bilder.path() + QStringLiteral("/gross");
        deckSchreiben(quelle, riderWaiteNamen(), QStringLiteral("back"), QSize(1200, 2000), "jpeg",
                      QStringLiteral("jpg"));
        const auto vorher = abbild(quelle);
        d.mappingZeigen(quelle);

        d.knopf<QLineEdit>("deckname")->setText(QStringLiteral("Abgebrochen"));
        d.knopf<QPushButton>("importStarten")->click();
        QVERIFY(d.f->importiertNoch());
        QVERIFY(d.knopf<QProgressBar>("fortschritt")->isVisible());
        QVERIFY(!d.knopf<QLineEdit>("deckname")->isEnabled());
        d.knopf<QPushButton>("abbrechen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!d.f->importiertNoch(), lange);
        QVERIFY(d.f->zeigtImport());
        QCOMPARE(d.knopf<QLabel>("importHinweis")->text(), QStringLiteral("Abgebrochen; es wurde nichts gespeichert."));
        QCOMPARE(eintraege(d.ordner.decks()), QStringList());

        ui::setWriteDeviceForTests("/dev/full");
        d.importAbschliessen(QStringLiteral("Voll"));
        ui::setWriteDeviceForTests({});
        QVERIFY(d.f->zeigtImport());
        const ShownMessage& m = d.seams().messages->shown.last();
        QCOMPARE(m.icon, ui::MessageBoxes::Icon::Critical);
        QVERIFY2(m.text.contains(QStringLiteral("Das Kartendeck ließ sich nicht importieren.")), qPrintable(m.text));
        QVERIFY2(m.details.contains(QStringLiteral("Auf dem Datenträger ist kein Platz mehr.")), qPrintable(m.details));
        QCOMPARE(eintraege(d.ordner.decks()), QStringList());
        QCOMPARE(abbild(quelle), vorher);

        // The same import, with room, succeeds.
        d.importAbschliessen(QStringLiteral("Voll"));
        QCOMPARE(eintraege(d.ordner.decks()), QStringList{QStringLiteral("Voll")});
    }

    // What the folder holds besides good pictures: no picture, one cut short, damaged, too
    // large (looked at before decoding), a named pipe, a name in an old Windows encoding.
    // The grid names each with its reason and shows the built-in picture; the import takes
    // the rest, and the deck shows the built-in picture for those without a word.
    void schlechteDateienImOrdner()
    {
        Decks d;
        QVERIFY(!QTest::currentTestFailed());
        const QString quelle = d.bilder.path() + QStringLiteral("/gemischt");
        QStringList namen = riderWaiteNamen();
        namen.removeOne(QStringLiteral("queen_of_cups"));
        deckSchreiben(quelle, namen, QStringLiteral("back"), QSize(150, 250), "jpeg", QStringLiteral("jpg"));
        const auto pfad = [&](const QString& name) { return quelle + QLatin1Char('/') + name; };
        schreiben(pfad(QStringLiteral("the_fool.jpg")), "Das ist kein Bild, nur Text.\n");
        const QByteArray magier = lesen(pfad(QStringLiteral("the_magician.jpg")));
        schreiben(pfad(QStringLiteral("the_magician.jpg")), magier.left(magier.size() / 2));
        QFile::remove(pfad(QStringLiteral("the_high_priestess.jpg")));
        schreiben(pfad(QStringLiteral("the_high_priestess.png")), pngKopf(20000, 20000));
        QFile::remove(pfad(QStringLiteral("the_empress.jpg")));
        schreiben(pfad(QStringLiteral("the_empress.png")), pngKopf(6000, 6000));
        schreiben(pfad(QStringLiteral("the_emperor.jpg")), jpegKopf(12000, 9000));
        QFile::remove(pfad(QStringLiteral("the_hierophant.jpg")));
        QCOMPARE(::mkfifo(QFile::encodeName(pfad(QStringLiteral("the_hierophant.jpg"))).constData(), 0600), 0);
        // A PNG whose picture data is damaged in the middle.
        QFile::remove(pfad(QStringLiteral("the_lovers.jpg")));
        QByteArray liebende;
        {
            QBuffer b(&liebende);
            b.open(QIODevice::WriteOnly);
            QVERIFY(kartenbild(QSize(150, 250), QStringLiteral("lovers"), Qt::red).save(&b, "PNG"));
        }
        for (qsizetype i = liebende.size() / 2; i < liebende.size() / 2 + 40; ++i)
            liebende[i] = char(~liebende[i]);
        schreiben(pfad(QStringLiteral("the_lovers.png")), liebende);
        // "Königin der Kelche" in Windows-1252, as an old archive leaves it.
        QByteArray koenigin;
        {
            QBuffer b(&koenigin);
            b.open(QIODevice::WriteOnly);
            QVERIFY(kartenbild(QSize(150, 250), QStringLiteral("Königin"), Qt::darkGreen).save(&b, "PNG"));
        }
        const QByteArray altname = QFile::encodeName(quelle) + "/K\xf6nigin der Kelche.png";
        const int fd = ::open(altname.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, koenigin.constData(), size_t(koenigin.size())), ssize_t(koenigin.size()));
        ::close(fd);

        d.mappingZeigen(quelle);
        QCOMPARE(d.f->dateiFuer(12), QStringLiteral("Königin der Kelche.png"));
        QCOMPARE(d.f->dateiFuer(62), QString()); // the pipe is no picture file
        QStringList fehlende;
        auto* liste = d.knopf<QListWidget>("fehlende");
        for (int i = 0; i < liste->count(); ++i)
            fehlende << liste->item(i)->text();
        const auto nennt = [&](const QString& karte, const QString& grund) {
            for (const QString& f : fehlende)
                if (f.startsWith(karte) && f.contains(grund))
                    return true;
            qWarning("%s", qPrintable(fehlende.join(QLatin1Char('\n'))));
            return false;
        };
        QVERIFY(nennt(QStringLiteral("0. Der Narr"), QStringLiteral("kein Bild")));
        QVERIFY(nennt(QStringLiteral("1. Der Magier"), QStringLiteral("abgeschnitten")));
        QVERIFY(nennt(QStringLiteral("2. Die Hohepriesterin"), QStringLiteral("400,0 Megapixel")));
        QVERIFY(nennt(QStringLiteral("3. Die Herrscherin"), QStringLiteral("im Format PNG")));
        QVERIFY(nennt(QStringLiteral("4.. Der Herrscher"), QStringLiteral("108,0 Megapixel")));
        QVERIFY(nennt(QStringLiteral("5. Der Hierophant"), QString()));
        QVERIFY(nennt(QStringLiteral("6. Die Liebenden"), QStringLiteral("beschädigt")));
        QVERIFY(gridText(d.f, 57).contains(QStringLiteral("unlesbar: the_fool.jpg")));

        d.importAbschliessen(QStringLiteral("Gemischt"));
        const QString deck = d.deckordner(QStringLiteral("Gemischt"));
        QVERIFY(QFileInfo::exists(deck + QStringLiteral("/kartens/karte12.png")));
        for (int karte = 57; karte <= 63; ++karte)
            QVERIFY(!QFileInfo::exists(deck + QStringLiteral("/kartens/karte%1.png").arg(karte)));
        QVERIFY(d.knopf<QLabel>("hinweis")->text().contains(QStringLiteral("0. Der Narr")));

        d.verwenden(QStringLiteral("Gemischt"));
        d.tisch->t->karte_aufdecken(57);
        d.tisch->t->karte_aufdecken(12);
        QCOMPARE(d.tischbild(57), bild(d.tisch->pfad(QStringLiteral("kartens/karte57.gif"))));
        QCOMPARE(d.tischbild(12), bildDatei(deck + QStringLiteral("/kartens/karte12.png")));
        QCoreApplication::processEvents();
        QVERIFY(d.hinweise().isEmpty());
        // Qt can neither list nor remove that name: the temporary folder would stay.
        ::unlink(altname.constData());
    }

    // A deck damaged after its import: a card deleted, another cut short, the description
    // gone astray. The built-in pictures stand in, and the user is told once.
    void beschaedigtesDeckMeldetSichEinmal()
    {
        Decks d;
        QVERIFY(!QTest::currentTestFailed());
        const QString quelle = d.bilder.path() + QStringLiteral("/d");
        deckSchreiben(quelle, riderWaiteNamen(), QStringLiteral("back"), QSize(100, 160));
        d.importieren(quelle, QStringLiteral("Beschädigt"));
        d.verwenden(QStringLiteral("Beschädigt"));
        const QString deck = d.deckordner(QStringLiteral("Beschädigt"));
        QVERIFY(QFile::remove(deck + QStringLiteral("/kartens/karte5.png")));
        const QByteArray sechs = lesen(deck + QStringLiteral("/kartens/karte6.png"));
        schreiben(deck + QStringLiteral("/kartens/karte6.png"), sechs.left(sechs.size() / 2));
        schreiben(deck + QStringLiteral("/karten/karte6.png"), QByteArray());

        for (const int n : {5, 6, 7})
            d.tisch->t->karte_aufdecken(n);
        QCOMPARE(d.tischbild(5), bild(d.tisch->pfad(QStringLiteral("kartens/karte5.gif"))));
        QCOMPARE(d.tischbild(6), bild(d.tisch->pfad(QStringLiteral("kartens/karte6.gif"))));
        QCOMPARE(d.betrachterbild(), bildDatei(deck + QStringLiteral("/karten/karte7.png")));
        d.tisch->t->karte_aufdecken(6);
        QCOMPARE(d.betrachterbild(), bild(d.tisch->pfad(QStringLiteral("karten/karte6.gif"))));
        QTRY_COMPARE(d.hinweise().size(), 1);
        const ShownMessage m = d.hinweise().first();
        QCOMPARE(m.title, QStringLiteral("velmora"));
        QVERIFY2(m.text.contains(QStringLiteral("Einige Bilder des Kartendecks „Beschädigt“ fehlen oder sind "
                                                "beschädigt.")),
                 qPrintable(m.text));
        QVERIFY2(m.details.contains(QStringLiteral("karte5.png")), qPrintable(m.details));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(d.hinweise().size(), 1);

        // The whole folder gone: the built-in back, and one message that says so.
        QVERIFY(QDir(deck).removeRecursively());
        steuerelement<QPushButton>(d.tisch->t, QStringLiteral("Com_mischen"))->click();
        QVERIFY(d.tisch->zeigtRueckseite(1));
        // Told once for this deck; choosing it again tells again.
        QCoreApplication::processEvents();
        QCOMPARE(d.hinweise().size(), 1);
        d.verwenden(QStringLiteral("Velmora"));
        QVERIFY(kartendeck::verwenden(QStringLiteral("Beschädigt")));
        steuerelement<QPushButton>(d.tisch->t, QStringLiteral("Com_mischen"))->click();
        QTRY_COMPARE(d.hinweise().size(), 2);
        QVERIFY2(d.hinweise().last().text.contains(QStringLiteral("ist nicht mehr da")),
                 qPrintable(d.hinweise().last().text));
    }

    // Renaming keeps the deck in use; a name that would leave the decks folder is refused;
    // deleting asks first ("Nein" the default) and then moves the deck into the trash.
    void umbenennenUndLoeschen()
    {
        Decks d;
        QVERIFY(!QTest::currentTestFailed());
        const QString quelle = d.bilder.path() + QStringLiteral("/u");
        deckSchreiben(quelle, nummernNamen(1), {}, QSize(60, 100));
        d.importieren(quelle, QStringLiteral("Alt"));
        d.verwenden(QStringLiteral("Alt"));
        auto* liste = d.knopf<QListWidget>("decks");

        const auto umbenennen = [&](const QString& neu) {
            // The editor of an earlier rename goes only in a later pass of the event loop.
            QTRY_VERIFY(liste->findChildren<QLineEdit*>().isEmpty());
            liste->setCurrentItem(d.deckEintrag(kartendeck::imGebrauch()));
            d.knopf<QPushButton>("umbenennen")->click();
            auto* editor = liste->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->setText(neu);
            QTest::keyClick(editor, Qt::Key_Return);
            // Done once the list is filled anew: then no name is editable.
            QTRY_VERIFY(liste->findChildren<QLineEdit*>().isEmpty() && liste->currentItem()
                        && !(liste->currentItem()->flags() & Qt::ItemIsEditable));
        };
        // The editor hands its text over once its key has been handled. The box that refuses
        // a name runs an event loop of its own, as a real one does: the list must not be
        // filled anew under the editor that is still handing over.
        d.seams().messages->whileShown = [] {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        };
        umbenennen(QStringLiteral("../Ausbruch"));
        QTRY_COMPARE(d.seams().messages->shown.size(), 1);
        QTRY_VERIFY(d.deckEintrag(QStringLiteral("Alt")));
        QVERIFY2(d.seams().messages->shown.last().text.contains(QStringLiteral("Punkt")),
                 qPrintable(d.seams().messages->shown.last().text));
        umbenennen(QStringLiteral("a/b"));
        QTRY_COMPARE(d.seams().messages->shown.size(), 2);
        QTRY_VERIFY(d.deckEintrag(QStringLiteral("Alt")));
        QVERIFY(d.seams().messages->shown.last().text.contains(QStringLiteral("Schrägstrich")));
        QCOMPARE(eintraege(d.ordner.decks()), QStringList{QStringLiteral("Alt")});
        QVERIFY(!QFileInfo::exists(d.ordner.daten() + QStringLiteral("/velmora/Ausbruch")));

        umbenennen(QStringLiteral("Neu"));
        QTRY_VERIFY(d.deckEintrag(QStringLiteral("Neu")));
        QCOMPARE(kartendeck::imGebrauch(), QStringLiteral("Neu"));
        QCOMPARE(eintraege(d.ordner.decks()), QStringList{QStringLiteral("Neu")});
        d.tisch->t->karte_aufdecken(9);
        QCOMPARE(d.tischbild(9),
                 bildDatei(d.deckordner(QStringLiteral("Neu")) + QStringLiteral("/kartens/karte9.png")));
        // Without a back of its own the deck lays the built-in one.
        steuerelement<QPushButton>(d.tisch->t, QStringLiteral("Com_mischen"))->click();
        QVERIFY(d.tisch->zeigtRueckseite(9));
        QCOMPARE(d.hinweise().size(), 0);

        liste->setCurrentItem(d.deckEintrag(QStringLiteral("Velmora")));
        QVERIFY(!d.knopf<QPushButton>("loeschen")->isEnabled());
        liste->setCurrentItem(d.deckEintrag(QStringLiteral("Neu")));
        d.seams().messages->answers.push_back(ui::Answer::No);
        d.knopf<QPushButton>("loeschen")->click();
        const ShownMessage frage = d.seams().messages->shown.last();
        QCOMPARE(frage.title, QStringLiteral("Abfrage"));
        QVERIFY(frage.question);
        QCOMPARE(frage.standard, ui::Answer::No);
        QCOMPARE(eintraege(d.ordner.decks()), QStringList{QStringLiteral("Neu")});

        d.seams().messages->answers.push_back(ui::Answer::Yes);
        d.knopf<QPushButton>("loeschen")->click();
        QCOMPARE(eintraege(d.ordner.decks()), QStringList());
        QVERIFY(QFileInfo::exists(d.ordner.daten() + QStringLiteral("/Trash/files/Neu/deck.json")));
        QCOMPARE(kartendeck::imGebrauch(), QStringLiteral("Velmora"));
        QVERIFY(d.tisch->zeigtRueckseite(9));
        QCOMPARE(liste->count(), 1);
    }

    // A folder of ten thousand files: the mapping shows, the deck's pictures among them.
    void zehntausendDateien()
    {
        Decks d;
        QVERIFY(!QTest::currentTestFailed());
        const QString quelle = d.bilder.path() + QStringLiteral("/viele");
        deckSchreiben(quelle, riderWaiteNamen(), QStringLiteral("back"), QSize(60, 100));
        for (int i = 0; i < 9'921; ++i)
            schreiben(quelle + QStringLiteral("/scan_%1_final.png").arg(10'000 + i), QByteArray());
        QCOMPARE(eintraege(quelle).size(), 10'000);
        d.mappingZeigen(quelle);
        QCOMPARE(d.f->dateiFuer(68), QStringLiteral("strength.png"));
        QVERIFY(d.knopf<QLabel>("uebrigeDateien")
                    ->text()
                    .startsWith(QStringLiteral("9921 Dateien gehören zu keiner Karte")));
    }
};

QTEST_MAIN(TstKartendeck)
#include "tst_kartendeck.moc"
