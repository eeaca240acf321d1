// The reader of own spreads, as files and as the properties of a reading: any bytes,
// never a crash, and whatever it accepts obeys the model's rules and reads back the same
// after writing, both ways.
#include "catalogue/Legemuster.h"
#include "catalogue/Legemusterformat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ui::Result<legemuster::Muster> muster = legemusterformat::lesen(bytes);
    if (!muster)
        return 0;
    if (legemuster::fehler(*muster) || muster->anzahlPositionen() > legemuster::hoechstePositionen)
        std::abort();
    const ui::Result<legemuster::Muster> datei = legemusterformat::lesen(legemusterformat::alsDatei(*muster));
    const ui::Result<legemuster::Muster> eigenschaften =
        legemusterformat::ausEigenschaften(legemusterformat::alsEigenschaften(*muster));
    if (!datei || !(*datei == *muster) || !eigenschaften || !(*eigenschaften == *muster))
        std::abort();
    for (const rtf::DocumentProperty& teil : legemusterformat::alsEigenschaften(*muster))
        if (teil.value.size() > legemusterformat::hoechsteWertlaenge || teil.value.trimmed() != teil.value)
            std::abort();
    return 0;
}
