#include "journal/Legungsdatei.h"

#include "catalogue/Katalog.h"
#include "catalogue/Legungsname.h"
#include "rtf/RtfPlainText.h"
#include "rtf/RtfReader.h"
#include "ui/FileRead.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cstring>

namespace legungsdatei {

namespace {

// The largest reading the journal reads: the same as the editor and every text box.
constexpr qint64 hoechsteGroesse = legungsname::groessteDatei;

} // namespace

QString Eintrag::karten() const
{
    QList<legebild::Belegung> geordnet = belegungen;
    std::stable_sort(geordnet.begin(), geordnet.end(),
                     [](const legebild::Belegung& a, const legebild::Belegung& b) { return a.position < b.position; });
    QStringList namen;
    for (const legebild::Belegung& b : geordnet)
        if (b.offen)
            namen << katalog::beschriftung(b.karte) + (b.umgekehrt ? QStringLiteral(" (umgekehrt)") : QString());
    return namen.join(QStringLiteral(", "));
}

void ausNameFuellen(Eintrag& eintrag)
{
    if (const std::optional<legungsname::Name> name = legungsname::lesen(eintrag.dateiname)) {
        eintrag.thema = name->thema;
        eintrag.zeitpunkt = name->zeitpunkt;
    } else {
        eintrag.thema = eintrag.dateiname.endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive)
                            ? eintrag.dateiname.chopped(4)
                            : eintrag.dateiname;
        eintrag.zeitpunkt = QDateTime::fromMSecsSinceEpoch(eintrag.geaendert).toLocalTime();
    }
    eintrag.ordnung = eintrag.zeitpunkt.toMSecsSinceEpoch();
}

void inhaltLesen(Eintrag& eintrag, const QString& pfad) { inhaltLesen(eintrag, QFile::encodeName(pfad)); }

namespace {

// The bytes of a reading: only an ordinary file (a named pipe under a reading's name would
// hold this thread, and the journal with it, until some program wrote into it) of RTF
// within the size limit; empty otherwise.
QByteArray rtfLesen(const QByteArray& nativerPfad)
{
    QFile datei;
    if (ui::openRegularFile(datei, nativerPfad) != ui::OpenedFile::Regular)
        return {};
    const qint64 groesse = datei.size();
    if (groesse > hoechsteGroesse)
        return {};
    // As much as the file holds: read() reserves all it may read, and reserving the limit
    // would cost that much fresh memory for every reading. A file that changes meanwhile is
    // read again, as the folder's watcher reports it.
    QByteArray bytes = datei.read(std::min(groesse, hoechsteGroesse) + 1);
    if (bytes.size() > hoechsteGroesse || !rtf::looksLikeRtf(bytes))
        return {};
    return bytes;
}

} // namespace

void inhaltLesen(Eintrag& eintrag, const QByteArray& nativerPfad)
{
    eintrag.lesbar = false;
    eintrag.muster = 0;
    eintrag.eigenesMuster.clear();
    eintrag.belegungen.clear();
    eintrag.suchtext = suchwortschatz(eintrag.thema);
    eintrag.ersteZeile.clear();

    const QByteArray bytes = rtfLesen(nativerPfad);
    if (bytes.isEmpty())
        return;
    // Only the text: no document is built and the Legebild's picture is not decoded.
    const rtf::PlainText ergebnis = rtf::readPlainText(bytes);
    if (!ergebnis.isRtf)
        return;
    eintrag.lesbar = true;

    // The spread counts only when both halves make sense, and an own spread only with a
    // definition that obeys the model's rules; anything else is a reading without one.
    if (std::optional<legebild::Gelegt> gelegt = legebild::ausEigenschaften(ergebnis.properties)) {
        if (gelegt->muster.eigen())
            eintrag.eigenesMuster = gelegt->muster.name;
        else
            eintrag.muster = gelegt->muster.eingebaut;
        eintrag.belegungen = std::move(gelegt->belegungen);
    }
    // An own spread's name is found by the search too; a built-in pattern's caption never was.
    eintrag.suchtext = suchwortschatz(eintrag.thema + QLatin1Char('\n') + eintrag.eigenesMuster + QLatin1Char('\n')
                                      + eintrag.karten() + QLatin1Char('\n') + ergebnis.text);
    // A template begins with the pattern's name; longer lines name none.
    if (const QString zeile = ergebnis.firstBlock.trimmed(); zeile.size() <= 40)
        eintrag.ersteZeile = zeile;
}

