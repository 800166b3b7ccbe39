// The entry of every benchmark executable: Google Benchmark's own run, with a
// table of the peer ratios at the end, and after each benchmark the check that
// the watched globals hold what they held before the first.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Globals.h"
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

struct tWatched
{
    std::string m_Name;
    bench::tReadGlobal m_pfnRead;
    std::string m_Before;
};

std::vector<tWatched>& Watched()
{
    static std::vector<tWatched> watched;
    return watched;
}

void SnapshotGlobals()
{
    for (tWatched& global : Watched())
        global.m_Before = global.m_pfnRead();
}

// Prints each watched global the benchmark left changed; true when it left none.
bool GlobalsKept(const std::string& benchmark)
{
    bool kept = true;
    for (const tWatched& global : Watched()) {
        const std::string now = global.m_pfnRead();
        if (now == global.m_Before)
            continue;
        fprintf(stderr, "after %s: %s changed to %s, before the first benchmark %s\n", benchmark.c_str(),
                global.m_Name.c_str(), now.c_str(), global.m_Before.c_str());
        kept = false;
    }
    return kept;
}

// The console report, remembering the time per iteration of every run.
class cRatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit cRatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // A benchmark's runs are reported once its last repetition has ended.
        if (!runs.empty() && !GlobalsKept(runs.front().run_name.function_name)) {
            m_bLeaked = true;
            SnapshotGlobals();  // each leak reported once, by the benchmark that made it
        }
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

    bool Leaked() const { return m_bLeaked; }

private:
    bool m_bLeaked = false;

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

bool WatchGlobal(const char* name, tReadGlobal read)
{
    for (const tWatched& global : Watched())
        if (global.m_Name == name)
            return true;
    Watched().push_back({ name, read, {} });
    return true;
}

std::string GlobalText(const void* pointer)
{
    char text[32];
    snprintf(text, sizeof text, "%p", pointer);
    return text;
}

std::string GlobalText(long long value)
{
    return std::to_string(value);
}

std::string GlobalBytes(const void* data, size_t size)
{
    std::string text;
    char byte[4];
    for (size_t i = 0; i < size; ++i) {
        snprintf(byte, sizeof byte, "%02x", static_cast<const unsigned char*>(data)[i]);
        text += byte;
    }
    return text;
}

std::string EnvText(const char* name)
{
    const char* value = getenv(name);
    return value ? std::string("\"") + value + "\"" : "(unset)";
}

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
    SnapshotGlobals();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.Leaked()) {
        // Interleaved, the benchmark that changed it may be any that ran before the report.
        fprintf(stderr, "a benchmark left a global changed, and the ratios after it measure something else; "
                        "--benchmark_enable_random_interleaving=false names the benchmark that did\n");
        return 1;
    }
    return 0;
}
