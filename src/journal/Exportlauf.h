#pragma once

#include "journal/Form_legungen.h"
#include "journal/Legungsexport.h"

#include <QPointer>
#include <QProgressDialog>

// A running export of the journal: the readings still to come, the PDF so far, and the
// progress dialog with its "Abbrechen".
struct Form_legungen::Exportlauf {
    QString ziel;
    QStringList pfade;
    QStringList titel;
    int naechste = 0;
    Legungsexport pdf;
    QPointer<QProgressDialog> fortschritt;
    bool abgebrochen = false; // "Abbrechen", Escape or the dialog's close box
};
