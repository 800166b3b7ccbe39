// Whole members read through the file manager from a zip and an .ARC archive,
// against zlib inflating the same compressed bytes from memory and checking them
// as the reader does: a zip member by its CRC-32, a zlib stream by its own checksum.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "BenchDir.h"
#include "Peers.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "support/Files.h"
#include "tools/writers/ArcWriter.h"
#include "tools/writers/Deflate.h"
#include "tools/writers/ZipWriter.h"

namespace {

uint32_t Next(uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Like a script or a configuration: lines of words from a small vocabulary.
std::string TextBytes(size_t size, uint32_t seed)
{
    static const char* const words[] = { "fish",  "lure",  "depth", "boat", "line", "cast",   "reel",  "water",
                                         "bass",  "pike",  "=",     "{",    "}",    "0.25",   "1024",  "spawn",
                                         "angle", "speed", "if",    "then", "end",  "return", "local", "weight" };
    std::string out;
    out.reserve(size + 16);
    while (out.size() < size) {
        out += words[Next(seed) % (sizeof words / sizeof words[0])];
        out += Next(seed) % 8 == 0 ? '\n' : ' ';
    }
    out.resize(size);
    return out;
}

// Like a height map or a texture: a slow random walk with a little noise.
std::string BinaryBytes(size_t size, uint32_t seed)
{
    std::string out(size, 0);
    int level = 128;
    for (size_t i = 0; i < size; ++i) {
        level += static_cast<int>(Next(seed) % 5) - 2;
        level = level < 0 ? 0 : level > 255 ? 255 : level;
        out[i] = static_cast<char>(level + (Next(seed) % 16 == 0 ? 1 : 0));
    }
    return out;
}

struct tSample
{
    std::string m_Name;
    std::string m_Data;
    std::string m_Raw;   // raw deflate data, as the zip holds it
    std::string m_Zlib;  // a zlib stream, as the .ARC holds it
    uint32_t m_dwCrc;    // the CRC-32 the zip records
};

// About 64 MB in the sizes a game's data comes in: a few large textures, some
// models and many small scripts; written at start-up into a zip and an .ARC.
class cArchiveBench
{
public:
    static cArchiveBench& Get()
    {
        static cArchiveBench bench;
        return bench;
    }

    std::vector<tSample> m_Samples;
    size_t m_nLargest = 0;
    int64_t m_nTotal = 0;
    cFileManager* m_pManager = nullptr;

private:
    cArchiveBench()
    {
        // The file layer's notes go to standard error, away from the report.
        for (int channel : { CH_APP, CH_PAK }) {
            cDebugSystem::AddChannel(channel, channel == CH_APP ? "APP" : "PAK");
            cDebugSystem::OpenChannel(channel, OUT_DEBUGGER);
        }
        char name[64];
        for (int i = 0; i < 10; ++i) {
            snprintf(name, sizeof name, "TEXTURES\\LAKE%02d.TEX", i);
            Add(name, BinaryBytes(4 << 20, i));
        }
        for (int i = 0; i < 64; ++i) {
            snprintf(name, sizeof name, "MODELS\\FISH%02d.MDL", i);
            Add(name, BinaryBytes(256 << 10, 100 + i));
        }
        for (int i = 0; i < 512; ++i) {
            snprintf(name, sizeof name, "SCRIPTS\\S%03d.TXT", i);
            Add(name, TextBytes(16 << 10, 1000 + i));
        }
        tools::cZipWriter zip;
        tools::cArcWriter arc;
        for (const tSample& s : m_Samples) {
            zip.Add("ZIP\\" + s.m_Name, s.m_Data, true);
            arc.Add("ARC\\" + s.m_Name, s.m_Data, true);
        }
        test::WriteFile(m_Dir / "pak0.arc", arc.Build());
        test::WriteFile(m_Dir / "pak0.zip", zip.Build());
        m_pManager = new cFileManager(".zip", 2);
        m_pManager->AddHomeDirectory(m_Dir.Path().c_str(), 0);
    }
    ~cArchiveBench() { delete m_pManager; }

    void Add(const char* name, std::string data)
    {
        m_nLargest = std::max(m_nLargest, data.size());
        m_nTotal += static_cast<int64_t>(data.size());
        std::string raw = tools::RawDeflate(data), zlib = tools::ZlibCompress(data);
        const uint32_t crc = static_cast<uint32_t>(
            crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<z_size_t>(data.size())));
        m_Samples.push_back({ name, std::move(data), std::move(raw), std::move(zlib), crc });
    }

    bench::cBenchDir m_Dir;  // removed also when a signal ends the run
};

// Every member opened, read whole in one call and closed; checked in full when check is set.
bool ReadThroughManager(const char* prefix, std::vector<char>& out, bool check)
{
    cArchiveBench& bench = cArchiveBench::Get();
    const std::string dir = prefix;
    for (const tSample& s : bench.m_Samples) {
        cFile* file = bench.m_pManager->Open((dir + s.m_Name).c_str());
        if (!file)
            return false;
        const int64_t got = file->Read(out.data(), file->GetSize());
        bench.m_pManager->Close(&file);
        if (got != static_cast<int64_t>(s.m_Data.size()) || (check && memcmp(out.data(), s.m_Data.data(), got) != 0))
            return false;
    }
    return true;
}

// Every member inflated from memory, one stream each as the archives hold them; a raw
// member's bytes are checked against the zip's CRC-32 by zlib's crc32, where inflate
// checks a zlib stream's own checksum.
bool InflateInMemory(bool raw, std::vector<char>& out, bool check)
{
    for (const tSample& s : cArchiveBench::Get().m_Samples) {
        const std::string& packed = raw ? s.m_Raw : s.m_Zlib;
        z_stream z = {};
        if (inflateInit2(&z, raw ? -MAX_WBITS : MAX_WBITS) != Z_OK)
            return false;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&z, Z_FINISH);
        const uLong got = z.total_out;
        inflateEnd(&z);
        if (result != Z_STREAM_END || got != s.m_Data.size())
            return false;
        if (raw && crc32_z(0, reinterpret_cast<const Bytef*>(out.data()), got) != s.m_dwCrc)
            return false;
        if (check && memcmp(out.data(), s.m_Data.data(), got) != 0)
            return false;
    }
    return true;
}

