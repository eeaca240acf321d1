#pragma once

#include "ui/Result.h"

class Form_tarotkarte;

namespace Module1 {
// Shows card N in the viewer: its large image, then its text in the card-text format.
// A reversed card shows its image turned by half a turn and "(umgekehrt)" after its
// title; its text is the same. A failed load ends it at that step and is the result;
// what was done before stays.
ui::Result<> karte_zeigen(Form_tarotkarte& viewer, int kartennummer, bool umgekehrt = false);
} // namespace Module1
