#pragma once

#include "editor/Form_editor.h"
#include "support/Steuerelement.h"
#include "ui/RichTextBox.h"

#include <QLineEdit>
#include <QPushButton>

namespace testsupport {

// The editor's controls that nearly every test of a reading touches, by their objectNames.
inline RichTextBox* editortext(const Form_editor* editor)
{
    return steuerelement<RichTextBox>(editor, QStringLiteral("editortext"));
}
inline QLineEdit* thema(const Form_editor* editor) { return steuerelement<QLineEdit>(editor, QStringLiteral("thema")); }
// One of its buttons: Com_einfuegen, Com_datum, Com_drucken, Com_thema, Com_laden, Com_speichern or
// Command3 (BEENDEN).
inline QPushButton* editorknopf(const Form_editor* editor, const char* name)
{
    return steuerelement<QPushButton>(editor, QString::fromLatin1(name));
}

} // namespace testsupport
