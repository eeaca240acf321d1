// The reader of the pattern caption files: any bytes, never a crash, and every
// line it hands back is free of line breaks.
#include "catalogue/Textzeilen.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList zeilen = legemuster::textzeilen(bytes);
    qsizetype zeichen = 0;
    for (const QString& z : zeilen) {
        if (z.contains(QLatin1Char('\r')) || z.contains(QLatin1Char('\n')))
            std::abort();
        zeichen += z.size();
    }
    if (zeichen > bytes.size())
        std::abort();
    return 0;
}
