#pragma once

#include <QString>
#include <QStringView>

namespace rtf::detail {

// The target of a HYPERLINK field's instruction: the address, with "#anchor" for a \l
// switch; empty for any other field or an instruction without a target.
QString hyperlinkTarget(QStringView instruction);

} // namespace rtf::detail
