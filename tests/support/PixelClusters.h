#pragma once
// Colour clusters of a picture's chosen pixels, for tests that judge what a view holds:
// the pixels go into buckets of 32 levels a channel; the fullest bucket left seeds a
// cluster that takes every bucket whose mean lies within the radius of the seed's, until
// none is left. Clusters' seeds lie at least the radius apart.

#include <cmath>
#include <cstdint>
#include <vector>

namespace test {

// The clusters holding at least share of the chosen pixels (chosen[i] for pixels[i]).
inline int ColourClusters(const std::vector<uint32_t>& pixels, const std::vector<bool>& chosen, float radius,
                          float share)
{
    struct tBucket
    {
        double m_adSum[3] = {};
        int m_nCount = 0;
        bool m_bTaken = false;
        float Mean(int c) const { return float(m_adSum[c] / m_nCount); }
    };
    std::vector<tBucket> buckets(512);
    int total = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (!chosen[i])
            continue;
        const int r = int((pixels[i] >> 16) & 0xFF), g = int((pixels[i] >> 8) & 0xFF), b = int(pixels[i] & 0xFF);
        tBucket& bucket = buckets[size_t((r >> 5) * 64 + (g >> 5) * 8 + (b >> 5))];
        bucket.m_adSum[0] += r;
        bucket.m_adSum[1] += g;
        bucket.m_adSum[2] += b;
        ++bucket.m_nCount;
        ++total;
    }
    int clusters = 0;
    for (;;) {
        tBucket* seed = nullptr;
        for (tBucket& bucket : buckets)
            if (!bucket.m_bTaken && bucket.m_nCount > 0 && (!seed || bucket.m_nCount > seed->m_nCount))
                seed = &bucket;
        if (!seed)
            break;
        int count = 0;
        const float centre[3] = { seed->Mean(0), seed->Mean(1), seed->Mean(2) };
        for (tBucket& bucket : buckets) {
            if (bucket.m_bTaken || bucket.m_nCount == 0)
                continue;
            const float d = std::hypot(bucket.Mean(0) - centre[0], bucket.Mean(1) - centre[1], bucket.Mean(2) - centre[2]);
            if (d < radius) {
                bucket.m_bTaken = true;
                count += bucket.m_nCount;
            }
        }
        clusters += total > 0 && float(count) >= share * float(total);
    }
    return clusters;
}

} // namespace test
