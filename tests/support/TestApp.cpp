#include "support/TestApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(src, dst);
    }
}
} // namespace

QByteArray readFixture(const QString& relative)
{
    QFile f(QStringLiteral(VELMORA_FIXTURES "/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return f.readAll();
}

TestApp::TestApp(bool copyData)
{
    // Snapshots of unsaved readings go to a folder of this test, not into the user's home.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state_.path()));
    QDir(dir_.path()).mkpath(QStringLiteral("legungen"));
    if (copyData) {
        for (const char* sub : {"karten", "kartens", "texte"})
            copyTree(QStringLiteral(VELMORA_APPDIR "/") + QLatin1String(sub),
                     dir_.path() + QLatin1Char('/') + QLatin1String(sub));
    }
}

TestApp::~TestApp() { main_.reset(); }

QString TestApp::path(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

void TestApp::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(p));
    f.write(bytes);
}

void TestApp::removeFile(const QString& relative) const { QFile::remove(path(relative)); }

MDIForm1& TestApp::start()
{
    main_ = std::make_unique<MDIForm1>(dir_.path(), *seams.platform);
    main_->starten();
    QTest::qWaitForWindowExposed(main_.get());
    return *main_;
}
