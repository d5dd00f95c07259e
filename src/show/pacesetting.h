#pragma once

#include "files/settingsstore.h"
#include "gate/pace.h"

namespace ledterm {

// The pace, remembered between runs: sending/paceMs, and sending/atLineSpeed.
class PaceSetting : public Pace {
    Q_OBJECT
public:
    explicit PaceSetting(Remember remember = Remember::Yes, QObject *parent = nullptr);

private:
    Remembered<double> m_stored;
    Remembered<bool> m_lineSpeedStored;
};

} // namespace ledterm
