#pragma once

#include "gate/pace.h"
#include "window/pace/pacemenu.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace ledterm {

// The pace the player sends at, as the animation window shows it: the pause after each
// byte, on a button that opens the one "Tempo odesílání" menu, the grid's too (one setting,
// changed and refused the same way from either window), and how long a frame whose eight
// columns all change takes to send at it.
class PaceRow : public QWidget {
    Q_OBJECT
public:
    PaceRow(const PaceMenu &pace, QWidget *parent = nullptr);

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
