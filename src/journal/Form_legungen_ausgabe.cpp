// What the journal does with readings beyond showing them: print one as the editor
// prints it, export several as one PDF, and move them into the desktop's trash.
#include "catalogue/Drucken.h"
#include "catalogue/Legungsname.h"
#include "journal/Exportlauf.h"
#include "journal/Form_legungen.h"
#include "journal/Legungsliste.h"
#include "ui/AppError.h"
#include "ui/ErrorReport.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"
#include "ui/Trash.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>

namespace {

// The German locale is fixed here, whatever the system is set to. In the pattern MM is the month
// and mm the minute, so the case of the letters matters.
QString zeitText(const legungsdatei::Eintrag& e)
{
    return QLocale(QLocale::German).toString(e.zeitpunkt, QStringLiteral("dd.MM.yyyy hh:mm"));
}

// "„Beruf“ vom 09.01.2020 14:05", one reading as a question names it.
QString benennen(const legungsdatei::Eintrag& e) { return QStringLiteral("„%1“ vom %2").arg(e.thema, zeitText(e)); }

// A question names at most this many readings, then how many more.
constexpr int genannt = 10;

// One line for each reading, without a newline at the end. With 12 readings the text has ten names
// and "… und 2 weitere"; with exactly 10 the last line is left out. This keeps a question about a
// large selection at eleven lines or fewer.
QString aufzaehlen(const QList<const legungsdatei::Eintrag*>& legungen)
{
    QStringList zeilen;
    for (int i = 0; i < legungen.size() && i < genannt; ++i)
        zeilen << QStringLiteral("• ") + benennen(*legungen[i]);
    if (legungen.size() > genannt)
        zeilen << QStringLiteral("… und %1 weitere").arg(legungen.size() - genannt);
    return zeilen.join(QLatin1Char('\n'));
}

} // namespace

// ---------------------------------------------------------------- print

void Form_legungen::drucken()
{
    // Without a selected reading, or with one that could not be read, printing does nothing and
    // shows no message.
    const legungsdatei::Eintrag* e = ausgewaehlt();
    if (!e || !e->lesbar)
        return;
    // Copies: the list may change while the printer dialog is open.
    const QString datei = pfad(*e);
    const QString thema = e->thema;
    const QDateTime zeitpunkt = e->zeitpunkt;
    // The text as the editor would hold it after loading the reading, and printed as it prints it.
    RichTextBox geladen;
    // A reading that fails to load throws here, before the printer dialog opens. A failure while
    // printing is a returned result instead and is reported below.
    ui::orThrow(geladen.loadFile(datei));
    QPrinter drucker(QPrinter::HighResolution);
    if (!plattform_.printers->choosePrinter(drucker, legung::pdfVorschlag(thema, zeitpunkt)))
        return;
    if (const ui::Result<> gedruckt = legung::textDrucken(drucker, geladen.text()); !gedruckt)
        ui::reportError(*plattform_.messages, gedruckt.failure());
}

// ---------------------------------------------------------------- export

