#pragma once

#include "gate/pace.h"
#include "window/notice.h"

#include <QObject>

#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace ledterm {

class PortSession;

// "Tempo odesílání": the pace the grid's tools, live sending, the send line and the player
// send at, with one of the user's own ("Jiné…") and a refusal of a pace the open line
// cannot keep. One menu, one setting: the grid's menu shows it as a submenu and the
// animation window behind its pace button, so it changes and refuses the same from either.
class PaceMenu : public QObject {
    Q_OBJECT
public:
    // Asks for a pace of one's own, in ms; nothing when the user cancels.
    using Chooser = std::function<std::optional<double>(QWidget *parent, double currentMs)>;

    struct Uses {
        Pace &pace;
        // The line the open port runs at, which a pace must not be shorter than a byte of.
        const PortSession &port;
        // Where a refused pace is told: the main window's.
        Notice &notice;
    };
    // The menu and the dialog of "Jiné…" belong to window, the main window.
    PaceMenu(QWidget *window, const Uses &uses);

    QMenu *menu() const { return m_menu; }
    const Pace &pace() const { return m_pace; }
    void setChooser(Chooser chooser) { m_choose = std::move(chooser); }

private:
    void show();
    void choose(double ms);
    void refuse(const QString &problem);

    QWidget *m_window;
    Pace &m_pace;
    const PortSession &m_port;
    Notice &m_notice;
    Chooser m_choose;
    QMenu *m_menu;
    QActionGroup *m_paces;
    QAction *m_other = nullptr;
    QAction *m_line = nullptr; // "rychlostí linky"
};

} // namespace ledterm
