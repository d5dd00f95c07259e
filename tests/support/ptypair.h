#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace ledterm::test {

// A pseudo-terminal made for one test: the program opens the slave as its serial port,
// the test plays the device on the master. The slave is named by a link in a folder of
// the test's own, there exactly as long as the master is open: a /dev/pts number comes
// round again for another process once its pty is gone, and an open by the link then
// finds nothing instead of another process's line.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    // The link to the slave; what the program under test opens.
    QString slavePath() const { return m_link; }
    QString settingsText(const QString &line = QStringLiteral("2400,N,8,1")) const { return m_link + u':' + line; }

    void write(const QByteArray &bytes);
    // What has arrived at the master within the wait, without waiting once bytes have come
    // and nothing more follows for a moment.
    QByteArray read(int waitMs = 0);
    // Reads until n bytes have come or the time is up.
    QByteArray readExactly(qsizetype n, int timeoutMs);
    void closeMaster();
    int masterFd() const { return m_master; }

private:
    int m_master = -1;
    // Held open so the slave side survives between opens by the program under test.
    int m_slaveKeeper = -1;
    QTemporaryDir m_dir;
    QString m_link;
};

} // namespace ledterm::test
