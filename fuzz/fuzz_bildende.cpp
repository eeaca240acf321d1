// Whether a picture file goes on to its end (JPEG, PNG, GIF, WebP): any bytes, never a
// read beyond them, and a whole file stays whole with anything after its end.
#include "catalogue/Deckbilder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so that AddressSanitizer sees every read past it.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool ganz = deckbilder::vollstaendig(bytes);
    if (ganz && bytes.startsWith("\xFF\xD8") && !deckbilder::vollstaendig(bytes + QByteArray(16, '\0')))
        std::abort();
    return 0;
}
