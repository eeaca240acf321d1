#pragma once

#include "app/MDIForm1.h"
#include "support/ScriptedPlatform.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// The bytes of a file under tests/fixtures, e.g. "editor/karte-fett.rtf"; a missing one ends the test run.
QByteArray readFixture(const QString& relative);

// A temporary application folder with a copy of the built data folder, and the
// program's main window on it with scripted platform seams.
class TestApp {
public:
    // copyData: copy karten, kartens and texte of the built application folder.
    explicit TestApp(bool copyData = true);
    ~TestApp();

    QString folder() const { return dir_.path(); }
    QString path(const QString& relative) const; // relative with forward slashes
    void writeFile(const QString& relative, const QByteArray& bytes) const;
    void removeFile(const QString& relative) const;

    // Creates the main window and runs the start-up.
    MDIForm1& start();
    MDIForm1& main() { return *main_; }

    ScriptedPlatform seams;

private:
    QTemporaryDir dir_;
    std::unique_ptr<MDIForm1> main_;
};
