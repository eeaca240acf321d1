#include "designer/Musterkopie.h"

#include "catalogue/Katalog.h"
#include "catalogue/Musternamen.h"
#include "rtf/RtfPlainText.h"
#include "rtf/RtfReader.h"
#include "rtf/TextDecoding.h"
#include "ui/Failures.h"
#include "ui/FileRead.h"

namespace musterkopie {

namespace {
// The legends and templates are a few kilobytes; a spread holds 64 KB at most.
constexpr qint64 hoechsteDateigroesse = 1024 * 1024;
} // namespace

ui::Result<QString> klartext(const QString& pfad)
{
    const ui::Result<QByteArray> gelesen = ui::readFile(pfad, hoechsteDateigroesse);
    if (!gelesen)
        return gelesen.failure();
    const QByteArray& bytes = *gelesen;
    if (rtf::looksLikeRtf(bytes)) {
        rtf::PlainText text = rtf::readPlainText(bytes);
        if (!text.isRtf)
            return ui::invalidFormat(pfad, QStringLiteral("kein gültiges RTF"));
        // Pictures have no text to give.
        text.text.remove(QChar(0xFFFC));
        return text.text;
    }
    if (bytes.contains('\0'))
        return ui::invalidFormat(pfad, QStringLiteral("keine Textdatei"));
    QString text = rtf::decodePlainText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

ui::Result<legemuster::Muster> ausEingebautem(const QString& anwendungsordner, int n)
{
    legemuster::Muster m = legemuster::eingebautes(n);
    m.eingebaut = 0;
    m.name = legemuster::beschriftung(anwendungsordner, n);
    if (m.name.isEmpty())
        m.name = QStringLiteral("Legemuster %1").arg(n);
    const ui::Result<QString> legende =
        klartext(katalog::ressourcenpfad(anwendungsordner, legemuster::legendendatei(n)));
    if (!legende)
        return legende.failure();
    const ui::Result<QString> vorlage =
        klartext(katalog::ressourcenpfad(anwendungsordner, legemuster::vorlagendatei(n)));
    if (!vorlage)
        return vorlage.failure();
    // Blank lines at the end of a legend say nothing; a template keeps its last line break,
    // so that the editor's footer begins on a line of its own.
    QString beschreibung = *legende;
    while (!beschreibung.isEmpty() && beschreibung.back().isSpace())
        beschreibung.chop(1);
    m.beschreibung = beschreibung;
    m.vorlage = *vorlage;
    return m;
}

} // namespace musterkopie
