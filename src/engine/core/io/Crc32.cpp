#include "engine/core/io/Crc32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Below this the table in zlib is as quick as setting up the fold.
constexpr size_t kFoldMin = 256;

#if defined(__x86_64__)

// x^n mod P for the reflected polynomial, as the fold multiplies by it: the
// constants for moving a 128-bit remainder forward by 512 and by 128 bits.
constexpr uint64_t kFold512Low = 0x154442bd4;
constexpr uint64_t kFold512High = 0x1c6e41596;
constexpr uint64_t kFold128Low = 0x1751997d0;
constexpr uint64_t kFold128High = 0x0ccaa009e;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

inline __m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The fold keeps a 16-byte remainder whose own CRC, from a zero state, is the
// state after the bytes folded; the bytes past the last whole 16 go to zlib.
__attribute__((target("pclmul,sse4.1"))) uint32_t FoldCrc32(uint32_t crc, const unsigned char* data, size_t size)
{
    __m128i x0 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(~crc)));
    __m128i x1 = Load(data + 16);
    __m128i x2 = Load(data + 32);
    __m128i x3 = Load(data + 48);
    data += 64;
    size -= 64;
    const __m128i k512 = _mm_set_epi64x(static_cast<long long>(kFold512High), static_cast<long long>(kFold512Low));
    while (size >= 64) {
        x0 = Fold(x0, k512, Load(data));
        x1 = Fold(x1, k512, Load(data + 16));
        x2 = Fold(x2, k512, Load(data + 32));
        x3 = Fold(x3, k512, Load(data + 48));
        data += 64;
        size -= 64;
    }
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128High), static_cast<long long>(kFold128Low));
    x1 = Fold(x0, k128, x1);
    x2 = Fold(x1, k128, x2);
    x3 = Fold(x2, k128, x3);
    while (size >= 16) {
        x3 = Fold(x3, k128, Load(data));
        data += 16;
        size -= 16;
    }
    alignas(16) unsigned char rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), x3);
    const uLong state = ~crc32_z(0xffffffffUL, rest, sizeof rest) & 0xffffffffUL;
    return static_cast<uint32_t>(crc32_z(~state & 0xffffffffUL, data, size));
}

bool HasCarrylessMultiply()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

#endif

} // namespace

uint32_t Crc32(uint32_t crc, const unsigned char* data, size_t size)
{
#if defined(__x86_64__)
    if (size >= kFoldMin && HasCarrylessMultiply())
        return FoldCrc32(crc, data, size);
#endif
    return static_cast<uint32_t>(crc32_z(crc, data, static_cast<z_size_t>(size)));
}
