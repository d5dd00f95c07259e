/*
 * Words one register write for the user in Czech: describeRegisterWrite reduces the address to its
 * low four bits, then describeRegister picks the text for the register reached and shows which
 * part of the data counts.
 */
#include "registerwrite.h"

#include "device/max7219registers.h"

namespace ledterm {
namespace {

// Expects an address already masked to 0..15; of those, 13 and 14 name no register and fall to the
// default case.
QString describeRegister(quint8 address, quint8 data)
{
    const QString value = QString::number(data);
    if (address >= max7219::firstDigitRegister && address <= max7219::lastDigitRegister)
        return QStringLiteral("sloupec %1 = %2 (%3)")
            .arg(address)
            .arg(value, QString::number(data, 2).rightJustified(8, u'0'));
    switch (address) {
    case max7219::noOpRegister: return QStringLiteral("no-op");
    case max7219::decodeModeRegister: return QStringLiteral("dekódování: ") + value;
    case max7219::intensityRegister:
        // Only the low four bits set the duty cycle.
        return QStringLiteral("jas: ") + value
               + (data > max7219::intensityMax ? QStringLiteral(" (platí %1)").arg(data & max7219::intensityMask)
                                               : QString());
    case max7219::scanLimitRegister: {
        // The low three bits give the last column shown, counted from 0: data 10 leaves 2, so
        // three columns.
        const int columns = (data & 0x07) + 1;
        return QStringLiteral("počet sloupců: ") + value
               + (columns == 1 ? QStringLiteral(" (jen sloupec 1)") : QStringLiteral(" (sloupce 1–%1)").arg(columns));
    }
    case max7219::shutdownRegister:
        // Bit 0 alone decides, so data 2 reads as display off.
        return QStringLiteral("vypnutí: ") + value
               + ((data & 0x01) ? QStringLiteral(" (displej zapnut)") : QStringLiteral(" (displej vypnut)"));
    case max7219::displayTestRegister:
        return QStringLiteral("test displeje: ") + value
               + ((data & 0x01) ? QStringLiteral(" (svítí všechny LED)") : QString());
    default: return QStringLiteral("adresa %1 není registr (data %2)").arg(address).arg(value);
    }
}

} // namespace

QString describeRegisterWrite(quint8 address, quint8 data)
{
    const quint8 reached = address & max7219::addressMask;
    if (reached == address)
        return describeRegister(address, data);
    // Both addresses are shown: 19 & 15 is 3, so a write to 19 is described as column 3.
    return QStringLiteral("adresa %1 se čte jako %2: ").arg(address).arg(reached) + describeRegister(reached, data);
}

} // namespace ledterm
