#pragma once

#include "app/assembly.h"
#include "gate/pause.h"
#include "words/portstatus.h"
#include "window/terminal.h"
#include "ptypair.h"
#include "recordedassembly.h"
#include "recordingcomlink.h"
#include "serial/qserialcomlink.h"
#include "wirerecorder.h"

#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <memory>

namespace ledterm::test {

// The recorder's thread may be scheduled late when the machine is loaded, which shortens
// the gap it sees after a byte; this much is allowed for that. That a pause is never
// short is shown on the sending side by the link's own test, to the nanosecond.
inline constexpr auto readerWakeUp = std::chrono::milliseconds(10);

// The real window on the real serial link to a pseudo-terminal of its own: shown at the
// top left of the screen, its port opened by a click on "OTEVŘÍT COM", the calls it makes
// recorded on their way to the link, and a recorder on the far end.
struct TerminalOnPty {
    TerminalOnPty()
        : calls(link)
        , app(calls)
        , window(app.window())
    {
        window.move(0, 0);
        window.show();
        window.findChild<QLineEdit *>("Text1")->setText(pty.settingsText());
        button("Command8")->click();
        wire = std::make_unique<WireRecorder>(pty.masterFd());
    }

    bool opened() const
    {
        return pty.isValid()
               && window.findChild<QLineEdit *>("Text2")->text()
                      == pty.settingsText() + QString::fromUtf16(openedSuffix);
    }
    QPushButton *button(const char *name) const { return test::button(&window, name); }

    PtyPair pty;
    QSerialComLink link{pauseHandler};
    RecordingComLink calls;
    Assembly app;
    Terminal &window;
    std::unique_ptr<WireRecorder> wire;
};

// A test whose every function gets a TerminalOnPty of its own, shown and its port open: its
// init() and cleanup(), written once. A test that needs more calls QVERIFY(startTerminal())
// in its own init().
class TerminalOnPtyTest : public QObject {
    Q_OBJECT
protected:
    [[nodiscard]] bool startTerminal()
    {
        m_f = std::make_unique<TerminalOnPty>();
        return QTest::qWaitForWindowExposed(&m_f->window) && m_f->opened();
    }
    // Protected, so that Qt Test takes them for the test's init() and cleanup(), never for
    // test functions of their own.
protected slots:
    void init() { QVERIFY(startTerminal()); }
    void cleanup() { m_f.reset(); }

protected:
    std::unique_ptr<TerminalOnPty> m_f;
};

} // namespace ledterm::test
