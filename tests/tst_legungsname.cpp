// A reading's file name: built when the editor saves, read back by the journal, and
// found by the pattern that the open dialog and the journal share.
#include "catalogue/Legungsname.h"

#include <QDir>
#include <QTest>

class TstLegungsname : public QObject {
    Q_OBJECT

private slots:
    void nameHinUndZurueck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("gilt");
        QTest::addColumn<QString>("thema");
        QTest::addColumn<QDateTime>("zeit");
        QTest::addColumn<bool>("punkt"); // the name as a folder that refuses ":" gets it
        const QDateTime z(QDate(2020, 1, 9), QTime(14, 5));
        // clang-format off
        QTest::newRow("gespeichert")          << "legung_Beruf   Liebe _09.01.2020 - 14:05.rtf" << true << "Beruf   Liebe " << z << false;
        QTest::newRow("FAT")                  << "legung_Beruf_09.01.2020 - 14.05.rtf"    << true  << "Beruf" << z << true;
        QTest::newRow("FAT, : im Thema")      << "legung_A. B_09.01.2020 - 14.05.rtf"     << true  << "A. B"  << z << true;
        QTest::newRow(": im Thema")           << "legung_A: B_09.01.2020 - 14:05.rtf"     << true  << "A: B"  << z << false;
        QTest::newRow("leeres Thema")         << "legung__09.01.2020 - 14:05.rtf"         << true  << ""      << z << false;
        QTest::newRow("Unterstrich im Thema") << "legung_a_b_09.01.2020 - 14:05.rtf"      << true  << "a_b"   << z << false;
        QTest::newRow("Umlaute")              << "legung_Größe_09.01.2020 - 14:05.rtf"    << true  << "Größe" << z << false;
        QTest::newRow("Mitternacht")          << "legung_X_01.01.2021 - 00:00.rtf"        << true  << "X"
                                              << QDateTime(QDate(2021, 1, 1), QTime(0, 0)) << false;
        QTest::newRow("Schalttag")            << "legung_X_29.02.2024 - 23:59.rtf"        << true  << "X"
                                              << QDateTime(QDate(2024, 2, 29), QTime(23, 59)) << false;
        QTest::newRow("kein Datum")           << "legung_Beruf.rtf"                       << false << "" << QDateTime() << false;
        QTest::newRow("31. Februar")          << "legung_X_31.02.2020 - 14:05.rtf"        << false << "" << QDateTime() << false;
        QTest::newRow("25 Uhr")               << "legung_X_09.01.2020 - 25:05.rtf"        << false << "" << QDateTime() << false;
        QTest::newRow("einstellige Minute")   << "legung_X_09.01.2020 - 14:5.rtf"         << false << "" << QDateTime() << false;
        QTest::newRow("anderes Trennzeichen") << "legung_X_09.01.2020 - 14-05.rtf"        << false << "" << QDateTime() << false;
        QTest::newRow("keine RTF-Datei")      << "legung_X_09.01.2020 - 14:05.txt"        << false << "" << QDateTime() << false;
        QTest::newRow("anderer Name")         << "meine legung.rtf"                       << false << "" << QDateTime() << false;
        // clang-format on
    }

    void nameHinUndZurueck()
    {
        QFETCH(QString, name);
        QFETCH(bool, gilt);
        QFETCH(QString, thema);
        QFETCH(QDateTime, zeit);
        QFETCH(bool, punkt);
        const std::optional<legungsname::Name> gelesen = legungsname::lesen(name);
        QCOMPARE(gelesen.has_value(), gilt);
        if (!gilt)
            return;
        QCOMPARE(gelesen->thema, thema);
        QCOMPARE(gelesen->zeitpunkt, zeit);
        // And back: the same name, which the open dialog and the journal find.
        const QString gebaut = legungsname::dateinameBilden(thema, zeit);
        QCOMPARE(punkt ? legungsname::ohneDoppelpunkt(gebaut) : gebaut, name);
        QVERIFY(QDir::match(legungsname::dateimuster(), name));
    }
};

QTEST_MAIN(TstLegungsname)
#include "tst_legungsname.moc"
