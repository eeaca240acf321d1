#pragma once

#include "app/MDIForm1.h"
#include "eintragen/Form_karteneintragen.h"
#include "support/Steuerelement.h"
#include "support/Tisch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace testsupport {

// Settings and own spreads of this test alone: a first start with the example spread.
struct EigeneOrdner {
    QTemporaryDir daten;
    QTemporaryDir konfiguration;
    EigeneOrdner()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(daten.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfiguration.path()));
    }
};

// "Karten eintragen" beside the table after a real start-up, opened through its menu entry,
// with the main window active so that the keyboard goes where a user's would.
struct Eintragen {
    EigeneOrdner ordner;
    Tisch tisch;
    MDIForm1* main = nullptr;
    Form_karteneintragen* f = nullptr;

    explicit Eintragen(const std::function<void(TestApp&)>& vorbereiten = {}) : tisch(vorbereiten)
    {
        main = tisch.main;
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        oeffnen();
    }

    void oeffnen()
    {
        steuerelement<QAction>(main, "kartenEintragen")->trigger();
        f = main->fensterKarteneintragen();
        QVERIFY(f);
        QTRY_VERIFY(f->isVisible());
        QTRY_VERIFY(f->isAncestorOf(QApplication::focusWidget()));
    }

    template <class T = QWidget> T* teil(const QString& name) const { return steuerelement<T>(f, name); }
    template <class T = QWidget> T* teil(const char* familie, int n) const { return steuerelement<T>(f, familie, n); }
    QComboBox* wahl() const { return teil<QComboBox>(QStringLiteral("legemusterWahl")); }
    QLineEdit* feld(int n) const { return teil<QLineEdit>("karte", n); }
    QString hinweis(int n) const { return teil<QLabel>("hinweis", n)->text(); }
    QCheckBox* verdeckt(int n) const { return teil<QCheckBox>("verdeckt", n); }
    QCheckBox* umgekehrt(int n) const { return teil<QCheckBox>("umgekehrt", n); }

    // The spread of this name in legemusterWahl, chosen as the keyboard chooses it.
    void waehlen(const QString& name) const
    {
        const int index = wahl()->findText(name);
        QVERIFY2(index >= 0, qPrintable(name));
        wahl()->setCurrentIndex(index);
        QCOMPARE(wahl()->currentText(), name);
    }

    static QWidget* fokus() { return QApplication::focusWidget(); }
    static void taste(Qt::Key k, Qt::KeyboardModifiers umschalt = Qt::NoModifier)
    {
        QTest::keyClick(fokus(), k, umschalt);
    }
    // Text typed into the field with the focus, key by key; "ä" and the like as a German
    // keyboard sends them, a key that brings its text.
    static void tippen(const QString& text)
    {
        for (const QChar z : text) {
            if (z.unicode() < 0x80)
                QTest::keyClick(fokus(), z.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, fokus(), Qt::Key_unknown, QString(z), Qt::NoModifier);
        }
    }
    // Into field n: the focus there, the text typed, then Enter.
    void eintragen(int n, const QString& text) const
    {
        feld(n)->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(fokus(), static_cast<QWidget*>(feld(n)));
        feld(n)->selectAll();
        tippen(text);
        taste(Qt::Key_Return);
    }
};

} // namespace testsupport
