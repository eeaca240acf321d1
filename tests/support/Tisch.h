#pragma once

#include "app/MDIForm1.h"
#include "support/Steuerelement.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"
#include "table/Tischkarte.h"
#include "ui/PictureBox.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <functional>

namespace testsupport {

inline QImage bild(const QString& datei) { return QImage(datei).convertToFormat(QImage::Format_ARGB32); }
inline QImage bild(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); }

// Card n of the table, Pic1 … Pic78, found by its objectName.
inline Tischkarte* tischkarte(const QObject* tisch, int n) { return steuerelement<Tischkarte>(tisch, "Pic", n); }

// The table after a real start-up, in a main window with room for the viewer and
// the table side by side. A test program adds the helpers only it needs.
struct Tisch {
    TestApp app;
    MDIForm1* main = nullptr;
    Form_kartenlegen* t = nullptr;

    // vorbereiten runs on the application folder before the start-up.
    explicit Tisch(const std::function<void(TestApp&)>& vorbereiten = {})
    {
        if (vorbereiten)
            vorbereiten(app);
        starten();
    }
    Tisch(const Tisch&) = delete;
    Tisch& operator=(const Tisch&) = delete;

    // Mouse input goes in at the main window, so that Qt's own routing (the grab,
    // the double-click, the widget under the pointer) is part of what is tested.
    QPoint imFenster(QPoint tischPx) const { return t->mapTo(main, tischPx); }
    QWindow* fenster() const { return main->windowHandle(); }
    void druecken(QPoint p) { QTest::mousePress(fenster(), Qt::LeftButton, {}, imFenster(p)); }
    void bewegen(QPoint p) { QTest::mouseMove(fenster(), imFenster(p)); }
    void loslassen(QPoint p) { QTest::mouseRelease(fenster(), Qt::LeftButton, {}, imFenster(p)); }
    void ziehen(QPoint von, QPoint nach)
    {
        druecken(von);
        bewegen((von + nach) / 2);
        bewegen(nach);
        loslassen(nach);
    }
    void doppelklick(QPoint p) { QTest::mouseDClick(fenster(), Qt::LeftButton, {}, imFenster(p)); }
    void waehlen(int muster)
    {
        QTest::mouseClick(steuerelement<QRadioButton>(t, "Option", muster), Qt::LeftButton, {}, QPoint(6, 8));
    }

    QPoint mitte(int n) const { return tischkarte(t, n)->geometry().center(); }
    QPoint mitteVon(const QWidget* w) const { return w->mapTo(t, w->rect().center()); }
    QPointF ort(int n) const { return {tischkarte(t, n)->leftTwips(), tischkarte(t, n)->topTwips()}; }
    QString pfad(const QString& rel) const { return app.path(rel); }
    bool zeigtRueckseite(int n) const
    {
        return bild(tischkarte(t, n)->picture()) == bild(pfad("kartens/rueckseite.gif"));
    }

private:
    void starten()
    {
        main = &app.start();
        // The offscreen screen is smaller than the program's layout. The tests act
        // on these bounds, so they must hold before anything else happens.
        QVERIFY(app.placeMain(QRect(0, 0, 1700, 950)));
        t = main->fensterKartenlegen();
        QVERIFY(QTest::qWaitForWindowExposed(t));
    }
};

} // namespace testsupport
