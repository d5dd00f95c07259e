#pragma once

#include "device/deviceshadow.h"
#include "gate/writequeue.h"
#include "pattern/patternops.h"
#include "show/devicesession.h"
#include "window/notice.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPalette>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace ledterm {

// What the session's tools' lane sends, shown while it goes and stoppable. The numbers over the
// grid follow each tool's writes: those whose write has gone are marked, the one under
// way stands out (the eighth part of the tool's writes each, so for a pattern number c is
// column c's write); only colours change, never the layout. The notice counts the bytes
// and at the end says how many went in how long. The marks go when the tool's writes are
// through, stopped, or the port's session ends.
class SendProgress : public QObject {
    Q_OBJECT
public:
    using Numbers = std::array<QLabel *, gridSize>;
    enum class Mark { None, Sent, UnderWay };

    // Each command the session queues on its tools' lane is shown; its done names the end
    // in the notice ("Obrazec odeslán: 16 bajtů za 6,4 s").
    SendProgress(DeviceSession &session, Notice &notice, const Numbers &numbers, QObject *parent = nullptr);
    // The write under way completes; what the tools queued is dropped.
    void stop();
    // Something the tools queued waits or goes.
    bool sending() const { return !m_jobs.empty(); }
    Mark mark(int column) const { return m_marks[size_t(column)]; }
    // Whether the display will be on once what waits has gone: as the last shutdown write
    // queued leaves it, else as the device was last sent.
    bool displayOnAfterQueue(const DeviceShadow &shadow) const;

signals:
    void sendingChanged(bool sending);

private:
    struct Job {
        int id = 0;
        QString caption;
        QString done;
        int writes = 0;
        qsizetype bytes = 0;
        std::optional<bool> display; // what its last shutdown write leaves
        int started = 0;             // writes whose turn has come
        qsizetype base = 0;          // the queue's count of sent bytes before its first
        qsizetype sent = 0;
        bool cancelled = false;
        QElapsedTimer took;
    };
    void queued(int id, const Command &command);
    void writeStarting(int id);
    void refresh();
    void finished(int id);
    void clear();
    void showMarks(int index, bool writeGone);
    void setMark(int column, Mark mark);
    void changed(bool wasSending);
    QString progressText(const Job &job) const;

    DeviceSession &m_session;
    const WriteQueue &m_queue;
    Notice &m_notice;
    Numbers m_numbers;
    std::array<QPalette, gridSize> m_palettes; // as designed
    std::array<bool, gridSize> m_filled{};
    std::array<Mark, gridSize> m_marks{};
    std::deque<Job> m_jobs;
    qsizetype m_writeBase = 0; // the queue's count before the write under way
    qsizetype m_writeBytes = 0;
    bool m_refreshQueued = false;
    Notice::Shown m_shownProgress; // the progress the notice shows, if it still does
};

} // namespace ledterm
