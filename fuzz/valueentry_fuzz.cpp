// The value entry box: whatever text it holds, it sends one byte of 0 to 255 followed by
// its pause, or nothing, and sends only while the text ends with a line break.
#include "device/numberreading.h"
#include "device/valueentry.h"
#include "recordingcomlink.h"
#include "require.h"

#include <cmath>
#include <cstdint>

using namespace ledterm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input as UTF-16 text, so the line breaks, blanks and digits of any script come up.
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | data[i + 1] << 8)));

    const double number = readNumber(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())));
    require(!std::isnan(number), "a number read as NaN");
    if (const auto byte = byteOfNumber(number)) {
        const double rounded = std::nearbyint(number);
        require(rounded >= -2147483648.0 && rounded <= 2147483647.0, "a byte for a number outside 32 bits");
        require(double(*byte) == double((int64_t(rounded) % 256 + 256) % 256), "not the low eight bits");
    }

    test::RecordingComLink link;
    ValueEntry entry(link);
    entry.textChanged(text);
    require(link.sent.size() <= 1, "more than one byte for one change");
    if (!link.sent.empty()) {
        require(link.sent[0] >= 0 && link.sent[0] <= 255, "a byte outside 0 to 255");
        require(text.endsWith(u'\n'), "sent without a line break at the end");
        require(link.calls.size() == 2 && link.calls[1] == QStringLiteral("DELAY 500"), "no pause after the byte");
    }
    return 0;
}
