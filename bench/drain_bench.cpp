// Receive drain speed into the real receive box: the longest drain while one line grows,
// memory after bare carriage returns, a long paste into the value entry box; bytes decoded
// and shown per CPU second, the longest tick, memory after a long flood, and the rate
// sustained through a pseudo-terminal. Usage: drain_bench [MiB for the CPU run and MB through the
// pseudo-terminal, default 100]
#include "window/entrybox.h"
#include "gate/pause.h"
#include "app/assembly.h"
#include "window/terminal.h"
#include "benchutil.h"
#include "window/receivebox.h"
#include "ptypair.h"
#include "recordingcomlink.h"
#include "serial/qserialcomlink.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cstdio>
#include <random>
#include <thread>

using namespace ledterm;

namespace {

// Times each tick's drain: the reads from the first to the one that ends it.
class TimedLink : public ComLink {
public:
    explicit TimedLink(ComLink &inner)
        : m_inner(inner)
    {
        // The window's tick wakes when bytes come: pass the notice on.
        connect(&inner, &ComLink::bytesWaiting, this, &ComLink::bytesWaiting);
        connect(&inner, &ComLink::linkLost, this, &ComLink::linkLost);
    }
    OpenOutcome OPENCOM(const QByteArray &s) override { return m_inner.OPENCOM(s); }
    void CLOSECOM() override { m_inner.CLOSECOM(); }
    void SENDBYTE(qint16 v) override { m_inner.SENDBYTE(v); }
    qint16 READBYTE() override
    {
        const qint16 code = m_inner.READBYTE();
        if (code >= 0)
            ++bytes;
        // Look at the clock at a tick's first byte, every 256th and its end only, so the
        // measuring does not slow the drain it measures.
        if (!m_inTick || code < 0 || (bytes & 255) == 0)
            note();
        m_inTick = code >= 0;
        return code;
    }
    qsizetype readAvailable(char *out, qsizetype max) override
    {
        const qsizetype n = m_inner.readAvailable(out, max);
        bytes += n;
        note(); // a drain reads a few times at most, so each read may look at the clock
        return n;
    }
    void takeArrivals(qsizetype count, ReceivedRuns &runs) override { m_inner.takeArrivals(count, runs); }
    void DTR(qint16 s) override { m_inner.DTR(s); }
    void RTS(qint16 s) override { m_inner.RTS(s); }
    void DELAY(double ms) override { m_inner.DELAY(ms); }

    qint64 bytes = 0;
    double longestTickMs = 0;
    double longestBetweenTicksMs = 0; // from one tick's start to the next: how the window answers

private:
    void note()
    {
        if (!m_clock.isValid())
            m_clock.start();
        const qint64 now = m_clock.nsecsElapsed();
        if (now - m_last > 20'000'000) { // a new tick
            if (m_tickStart > 0)
                longestBetweenTicksMs = std::max(longestBetweenTicksMs, double(now - m_tickStart) / 1e6);
            m_tickStart = now;
        }
        m_last = now;
        longestTickMs = std::max(longestTickMs, double(m_last - m_tickStart) / 1e6);
    }

