#pragma once

#include "journal/Legungsdatei.h"

#include <QHash>
#include <QString>

// What the journal learnt about a readings folder, kept between runs in the user's
// cache folder so that a reading is read only once as long as it stays the same.
// The cache is only a copy: whatever cannot be trusted in it is read again.
namespace legungscache {

// The cache folder (ui::cacheFolder), and in it one file per readings folder.
QString ordner();
QString datei(const QString& legungenOrdner);

// The entries by file name; empty when the cache is missing, of another version or damaged.
QHash<QString, legungsdatei::Eintrag> laden(const QString& cachedatei);

// Writes the entries in one piece; a failure leaves the old cache or none, never half of one.
bool speichern(const QString& cachedatei, const QList<legungsdatei::Eintrag>& eintraege);

} // namespace legungscache
