#include "editor/Legung.h"

#include "catalogue/Katalog.h"
#include "catalogue/Produkt.h"
#include "ui/AppError.h"
#include "ui/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace legung {

QString datumZeitText(const QDateTime& zeitpunkt)
{
    const QDate d = zeitpunkt.date();
    const QTime t = zeitpunkt.time();
    // Built by hand: the digits must not depend on the user's locale.
    return QString::asprintf("%02d.%02d.%04d - %02d:%02d", d.day(), d.month(), d.year(), t.hour(), t.minute());
}

QString themaBereinigen(const QString& thema)
{
    static const QString verboten = QStringLiteral("?!&%§/()*");
    QString ergebnis = thema;
    for (QChar& c : ergebnis) {
        // Control characters (a NUL, a tab or a line break pasted into the theme
        // field) would cut the name short or make it one no dialog lists.
        if (verboten.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char(' ');
    }
    return ergebnis;
}

QString dateinameBilden(const QString& bereinigtesThema, const QDateTime& zeitpunkt)
{
    return QStringLiteral("legung_") + bereinigtesThema + QLatin1Char('_') + datumZeitText(zeitpunkt)
           + QStringLiteral(".rtf");
}

void dateiSchreiben(const QString& pfad, const QByteArray& inhalt)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly)) {
        if (!QFileInfo(pfad).absoluteDir().exists())
            throw AppError(AppError::PathNotFound, QStringLiteral("Pfad nicht gefunden"), pfad);
        throw AppError(AppError::PermissionDenied, QStringLiteral("Zugriff verweigert"), pfad);
    }
    if (datei.write(inhalt) != inhalt.size() || !datei.commit())
        throw AppError::fileAccess(pfad);
}

QString unterNamenSchreiben(const QString& ordner, const QString& name, const QByteArray& inhalt,
                            const Schreiber& schreiben)
{
    const QString pfad = ordner + name;
    try {
        schreiben(pfad, inhalt);
        return pfad;
    } catch (const AppError&) {
        if (!name.contains(QLatin1Char(':')))
            throw;
        QString ersatz = name;
        ersatz.replace(QLatin1Char(':'), QLatin1Char('.'));
        // Refused as well: then it was not the name but the folder or the disk.
        schreiben(ordner + ersatz, inhalt);
        return ordner + ersatz;
    }
}

} // namespace legung

namespace Module1 {

bool legung_speichern(ui::Platform& plattform, const QString& anwendungsordner, const QString& themaEingabe,
                      const QByteArray& rtf)
{
    ui::MessageBoxes& meldungen = *plattform.messages;
    QString thema;
    try {
        const QDateTime jetzt = plattform.clock->now();
        thema = legung::themaBereinigen(themaEingabe);
        const QString ordner = katalog::ressourcenpfad(anwendungsordner, katalog::legungenOrdner());
        // The theme is joined after the folder has become a path, so that what the
        // user typed is never read as a separator.
        const QString pfad = ordner + legung::dateinameBilden(thema, jetzt);
        if (QDir::cleanPath(QFileInfo(pfad).absolutePath()) != QDir::cleanPath(QDir(ordner).absolutePath()))
            throw AppError::fileAccess(pfad);
        legung::unterNamenSchreiben(ordner, QFileInfo(pfad).fileName(), rtf + "\r\n");
    } catch (const AppError&) {
        meldungen.show(ui::MessageBoxes::Icon::None, QStringLiteral("velmora"), QStringLiteral("Fehler"));
        return false;
    }
    meldungen.show(ui::MessageBoxes::Icon::Information,
                   QString::fromUtf8(produkt::name) + QStringLiteral(" · ") + QString::fromLatin1(produkt::webAdresse),
                   QStringLiteral("Die Tarotlegung '") + thema
                       + QStringLiteral("' wurde im Ordner Legungen gespeichert"));
    return true;
}

} // namespace Module1
