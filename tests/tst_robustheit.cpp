// A damaged data folder, one file at a time: the program starts, says in German
// what is wrong, stays usable and neither crashes nor hangs.
#include "app/MDIForm1.h"
#include "editor/Form_editor.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/ErrorReport.h"
#include "ui/RichTextBox.h"
#include "viewer/Form_tarotkarte.h"

#include <QAction>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>

using testsupport::steuerelement;

namespace {

// Abgeschnitten is used for pictures only, Riesig and TiefVerschachtelt for texts only, since the
// bytes made for these two are RTF.
enum class Schaden { Fehlt, Abgeschnitten, Binaer, Leer, Riesig, TiefVerschachtelt };

// Fehlt and Leer both give no bytes. The caller tells them apart by removing the file for the
// first and writing an empty one for the second.
QByteArray beschaedigt(const QByteArray& echt, Schaden s)
{
    switch (s) {
    case Schaden::Fehlt: return {};
    case Schaden::Abgeschnitten: return echt.left(echt.size() / 2);
    case Schaden::Binaer: {
        QByteArray b(4096, '\0');
        // A fixed seed gives the same bytes in each run, so a row that fails can be run again as
        // it was.
        QRandomGenerator gen(42);
        for (char& c : b)
            c = char(gen.bounded(256));
        return b;
    }
    case Schaden::Leer: return {};
    case Schaden::Riesig: {
        QByteArray b = "{\\rtf1\\ansi ";
        const QByteArray lauf = "{\\b fett} und {\\i kursiv} Text\\par ";
        // One run of lauf is 35 bytes, so the loop ends at most 34 bytes past 50 MB. The 64 spare
        // bytes keep the buffer from growing again.
        b.reserve(50 * 1024 * 1024 + 64);
        while (b.size() < 50 * 1024 * 1024)
            b += lauf;
        return b + '}';
    }
    case Schaden::TiefVerschachtelt:
        // A reader that called itself once per group would need 100000 nested calls here.
        return "{\\rtf1 " + QByteArray(100000, '{') + "tief" + QByteArray(100000, '}') + '}';
    }
    return {};
}

} // namespace

class TestRobustheit : public QObject {
    Q_OBJECT

private slots:
    void damagedDataFile_data()
    {
        QTest::addColumn<QString>("datei");
        QTest::addColumn<int>("schaden");
        const QStringList bilder = {"kartens/rueckseite.gif", "karten/karte1.gif", "kartens/karte1.gif"};
        const QStringList texte = {"texte/text1.txt", "texte/anleitung.rtf", "texte/leg-3karten.txt",
                                   "texte/vorlage-3karten.txt", "texte/opt-1.txt"};
        // Three pictures with four kinds of damage and five texts with five make 37 rows. The kind
        // travels through the table as an int and is cast back in the test.
        const std::pair<Schaden, const char*> bildSchaeden[] = {{Schaden::Fehlt, "fehlt"},
                                                                {Schaden::Abgeschnitten, "abgeschnitten"},
                                                                {Schaden::Binaer, "binär"},
                                                                {Schaden::Leer, "leer"}};
        const std::pair<Schaden, const char*> textSchaeden[] = {{Schaden::Fehlt, "fehlt"},
                                                                {Schaden::Binaer, "binär"},
                                                                {Schaden::Leer, "leer"},
                                                                {Schaden::Riesig, "50 MB"},
                                                                {Schaden::TiefVerschachtelt, "100000 Gruppen"}};
        for (const QString& d : bilder)
            for (auto [s, name] : bildSchaeden)
                QTest::newRow(qPrintable(d + ' ' + name)) << d << int(s);
        for (const QString& d : texte)
            for (auto [s, name] : textSchaeden)
                QTest::newRow(qPrintable(d + ' ' + name)) << d << int(s);
    }

    void damagedDataFile()
    {
        QFETCH(QString, datei);
        QFETCH(int, schaden);
        TestApp app;
        const auto s = Schaden(schaden);
        // The damage has to be done before start(), so that the first windows already meet it. The
        // original is read first, because a cut file is made from its own first half.
        if (s == Schaden::Fehlt) {
            app.removeFile(datei);
        } else {
            QFile echt(app.path(datei));
            QVERIFY(echt.open(QIODevice::ReadOnly));
            const QByteArray bytes = echt.readAll();
            echt.close();
            app.writeFile(datei, beschaedigt(bytes, s));
        }

        MDIForm1& main = app.start();
        QVERIFY(main.isVisible());
        Form_kartenlegen* tisch = main.fensterKartenlegen();
        QVERIFY(MDIForm1::rahmen(tisch)->isVisible());

        // Everything that reads a data file, once.
        steuerelement<QAction>(&main, "karte", 1)->trigger();
        steuerelement<QAction>(&main, "anleitung")->trigger();
        steuerelement<QRadioButton>(tisch, "Option", 1)->click();
        // Card 1 lies at the bottom of the stack, so it is turned by Enter, which runs the
        // double-click's handler.
        QTest::keyClick(steuerelement<Tischkarte>(tisch, "Pic", 1), Qt::Key_Return);
        steuerelement<QPushButton>(tisch, "Com_editor")->click();
        steuerelement<QPushButton>(tisch, "Com_mischen")->click();

        // Whatever was reported must be a statement with text, not a question that waits for an
        // answer.
        for (const ShownMessage& m : app.seams.messages->shown) {
            QVERIFY(!m.text.isEmpty());
            QCOMPARE(m.question, false);
        }
        // A caption file is read as Windows-1252 whatever it holds: only its absence is an error.
        const bool gemeldet = s == Schaden::Fehlt || (s == Schaden::Binaer && !datei.contains("opt-"));
        // Only these rows demand a message. For the others, such as an empty or a cut file, the
        // test leaves open whether something is said.
        if (gemeldet) {
            QVERIFY2(!app.seams.messages->shown.isEmpty(), "the damage was not reported");
            // The messages are joined because more than one may have been shown, and the file's
            // name, looked for without its folder, may stand in any of them.
            const QString alle = [&] {
                QString t;
                for (const ShownMessage& m : app.seams.messages->shown)
                    t += m.text + '\n';
                return t;
            }();
            // The caption message has a fixed form without the file's name.
            if (!datei.contains("opt-"))
                QVERIFY2(alle.contains(datei.section('/', 1)), qPrintable(alle));
            else
                QVERIFY(alle.contains(QStringLiteral("Optionen konnten nicht geladen werden")));
        }

        // Still usable: another card shows in the viewer.
        steuerelement<QAction>(&main, "karte", 2)->trigger();
        // Of the card texts the rows damage only text1.txt, so the text of card 2 has to appear
        // whatever happened to card 1.
        QVERIFY(steuerelement<RichTextBox>(main.fensterTarotkarte(), "RTB_karte")
                    ->text()
                    .contains(QStringLiteral("2 Kelche")));
    }
};

QTEST_MAIN(TestRobustheit)
#include "tst_robustheit.moc"
