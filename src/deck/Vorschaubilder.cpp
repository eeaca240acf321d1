/*
 * Worker threads take file paths from a shared queue, decode each picture, fit it into the frame
 * and hand the outcome back to the object's own thread, where fertig is emitted. One mutex guards
 * the queue and the end flag; offen_ is changed without a lock, so anfordern belongs in the
 * object's thread too.
 */
#include "deck/Vorschaubilder.h"

#include "catalogue/Deckbilder.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

constexpr int hoechsteFaeden = 3;

struct Auftrag {
    int bild;
    QByteArray pfad;
};

} // namespace

struct Vorschaubilder::Zustand {
    std::mutex mutex;
    std::condition_variable neu;
    std::deque<Auftrag> auftraege;
    bool ende = false;
};

Vorschaubilder::Vorschaubilder(QSize rahmen, QObject* parent) : QObject(parent), zustand_(std::make_shared<Zustand>())
{
    const int anzahl = deckbilder::arbeitsfaeden(hoechsteFaeden);
    for (int i = 0; i < anzahl; ++i)
        faeden_.emplace_back([this, z = zustand_, rahmen] {
            deckbilder::nachrangig();
            while (true) {
                Auftrag a;
                {
                    std::unique_lock sperre(z->mutex);
                    z->neu.wait(sperre, [&] { return z->ende || !z->auftraege.empty(); });
                    // The end flag is tested before the queue: a thread woken by the destructor
                    // leaves even if orders were still waiting.
                    if (z->ende)
                        return;
                    a = std::move(z->auftraege.front());
                    z->auftraege.pop_front();
                }
                // Read outside the lock, so that the other threads can fetch their orders
                // meanwhile.
                const ui::Result<QImage> gelesen = deckbilder::lesen(a.pfad, rahmen);
                QImage vorschau;
                QString fehler;
                if (gelesen)
                    vorschau = deckbilder::einpassen(*gelesen, rahmen);
                else
                    fehler = gelesen.failure().detail.isEmpty() ? gelesen.failure().message : gelesen.failure().detail;
                // This object outlives its threads: the destructor waits for them.
                QMetaObject::invokeMethod(
                    this,
                    [this, a, vorschau, fehler] {
                        // Runs in this object's thread through its event loop; it also counts down
                        // for a file that gave no picture.
                        --offen_;
                        emit fertig(a.bild, a.pfad, vorschau, fehler);
                    },
                    Qt::QueuedConnection);
            }
        });
}

Vorschaubilder::~Vorschaubilder()
{
    {
        std::lock_guard sperre(zustand_->mutex);
        zustand_->ende = true;
        zustand_->auftraege.clear();
    }
    zustand_->neu.notify_all();
    for (std::thread& f : faeden_)
        f.join();
}

void Vorschaubilder::anfordern(int bild, const QByteArray& pfad)
{
    ++offen_;
    {
        std::lock_guard sperre(zustand_->mutex);
        zustand_->auftraege.push_back({bild, pfad});
    }
    zustand_->neu.notify_one();
}
