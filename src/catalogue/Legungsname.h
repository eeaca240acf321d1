#pragma once

#include "ui/RichTextBox.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A saved reading's file name, "legung_<Thema>_<TT.MM.JJJJ> - <hh:mm>.rtf": the editor
// builds it when it saves, the journal reads theme and moment back from it, and both
// find readings by the same pattern. Plain functions, free of widgets.
namespace legungsname {

// What the file-open dialog and the journal list: the readings this program saves.
inline QString dateimuster() { return QStringLiteral("*legung*.rtf"); }

// The largest reading the program reads: the same as every text box loads.
inline constexpr qint64 groessteDatei = RichTextBox::maxFileSize;
inline constexpr qint64 groessteDateiMB = groessteDatei / (1024 * 1024);

// "dd.mm.yyyy - hh:mm" on the 24-hour clock, always 18 characters.
QString datumZeitText(const QDateTime& zeitpunkt);

// The theme with each of ? ! & % § / ( ) * and each control character (U+0000 to
// U+001F) turned into one blank; nothing else changes, not even the length.
QString themaBereinigen(const QString& thema);

// "legung_" + sanitised theme + "_" + date and time + ".rtf".
QString dateinameBilden(const QString& bereinigtesThema, const QDateTime& zeitpunkt);

// The longest name a reading may have, in bytes of UTF-8: what the file system takes (255)
// less what ui::writeAtomically adds to the new file's name until it is complete.
int groessterName();

// The theme as long as dateinameBilden can take it: cut at the end of a whole character
// (never inside a letter with its accents or an emoji) so that the name fits into
// groessterName() bytes. A theme that fits comes back unchanged.
QString themaKuerzen(const QString& bereinigtesThema);

// The same name for a folder that refuses ":" in a name (FAT and exFAT sticks, Windows
// shares): "." in its place, so that prefix, order and ".rtf" stay.
QString ohneDoppelpunkt(const QString& dateiname);

// Theme and moment from a name as dateinameBilden or ohneDoppelpunkt make it; nullopt
// for any other name or an impossible date or time.
struct Name {
    QString thema;
    QDateTime zeitpunkt;
};
std::optional<Name> lesen(const QString& dateiname);

} // namespace legungsname
