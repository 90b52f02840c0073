#pragma once
// Runs a short Python script with Debian's own interpreter (where openpyxl
// and odfpy are installed), so that tests read and write spreadsheet files
// with the libraries other programs use. The script's standard output is
// returned; a failing script fails the test with its errors.

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace testsupport {

inline QString RunPython(const QString &Script, const QStringList &Arguments = {})
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Script} + Arguments);
    if (!python.waitForFinished(120'000)) {
        ADD_FAILURE() << "python3 did not finish";
        return {};
    }
    const QString errors = QString::fromUtf8(python.readAllStandardError());
    EXPECT_EQ(python.exitCode(), 0) << errors.toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace testsupport
