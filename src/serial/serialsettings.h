#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace ledterm {

// Line settings named by a settings text such as "COM1:2400,N,8,1" or
// "/dev/ttyUSB0:9600,e,7,2": port name, a colon, then baud, parity, data bits, stop bits.
struct SerialSettings {
    enum class Parity { None, Even, Odd, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };

    std::string port;
    int baud = 0;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;

    bool operator==(const SerialSettings &) const = default;
};

// The field of a settings text that could not be read (PortNul: the port name holds a NUL).
enum class SettingsField { Port, PortNul, LineSettings, Baud, Parity, DataBits, StopBits };

struct SettingsError {
    SettingsField field;
    bool operator==(const SettingsError &) const = default;
};

using ParsedSettings = std::variant<SerialSettings, SettingsError>;

// Reads a settings text, as UTF-8. Blanks of any kind around the text and each field are
// allowed; letters in either case.
ParsedSettings parseSettings(std::string_view text);

enum class PortNaming { Windows, Unix };

constexpr PortNaming hostPortNaming()
{
#ifdef _WIN32
    return PortNaming::Windows;
#else
    return PortNaming::Unix;
#endif
}

// The device to open for a port name: on Unix "COMn" means /dev/ttyS(n-1), the way the
// same serial port is numbered there; any other name is a device path or a bare device
// name and is taken as it stands.
std::string systemPortName(std::string_view port, PortNaming naming = hostPortNaming());

} // namespace ledterm
