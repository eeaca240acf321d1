// The floor that start-up is measured against: a bare Qt program with the same
// widget load as the program's first window, and nothing of ours. A maximised main
// window with nine menus (the first five with the 78 card entries) and a workspace
// holding a large picture, a text box with a page of text and 78 small pictures
// that share one pixmap. It reads its pictures from the application folder given
// as its only argument, as the program does, taking the files at twice the pixels
// on a high-resolution screen.
//
//   boden <application folder>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QTextEdit>

namespace {

QPixmap bild(const QString& ordner, const QString& name, qreal verhaeltnis)
{
    if (verhaeltnis > 1) {
        QPixmap scharf(ordner + u'/' + name + QStringLiteral("@2x.gif"));
        if (!scharf.isNull()) {
            scharf.setDevicePixelRatio(2);
            return scharf;
        }
    }
    return QPixmap(ordner + u'/' + name + QStringLiteral(".gif"));
}

QString seiteText()
{
    const QString absatz = QStringLiteral(
        "Ein Absatz von gewöhnlicher Länge, wie ihn ein Programm beim Start in ein Textfeld schreibt: "
        "einige Sätze ohne besondere Formatierung, die umbrochen werden müssen und das Feld zu einem "
        "guten Teil füllen, damit Textsatz und Zeichnen so viel zu tun haben wie in einem echten Fenster.");
    QStringList seite;
    for (int i = 0; i < 6; ++i)
        seite << absatz;
    return seite.join(QStringLiteral("\n\n"));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString ordner = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    const qreal verhaeltnis = app.devicePixelRatio();

    QMainWindow fenster;
    fenster.setWindowTitle(QStringLiteral("Boden"));
    auto* bereich = new QMdiArea(&fenster);
    fenster.setCentralWidget(bereich);

    const int eintraege[] = {22, 14, 14, 14, 14};
    int karte = 0;
    for (int m = 0; m < 9; ++m) {
        QMenu* menu = fenster.menuBar()->addMenu(QStringLiteral("Menü %1").arg(m + 1));
        for (int i = 0; m < 5 && i < eintraege[m]; ++i)
            menu->addAction(QStringLiteral("Karte %1").arg(++karte));
    }

    auto* links = new QWidget;
    links->setAutoFillBackground(true);
    auto* gross = new QLabel(links);
    gross->setGeometry(24, 8, 250, 389);
    gross->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gross->setPixmap(bild(ordner, QStringLiteral("karten/karte1"), verhaeltnis));
    auto* text = new QTextEdit(links);
    text->setGeometry(296, 0, 430, 766);
    text->setPlainText(seiteText());
    // The widgets have no layout, so the frames are given their size.
    QMdiSubWindow* linksRahmen = bereich->addSubWindow(links, Qt::SubWindow | Qt::FramelessWindowHint);
    linksRahmen->setGeometry(0, 0, 726, 766);
    linksRahmen->show();

    auto* tisch = new QWidget;
    const QPixmap ruecken = bild(ordner, QStringLiteral("kartens/rueckseite"), verhaeltnis);
    for (int i = 0; i < 78; ++i) {
        auto* k = new QLabel(tisch);
        k->setPixmap(ruecken);
        k->setGeometry(10 + (i % 13) * 56, 10 + (i / 13) * 84, 50, 78);
    }
    QMdiSubWindow* tischRahmen = bereich->addSubWindow(tisch);
    tischRahmen->setWindowTitle(QStringLiteral("Tisch"));
    tischRahmen->setGeometry(740, 0, 760, 560);
    tischRahmen->show();

    fenster.showMaximized();
    return app.exec();
}
