/*
 * Lays a Failure out as one critical message box, its detail passed apart from the main text.
 */
#include "ui/ErrorReport.h"

#include <QDir>

namespace ui {

void reportError(MessageBoxes& messages, const Failure& failure)
{
    QString text = failure.message;
    // Without a file the message stands alone, with no blank line after it.
    if (!failure.file.isEmpty())
        text += QStringLiteral("\n\n") + QDir::toNativeSeparators(failure.file);
    messages.show(MessageBoxes::Icon::Critical, QStringLiteral("velmora"), text, failure.detail);
}

} // namespace ui
