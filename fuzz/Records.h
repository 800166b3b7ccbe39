#pragma once
// What the record targets share: a record loaded from the fuzzed bytes, its save
// as bytes, and the check that its save reads back as it was written.

#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/io/ByteStream.h"

namespace fuzz {

// A record read and written through its Save and Load members.
struct SaveLoad
{
    template <class T>
    static void Save(T& record, cStream* stream) { record.Save(stream); }
    template <class T>
    static void Load(T& record, cStream* stream) { record.Load(stream); }
};

// One read and written as a saved game hands it over.
struct MemSaveLoad
{
    template <class T>
    static void Save(T& record, cStream* stream) { record.MemSave(stream); }
    template <class T>
    static void Load(T& record, cStream* stream) { record.MemLoad(stream); }
};

template <class Io = SaveLoad, class T>
void Fill(T& record, const void* data, size_t size)
{
    cByteStream input;
    input.InternalWrite(static_cast<int>(size), data);
    input.Rewind();
    Io::Load(record, &input);
}

template <class Io = SaveLoad, class T>
std::string Saved(T& record)
{
    cByteStream stream;
    Io::Save(record, &stream);
    return std::string(reinterpret_cast<const char*>(stream.GetBuffer()), static_cast<size_t>(stream.GetSize()));
}

// `again` loads what `record` saves and must save the same bytes. What a record
// accepted it must write readably, so a refusal of its own save is a fault too.
template <class Io = SaveLoad, class T>
void ReloadSame(T& record, T& again)
{
    const std::string first = Saved<Io>(record);
    try {
        Fill<Io>(again, first.data(), first.size());
    } catch (const cBackTraceException&) {
        abort();
    }
    if (Saved<Io>(again) != first)
        abort();
}

} // namespace fuzz
