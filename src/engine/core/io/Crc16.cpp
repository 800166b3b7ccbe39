/*
 * Computes a 16-bit CRC byte by byte from a table built at compile time. Crc16Init must come
 * first, Crc16Update then carries the running value in the caller's variable, and Crc16Buffer runs
 * the whole sequence.
 */
#include "engine/core/io/Crc16.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        // Bits pushed above bit 15 stay in the wider crc until the cast to 16 bits drops them.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x1021, "table of polynomial 0x1021");

} // namespace

const uint16_t g_aCrc16Table[256] = {
#define ROW(i) kTable[i], kTable[i + 1], kTable[i + 2], kTable[i + 3], kTable[i + 4], kTable[i + 5], kTable[i + 6], kTable[i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64),  ROW(72),  ROW(80),  ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

void Crc16Init(uint16_t& crc)
{
    crc = 0xFFFF;
}

uint16_t Crc16Update(uint16_t& crc, uint8_t byte)
{
    crc = static_cast<uint16_t>(g_aCrc16Table[((crc >> 8) ^ byte) & 0xFF] ^ (crc << 8));
    return crc;
}

uint16_t Crc16Final(uint16_t crc)
{
    return crc;
}

// A null buffer or a length of 0 gives the initial value, 0xFFFF.
uint16_t Crc16Buffer(const unsigned char* buffer, unsigned length)
{
    uint16_t crc;
    Crc16Init(crc);
    for (unsigned i = 0; buffer && i < length; ++i)
        Crc16Update(crc, buffer[i]);
    return Crc16Final(crc);
}
