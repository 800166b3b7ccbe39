/*
 * Stores keys as parallel times and values in one allocation, owned through the times pointer.
 * Init must come before Add or Insert, because capacity starts at 0 and a full array takes no key.
 */
#include "engine/fx/core/KeyArrayEx.h"

#include <cmath>
#include <cstring>

cKeyArrayEx::cKeyArrayEx(uint8_t dimension) : dim(dimension) {}

cKeyArrayEx::~cKeyArrayEx()
{
    delete[] times;
}

void cKeyArrayEx::Init(int32_t n)
{
    delete[] times;
    times = nullptr;
    values = nullptr;
    count = 0;
    m_nCapacity = n < 0 ? 0 : (n > kMaxKeys ? kMaxKeys : n);
    if (m_nCapacity == 0)
        return;
    // One block: the times, then the values key after key.
    times = new float[size_t(m_nCapacity) * (size_t(dim) + 1)]();
    values = times + m_nCapacity;
}

void cKeyArrayEx::Store(int32_t at, float t, const float* v)
{
    times[at] = t;
    std::memcpy(values + size_t(at) * dim, v, sizeof(float) * dim);
}

void cKeyArrayEx::Add(float t, const float* v)
{
    if (count >= m_nCapacity)
        return;
    Store(count, t, v);
    ++count;
}

void cKeyArrayEx::Delete(int32_t i)
{
    if (i < 0 || i >= count)
        return;
    std::memmove(times + i, times + i + 1, sizeof(float) * size_t(count - i - 1));
    std::memmove(values + size_t(i) * dim, values + size_t(i + 1) * dim, sizeof(float) * dim * size_t(count - i - 1));
    --count;
}

int32_t cKeyArrayEx::GetKey(float t) const
{
    int32_t i = 0;
    while (i < count && times[i] < t)
        ++i;
    return i;
}

void cKeyArrayEx::Insert(float t, const float* v)
{
    if (count >= m_nCapacity)
        return;
    // With times 0, 1, 2, inserting at 1 gives position 1, and the old keys 1 and 2 move up. The
    // ranges overlap, hence memmove.
    const int32_t at = GetKey(t);
    std::memmove(times + at + 1, times + at, sizeof(float) * size_t(count - at));
    std::memmove(values + size_t(at + 1) * dim, values + size_t(at) * dim, sizeof(float) * dim * size_t(count - at));
    Store(at, t, v);
    ++count;
}

int32_t cKeyArrayEx::Get(float t, int32_t k, float* out) const
{
    int32_t i, j;
    float f;
    // Here k picks one component of a key, not a key.
    if (k < 0 || k >= dim || !Locate(t, i, j, f))
        return 0;
    const float a = values[size_t(i) * dim + size_t(k)];
    const float b = values[size_t(j) * dim + size_t(k)];
    *out = i == j ? a : a + f * (b - a);
    return 1;
}
