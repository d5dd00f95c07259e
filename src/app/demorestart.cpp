/*
 * Ties the demo emulator's signals to the port session and the notice line, so that an emulator
 * that ended can be started again from a question box. An end sets a flag and shows the offer;
 * accepting it restarts the emulator, whose ready() then opens the port. The flag stays set until
 * a restart is asked for and returns if that fails, so a later refused send offers again.
 */
#include "app/demorestart.h"

#include "app/demoemulator.h"
#include "gate/handlercause.h"
#include "words/refusals.h"
#include "window/notice.h"
#include "window/port/portsession.h"

#include <QMessageBox>
#include <QPushButton>

namespace ledterm {

DemoRestart::DemoRestart(DemoEmulator &emulator, PortSession &port, Notice &notice, QWidget *window)
    : QObject(window)
    , m_emulator(emulator)
    , m_port(port)
    , m_notice(notice)
    , m_window(window)
{
    connect(&emulator, &DemoEmulator::ended, this, [this] {
        m_ended = true;
        tellEnded();
        showOffer();
    });
    // The loss of its line may be told after the end: the status then says the end again.
    connect(&port, &PortSession::lost, this, [this] {
        // The two signals come in either order: the one that comes second finds both flags set and
        // writes the status.
        m_lineLost = true;
        if (m_ended)
            tellEnded();
    });
    connect(&port, &PortSession::opened, this, [this] { m_lineLost = false; });
    connect(&port, &PortSession::closed, this, [this] { m_lineLost = false; });
    connect(&emulator, &DemoEmulator::ready, this, [this] {
        m_notice.show(Notice::Kind::Result, QStringLiteral("Emulátor znovu běží, otevírám jeho port."));
        // The link keeps its path in the emulator's folder across restarts, so this is the same
        // settings text as before.
        m_port.openText(m_emulator.settingsText(),
                        {HandlerCause::Kind::Reconnect, QStringLiteral("spustit emulátor znovu")});
    });
    connect(&emulator, &DemoEmulator::failed, this, [this](const QString &why) {
        // No box is shown here; the next refusal on the closed port brings the offer back.
        m_ended = true;
        m_notice.show(Notice::Kind::Error, QStringLiteral("Emulátor se nepodařilo spustit znovu."), why);
    });
    // F5 and the others refused on the closed port: why it is closed, and the offer again.
    connect(&notice, &Notice::noted, this, [this](const QString &text) {
        if (!m_ended || m_amending || !text.contains(QString::fromUtf16(portNotOpenWords)))
            return;
        // The amended text still contains the words looked for, so without this flag its own
        // noted() would amend it again, without end.
        m_amending = true;
        m_notice.show(Notice::Kind::Refusal,
                      text + QStringLiteral(" Emulátor skončil: „Spustit znovu“ ho spustí a otevře jeho port."));
        m_amending = false;
        showOffer();
    });
}

void DemoRestart::tellEnded()
{
    // A port the user closed stays "ZAVŘEN": only a line that broke with the emulator says so.
    if (m_lineLost && !m_port.isOpen() && m_port.openedText() == m_emulator.settingsText())
        m_port.showStatus(m_emulator.settingsText(), QString::fromUtf16(emulatorEndedSuffix));
}

void DemoRestart::showOffer()
{
    // Null at first and again once a closed box has deleted itself; a box still up is only raised.
    if (!m_offer) {
        m_offer = new QMessageBox(
            QMessageBox::Question, QStringLiteral("Emulátor skončil"),
            QStringLiteral("Emulátor LED matice skončil (jeho okno se zavřelo), jeho port už nikam nevede."),
            QMessageBox::NoButton, m_window);
        m_offer->setObjectName(QStringLiteral("EmulatorEndedOffer"));
        m_offer->setInformativeText(QStringLiteral("Spustit ho znovu a otevřít jeho port?"));
        QPushButton *again = m_offer->addButton(QStringLiteral("Spustit znovu"), QMessageBox::AcceptRole);
        again->setObjectName(QStringLiteral("startEmulatorAgain"));
        m_offer->addButton(QStringLiteral("Zavřít"), QMessageBox::RejectRole);
        m_offer->setDefaultButton(again);
        m_offer->setAttribute(Qt::WA_DeleteOnClose);
        m_offer->setWindowModality(Qt::NonModal);
        connect(again, &QPushButton::clicked, this, &DemoRestart::startAgain);
    }
    m_offer->show();
    m_offer->raise();
    m_offer->activateWindow();
}

void DemoRestart::startAgain()
{
    // Cleared before the call, since a launch that fails at once emits failed() from inside it,
    // which must leave the flag set.
    m_ended = false;
    m_notice.show(Notice::Kind::Progress, QStringLiteral("Spouštím emulátor…"));
    m_emulator.startAgain();
}

} // namespace ledterm
