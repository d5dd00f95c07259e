#pragma once

namespace ledterm {

// Long enough for the microcontroller to pass one byte on before the next arrives: the
// pause after each byte of a command sequence, and the least time between the last byte
// of one handler and the first of the next.
inline constexpr double sequencePauseMs = 400.0;

// The pause after each byte that the value entry box sends.
inline constexpr double valueEntryPauseMs = 500.0;

} // namespace ledterm
