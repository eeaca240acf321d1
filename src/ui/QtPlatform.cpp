/*
 * Implements the desktop interfaces with Qt's dialogs and services, the system clock and a
 * standard random engine. makeQtPlatform builds one object for each interface and hands them over
 * together, so callers deal only with the abstract types. The dialogs are modal: a call returns
 * once the user has answered, and the window active at that moment becomes the parent. Of the
 * classes here only the random source keeps state between calls, while choosing a printer changes
 * the process's current folder for a time.
 */
#include "ui/Platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTime>
#include <QUrl>

#include <chrono>
#include <random>

namespace ui {
namespace {

// Each call builds its box on the stack and blocks in exec(), whose nested event loop lets timers
// and other events run while the box is open.
class QtMessageBoxes final : public MessageBoxes {
public:
    void show(Icon icon, const QString& title, const QString& text, const QString& details) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setIcon(icon == Icon::Critical      ? QMessageBox::Critical
                    : icon == Icon::Information ? QMessageBox::Information
                                                : QMessageBox::NoIcon);
        box.setWindowTitle(title);
        box.setText(text);
        box.setDetailedText(details);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }

    Answer ask(const QString& title, const QString& text, Answer standard, const QuestionButtons& buttons) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setIcon(QMessageBox::NoIcon);
        box.setWindowTitle(title);
        box.setText(text);
        QPushButton* ja = box.addButton(buttons.yes, QMessageBox::YesRole);
        QPushButton* nein = box.addButton(buttons.no, QMessageBox::NoRole);
        box.setDefaultButton(standard == Answer::No ? nein : ja);
        box.setEscapeButton(buttons.escape == Answer::No ? nein : ja);
        box.exec();
        // The answer comes from comparing button pointers, because exec() returns an opaque value
        // for buttons added with their own captions.
        if (box.clickedButton() == ja)
            return Answer::Yes;
        if (box.clickedButton() == nein)
            return Answer::No;
        return buttons.escape; // closed by the window's own close box
    }

    int choose(const QString& title, const QString& text, const QStringList& buttons, int standard, int escape) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setIcon(QMessageBox::NoIcon);
        box.setWindowTitle(title);
        box.setText(text);
        // Kept in caption order, so that a position here is the index the caller knows.
        QList<QPushButton*> knoepfe;
        for (const QString& caption : buttons)
            knoepfe << box.addButton(caption, QMessageBox::ActionRole);
        // An index outside the list, such as -1, leaves the choice to Qt instead of reading past
        // the end.
        if (standard >= 0 && standard < knoepfe.size())
            box.setDefaultButton(knoepfe[standard]);
        if (escape >= 0 && escape < knoepfe.size())
            box.setEscapeButton(knoepfe[escape]);
        box.exec();
        // Only pointers are compared. With three captions, pressing the second gives 1; no clicked
        // button gives -1, which becomes escape.
        const auto gedrueckt = knoepfe.indexOf(static_cast<QPushButton*>(box.clickedButton()));
        return gedrueckt >= 0 ? int(gedrueckt) : escape;
    }
};

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<QString> openFileName(const QString& initialFolder, const QString& pattern) override
    {
        const QString name = QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Öffnen"),
                                                          initialFolder, pattern);
        // Qt reports a cancelled dialog as an empty name.
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
    std::optional<QString> saveFileName(const QString& suggestedFile, const QString& pattern) override
    {
        const QString name = QFileDialog::getSaveFileName(QApplication::activeWindow(),
                                                          QStringLiteral("Speichern unter"), suggestedFile, pattern);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
    std::optional<QString> folderName(const QString& initialFolder, const QString& title) override
    {
        const QString name = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, initialFolder,
                                                               QFileDialog::ShowDirsOnly);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
};

class QtPrinterDialogs final : public PrinterDialogs {
public:
    bool choosePrinter(QPrinter& printer, const QString& pdfFile) override
    {
        // Qt's dialog offers the document's name plus ".pdf" in the current folder (or the
        // home folder when that lies outside home): give it both for the time it is open.
        const QString vorher = QDir::currentPath();
        if (!pdfFile.isEmpty()) {
            printer.setDocName(QFileInfo(pdfFile).fileName());
            QDir::setCurrent(QFileInfo(pdfFile).absolutePath());
        }
        // Restores the folder on every return, cancelling included, once the dialog is destroyed,
        // as locals die in reverse order. The current folder belongs to the whole process, so
        // relative paths used while the dialog is open resolve against the PDF's folder.
        const auto zurueck = qScopeGuard([&] { QDir::setCurrent(vorher); });
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }
};

class QtShell final : public Shell {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

class TimeSeededRandom final : public RandomSource {
public:
    void reseedFromClock() override
    {
        // Milliseconds of the day XORed with those of the epoch cancel out (the epoch's
        // low part is the time of day), so the seed hardly changed: take the clock's
        // full resolution through a seed sequence instead.
        const auto jetzt = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
        // seed_seq keeps only 32 bits of each value, so the count goes in as two halves:
        // 0x0000000500000007 becomes 7 and 5.
        std::seed_seq folge{static_cast<std::uint32_t>(jetzt), static_cast<std::uint32_t>(jetzt >> 32)};
        engine_.seed(folge);
    }
    // The distribution can be made anew for each draw, since the progress of the sequence lies in
    // engine_.
    double next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

private:
    // Seeded at construction so that next() is usable without a call to reseedFromClock; a
    // default-constructed engine would give the same sequence in each run.
    std::mt19937_64 engine_{std::random_device{}()};
};

} // namespace

std::unique_ptr<Platform> makeQtPlatform()
{
    auto p = std::make_unique<Platform>();
    p->messages = std::make_unique<QtMessageBoxes>();
    p->files = std::make_unique<QtFileDialogs>();
    p->printers = std::make_unique<QtPrinterDialogs>();
    p->shell = std::make_unique<QtShell>();
    p->clock = std::make_unique<SystemClock>();
    p->random = std::make_unique<TimeSeededRandom>();
    return p;
}

} // namespace ui
