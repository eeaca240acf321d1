#include "catalogue/Textzeilen.h"

#include "rtf/TextDecoding.h"

namespace legemuster {

QStringList textzeilen(const QByteArray& inhalt)
{
    QStringList zeilen;
    qsizetype anfang = 0;
    const qsizetype ende = inhalt.size();
    while (anfang < ende) {
        qsizetype i = anfang;
        while (i < ende && inhalt[i] != '\r' && inhalt[i] != '\n')
            ++i;
        zeilen.append(rtf::decodeWindows1252(inhalt.mid(anfang, i - anfang)));
        if (i < ende && inhalt[i] == '\r') {
            ++i;
            if (i < ende && inhalt[i] == '\n')
                ++i;
        } else if (i < ende) {
            ++i; // a lone LF
        }
        anfang = i;
    }
    return zeilen;
}

} // namespace legemuster
