// The game's frame on the generated lake, as a player's machine draws it: the built
// game on a tree mkcontent makes afresh, started at the lake (-nointro -spmap sl) at
// the configuration's 1280 x 720, with SDL's offscreen video driver, so that its GL
// context is an EGL one on Mesa's llvmpipe and no display is needed. Everything the
// frame draws counts: the reflection, the sky, the ground, the models, the boat, the
// angler and the guide, the water with its refraction, the HUD and the present.
//
// After the load the game draws a warm-up of kWarmupLines statistics lines (its
// programs compile on the first frames), then kLines more; the frame's wall time is
// the game's own (the statistics lines' "time=" and "fn=" over those seconds), its
// CPU time that of every thread of the process over the same span. The counters
// give the milliseconds a frame (the reported time), the CPU milliseconds a frame,
// and the draws and state changes of a frame as the last statistics line has them.
// The rasteriser uses as many threads as Mesa gives it (LP_NUM_THREADS is left as
// it is), as the game does: the wall time depends on the machine's load.
// TOLVAR_LAKEFRAME_GAME names another build of the game to measure on the same tree
// (an earlier commit's, say), so that two builds are compared in one session.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "BenchDir.h"

#if defined(TOLVAR_BENCH_GAME) && defined(TOLVAR_BENCH_MKCONTENT)

namespace {

namespace fs = std::filesystem;

constexpr int kWarmupLines = 5;
constexpr int kLines = 10;
constexpr int kLoadSeconds = 180;

struct tStats
{
    long m_nFrame = -1;
    double m_fTime = 0.0;
    long m_nDraws = 0;
    long m_nStates = 0;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The statistics lines after the load, in order.
std::vector<tStats> StatsAfterLoad(const std::string& log)
{
    std::vector<tStats> lines;
    const size_t load = log.find("loading time : ");
    if (load == std::string::npos)
        return lines;
    static const std::regex line(R"(fn=(\d+), fps=\d+;.* time=([0-9.]+) draws=(\d+) states=(\d+))");
    std::istringstream in(log.substr(load));
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line))
            lines.push_back({ std::stol(m[1]), std::stod(m[2]), std::stol(m[3]), std::stol(m[4]) });
    }
    return lines;
}

// The CPU time of every thread of the process so far, in seconds.
double ProcessCpu(pid_t pid)
{
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // Fields 3 to 13 before utime (14) and stime (15).
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// The tree and the game beside it, made once for the run.
struct tTree
{
    bench::cBenchDir m_Dir;
    bool m_bMade = false;
    std::string m_Error;

    tTree()
    {
        const std::string make = std::string(TOLVAR_BENCH_MKCONTENT) + " --out " + m_Dir.Path().string()
                                 + " all >" + (m_Dir / "mkcontent.txt") + " 2>&1";
        if (std::system(make.c_str()) != 0) {
            m_Error = "mkcontent failed: " + ReadAll(m_Dir / "mkcontent.txt");
            return;
        }
        // As the window cases play it: without the menu's scene behind the pages.
        std::error_code ec;
        fs::remove(m_Dir.Path() / "Tolvar/Bsp/menu.bsp", ec);
        fs::create_directories(m_Dir.Path() / "bin", ec);
        fs::create_directories(m_Dir.Path() / "run", ec);
        const char* other = std::getenv("TOLVAR_LAKEFRAME_GAME");
        fs::copy_file(other && *other ? other : TOLVAR_BENCH_GAME, m_Dir.Path() / "bin/tolvar",
                      fs::copy_options::overwrite_existing, ec);
        m_bMade = !ec;
        if (ec)
            m_Error = "the game cannot be copied: " + ec.message();
    }
};

tTree& Tree()
{
    static tTree tree;
    return tree;
}

pid_t StartGame(const tTree& tree)
{
    const fs::path bin = tree.m_Dir.Path() / "bin";
    std::error_code ec;
    fs::remove(bin / "debug.log", ec);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(bin.c_str()) != 0)
        _exit(127);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("XDG_RUNTIME_DIR", (tree.m_Dir / "run").c_str(), 1);
    setenv("TOLVAR_REGISTRY", (tree.m_Dir / "registry").c_str(), 1);
    setenv("TOLVAR_NO_MESSAGEBOX", "1", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (!freopen("stdout.txt", "w", stdout) || !freopen("stdout.txt", "a", stderr))
        _exit(127);
    execl("./tolvar", "tolvar", "-nointro", "-spmap", "sl", static_cast<char*>(nullptr));
    _exit(127);
}

void StopGame(pid_t pid)
{
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

// Waits until the log holds at least `count` statistics lines after the load; false when
// the game ended or the time ran out.
bool WaitForLines(pid_t pid, const fs::path& log, size_t count, int seconds, std::vector<tStats>* lines)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        *lines = StatsAfterLoad(ReadAll(log));
        if (lines->size() >= count)
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void LakeFrame(benchmark::State& state)
{
    tTree& tree = Tree();
    if (!tree.m_bMade) {
        state.SkipWithError(tree.m_Error.c_str());
        return;
    }
    const fs::path log = tree.m_Dir.Path() / "bin/debug.log";
    double frames = 0.0, seconds = 0.0, cpu = 0.0;
    tStats last;
    for (auto _ : state) {
        const pid_t pid = StartGame(tree);
        std::vector<tStats> lines;
        // The first line after the load spans it; the warm-up's lines follow.
        if (!WaitForLines(pid, log, 1 + kWarmupLines, kLoadSeconds, &lines)) {
            StopGame(pid);
            state.SkipWithError("the game drew no frames on the lake (see its debug.log)");
            return;
        }
        const tStats first = lines.back();
        const double cpuFirst = ProcessCpu(pid);
        const bool drawn = WaitForLines(pid, log, lines.size() + kLines, 4 * kLines + 30, &lines);
        const double cpuLast = ProcessCpu(pid);
        StopGame(pid);
        if (!drawn) {
            state.SkipWithError("the game stopped drawing the lake");
            return;
        }
        last = lines.back();
        const double n = double(last.m_nFrame - first.m_nFrame), t = last.m_fTime - first.m_fTime;
        if (n <= 0.0 || t <= 0.0) {
            state.SkipWithError("no frames counted");
            return;
        }
        state.SetIterationTime(t / n);
        frames += n;
        seconds += t;
        cpu += cpuLast - cpuFirst;
    }
    state.counters["frame_ms"] = 1000.0 * seconds / frames;
    state.counters["fps"] = frames / seconds;
    state.counters["cpu_ms"] = 1000.0 * cpu / frames;
    state.counters["draws"] = double(last.m_nDraws);
    state.counters["states"] = double(last.m_nStates);
}

} // namespace

// One run of the game is one iteration: a few seconds to load, then the measured frames.
BENCHMARK(LakeFrame)->Name("LakeFrame/Game")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

#endif
