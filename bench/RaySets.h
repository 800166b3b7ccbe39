#pragma once
// The ray benchmarks' timing of the engine's answer over one set of segments: each
// iteration casts every segment, its answer and hit point kept; items are segments.

#include <benchmark/benchmark.h>
#include <cstdint>

#include "engine/core/math/RayHit.h"

namespace bench {

// `cast(segment, hit)` is the engine's query. A set that did not build (m_bOk unset)
// skips with its reason, m_Why; false then.
template <class tSet, class Cast>
bool MeasureRays(benchmark::State& state, tSet& set, Cast&& cast)
{
    if (!set.m_bOk) {
        state.SkipWithError(set.m_Why.c_str());
        return false;
    }
    for (auto _ : state)
        for (const auto& seg : set.m_Segments) {
            tRayHit hit;
            benchmark::DoNotOptimize(cast(seg, &hit));
            benchmark::DoNotOptimize(hit.m_vPoint);
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(set.m_Segments.size()));
    return true;
}

} // namespace bench
