#pragma once

#include <QColor>
#include <QString>

#include <optional>

class RichTextBox;

// The standard looks that a rich-text box gets right after its content was replaced.
struct Praeset {
    std::optional<QString> schrift;
    std::optional<double> groesse; // points
    std::optional<QColor> farbe;
    double einzugLinks; // in the holding window's unit
    double einzugRechts;
};

namespace praesets {
extern const Praeset kartentext;
extern const Praeset willkommen;
extern const Praeset editortext;
extern const Praeset anleitung;
} // namespace praesets

// Formats the whole text through one selection from the caret to the end, then
// collapses the selection at the caret. Attributes the preset leaves open stay as loaded.
void praesetAnwenden(RichTextBox& box, const Praeset& praeset);

// Each standard look applied to the box that shows that kind of text.
namespace Module1 {
void kartentext_formatieren(RichTextBox& box);
// The welcome text also sets the box's size: as high as its window, 430 units wide.
void willkommen_formatieren(RichTextBox& box, double hoehe);
void editortext_formatieren(RichTextBox& box);
void anleitung_formatieren(RichTextBox& box);
} // namespace Module1
