#include "app/Wiederherstellung.h"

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
        if (!fund->inhalt()) {
            const QString liegt = fund->beiseitelegen();
            meldungen.show(ui::MessageBoxes::Icon::Critical, QStringLiteral("velmora"),
                           QStringLiteral("Eine Sicherung einer ungespeicherten Legung ist beschädigt (%1) "
                                          "und wurde beiseitegelegt:\n%2")
                               .arg(fund->inhalt().failure().message, liegt));
            continue;
        }
        const schnappschuss::Inhalt& inhalt = *fund->inhalt();

        const ui::QuestionButtons knoepfe{QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen"),
                                          ui::Answer::Yes};
        if (meldungen.ask(QStringLiteral("Abfrage"), frage(inhalt), ui::Answer::Yes, knoepfe) == ui::Answer::No) {
            fund->loeschen();
            continue;
        }
        Form_editor* editor = haupt.fensterEditor();
        if (!editor->verwerfenErlaubt()) {
            // The editor holds another unsaved reading the user keeps: this one waits for the next start.
            fund->zurueckgeben();
            continue;
        }
        editor->schnappschussUebernehmen(inhalt);
        haupt.zeigeEditor();
        fund->loeschen();
    }
}
