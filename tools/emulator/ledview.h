#pragma once

#include "busygate.h"
#include "module/picaxeside.h"

#include <QWidget>

namespace ledemu {

// The 8x8 LEDs as round red lights, brightness following the intensity register and dark
// in shutdown, lit as a module wired that way lights them, with the register states and the
// bytes the microcontroller lost beside them.
class LedView : public QWidget {
    Q_OBJECT
public:
    LedView(const PicaxeSide &side, const BusyGate &gate, ledterm::ModuleWay way, const QString &settingsLine,
            QWidget *parent = nullptr);
    QSize sizeHint() const override { return {600, 380}; } // room for the longest Czech line

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PicaxeSide &m_side;
    const BusyGate &m_gate;
    ledterm::ModuleWay m_way;
    QString m_settingsLine;
};

} // namespace ledemu
