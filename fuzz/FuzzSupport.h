#pragma once
// What every fuzz target shares: a silent log, the error scheme's refusal taken
// as the loader's answer, a scratch directory for loaders that read by name,
// and a reader that drives an opened file as its users do.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/MemFile.h"

class cArchive;
class cFile;

namespace fuzz {

// Once per process: every channel silent, the log file and standard output discarded.
void Init();
// A target's own set-up, once after Init (FuzzTarget.h); by default nothing.
void SetUp();

// Runs one load. An error raised through the error scheme is the loader's clear
// refusal and ends only this input; anything else escapes and is a fault.
template <class F>
void Load(F&& load)
{
    try {
        load();
    } catch (const cBackTraceException&) {
    }
    cDebugSystem::EnableMsgStorage(0);
}

// Runs one load over the input as a memory file; nothing when it cannot be opened.
template <class F>
void LoadMemory(const uint8_t* data, size_t size, F&& load)
{
    Load([&] {
        cMemFile file;
        if (file.Open(reinterpret_cast<const char*>(data), static_cast<int64_t>(size)))
            load(file);
    });
}

// A directory of this process, removed at exit.
const std::string& ScratchDir();
// The file manager, made on the scratch directory as the game's home.
void HomeOnScratch();
// Writes the bytes to the file of that name in the scratch directory; its path.
std::string WriteScratch(const char* name, const uint8_t* data, size_t size);

// With TOLVAR_FUZZ_SEEDS set, writes the bytes there as the seed of that name.
void WriteSeed(const std::string& name, const std::string& bytes);
// A file of the content generator's sources (content/src), whole; empty when unreadable.
std::string ContentSource(const std::string& path);

// Keeps a value, and the reads it was computed from, from being optimised away.
template <class T>
inline void Keep(const T& value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

// Reads the file to its end, moves back and forth in it and reads it as text.
void Exercise(cFile* file);
// Opens every member the archive enters, in each open mode, and reads it through.
void ExerciseMembers(cArchive& archive);

} // namespace fuzz
