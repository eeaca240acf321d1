// The folders of src/ are layers, and their includes must say so: a window that
// reached into another window, or anything below app/ that named the main window,
// would tie the pieces together again without any test of behaviour noticing.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

// Takes the sources as plain text, one folder of src/ per data row, and compares the folder named
// in each quoted include with the row's list. Violations are collected across the whole folder
// before the check, so one failure names them all.
class TstSchichten : public QObject {
    Q_OBJECT

private slots:
    void eachFolderIncludesOnlyTheLayersBeneathIt_data()
    {
        QTest::addColumn<QString>("ordner");
        QTest::addColumn<QStringList>("erlaubt");
        const QStringList unten = {QStringLiteral("rtf")};
        const QStringList werkzeug = unten + QStringList{QStringLiteral("ui")};
        // The lists build on each other: "ui" may include rtf and ui, "catalogue" also itself.
        // "app" is in none, so including from it fails in every row.
        const QStringList daten = werkzeug + QStringList{QStringLiteral("catalogue")};
        QTest::newRow("rtf") << "rtf" << unten;
        QTest::newRow("ui") << "ui" << werkzeug;
        QTest::newRow("catalogue") << "catalogue" << daten;
        // A window gets the shared layers plus its own name: "viewer" may not include "table/...".
        // A new window folder is checked only once it is listed here.
        for (const char* fenster : {"viewer", "table", "editor", "journal", "designer", "eintragen", "deck"})
            QTest::newRow(fenster) << fenster << daten + QStringList{QString::fromLatin1(fenster)};
    }

    void eachFolderIncludesOnlyTheLayersBeneathIt()
    {
        QFETCH(QString, ordner);
        QFETCH(QStringList, erlaubt);
        // Captures the part before the first slash: "ui/FileRead.h" gives "ui", "../table/x.h"
        // gives "..", which no list allows. Names without a slash and angle brackets do not match.
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"/]+)/[^\"]*\""),
                                                QRegularExpression::MultilineOption);
        QStringList verstoesse;
        int dateien = 0;
        QDirIterator it(QStringLiteral(VELMORA_SOURCES "/") + ordner, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString pfad = it.next();
            QFile datei(pfad);
            QVERIFY2(datei.open(QIODevice::ReadOnly), qPrintable(pfad));
            ++dateien;
            const QString text = QString::fromUtf8(datei.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch treffer = m.next();
                if (!erlaubt.contains(treffer.captured(1)))
                    verstoesse << QFileInfo(pfad).fileName() + QStringLiteral(": ") + treffer.captured(0).trimmed();
            }
        }
        // A mistyped or empty folder yields no files and so no violations; without this count the
        // row would pass unchecked.
        QVERIFY2(dateien > 0, qPrintable(ordner));
        QVERIFY2(verstoesse.isEmpty(), qPrintable(verstoesse.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TstSchichten)
#include "tst_schichten.moc"
