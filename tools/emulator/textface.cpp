/*
 * Builds one full screen of text from the driver's state, the count of writes and the gate,
 * changing none of them. The matrix goes through the module's wiring first, while the digit
 * registers at the bottom come straight from the driver, so the two can differ for a module wired
 * another way.
 */
#include "textface.h"

#include "module/wiredmatrix.h"

#include <cstdio>

namespace ledemu {

std::string textFace(const PicaxeSide &side, const std::string &settingsLine, ledterm::ModuleWay way,
                     const BusyGate &gate)
{
    const Max7219 &d = side.driver();
    const ledterm::Pattern matrix = wiredMatrix(d, way);
    std::string out = "\x1b[H\x1b[2J";
    out += "Emulátor LED matice (PICAXE + MAX7219)   do pole nastavení: " + settingsLine;
    if (way != ledterm::ModuleWay::Normal)
        out += "   modul zapojen: " + ledterm::moduleWayName(way).toStdString();
    out += "\n\n";
    // Entry r - 1 is printed beside matrix row r, so the list must keep eight entries; the last is
    // an empty string while the gate is off. Scan limit 7 reads as columns 1–8, and intensity 7 as
    // 15/32.
    const std::string states[8] = {
        // Padded by hand: the labels' letters with accents take two bytes each.
        std::string("vypnutí        ") + (d.inShutdown() ? "ano (tma)" : "ne"),
        std::string("test displeje  ") + (d.inDisplayTest() ? "zap (vše svítí)" : "vyp"),
        // As the terminal's session log names the register's value.
        "počet sloupců  " + std::to_string(d.scanLimit()) + " (sloupce 1–" + std::to_string(d.scanLimit() + 1) + ")",
        "jas            " + std::to_string(d.intensity()) + " (" + std::to_string(2 * d.intensity() + 1) + "/32)",
        "dekódování     " + std::to_string(d.decodeMode()),
        "zápisů         " + std::to_string(side.writes()),
        side.holdsAddress() ? waitingForData(side.heldAddress()) : std::string("čeká na adresu"),
        gate.active() ? "ztracené bajty " + std::to_string(gate.lost()) : std::string(),
    };
    out += "    1 2 3 4 5 6 7 8\n";
    for (int r = 1; r <= 8; ++r) {
        out += ' ' + std::to_string(r) + "  ";
        for (int c = 1; c <= 8; ++c)
            out += litAt(matrix, c, r) ? "@ " : ". ";
        out += "   " + states[r - 1] + '\n';
    }
    out += "\n   ";
    // Each value is padded to four characters, so the columns stay aligned from 0 to 255.
    for (int c = 1; c <= 8; ++c) {
        char cell[8];
        std::snprintf(cell, sizeof cell, "%4d", d.digit(c));
        out += cell;
    }
    out += "   registry číslic D1–D8\n";
    return out;
}

} // namespace ledemu
