#pragma once

#include "app/MDIForm1.h"
#include "support/ScriptedPlatform.h"

#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The bytes of a file under tests/fixtures, e.g. "editor/karte-fett.rtf"; a missing one ends the test run.
QByteArray readFixture(const QString& relative);

// A temporary application folder with the built data folder in it, and the
// program's main window on it with scripted platform seams.
//
// The data files are hard links to one read-only copy per test program: change or
// remove them only through writeFile and removeFile (or breakLink first), which
// never touch the shared copy.
class TestApp {
public:
    // copyData: karten, kartens and texte of the built application folder.
    explicit TestApp(bool copyData = true);
    ~TestApp();

    QString folder() const { return dir_.path(); }
    QString path(const QString& relative) const; // relative with forward slashes
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    void removeFile(const QString& relative) const;
    // Gives the file a copy of its own, for a test that changes it in place.
    void breakLink(const QString& relative) const;

    // Creates the main window and runs the start-up.
    MDIForm1& start();
    MDIForm1& main() { return *main_; }
    // Restores the started main window and sets its client area; true once it holds there.
    [[nodiscard]] bool placeMain(const QRect& geometry);

    ScriptedPlatform seams;

    // The program's state folder (XDG_STATE_HOME) for this test: never the user's.
    QString stateFolder() const { return state_.path(); }

private:
    QTemporaryDir state_;
    QTemporaryDir dir_;
    std::unique_ptr<MDIForm1> main_;
};

// A test that needs an outside program (LibreOffice, poppler, ...) and cannot find
// it: where CI runs (the variable CI is set) the set-up failed to install it, which
// is a failure; elsewhere the test is skipped with the package that would run it.
#define VELMORA_BRAUCHT_PROGRAMM(programm, paket)                                                                      \
    do {                                                                                                               \
        if (QStandardPaths::findExecutable(QStringLiteral(programm)).isEmpty()) {                                      \
            const QByteArray grund = QByteArrayLiteral("SKIPPED, NOT TESTED: '" programm "' is missing; install "      \
                                                       "the Debian package " paket " (scripts/test.sh does)");         \
            if (qEnvironmentVariableIsSet("CI"))                                                                       \
                QFAIL(grund.constData());                                                                              \
            qWarning("%s", grund.constData());                                                                         \
            QSKIP(grund.constData());                                                                                  \
        }                                                                                                              \
    } while (false)
