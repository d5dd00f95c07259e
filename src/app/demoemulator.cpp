#include "app/demoemulator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <csignal>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace ledterm {
namespace {

QString emulatorBinary()
{
    const QString here = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {here + QStringLiteral("/tools/emulator/led-matrix-emulator"),
                                     here + QStringLiteral("/led-matrix-emulator"),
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

} // namespace

DemoEmulator::DemoEmulator()
{
    // Its window or its text face shows beside ours; what it says goes to our terminal.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
#ifdef Q_OS_LINUX
    // Should this program die without ending it (SIGKILL), the emulator ends too.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
}

DemoEmulator::~DemoEmulator()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate(); // it removes its link on the way out
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

bool DemoEmulator::start(QString *why)
{
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder for the emulator's link: ") + m_dir.errorString();
        return false;
    }
    const QString program = emulatorBinary();
    if (program.isEmpty()) {
        *why = QStringLiteral("led-matrix-emulator was not found beside this program nor in /usr/bin");
        return false;
    }
    m_process.start(program, {QStringLiteral("--link"), linkIn(m_dir)});
    if (!m_process.waitForStarted(5000)) {
        *why = program + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }
    // Its link names its port once it is ready. Waiting on the process returns at once
    // should it end, refusing (it has said why on standard error).
    QDeadlineTimer deadline(5000);
    while (!QFileInfo(linkIn(m_dir)).isSymLink() || !QFileInfo::exists(linkIn(m_dir))) {
        if (m_process.waitForFinished(50)) {
            *why = QStringLiteral("the emulator ended with status %1 before its port was ready").arg(m_process.exitCode());
            return false;
        }
        if (deadline.hasExpired()) {
            *why = QStringLiteral("the emulator's port was not ready within 5 s");
            return false;
        }
    }
    return true;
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
