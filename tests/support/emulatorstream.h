#pragma once

#include "pattern/patternops.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace ledterm::test {

// The rows of a matrix as the emulator's state lines give them: row 1 first, column 1
// leftmost, '1' for a lit LED.
inline QStringList rowsOf(const QJsonObject &state)
{
    QStringList rows;
    for (const QJsonValue &row : state[u"rows"].toArray())
        rows << row.toString();
    return rows;
}

inline QStringList rowsOf(const Pattern &p)
{
    QStringList rows;
    for (int r = 0; r < gridSize; ++r) {
        QString row;
        for (int c = 0; c < gridSize; ++c)
            row += p[size_t(c)] & (1u << r) ? u'1' : u'0';
        rows << row;
    }
    return rows;
}

// The device emulator (LEDEMU_PATH) on a link in a folder of its own, its --state stream
// read as it comes: the settings text that opens its port, each register write's state
// line and each byte it lost.
class EmulatorStream {
public:
    EmulatorStream()
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine()) {
                const QJsonObject line = QJsonDocument::fromJson(m_process.readLine()).object();
                if (line.contains(u"ready"))
                    settings = line.value(u"ready").toString();
                else if (line.contains(u"lost"))
                    lost.push_back(line);
                else if (line.contains(u"register"))
                    writes.push_back(line);
            }
        });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~EmulatorStream() { stop(); }

    // Starts it with --text --state --link and the options given; true once its port is
    // ready to open.
    [[nodiscard]] bool start(const QStringList &options = {})
    {
        writes.clear();
        lost.clear();
        settings.clear();
        m_process.setProgram(QStringLiteral(LEDEMU_PATH));
        m_process.setArguments(QStringList{"--text", "--state", "--link", m_dir.filePath(QStringLiteral("ledmatrix"))}
                               + options);
        m_process.start();
        return m_dir.isValid() && m_process.waitForStarted(5000)
               && QTest::qWaitFor([this] { return !settings.isEmpty(); }, 5000);
    }
    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.terminate();
        return m_process.waitForFinished(5000);
    }

    QString settings;
    std::vector<QJsonObject> writes;
    std::vector<QJsonObject> lost;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace ledterm::test
