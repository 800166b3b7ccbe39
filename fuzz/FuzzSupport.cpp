#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/io/Archive.h"
#include "engine/core/io/File.h"
#include "engine/core/io/FileEntryPool.h"
#include "engine/core/io/FileManager.h"

namespace fuzz {

namespace {

// Reads are capped: a member may claim up to 4 GiB, and what it really holds
// is bounded by the input, so a longer run would only repeat itself.
constexpr int64_t kReadCap = int64_t{ 64 } << 20;

void RemoveScratch()
{
    std::error_code ec;
    std::filesystem::remove_all(ScratchDir(), ec);
}

} // namespace

void Init()
{
    // Channels that are not registered print everywhere: register them all,
    // silent, or to standard error with TOLVAR_FUZZ_LOG set, to read a finding.
    const bool shown = getenv("TOLVAR_FUZZ_LOG") != nullptr;
    if (shown)
        cDebugSystem::m_pfnPrintHook = [](const char* text) { return fputs(text, stderr); };
    for (int id = CH_SYSTEM; id <= CH_DEV3; ++id) {
        cDebugSystem::AddChannel(id, "FUZZ");
        cDebugSystem::OpenChannel(id, shown ? OUT_HOOK : 0);
    }
    cDebugSystem::SetLogFile("/dev/null");
    if (!freopen("/dev/null", "w", stdout))
        abort();
}

// Weak, so that a target's own set-up (FuzzTarget.h) takes its place at link time.
[[gnu::weak]] void SetUp()
{
}

const std::string& ScratchDir()
{
    // Never destroyed: the exit handler that removes the directory still needs its name.
    static const std::string* const dir = [] {
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/tolvar-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            abort();
        atexit(RemoveScratch);
        return new std::string(pattern);
    }();
    return *dir;
}

void HomeOnScratch()
{
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory((ScratchDir() + "/").c_str(), 0);
}

std::string WriteScratch(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = ScratchDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        abort();
    return path;
}

void WriteSeed(const std::string& name, const std::string& bytes)
{
    if (const char* seeds = getenv("TOLVAR_FUZZ_SEEDS"))
        std::ofstream(std::string(seeds) + "/" + name, std::ios::binary) << bytes;
}

std::string ContentSource(const std::string& path)
{
    std::ifstream in(std::string(TOLVAR_CONTENT_SOURCES) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ExerciseMembers(cArchive& archive)
{
    for (int i = 0; i < archive.GetCount(); ++i) {
        const tFileEntry* entry = archive.GetEntry(i);
        const std::string name = std::string(entry->m_pDir) + entry->m_pName;
        for (int mode : { FILE_MODE_READ, FILE_MODE_STREAM, FILE_MODE_STEPWISE }) {
            std::unique_ptr<cFile> member(archive.Open(name.c_str(), mode));
            Exercise(member.get());
        }
    }
}

void Exercise(cFile* file)
{
    if (!file)
        return;
    char buffer[4096];
    const int64_t size = file->GetSize();
    int64_t total = 0;
    while (total < kReadCap) {
        const int64_t got = file->Read(buffer, sizeof(buffer));
        if (got <= 0)
            break;
        total += got;
    }
    // Moves backwards restart decoded members; moves forwards skip by reading.
    for (int64_t at : { size / 2, int64_t{ 0 }, size - 1, size / 3, size + 5 }) {
        if (at < 0 || at > kReadCap)
            continue;
        file->Seek(at, 0);
        file->Read(buffer, 100);
    }
    file->Seek(0, 0);
    file->SkipBlanks();
    char word[1024];
    file->ReadString(word);
    int number = 0;
    float real = 0.0f;
    file->ReadInt(&number);
    file->ReadFloat(&real);
    file->ReadStr(buffer, 256);
    file->UnRead(buffer);
    file->ReadStr(buffer, sizeof(buffer));
}

} // namespace fuzz
