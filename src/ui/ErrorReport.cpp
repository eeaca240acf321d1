#include "ui/ErrorReport.h"

#include <QDir>

namespace ui {

void reportError(MessageBoxes& messages, const AppError& error)
{
    QString text = error.description();
    if (!error.file().isEmpty())
        text += QStringLiteral("\n\n") + QDir::toNativeSeparators(error.file());
    messages.show(MessageBoxes::Icon::Critical, QStringLiteral("velmora"), text);
}

} // namespace ui
