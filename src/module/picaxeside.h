#pragma once

#include "max7219.h"
#include "pattern/orientation.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ledemu {

// What comes back over the line for each register write.
enum class Echo {
    Lines, // one line per write, "D1=24" with CR LF
    None,
    Raw, // every received byte, as it came
};

struct RegisterWrite {
    uint8_t address;
    uint8_t data;
    double addressAtMs; // when each byte arrived, from the emulator's start
    double dataAtMs;
};

// The microcontroller's program: bytes taken in pairs, address then data, in the order
// they arrive, with no framing and no timeout, each pair written to the driver.
class PicaxeSide {
public:
    explicit PicaxeSide(const Max7219 &driver = {})
        : m_driver(driver)
    {
    }

    // Takes one received byte; returns the write it completes, if it completes one.
    std::optional<RegisterWrite> receive(uint8_t byte, double atMs);

    bool holdsAddress() const { return m_held.has_value(); }
    uint8_t heldAddress() const { return m_held.value_or(0); }
    const Max7219 &driver() const { return m_driver; }
    long writes() const { return m_writes; }

private:
    Max7219 m_driver;
    std::optional<uint8_t> m_held;
    double m_heldAtMs = 0;
    long m_writes = 0;
};

// "D1" for the digit register of column 1, "SHUTDOWN", "INTENSITY", ...; "R13" for an
// address that is no register.
std::string registerName(uint8_t address);

// The same register as the faces name it, in Czech: "sloupec 1", "vypnutí", "jas", ...;
// "žádný registr" for an address that is none.
std::string registerInCzech(uint8_t address);

// What a face says while an address waits for its data: "čeká na data k adrese 12 (vypnutí)".
std::string waitingForData(uint8_t address);

// The echo line of a write: "D1=24\r\n".
std::string echoLine(const RegisterWrite &write);

// One line of JSON with the write and the whole state after it, for tests and scripts: the
// registers as written, the rows as a module wired that way lights them.
std::string stateLine(const RegisterWrite &write, const Max7219 &driver,
                      ledterm::ModuleWay way = ledterm::ModuleWay::Normal);

} // namespace ledemu
