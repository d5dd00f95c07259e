#pragma once

#include "window/gridcontrols.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ledterm {

// The window's controls that the handlers use, found once when the window is built.
// Only the window and the assembly know the whole bag: each feature is handed the few
// controls it runs (tools/check-layers holds to that).
struct TerminalControls {
    QLineEdit *settings = nullptr;      // Text1
    QLineEdit *status = nullptr;        // Text2
    QPlainTextEdit *entry = nullptr;    // Text3, the value entry box
    QPlainTextEdit *received = nullptr; // Text4, the receive box
    QPushButton *changePort = nullptr;  // Command1
    QPushButton *clearGrid = nullptr;   // Command2
    QPushButton *exit = nullptr;        // Command3
    QPushButton *displayOn = nullptr;   // Command5
    QPushButton *displayOff = nullptr;  // Command6
    QPushButton *allLedsOff = nullptr;  // Command7
    QPushButton *openPort = nullptr;    // Command8
    QPushButton *closePort = nullptr;   // Command9
    GridControls grid;
};

} // namespace ledterm
