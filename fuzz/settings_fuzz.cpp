// The settings-text parser: whatever it accepts names a port it can open with, within the
// line settings a port takes, and reads back the same when written out again.
#include "require.h"
#include "serial/serialsettings.h"

#include <cstdint>
#include <string>

using namespace ledterm;

namespace {

std::string written(const SerialSettings &s)
{
    static const char parity[] = {'N', 'E', 'O', 'M', 'S'};
    static const char *const stop[] = {"1", "1.5", "2"};
    return s.port + ':' + std::to_string(s.baud) + ',' + parity[int(s.parity)] + ',' + std::to_string(s.dataBits) + ','
           + stop[int(s.stopBits)];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const ParsedSettings parsed = parseSettings(text);
    const auto *settings = std::get_if<SerialSettings>(&parsed);
    if (!settings)
        return 0;
    require(!settings->port.empty(), "an empty port name accepted");
    // The system's open takes a C string: a NUL would open some other device than named.
    require(settings->port.find('\0') == std::string::npos, "a NUL in the port name accepted");
    require(settings->port.front() != ' ' && settings->port.back() != ' ', "blanks kept around the port name");
    const std::string device = systemPortName(settings->port, PortNaming::Unix);
    require(!device.empty() && device.find('\0') == std::string::npos, "no device to open");
    require(settings->baud >= 1 && settings->baud <= 4'000'000, "baud outside what a port takes");
    require(settings->dataBits >= 5 && settings->dataBits <= 8, "data bits outside 5 to 8");
    const ParsedSettings again = parseSettings(written(*settings));
    require(std::holds_alternative<SerialSettings>(again) && std::get<SerialSettings>(again) == *settings,
            "written out and read again it reads otherwise");
    // As pasted: a no-break space before, a line break after.
    const ParsedSettings pasted = parseSettings("\xc2\xa0" + written(*settings) + "\r\n");
    require(std::holds_alternative<SerialSettings>(pasted) && std::get<SerialSettings>(pasted) == *settings,
            "blanks around the text change what it reads");
    return 0;
}
