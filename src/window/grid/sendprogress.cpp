#include "window/grid/sendprogress.h"

#include "words/czechcount.h"
#include "words/czechnumber.h"
#include "device/max7219registers.h"
#include "window/notice.h"

#include <QLabel>

#include <algorithm>

namespace ledterm {
namespace {

// Colours only: a number keeps its font and place.
QPalette marked(QPalette palette, SendProgress::Mark mark)
{
    const bool underWay = mark == SendProgress::Mark::UnderWay;
    palette.setColor(QPalette::Window, underWay ? QColor(0, 90, 200) : QColor(196, 232, 196));
    palette.setColor(QPalette::WindowText, underWay ? QColor(Qt::white) : QColor(0, 100, 0));
    return palette;
}

} // namespace

SendProgress::SendProgress(DeviceSession &session, Notice &notice, const Numbers &numbers, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_queue(session.tools())
    , m_notice(notice)
    , m_numbers(numbers)
{
    for (size_t c = 0; c < m_numbers.size(); ++c) {
        m_palettes[c] = m_numbers[c]->palette();
        m_filled[c] = m_numbers[c]->autoFillBackground();
    }
    connect(&session, &DeviceSession::commandQueued, this, &SendProgress::queued);
    connect(&session, &DeviceSession::commandSent, this, &SendProgress::finished);
    connect(&session, &DeviceSession::commandWriteStarting, this, [this](int id, const Write &write) {
        m_writeBytes = write.bytes();
        writeStarting(id);
    });
    // The link tells each byte before the queue has counted it: read the count after.
    connect(&session.link(), &PacedLink::byteSent, this, [this] {
        if (m_jobs.empty() || !m_jobs.front().started || std::exchange(m_refreshQueued, true))
            return;
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    connect(&session, &DeviceSession::laneFinished, this, [this](Lane lane, bool stopped) {
        if (lane != Lane::Tools)
            return;
        // A send made while the stop waited for its write is a run of its own, still to come.
        const bool wasSending = sending();
        if (stopped && !m_jobs.empty() && m_jobs.front().started && m_jobs.front().cancelled) {
            Job &job = m_jobs.front();
            job.sent = std::clamp(m_queue.sentBytes() - job.base, qsizetype(0), job.bytes);
            m_notice.showResultBeside(QStringLiteral("Odesílání zastaveno: odesláno %1 z %2.")
                                          .arg(job.sent)
                                          .arg(czechCount(job.bytes, CzechNoun::Byte, CzechCase::Genitive)));
        }
        std::erase_if(m_jobs, [](const Job &job) { return job.cancelled || job.started; });
        showMarks(-1, false);
        changed(wasSending);
    });
    // What waited was meant for that port: the queue drops it, and it is no longer shown.
    connect(&session.port(), &PortState::ended, this, &SendProgress::clear);
}

void SendProgress::queued(int id, const Command &command)
{
    Job job;
    job.id = id;
    job.caption = command.caption;
    job.done = command.done;
    job.writes = int(command.writes.size());
    for (const Write &write : command.writes) {
        job.bytes += write.bytes();
        if (write.data && (write.address & max7219::addressMask) == max7219::shutdownRegister)
            job.display = *write.data & 1;
    }
    const bool wasSending = sending();
    // Listed before it is queued: its first write may start at once.
    m_jobs.push_back(std::move(job));
    changed(wasSending);
}

void SendProgress::stop()
{
    if (m_jobs.empty())
        return;
    if (!m_queue.running()) { // nothing left to wait for
        clear();
        return;
    }
    for (Job &job : m_jobs)
        job.cancelled = true;
    // A stop already waiting for its write leaves what was sent meanwhile: this takes that too.
    if (m_queue.stopping())
        m_session.drop(Lane::Tools);
    else
        m_session.stop(Lane::Tools);
    // The write after the one under way never goes: it stands out no more.
    if (!m_jobs.empty() && m_jobs.front().started)
        showMarks(m_jobs.front().started - 1, m_queue.sentBytes() - m_writeBase >= m_writeBytes);
}

bool SendProgress::displayOnAfterQueue(const DeviceShadow &shadow) const
{
    for (auto job = m_jobs.rbegin(); job != m_jobs.rend(); ++job) {
        if (!job->cancelled && job->display)
            return *job->display;
    }
    return shadow.displayOn();
}

void SendProgress::writeStarting(int id)
{
    if (m_jobs.empty() || m_jobs.front().id != id)
        return;
    Job &job = m_jobs.front();
    m_writeBase = m_queue.sentBytes();
    if (job.started++ == 0) {
        job.base = m_writeBase;
        job.took.start();
    }
    showMarks(job.started - 1, false);
}

void SendProgress::refresh()
{
    m_refreshQueued = false;
    if (m_jobs.empty() || !m_jobs.front().started)
        return;
    Job &job = m_jobs.front();
    job.sent = std::clamp(m_queue.sentBytes() - job.base, qsizetype(0), job.bytes);
    showMarks(job.started - 1, m_queue.sentBytes() - m_writeBase >= m_writeBytes);
    m_shownProgress = m_notice.show(Notice::Kind::Progress, progressText(job));
}

QString SendProgress::progressText(const Job &job) const
{
    QString text = job.caption
                   + QStringLiteral(": odesláno %1 z %2")
                         .arg(job.sent)
                         .arg(czechCount(job.bytes, CzechNoun::Byte, CzechCase::Genitive));
    // F5 pressed ten times counts each picture from 1 again: say how many more wait, so the
    // end is in sight (and Esc the way to cut it short).
    const auto waiting = std::count_if(m_jobs.begin() + 1, m_jobs.end(), [](const Job &j) { return !j.cancelled; });
    if (waiting > 0)
        text += QStringLiteral("; ve frontě ještě %1").arg(waiting);
    return text;
}

void SendProgress::finished(int id)
{
    if (m_jobs.empty() || m_jobs.front().id != id)
        return;
    const bool wasSending = sending();
    const Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    showMarks(-1, false);
    m_shownProgress = {};
    m_notice.showResultBeside(QStringLiteral("%1: %2 za %3 s")
                                  .arg(job.done, czechCount(job.bytes, CzechNoun::Byte),
                                       czechNumber(double(job.took.nsecsElapsed()) / 1e9, 1)));
    changed(wasSending);
}

void SendProgress::clear()
{
    const bool wasSending = sending();
    m_jobs.clear();
    showMarks(-1, false);
    m_notice.withdraw(std::exchange(m_shownProgress, {}));
    changed(wasSending);
}

// Write index (of the front job's) under way, or none (-1): the columns before its part
// are marked sent and its own part under way. Once its bytes have gone its part is sent
// and the next write's stands out already: its turn comes after the pause.
void SendProgress::showMarks(int index, bool writeGone)
{
    const int writes = m_jobs.empty() ? 0 : std::max(1, m_jobs.front().writes);
    // Once stopped, only what went and the write still under way show.
    const bool stopped = !m_jobs.empty() && m_jobs.front().cancelled;
    if (index >= 0 && writeGone)
        ++index;
    const int sent = index < 0 ? 0 : std::min(gridSize, index * gridSize / writes);
    const int end = index < 0 || index >= writes || (writeGone && stopped)
                        ? sent
                        : std::min(gridSize, std::max(sent + 1, (index + 1) * gridSize / writes));
    for (int c = 0; c < gridSize; ++c)
        setMark(c, c < sent ? Mark::Sent : c < end ? Mark::UnderWay : Mark::None);
}

void SendProgress::setMark(int column, Mark mark)
{
    if (m_marks[size_t(column)] == mark)
        return;
    m_marks[size_t(column)] = mark;
    QLabel *number = m_numbers[size_t(column)];
    number->setAutoFillBackground(mark != Mark::None || m_filled[size_t(column)]);
    number->setPalette(mark == Mark::None ? m_palettes[size_t(column)] : marked(m_palettes[size_t(column)], mark));
    // A screen reader hears it too.
    number->setAccessibleDescription(mark == Mark::UnderWay ? QStringLiteral("odesílá se")
                                     : mark == Mark::Sent   ? QStringLiteral("odesláno")
                                                            : QString());
}

void SendProgress::changed(bool wasSending)
{
    if (sending() != wasSending)
        emit sendingChanged(sending());
}

} // namespace ledterm
