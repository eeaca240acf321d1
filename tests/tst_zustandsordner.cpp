// The program's folders beyond the application folder follow the XDG rules: a
// variable counts only when it is an absolute path.
#include "ui/XdgFolders.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Runs the four folder functions through sixteen cases: each variable unset, empty, relative and
// absolute. The data slot builds the rows; the test slot then moves HOME to a temporary folder,
// sets the variable, calls the function that belongs to it and compares the path.
class TstZustandsordner : public QObject {
    Q_OBJECT

private slots:
    void folgtXdg_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("imHeim");   // below the home folder when the variable does not count
        QTest::addColumn<QByteArray>("wert");  // null: not set
        QTest::addColumn<QString>("erwartet"); // "*" for the usual place in the home folder
        const struct {
            const char* variable;
            const char* imHeim;
        } ordner[] = {{"XDG_STATE_HOME", ".local/state"},
                      {"XDG_CACHE_HOME", ".cache"},
                      {"XDG_CONFIG_HOME", ".config"},
                      {"XDG_DATA_HOME", ".local/share"}};
        for (const auto& o : ordner) {
            // A default QByteArray is null, while QByteArray("") is empty but not null. The test
            // tells "not set" from "set to nothing" by that difference alone.
            QTest::addRow("%s nicht gesetzt", o.variable)
                << QByteArray(o.variable) << o.imHeim << QByteArray() << "*/velmora";
            QTest::addRow("%s leer", o.variable) << QByteArray(o.variable) << o.imHeim << QByteArray("") << "*/velmora";
            QTest::addRow("%s relativ", o.variable)
                << QByteArray(o.variable) << o.imHeim << QByteArray("zustand") << "*/velmora";
            // The value ends in a slash but the expected path has only one before velmora, so the
            // row also checks that the separator is not doubled.
            QTest::addRow("%s absolut", o.variable)
                << QByteArray(o.variable) << o.imHeim << QByteArray("/tmp/x/y/") << "/tmp/x/y/velmora";
        }
    }

    void folgtXdg()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QString, imHeim);
        QFETCH(QByteArray, wert);
        QFETCH(QString, erwartet);
        // A name that matches none of the three comparisons ends at dataFolder, so a further
        // variable in the table needs its own branch here.
        const std::function<QString()> ordner = variable == "XDG_STATE_HOME"    ? ui::stateFolder
                                                : variable == "XDG_CACHE_HOME"  ? ui::cacheFolder
                                                : variable == "XDG_CONFIG_HOME" ? ui::configFolder
                                                                                : ui::dataFolder;
        const QByteArray alt = qgetenv(variable.constData());
        const QByteArray altHome = qgetenv("HOME");
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        if (wert.isNull())
            qunsetenv(variable.constData());
        else
            qputenv(variable.constData(), wert);
        // The answer is taken before the environment is put back, and compared only afterwards,
        // because a failing QCOMPARE leaves the function at once.
        const QString gefunden = ordner();
        qputenv(variable.constData(), alt);
        qputenv("HOME", altHome);
        QCOMPARE(gefunden, erwartet.replace(QLatin1Char('*'), home.path() + QLatin1Char('/') + imHeim));
    }
};

QTEST_MAIN(TstZustandsordner)
#include "tst_zustandsordner.moc"
