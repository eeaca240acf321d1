#pragma once

#include "catalogue/Legemuster.h"
#include "rtf/DocumentProperties.h"
#include "ui/Result.h"

#include <QByteArray>

// An own spread as bytes: the JSON of its file (one spread per file, with a format
// version) and the same definition inside a reading, cut into custom document properties
// of at most 255 characters each, as Word keeps them. Both ways refuse a definition that
// breaks the model's rules; nothing is ever read half.
namespace legemusterformat {

inline constexpr int version = 1;
inline constexpr char kennung[] = "velmora-legemuster"; // the file's "format"

// The file's content: indented JSON in UTF-8.
QByteArray alsDatei(const legemuster::Muster& muster);

// A spread file's bytes. The failure's message is "Legemuster nicht lesbar", its detail
// the reason in German; a file over 64 KB is refused before it is parsed.
ui::Result<legemuster::Muster> lesen(const QByteArray& bytes);

// The definition inside a reading: "Velmora-Legemuster-Definition-1", "-2", … in order.
inline constexpr char16_t eigenschaftDefinition[] = u"Velmora-Legemuster-Definition";
inline constexpr qsizetype hoechsteWertlaenge = 255;

// The properties that carry the spread: compact JSON cut into pieces of at most 255
// characters, never inside a character and never beside a blank, so that a program that
// trims values cannot change them.
rtf::DocumentProperties alsEigenschaften(const legemuster::Muster& muster);

// Whether the properties carry a definition at all.
bool hatDefinition(const rtf::DocumentProperties& eigenschaften);

// The spread the properties carry, under the same rules as a file.
ui::Result<legemuster::Muster> ausEigenschaften(const rtf::DocumentProperties& eigenschaften);

} // namespace legemusterformat
