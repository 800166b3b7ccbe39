#pragma once
// Keys of one to four floats at ascending times, read at any time: clamped to
// the first and last key or looping over their span, stepped or linear.
// - At most 64 keys; Add and Insert on a full array store nothing.
// - Get answers 0 and leaves the output alone for an empty array or an
//   interpolation other than 0 (step) and 1 (linear).
// - Looping keys that all lie at one time answer key 0.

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
    // dim values at time t.
    int32_t Get(float t, float* out) const;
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
    // The segment and fraction for time t: both keys i and j with weight f of j;
    // false for an empty array or an unknown interpolation.
    bool Locate(float t, int32_t& i, int32_t& j, float& f) const;
    void Store(int32_t at, float t, const float* v);

    int32_t m_nCapacity = 0;
};
