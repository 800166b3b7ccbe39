/*
 * Implements the Blowfish cipher on byte buffers. Initialize must run before any enciphering or
 * deciphering, as it builds the P and S tables that F and both directions read. Encode and Decode
 * walk a buffer in 8-byte blocks, each handled independently of its neighbours.
 */
#include "interface/menudata/BlowFish.h"

#include <algorithm>
#include <cstring>

namespace {

// Built from single bytes, so the result doesn't depend on the machine's byte order: 01 02 03 04
// gives 0x04030201.
uint32_t ReadLittle(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

void WriteLittle(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

} // namespace

void CBlowFish::Initialize(const uint8_t* key, int keyLength)
{
    // Starting from the constants lets the same object be given another key.
    memcpy(m_P, kInitialP, sizeof m_P);
    memcpy(m_S, kInitialS, sizeof m_S);
    if (key && keyLength > 0) {
        int next = 0;
        for (uint32_t& word : m_P) {
            uint32_t data = 0;
            for (int i = 0; i < 4; ++i) {
                // The key repeats across word borders: a key of bytes a, b, c gives the words
                // abca, bcab and so on.
                data = data << 8 | key[next];
                next = (next + 1) % keyLength;
            }
            word ^= data;
        }
    }
    // The pair is carried from one call to the next, and each call already uses the entries
    // replaced so far. The order, P before S, is therefore part of the result. Without a key these
    // passes still run.
    uint32_t left = 0, right = 0;
    for (int i = 0; i < BLOWFISH_P_WORDS; i += 2) {
        Blowfish_encipher(&left, &right);
        m_P[i] = left;
        m_P[i + 1] = right;
    }
    for (auto& box : m_S)
        for (int i = 0; i < BLOWFISH_S_WORDS; i += 2) {
            Blowfish_encipher(&left, &right);
            box[i] = left;
            box[i + 1] = right;
        }
}

uint32_t CBlowFish::F(uint32_t x) const
{
    // The additions wrap at 32 bits, and the sequence add, xor, add can't be rearranged.
    return ((m_S[0][x >> 24] + m_S[1][(x >> 16) & 0xFF]) ^ m_S[2][(x >> 8) & 0xFF]) + m_S[3][x & 0xFF];
}

void CBlowFish::Blowfish_encipher(uint32_t* left, uint32_t* right) const
{
    uint32_t l = *left, r = *right;
    for (int i = 0; i < 16; ++i) {
        l ^= m_P[i];
        r ^= F(l);
        std::swap(l, r);
    }
    // Undoes the last swap of the loop before the two remaining P words are applied.
    std::swap(l, r);
    r ^= m_P[16];
    l ^= m_P[17];
    *left = l;
    *right = r;
}

void CBlowFish::Blowfish_decipher(uint32_t* left, uint32_t* right) const
{
    uint32_t l = *left, r = *right;
    // Deciphering is the same network with the P words in reverse, so F needs no inverse.
    for (int i = 17; i > 1; --i) {
        l ^= m_P[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_P[1];
    l ^= m_P[0];
    *left = l;
    *right = r;
}

void CBlowFish::EncipherBlock(uint8_t* block) const
{
    uint32_t left = ReadLittle(block), right = ReadLittle(block + 4);
    Blowfish_encipher(&left, &right);
    WriteLittle(block, left);
    WriteLittle(block + 4, right);
}

void CBlowFish::DecipherBlock(uint8_t* block) const
{
    uint32_t left = ReadLittle(block), right = ReadLittle(block + 4);
    Blowfish_decipher(&left, &right);
    WriteLittle(block, left);
    WriteLittle(block + 4, right);
}

uint32_t CBlowFish::Encode(const uint8_t* input, uint8_t* output, uint32_t n) const
{
    const uint32_t length = GetOutputLength(n);
    if (input != output) {
        for (uint32_t at = 0; at < length; at += 8) {
            // For 13 bytes the length is 16: the second block takes 5 bytes and 3 zeros.
            const uint32_t take = std::min<uint32_t>(8, n - at);
            memcpy(output + at, input + at, take);
            memset(output + at + take, 0, 8 - take);
        }
    } else {
        // In place, only the tail needs clearing. Buffers that overlap in any other way are not
        // allowed, since memcpy is used above.
        memset(output + n, 0, length - n);
    }
    for (uint32_t at = 0; at < length; at += 8)
        EncipherBlock(output + at);
    return length;
}

// The padding zeros remain in the output, so the caller has to know the length of the text.
void CBlowFish::Decode(const uint8_t* input, uint8_t* output, uint32_t n) const
{
    for (uint32_t at = 0; at < n; at += 8) {
        if (input != output)
            memcpy(output + at, input + at, 8);
        DecipherBlock(output + at);
    }
}
