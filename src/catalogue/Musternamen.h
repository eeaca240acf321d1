#pragma once

#include "catalogue/Legemuster.h"

#include <QString>

// What a spread is called where the program names it (the journal, "Karten eintragen").
namespace legemuster {

// The caption of built-in pattern n as its button shows it: the last line of its caption
// file, trimmed; empty when the file cannot be read or its last line is empty.
QString beschriftung(const QString& anwendungsordner, int n);

// An own spread's name, a built-in pattern's caption.
QString name(const QString& anwendungsordner, const Muster& muster);

} // namespace legemuster
