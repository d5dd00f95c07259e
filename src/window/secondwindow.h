#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace ledterm {

enum class Beside { Right, Below };

// Where a window of frame size `size` goes beside the main window's frame `main`, kept on
// `screen` (the available part of the main window's screen): on the side asked for when it
// fits there, else on the opposite side, else pushed inside the screen's edges. A main
// window low on the screen would otherwise put its neighbour past the bottom.
QPoint placeBeside(const QRect &main, const QSize &size, Beside where, const QRect &screen);

// Shows a feature's own window beside the main window: put there when it is not yet up
// (once up, it stays where the user moved it), at least minimumWidth wide, then raised and
// given the keyboard.
void showBeside(QWidget *window, const QWidget *mainWindow, Beside where, int minimumWidth = 0);

} // namespace ledterm
