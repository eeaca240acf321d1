// The mapping of a folder's file names to a deck's pictures: any names (one a line, in
// any bytes), never a crash, and in both traditions every picture has at most one file,
// every file at most one picture, and every file not taken is told as left over.
#include "catalogue/Deckzuordnung.h"

#include <QSet>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList namen;
    for (const QByteArray& zeile : bytes.split('\n'))
        namen << QString::fromUtf8(zeile);
    (void)deckzuordnung::vermuten(namen);
    for (const auto tradition : {kartennamen::Tradition::RiderWaite, kartennamen::Tradition::Thoth}) {
        const deckzuordnung::Zuordnung z = deckzuordnung::zuordnen(namen, tradition);
        QSet<int> genommen;
        for (const int datei : z.datei) {
            if (datei < -1 || datei >= namen.size())
                std::abort();
            if (datei >= 0 && genommen.contains(datei))
                std::abort();
            if (datei >= 0)
                genommen.insert(datei);
        }
        for (const int u : z.uebrig)
            if (u < 0 || u >= namen.size() || genommen.contains(u))
                std::abort();
        if (genommen.size() + z.uebrig.size() != namen.size())
            std::abort();
    }
    return 0;
}
