/*
 * Translates between the serial link's terms and Win32's: a port name into a device path, settings
 * into DCB codes, an error code into a reason for the user. The functions keep no state and make
 * no system calls, so the link does the I/O between them. It asks for the line and the path before
 * opening the port, and compares what the port then holds with the same line afterwards.
 */
#include "win32portrules.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ledterm {
namespace {

// Win32's codes (winerror.h), spelled out so that this file builds on any system.
constexpr std::uint32_t errorFileNotFound = 2;
constexpr std::uint32_t errorPathNotFound = 3;
constexpr std::uint32_t errorAccessDenied = 5;
constexpr std::uint32_t errorSharingViolation = 32;
constexpr std::uint32_t errorInvalidName = 123;
constexpr std::uint32_t errorBadPathname = 161;
constexpr std::uint32_t errorFilenameTooLong = 206;

constexpr int highestComPort = 256;

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts matter for UTF-8 names: toupper is undefined for a negative char.
bool equalLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

std::optional<std::string> win32DevicePath(std::string_view port)
{
    // A bare "COM" or a name like "COM5A" is no numbered port and falls through to the rules for
    // other names.
    if (port.size() > 3 && equalLetters(port.substr(0, 3), "COM")) {
        const std::string_view digits = port.substr(3);
        if (std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); })) {
            // "COM007" leaves "7"; "COM000" leaves nothing and is refused below.
            const auto first = digits.find_first_not_of('0');
            const std::string_view significant = first == std::string_view::npos ? std::string_view()
                                                                                 : digits.substr(first);
            // At most three digits reach stoi, so a long number gives none instead of throwing.
            if (significant.empty() || significant.size() > 3)
                return std::nullopt;
            const int number = std::stoi(std::string(significant));
            if (number > highestComPort)
                return std::nullopt;
            return "\\\\.\\COM" + std::to_string(number);
        }
    }
    if (port.find_first_of("\\/:") != std::string_view::npos)
        return std::string(port);
    return "\\\\.\\" + std::string(port);
}

OpenFailure win32OpenFailure(std::uint32_t error, bool isFolder)
{
    switch (error) {
    case errorFileNotFound:
    case errorPathNotFound:
    case errorInvalidName:
    case errorBadPathname:
    case errorFilenameTooLong: return OpenFailure::NotFound;
    case errorAccessDenied:
        // Windows has no group that grants ports: a denied port is one another program holds.
        return isFolder ? OpenFailure::Directory : OpenFailure::InUse;
    case errorSharingViolation: return OpenFailure::InUse;
    default: return OpenFailure::Other;
    }
}

Win32LineRequest win32LineOf(const SerialSettings &settings)
{
    Win32LineRequest request;
    request.line.baud = std::uint32_t(settings.baud);
    request.line.byteSize = std::uint8_t(settings.dataBits);
    switch (settings.parity) {
    case SerialSettings::Parity::None: request.line.parity = 0; break;
    case SerialSettings::Parity::Odd: request.line.parity = 1; break;
    case SerialSettings::Parity::Even: request.line.parity = 2; break;
    case SerialSettings::Parity::Mark: request.line.parity = 3; break;
    case SerialSettings::Parity::Space: request.line.parity = 4; break;
    }
    const bool fiveBits = settings.dataBits == 5;
    switch (settings.stopBits) {
    case SerialSettings::StopBits::One: request.line.stopBits = 0; break;
    case SerialSettings::StopBits::OneAndHalf:
        request.line.stopBits = 1;
        // The code set above is then not to be used: the caller must look at impossible before
        // line.
        if (!fiveBits)
            request.impossible = SettingsField::StopBits;
        break;
    case SerialSettings::StopBits::Two: request.line.stopBits = fiveBits ? 1 : 2; break;
    }
    return request;
}

std::optional<SettingsField> win32SettingNotTaken(const Win32Line &asked, const Win32Line &held)
{
    // Taken as doubles, since an unsigned difference would wrap when the port holds less than
    // asked. For 9600 the margin is 96: 9504 to 9696 pass, 9697 does not.
    if (std::abs(double(held.baud) - double(asked.baud)) > asked.baud / 100.0)
        return SettingsField::Baud;
    if (held.parity != asked.parity)
        return SettingsField::Parity;
    if (held.byteSize != asked.byteSize)
        return SettingsField::DataBits;
    if (held.stopBits != asked.stopBits)
        return SettingsField::StopBits;
    return std::nullopt;
}

} // namespace ledterm
