#pragma once
// Keys of one to four floats at ascending times, read at any time: clamped to
// the first and last key or looping over their span, stepped or linear.
// - At most 64 keys; Add and Insert on a full array store nothing.
// - Get answers 0 and leaves the output alone for an empty array or an
//   interpolation other than 0 (step) and 1 (linear).
// - Looping keys that all lie at one time answer key 0.

#include <cmath>
#include <cstddef>
#include <cstdint>

class cKeyArrayEx
{
public:
    static constexpr int32_t kMaxKeys = 64;

    explicit cKeyArrayEx(uint8_t dimension);
    ~cKeyArrayEx();
    cKeyArrayEx(const cKeyArrayEx&) = delete;
    cKeyArrayEx& operator=(const cKeyArrayEx&) = delete;

    // Room for min(n, 64) keys; the array holds none afterwards.
    void Init(int32_t n);
    // Appends without sorting: the caller adds keys in ascending time.
    void Add(float t, const float* v);
    // Removes key i (below count), moving the later keys down; other indices do nothing.
    void Delete(int32_t i);
    // The first key whose time is not below t; count when none.
    int32_t GetKey(float t) const;
    // In time order, before the keys of the same time.
    void Insert(float t, const float* v);
    // dim values at time t. Inline: the particle systems read several arrays per particle.
    int32_t Get(float t, float* out) const { return Read(t, dim, out); }
    // Get with the dimension known where it is read, so that its loop unrolls; an array of
    // another dimension fills its first N values at most.
    template <int32_t N>
    int32_t Get(float t, float* out) const
    {
        if (dim != N) {
            int32_t got = 0;
            for (int32_t k = 0; k < N; ++k)
                got |= Get(t, k, out + k);
            return got;
        }
        return Read(t, N, out);
    }
    // Value k of each key at time t, one float.
    int32_t Get(float t, int32_t k, float* out) const;

    int32_t Capacity() const { return m_nCapacity; }

    uint8_t count = 0;
    uint8_t clamp = 1;
    uint8_t interp = 1;
    uint8_t dim;
    float scale = 1.0f;
    float* times = nullptr;
    float* values = nullptr;

private:
    // The n values of keys of dimension n at time t.
    int32_t Read(float t, int32_t n, float* out) const
    {
        int32_t i, j;
        float f;
        if (!Locate(t, i, j, f))
            return 0;
        const float* a = values + size_t(i) * size_t(n);
        const float* b = values + size_t(j) * size_t(n);
        for (int32_t k = 0; k < n; ++k)
            out[k] = i == j ? a[k] : a[k] + f * (b[k] - a[k]);
        return 1;
    }
    // The segment and fraction for time t: both keys i and j with weight f of j;
    // false for an empty array or an unknown interpolation.
    bool Locate(float t, int32_t& i, int32_t& j, float& f) const
    {
        const int32_t n = count;
        if (n == 0 || interp > 1)
            return false;
        const float first = times[0], last = times[n - 1];
        i = j = 0;
        f = 0.0f;
        if (clamp == 0 && n >= 2) {
            if (last == first)
                return true;
            const float r = std::fmod(t - first, last - first);
            t = r < 0.0f ? last + r : first + r;
        }
        if (t < first)
            return true;
        if (t >= last) {
            i = j = n - 1;
            return true;
        }
        while (i + 1 < n && times[i + 1] < t)
            ++i;
        if (interp == 0) {
            j = i;
            return true;
        }
        j = i + 1;
        f = (t - times[i]) / (times[j] - times[i]);
        return true;
    }
    void Store(int32_t at, float t, const float* v);

    int32_t m_nCapacity = 0;
};
