#pragma once

#include <QString>

class MDIForm1;

namespace Module1 {
// The eleven lines of the welcome text, joined by CR LF, without a final line end.
QString willkommenstext();
// Puts the welcome text into the viewer's text box as plain text.
void willkommen_anzeigen(MDIForm1& haupt);
} // namespace Module1
