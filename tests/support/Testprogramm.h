/*
 * Starts the test program as a child process and exchanges lines with it: a command goes to its
 * stdin, and what it prints up to an end marker is the reply. The constructor waits for "bereit",
 * befehl collects a reply up to "ok", and zustand decodes such a reply into the editor's state and
 * the questions shown. Replies carry no tag, so each must be read before the next command is sent.
 */
#pragma once

// The program as a process of its own (tests/testprogramm), driven line by line over its
// stdin: for the tests that kill it, signal it or start it twice.
#include "support/TestApp.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

#ifndef VELMORA_TESTPROGRAMM
#error "VELMORA_TESTPROGRAMM names the test program's executable"
#endif

struct Frage {
    QString titel, text, ja, nein;
    bool jaVorgewaehlt;
};

struct Zustand {
    bool editor = false;
    bool ungespeichert = false;
    QString thema;
    QByteArray rtf;
    QList<Frage> fragen;
};

// Its state folder and home are the test's.
class Programm {
public:
    Programm(const TestApp& app, const QString& home, const QStringList& antworten = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_STATE_HOME"), app.stateFolder());
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        prozess.setProcessEnvironment(env);
        prozess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        prozess.start(QStringLiteral(VELMORA_TESTPROGRAMM), QStringList{app.folder()} + antworten);
        // A failed start only leaves this false, so a test checks it before sending commands.
        bereit = prozess.waitForStarted() && zeilenBis("bereit").has_value();
    }
    ~Programm()
    {
        if (prozess.state() != QProcess::NotRunning) {
            prozess.kill();
            prozess.waitForFinished();
        }
    }

    // Sends a command and returns what came before its "ok".
    std::optional<QList<QByteArray>> befehl(const QString& zeile)
    {
        prozess.write(zeile.toUtf8() + '\n');
        // For "beenden" the "ok" comes before the quit action runs, so a value here does not mean
        // the child has exited.
        return zeilenBis("ok");
    }

    std::optional<Zustand> zustand()
    {
        const auto zeilen = befehl(QStringLiteral("zustand"));
        if (!zeilen || zeilen->isEmpty())
            return std::nullopt;
        Zustand z;
        auto text = [](const QByteArray& b) { return QString::fromUtf8(QByteArray::fromBase64(b)); };
        for (const QByteArray& zeile : *zeilen) {
            // Empty parts are kept, so an empty theme does not shift the fields: "editor 1 0
            // QQ==" gives "" at 3 and "QQ==" at 4.
            const QList<QByteArray> t = zeile.split(' ');
            if (t.first() == "editor" && t.value(1) == "1") {
                z.editor = true;
                z.ungespeichert = t.value(2) == "1";
                z.thema = text(t.value(3));
                z.rtf = QByteArray::fromBase64(t.value(4));
            } else if (t.first() == "frage") {
                z.fragen.append(
                    {text(t.value(1)), text(t.value(2)), text(t.value(3)), text(t.value(4)), t.value(5) == "J"});
            }
        }
        return z;
    }

    QProcess prozess;
    bool bereit = false;

private:
    // Gives nullopt, dropping the lines gathered, when the child ends or stays silent for 120
    // seconds; the limit restarts with each wait.
    std::optional<QList<QByteArray>> zeilenBis(const QByteArray& ende)
    {
        QList<QByteArray> zeilen;
        for (;;) {
            // Buffered lines are used up before waiting, since waitForReadyRead reports only new
            // data and an "ok" already received would go unseen.
            while (prozess.canReadLine()) {
                const QByteArray zeile = prozess.readLine().chopped(1);
                if (zeile == ende)
                    return zeilen;
                zeilen.append(zeile);
            }
            // Waits for the child's answer, however busy the machine.
            if (!prozess.waitForReadyRead(120'000))
                return std::nullopt;
        }
    }
};
