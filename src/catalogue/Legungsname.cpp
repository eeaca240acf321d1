#include "catalogue/Legungsname.h"

#include "ui/AtomicFile.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace legungsname {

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

int groessterName() { return 255 - ui::unfinishedWriteSuffixLength(); }

QString themaKuerzen(const QString& bereinigtesThema)
{
    // Prefix, separator, date and time and suffix are ASCII: one byte per character.
    const int rahmen = int(dateinameBilden(QString(), QDateTime(QDate(2000, 1, 1), QTime(0, 0))).size());
    const int platz = groessterName() - rahmen;
    if (bereinigtesThema.toUtf8().size() <= platz)
        return bereinigtesThema;
    QTextBoundaryFinder grenzen(QTextBoundaryFinder::Grapheme, bereinigtesThema);
    qsizetype ende = 0;
    qsizetype bytes = 0;
    for (qsizetype naechste = grenzen.toNextBoundary(); naechste > 0; naechste = grenzen.toNextBoundary()) {
        bytes += QStringView(bereinigtesThema).sliced(ende, naechste - ende).toUtf8().size();
        if (bytes > platz)
            break;
        ende = naechste;
    }
    return bereinigtesThema.left(ende);
}

QString ohneDoppelpunkt(const QString& dateiname)
{
    QString ersatz = dateiname;
    ersatz.replace(QLatin1Char(':'), QLatin1Char('.'));
    return ersatz;
}

std::optional<Name> lesen(const QString& dateiname)
{
    static const QRegularExpression muster(
        QStringLiteral("^legung_(.*)_(\\d{2})\\.(\\d{2})\\.(\\d{4}) - (\\d{2})[:.](\\d{2})\\.rtf$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = muster.match(dateiname);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate datum(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(2).toInt());
    const QTime zeit(m.captured(5).toInt(), m.captured(6).toInt());
    if (!datum.isValid() || !zeit.isValid())
        return std::nullopt;
    return Name{m.captured(1), QDateTime(datum, zeit)};
}

} // namespace legungsname
