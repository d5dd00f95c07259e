#pragma once

#include "files/settingsstore.h"
#include "pattern/orientation.h"

#include <QObject>

namespace ledterm {

// How the user's module is wired, as they chose it, remembered between runs. Everything
// the program sends from the grid goes through toSend() with it, so that the matrix shows
// what the grid shows; the column boxes, the value entry and the designed buttons keep
// their designed meaning.
class OrientationSetting : public QObject {
    Q_OBJECT
public:
    explicit OrientationSetting(Remember remember = Remember::Yes, QObject *parent = nullptr);

    ModuleWay way() const { return m_way; }
    void setWay(ModuleWay way);
    // The bytes to send for the picture the grid shows.
    Pattern toSend(const Pattern &shown) const { return ledterm::toSend(m_way, shown); }

signals:
    void changed(ModuleWay way);

private:
    Remembered<QString> m_stored;
    Remember m_remember;
    ModuleWay m_way;
};

} // namespace ledterm
