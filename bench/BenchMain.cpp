// The entry of every benchmark executable: Google Benchmark's own run, with a
// table of the peer ratios at the end.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Peers.h"

namespace {

struct tPair
{
    std::string m_Group;
    std::string m_Ours;
    std::string m_Peer;
    double m_fGoal;
};

std::vector<tPair>& Pairs()
{
    static std::vector<tPair> pairs;
    return pairs;
}

// The console report, remembering the time per iteration of every run.
class cRatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit cRatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            // The clock the benchmark asked for: its real time, or by default the CPU time.
            const double seconds = (run.run_name.time_type.empty() ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime()) /
                                   benchmark::GetTimeUnitMultiplier(run.time_unit);
            std::vector<double>& times = m_Seconds[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration)
                times.push_back(seconds);
            else if (run.aggregate_name == "median")
                times.assign(1, seconds);  // the median of the repetitions stands for them all
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::string table;
        char line[256];
        for (const tPair& pair : Pairs()) {
            const double ours = Median(pair.m_Group + "/" + pair.m_Ours);
            const double peer = Median(pair.m_Group + "/" + pair.m_Peer);
            if (ours <= 0 || peer <= 0)
                continue;
            const double ratio = peer / ours;
            if (pair.m_fGoal > 0)
                snprintf(line, sizeof line, "%-28s %-14s vs %-14s %6.2fx   goal %.2fx  %s\n", pair.m_Group.c_str(),
                         pair.m_Ours.c_str(), pair.m_Peer.c_str(), ratio, pair.m_fGoal,
                         ratio >= pair.m_fGoal ? "met" : "SHORT");
            else
                snprintf(line, sizeof line, "%-28s %-14s vs %-14s %6.2fx\n", pair.m_Group.c_str(),
                         pair.m_Ours.c_str(), pair.m_Peer.c_str(), ratio);
            table += line;
        }
        if (table.empty())
            return;
        GetOutputStream() << "\nSpeed against the peer (the peer's time over ours; above 1 is faster):\n" << table;
    }

private:
    double Median(const std::string& name)
    {
        auto found = m_Seconds.find(name);
        if (found == m_Seconds.end())
            return 0;
        std::vector<double>& times = found->second;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

    std::map<std::string, std::vector<double>> m_Seconds;
};

} // namespace

namespace bench {

bool ComparePeers(const char* group, const char* ours, const char* peer, double goal)
{
    Pairs().push_back({ group, ours, peer, goal });
    return true;
}

} // namespace bench

int main(int argc, char** argv)
{
    // Repetitions of different benchmarks run interleaved in random order, so
    // that a benchmark and its peer share the machine's slow and fast moments.
    // Options given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Colours only on a terminal: a report piped to a file stays plain text.
    cRatioReporter reporter(isatty(fileno(stdout)) ? cRatioReporter::OO_ColorTabular : cRatioReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
