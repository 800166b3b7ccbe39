// A console configuration read at start-up: every "addvar" line declares one
// more variable and sets it, so each line looks up names among all the slots
// declared before it. The time per line stays flat as the configuration grows.

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "engine/core/console/Console.h"

namespace {

std::vector<std::string> ConfigLines(int count)
{
    std::vector<std::string> lines;
    lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::string name = "cfg_variable_" + std::to_string(i);
        lines.push_back("addvar " + name + " int; " + name + " = " + std::to_string(i % 100));
    }
    return lines;
}

void BM_AddvarLines(benchmark::State& state)
{
    const std::vector<std::string> lines = ConfigLines(int(state.range(0)));
    for (auto _ : state) {
        cConsole console;
        for (const std::string& line : lines)
            console.RealExec(line.c_str());
        benchmark::DoNotOptimize(console.GetSlotCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(BM_AddvarLines)->Name("ConsoleConfig/Addvar")->Arg(1000)->Arg(10000)->Arg(125000)
    ->Unit(benchmark::kMillisecond);
