#pragma once

#include "device/deviceshadow.h"
#include "gate/pacedlink.h"
#include "show/pacesetting.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace ledterm {

class PortSession;

// The grid menu's "Jas" and "Tempo odesílání": the brightness levels, marked by the level
// last sent (not the one last chosen), and the pace the tools send at, with one of the
// user's own ("Jiné…") and a refusal of a pace the open line cannot keep.
class LevelAndPace : public QObject {
    Q_OBJECT
public:
    // Queues the write of a brightness level. False when refused.
    using Send = std::function<bool(int level)>;
    using Tell = std::function<void(const QString &message)>;
    // Asks for a pace of one's own, in ms; nothing when the user cancels.
    using PaceChooser = std::function<std::optional<double>(QWidget *parent, double currentMs)>;

    // The two submenus go on menu; the pace's dialog opens over window. The level marked is
    // the one shadow holds, followed as link's bytes go.
    LevelAndPace(QMenu *menu, QWidget *window, const PortSession &port, const DeviceShadow &shadow, PacedLink &link,
                 Pace &pace, Send send, Tell tell, QObject *parent = nullptr);

    void setPaceChooser(PaceChooser chooser) { m_choosePace = std::move(chooser); }
    // Adds the pace's submenu (after whatever the menu has by then).
    void addPaceMenu();

private:
    void markLevelSent();
    void showPace();
    void choosePace(double ms);

    QMenu *m_menu;
    QWidget *m_window;
    const PortSession &m_port;
    const DeviceShadow &m_shadow;
    Pace &m_pace;
    Send m_send;
    Tell m_tell;
    PaceChooser m_choosePace;
    QActionGroup *m_levels = nullptr; // 0 to 15
    QActionGroup *m_paces = nullptr;
    QAction *m_otherPace = nullptr;
    QAction *m_linePace = nullptr; // "rychlostí linky"
};

} // namespace ledterm
