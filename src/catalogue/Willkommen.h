#pragma once

#include <QString>

namespace Module1 {
// The eleven lines of the welcome text, joined by CR LF, without a final line end.
QString willkommenstext();
} // namespace Module1
