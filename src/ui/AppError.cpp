#include "ui/AppError.h"

AppError::AppError(int number, QString description, QString file)
    : number_(number), description_(std::move(description)), file_(std::move(file)),
      utf8_((description_ + (file_.isEmpty() ? QString() : QStringLiteral(": ") + file_)).toUtf8())
{
}

AppError AppError::fileNotFound(const QString& file)
{
    return {FileNotFound, QStringLiteral("Datei nicht gefunden"), file};
}

AppError AppError::fileAccess(const QString& file)
{
    return {FileAccess, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"), file};
}

AppError AppError::invalidPicture(const QString& file)
{
    return {InvalidPicture, QStringLiteral("Ungültiges Bild"), file};
}

AppError AppError::invalidFormat(const QString& file, const QString& detail)
{
    QString text = QStringLiteral("Ungültiges Dateiformat");
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return {InvalidFormat, text, file};
}

AppError AppError::cancelled() { return {Cancel, QStringLiteral("Abbruch durch den Benutzer")}; }
