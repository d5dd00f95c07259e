#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QWidget>

#include <windows.h>

namespace ledterm::test {

// What tests/windows/run-wine-tests hands the tests under Wine, as Unix paths and names.
inline QString fromHarness(const char *name)
{
    return qEnvironmentVariable(name);
}

// A Unix path as Wine's Windows programs see it: the Unix root is drive Z:.
inline QString wineSide(const QString &unixPath)
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(unixPath);
}

// Runs a shell command on the Unix side (xdotool, kill) and waits until it has ended;
// Wine's start /unix does not wait itself, so the command leaves a mark when done. True
// when it ran and exited 0.
[[nodiscard]] inline bool onUnixSide(const QString &script, int timeoutMs = 15000)
{
    static int serial = 0;
    const QString mark = fromHarness("LEDTERM_WINE_WORK") + QStringLiteral("/done-%1").arg(++serial);
    QFile::remove(wineSide(mark));
    QProcess start;
    start.start(QStringLiteral("start.exe"), {QStringLiteral("/unix"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                              QStringLiteral("(%1); echo $? > %2").arg(script, mark)});
    if (!start.waitForFinished(timeoutMs) || start.exitCode() != 0)
        return false;
    QFile done(wineSide(mark));
    if (!QTest::qWaitFor([&] { return done.exists() && done.size() > 0; }, timeoutMs))
        return false;
    return done.open(QIODevice::ReadOnly) && done.readAll().trimmed() == "0";
}

// The xdotool command that clicks the middle of a widget: Wine's screen is the X root
// window, one pixel for one pixel.
inline QString clickAt(const QWidget *w)
{
    const QPoint p = w->mapToGlobal(w->rect().center());
    return QStringLiteral("xdotool mousemove %1 %2 click 1").arg(p.x()).arg(p.y());
}

} // namespace ledterm::test
