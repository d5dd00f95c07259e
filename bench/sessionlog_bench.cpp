// What the session log costs the receive drain: the same flood of random bytes drained
// into the receive box with and without the log listening, CPU seconds per run, and the
// resident memory the log holds after 10 MB. Usage: sessionlog_bench [MB, default 10]
#include "window/log/sessionlogwindow.h"
#include "benchutil.h"
#include "window/receivebox.h"
#include "monitor/sessionlog.h"
#include "recordingcomlink.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <cstdio>
#include <random>

using namespace ledterm;

namespace {

// CPU seconds to drain the whole flood into the box, painting between ticks.
double drainAll(bench::RandomFlood &flood, ReceiveBox &drain)
{
    flood.rewind();
    const double before = bench::cpuSeconds();
    while (flood.left() > 0) {
        drain.drain();
        QCoreApplication::processEvents();
    }
    return bench::cpuSeconds() - before;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 10;

    QPlainTextEdit box; // as the window's receive box
    box.resize(121, 25);
    box.setReadOnly(true);
    box.show();
    bench::RandomFlood flood(megabytes * 1'000'000);
    ReceiveBox drain(flood, &box);
    SessionLog log;
    SessionLogWindow window(log);

    std::vector<double> without, closed, open;
    const double memoryBefore = bench::residentMiB();
    for (int round = 0; round < 3; ++round) {
        drain.setReceivedListener({});
        without.push_back(drainAll(flood, drain));
        drain.setReceivedListener([&log](QByteArrayView bytes, ArrivalTime at) { log.bytesReceived(bytes, at); });
        window.hide();
        closed.push_back(drainAll(flood, drain));
        window.show(); // the log's list open and following the flood: the dearest case
        open.push_back(drainAll(flood, drain));
    }
    const double a = bench::median(without), b = bench::median(closed), c = bench::median(open);
    std::printf("drain of %lld MB of random bytes into the receive box, median of 3 runs:\n", megabytes);
    std::printf("  without the session log: %.3f CPU s (%.1f MB/s)\n", a, double(megabytes) / a);
    std::printf("  with the session log, its window closed: %.3f CPU s (%.1f MB/s), %+.1f %%\n", b,
                double(megabytes) / b, 100.0 * (b - a) / a);
    std::printf("  with the session log, its window open and following: %.3f CPU s (%.1f MB/s), %+.1f %%\n", c,
                double(megabytes) / c, 100.0 * (c - a) / a);
    std::printf("  the log: %d entries, %lld dropped; resident memory %.1f MiB before, %.1f MiB after\n",
                log.rowCount(), qlonglong(log.dropped()), memoryBefore, bench::residentMiB());
    return 0;
}
