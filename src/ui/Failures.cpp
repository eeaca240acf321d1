/*
 * Builds the Failure values for file reading; nothing is thrown or shown here, the caller passes
 * them on.
 */
#include "ui/Failures.h"

namespace ui {

Failure fileNotFound(const QString& file, const QString& detail)
{
    // The order is message, file, detail; message and file swapped would still compile.
    return {QStringLiteral("Datei nicht gefunden"), file, detail};
}

Failure fileAccess(const QString& file, const QString& detail)
{
    return {QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"), file, detail};
}

Failure invalidPicture(const QString& file, const QString& detail)
{
    return {QStringLiteral("Ungültiges Bild"), file, detail};
}

Failure invalidFormat(const QString& file, const QString& what, const QString& detail)
{
    QString text = QStringLiteral("Ungültiges Dateiformat");
    // With what = "Kopf" the message ends in "Dateiformat (Kopf)"; an empty what adds no brackets.
    if (!what.isEmpty())
        text += QStringLiteral(" (") + what + QLatin1Char(')');
    return {text, file, detail};
}

} // namespace ui
