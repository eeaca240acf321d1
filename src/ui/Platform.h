#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;
class QUrl;

// The few places where the program talks to the desktop. Each has a Qt
// implementation for the real program and a scripted one for the tests.
namespace ui {

enum class Answer { Yes, No };

// The two buttons of a question: their captions, and what Escape answers.
struct QuestionButtons {
    QString yes = QStringLiteral("Ja");
    QString no = QStringLiteral("Nein");
    Answer escape = Answer::No;
};

class MessageBoxes {
public:
    enum class Icon { None, Information, Critical };
    virtual ~MessageBoxes() = default;
    // A box with an OK button only. details, when not empty, is the reason in more
    // words, behind the box's "Details" button.
    virtual void show(Icon icon, const QString& title, const QString& text, const QString& details = {}) = 0;
    // A question with the buttons "Ja" and "Nein" (or the captions given), without an
    // icon; the default button is the one Enter presses. Escape answers "Nein" unless
    // the buttons say otherwise.
    virtual Answer ask(const QString& title, const QString& text, Answer standard = Answer::Yes,
                       const QuestionButtons& buttons = QuestionButtons()) = 0;
    // A question with more than two answers: the buttons' captions in order, without an
    // icon. Returns the index of the button pressed; standard is the one Enter presses,
    // escape what Escape and the window's close box answer.
    virtual int choose(const QString& title, const QString& text, const QStringList& buttons, int standard,
                       int escape) = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's full name; nothing when the user cancels.
    virtual std::optional<QString> openFileName(const QString& initialFolder, const QString& pattern) = 0;
    // The full name of a file to write, starting from the suggested one; nothing when the
    // user cancels. Asks before an existing file is replaced.
    virtual std::optional<QString> saveFileName(const QString& suggestedFile, const QString& pattern) = 0;
    // The full name of an existing folder the user chooses, starting in initialFolder, under
    // the dialog's title; nothing when the user cancels.
    virtual std::optional<QString> folderName(const QString& initialFolder, const QString& title) = 0;
};

class PrinterDialogs {
public:
    virtual ~PrinterDialogs() = default;
    // Lets the user choose and set up the printer; false when the user cancels, and the
    // printer must then not be used. pdfFile is the file the dialog offers should the
    // user print to a PDF file.
    [[nodiscard]] virtual bool choosePrinter(QPrinter& printer, const QString& pdfFile = QString()) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Hands the address to the desktop without waiting; false when nothing took it.
    virtual bool openUrl(const QUrl& url) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void reseedFromClock() = 0;
    // Uniform in [0, 1).
    virtual double next() = 0;
};

struct Platform {
    std::unique_ptr<MessageBoxes> messages;
    std::unique_ptr<FileDialogs> files;
    std::unique_ptr<PrinterDialogs> printers;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<RandomSource> random;
};

std::unique_ptr<Platform> makeQtPlatform();

} // namespace ui
