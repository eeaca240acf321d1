#pragma once

#include "app/MDIForm1.h"
#include "journal/Form_legungen.h"
#include "journal/Legungsdatei.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTreeView>

namespace testsupport {

// The journal on an application folder, opened through its menu entry and filled. A test
// program adds the helpers only it needs.
struct Journal {
    TestApp app;
    MDIForm1* main = nullptr;
    Form_legungen* j = nullptr;

    void schreiben(const QString& name, const QByteArray& inhalt) const
    {
        app.writeFile(QStringLiteral("legungen/") + name, inhalt);
    }

    void oeffnen()
    {
        if (!main)
            main = &app.start();
        steuerelement<QAction>(main, "legungen")->trigger();
        j = main->fensterLegungen();
        QVERIFY(j);
        QTRY_VERIFY_WITH_TIMEOUT(!j->liestNoch(), 30000);
    }

    // The window's controls by their objectNames.
    template <class T = QWidget> T* teil(const char* name) const
    {
        return steuerelement<T>(j, QString::fromLatin1(name));
    }
    QTreeView* liste() const { return teil<QTreeView>("liste"); }

    QAbstractItemModel* modell() const { return liste()->model(); }
    int zeilen() const { return modell()->rowCount(); }
    QString zelle(int zeile, int spalte) const { return modell()->index(zeile, spalte).data().toString(); }
    QStringList themen() const
    {
        QStringList t;
        for (int z = 0; z < zeilen(); ++z)
            t << zelle(z, 1);
        return t;
    }
    int zeileVon(const QString& thema) const { return int(themen().indexOf(thema)); }

    // As the user does it: a click on the row, with Ctrl or Shift held to add to the
    // selection. A plain click makes that reading the selected one.
    void waehlen(const QString& thema, Qt::KeyboardModifiers tasten = {}) const
    {
        const int z = zeileVon(thema);
        QVERIFY2(z >= 0, qPrintable(thema));
        const QModelIndex zeile = modell()->index(z, 1);
        liste()->scrollTo(zeile);
        QTest::mouseClick(liste()->viewport(), Qt::LeftButton, tasten, liste()->visualRect(zeile).center());
        if (tasten == Qt::NoModifier) {
            QVERIFY(j->ausgewaehlt());
            QCOMPARE(j->ausgewaehlt()->thema, thema);
        }
    }

    void suchen(const QString& text) const
    {
        teil<QLineEdit>("suche")->clear();
        QTest::keyClicks(teil<QLineEdit>("suche"), text);
    }
};

} // namespace testsupport
