#pragma once

#include "pattern/patternops.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ledterm {

// The controls of the window as data: one row each, places and sizes in twips as the
// window was designed (15 twips make one pixel at 96 dpi).
enum class ControlKind { PushButton, TextBox, CheckBox, Label };

struct ControlRow {
    QString name;
    ControlKind kind;
    int left, top, width, height; // twips
    QString text;                 // caption or initial text
    double fontPoints = 0;        // 0: the control sets no font of its own
    bool multiLine = false;       // text boxes only
    bool readOnly = false;        // text boxes only
};

inline constexpr int twipsPerPixel = 15;
inline constexpr int clientWidthTwips = 6990;
inline constexpr int clientHeightTwips = 5685;
// The client area's designed top left on the screen.
inline constexpr int designedLeftTwips = 2055;
inline constexpr int designedTopTwips = 1830;
inline constexpr int pollIntervalMs = 100;
inline constexpr char16_t fontFamily[] = u"Arial";
inline constexpr char16_t initialSettingsText[] = u"COM1:2400,N,8,1";

// Every control but the poll timer, in the order of their table; the 64 cells of the
// pattern grid and the 16 column and row numbers follow from their rule.
const std::vector<ControlRow> &terminalControls();

// The names of the controls that take the focus, first to last.
const QStringList &terminalTabOrder();

// Cell of column c, row r (both 1..8): "Check<8(c-1)+r>".
QString cellName(int column, int row);
// Column box of column c (1..8): "Text<4+c>".
QString columnBoxName(int column);
// The numbers over the grid and at its right: column c is "Label<22+c>", row r "Label<14+r>".
QString columnNumberName(int column);
QString rowNumberName(int row);

// What a screen reader calls a control that has no caption of its own: a text box by the
// caption above it, a cell by its column and row. Empty for the captioned controls, whose
// caption is their name.
QString accessibleNameOf(const QString &controlName);

} // namespace ledterm
