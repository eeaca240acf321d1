// The program's main window with scripted desktop seams, driven line by line over
// stdin, for tests that need the program as a process of its own (to kill it, to start
// it twice). Its state folder is whatever XDG_STATE_HOME says, as for the program.
//
//   velmora_testprogramm <application folder> [ja|nein ...]   answers to the questions, in order
//
// Commands, each answered with "ok" (or the lines of "zustand" and then "ok"):
//   fristen <pause ms> <at most ms>   how soon the editor keeps its snapshot
//   editor | vorlage <pattern> | tippen <text> | thema <text> | speichern | beenden
//   sichern        the snapshot handed to the writer now (answered before it is on disk)
//   gesichert      the snapshot written now (answered once it is on disk, or failed)
//   zustand   editor <0|1> <unsaved 0|1> <theme base64> <RTF base64>, then each question
//             as frage <title> <text> <yes> <no> <default J|N> (base64 each)
#include "app/Anwendung.h"
#include "app/MDIForm1.h"
#include "app/Wiederherstellung.h"
#include "editor/Form_editor.h"
#include "editor/Schnappschuss.h"
#include "support/Editor.h"
#include "support/ScriptedPlatform.h"
#include "support/Steuerelement.h"
#include "table/Form_kartenlegen.h"
#include "ui/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <unistd.h>

using testsupport::editorknopf;
using testsupport::editortext;
using testsupport::steuerelement;
using testsupport::thema;

namespace {

QByteArray b64(const QString& s) { return s.toUtf8().toBase64(); }

void antworten(const QByteArray& zeile)
{
    std::fwrite(zeile.constData(), 1, size_t(zeile.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ausfuehren(MDIForm1& haupt, ScriptedPlatform& seams, const QString& zeile)
{
    const QString befehl = zeile.section(QLatin1Char(' '), 0, 0);
    const QString rest = zeile.section(QLatin1Char(' '), 1);
    if (befehl == QLatin1String("fristen")) {
        haupt.fensterEditor()->schnappschuss().setzeFristen(rest.section(' ', 0, 0).toInt(),
                                                            rest.section(' ', 1, 1).toInt());
    } else if (befehl == QLatin1String("editor")) {
        steuerelement<QAction>(&haupt, "editor")->trigger();
    } else if (befehl == QLatin1String("vorlage")) {
        Form_kartenlegen* tisch = haupt.fensterKartenlegen();
        steuerelement<QRadioButton>(tisch, "Option", rest.toInt())->click();
        steuerelement<QPushButton>(tisch, "Com_editor")->click();
    } else if (befehl == QLatin1String("tippen")) {
        Form_editor* e = haupt.fensterEditor();
        editortext(e)->setFocus();
        QTextCursor c = editortext(e)->textCursor();
        c.movePosition(QTextCursor::End);
        editortext(e)->setTextCursor(c);
        // Key by key as a user types; letters beyond ASCII as the keyboard sends them, with their text.
        for (const QChar c : rest) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(editortext(e), c.toLatin1());
            } else {
                QKeyEvent druck(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QKeyEvent los(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(editortext(e), &druck);
                QApplication::sendEvent(editortext(e), &los);
            }
        }
    } else if (befehl == QLatin1String("thema")) {
        thema(haupt.fensterEditor())->setText(rest);
    } else if (befehl == QLatin1String("sichern")) {
        haupt.fensterEditor()->schnappschuss().jetztSichern();
    } else if (befehl == QLatin1String("gesichert")) {
        haupt.fensterEditor()->schnappschuss().jetztSichern();
        haupt.fensterEditor()->schnappschuss().warten();
    } else if (befehl == QLatin1String("speichern")) {
        editorknopf(haupt.fensterEditor(), "Com_speichern")->click();
    } else if (befehl == QLatin1String("beenden")) {
        seams.messages->answers.push_front(ui::Answer::Yes);
        antworten("ok");
        steuerelement<QAction>(&haupt, "beenden")->trigger();
        return;
    } else if (befehl == QLatin1String("zustand")) {
        if (haupt.hatEditor()) {
            Form_editor* e = haupt.fensterEditor();
            antworten("editor 1 " + QByteArray::number(e->ungespeichert()) + ' ' + b64(thema(e)->text()) + ' '
                      + editortext(e)->textRTF().toBase64());
        } else {
            antworten("editor 0");
        }
        for (const ShownMessage& m : std::as_const(seams.messages->shown)) {
            if (m.question)
                antworten("frage " + b64(m.title) + ' ' + b64(m.text) + ' ' + b64(m.buttons.yes) + ' '
                          + b64(m.buttons.no) + ' ' + (m.standard == ui::Answer::Yes ? "J" : "N"));
            else
                antworten("meldung " + b64(m.title) + ' ' + b64(m.text));
        }
    } else {
        antworten("unbekannt " + zeile.toUtf8());
        return;
    }
    antworten("ok");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    anwendungEinrichten();
    if (argc < 2) {
        std::cerr << "usage: velmora_testprogramm <application folder> [ja|nein ...]\n";
        return 2;
    }
    ScriptedPlatform seams;
    for (int i = 2; i < argc; ++i)
        seams.messages->answers.push_back(QByteArray(argv[i]) == "nein" ? ui::Answer::No : ui::Answer::Yes);
    MDIForm1 haupt(QString::fromLocal8Bit(argv[1]), *seams.platform);
    beimAbbruchSichern(haupt);
    haupt.starten();

    // Queued behind what the start has queued (the offer of left snapshots), so that
    // "bereit" means the start is complete.
    QSocketNotifier eingabe(0, QSocketNotifier::Read);
    eingabe.setEnabled(false);
    QByteArray puffer;
    QObject::connect(&eingabe, &QSocketNotifier::activated, &haupt, [&] {
        char block[4096];
        const ssize_t n = ::read(0, block, sizeof block);
        if (n <= 0) {
            eingabe.setEnabled(false);
            return;
        }
        puffer.append(block, n);
        for (qsizetype ende = puffer.indexOf('\n'); ende >= 0; ende = puffer.indexOf('\n')) {
            const QString zeile = QString::fromUtf8(puffer.left(ende));
            puffer.remove(0, ende + 1);
            ausfuehren(haupt, seams, zeile);
        }
    });
    QTimer::singleShot(0, &haupt, [&] {
        eingabe.setEnabled(true);
        antworten("bereit");
    });
    return app.exec();
}
