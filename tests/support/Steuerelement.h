#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

// A window's control by its objectName, the name screen readers and the manual know it
// by. Tests reach controls only this way (or through the window's own functions), never
// through members. A control that is not there ends the test program with its name:
// every test after it would only fail for the same reason.
template <class T = QWidget> T* steuerelement(const QObject* fenster, const QString& name)
{
    T* gefunden = fenster ? fenster->findChild<T*>(name) : nullptr;
    if (!gefunden) {
        std::fprintf(stderr, "Kein Steuerelement \"%s\" (%s) in %s\n", name.toUtf8().constData(),
                     T::staticMetaObject.className(),
                     fenster ? fenster->objectName().toUtf8().constData() : "(kein Fenster)");
        std::abort();
    }
    return gefunden;
}

// A member of a family of controls, such as Pic7, pos3 or Option5.
template <class T = QWidget> T* steuerelement(const QObject* fenster, const char* familie, int nummer)
{
    return steuerelement<T>(fenster, QString::fromLatin1(familie) + QString::number(nummer));
}

} // namespace testsupport
