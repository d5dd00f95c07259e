// The few parts of the Arduino core an exported sketch uses, so that tests compile it
// without the core: for the AVR the flash tables as avr-libc keeps them, on the host plain
// memory and a module model that prints what reaches the chip.
#pragma once

#include <stdint.h>

#ifdef __AVR__
#include <avr/pgmspace.h>
#else
#define PROGMEM
#define pgm_read_byte(address) (*(const uint8_t *)(address))
#define pgm_read_word(address) (*(const uint16_t *)(address))
#endif

#define LOW 0
#define HIGH 1
#define INPUT 0
#define OUTPUT 1
#define LSBFIRST 0
#define MSBFIRST 1

void pinMode(uint8_t pin, uint8_t mode);
void digitalWrite(uint8_t pin, uint8_t value);
void shiftOut(uint8_t dataPin, uint8_t clockPin, uint8_t bitOrder, uint8_t value);
void delay(unsigned long ms);

void setup();
void loop();