void Form_legungen::exportieren()
{
    // export_ holds the running export, so as long as it is set a second one cannot start. An
    // empty list leaves nothing to export.
    if (export_ || sichtbar_.isEmpty())
        return;
    QList<const legungsdatei::Eintrag*> legungen = ausgewaehlte();
    QList<const legungsdatei::Eintrag*> gefunden;
    for (int zeile = 0; zeile < sichtbar_.size(); ++zeile)
        gefunden << eintragInZeile(zeile);
    // Less selected than found: the user says which.
    if (legungen.size() < gefunden.size()) {
        const QString ausgewaehlteText = legungen.size() == 1
                                             ? QStringLiteral("Die ausgewählte")
                                             : QStringLiteral("Die %1 ausgewählten").arg(legungen.size());
        const QString alleText = gefunden.size() == 1 ? QStringLiteral("Die gefundene")
                                 : gesucht()          ? QStringLiteral("Alle %1 gefundenen").arg(gefunden.size())
                                                      : QStringLiteral("Alle %1").arg(gefunden.size());
        // With nothing selected, everything found is exported without a question. The question
        // comes only for a real part: with 2 selected of 5 found it offers those 2 or all 5. When
        // all found readings are selected, the whole block is skipped.
        if (legungen.isEmpty()) {
            legungen = gefunden;
        } else {
            const QString frage =
                (legungen.size() == 1 ? QStringLiteral("Die ausgewählte Legung exportieren")
                                      : QStringLiteral("Die %1 ausgewählten Legungen exportieren").arg(legungen.size()))
                + (gesucht() ? QStringLiteral(" oder alle %1 gefundenen?").arg(gefunden.size())
                             : QStringLiteral(" oder alle %1?").arg(gefunden.size()));
            const ui::Answer antwort = plattform_.messages->ask(QStringLiteral("Abfrage"), frage, ui::Answer::Yes,
                                                                {ausgewaehlteText, alleText, ui::Answer::Yes});
            // Yes stands for the selected readings and No for all found ones, so No is a choice
            // here and does not cancel. The way to cancel is the file dialog that follows.
            if (antwort == ui::Answer::No)
                legungen = gefunden;
        }
    }
    // A single reading gets a name from its theme and time; several share the general name
    // Legungen.pdf in the documents folder.
    const QString vorschlag = legungen.size() == 1
                                  ? legung::pdfVorschlag(legungen.front()->thema, legungen.front()->zeitpunkt)
                                  : QDir(legung::dokumenteOrdner()).filePath(QStringLiteral("Legungen.pdf"));
    const std::optional<QString> ziel =
        plattform_.files->saveFileName(vorschlag, QStringLiteral("PDF-Dateien (*.pdf)"));
    if (!ziel || ziel->isEmpty())
        return;

    export_ = std::make_unique<Exportlauf>();
    export_->ziel = *ziel;
    // "Sammlung" becomes "Sammlung.pdf", while "Sammlung.PDF" stays as it is because case is
    // ignored.
    if (!export_->ziel.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        export_->ziel += QStringLiteral(".pdf");
    // The run keeps paths and titles as strings of its own, so its later steps need no pointers
    // into the entries. Both lists must stay the same length, as one index reads them both.
    for (const legungsdatei::Eintrag* e : std::as_const(legungen)) {
        export_->pfade << pfad(*e);
        export_->titel << zeitText(*e) + QStringLiteral(" · ") + e->thema;
    }
    auto* fortschritt = new QProgressDialog(QStringLiteral("Die Legungen werden exportiert …"),
                                            QStringLiteral("Abbrechen"), 0, int(legungen.size()), this);
    fortschritt->setObjectName(QStringLiteral("exportFortschritt"));
    fortschritt->setWindowTitle(QStringLiteral("Exportieren"));
    fortschritt->setWindowModality(Qt::WindowModal);
    fortschritt->setMinimumDuration(500);
    // By default the dialog would reset and hide itself once its value reaches the maximum, which
    // happens before the PDF is written. With both off it stays until exportBeenden removes it.
    fortschritt->setAutoClose(false);
    fortschritt->setAutoReset(false);
    export_->fortschritt = fortschritt;
    // Escape rejects the dialog without the button's cancel: both stop the export.
    connect(fortschritt, &QProgressDialog::canceled, this, [this] {
        if (export_)
            export_->abgebrochen = true;
    });
    connect(fortschritt, &QDialog::rejected, this, [this] {
        if (export_)
            export_->abgebrochen = true;
    });
    knoepfeNachziehen();
    // The first step waits for the event loop, so this handler returns first. With this window as
    // the timer's context, a pending step is dropped if the window is destroyed.
    QTimer::singleShot(0, this, [this] { ui::guarded(*plattform_.messages, [this] { exportSchritt(); }); });
}

// Each call appends one reading and queues the next call; the call after the last reading writes
// the file. Three readings therefore take four calls. Between calls the event loop runs, which
// keeps the window responsive and lets a cancel take effect.
void Form_legungen::exportSchritt()
{
    if (!export_)
        return;
    Exportlauf& lauf = *export_;
    // Checked at the start of each step, so a cancel waits for the reading in progress, and one
    // that comes after the last reading still prevents the writing. A dialog that no longer exists
    // counts as a cancel.
    if (!lauf.fortschritt || lauf.abgebrochen || lauf.fortschritt->wasCanceled()) {
        exportBeenden(); // nothing written: the PDF only ever lived in memory
        return;
    }
    if (lauf.naechste < lauf.pfade.size()) {
        // The title goes in last, so a percent sign followed by a digit in a theme is not taken
        // for a placeholder.
        lauf.fortschritt->setLabelText(QStringLiteral("Legung %1 von %2: %3")
                                           .arg(lauf.naechste + 1)
                                           .arg(lauf.pfade.size())
                                           .arg(lauf.titel[lauf.naechste]));
        lauf.pdf.legungAnhaengen(lauf.pfade[lauf.naechste], lauf.titel[lauf.naechste]);
        ++lauf.naechste;
        // In a window-modal dialog setValue processes events, so a click on cancel can arrive
        // inside this call. The cancel handlers only set a flag and leave export_ alone, which
        // keeps the reference lauf valid. The next step is queued only afterwards, so steps do not
        // nest.
        if (lauf.fortschritt)
            lauf.fortschritt->setValue(lauf.naechste);
        QTimer::singleShot(0, this, [this] { ui::guarded(*plattform_.messages, [this] { exportSchritt(); }); });
        return;
    }
    // exportBeenden destroys the run that lauf refers to, so whatever the messages need is copied
    // out before it.
    const QString ziel = lauf.ziel;
    const int anzahl = lauf.pdf.legungen();
    const int seiten = lauf.pdf.seiten();
    const ui::Result<> geschrieben = lauf.pdf.schreiben(ziel);
    exportBeenden();
    if (!geschrieben) {
        ui::reportError(*plattform_.messages, geschrieben.failure());
        return;
    }
    // The path fills the lowest placeholder left: %1 in the text for one page, %2 in the other,
    // where the page count has already replaced %1.
    plattform_.messages->show(ui::MessageBoxes::Icon::Information, QStringLiteral("velmora"),
                              (anzahl == 1 ? QStringLiteral("Die Legung steht jetzt")
                                           : QStringLiteral("Die %1 Legungen stehen jetzt").arg(anzahl))
                                  + (seiten == 1 ? QStringLiteral(" auf einer Seite in „%1“.")
                                                 : QStringLiteral(" auf %1 Seiten in „%2“.").arg(seiten))
                                        .arg(QDir::toNativeSeparators(ziel)));
}

// Ends the run after success, failure or cancel alike; a call without a run does nothing. The
// buttons are updated last, when export_ is already empty.
void Form_legungen::exportBeenden()
{
    if (!export_)
        return;
    if (export_->fortschritt)
        export_->fortschritt->deleteLater();
    export_.reset();
    knoepfeNachziehen();
}

// ---------------------------------------------------------------- trash

void Form_legungen::loeschen()
{
    const QList<const legungsdatei::Eintrag*> legungen = ausgewaehlte();
    if (legungen.isEmpty())
        return;
    const QString frage = legungen.size() == 1
                              ? QStringLiteral("Diese Legung in den Papierkorb legen?\n\n%1").arg(aufzaehlen(legungen))
                              : QStringLiteral("Diese %1 Legungen in den Papierkorb legen?\n\n%2")
                                    .arg(legungen.size())
                                    .arg(aufzaehlen(legungen));
    // No is the preset answer, and anything but Yes leaves the readings where they are.
    if (plattform_.messages->ask(QStringLiteral("Abfrage"), frage, ui::Answer::No) != ui::Answer::Yes)
        return;

    // Copies: the entries change as the readings go.
    struct Datei {
        QString name;
        QString benannt;
    };
    QList<Datei> dateien;
    for (const legungsdatei::Eintrag* e : legungen)
        dateien << Datei{e->dateiname, benennen(*e)};
    // Taken before anything is removed, since the selection is cleared later. If row 5 of six rows
    // (counted from 0) goes, five remain and the smaller of 5 and 4 selects the new last row.
    const int ersteZeile = listenAnsicht_->selectionModel()->selectedRows().isEmpty()
                               ? 0
                               : listenAnsicht_->selectionModel()->selectedRows().front().row();
    // One time for the whole batch, so all readings moved together carry the same one.
    const QDateTime jetzt = plattform_.clock->now();
    QSet<QString> fort;
    QStringList gruende;
    // A failure does not stop the loop. If one of three readings cannot be moved, the other two
    // still leave the list and the third is named with its reason at the end.
    for (const Datei& d : std::as_const(dateien)) {
        const ui::Result<QString> verschoben = ui::moveToTrash(legungenOrdner_ + QLatin1Char('/') + d.name, jetzt);
        if (verschoben)
            fort.insert(d.name);
        else
            gruende << d.benannt + QStringLiteral(": ") + verschoben.failure().detail;
    }

    if (!fort.isEmpty()) {
        // sichtbar_ holds indexes into eintraege_, which no longer fit once entries are removed.
        // It is therefore marked invalid before filtern works out the rows again.
        eintraege_.removeIf([&](const legungsdatei::Eintrag& e) { return fort.contains(e.dateiname); });
        sichtbarGilt_ = false;
        reihenfolgeGilt_ = false;
        listenAnsicht_->selectionModel()->clearSelection();
        filtern(QString());
        // The reading that took the place of the first one gone is the one shown next.
        if (!sichtbar_.isEmpty())
            listenAnsicht_->setCurrentIndex(modell_->index(std::min(ersteZeile, int(sichtbar_.size()) - 1), 0));
        // The statistics cover what the list shows, so they are recalculated when their page is
        // the one in view.
        if (ansichtStapel_->currentWidget() == statistikSeite_)
            statistikZeigen();
    }
    if (!gruende.isEmpty()) {
        const int geblieben = int(gruende.size());
        plattform_.messages->show(
            ui::MessageBoxes::Icon::Critical, QStringLiteral("velmora"),
            geblieben == 1
                ? QStringLiteral("Eine Legung ließ sich nicht in den Papierkorb legen; sie bleibt im Ordner.")
                : QStringLiteral("%1 Legungen ließen sich nicht in den Papierkorb legen; sie bleiben im Ordner.")
                      .arg(geblieben),
            gruende.join(QLatin1Char('\n')));
    }
}
