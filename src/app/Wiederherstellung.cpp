#include "app/Wiederherstellung.h"

#include "app/MDIForm1.h"
#include "catalogue/Legungsname.h"
#include "editor/Form_editor.h"
#include "editor/Schnappschuss.h"
#include "ui/Platform.h"
#include "ui/RichTextBox.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Larger than any reading the editor loads, with room for the header.
constexpr qint64 groessteSicherung = RichTextBox::maxFileSize + 64 * 1024;

bool umbenennen(const QString& von, const QString& nach)
{
    // rename(2): only one of two programs starting at once can take the file.
    return std::rename(QFile::encodeName(von).constData(), QFile::encodeName(nach).constData()) == 0;
}

std::optional<schnappschuss::Inhalt> lesen(const QString& pfad, QString& grund)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        grund = datei.errorString();
        return std::nullopt;
    }
    if (datei.size() > groessteSicherung) {
        grund = QStringLiteral("die Datei ist zu groß");
        return std::nullopt;
    }
    return schnappschuss::auspacken(datei.readAll(), &grund);
}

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
    const QString ordner = schnappschuss::ordner();
    const schnappschuss::Besitzer ich = schnappschuss::dieserProzess();
    int nummer = 0;
    for (const QString& pfad : schnappschuss::verwaiste(ordner)) {
        // Taken over under this program's name first: a second program starting at the same
        // moment cannot offer it too, and should this one die meanwhile, the next start offers it.
        QString uebernommen;
        do
            uebernommen = ordner + schnappschuss::dateiname(ich, ++nummer);
        while (QFileInfo::exists(uebernommen));
        if (!umbenennen(pfad, uebernommen))
            continue;

        QString grund;
        const std::optional<schnappschuss::Inhalt> inhalt = lesen(uebernommen, grund);
        if (!inhalt) {
            const QString beiseite = pfad + QStringLiteral(".defekt");
            const bool weg = umbenennen(uebernommen, beiseite);
            meldungen.show(ui::MessageBoxes::Icon::Critical, QStringLiteral("velmora"),
                           QStringLiteral("Eine Sicherung einer ungespeicherten Legung ist beschädigt (%1) "
                                          "und wurde beiseitegelegt:\n%2")
                               .arg(grund, weg ? beiseite : uebernommen));
            continue;
        }

        const ui::QuestionButtons knoepfe{QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen"),
                                          ui::Answer::Yes};
        if (meldungen.ask(QStringLiteral("Abfrage"), frage(*inhalt), ui::Answer::Yes, knoepfe) == ui::Answer::No) {
            QFile::remove(uebernommen);
            continue;
        }
        Form_editor* editor = haupt.fensterEditor();
        if (!editor->verwerfenErlaubt()) {
            // The editor holds another unsaved reading the user keeps: this one waits for the next start.
            umbenennen(uebernommen, pfad);
            continue;
        }
        editor->schnappschussUebernehmen(*inhalt);
        haupt.zeigeEditor();
        QFile::remove(uebernommen);
    }
}
