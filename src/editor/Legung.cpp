#include "editor/Legung.h"

#include "catalogue/Katalog.h"
#include "catalogue/Legungsname.h"
#include "catalogue/Produkt.h"
#include "ui/AtomicFile.h"
#include "ui/Platform.h"

#include <QDir>
#include <QFileInfo>

namespace legung {

ui::Result<> dateiSchreiben(const QString& pfad, const QByteArray& inhalt) { return ui::writeAtomically(pfad, inhalt); }

ui::Result<QString> unterNamenSchreiben(const QString& ordner, const QString& name, const QByteArray& inhalt,
                                        const Schreiber& schreiben)
{
    const QString pfad = ordner + name;
    const ui::Result<> geschrieben = schreiben(pfad, inhalt);
    if (geschrieben)
        return pfad;
    if (!name.contains(QLatin1Char(':')))
        return geschrieben.failure();
    const QString ersatz = ordner + legungsname::ohneDoppelpunkt(name);
    if (schreiben(ersatz, inhalt))
        return ersatz;
    // Refused as well: then it was not the name but the folder or the disk, and the
    // name the user knows tells it best.
    return geschrieben.failure();
}

} // namespace legung

namespace Module1 {

namespace {

// The reason behind the bare box, for its details: what went wrong and with which file.
QString einzelheiten(const ui::Failure& fehler)
{
    QStringList zeilen{fehler.message};
    if (!fehler.file.isEmpty())
        zeilen << fehler.file;
    if (!fehler.detail.isEmpty())
        zeilen << fehler.detail;
    return zeilen.join(QLatin1Char('\n'));
}

} // namespace

bool legung_speichern(ui::Platform& plattform, const QString& anwendungsordner, const QString& themaEingabe,
                      const QByteArray& rtf)
{
    ui::MessageBoxes& meldungen = *plattform.messages;
    const QDateTime jetzt = plattform.clock->now();
    const QString thema = legungsname::themaBereinigen(themaEingabe);
    // A theme too long for any file name would make the reading one that can never be
    // saved; the name takes as much of it as fits.
    const QString themaImNamen = legungsname::themaKuerzen(thema);
    const QString ordner = katalog::ressourcenpfad(anwendungsordner, katalog::legungenOrdner());
    // The theme is joined after the folder has become a path, so that what the
    // user typed is never read as a separator.
    const QString pfad = ordner + legungsname::dateinameBilden(themaImNamen, jetzt);
    const bool imOrdner =
        QDir::cleanPath(QFileInfo(pfad).absolutePath()) == QDir::cleanPath(QDir(ordner).absolutePath());
    const ui::Failure hinaus{QStringLiteral("Der Name der Legung führt aus dem Ordner Legungen hinaus."), pfad, {}};
    const ui::Result<QString> geschrieben =
        imOrdner ? legung::unterNamenSchreiben(ordner, QFileInfo(pfad).fileName(), rtf + "\r\n") : hinaus;
    if (!geschrieben) {
        meldungen.show(ui::MessageBoxes::Icon::None, QStringLiteral("velmora"), QStringLiteral("Fehler"),
                       einzelheiten(geschrieben.failure()));
        return false;
    }
    meldungen.show(ui::MessageBoxes::Icon::Information,
                   QString::fromUtf8(produkt::name) + QStringLiteral(" · ") + QString::fromLatin1(produkt::webAdresse),
                   QStringLiteral("Die Tarotlegung '") + thema
                       + QStringLiteral("' wurde im Ordner Legungen gespeichert")
                       + (themaImNamen.size() < thema.size()
                              ? QStringLiteral("\r\n\r\nDas Thema war für den Dateinamen zu lang und wurde gekürzt.")
                              : QString()));
    return true;
}

} // namespace Module1
