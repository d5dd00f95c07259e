#include "textface.h"

#include "wiredmatrix.h"

#include <cstdio>

namespace ledemu {

std::string textFace(const PicaxeSide &side, const std::string &settingsLine, ledterm::ModuleWay way,
                     const BusyGate &gate)
{
    const Max7219 &d = side.driver();
    const ledterm::Pattern matrix = wiredMatrix(d, way);
    std::string out = "\x1b[H\x1b[2J";
    out += "LED matrix emulator (PICAXE + MAX7219)   settings box: " + settingsLine;
    if (way != ledterm::ModuleWay::Normal)
        out += "   module wired " + ledterm::moduleWayName(way).toStdString();
    out += "\n\n";
    const std::string states[8] = {
        std::string("shutdown     ") + (d.inShutdown() ? "yes (dark)" : "no"),
        std::string("display test ") + (d.inDisplayTest() ? "on (all lit)" : "off"),
        "scan limit   " + std::to_string(d.scanLimit()) + " (columns 1-" + std::to_string(d.scanLimit() + 1) + ")",
        "intensity    " + std::to_string(d.intensity()) + " (" + std::to_string(2 * d.intensity() + 1) + "/32)",
        "decode mode  " + std::to_string(d.decodeMode()),
        "writes       " + std::to_string(side.writes()),
        side.holdsAddress() ? "waiting for the data byte of " + registerName(side.heldAddress()) : std::string("waiting for an address"),
        gate.active() ? "lost bytes   " + std::to_string(gate.lost()) : std::string(),
    };
    out += "    1 2 3 4 5 6 7 8\n";
    for (int r = 1; r <= 8; ++r) {
        out += ' ' + std::to_string(r) + "  ";
        for (int c = 1; c <= 8; ++c)
            out += litAt(matrix, c, r) ? "@ " : ". ";
        out += "   " + states[r - 1] + '\n';
    }
    out += "\n   ";
    for (int c = 1; c <= 8; ++c) {
        char cell[8];
        std::snprintf(cell, sizeof cell, "%4d", d.digit(c));
        out += cell;
    }
    out += "   digit registers D1-D8\n";
    return out;
}

} // namespace ledemu
