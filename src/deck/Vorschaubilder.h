#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <thread>
#include <vector>

// Small pictures of the files a deck is imported from, made in the background so that the
// window stays usable while dozens of photos are read: each decoded only as large as the
// thumbnail (a JPEG at a fraction of its size) and fitted into the thumbnail's frame.
class Vorschaubilder : public QObject {
    Q_OBJECT

public:
    // rahmen in pixels of the screen, the ratio already applied.
    explicit Vorschaubilder(QSize rahmen, QObject* parent = nullptr);
    // Stops what waits and waits for what is being read.
    ~Vorschaubilder() override;

    // Asks for the thumbnail of picture `bild` (0 the back, 1 … 78 the cards) from the file.
    void anfordern(int bild, const QByteArray& pfad);
    // Whether thumbnails asked for are still on their way.
    bool beschaeftigt() const { return offen_ > 0; }

signals:
    // The thumbnail, or why the file gives none (then vorschau is null).
    void fertig(int bild, const QByteArray& pfad, const QImage& vorschau, const QString& fehler);

private:
    struct Zustand;
    std::shared_ptr<Zustand> zustand_;
    std::vector<std::thread> faeden_;
    int offen_ = 0;
};
