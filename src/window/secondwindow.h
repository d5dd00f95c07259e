#pragma once

class QWidget;

namespace ledterm {

enum class Beside { Right, Below };

// Shows a feature's own window beside the main window: put there when it is not yet up
// (once up, it stays where the user moved it), at least minimumWidth wide, then raised and
// given the keyboard.
void showBeside(QWidget *window, const QWidget *mainWindow, Beside where, int minimumWidth = 0);

} // namespace ledterm
