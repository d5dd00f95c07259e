#pragma once

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QWidget>

namespace ledterm::test {

// Real X input through the XTEST extension, as a person's mouse and keyboard give it;
// QTest's input would reach the widgets directly, past the event queue. The script runs
// on its own, so the test's event loop keeps turning meanwhile.
inline void xdotool(const QString &script)
{
    QProcess::startDetached(QStringLiteral("sh"), {QStringLiteral("-c"), script});
}

// The xdotool command that clicks the middle of a widget.
inline QString clickAt(const QWidget *w)
{
    const QPoint p = w->mapToGlobal(w->rect().center());
    return QStringLiteral("xdotool mousemove %1 %2 click 1").arg(p.x()).arg(p.y());
}

// Shows a window at the top left of the display and waits until it is exposed and
// active, so that real input reaches it where the test aims. False when it never got
// there.
[[nodiscard]] inline bool showForRealInput(QWidget *window)
{
    window->move(0, 0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace ledterm::test
