#pragma once

#include "device/deviceshadow.h"
#include "files/settingsstore.h"
#include "gate/handlergate.h"
#include "gate/pacedlink.h"
#include "gate/portstate.h"
#include "gate/writequeue.h"
#include "pattern/patternops.h"
#include "show/animationplayer.h"
#include "show/orientationsetting.h"
#include "show/pacesetting.h"
#include "serial/comlink.h"

#include <QObject>

namespace ledterm {

// Everything that sends to the matrix, without a window: the gate and the paced link over
// a link, what the device was last sent, whether the port is open, the pace and the
// module's orientation, a queue for the program's own register writes and the player.
// The window builds its features over one of these; a program without a window uses it
// as it is.
class MatrixDriver : public QObject {
    Q_OBJECT
public:
    explicit MatrixDriver(ComLink &link, Remember remember = Remember::Yes, QObject *parent = nullptr);

    HandlerGate &gate() { return m_gate; }
    PacedLink &link() { return m_link; }
    const DeviceShadow &shadow() const { return m_shadow; }
    PortState &port() { return m_port; }
    PaceSetting &pace() { return m_pace; }
    OrientationSetting &orientation() { return m_orientation; }
    // The queue the tools' writes take; what sendPattern and the others use.
    WriteQueue &queue() { return m_queue; }
    AnimationPlayer &player() { return m_player; }

    // Queue their writes at the pace; false, and the queue tells refused, on a closed port.
    bool prepareDisplay();
    // The pattern as it should be seen, through the orientation.
    bool sendPattern(const Pattern &shown);
    // Brightness 0 to 15.
    bool setBrightness(int level);

private:
    PacedLink m_link;
    HandlerGate m_gate;
    DeviceShadow m_shadow;
    PortState m_port;
    PaceSetting m_pace;
    OrientationSetting m_orientation;
    WriteQueue m_queue;
    AnimationPlayer m_player;
};

} // namespace ledterm
