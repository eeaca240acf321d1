#pragma once

#include <QList>
#include <QString>

namespace rtf {

// A custom document property ({\*\userprops}), its value as text. What a property
// means is the business of whoever asks for it; the codec only carries it.
struct DocumentProperty {
    QString name;
    QString value;
    friend bool operator==(const DocumentProperty&, const DocumentProperty&) = default;
};
using DocumentProperties = QList<DocumentProperty>;

} // namespace rtf
