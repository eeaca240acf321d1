/*
 * Builds the welcome text from a fixed list of lines; only the name and place in the signature
 * come from produkt. The product name is written out in the literals, so a changed produkt::name
 * does not reach this text.
 */
#include "catalogue/Willkommen.h"

#include "catalogue/Produkt.h"

#include <QStringList>

namespace Module1 {

QString willkommenstext()
{
    // Each entry is one paragraph: adjacent literals merge without a break, so the blank at a seam
    // must stand inside one of them.
    const QStringList zeilen = {
        QString(),
        QStringLiteral("Willkommen bei Velmora 2.0"),
        QString(),
        QStringLiteral(
            "Mit diesem Programm können Sie die Tarotkarten studieren, Ihre eigenen Legungen festhalten und "
            "speichern, sie auf Papier ausdrucken (das RTF-Format sorgt für ein tadelloses Schriftbild) oder "
            "als PDF per E-Mail verschicken – und Sie können die Karten direkt hier auf dem Tisch legen. Das "
            "gelingt, weil alles frei fließende Energie ist, vom kleinsten Atom bis zu den Planeten und "
            "Galaxien."),
        QString(),
        QStringLiteral(
            "Ein persönliches Wort: Die Kartenbilder habe ich selbst gezeichnet, sie sind nicht käuflich und "
            "gehören zu Velmora 2.0. Sie dürfen das Programm für Ihre eigenen Legungen frei nutzen und "
            "weitergeben, solange es unverändert bleibt. Wenn Ihnen Velmora 2.0 Freude macht, freue ich mich "
            "über eine freiwillige Spende über PayPal als Zeichen Ihrer Wertschätzung – ganz gleich, wie groß "
            "sie ist."),
        QString(),
        QStringLiteral("Ich wünsche Ihnen viele erfolgreiche Tarot Legungen."),
        QString(),
        QStringLiteral("Liebe Grüße, ") + QString::fromUtf8(produkt::autorin),
        QStringLiteral("(") + QString::fromUtf8(produkt::ort) + QStringLiteral(", 2020)"),
    };
    // Separators go only between entries: eleven entries give ten CR LF, and the empty first one
    // makes the text open with a line break.
    return zeilen.join(QStringLiteral("\r\n"));
}

} // namespace Module1
