#pragma once

#include <QByteArray>
#include <QString>

namespace ledterm::test {

// A pseudo-terminal made for one test: the program opens the slave as its serial port,
// the test plays the device on the master.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    QString settingsText(const QString &line = QStringLiteral("2400,N,8,1")) const { return m_slavePath + u':' + line; }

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
    QString m_slavePath;
};

} // namespace ledterm::test
