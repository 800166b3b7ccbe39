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
// And by 1024 bits, for the wide fold's eight 128-bit lanes.
constexpr uint64_t kFold1024Low = 0x1e88ef372;
constexpr uint64_t kFold1024High = 0x14a7fe880;

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

inline __m128i Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The state after the folded bytes, from the 16-byte remainder, carried on over the bytes left.
__attribute__((target("pclmul,sse4.1"))) uint32_t Finish(__m128i remainder, const unsigned char* data, size_t size)
{
    alignas(16) unsigned char rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), remainder);
    const uLong state = ~crc32_z(0xffffffffUL, rest, sizeof rest) & 0xffffffffUL;
    return static_cast<uint32_t>(crc32_z(~state & 0xffffffffUL, data, size));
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
    return Finish(x3, data, size);
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i FoldWide(__m256i x, __m256i k, __m256i next)
{
    return _mm256_xor_si256(_mm256_xor_si256(_mm256_clmulepi64_epi128(x, k, 0x00), _mm256_clmulepi64_epi128(x, k, 0x11)),
                            next);
}

__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) inline __m256i LoadWide(const unsigned char* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The same fold over 128 bytes a turn in four 256-bit registers, two lanes
// each; the eight lanes then fold into one, in the order of their bytes.
__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) uint32_t WideFoldCrc32(uint32_t crc, const unsigned char* data,
                                                                               size_t size)
{
    __m256i x[4];
    for (int i = 0; i < 4; ++i)
        x[i] = LoadWide(data + 32 * i);
    x[0] = _mm256_xor_si256(x[0], _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(~crc))));
    data += 128;
    size -= 128;
    const __m256i k1024 =
        _mm256_set_epi64x(static_cast<long long>(kFold1024High), static_cast<long long>(kFold1024Low),
                          static_cast<long long>(kFold1024High), static_cast<long long>(kFold1024Low));
    while (size >= 128) {
        for (int i = 0; i < 4; ++i)
            x[i] = FoldWide(x[i], k1024, LoadWide(data + 32 * i));
        data += 128;
        size -= 128;
    }
    const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128High), static_cast<long long>(kFold128Low));
    __m128i acc = _mm256_castsi256_si128(x[0]);
    acc = Fold(acc, k128, _mm256_extracti128_si256(x[0], 1));
    for (int i = 1; i < 4; ++i) {
        acc = Fold(acc, k128, _mm256_castsi256_si128(x[i]));
        acc = Fold(acc, k128, _mm256_extracti128_si256(x[i], 1));
    }
    while (size >= 16) {
        acc = Fold(acc, k128, Load(data));
        data += 16;
        size -= 16;
    }
    return Finish(acc, data, size);
}

bool HasWideCarrylessMultiply()
{
    static const bool has = __builtin_cpu_supports("vpclmulqdq") && __builtin_cpu_supports("avx2") &&
                            __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

bool HasCarrylessMultiply()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

#endif

} // namespace

bool Crc32With(eCrc32Way way, uint32_t crc, const unsigned char* data, size_t size, uint32_t& out)
{
#if defined(__x86_64__)
    if (way == CRC32_FOLD_32 && size >= kFoldMin) {
        if (!HasWideCarrylessMultiply())
            return false;
        out = WideFoldCrc32(crc, data, size);
        return true;
    }
    if (way == CRC32_FOLD_16 && size >= kFoldMin) {
        if (!HasCarrylessMultiply())
            return false;
        out = FoldCrc32(crc, data, size);
        return true;
    }
#else
    if (way != CRC32_TABLE)
        return false;
#endif
    out = static_cast<uint32_t>(crc32_z(crc, data, static_cast<z_size_t>(size)));
    return true;
}

uint32_t Crc32(uint32_t crc, const unsigned char* data, size_t size)
{
    uint32_t out = 0;
    if (!Crc32With(CRC32_FOLD_32, crc, data, size, out) && !Crc32With(CRC32_FOLD_16, crc, data, size, out))
        Crc32With(CRC32_TABLE, crc, data, size, out);
    return out;
}
