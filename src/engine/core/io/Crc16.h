#pragma once
// CRC-16 with polynomial 0x1021, initial value 0xFFFF, most significant bit
// first, no final XOR: "123456789" gives 0x29B1.

#include <cstdint>

extern const uint16_t g_aCrc16Table[256];

void Crc16Init(uint16_t& crc);
uint16_t Crc16Update(uint16_t& crc, uint8_t byte);
uint16_t Crc16Final(uint16_t crc);
uint16_t Crc16Buffer(const unsigned char* buffer, unsigned length);
