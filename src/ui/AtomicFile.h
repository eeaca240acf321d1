#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QString>

namespace ui {

// Who may read a file written here. OwnerOnly for what holds the user's unsaved
// words; Everyone leaves it to the user's umask, as any editor does.
enum class FileReaders { Everyone, OwnerOnly };

// Writes the bytes to a new file beside the target, syncs it to the disk, renames it
// over the target and syncs the folder, so that the target is always either the old
// file or the new one whole, even after a power cut. The folder must exist. On failure
// nothing is left behind and the target is untouched; the failure's message says why in
// German (never the system's English), its file is the target.
//
// The new file is called "<target>.~" and five letters or digits until the rename.
Result<> writeAtomically(const QString& path, const QByteArray& bytes, FileReaders readers = FileReaders::Everyone);

// Writes the bytes to a file that must not exist yet and syncs it to the disk: for a file
// inside a folder that is itself made whole elsewhere and renamed into place at the end,
// where a rename per file would only cost time. On failure the file is removed again; the
// failure's message says why in German, its file is the path.
Result<> writeNewFile(const QString& path, const QByteArray& bytes);

// How many characters (ASCII, one byte each) the new file's name has beyond the target's:
// a target's name must leave this much room below the file system's limit.
int unfinishedWriteSuffixLength();

// For tests only: the device that the bytes go to instead of the new file (in both functions) (an empty name:
// the new file, as always). With "/dev/full" every write fails as on a full disk, with the
// kernel's own error, without filling one.
void setWriteDeviceForTests(const QByteArray& device);

// The target's name when a file name is one that writeAtomically gives its new file
// before the rename (what a crash in between leaves behind), otherwise empty.
QString targetOfUnfinishedWrite(const QString& fileName);

// Why a file could not be written, for the user to read: a German sentence for a system error number.
QString writeErrorText(int errorNumber);

} // namespace ui
