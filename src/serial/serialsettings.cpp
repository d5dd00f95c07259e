#include "serialsettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

namespace ledterm {
namespace {

// Blanks that a paste brings along unseen, besides ASCII white space and line breaks: the
// Unicode spaces and separators (U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000) and the zero-width ones (U+200B, U+FEFF), in UTF-8, spelled out
// as bytes so that no compiler's execution character set changes them.
constexpr std::string_view wideBlanks[] = {
    "\xc2\x85",     "\xc2\xa0",     "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x81", "\xe2\x80\x82", "\xe2\x80\x83",
    "\xe2\x80\x84", "\xe2\x80\x85", "\xe2\x80\x86", "\xe2\x80\x87", "\xe2\x80\x88", "\xe2\x80\x89", "\xe2\x80\x8a",
    "\xe2\x80\x8b", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xe2\x80\xaf", "\xe2\x81\x9f", "\xe3\x80\x80", "\xef\xbb\xbf",
};

bool asciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view s)
{
    for (bool more = true; more && !s.empty();) {
        more = false;
        if (asciiBlank(s.front())) {
            s.remove_prefix(1);
            more = true;
        } else if (asciiBlank(s.back())) {
            s.remove_suffix(1);
            more = true;
        }
        for (const std::string_view blank : wideBlanks) {
            if (s.starts_with(blank)) {
                s.remove_prefix(blank.size());
                more = true;
            }
            if (s.ends_with(blank)) {
                s.remove_suffix(blank.size());
                more = true;
            }
        }
    }
    return s;
}

std::optional<int> wholeNumber(std::string_view s)
{
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> splitCommas(std::string_view s)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto comma = s.find(',');
        parts.push_back(trimmed(s.substr(0, comma)));
        if (comma == std::string_view::npos)
            return parts;
        s.remove_prefix(comma + 1);
    }
}

// Highest rate that common USB adapters reach; anything above is a typing error.
constexpr int maxBaud = 4'000'000;

} // namespace

ParsedSettings parseSettings(std::string_view text)
{
    // The line settings never hold a colon, but device paths may
    // (/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0), so split at the last one.
    text = trimmed(text);
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return SettingsError{text.empty() ? SettingsField::Port : SettingsField::LineSettings};

    SerialSettings settings;
    settings.port = std::string(trimmed(text.substr(0, colon)));
    if (settings.port.empty())
        return SettingsError{SettingsField::Port};
    // A NUL would end the name early for the system's open, which would then open some
    // other device than the one named.
    if (settings.port.find('\0') != std::string::npos)
        return SettingsError{SettingsField::PortNul};

    const auto fields = splitCommas(text.substr(colon + 1));
    if (fields.size() != 4)
        return SettingsError{SettingsField::LineSettings};

    const auto baud = wholeNumber(fields[0]);
    if (!baud || *baud < 1 || *baud > maxBaud)
        return SettingsError{SettingsField::Baud};
    settings.baud = *baud;

    if (fields[1].size() != 1)
        return SettingsError{SettingsField::Parity};
    switch (std::toupper(static_cast<unsigned char>(fields[1][0]))) {
    case 'N': settings.parity = SerialSettings::Parity::None; break;
    case 'E': settings.parity = SerialSettings::Parity::Even; break;
    case 'O': settings.parity = SerialSettings::Parity::Odd; break;
    case 'M': settings.parity = SerialSettings::Parity::Mark; break;
    case 'S': settings.parity = SerialSettings::Parity::Space; break;
    default: return SettingsError{SettingsField::Parity};
    }

    const auto dataBits = wholeNumber(fields[2]);
    if (!dataBits || *dataBits < 5 || *dataBits > 8)
        return SettingsError{SettingsField::DataBits};
    settings.dataBits = *dataBits;

    if (fields[3] == "1")
        settings.stopBits = SerialSettings::StopBits::One;
    else if (fields[3] == "1.5")
        settings.stopBits = SerialSettings::StopBits::OneAndHalf;
    else if (fields[3] == "2")
        settings.stopBits = SerialSettings::StopBits::Two;
    else
        return SettingsError{SettingsField::StopBits};

    return settings;
}

std::string systemPortName(std::string_view port, PortNaming naming)
{
    if (naming == PortNaming::Unix && port.size() > 3) {
        const bool com = std::toupper(static_cast<unsigned char>(port[0])) == 'C'
                         && std::toupper(static_cast<unsigned char>(port[1])) == 'O'
                         && std::toupper(static_cast<unsigned char>(port[2])) == 'M';
        const auto number = com ? wholeNumber(port.substr(3)) : std::nullopt;
        if (number && *number >= 1)
            return "/dev/ttyS" + std::to_string(*number - 1);
    }
    return std::string(port);
}

} // namespace ledterm
