/*
 * Builds the window's control table and its tab order, and holds the rule that ties control names
 * to grid positions. Both lists are built at their first use and then handed out by reference. The
 * grid's cells and numbers are computed from column and row, while the other controls are literal
 * rows. The lists are tied together by name alone, so renaming a control means changing its row,
 * the tab order and the functions here that give or look up that name.
 */
#include "window/controls.h"

#include <QHash>

namespace ledterm {
namespace {

using K = ControlKind;

// The literal rows come first, then the 64 cells, then the column and row numbers in pairs. Fields
// left off the end of a row take ControlRow's defaults, so a row that stops at its font size is
// neither multi-line nor read-only. Command2's 1215 by 615 twips come to 81 by 41 pixels.
std::vector<ControlRow> buildControls()
{
    // clang-format off
    std::vector<ControlRow> controls = {
        // name        kind           left  top   width height  caption or text                         pt     multi  ro
        {"Label6",    K::Label,       480,  240, 2655, 255, QStringLiteral("NAVOLENÝ SÉRIOVÝ PORT \" COM \""), 8.25},
        {"Text1",     K::TextBox,     120,  480, 3015, 375, QString::fromUtf16(initialSettingsText),   12,    false, false},
        {"Label1",    K::Label,       960, 1200, 1575, 255, QStringLiteral("sériový port \"com\""),    9.75},
        {"Text2",     K::TextBox,     120, 1440, 3015, 315, {},                                         8.25,  false, true},
        {"Command1",  K::PushButton, 3480,  120, 1215, 375, QStringLiteral("ZMĚNA COM"),                8.25},
        {"Command8",  K::PushButton, 3360,  720, 1335, 375, QStringLiteral("OTEVŘÍT COM"),              8.25},
        {"Command9",  K::PushButton, 3360, 1320, 1335, 375, QStringLiteral("ZAVŘÍT COM"),               8.25},
        {"Command3",  K::PushButton, 4920,  120, 1935, 375, QStringLiteral("UKONČENÍ PROGRAMU"),        8.25},
        {"Command7",  K::PushButton, 5160,  720, 1575, 375, QStringLiteral("VYPNOUT LED"),              8.25},
        {"Label31",   K::Label,      5160, 1440, 1215, 255, QStringLiteral("ČTENÍ Z PICAXE"),           8.25},
        {"Text4",     K::TextBox,    4920, 1680, 1815, 375, {},                                         9,     true,  true},
        {"Label2",    K::Label,      3360, 1800, 1455, 375, QStringLiteral("ZADÁNÍ HODNOTY   PAK <ENTER>"), 8.25},
        {"Text3",     K::TextBox,    3600, 2280,  855, 435, {},                                         14.25, true,  false},
        {"Command5",  K::PushButton, 3480, 2880, 1215, 495, QStringLiteral("DISPLEJ ZAP"),              8.25},
        {"Command6",  K::PushButton, 3480, 3600, 1215, 495, QStringLiteral("DISPLEJ VYP"),              8.25},
        {"Command2",  K::PushButton, 3480, 4320, 1215, 615, QStringLiteral("VYMAZAT SLOUPCE"),          8.25},
        {"Label3",    K::Label,       600, 2040, 2175, 255, QStringLiteral("ZADÁNÍ DAT PRO OBRAZEC"),   8.25},
        {"Label14",   K::Label,       960, 2280, 1215, 255, QStringLiteral("SLOUPCE"),                  12},
        {"Label13",   K::Label,      3480, 5160,  855, 255, QStringLiteral("ŘÁDKY"),                    12},
        {"Label4",    K::Label,      4920, 2640,  855, 255, QStringLiteral("sloupec 1"),                9},
        {"Text5",     K::TextBox,    5040, 2880,  495, 375, {},                                         12,    false, true},
        {"Label5",    K::Label,      6000, 2640,  855, 255, QStringLiteral("sloupec 2"),                9},
        {"Text6",     K::TextBox,    6120, 2880,  495, 375, {},                                         12,    false, true},
        {"Label7",    K::Label,      4920, 3360,  855, 255, QStringLiteral("sloupec 3"),                9},
        {"Text7",     K::TextBox,    5040, 3600,  495, 375, {},                                         12,    false, true},
        {"Label8",    K::Label,      6000, 3360,  855, 255, QStringLiteral("sloupec 4"),                9},
        {"Text8",     K::TextBox,    6120, 3600,  495, 390, {},                                         12,    false, true},
        {"Label9",    K::Label,      4920, 4200,  855, 255, QStringLiteral("sloupec 5"),                9},
        {"Text9",     K::TextBox,    5040, 4440,  495, 390, {},                                         12,    false, true},
        {"Label10",   K::Label,      6000, 4200,  855, 255, QStringLiteral("sloupec 6"),                9},
        {"Text10",    K::TextBox,    6120, 4440,  495, 390, {},                                         12,    false, true},
        {"Label11",   K::Label,      4920, 4920,  855, 255, QStringLiteral("sloupec 7"),                9},
        {"Text11",    K::TextBox,    5040, 5160,  495, 390, {},                                         12,    false, true},
        {"Label12",   K::Label,      6000, 4920,  855, 255, QStringLiteral("sloupec 8"),                9},
        {"Text12",    K::TextBox,    6120, 5160,  495, 390, {},                                         12,    false, true},
    };
    // clang-format on

    for (int c = 1; c <= gridSize; ++c) {
        for (int r = 1; r <= gridSize; ++r) {
            // Rows run inside columns, so the cells are added in number order, Check1 to Check64.
            // They stand 360 twips, or 24 pixels, apart: column 3, row 2 is Check18 at left 960,
            // top 3120.
            const QString name = cellName(c, r);
            controls.push_back({name, K::CheckBox, 240 + 360 * (c - 1), 2760 + 360 * (r - 1), 255, 255, name});
        }
    }
    // These take Label15 to Label30, the numbers the literal rows leave free between Label14 and
    // Label31.
    for (int i = 1; i <= gridSize; ++i) {
        const QString digit = QString::number(i);
        // Column numbers over the grid, row numbers at its right in the place of a ninth column.
        controls.push_back({columnNumberName(i), K::Label, 240 + 360 * (i - 1), 2520, 135, 255, digit, 8.25});
        controls.push_back({rowNumberName(i), K::Label, 3120, 2760 + 360 * (i - 1), 135, 255, digit, 8.25});
    }
    return controls;
}

// Names every button, text box and cell once, 84 in all, and no label. They are plain strings that
// nothing here compares with the control table.
QStringList buildTabOrder()
{
    QStringList order = {"Text1", "Command1", "Command3", "Command8", "Command9", "Text2", "Text3"};
    const auto cells = [&order](int first, int last) {
        for (int k = first; k <= last; ++k)
            order << QStringLiteral("Check") + QString::number(k);
    };
    // Each of the first five columns is followed by its column box; the last three
    // columns run together and their boxes follow them.
    for (int c = 1; c <= 5; ++c) {
        cells(gridSize * (c - 1) + 1, gridSize * c);
        order << columnBoxName(c);
    }
    // Columns 6 to 8, from 8 * 5 + 1 to 8 * 8. The limits are written out, so they hold for a
    // gridSize of 8 only.
    cells(41, 64);
    order << "Text10"
          << "Text11"
          << "Text12"
          << "Command2"
          << "Command5"
          << "Command6"
          << "Command7"
          << "Text4";
    return order;
}

} // namespace

const std::vector<ControlRow> &terminalControls()
{
    // Built once, at the first call, even if several threads make it together; the reference then
    // stays good until the program's statics are destroyed.
    static const std::vector<ControlRow> controls = buildControls();
    return controls;
}

const QStringList &terminalTabOrder()
{
    static const QStringList order = buildTabOrder();
    return order;
}

QString cellName(int column, int row)
{
    // Both count from 1, so column 1 is Check1 to Check8 and column 2 starts at Check9. The caller
    // keeps them in range: row 9 of column 1 would give the name of column 2's first cell.
    return QStringLiteral("Check") + QString::number(gridSize * (column - 1) + row);
}

QString columnBoxName(int column)
{
    return QStringLiteral("Text") + QString::number(4 + column);
}

QString columnNumberName(int column)
{
    return QStringLiteral("Label") + QString::number(22 + column);
}

QString rowNumberName(int row)
{
    return QStringLiteral("Label") + QString::number(14 + row);
}

QString accessibleNameOf(const QString &controlName)
{
    static const QHash<QString, QString> boxes = {
        {QStringLiteral("Text1"), QStringLiteral("NAVOLENÝ SÉRIOVÝ PORT")},
        {QStringLiteral("Text2"), QStringLiteral("sériový port")},
        {QStringLiteral("Text3"), QStringLiteral("ZADÁNÍ HODNOTY PAK <ENTER>")},
        {QStringLiteral("Text4"), QStringLiteral("ČTENÍ Z PICAXE")},
    };
    if (const auto named = boxes.find(controlName); named != boxes.end())
        return *named;
    // The column boxes are Text5 to Text12, so none of them meets the four names looked up above.
    for (int c = 1; c <= gridSize; ++c) {
        if (controlName == columnBoxName(c))
            return QStringLiteral("sloupec %1").arg(c);
    }
    if (controlName.startsWith(u"Check")) {
        bool ok = false;
        // The inverse of cellName. Taking 1 off first keeps a column's last cell in its column:
        // for Check16, 15 / 8 + 1 is 2 and 15 % 8 + 1 is 8, where 16 / 8 + 1 would give column 3.
        // A name without a number after "Check", or with one outside 1 to 64, falls through to the
        // empty result.
        const int k = controlName.mid(5).toInt(&ok);
        if (ok && k >= 1 && k <= gridSize * gridSize)
            return QStringLiteral("sloupec %1, řádek %2").arg((k - 1) / gridSize + 1).arg((k - 1) % gridSize + 1);
    }
    return {};
}

} // namespace ledterm
