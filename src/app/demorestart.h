#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

namespace ledterm {

class DemoEmulator;
class Notice;
class PortSession;

// When the demo's emulator ends on its own (its window closed, the process killed): the
// status line says so, not only that the line broke, and a small question offers to start
// it again and open its port. A send refused on the closed port says it and offers again.
class DemoRestart : public QObject {
    Q_OBJECT
public:
    DemoRestart(DemoEmulator &emulator, PortSession &port, Notice &notice, QWidget *window);

    // The question, while it is up.
    QMessageBox *offer() const { return m_offer; }

private:
    void tellEnded();
    void showOffer();
    void startAgain();

    DemoEmulator &m_emulator;
    PortSession &m_port;
    Notice &m_notice;
    QWidget *m_window;
    QPointer<QMessageBox> m_offer;
    bool m_ended = false; // since it ended, until it runs again
    bool m_amending = false;
    bool m_lineLost = false; // the port's last session ended by the loss of its line
};

// The status line's verdict once the demo's emulator has ended.
inline constexpr char16_t emulatorEndedSuffix[] = u" : SPOJENÍ PŘERUŠENO, EMULÁTOR SKONČIL";

} // namespace ledterm
