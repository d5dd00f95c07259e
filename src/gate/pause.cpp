#include "gate/pause.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

namespace ledterm {

void pauseHandler(double milliseconds)
{
    if (!(milliseconds > 0))
        return;
    const auto length = std::chrono::nanoseconds(static_cast<qint64>(std::ceil(milliseconds * 1e6)));
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(length);
        return;
    }

    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; a pause on the wire must never be short.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (;;) {
        const auto left = length - std::chrono::nanoseconds(clock.nsecsElapsed());
        if (left <= std::chrono::nanoseconds::zero())
            return;
        // Round up to whole milliseconds; the loop above catches any sub-millisecond rest.
        timer.start(std::chrono::ceil<std::chrono::milliseconds>(left));
        // After QCoreApplication::exit() every nested loop returns at once; sleep out the
        // rest of the pause rather than spin.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0) {
            std::this_thread::sleep_for(left);
            return;
        }
    }
}

} // namespace ledterm
