#pragma once

#include "comlink.h"
#include "serialsettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ledterm {

// The parts of the Win32 serial link that need no Windows to decide, so that they are
// tested on any system: which device a port name opens, what an error code means to the
// user, and which line setting a port did not take. The numbers are Win32's own (the
// DCB's ByteSize, Parity and StopBits codes, GetLastError's codes).

// COM1..COM256 become \\.\COMn (leading zeros dropped, letters in either case), which also
// reaches ports past COM9; a name that is already a \\.\ name or a path is taken as it
// stands; any other bare name (a virtual port's own, such as CNCA0) gets \\.\ before it.
// COM0 and COM257 and beyond are no port at all: none.
std::optional<std::string> win32DevicePath(std::string_view port);

// Why CreateFile failed, from GetLastError's code; whether the name is a folder's tells a
// folder from a port held by another program, which Windows both deny.
OpenFailure win32OpenFailure(std::uint32_t error, bool isFolder);

// A line setting in the DCB's terms.
struct Win32Line {
    std::uint32_t baud = 0;
    std::uint8_t byteSize = 8;
    std::uint8_t parity = 0;   // NOPARITY 0, ODDPARITY 1, EVENPARITY 2, MARKPARITY 3, SPACEPARITY 4
    std::uint8_t stopBits = 0; // ONESTOPBIT 0, ONE5STOPBITS 1, TWOSTOPBITS 2
    bool operator==(const Win32Line &) const = default;
};

// What to ask the port for, or the field that Windows cannot give at all: 1.5 stop bits
// exist with 5 data bits only, and with 5 data bits "two" is sent as 1.5, as a 16550 does.
struct Win32LineRequest {
    Win32Line line;
    std::optional<SettingsField> impossible;
};
Win32LineRequest win32LineOf(const SerialSettings &settings);

// The first setting the port holds otherwise than asked: a driver may round a baud rate to
// what its clock divides to, and 1 % keeps the bits in step.
std::optional<SettingsField> win32SettingNotTaken(const Win32Line &asked, const Win32Line &held);

} // namespace ledterm
