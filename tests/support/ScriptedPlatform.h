#pragma once

#include "ui/Platform.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Stand-ins for the desktop: they record what the program showed and give the
// answers a test planned in advance.
struct ShownMessage {
    ui::MessageBoxes::Icon icon;
    QString title;
    QString text;
    bool question = false;
    ui::Answer standard = ui::Answer::Yes; // a question's default button
    ui::QuestionButtons buttons;           // a question's captions and its Escape answer
    QString details;                       // a box's details, behind its "Details" button
    QStringList choices;                   // a question with more answers: its buttons' captions
    int escape = -1;                       // and the one Escape answers
};

class ScriptedMessages final : public ui::MessageBoxes {
public:
    void show(Icon icon, const QString& title, const QString& text, const QString& details) override;
    ui::Answer ask(const QString& title, const QString& text, ui::Answer standard,
                   const ui::QuestionButtons& buttons) override;

    int choose(const QString& title, const QString& text, const QStringList& buttons, int standard,
               int escape) override;

    QList<ShownMessage> shown;
    std::deque<ui::Answer> answers; // when empty: the default button
    // Runs while a box is "open", as a real one runs an event loop of its own.
    std::function<void()> whileShown;
    std::deque<int> chosen; // answers to choose(); when empty: the default button
};

class ScriptedFileDialogs final : public ui::FileDialogs {
public:
    std::optional<QString> openFileName(const QString& initialFolder, const QString& pattern) override;
    std::optional<QString> saveFileName(const QString& suggestedFile, const QString& pattern) override;
    std::optional<QString> folderName(const QString& initialFolder, const QString& title) override;

    std::deque<std::optional<QString>> answers; // nullopt: the user cancels
    QStringList initialFolders;
    QStringList patterns;
    // Runs while the dialog is "open", e.g. to look at the window behind it.
    std::function<void()> whileOpen;

    // The save dialog: its answers (nullopt: the user cancels) and what it suggested.
    std::deque<std::optional<QString>> saveAnswers;
    QStringList suggestedFiles;
    QStringList savePatterns;

    // The folder dialog: its answers (nullopt: the user cancels), where it began and its title.
    std::deque<std::optional<QString>> folderAnswers;
    QStringList folderStarts;
    QStringList folderTitles;
};

class ScriptedPrinterDialogs final : public ui::PrinterDialogs {
public:
    bool choosePrinter(QPrinter& printer, const QString& pdfFile) override;

    // Where the printout goes as PDF; empty: the user cancels.
    std::deque<QString> pdfFiles;
    int opened = 0;
    QStringList offeredPdfFiles; // what the dialog offered each time as the PDF file
};

class ScriptedShell final : public ui::Shell {
public:
    bool openUrl(const QUrl& url) override;
    QList<QUrl> opened;
    bool succeed = true;
};

class ScriptedClock final : public ui::Clock {
public:
    QDateTime now() override { return time; }
    QDateTime time{QDate(2020, 1, 9), QTime(14, 5, 0)};
};

class ScriptedRandom final : public ui::RandomSource {
public:
    void reseedFromClock() override { ++reseeds; }
    double next() override;

    std::deque<double> values; // when empty: 0.5
    int reseeds = 0;
    int drawn = 0;
};

struct ScriptedPlatform {
    ScriptedPlatform();
    std::unique_ptr<ui::Platform> platform;
    ScriptedMessages* messages;
    ScriptedFileDialogs* files;
    ScriptedPrinterDialogs* printers;
    ScriptedShell* shell;
    ScriptedClock* clock;
    ScriptedRandom* random;
};
