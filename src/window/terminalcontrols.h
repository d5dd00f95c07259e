#pragma once

#include "window/patterngrid.h"

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ledterm {

// The grid's controls: its cells, the boxes under it, the numbers round it.
struct GridControls {
    PatternGrid::Cells cells{}; // cells[c][r], counted from 0
    PatternGrid::ColumnBoxes columnBoxes{};
    std::array<QLabel *, gridSize> columnNumbers{}; // the numbers over the grid
    std::array<QLabel *, gridSize> rowNumbers{};    // the numbers at its right
};

// The window's controls that the handlers use, found once when the window is built.
struct TerminalControls {
    QLineEdit *settings = nullptr;    // Text1
    QLineEdit *status = nullptr;      // Text2
    QPlainTextEdit *entry = nullptr;  // Text3, the value entry box
    QPlainTextEdit *received = nullptr; // Text4, the receive box
    QPushButton *changePort = nullptr; // Command1
    QPushButton *clearGrid = nullptr;  // Command2
    QPushButton *exit = nullptr;       // Command3
    QPushButton *displayOn = nullptr;  // Command5
    QPushButton *displayOff = nullptr; // Command6
    QPushButton *allLedsOff = nullptr; // Command7
    QPushButton *openPort = nullptr;   // Command8
    QPushButton *closePort = nullptr;  // Command9
    GridControls grid;
};

} // namespace ledterm
