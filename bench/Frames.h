#pragma once
// Benchmarks of a scene stepped frame by frame, timed as microseconds a frame.

#include <benchmark/benchmark.h>

namespace bench {

// Items processed and the counter "frame_us", each iteration having stepped `frames` frames.
inline void CountFrames(benchmark::State& state, int frames)
{
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["frame_us"] = benchmark::Counter(double(state.iterations()) * frames,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                    benchmark::Counter::kIs1000);
}

// Each iteration makes the scene afresh and steps its `frames` frames.
template <class tScene>
void MeasureFrames(benchmark::State& state, int frames)
{
    for (auto _ : state) {
        tScene scene;
        for (int f = 0; f < frames; f++)
            scene.Frame();
        benchmark::DoNotOptimize(scene);
    }
    CountFrames(state, frames);
}

} // namespace bench