std::optional<legebild::Gelegt> legebildLesen(const QByteArray& nativerPfad)
{
    const QByteArray bytes = rtfLesen(nativerPfad);
    if (bytes.isEmpty())
        return std::nullopt;
    return legebild::ausEigenschaften(rtf::readProperties(bytes));
}

QByteArray suchform(QStringView text)
{
    QString gefaltet;
    gefaltet.reserve(text.size() + text.size() / 16);
    bool leer = false;
    for (const QChar z : text) {
        // Most of a reading is ASCII: its letters and blanks are handled here, without
        // asking the Unicode tables.
        if (const char16_t c = z.unicode(); c < 0x80) {
            if (c == ' ' || (c >= '\t' && c <= '\r')) {
                if (!leer)
                    gefaltet += QLatin1Char(' ');
                leer = true;
            } else {
                gefaltet += QChar(c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c);
                leer = false;
            }
            continue;
        }
        if (z.isSpace()) {
            if (!leer)
                gefaltet += QLatin1Char(' ');
            leer = true;
            continue;
        }
        leer = false;
        const QChar k = z.toLower();
        switch (k.unicode()) {
        case 0x00E4: gefaltet += QLatin1String("ae"); break;
        case 0x00F6: gefaltet += QLatin1String("oe"); break;
        case 0x00FC: gefaltet += QLatin1String("ue"); break;
        case 0x00DF:
        case 0x1E9E: gefaltet += QLatin1String("ss"); break;
        default: gefaltet += k;
        }
    }
    return gefaltet.toUtf8();
}

QByteArray suchwortschatz(QStringView text)
{
    const QByteArray gefaltet = suchform(text);
    QByteArray ergebnis;
    QSet<QByteArrayView> gesehen;
    qsizetype anfang = 0;
    while (anfang < gefaltet.size()) {
        qsizetype ende = gefaltet.indexOf(' ', anfang);
        if (ende < 0)
            ende = gefaltet.size();
        const QByteArrayView wort(gefaltet.constData() + anfang, ende - anfang);
        if (!wort.isEmpty() && !gesehen.contains(wort)) {
            gesehen.insert(wort);
            if (!ergebnis.isEmpty())
                ergebnis += ' ';
            ergebnis += wort;
        }
        anfang = ende + 1;
    }
    ergebnis.squeeze();
    return ergebnis;
}

QList<QByteArray> suchwoerter(const QString& suche)
{
    QList<QByteArray> woerter;
    for (const QByteArray& wort : suchform(suche).split(' '))
        if (!wort.isEmpty() && !woerter.contains(wort))
            woerter << wort;
    return woerter;
}

namespace {

// "mond umgekehrt" asks for the Mond lying reversed, not for a Mond beside some other
// reversed card: the words that name a turned card of the reading must all name one
// card that lay reversed. Words found only in the text are left to the plain search.
bool umgekehrtPasst(const Eintrag& eintrag, const QList<QByteArray>& woerter)
{
    static const QByteArray umgekehrt = QByteArrayLiteral("umgekehrt");
    if (!woerter.contains(umgekehrt))
        return true;
    QList<QByteArray> namen, umgekehrte;
    for (const legebild::Belegung& b : eintrag.belegungen) {
        if (!b.offen || !katalog::gueltig(b.karte))
            continue;
        namen << suchform(katalog::beschriftung(b.karte));
        if (b.umgekehrt)
            umgekehrte << namen.last();
    }
    QList<QByteArray> kartenwoerter;
    for (const QByteArray& wort : woerter)
        if (wort != umgekehrt
            && std::any_of(namen.cbegin(), namen.cend(), [&](const QByteArray& n) { return n.contains(wort); }))
            kartenwoerter << wort;
    if (kartenwoerter.isEmpty())
        return true;
    return std::any_of(umgekehrte.cbegin(), umgekehrte.cend(), [&](const QByteArray& name) {
        return std::all_of(kartenwoerter.cbegin(), kartenwoerter.cend(),
                           [&](const QByteArray& wort) { return name.contains(wort); });
    });
}

} // namespace

bool passt(const Eintrag& eintrag, const QList<QByteArray>& woerter)
{
    const char* anfang = eintrag.suchtext.constData();
    const std::size_t laenge = std::size_t(eintrag.suchtext.size());
    for (const QByteArray& wort : woerter)
        if (!memmem(anfang, laenge, wort.constData(), std::size_t(wort.size())))
            return false;
    return umgekehrtPasst(eintrag, woerter);
}

} // namespace legungsdatei
