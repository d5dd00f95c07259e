#pragma once

#include "serial/serialsettings.h"

#include <QString>

#include <array>
#include <optional>

namespace ledterm {

// "Tempo odesílání": the pause after each byte the program's own tools send, so that the
// microcontroller has passed one byte on before the next arrives. The default is the pace
// that always worked; the shortest is for a microcontroller that keeps up with the line,
// whose own byte time (paceProblem) is the limit that counts on any slower line.
inline constexpr double paceDefaultMs = 400;
inline constexpr double paceMinMs = 1;
inline constexpr double paceMaxMs = 1000;
inline constexpr std::array<double, 6> pacePresetsMs{400, 100, 50, 20, 10, 5};

// How long one byte takes on the wire: a start bit, the data bits, the parity bit if
// any and the stop bits, at the port's rate; 0 when the rate is not known.
double lineByteMs(const SerialSettings &settings);

// Why a pace cannot be used on this line, in the user's words; nothing when it can. A pace
// shorter than the line's own byte time would only pile bytes up in the port's buffer.
std::optional<QString> paceProblem(double paceMs, const SerialSettings &settings);

} // namespace ledterm
