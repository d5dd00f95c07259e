// How much longer than asked the pauses between bytes are on the wire, measured at the far
// end of a pseudo-terminal. Usage: pause_bench [pauses per length, default 20]
#include "gate/pause.h"
#include "benchutil.h"
#include "ptypair.h"
#include "serial/qserialcomlink.h"
#include "wirerecorder.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>

using namespace std::chrono;

// Each round alternates SENDBYTE and DELAY on one link while the recorder stamps arrivals at the
// master end. Gaps between neighbouring stamps, less the length asked for, become the printed
// figures. Both rounds share the recorder, so each starts from its own index.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 20;
    ledterm::test::PtyPair pty;
    ledterm::QSerialComLink link{ledterm::pauseHandler};
    if (!link.OPENCOM(pty.settingsText().toLocal8Bit()).ok())
        return 1;
    ledterm::test::WireRecorder wire(pty.masterFd());
    for (double length : {400.0, 500.0}) {
        const size_t first = wire.arrivals().size();
        // One byte more than pauses, so each pause lies between two bytes: a count of 20 sends 0
        // to 20.
        for (int i = 0; i <= count; ++i) {
            link.SENDBYTE(qint16(i));
            if (i < count)
                link.DELAY(length);
        }
        wire.waitFor(first + size_t(count) + 1, 2000);
        const auto arrivals = wire.arrivals();
        std::vector<double> over;
        // Stops one short so each arrival has a successor; a gap of 400.3 ms at length 400 gives
        // 0.3.
        for (size_t i = first; i + 1 < arrivals.size(); ++i)
            over.push_back(duration<double, std::milli>(arrivals[i + 1].at - arrivals[i].at).count() - length);
        std::printf("pause of %.0f ms, %zu on the wire: overshoot median %.2f ms, worst %.2f ms, least %.2f ms\n",
                    length, over.size(), ledterm::bench::median(over), *std::max_element(over.begin(), over.end()),
                    *std::min_element(over.begin(), over.end()));
    }
    return 0;
}
