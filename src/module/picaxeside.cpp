/*
 * Pairs received bytes into register writes, applies them to the driver, and words the results as
 * text. The write that receive returns is what echoLine and stateLine take; the register names
 * they use pick the register by the low four bits, as the driver does.
 */
#include "picaxeside.h"

#include "wiredmatrix.h"

#include <cstdio>

namespace ledemu {

std::optional<RegisterWrite> PicaxeSide::receive(uint8_t byte, double atMs)
{
    // Whether an address is held is all that tells the two kinds of byte apart: 12 then 1 writes 1
    // to the shutdown register. A lost or extra byte therefore swaps the roles of those after it,
    // until another odd byte swaps them back.
    if (!m_held) {
        m_held = byte;
        m_heldAtMs = atMs;
        return std::nullopt;
    }
    // Copied out before the reset empties m_held; after it, the next byte is an address again.
    const RegisterWrite write{*m_held, byte, m_heldAtMs, atMs};
    m_held.reset();
    m_driver.write(write.address, write.data);
    ++m_writes;
    return write;
}

std::string registerName(uint8_t address)
{
    const uint8_t reg = address & 0x0F;
    switch (reg) {
    case Max7219::NoOp: return "NOOP";
    case Max7219::DecodeMode: return "DECODE";
    case Max7219::Intensity: return "INTENSITY";
    case Max7219::ScanLimit: return "SCANLIMIT";
    case Max7219::Shutdown: return "SHUTDOWN";
    case Max7219::DisplayTest: return "TEST";
    default:
        if (reg >= Max7219::Digit0 && reg <= Max7219::Digit0 + 7)
            return "D" + std::to_string(reg);
        // Shows the masked number, so address 0x1D gives "R13" too.
        return "R" + std::to_string(reg);
    }
}

std::string registerInCzech(uint8_t address)
{
    const uint8_t reg = address & 0x0F;
    switch (reg) {
    case Max7219::NoOp: return "prázdný příkaz";
    case Max7219::DecodeMode: return "dekódování";
    case Max7219::Intensity: return "jas";
    case Max7219::ScanLimit: return "počet sloupců";
    case Max7219::Shutdown: return "vypnutí";
    case Max7219::DisplayTest: return "test displeje";
    default:
        if (reg >= Max7219::Digit0 && reg <= Max7219::Digit0 + 7)
            return "sloupec " + std::to_string(reg);
        return "žádný registr";
    }
}

std::string waitingForData(uint8_t address)
{
    return "čeká na data k adrese " + std::to_string(address) + " (" + registerInCzech(address) + ")";
}

std::string echoLine(const RegisterWrite &write)
{
    return registerName(write.address) + '=' + std::to_string(write.data) + "\r\n";
}

// The write and the driver come separately, so the driver must be passed as it stands after that
// write for the line to agree with itself.
std::string stateLine(const RegisterWrite &write, const Max7219 &driver, ledterm::ModuleWay way)
{
    std::string digits, rows;
    for (int c = 1; c <= 8; ++c)
        digits += (c > 1 ? "," : "") + std::to_string(driver.digit(c));
    // The digits above are the raw registers; the rows come from the matrix, after decoding, scan
    // limit, shutdown and the module's wiring, so the two can differ.
    const ledterm::Pattern matrix = wiredMatrix(driver, way);
    for (int r = 1; r <= 8; ++r) {
        // Each row is a quoted string of eight characters, column 1 first.
        rows += r > 1 ? ",\"" : "\"";
        for (int c = 1; c <= 8; ++c)
            rows += litAt(matrix, c, r) ? '1' : '0';
        rows += '"';
    }
    char times[96];
    std::snprintf(times, sizeof times, "\"addressAtMs\":%.3f,\"dataAtMs\":%.3f", write.addressAtMs, write.dataAtMs);
    // The address goes out as received but its name is masked: address 28 is listed as 28 with
    // register "SHUTDOWN", since 28 & 0x0F is 12.
    return "{\"address\":" + std::to_string(write.address) + ",\"data\":" + std::to_string(write.data)
           + ",\"register\":\"" + registerName(write.address) + "\"," + times
           + ",\"shutdown\":" + (driver.inShutdown() ? "true" : "false") + ",\"displayTest\":"
           + (driver.inDisplayTest() ? "true" : "false") + ",\"decodeMode\":" + std::to_string(driver.decodeMode())
           + ",\"intensity\":" + std::to_string(driver.intensity()) + ",\"scanLimit\":"
           + std::to_string(driver.scanLimit()) + ",\"digits\":[" + digits + "],\"rows\":[" + rows + "]}";
}

} // namespace ledemu
