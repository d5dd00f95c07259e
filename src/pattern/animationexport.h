#pragma once

#include "frame.h"

#include <QString>

namespace ledterm {

struct AnimationExport {
    QString text;
    QString error; // why there is no text, in the user's words
};

// The frames as a C array of {ms, columns} with <stdint.h> types, for a program that
// drives the MAX7219 itself.
AnimationExport animationAsCArray(const Frames &frames);

// The frames as a PICAXE program: an EEPROM table (time low byte, high byte, eight
// columns per frame) and a loop that writes each frame's columns and pauses its time.
// The register write is a subroutine the user fills in for their pins.
AnimationExport animationAsPicaxe(const Frames &frames);

// A PICAXE's data EEPROM holds 256 bytes, and each frame takes two for its time and eight
// for its columns: 25 frames at most.
inline constexpr int picaxeEepromBytes = 256;
inline constexpr int picaxeFrameBytes = 10;
inline constexpr int picaxeMaxFrames = picaxeEepromBytes / picaxeFrameBytes;

} // namespace ledterm
