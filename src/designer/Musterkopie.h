#pragma once

#include "catalogue/Legemuster.h"
#include "ui/Result.h"

#include <QString>

// A built-in pattern as the start of an own spread: its places and numbers, its caption
// as the name, the plain text of its legend as the description and of its template file
// as the template, all from the data folder as the table shows them.
namespace musterkopie {

ui::Result<legemuster::Muster> ausEingebautem(const QString& anwendungsordner, int n);

// The plain text of a data file, RTF or plain text, as a rich-text box would show it.
ui::Result<QString> klartext(const QString& pfad);

} // namespace musterkopie
