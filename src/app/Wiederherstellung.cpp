#include "app/Wiederherstellung.h"

#include "app/Anwendung.h"
#include "app/MDIForm1.h"
#include "catalogue/Katalog.h"
#include "catalogue/Legungsname.h"
#include "editor/Form_editor.h"
#include "editor/Schnappschuss.h"
#include "rtf/RtfReader.h"
#include "ui/AtomicFile.h"
#include "ui/FileRead.h"
#include "ui/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString frage(const schnappschuss::Inhalt& inhalt)
{
    return QStringLiteral("Das Programm wurde zuletzt beendet, ohne dass die Legung im Editor gespeichert war. "
                          "Sie wurde gesichert:\r\n\r\nThema: „%1“\r\nStand: %2\r\n\r\n"
                          "Soll sie im Editor wiederhergestellt werden?")
        .arg(inhalt.thema, legungsname::datumZeitText(inhalt.zeit));
}

// A save that a kill cut off before its rename leaves the new reading under the temporary
// name beside the old one (or none): offered like a snapshot, and removed once it is safe
// in the editor's snapshot, or when the user lets it go. An empty or torn-off start is no
// reading and goes without a word.
void unfertigeSpeicherungenAnbieten(MDIForm1& haupt)
{
    ui::MessageBoxes& meldungen = *haupt.plattform().messages;
    const QString ordner = katalog::ressourcenpfad(haupt.anwendungsordner(), katalog::legungenOrdner());
    const QFileInfoList eintraege =
        QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Time);
    for (const QFileInfo& info : eintraege) {
        const QString ziel = ui::targetOfUnfinishedWrite(info.fileName());
        if (ziel.isEmpty() || !QDir::match(legungsname::dateimuster(), ziel))
            continue;
        const ui::Result<QByteArray> bytes = ui::readFile(info.absoluteFilePath(), legungsname::groessteDatei);
        if (!bytes)
            continue;
        if (!rtf::looksLikeRtf(*bytes)) {
            QFile::remove(info.absoluteFilePath());
            continue;
        }
        const std::optional<legungsname::Name> name = legungsname::lesen(ziel);
        schnappschuss::Inhalt inhalt{
            name ? name->thema : QString(), *bytes, name ? name->zeitpunkt : info.lastModified(), {}};
        const QString text =
            QStringLiteral("Beim Speichern der Legung „%1“ wurde das Programm beendet, bevor die Datei fertig war. "
                           "Die neue Fassung liegt noch unter einem vorläufigen Namen:\n%2\n\n"
                           "Soll sie im Editor wiederhergestellt werden? Speichern Sie sie dann wie gewohnt.")
                .arg(ziel, info.absoluteFilePath());
        const ui::QuestionButtons knoepfe{QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen"),
                                          ui::Answer::Yes};
        const ui::Answer antwort = meldungen.ask(QStringLiteral("Abfrage"), text, ui::Answer::Yes, knoepfe);
        if (wirdBeendet())
            return; // ended while asking: no answer, and the file stays for the next start
        if (antwort == ui::Answer::No) {
            QFile::remove(info.absoluteFilePath());
            continue;
        }
        Form_editor* editor = haupt.fensterEditor();
        if (!editor->verwerfenErlaubt() || wirdBeendet())
            continue; // stays for the next start
        editor->schnappschussUebernehmen(inhalt, info.absoluteFilePath());
        haupt.zeigeEditor();
    }
}

} // namespace

void schnappschuesseAnbieten(MDIForm1& haupt)
{
    ui::MessageBoxes& meldungen = *haupt.plattform().messages;
    schnappschuss::VerwaisteSicherungen verwaiste;
    while (!wirdBeendet()) {
        const std::optional<schnappschuss::Fund> fund = verwaiste.naechster();
        if (!fund)
            break;
        const std::optional<schnappschuss::Inhalt> lesbar = fund->lesbar();
        QString frageText;
        if (!fund->inhalt()) {
            const QString grund = fund->inhalt().failure().message;
            const QString liegt = fund->beiseitelegen();
            if (!lesbar) {
                meldungen.show(ui::MessageBoxes::Icon::Critical, QStringLiteral("velmora"),
                               QStringLiteral("Eine Sicherung einer ungespeicherten Legung ist beschädigt (%1) "
                                              "und wurde beiseitegelegt:\n%2")
                                   .arg(grund, liegt));
                continue;
            }
            // The checksum says where nothing is sure any more, not where the damage is: what
            // can be read is offered, and the file stays set aside as it is.
            frageText = QStringLiteral("Eine Sicherung einer ungespeicherten Legung ist beschädigt (%1) und wurde "
                                       "beiseitegelegt:\n%2\n\nLesbar ist noch:\r\n\r\nThema: „%3“\r\nStand: %4"
                                       "\r\n\r\nSoll das Lesbare im Editor wiederhergestellt werden? Prüfen Sie den "
                                       "Text dann bitte, bevor Sie ihn speichern.")
                            .arg(grund, liegt, lesbar->thema, legungsname::datumZeitText(lesbar->zeit));
        } else if (fund->nurLesen()) {
            frageText =
                QStringLiteral("Es gibt eine Sicherung einer ungespeicherten Legung, die das Programm nicht "
                               "übernehmen kann (%1):\n%2\n\nThema: „%3“\r\nStand: %4\r\n\r\n"
                               "Sie bleibt, wo sie ist. Soll ihr Text im Editor geöffnet werden?")
                    .arg(fund->nurLesenGrund(), fund->pfad(), lesbar->thema, legungsname::datumZeitText(lesbar->zeit));
        } else {
            frageText = frage(*lesbar);
        }

        const ui::QuestionButtons knoepfe{QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen"),
                                          ui::Answer::Yes};
        const ui::Answer antwort = meldungen.ask(QStringLiteral("Abfrage"), frageText, ui::Answer::Yes, knoepfe);
        if (wirdBeendet()) {
            // Ended while asking (logout): no answer, and the snapshot waits for the next start.
            fund->zurueckgeben();
            return;
        }
        if (antwort == ui::Answer::No) {
            if (fund->inhalt())
                fund->loeschen(); // a damaged one stays set aside, a read-only one where it is
            continue;
        }
        Form_editor* editor = haupt.fensterEditor();
        if (!editor->verwerfenErlaubt() || wirdBeendet()) {
            // The editor holds another unsaved reading the user keeps: this one waits for the next start.
            fund->zurueckgeben();
            continue;
        }
        // Removed only once the editor's own snapshot of it is on disk: should that fail (a full
        // disk), the taken-over file is what keeps the text, and the next start offers it again.
        editor->schnappschussUebernehmen(*lesbar, fund->inhalt() && !fund->nurLesen() ? fund->pfad() : QString());
        haupt.zeigeEditor();
    }
    if (!wirdBeendet())
        unfertigeSpeicherungenAnbieten(haupt);
}

void beimAbbruchSichern(MDIForm1& haupt)
{
    signaleAbfangen([&haupt] {
        if (haupt.hatEditor())
            haupt.fensterEditor()->schnappschuss().zumSchluss();
    });
}
