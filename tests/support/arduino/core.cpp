// The core's calls as the sketch makes them. On the host, the pins drive a model of the
// MAX7219's serial input (a bit shifted in at each rising CLK, the last 16 latched when CS
// rises) which prints each register write "address value" and each delay "delay ms", and
// ends the run after the number of delays in the first argument (or of loop() rounds when
// the sketch never waits). On the AVR the pins are bits of port B, enough to link.
#include "Arduino.h"

#ifdef __AVR__
#include <avr/io.h>

void pinMode(uint8_t pin, uint8_t mode)
{
    if (mode == OUTPUT)
        DDRB |= uint8_t(1 << (pin & 7));
}

void digitalWrite(uint8_t pin, uint8_t value)
{
    if (value)
        PORTB |= uint8_t(1 << (pin & 7));
    else
        PORTB &= uint8_t(~(1 << (pin & 7)));
}

void shiftOut(uint8_t dataPin, uint8_t clockPin, uint8_t bitOrder, uint8_t value)
{
    for (int i = 0; i < 8; ++i) {
        digitalWrite(dataPin, (value >> (bitOrder == MSBFIRST ? 7 - i : i)) & 1);
        digitalWrite(clockPin, HIGH);
        digitalWrite(clockPin, LOW);
    }
}

void delay(unsigned long ms)
{
    while (ms--)
        for (volatile uint16_t i = 0; i < 4000; ++i) { }
}

#else
#include <cstdio>
#include <cstdlib>

namespace {

uint8_t pins[64];
bool output[64];
uint16_t shifted;
int shiftedBits;
long delaysLeft = 1;

} // namespace

void pinMode(uint8_t pin, uint8_t mode)
{
    output[pin] = mode == OUTPUT;
}

// The sketch names its pins; the model learns them from the order of the first calls:
// shiftOut's data and clock pins, and the pin that goes low before it.
static int dinPin = -1, clkPin = -1, csPin = -1, lastLow = -1;

void digitalWrite(uint8_t pin, uint8_t value)
{
    if (!output[pin]) {
        std::printf("pin %d written before pinMode\n", pin);
        std::exit(3);
    }
    const bool rising = !pins[pin] && value;
    pins[pin] = value ? 1 : 0;
    if (!value && pin != clkPin && pin != dinPin)
        lastLow = pin;
    if (rising && pin == clkPin) {
        if (csPin < 0 || pins[csPin]) {
            std::printf("clock while CS is high\n");
            std::exit(3);
        }
        shifted = uint16_t(shifted << 1 | pins[dinPin]);
        ++shiftedBits;
    }
    if (rising && pin == csPin && csPin >= 0) {
        if (shiftedBits != 16) {
            std::printf("CS rose after %d bits\n", shiftedBits);
            std::exit(3);
        }
        std::printf("%u %u\n", unsigned(shifted >> 8), unsigned(shifted & 0xFF));
        shiftedBits = 0;
    }
}

// As the core does it: the data pin set, then a clock pulse, a bit at a time.
void shiftOut(uint8_t dataPin, uint8_t clockPin, uint8_t bitOrder, uint8_t value)
{
    if (csPin < 0) {
        dinPin = dataPin;
        clkPin = clockPin;
        csPin = lastLow;
    }
    for (int i = 0; i < 8; ++i) {
        const int bit = bitOrder == MSBFIRST ? 7 - i : i;
        digitalWrite(dataPin, (value >> bit) & 1);
        digitalWrite(clockPin, HIGH);
        digitalWrite(clockPin, LOW);
    }
}

void delay(unsigned long ms)
{
    std::printf("delay %lu\n", ms);
    if (--delaysLeft == 0)
        std::exit(0);
}
#endif

int main(int argc, char **argv)
{
#ifndef __AVR__
    delaysLeft = argc > 1 ? std::atol(argv[1]) : 1;
    long rounds = delaysLeft;
#else
    (void)argc;
    (void)argv;
#endif
    setup();
    for (;;) {
        loop();
#ifndef __AVR__
        if (--rounds < 0)
            return 0;
#endif
    }
}
