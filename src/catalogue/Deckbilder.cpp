/*
 * Finds the picture files of a folder, decodes each at a bounded size, fits it into a frame and
 * encodes it as PNG. auflisten returns a name to show beside the raw path bytes, and lesen opens
 * by those bytes, so a name that is not valid UTF-8 still works. lesen checks dimensions and
 * completeness before it decodes; einpassen and alsPng then need only the image. The functions
 * share no changing state, since the list of endings is built once, so several threads can read
 * pictures at the same time.
 */
#include "catalogue/Deckbilder.h"

#include "rtf/TextDecoding.h"
#include "ui/Failures.h"
#include "ui/FileRead.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace deckbilder {

namespace {

// Highest byte first, as PNG stores its lengths: 00 00 01 02 gives 258. The step through quint8
// keeps a byte from 0x80 up from spreading its sign over the upper bits. The caller makes sure
// that i + 3 is still inside the array.
quint32 gross32(const QByteArray& b, qsizetype i)
{
    return quint32(quint8(b[i])) << 24 | quint32(quint8(b[i + 1])) << 16 | quint32(quint8(b[i + 2])) << 8
           | quint32(quint8(b[i + 3]));
}
// Lowest byte first, as RIFF stores its sizes: 02 01 00 00 gives 258.
quint32 klein32(const QByteArray& b, qsizetype i)
{
    return quint32(quint8(b[i])) | quint32(quint8(b[i + 1])) << 8 | quint32(quint8(b[i + 2])) << 16
           | quint32(quint8(b[i + 3])) << 24;
}

// Markers with their lengths up to the first scan, each scan's data up to the next marker,
// until the end marker; a file that ends before it is cut short.
bool jpegVollstaendig(const QByteArray& b)
{
    const qsizetype n = b.size();
    // Behind FF D8, which vollstaendig has already matched.
    qsizetype i = 2;
    while (true) {
        if (i >= n)
            return false;
        if (quint8(b[i]) != 0xFF)
            return true; // not what a JPEG has here: the decoder judges it
        // A marker may be preceded by any number of 0xFF fill bytes.
        while (i < n && quint8(b[i]) == 0xFF)
            ++i;
        if (i >= n)
            return false;
        const quint8 marker = quint8(b[i++]);
        if (marker == 0xD9)
            return true;
        // These markers stand alone; reading a length after them would take the following data for
        // one.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (i + 2 > n)
            return false;
        // The length counts its own two bytes, and i stands on the first of them, so 00 10 moves i
        // by 16 to the next marker. Less than 2 is no valid length and is left to the decoder.
        const qsizetype laenge = quint8(b[i]) << 8 | quint8(b[i + 1]);
        if (laenge < 2)
            return true;
        i += laenge;
        // Also keeps n - i from going negative in the memchr below.
        if (i > n)
            return false;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data: 0xFF there is followed by 0x00, a restart marker or more 0xFF.
        while (true) {
            const char* ff = static_cast<const char*>(std::memchr(b.constData() + i, 0xFF, size_t(n - i)));
            if (!ff)
                return false;
            i = ff - b.constData();
            if (i + 1 >= n)
                return false;
            const quint8 folgt = quint8(b[i + 1]);
            if (folgt == 0x00 || (folgt >= 0xD0 && folgt <= 0xD7)) {
                i += 2;
                continue;
            }
            if (folgt == 0xFF) {
                // One step only: the second 0xFF may itself begin the next marker.
                ++i;
                continue;
            }
            // i stays on the 0xFF, where the outer loop expects it. A progressive JPEG has several
            // scans, so the walk goes on until the end marker.
            break; // the next marker
        }
    }
}

// Steps from chunk to chunk behind the eight signature bytes. Length, type and checksum add 12
// bytes to the data, so an empty IEND at offset 100 needs a file of at least 112 bytes. A length
// that leads past the end stops the loop and counts as cut short.
bool pngVollstaendig(const QByteArray& b)
{
    qsizetype i = 8;
    while (i + 8 <= b.size()) {
        const qint64 laenge = gross32(b, i);
        if (std::memcmp(b.constData() + i + 4, "IEND", 4) == 0)
            return i + 12 + laenge <= b.size();
        i += 12 + laenge;
    }
    return false;
}

// Colour tables, extensions and images with their sub-blocks, until the trailer.
bool gifVollstaendig(const QByteArray& b)
{
    const qsizetype n = b.size();
    if (n < 13)
        return false;
    // The top bit says whether a table follows, the low three bits how large it is: 0x80 gives 3 *
    // 2 = 6 bytes, 0x87 gives 3 * 256 = 768.
    const auto farbtabelle = [](quint8 flags) { return flags & 0x80 ? 3 * (1 << ((flags & 7) + 1)) : 0; };
    // Six bytes of signature and seven of screen description, whose flags are at offset 10.
    qsizetype i = 13 + farbtabelle(quint8(b[10]));
    // Each sub-block begins with its size, and a size of 0 ends the chain, leaving i just behind
    // it. A block that leads past the end is noticed at the next i >= n.
    const auto bloecke = [&] {
        while (true) {
            if (i >= n)
                return false;
            const int groesse = quint8(b[i++]);
            if (groesse == 0)
                return true;
            i += groesse;
        }
    };
    while (true) {
        if (i >= n)
            return false;
        switch (quint8(b[i++])) {
        case 0x3B: return true;
        case 0x21:
            ++i; // the extension's label
            if (!bloecke())
                return false;
            break;
        case 0x2C:
            if (i + 9 > n)
                return false;
            // b[i + 8], the last of the nine descriptor bytes, is read while i still has its old
            // value.
            i += 9 + farbtabelle(quint8(b[i + 8]));
            ++i; // the code size
            if (!bloecke())
                return false;
            break;
        default: return true;
        }
    }
}

// With the German decimal comma: 123456789 gives "123,5".
QString megapixel(qint64 pixel) { return QLocale(QLocale::German).toString(double(pixel) / 1e6, 'f', 1); }

// A name as the user reads it: from UTF-8 when it is valid, otherwise from an old Windows encoding.
QString anzeigename(const QByteArray& roh)
{
    // Bytes that are not valid UTF-8 do not survive decoding and encoding unchanged, and that
    // difference picks the old encoding: a lone 0xFC is then shown as ü. The result is for
    // display; files are opened by their own bytes.
    const QString name = QFile::decodeName(roh);
    return QFile::encodeName(name) == roh ? name : rtf::decodeWindows1252(roh);
}

} // namespace

