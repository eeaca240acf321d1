/*
 * Reads and writes two settings, the switch for reversed cards and the name of the deck, in one
 * INI file. Each read and each write opens its own QSettings on datei(), so no settings object is
 * held between calls; both setters go through setzen, which reports a failed write.
 */
#include "catalogue/Einstellungen.h"

#include "ui/Settings.h"

#include <QSettings>

namespace einstellungen {

namespace {

const QString schluesselUmgekehrt = QStringLiteral("Kartenlegen/UmgekehrteKarten");
const QString schluesselKartendeck = QStringLiteral("Kartendeck/Name");

QSettings oeffnen() { return QSettings(datei(), QSettings::IniFormat); }

ui::Result<> setzen(const QString& schluessel, const QVariant& wert)
{
    QSettings s = oeffnen();
    s.setValue(schluessel, wert);
    // setValue changes only the object in memory; sync writes to the file now, so that status can
    // show a failure.
    s.sync();
    if (s.status() != QSettings::NoError)
        return ui::Failure{QStringLiteral("Die Einstellung konnte nicht gespeichert werden"), datei(),
                           QStringLiteral("Sie gilt nur bis zum Ende des Programms.")};
    return {};
}

} // namespace

QString datei() { return ui::settingsFile(); }

bool umgekehrteKarten() { return oeffnen().value(schluesselUmgekehrt, false).toBool(); }

ui::Result<> setzeUmgekehrteKarten(bool an) { return setzen(schluesselUmgekehrt, an); }

QString kartendeck() { return oeffnen().value(schluesselKartendeck).toString(); }

ui::Result<> setzeKartendeck(const QString& name) { return setzen(schluesselKartendeck, name); }

} // namespace einstellungen
