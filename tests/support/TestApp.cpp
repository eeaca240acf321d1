#include "support/TestApp.h"

#include "ui/NormalBounds.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

namespace {

constexpr const char* dataFolders[] = {"karten", "kartens", "texte"};

// Copies (or, with link, hard-links) every file below from into to.
void fillTree(const QString& from, const QString& to, bool link)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        QDir().mkpath(QFileInfo(dst).path());
        if (link && ::link(QFile::encodeName(src).constData(), QFile::encodeName(dst).constData()) == 0)
            continue;
        QFile::copy(src, dst);
    }
}

// One copy of the built data folders per test program, read-only: every test's
// folder holds hard links to it, which costs a directory entry per file instead
// of the file's bytes.
const QString& sharedData()
{
    static QTemporaryDir dir;
    static const bool filled = [] {
        for (const char* sub : dataFolders) {
            const QString to = dir.path() + QLatin1Char('/') + QLatin1String(sub);
            fillTree(QStringLiteral(VELMORA_APPDIR "/") + QLatin1String(sub), to, false);
            QDirIterator it(to, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        return true;
    }();
    Q_UNUSED(filled);
    static const QString path = dir.path();
    return path;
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
        for (const char* sub : dataFolders)
            fillTree(sharedData() + QLatin1Char('/') + QLatin1String(sub),
                     dir_.path() + QLatin1Char('/') + QLatin1String(sub), true);
    }
}

TestApp::~TestApp() { main_.reset(); }

QString TestApp::path(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

void TestApp::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).path());
    // Unlinked first: the old file may be shared with every other test.
    QFile::remove(p);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(p));
    f.write(bytes);
}

void TestApp::removeFile(const QString& relative) const { QFile::remove(path(relative)); }

void TestApp::breakLink(const QString& relative) const
{
    const QString p = path(relative);
    QFile f(p);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    f.close();
    writeFile(relative, bytes);
}

MDIForm1& TestApp::start()
{
    main_ = std::make_unique<MDIForm1>(dir_.path(), *seams.platform);
    main_->starten();
    if (!QTest::qWaitForWindowExposed(main_.get(), 30000))
        QTest::qFail("the main window was never shown", __FILE__, __LINE__);
    return *main_;
}

bool TestApp::placeMain(const QRect& geometry)
{
    MDIForm1& m = *main_;
    m.showNormal();
    m.setGeometry(geometry);
    // Holds once nothing is left to move it back: the window is no longer
    // restoring to its own bounds.
    const auto* bounds = m.findChild<const ui::NormalBounds*>();
    const bool held = QTest::qWaitFor(
        [&] { return m.geometry() == geometry && !m.isMaximized() && !(bounds && bounds->correcting()); }, 30000);
    if (!held)
        qWarning("the main window stands at %d,%d %dx%d instead", m.geometry().x(), m.geometry().y(),
                 m.geometry().width(), m.geometry().height());
    return held;
}
