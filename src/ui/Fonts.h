#pragma once

#include <QFont>

namespace ui {

// Every window sets its captions and texts in Arial, in points, plain or bold.
inline QFont arial(double points, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace ui
