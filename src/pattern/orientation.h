#pragma once

#include "patternops.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace ledterm {

// How a module is wired and mounted: optionally mirrored left and right, then turned
// clockwise by a number of quarter turns.
enum class ModuleWay {
    Normal,
    Cw90,
    Cw180,
    Cw270,
    Mirror,
    MirrorCw90,
    MirrorCw180,
    MirrorCw270,
};

// Every way, in the order of the enum: the four turns, then the same mirrored.
inline constexpr std::array<ModuleWay, 8> allModuleWays = {
    ModuleWay::Normal, ModuleWay::Cw90,       ModuleWay::Cw180,       ModuleWay::Cw270,
    ModuleWay::Mirror, ModuleWay::MirrorCw90, ModuleWay::MirrorCw180, ModuleWay::MirrorCw270,
};

// The name on the command line and in the settings file: "normal", "cw90", …, "mirror-cw270".
QString moduleWayName(ModuleWay way);
std::optional<ModuleWay> moduleWayFromName(QStringView name);
// The way as the window names it: "bez otočení", "zrcadleno a otočeno o 90° doprava", …
QString moduleWayCaption(ModuleWay way);

// What a module wired that way shows when it is sent the column bytes of a pattern
// designed for the plain wiring (digit register c lights column c, bit r - 1 row r).
Pattern shownBy(ModuleWay way, const Pattern &sent);
// The column bytes to send so that a module wired that way shows the wanted pattern.
Pattern toSend(ModuleWay way, const Pattern &wanted);

// A lopsided figure, an F with a dot in the corner, whose eight images under the ways all
// differ, so that a glance at the module tells how it is wired.
Pattern orientationTestFigure();

} // namespace ledterm
