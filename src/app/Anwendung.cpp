#include "app/Anwendung.h"

#include <QApplication>
#include <QIcon>

void anwendung_einrichten()
{
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora 2.0"));
    QIcon symbol;
    for (int s : {32, 64, 128, 256})
        symbol.addFile(QStringLiteral(":/bilder/icon-%1.png").arg(s), QSize(s, s));
    QApplication::setWindowIcon(symbol);
}
