#include "registerwrite.h"

#include "commandsequences.h"

namespace ledterm {
namespace {

// Register addresses of the MAX7219 data sheet beyond those the command sequences use.
constexpr quint8 noOpRegister = 0x00;
constexpr quint8 decodeModeRegister = 0x09;
constexpr quint8 intensityRegister = 0x0A;
constexpr quint8 scanLimitRegister = 0x0B;
constexpr quint8 displayTestRegister = 0x0F;

QString describeRegister(quint8 address, quint8 data)
{
    const QString value = QString::number(data);
    if (address >= max7219::firstDigitRegister && address <= max7219::lastDigitRegister)
        return QStringLiteral("sloupec %1 = %2 (%3)").arg(address).arg(value, QString::number(data, 2).rightJustified(8, u'0'));
    switch (address) {
    case noOpRegister:
        return QStringLiteral("no-op");
    case decodeModeRegister:
        return QStringLiteral("dekódování: ") + value;
    case intensityRegister:
        // Only the low four bits set the duty cycle.
        return QStringLiteral("jas: ") + value + (data > 15 ? QStringLiteral(" (platí %1)").arg(data & 0x0F) : QString());
    case scanLimitRegister: {
        const int columns = (data & 0x07) + 1;
        return QStringLiteral("počet sloupců: ") + value
            + (columns == 1 ? QStringLiteral(" (jen sloupec 1)") : QStringLiteral(" (sloupce 1–%1)").arg(columns));
    }
    case max7219::shutdownRegister:
        return QStringLiteral("vypnutí: ") + value
            + ((data & 0x01) ? QStringLiteral(" (displej zapnut)") : QStringLiteral(" (displej vypnut)"));
    case displayTestRegister:
        return QStringLiteral("test displeje: ") + value + ((data & 0x01) ? QStringLiteral(" (svítí všechny LED)") : QString());
    default:
        return QStringLiteral("adresa %1 není registr (data %2)").arg(address).arg(value);
    }
}

} // namespace

QString describeRegisterWrite(quint8 address, quint8 data)
{
    const quint8 reached = address & 0x0F;
    if (reached == address)
        return describeRegister(address, data);
    return QStringLiteral("adresa %1 se čte jako %2: ").arg(address).arg(reached) + describeRegister(reached, data);
}

} // namespace ledterm
