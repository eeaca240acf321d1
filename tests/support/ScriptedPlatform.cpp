/*
 * Stands in for the desktop in tests: each call is recorded or counted, and those that need an
 * answer take it from the front of a queue the test has filled. An empty queue gives a fixed
 * result, such as the standard answer or an empty optional, so nothing here waits for a user.
 * ScriptedPlatform builds these objects, gives them to a ui::Platform and keeps plain pointers for
 * the test.
 */
#include "support/ScriptedPlatform.h"

#include <QPrinter>

void ScriptedMessages::show(Icon icon, const QString& title, const QString& text, const QString& details)
{
    // Recorded before whileShown runs, so the callback already finds this message in the list.
    shown.append({icon, title, text, false, ui::Answer::Yes, {}, details});
    if (whileShown)
        whileShown();
}

ui::Answer ScriptedMessages::ask(const QString& title, const QString& text, ui::Answer standard,
                                 const ui::QuestionButtons& buttons)
{
    shown.append({Icon::None, title, text, true, standard, buttons, {}});
    if (answers.empty())
        return standard;
    const ui::Answer a = answers.front();
    answers.pop_front();
    return a;
}

int ScriptedMessages::choose(const QString& title, const QString& text, const QStringList& buttons, int standard,
                             int escape)
{
    ShownMessage m{Icon::None, title, text, true, ui::Answer::Yes, {}, {}};
    m.choices = buttons;
    m.escape = escape;
    shown.append(m);
    // Choices have their own queue, apart from the answers ask() takes. The number is returned as
    // queued, without a check against the buttons.
    if (chosen.empty())
        return standard;
    const int a = chosen.front();
    chosen.pop_front();
    return a;
}

std::optional<QString> ScriptedFileDialogs::openFileName(const QString& initialFolder, const QString& pattern)
{
    initialFolders.append(initialFolder);
    patterns.append(pattern);
    // Runs before the queue is looked at, so the callback can still add the answer for this very
    // call.
    if (whileOpen)
        whileOpen();
    std::optional<QString> a;
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    return a;
}

std::optional<QString> ScriptedFileDialogs::saveFileName(const QString& suggestedFile, const QString& pattern)
{
    suggestedFiles.append(suggestedFile);
    savePatterns.append(pattern);
    if (whileOpen)
        whileOpen();
    std::optional<QString> a;
    if (!saveAnswers.empty()) {
        a = saveAnswers.front();
        saveAnswers.pop_front();
    }
    return a;
}

std::optional<QString> ScriptedFileDialogs::folderName(const QString& initialFolder, const QString& title)
{
    folderStarts.append(initialFolder);
    folderTitles.append(title);
    if (whileOpen)
        whileOpen();
    std::optional<QString> a;
    if (!folderAnswers.empty()) {
        a = folderAnswers.front();
        folderAnswers.pop_front();
    }
    return a;
}

bool ScriptedPrinterDialogs::choosePrinter(QPrinter& printer, const QString& pdfFile)
{
    ++opened;
    offeredPdfFiles.append(pdfFile);
    // An empty name stands for a cancelled dialog and is used up: with "" and "a.pdf" queued, the
    // first call returns false and the second prints to a.pdf. The printer stays untouched on
    // false.
    if (pdfFiles.empty() || pdfFiles.front().isEmpty()) {
        if (!pdfFiles.empty())
            pdfFiles.pop_front();
        return false;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFiles.front());
    pdfFiles.pop_front();
    return true;
}

bool ScriptedShell::openUrl(const QUrl& url)
{
    opened.append(url);
    return succeed;
}

double ScriptedRandom::next()
{
    // Counted even when no value is queued and 0.5 is returned.
    ++drawn;
    if (values.empty())
        return 0.5;
    const double v = values.front();
    values.pop_front();
    return v;
}

ScriptedPlatform::ScriptedPlatform() : platform(std::make_unique<ui::Platform>())
{
    auto m = std::make_unique<ScriptedMessages>();
    auto f = std::make_unique<ScriptedFileDialogs>();
    auto p = std::make_unique<ScriptedPrinterDialogs>();
    auto s = std::make_unique<ScriptedShell>();
    auto c = std::make_unique<ScriptedClock>();
    auto r = std::make_unique<ScriptedRandom>();
    // The plain pointers are taken before the moves, which leave the local owners null. The
    // objects belong to the platform from then on, so the pointers hold only as long as it keeps
    // them.
    messages = m.get();
    files = f.get();
    printers = p.get();
    shell = s.get();
    clock = c.get();
    random = r.get();
    platform->messages = std::move(m);
    platform->files = std::move(f);
    platform->printers = std::move(p);
    platform->shell = std::move(s);
    platform->clock = std::move(c);
    platform->random = std::move(r);
}
