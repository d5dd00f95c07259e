#include "app/demoemulator.h"

#include "window/secondwindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace ledterm {
namespace {

QString emulatorBinary()
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate :
         {here + QStringLiteral("/tools/emulator/led-matrix-emulator"), here + QStringLiteral("/led-matrix-emulator"),
          QStringLiteral("/usr/bin/led-matrix-emulator")}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QString();
}

QString linkIn(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("ledmatrix"));
}

constexpr int readyWatchMs = 20;
constexpr int readyWithinMs = 5000;

} // namespace

DemoEmulator::DemoEmulator(const QString &program)
    : m_program(program)
{
    // Its window or its text face shows beside ours; what it says on standard error is
    // passed on line by line.
    m_process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    connect(&m_process, &QProcess::readyReadStandardError, this, &DemoEmulator::passOnWhatItSaid);
    connect(&m_process, &QProcess::finished, this, [this] {
        passOnWhatItSaid();
        if (m_readyWatch.isActive()) {
            // Started again, it refused (it has said why on standard error).
            m_readyWatch.stop();
            emit failed(QStringLiteral("emulátor skončil se stavem %1 dřív, než byl jeho port připraven")
                            .arg(m_process.exitCode()));
        } else if (!m_ending) {
            emit ended();
        }
    });
#ifdef Q_OS_LINUX
    // Should this program die without ending it (SIGKILL), the emulator ends too.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    m_readyWatch.setInterval(readyWatchMs);
    connect(&m_readyWatch, &QTimer::timeout, this, [this] {
        if (linkReady()) {
            m_readyWatch.stop();
            emit ready();
        } else if (++m_readyWaits * readyWatchMs >= readyWithinMs) {
            m_readyWatch.stop();
            emit failed(QStringLiteral("port emulátoru nebyl připraven do 5 s"));
        }
    });
}

DemoEmulator::~DemoEmulator()
{
    m_ending = true;
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate(); // it removes its link on the way out
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
    passOnWhatItSaid();
}

bool DemoEmulator::launch(QString *why)
{
    if (!m_dir.isValid()) {
        *why = QStringLiteral("nelze vytvořit dočasnou složku pro odkaz emulátoru");
        return false;
    }
    const QString program = m_program.isEmpty() ? emulatorBinary() : m_program;
    if (program.isEmpty()) {
        *why = QStringLiteral("led-matrix-emulator není vedle tohoto programu ani v /usr/bin");
        return false;
    }
    QStringList arguments{QStringLiteral("--link"), linkIn(m_dir)};
    // The frame's top left, and the window's size.
    if (m_place.isValid())
        arguments << QStringLiteral("-geometry")
                  << QStringLiteral("%1x%2+%3+%4")
                         .arg(m_place.width())
                         .arg(m_place.height())
                         .arg(m_place.x())
                         .arg(m_place.y());
    m_said.clear();
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(5000)) {
        // Qt's reason is English; the program's own says the same in Czech.
        *why = program
               + (m_process.error() == QProcess::FailedToStart
                      ? QStringLiteral(" nelze spustit (chybí, nebo chybí právo ho spustit)")
                      : QStringLiteral(" se nespustil"));
        return false;
    }
    return true;
}

bool DemoEmulator::start(QString *why)
{
    if (!launch(why))
        return false;
    // Its link names its port once it is ready. Waiting on the process returns at once
    // should it end, refusing (it has said why on standard error).
    QDeadlineTimer deadline(readyWithinMs);
    while (!linkReady()) {
        if (m_process.waitForFinished(50)) {
            *why = QStringLiteral("emulátor skončil se stavem %1 dřív, než byl jeho port připraven")
                       .arg(m_process.exitCode());
            return false;
        }
        if (deadline.hasExpired()) {
            *why = QStringLiteral("port emulátoru nebyl připraven do 5 s");
            return false;
        }
    }
    return true;
}

void DemoEmulator::startAgain()
{
    if (isRunning())
        return;
    // The link the ended emulator left, if it was killed: ours alone, in our own folder, and
    // its pseudo-terminal's number may belong to another program by now, which the emulator
    // would rightly refuse to take over.
    if (QFileInfo(linkIn(m_dir)).isSymLink())
        QFile::remove(linkIn(m_dir));
    QString why;
    if (!launch(&why)) {
        emit failed(why);
        return;
    }
    m_readyWaits = 0;
    m_readyWatch.start();
}

bool DemoEmulator::linkReady() const
{
    const QFileInfo link(linkIn(m_dir));
    return link.isSymLink() && link.exists();
}

void DemoEmulator::passOnWhatItSaid()
{
    m_said += m_process.readAllStandardError();
    qsizetype end;
    while ((end = m_said.indexOf('\n')) >= 0) {
        const QByteArray line = m_said.left(end + 1);
        m_said.remove(0, end + 1);
        if (!line.startsWith(typeThisPrefix))
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
    // A last line without its end, once the emulator is gone.
    if (m_process.state() == QProcess::NotRunning && !m_said.isEmpty()) {
        std::fwrite(m_said.constData(), 1, size_t(m_said.size()), stderr);
        m_said.clear();
    }
}

QRect placeEmulator(const QRect &screen, const QRect &mainFrame)
{
    const QSize frame(2, 26);
    // The emulator's window as it asks to be (room for its longest line), and the least
    // that shows its matrix and its registers' lines.
    const QSize emulator(600, 380);
    const QSize emulatorLeast(520, 380);
    PlaceRequest request;
    request.screen = screen;
    request.main = mainFrame;
    request.preferred = emulator + frame;
    request.least = emulatorLeast + frame;
    request.where = Beside::Right;
    const QRect place = placeSecondWindow(request);
    keepClear(place);
    return QRect(place.topLeft(), place.size() - frame);
}

QString DemoEmulator::settingsText() const
{
    return device() + QStringLiteral(":2400,N,8,1");
}

QString DemoEmulator::device() const
{
    return linkIn(m_dir);
}

} // namespace ledterm
