#include "catalogue/Drucken.h"

#include "catalogue/Legungsname.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTextDocument>

namespace legung {

namespace {

ui::Failure druckerfehler(const QPrinter& drucker)
{
    // Qt does not say why; where the printout went tells the user where to look.
    QString grund;
    if (drucker.outputFormat() == QPrinter::PdfFormat && !drucker.outputFileName().isEmpty())
        grund = QStringLiteral("Die PDF-Datei „%1“ ließ sich nicht schreiben. Ist der Ordner da, darf das "
                               "Programm in ihn schreiben, und ist auf dem Datenträger noch Platz?")
                    .arg(QDir::toNativeSeparators(drucker.outputFileName()));
    else if (!drucker.printerName().isEmpty())
        grund = QStringLiteral("Der Drucker „%1“ hat den Auftrag abgelehnt.").arg(drucker.printerName());
    return {QStringLiteral("Der Drucker hat den Auftrag nicht angenommen. Es wurde nichts gedruckt."), {}, grund};
}

} // namespace

QString dokumenteOrdner()
{
    // The folder the desktop calls "Documents" (user-dirs.dirs), when it is there.
    QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (ordner.isEmpty() || !QDir(ordner).exists())
        ordner = QDir::homePath();
    return ordner;
}

QString pdfVorschlag(const QString& thema, const QDateTime& zeitpunkt)
{
    const QString ordner = dokumenteOrdner();
    // A name any file system takes: the time with "." instead of ":".
    QString name =
        legungsname::ohneDoppelpunkt(legungsname::dateinameBilden(legungsname::themaBereinigen(thema), zeitpunkt));
    name.chop(4);
    name.replace(QLatin1Char('\\'), QLatin1Char(' '));
    return QDir(ordner).filePath(name + QStringLiteral(".pdf"));
}

double druckeinzugTwips(double druckbreiteMillimeter) { return 2.0 * druckbreiteMillimeter; }

ui::Result<> textDrucken(QPrinter& drucker, const QString& text)
{
    const double druckbreiteMm = drucker.pageLayout().paintRect(QPageLayout::Millimeter).width();
    // Twips to printer dots directly, so the indent does not depend on the screen.
    const double einzug = druckeinzugTwips(druckbreiteMm) / 1440.0 * drucker.logicalDpiX();

    QString absaetze = text;
    absaetze.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    absaetze.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QTextDocument kopie;
    kopie.setUndoRedoEnabled(false);
    kopie.documentLayout()->setPaintDevice(&drucker);
    kopie.setDocumentMargin(0);
    QFont schrift(QStringLiteral("Arial"));
    schrift.setPointSizeF(10);
    kopie.setDefaultFont(schrift);
    kopie.setPlainText(QLatin1Char('\n') + absaetze + QLatin1Char('\n'));

    QPainter maler;
    if (!maler.begin(&drucker) || drucker.printerState() == QPrinter::Error) {
        drucker.abort();
        return druckerfehler(drucker);
    }

    const QSizeF seite(drucker.width(), drucker.height());
    const double spalte = qMax(1.0, seite.width() - 2 * einzug);
    kopie.setPageSize(QSizeF(spalte, seite.height()));

    QAbstractTextDocumentLayout::PaintContext farben;
    farben.palette.setColor(QPalette::Text, Qt::black);
    const int seiten = kopie.pageCount();
    for (int i = 0; i < seiten; ++i) {
        if (i > 0 && (!drucker.newPage() || drucker.printerState() == QPrinter::Error)) {
            drucker.abort();
            maler.end();
            return druckerfehler(drucker);
        }
        // A line that starts right at the page's lower edge belongs to the next page;
        // one dot less keeps it from being drawn (invisibly, but findable) on this one.
        const QRectF ausschnitt(0, i * seite.height(), spalte, seite.height() - 1);
        maler.save();
        maler.translate(einzug, -ausschnitt.top());
        maler.setClipRect(ausschnitt);
        farben.clip = ausschnitt;
        kopie.documentLayout()->draw(&maler, farben);
        maler.restore();
    }
    if (!maler.end() || drucker.printerState() == QPrinter::Error)
        return druckerfehler(drucker);
    return {};
}

} // namespace legung