    ComLink &m_inner;
    QElapsedTimer m_clock;
    qint64 m_last = -1'000'000'000;
    qint64 m_tickStart = 0;
    bool m_inTick = false;
};

// The receive box as the window has it: 121 x 25 pixels, no scroll bars.
void makeReceiveBox(QPlainTextEdit &box)
{
    box.resize(121, 25);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setReadOnly(true);
    box.show();
}

// A device that ends its lines with a line feed alone: one line that grows to 1 MB, a
// drain's worth at a time, as 2400 baud gives it between two ticks (24 bytes) and as a
// burst gives it (4 KiB).
void longLineRun()
{
    for (const int piece : {24, 4096}) {
        QPlainTextEdit box;
        makeReceiveBox(box);
        test::RecordingComLink link;
        ReceiveBox log(link, &box);
        QByteArray line;
        for (int i = 0; line.size() < 1'000'000; ++i)
            line += "D" + QByteArray::number(i % 8 + 1) + "=" + QByteArray::number(i % 256) + "\n";
        double longest = 0;
        std::vector<double> lastTenth;
        QElapsedTimer wall;
        for (qsizetype at = 0; at < line.size(); at += piece) {
            link.receive(line.mid(at, piece));
            wall.start();
            log.drain();
            QCoreApplication::processEvents();
            const double ms = double(wall.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            if (at > line.size() * 9 / 10)
                lastTenth.push_back(ms);
        }
        std::printf("a 1 MB line ended by LF alone, %d bytes a drain: longest drain with its repaint %.2f ms;"
                    " in the last 100 KB median %.2f ms\n",
                    piece, longest, bench::median(lastTenth));
    }
}

// Resident memory after 4 MiB of carriage returns alone, one empty line each.
void bareCarriageReturnsRun()
{
    QPlainTextEdit box;
    makeReceiveBox(box);
    test::RecordingComLink link;
    ReceiveBox log(link, &box);
    const double before = bench::residentMiB();
    for (int i = 0; i < 64; ++i) {
        link.receive(QByteArray(65536, '\r'));
        while (!link.incoming.empty())
            log.drain();
        QCoreApplication::processEvents();
    }
    std::printf("4 MiB of bare carriage returns: resident memory %.1f MiB before, %.1f MiB after (%d lines kept)\n",
                before, bench::residentMiB(), box.document()->blockCount());
}

// A paste of 1 MB of digits and Enter into the value entry box.
void pasteRun()
{
    EntryBox box({});
    box.resize(57, 29);
    box.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789").repeated(100000) + u'\n');
    QElapsedTimer wall;
    wall.start();
    box.paste();
    QCoreApplication::processEvents(); // and its repaint
    std::printf("a 1 MB paste into the value entry box: taken in %.1f ms, %lld characters kept\n",
                double(wall.nsecsElapsed()) / 1e6, qint64(box.toPlainText().size()));
}

void cpuRun(qint64 mib)
{
    QPlainTextEdit box;
    makeReceiveBox(box);
    bench::RandomFlood source(mib << 20);
    ReceiveBox log(source, &box);
    const double memoryBefore = bench::residentMiB();
    const double cpuBefore = bench::cpuSeconds();
    double longestDrain = 0;
    double memoryAt10 = 0;
    QElapsedTimer wall;
    while (source.left() > 0) {
        wall.start();
        log.drain();
        QCoreApplication::processEvents(); // let the box paint, as between ticks
        longestDrain = std::max(longestDrain, double(wall.nsecsElapsed()) / 1e6);
        if (memoryAt10 == 0 && (mib << 20) - source.left() >= (10ll << 20))
            memoryAt10 = bench::residentMiB();
    }
    const double cpu = bench::cpuSeconds() - cpuBefore;
    std::printf("drain into the receive box: %lld MiB of random bytes\n", mib);
    std::printf("  %.1f MB per CPU second (%.2f CPU s)\n", double(mib << 20) / 1e6 / cpu, cpu);
    std::printf("  longest drain with its repaint: %.1f ms\n", longestDrain);
    std::printf("  resident memory: %.1f MiB before, %.1f MiB after 10 MiB, %.1f MiB after %lld MiB\n", memoryBefore,
                memoryAt10, bench::residentMiB(), mib);
}

// Floods the window through a pseudo-terminal until `megabytes` have been shown, or the
// time is up.
void ptyRun(qint64 megabytes, int maxSeconds)
{
    test::PtyPair pty;
    QSerialComLink serial{pauseHandler};
    TimedLink link(serial);
    Assembly app(link);
    Terminal &window = app.window();
    window.show();
    window.findChild<QLineEdit *>("Text1")->setText(pty.settingsText(QStringLiteral("921600,N,8,1")));
    window.findChild<QPushButton *>("Command8")->click();

    std::atomic<bool> stop{false};
    std::atomic<qint64> written{0};
    // Never block in write(): a write that waits for room would outlive the stop flag.
    ::fcntl(pty.masterFd(), F_SETFL, ::fcntl(pty.masterFd(), F_GETFL) | O_NONBLOCK);
    std::thread writer([&] {
        std::mt19937 random(99);
        QByteArray chunk(4096, '\0');
        for (char &c : chunk)
            c = char(random());
        while (!stop) {
            // Wait for room while the program is behind, but look at the stop flag often.
            pollfd p{pty.masterFd(), POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = ::write(pty.masterFd(), chunk.constData(), size_t(chunk.size()));
            if (n > 0)
                written += n;
        }
    });
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = bench::cpuSeconds();
    const double memoryBefore = bench::residentMiB();
    double memoryAt10 = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (memoryAt10 == 0 && link.bytes >= 10'000'000)
            memoryAt10 = bench::residentMiB();
        if (link.bytes >= megabytes * 1'000'000 || wall.elapsed() >= maxSeconds * 1000)
            QCoreApplication::exit(0);
    });
    watch.start(100);
    QCoreApplication::exec();
    stop = true;
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const double cpu = bench::cpuSeconds() - cpuBefore;
    writer.join();
    window.findChild<QPushButton *>("Command9")->click();
    std::printf("through a pseudo-terminal, %.1f MB of random bytes in %.1f s:\n", double(link.bytes) / 1e6, elapsed);
    std::printf("  %.2f MB/s sustained into the receive box, %.0f %% of one core\n", double(link.bytes) / 1e6 / elapsed,
                100.0 * cpu / elapsed);
    std::printf("  longest tick's drain: %.1f ms; longest from one tick to the next: %.1f ms (100 ms planned)\n",
                link.longestTickMs, link.longestBetweenTicksMs);
    std::printf("  resident memory: %.1f MiB before, %.1f MiB after 10 MB, %.1f MiB after all\n", memoryBefore,
                memoryAt10, bench::residentMiB());
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    longLineRun();
    bareCarriageReturnsRun();
    pasteRun();
    cpuRun(mib);
    ptyRun(mib, 120);
    return 0;
}
