// A reading's file name: built when the editor saves, read back by the journal, and
// found by the pattern that the open dialog and the journal share.
#include "catalogue/Legungsname.h"

#include <QDir>
#include <QTest>
#include <QTextBoundaryFinder>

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

    // A theme too long for a file name is cut at the end of a whole character, so that
    // the name fits into what the file system and the safe save together allow; prefix,
    // date, time and suffix stay.
    void langesThemaWirdGekuerzt_data()
    {
        QTest::addColumn<QString>("thema");
        QTest::addColumn<bool>("gekuerzt");
        // Prefix, "_", date and time, ".rtf": 7 + 1 + 18 + 4 bytes.
        const int platz = legungsname::groessterName() - 30;
        QTest::newRow("passt") << QString(platz, QLatin1Char('x')) << false;
        QTest::newRow("ein Byte zu viel") << QString(platz + 1, QLatin1Char('x')) << true;
        QTest::newRow("Buchstaben") << QString(300, QLatin1Char('x')) << true;
        QTest::newRow("Umlaute, zwei Bytes") << QStringLiteral("ä").repeated(200) << true;
        QTest::newRow("ungerade Grenze") << (QStringLiteral("x") + QStringLiteral("ü").repeated(200)) << true;
        QTest::newRow("Akzente, getrennt geschrieben") << QStringLiteral("e\u0301\u0323").repeated(100) << true;
        QTest::newRow("Emoji außerhalb der BMP") << QStringLiteral("\U0001F319").repeated(100) << true;
        QTest::newRow("Emoji-Familie") << QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467").repeated(30)
                                       << true;
    }

    void langesThemaWirdGekuerzt()
    {
        QFETCH(QString, thema);
        QFETCH(bool, gekuerzt);
        const QDateTime z(QDate(2020, 1, 9), QTime(14, 5));
        const QString kurz = legungsname::themaKuerzen(thema);
        const QString name = legungsname::dateinameBilden(kurz, z);
        QVERIFY(name.toUtf8().size() <= legungsname::groessterName());
        QVERIFY(legungsname::groessterName() + 7 <= 255); // the safe save's new file fits as well
        QCOMPARE(kurz.size() < thema.size(), gekuerzt);
        QVERIFY(thema.startsWith(kurz));
        if (gekuerzt) {
            // As much as fits: one more character would not.
            QTextBoundaryFinder grenzen(QTextBoundaryFinder::Grapheme, thema);
            QVERIFY(grenzen.isAtBoundary() || kurz.isEmpty());
            grenzen.setPosition(kurz.size());
            QVERIFY2(grenzen.isAtBoundary(), "cut inside a character");
            const qsizetype weiter = grenzen.toNextBoundary();
            QVERIFY(legungsname::dateinameBilden(thema.left(weiter), z).toUtf8().size() > legungsname::groessterName());
            QVERIFY(!kurz.isEmpty());
        }
        const std::optional<legungsname::Name> gelesen = legungsname::lesen(name);
        QVERIFY(gelesen);
        QCOMPARE(gelesen->thema, kurz);
        QCOMPARE(gelesen->zeitpunkt, z);
    }
};

QTEST_MAIN(TstLegungsname)
#include "tst_legungsname.moc"