template <typename Read>
void Measure(benchmark::State& state, Read read)
{
    std::vector<char> out(cArchiveBench::Get().m_nLargest);
    if (!read(out, true)) {
        state.SkipWithError("a member did not read back as written");
        return;
    }
    for (auto _ : state)
        if (!read(out, false)) {
            state.SkipWithError("a member failed to read");
            return;
        }
    state.SetBytesProcessed(state.iterations() * cArchiveBench::Get().m_nTotal);
}

void Register(const char* name, void (*run)(benchmark::State&))
{
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->Repetitions(9)->DisplayAggregatesOnly(true);
}

const bool s_bRegistered = [] {
    Register("ArchiveRead/Zip/FileManager", [](benchmark::State& state) {
        Measure(state, [](std::vector<char>& out, bool check) { return ReadThroughManager("ZIP\\", out, check); });
    });
    Register("ArchiveRead/Zip/RawInflate", [](benchmark::State& state) {
        Measure(state, [](std::vector<char>& out, bool check) { return InflateInMemory(true, out, check); });
    });
    Register("ArchiveRead/Arc/FileManager", [](benchmark::State& state) {
        Measure(state, [](std::vector<char>& out, bool check) { return ReadThroughManager("ARC\\", out, check); });
    });
    Register("ArchiveRead/Arc/RawInflate", [](benchmark::State& state) {
        Measure(state, [](std::vector<char>& out, bool check) { return InflateInMemory(false, out, check); });
    });
    bench::ComparePeers("ArchiveRead/Zip", "FileManager", "RawInflate", 0.95);
    return bench::ComparePeers("ArchiveRead/Arc", "FileManager", "RawInflate", 0.95);
}();

} // namespace
