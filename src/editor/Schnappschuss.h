#pragma once

#include "ui/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;
class QTimer;

// Snapshots of a reading that has not been saved yet: written now and then while the
// user types, so that a crash, a kill or a power cut costs seconds of typing at most.
// They live in the user's state folder, one file per running program, whose name says
// which program wrote it; the next start offers those of programs that no longer run.
namespace schnappschuss {

// The state folder (ui::stateFolder) with a separator at the end.
QString ordner();

// A running program, told apart from any other: the boot, the process id, and the
// moment the process started (a process id is reused, this triple is not).
struct Besitzer {
    QString boot;
    qint64 pid = 0;
    quint64 start = 0;
    bool operator==(const Besitzer&) const = default;
};
Besitzer dieserProzess();
bool laeuft(const Besitzer& besitzer);

// "sicherung_<boot>_<pid>_<start>.schnappschuss"; with a number, a snapshot this
// program took over from one that no longer runs.
QString dateiname(const Besitzer& besitzer, int nummer = 0);
std::optional<Besitzer> besitzerAusName(const QString& dateiname);
inline QString endung() { return QStringLiteral(".schnappschuss"); }

struct Inhalt {
    QString thema;
    QByteArray rtf;
    QDateTime zeit;
    Besitzer besitzer;
    bool operator==(const Inhalt&) const = default;
};

// The file's bytes: a short header with a checksum, then the RTF unchanged.
QByteArray verpacken(const Inhalt& inhalt);
// The content, or nullopt with a German reason when the bytes are cut short or garbled.
std::optional<Inhalt> auspacken(const QByteArray& bytes, QString* grund = nullptr);
// What is still readable of a snapshot that auspacken refuses: the moment and theme of its
// header and the text from its "{\rtf" on, as far as it goes. Nullopt when there is no such text
// or no moment. The text may hold the damage; before it, it is the user's own.
std::optional<Inhalt> lesbarerTeil(const QByteArray& bytes);

// Creates the folder when needed and writes the snapshot atomically (ui::writeAtomically),
// readable by the user alone, so that the target is always either the old or the new
// snapshot whole. The failure's message is the German reason.
ui::Result<> schreiben(const QString& pfad, const QByteArray& bytes);

// The content of a snapshot file, or the German reason it cannot be used: unreadable,
// larger than any reading the editor loads, cut short or garbled.
ui::Result<Inhalt> lesen(const QString& pfad);

// The snapshots in the folder whose programs no longer run, newest first. A write of such a
// program that was cut off before its rename has left the new snapshot under a temporary name:
// when it is whole and newer, it takes its place, as the rename would have; a torn one beside a
// whole older snapshot goes; a torn one alone is offered for what it still holds.
QStringList verwaiste(const QString& ordner);

// A snapshot that a program which no longer runs left behind, taken over by this one: it
// now lies under this program's name, so that a second program starting at the same
// moment cannot offer it too, and should this one die meanwhile, the next start offers it.
class Fund {
public:
    const ui::Result<Inhalt>& inhalt() const { return inhalt_; }
    // Of a damaged snapshot: what can still be read (see lesbarerTeil).
    std::optional<Inhalt> lesbar() const;
    QString pfad() const { return pfad_; }
    // The folder refused the take-over (read-only): the file stays where it is, may be read,
    // and is neither set aside nor removed; nurLesenGrund() says why in German.
    bool nurLesen() const { return !nurLesenGrund_.isEmpty(); }
    QString nurLesenGrund() const { return nurLesenGrund_; }

    // Damaged: sets it aside as "<old name>.defekt", where no start offers it again.
    // Returns where it lies now (still under this program's name if that failed).
    QString beiseitelegen() const;
    // Not wanted now: back under its old name, for the next start.
    void zurueckgeben() const;
    // Discarded: gone. A restored one goes only once its text is safe elsewhere
    // (Schnappschuss::ersetzt).
    void loeschen() const;

private:
    friend class VerwaisteSicherungen;
    Fund(QString herkunft, QString pfad, QString nurLesenGrund = {});

    QString herkunft_; // where the program that wrote it left it
    QString pfad_;     // under this program's name
    QString nurLesenGrund_;
    ui::Result<Inhalt> inhalt_;
};

// The orphaned snapshots of a folder, taken over one at a time, newest first: each is taken
// only when the one before has been dealt with.
class VerwaisteSicherungen {
public:
    explicit VerwaisteSicherungen(QString ordner = schnappschuss::ordner());
    // The next snapshot taken over, or nullopt when none is left.
    std::optional<Fund> naechster();

private:
    QString ordner_;
    QStringList pfade_;
    Besitzer ich_;
    int nummer_ = 0;
};

} // namespace schnappschuss

// Keeps the snapshot of one editor's reading: at most `pause` after typing stopped and
// at least every `hoechstens` while typing goes on, the writing done off the window's
// thread. The file goes when the reading is saved or discarded, and with this object.
// A write that fails is tried again after the next pause, typing or not.
class Schnappschuss : public QObject {
public:
    // lesen: the reading as it stands, nothing when it holds no unsaved changes (any more);
    // zustand: a write failed (the German reason), or with an empty reason: the reading is
    // safe on disk again after a failure. Called on the window's thread, only on a change.
    Schnappschuss(std::function<std::optional<schnappschuss::Inhalt>()> lesen,
                  std::function<void(const QString&)> zustand, QObject* parent = nullptr);
    ~Schnappschuss() override;

    // The reading changed and is unsaved.
    void geaendert();
    // The reading is saved or discarded: no snapshot any more.
    void verwerfen();
    // Writes the snapshot at once (after a restore, so that it is safe again right away).
    void jetztSichern();
    // Waits until every write and removal handed to the writer is done, and reports its outcome.
    void warten();
    // Another file that holds this reading (a snapshot taken over at the start): removed once
    // a snapshot of this one is on disk, or the reading is saved or let go; not before.
    void ersetzt(const QString& pfad);
    // The program is told to end (logout, shutdown): the reading as it stands is written now,
    // and the snapshot stays for the next start instead of going with this object.
    void zumSchluss();
    // Whether the last write failed and no later one has succeeded.
    bool gestoert() const { return gestoert_; }

    void setzeFristen(int pauseMs, int hoechstensMs);
    QString datei() const { return datei_; }

private:
    void sichern();
    void ergebnis(const QString& grund, const QStringList& ersetzt);

    std::function<std::optional<schnappschuss::Inhalt>()> lesen_;
    std::function<void(const QString&)> zustand_;
    QString datei_;
    QTimer* pause_ = nullptr;
    QTimer* hoechstens_ = nullptr;
    std::unique_ptr<QThreadPool> schreiber_;
    QStringList ersetzt_;
    bool offen_ = false; // a snapshot is due or on disk
    bool gestoert_ = false;
    bool behalten_ = false;
};
