#pragma once

#include "monitor/receivelog.h"
#include "serial/comlink.h"

#include <QByteArrayView>

#include <functional>

class QPlainTextEdit;

namespace ledterm {

// The receive box: the received text, bounded below in the monitor, shown in the window's
// one-line box with its newest line in view. Its drain hands every byte it takes to the
// received listener (the session log's), as it takes them.
class ReceiveBox {
public:
    ReceiveBox(ComLink &link, QPlainTextEdit *box);

    // True when bytes came.
    bool drain();
    void clear();
    void releaseBuffers() { m_log.releaseBuffers(); }
    void setReceivedListener(ReceiveLog::ReceivedListener listener) { m_log.setReceivedListener(std::move(listener)); }
    qint16 receivedCode() const { return m_log.receivedCode(); }

private:
    QPlainTextEdit *m_box;
    ReceiveLog m_log;
};

} // namespace ledterm
