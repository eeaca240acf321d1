#include "catalogue/Musternamen.h"

#include "catalogue/Katalog.h"
#include "catalogue/Textzeilen.h"
#include "ui/FileRead.h"

namespace legemuster {

QString beschriftung(const QString& anwendungsordner, int n)
{
    if (!gueltig(n))
        return {};
    const ui::Result<QByteArray> datei = ui::readFile(katalog::ressourcenpfad(anwendungsordner, beschriftungsdatei(n)));
    if (!datei)
        return {};
    const QStringList zeilen = textzeilen(*datei);
    return zeilen.isEmpty() ? QString() : zeilen.last().trimmed();
}

QString name(const QString& anwendungsordner, const Muster& muster)
{
    return muster.eigen() ? muster.name : beschriftung(anwendungsordner, muster.eingebaut);
}

} // namespace legemuster
