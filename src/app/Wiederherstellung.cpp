#include "app/Wiederherstellung.h"

#include "app/Anwendung.h"
#include "app/MDIForm1.h"
#include "catalogue/Legungsname.h"
#include "editor/Form_editor.h"
#include "editor/Schnappschuss.h"
#include "ui/Platform.h"

namespace {

QString frage(const schnappschuss::Inhalt& inhalt)
{
    return QStringLiteral("Das Programm wurde zuletzt beendet, ohne dass die Legung im Editor gespeichert war. "
                          "Sie wurde gesichert:\r\n\r\nThema: „%1“\r\nStand: %2\r\n\r\n"
                          "Soll sie im Editor wiederhergestellt werden?")
        .arg(inhalt.thema, legungsname::datumZeitText(inhalt.zeit));
}

} // namespace

void schnappschuesseAnbieten(MDIForm1& haupt)
{
    ui::MessageBoxes& meldungen = *haupt.plattform().messages;
    schnappschuss::VerwaisteSicherungen verwaiste;
    while (const std::optional<schnappschuss::Fund> fund = verwaiste.naechster()) {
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
        if (meldungen.ask(QStringLiteral("Abfrage"), frageText, ui::Answer::Yes, knoepfe) == ui::Answer::No) {
            if (fund->inhalt())
                fund->loeschen(); // a damaged one stays set aside, a read-only one where it is
            continue;
        }
        Form_editor* editor = haupt.fensterEditor();
        if (!editor->verwerfenErlaubt()) {
            // The editor holds another unsaved reading the user keeps: this one waits for the next start.
            fund->zurueckgeben();
            continue;
        }
        // Removed only once the editor's own snapshot of it is on disk: should that fail (a full
        // disk), the taken-over file is what keeps the text, and the next start offers it again.
        editor->schnappschussUebernehmen(*lesbar, fund->inhalt() && !fund->nurLesen() ? fund->pfad() : QString());
        haupt.zeigeEditor();
    }
}

void beimAbbruchSichern(MDIForm1& haupt)
{
    signaleAbfangen([&haupt] {
        if (haupt.hatEditor())
            haupt.fensterEditor()->schnappschuss().zumSchluss();
    });
}
