/*
 * Checks the CRC-16 code in both its forms, one call over a whole buffer and an init, update and
 * final sequence fed byte by byte, against the same expected values, then spot-checks its table.
 */
#include "engine/core/io/Crc16.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(Crc16, CheckValues)
{
    const struct { const char* text; uint16_t crc; } cases[] = {
        { "123456789", 0x29B1 },
        { "abc", 0x514A },
        { "", 0xFFFF },
        { "A", 0xB915 },
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.text);
        const unsigned length = static_cast<unsigned>(strlen(c.text));
        EXPECT_EQ(Crc16Buffer(bytes, length), c.crc) << c.text;
        uint16_t running;
        // running holds no value until this call, so it has to come before the first update.
        Crc16Init(running);
        for (unsigned i = 0; i < length; ++i)
            Crc16Update(running, bytes[i]);
        EXPECT_EQ(Crc16Final(running), c.crc) << c.text;
    }
    EXPECT_EQ(g_aCrc16Table[1], 0x1021);
    EXPECT_EQ(g_aCrc16Table[255], 0x1EF0);
}
