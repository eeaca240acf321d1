#pragma once

#include "ui/Result.h"

#include <QDateTime>
#include <QString>

class QPrinter;

namespace legung {

// Prints a reading's plain text on a printer already set up: an empty line, the
// text in Arial 10 pt indented on both sides by 2 twips per millimetre of the
// printable width, and an empty line. Works on a copy, so the caller's text and
// formatting stay as they are. A printer that cannot start or continue the job
// fails the printout; the job is then discarded.
ui::Result<> textDrucken(QPrinter& drucker, const QString& text);

// The indent on either side for a printable width, in twips.
double druckeinzugTwips(double druckbreiteMillimeter);

// The folder that printouts and exports are offered in: the desktop's documents folder
// (user-dirs.dirs), the home folder when there is none.
QString dokumenteOrdner();

// Where a printout to a PDF file goes unless the user says otherwise: the user's
// documents folder (the home folder when there is none), under a name from the theme,
// the date and the time, e.g. "legung_Beruf   Liebe _09.01.2020 - 14.05.pdf".
QString pdfVorschlag(const QString& thema, const QDateTime& zeitpunkt);

} // namespace legung
