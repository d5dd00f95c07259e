#pragma once

#include "serial/comlink.h"

namespace ledterm {

// The program's one link when it also offers the virtual module: a settings text that names
// the module opens the module's link, any other the system's serial port. Everything else
// goes to the link the last open chose, and only that link's signals are passed on, so the
// window sees one port whichever it is. It calls the two directly: all three live on one thread,
// and only SENDBYTE comes from the writer's thread, when the link chosen allows it.
class ChosenComLink : public ComLink {
    Q_OBJECT
public:
    ChosenComLink(ComLink &system, ComLink &module, QObject *parent = nullptr);

    OpenOutcome OPENCOM(const QByteArray &settings) override;
    void CLOSECOM() override { m_chosen->CLOSECOM(); }
    void SENDBYTE(qint16 value) override { m_chosen->SENDBYTE(value); }
    // Chosen at the open, which no send is ever beside.
    bool sendsFromAnyThread() const override { return m_chosen->sendsFromAnyThread(); }
    qint16 READBYTE() override { return m_chosen->READBYTE(); }
    qsizetype readAvailable(char *out, qsizetype max) override { return m_chosen->readAvailable(out, max); }
    void takeArrivals(qsizetype count, ReceivedRuns &runs) override { m_chosen->takeArrivals(count, runs); }
    void DTR(qint16 state) override { m_chosen->DTR(state); }
    void RTS(qint16 state) override { m_chosen->RTS(state); }
    void DELAY(double milliseconds) override { m_chosen->DELAY(milliseconds); }

private:
    ComLink &m_system;
    ComLink &m_module;
    ComLink *m_chosen;
};

} // namespace ledterm
