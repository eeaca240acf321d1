#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// Runs an outside tool (pdftotext, pdfinfo, pdfimages) and gives what it wrote to its
// standard output; nothing when it could not run or failed.
inline QString werkzeug(const QString& name, const QStringList& args)
{
    QProcess p;
    p.start(name, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace testsupport
