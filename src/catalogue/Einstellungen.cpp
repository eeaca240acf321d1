/*
 * Reads and writes one on/off setting in an INI file, opening a new QSettings object on that file
 * for each access.
 */
#include "catalogue/Einstellungen.h"

#include "ui/Settings.h"

#include <QSettings>

namespace einstellungen {

namespace {

const QString schluesselUmgekehrt = QStringLiteral("Kartenlegen/UmgekehrteKarten");

QSettings oeffnen() { return QSettings(datei(), QSettings::IniFormat); }

} // namespace

QString datei() { return ui::settingsFile(); }

bool umgekehrteKarten() { return oeffnen().value(schluesselUmgekehrt, false).toBool(); }

ui::Result<> setzeUmgekehrteKarten(bool an)
{
    QSettings s = oeffnen();
    s.setValue(schluesselUmgekehrt, an);
    // setValue changes only memory; sync writes the file now, so that status can tell the caller
    // about a failure.
    s.sync();
    if (s.status() != QSettings::NoError)
        return ui::Failure{QStringLiteral("Die Einstellung konnte nicht gespeichert werden"), datei(),
                           QStringLiteral("Sie gilt nur bis zum Ende des Programms.")};
    return {};
}

} // namespace einstellungen
