#pragma once

// The program after a real start-up, kept between the runs of a benchmark. It is
// made on first use and must be destroyed (beenden) while the application exists.
#include "app/MDIForm1.h"
#include "support/TestApp.h"
#include "table/Form_kartenlegen.h"

#include <QTest>

#include <memory>

struct LaufendesProgramm {
    TestApp app;
    MDIForm1* main;
    Form_kartenlegen* tisch;
    LaufendesProgramm()
    {
        main = &app.start();
        // The offscreen screen is smaller than the layout: room for viewer and table.
        if (!app.placeMain(QRect(0, 0, 1700, 950)))
            qFatal("the main window does not keep its bounds");
        tisch = main->fensterKartenlegen();
        (void)QTest::qWaitForWindowExposed(tisch);
    }

    static LaufendesProgramm& holen()
    {
        if (!instanz())
            instanz() = std::make_unique<LaufendesProgramm>();
        return *instanz();
    }
    static void beenden() { instanz().reset(); }

private:
    static std::unique_ptr<LaufendesProgramm>& instanz()
    {
        static std::unique_ptr<LaufendesProgramm> p;
        return p;
    }
};
