/*
 * Packs a list of readings' entries into one compressed file with a checksum, and unpacks it again
 * into a hash by file name. speichern writes the entries into one stream, compresses that, and
 * puts it behind a header of mark, version and SHA-1; laden goes the same way backwards and gives
 * up with an empty hash as soon as a step does not fit. Single entries pass through operator<< and
 * lesen, which must agree field by field. No state is kept between calls.
 */
#include "journal/Legungscache.h"

#include "catalogue/Katalog.h"
#include "catalogue/Legemuster.h"
#include "ui/AtomicFile.h"
#include "ui/FileRead.h"
#include "ui/XdgFolders.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace legungscache {

namespace {

constexpr quint32 kennung = 0x564C4A43; // "VLJC"
// 5: an own spread's name beside the pattern.
constexpr quint32 version = 5;

// The order and widths here are the file format. A change needs the same change in lesen and a new
// version, or old files would be read with shifted fields.
QDataStream& operator<<(QDataStream& s, const legungsdatei::Eintrag& e)
{
    s << e.dateiname << e.groesse << e.geaendert << e.zeitpunkt << e.thema << e.lesbar << qint32(e.muster)
      << e.eigenesMuster;
    s << qint32(e.belegungen.size());
    for (const legebild::Belegung& b : e.belegungen)
        s << qint32(b.position) << qint32(b.karte) << b.offen << b.umgekehrt;
    s << e.suchtext << e.ersteZeile;
    return s;
}

// Expects an empty entry, since the cards are appended. False means that the stream's position can
// no longer be relied on.
bool lesen(QDataStream& s, legungsdatei::Eintrag& e)
{
    qint32 muster = 0, anzahl = 0;
    s >> e.dateiname >> e.groesse >> e.geaendert >> e.zeitpunkt >> e.thema >> e.lesbar >> muster >> e.eigenesMuster
        >> anzahl;
    // A pattern and an own spread at once, or a name no own spread may have, is no entry.
    if (s.status() != QDataStream::Ok || muster < 0 || muster > katalog::anzahlLegemuster || anzahl < 0
        || anzahl > katalog::anzahlKarten || e.eigenesMuster.size() > legemuster::hoechsteNamenslaenge
        || (muster != 0 && !e.eigenesMuster.isEmpty()))
        return false;
    e.muster = muster;
    // Not stored, but derived from zeitpunkt just as ausNameFuellen does it.
    e.ordnung = e.zeitpunkt.toMSecsSinceEpoch();
    // A stream that ends early still leaves this loop, as anzahl is bounded above; the status
    // check at the end then refuses the entry.
    for (qint32 i = 0; i < anzahl; ++i) {
        qint32 position = 0, karte = 0;
        bool offen = false, umgekehrt = false;
        s >> position >> karte >> offen >> umgekehrt;
        if (!katalog::gueltig(karte))
            return false;
        e.belegungen << legebild::Belegung{position, karte, offen, umgekehrt};
    }
    s >> e.suchtext >> e.ersteZeile;
    return s.status() == QDataStream::Ok && !e.dateiname.isEmpty();
}

} // namespace

QString ordner() { return ui::cacheFolder(); }

QString datei(const QString& legungenOrdner)
{
    // 16 hex digits are the first 8 of the hash's 20 bytes. The path is made absolute but links
    // are not resolved, so a folder reached through a link gets a cache of its own.
    const QByteArray schluessel =
        QCryptographicHash::hash(QFileInfo(legungenOrdner).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return ordner() + QStringLiteral("/legungen-") + QString::fromLatin1(schluessel) + QStringLiteral(".cache");
}

QHash<QString, legungsdatei::Eintrag> laden(const QString& cachedatei)
{
    QHash<QString, legungsdatei::Eintrag> eintraege;
    // Only an ordinary file: anything else under the cache's name (a named pipe would
    // hold the reading thread, and with it the journal, forever) is no cache.
    QFile f;
    if (ui::openRegularFile(f, cachedatei) != ui::OpenedFile::Regular)
        return eintraege;
    QDataStream kopf(&f);
    kopf.setVersion(QDataStream::Qt_6_4);
    quint32 k = 0, v = 0;
    QByteArray gepackt, pruefsumme;
    kopf >> k >> v >> pruefsumme >> gepackt;
    // The checksum covers the packed bytes, so damage shows before anything is unpacked.
    if (kopf.status() != QDataStream::Ok || k != kennung || v != version
        || QCryptographicHash::hash(gepackt, QCryptographicHash::Sha1) != pruefsumme)
        return eintraege;
    const QByteArray inhalt = qUncompress(gepackt);
    QDataStream s(inhalt);
    s.setVersion(QDataStream::Qt_6_4);
    qint32 anzahl = 0;
    s >> anzahl;
    if (s.status() != QDataStream::Ok || anzahl < 0)
        return eintraege;
    for (qint32 i = 0; i < anzahl; ++i) {
        legungsdatei::Eintrag e;
        // Entries carry no length, so after a bad one the next cannot be found; those already read
        // are dropped too.
        if (!lesen(s, e))
            return {};
        eintraege.insert(e.dateiname, std::move(e));
    }
    return eintraege;
}

bool speichern(const QString& cachedatei, const QList<legungsdatei::Eintrag>& eintraege)
{
    QByteArray inhalt;
    {
        QDataStream s(&inhalt, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        s << qint32(eintraege.size());
        for (const legungsdatei::Eintrag& e : eintraege)
            s << e;
    }
    // Level 1 is zlib's fastest: speed counts here more than size.
    const QByteArray gepackt = qCompress(inhalt, 1);
    QByteArray datei;
    {
        QDataStream kopf(&datei, QIODevice::WriteOnly);
        kopf.setVersion(QDataStream::Qt_6_4);
        kopf << kennung << version << QCryptographicHash::hash(gepackt, QCryptographicHash::Sha1) << gepackt;
        if (kopf.status() != QDataStream::Ok)
            return false;
    }
    if (!QDir().mkpath(QFileInfo(cachedatei).path()))
        return false;
    return ui::writeAtomically(cachedatei, datei).ok();
}

} // namespace legungscache