// Built at the first call, which C++ makes safe between threads, and only read afterwards. A
// format whose Qt plugin is not installed drops out of the dialog's filter and the folder listing
// alike.
const QStringList& endungen()
{
    static const QStringList liste = [] {
        const QList<QByteArray> formate = QImageReader::supportedImageFormats();
        QStringList l;
        const std::pair<const char*, QStringList> bekannt[] = {
            {"png", {QStringLiteral("png")}},
            {"jpeg", {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe")}},
            {"gif", {QStringLiteral("gif")}},
            {"webp", {QStringLiteral("webp")}},
        };
        for (const auto& [format, enden] : bekannt)
            if (formate.contains(QByteArray(format)))
                l << enden;
        return l;
    }();
    return liste;
}

bool istBildname(const QString& name)
{
    // The last dot counts, so "karte.01.JPG" has the ending jpg. A name without a dot, or with its
    // only dot in front, is no picture name.
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    if (punkt <= 0)
        return false;
    const QString endung = name.mid(punkt + 1).toLower();
    return endungen().contains(endung);
}

QString dateimuster()
{
    QStringList muster;
    for (const QString& e : endungen())
        muster << QStringLiteral("*.") + e;
    return QStringLiteral("Bilder (") + muster.join(QLatin1Char(' ')) + QLatin1Char(')');
}

ui::Result<QList<Quelldatei>> auflisten(const QString& ordner)
{
    QByteArray ordnerpfad = QFile::encodeName(ordner);
    DIR* verzeichnis = ::opendir(ordnerpfad.constData());
    if (!verzeichnis) {
        // Kept at once, before another call can change errno.
        const int fehler = errno;
        const QString grund = fehler == ENOENT    ? QStringLiteral("Den Ordner gibt es nicht.")
                              : fehler == ENOTDIR ? QStringLiteral("Das ist kein Ordner, sondern eine Datei.")
                              : fehler == EACCES  ? QStringLiteral("Das Programm darf den Ordner nicht lesen.")
                                                 : QStringLiteral("Das System hat das Öffnen des Ordners verweigert.");
        return ui::Failure{QStringLiteral("Der Ordner ließ sich nicht lesen."), ordner, grund};
    }
    if (!ordnerpfad.endsWith('/'))
        ordnerpfad += '/';
    // Belongs to the directory stream: closedir closes it too, so it must not be closed
    // separately.
    const int ordnerFd = ::dirfd(verzeichnis);
    QList<Quelldatei> dateien;
    while (const dirent* eintrag = ::readdir(verzeichnis)) {
        // Skips "." and ".." along with the hidden files.
        if (eintrag->d_name[0] == '.')
            continue;
        const QByteArray roh(eintrag->d_name);
        const QString name = anzeigename(roh);
        if (!istBildname(name))
            continue;
        // A link counts as what it points to; folders, pipes and devices are no pictures.
        struct stat status {};
        if (::fstatat(ordnerFd, eintrag->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode))
            continue;
        dateien << Quelldatei{name, ordnerpfad + roh};
    }
    ::closedir(verzeichnis);
    // readdir promises no order. The comparison goes by character codes, so "karte10" comes before
    // "karte2".
    std::sort(dateien.begin(), dateien.end(), [](const Quelldatei& a, const Quelldatei& b) { return a.name < b.name; });
    return dateien;
}

// The first bytes choose the check, not the file's ending, just as lesen lets the content choose
// the decoder.
bool vollstaendig(const QByteArray& b)
{
    if (b.startsWith("\xFF\xD8"))
        return jpegVollstaendig(b);
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return pngVollstaendig(b);
    if (b.startsWith("GIF8"))
        return gifVollstaendig(b);
    // The RIFF size leaves out the first eight bytes: a size of 1000 needs a file of 1008. Bytes
    // beyond that do no harm.
    if (b.size() >= 12 && b.startsWith("RIFF") && std::memcmp(b.constData() + 8, "WEBP", 4) == 0)
        return qint64(klein32(b, 4)) + 8 <= b.size();
    return true;
}

// Holds the whole file in memory, so the decoder and vollstaendig judge the same bytes. The
// refusals for size and for a missing end come before read(), the step that costs the most memory
// and time.
ui::Result<QImage> lesen(const QByteArray& pfad, QSize hoechstens)
{
    const QString datei = anzeigename(pfad);
    const ui::Result<QByteArray> gelesen = ui::readFile(pfad, hoechsteDateigroesse);
    if (!gelesen)
        return ui::Failure{gelesen.failure().message, datei, gelesen.failure().detail};
    const QByteArray& bytes = *gelesen;
    if (bytes.isEmpty())
        return ui::invalidPicture(datei, QStringLiteral("Die Datei ist leer."));

    QBuffer puffer;
    puffer.setData(bytes);
    puffer.open(QIODevice::ReadOnly);
    QImageReader leser(&puffer);
    // A PNG that is named .jpg is read as a PNG.
    leser.setDecideFormatFromContent(true);
    leser.setAutoTransform(true);
    // Taken from the header, before the camera's orientation is applied. isEmpty also catches the
    // invalid size Qt gives when it cannot tell.
    const QSize roh = leser.size();
    if (!leser.canRead() || roh.isEmpty())
        return ui::invalidPicture(
            datei, QStringLiteral("Die Datei ist kein Bild, oder ihr Bildformat kennt das Programm nicht."));
    const QString format = QString::fromLatin1(leser.format().toUpper());
    // Widened before multiplying: 60000 by 60000 would overflow an int.
    const qint64 pixel = qint64(roh.width()) * roh.height();
    if (pixel > hoechstePixel)
        return ui::Failure{
            QStringLiteral("Das Bild ist zu groß"), datei,
            QStringLiteral("Es hat %1 Megapixel; das Programm nimmt Bilder bis 100 Megapixel.").arg(megapixel(pixel))};
    // Only a JPEG can be decoded smaller than it is; every other format is decoded whole
    // first, four bytes a pixel, and Qt refuses more than its limit at once.
    const bool jpeg = leser.format() == "jpeg";
    // The limit is in megabytes: 256 allows 67,108,864 pixels. Zero means no limit in Qt, hence
    // the test for grenze > 0.
    const qint64 grenze = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
    if (!jpeg && grenze > 0 && pixel > grenze)
        return ui::Failure{QStringLiteral("Das Bild ist zu groß"), datei,
                           QStringLiteral("Es hat %1 Megapixel; im Format %2 liest das Programm Bilder bis %3 "
                                          "Megapixel, als JPEG bis 100 Megapixel.")
                               .arg(megapixel(pixel), format, megapixel(grenze))};
    if (!vollstaendig(bytes))
        return ui::invalidPicture(datei, QStringLiteral("Die Datei ist abgeschnitten: Das Ende des Bildes fehlt."));

    // The size asked for is the upright picture's; the reader scales before it turns.
    const bool quer = leser.transformation() & QImageIOHandler::TransformationRotate90;
    // The Rotate90 bit is also set in a turn by 270 degrees and in the mirrored quarter turns, so
    // this covers every orientation that swaps width and height.
    const QSize aufrecht = quer ? roh.transposed() : roh;
    if (aufrecht.width() > hoechstens.width() || aufrecht.height() > hoechstens.height()) {
        // A photo stored as 4000 x 3000 and shown upright as 3000 x 4000 becomes 500 x 666 within
        // 500 x 778, and the reader is given 666 x 500. A strip of 10000 x 5 would round to height
        // 0, so each side is kept at 1 or more.
        const QSize ziel = aufrecht.scaled(hoechstens, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        leser.setScaledSize(quer ? ziel.transposed() : ziel);
    }
    QImage bild = leser.read();
    if (bild.isNull())
        return ui::invalidPicture(
            datei, QStringLiteral("Die Bilddaten im %1-Format sind beschädigt oder unvollständig.").arg(format));
    return bild;
}

// A null picture gives an empty transparent canvas of the frame's size.
QImage einpassen(const QImage& bild, QSize rahmen)
{
    QImage leinwand(rahmen, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would otherwise show in the margins.
    leinwand.fill(Qt::transparent);
    if (bild.isNull() || rahmen.isEmpty())
        return leinwand;
    // A picture of 500 x 666 in the frame 50 x 78 becomes 50 x 66 and is drawn 6 pixels from the
    // top.
    const QSize groesse = bild.size().scaled(rahmen, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QImage skaliert =
        bild.size() == groesse ? bild : bild.scaled(groesse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter maler(&leinwand);
    maler.drawImage(QPoint((rahmen.width() - groesse.width()) / 2, (rahmen.height() - groesse.height()) / 2), skaliert);
    // The painter has to let go of the canvas before it is returned; its destructor would run only
    // after that.
    maler.end();
    return leinwand;
}

QByteArray alsPng(const QImage& bild)
{
    // Gives one QRgb per pixel, which the cast below relies on.
    QImage aus = bild.convertToFormat(QImage::Format_ARGB32);
    bool deckend = true;
    for (int y = 0; y < aus.height() && deckend; ++y) {
        const auto* zeile = reinterpret_cast<const QRgb*>(aus.constScanLine(y));
        deckend = std::all_of(zeile, zeile + aus.width(), [](QRgb p) { return qAlpha(p) == 255; });
    }
    // RGB32 has no alpha channel, so the PNG gets none. One pixel that is not opaque, such as a
    // margin from einpassen, keeps it.
    if (deckend)
        aus = aus.convertToFormat(QImage::Format_RGB32);
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    QImageWriter schreiber(&puffer, "png");
    // Half-way compression writes a card in a third of the time of Qt's default, and the
    // file decodes as fast.
    schreiber.setQuality(50);
    schreiber.write(aus);
    return puffer.data();
}

int arbeitsfaeden(int hoechstens)
{
    // The machine's count (std::thread::hardware_concurrency) counts processors that
    // taskset or a container withholds, and too many threads would only queue for two.
    cpu_set_t menge;
    CPU_ZERO(&menge);
    // If the system does not tell, one thread has to do.
    int kerne = ::sched_getaffinity(0, sizeof menge, &menge) == 0 ? CPU_COUNT(&menge) : 1;
    // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow.
    return std::clamp(kerne, 1, std::max(1, hoechstens));
}

// Has to be called in the thread it is meant for. Without special rights a thread usually cannot
// take this back, so it suits threads that only do background work.
void nachrangig()
{
    // On Linux a thread's niceness is its own, and the ordinary scheduler heeds it.
    ::setpriority(PRIO_PROCESS, id_t(::gettid()), 5);
}

} // namespace deckbilder
