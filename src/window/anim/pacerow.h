#pragma once

#include "gate/pace.h"

#include <QWidget>

class QLabel;
class QMenu;
class QToolButton;

namespace ledterm {

// The pace the player sends at, as the animation window shows it: the pause after each
// byte, on a button that opens the grid's own "Tempo odesílání" menu (one setting, changed
// and refused the same way from either window), and how long a frame whose eight columns
// all change takes to send at it.
class PaceRow : public QWidget {
    Q_OBJECT
public:
    PaceRow(const Pace &pace, QMenu *paceMenu, QWidget *parent = nullptr);

    QToolButton *button() const { return m_button; }
    QLabel *fullFrame() const { return m_fullFrame; }

private:
    void showPace();
    void keepWidth();

    const Pace &m_pace;
    QToolButton *m_button;
    QLabel *m_fullFrame;
};

} // namespace ledterm
