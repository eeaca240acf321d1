#pragma once

#include "ui/Result.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <memory>

class QPainter;
class QPdfWriter;

// Readings one after another into one PDF file, each starting on a new page, with its
// formatting and its Legebild as the reading holds them. One reading per step, so that
// the window stays responsive between them and the user can cancel; the file is written
// at the end in one piece, and a cancelled export leaves nothing behind.
class Legungsexport {
public:
    Legungsexport();
    ~Legungsexport();
    Legungsexport(const Legungsexport&) = delete;
    Legungsexport& operator=(const Legungsexport&) = delete;

    // Adds the reading at pfad under a title line (its date and theme). A reading that
    // cannot be read gets a page that says so, so that every reading has its pages.
    void legungAnhaengen(const QString& pfad, const QString& titel);

    int legungen() const { return legungen_; }
    int seiten() const { return seiten_; }

    // Ends the PDF and writes it to ziel, replacing what was there only when all went well.
    ui::Result<> schreiben(const QString& ziel);

private:
    void seiteBeginnen();

    QByteArray pdf_;
    QBuffer puffer_;
    std::unique_ptr<QPdfWriter> schreiber_;
    std::unique_ptr<QPainter> maler_;
    int legungen_ = 0;
    int seiten_ = 0;
};
