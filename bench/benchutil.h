#pragma once

#include "serial/comlink.h"

#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

namespace ledterm::bench {

inline double cpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Resident memory of this process in MiB.
inline double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A link that hands out `total` random bytes, as noise on the line gives them, the same ones
// on every run and made ahead so that making them is not timed; rewind() starts them again.
class RandomFlood : public ComLink {
public:
    explicit RandomFlood(qint64 total)
        : m_total(total)
        , m_left(total)
    {
        std::mt19937 random(1234);
        m_pool.resize(1 << 20);
        for (auto &b : m_pool)
            b = quint8(random());
    }
    void rewind() { m_left = m_total; }
    OpenOutcome OPENCOM(const QByteArray &) override { return {}; }
    void CLOSECOM() override { }
    void SENDBYTE(qint16) override { }
    qint16 READBYTE() override
    {
        if (m_left == 0)
            return -1;
        --m_left;
        return m_pool[size_t(m_left) & (m_pool.size() - 1)];
    }
    void DTR(qint16) override { }
    void RTS(qint16) override { }
    void DELAY(double) override { }
    qint64 left() const { return m_left; }

private:
    qint64 m_total;
    qint64 m_left;
    std::vector<quint8> m_pool;
};

} // namespace ledterm::bench
