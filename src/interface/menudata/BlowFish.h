#pragma once
// The Blowfish block cipher that scrambles the high-score capture codes: 64-bit
// blocks in electronic codebook mode, 16 rounds. Each 8-byte block is read as two
// little-endian halves, left from bytes 0 to 3; the key bytes enter the P-array
// most significant first, as the published key schedule has them.

#include <cstdint>

constexpr int BLOWFISH_P_WORDS = 18;
constexpr int BLOWFISH_S_WORDS = 256;

class CBlowFish
{
public:
    CBlowFish() {}
    ~CBlowFish() {}

    // The key is used cyclically; a key of no bytes leaves the tables as published.
    void Initialize(const uint8_t* key, int keyLength);
    void Blowfish_encipher(uint32_t* left, uint32_t* right) const;
    void Blowfish_decipher(uint32_t* left, uint32_t* right) const;
    // n rounded up to a multiple of 8.
    static uint32_t GetOutputLength(uint32_t n) { return (n + 7u) & ~7u; }
    // Enciphers n bytes, the last block padded with zeros; both buffers hold
    // GetOutputLength(n) bytes. Answers that length.
    uint32_t Encode(const uint8_t* input, uint8_t* output, uint32_t n) const;
    // Deciphers n bytes; a trailing partial block is deciphered whole, so both
    // buffers hold GetOutputLength(n) bytes.
    void Decode(const uint8_t* input, uint8_t* output, uint32_t n) const;

    static const uint32_t kInitialP[BLOWFISH_P_WORDS];
    static const uint32_t kInitialS[4][BLOWFISH_S_WORDS];

private:
    uint32_t F(uint32_t x) const;
    void EncipherBlock(uint8_t* block) const;
    void DecipherBlock(uint8_t* block) const;

    uint32_t m_P[BLOWFISH_P_WORDS] = {};
    uint32_t m_S[4][BLOWFISH_S_WORDS] = {};
};
