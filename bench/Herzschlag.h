#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>

// Runs a real event loop, sleeping between events as the program's own does, with a
// heartbeat every 5 ms, until the condition holds. Returns the longest the window could not
// answer, in ms: the longest gap between two beats beyond the beat itself. (The overload of
// processEvents() with a time limit never sleeps, and a busy loop would take a core away from
// the threads that do the work.)
inline double laengsteStockung(const std::function<bool()>& fertig, const QElapsedTimer& uhr)
{
    constexpr int schlag = 5;
    qint64 letzter = uhr.nsecsElapsed();
    qint64 laengste = 0;
    QEventLoop schleife;
    QTimer herz;
    herz.setInterval(schlag);
    QObject::connect(&herz, &QTimer::timeout, [&] {
        const qint64 jetzt = uhr.nsecsElapsed();
        laengste = std::max(laengste, jetzt - letzter);
        letzter = jetzt;
        if (fertig())
            schleife.quit();
    });
    herz.start();
    schleife.exec();
    return std::max(0.0, double(laengste) / 1e6 - schlag);
}
