/*
 * Keeps a list of byte blocks, each under an id with a version, a size and a CRC, and turns the
 * list into one stream and back. The stream holds a count, then the headers, then the bodies in
 * the same order. Loading replaces the whole list and does not compare CRCs; VerifyChunck does
 * that for one id on request. Each record owns its body through a raw pointer, so replacing or
 * freeing a record must delete the body too.
 */
#include "engine/core/save/SaveChuncks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/ByteStream.h"
#include "engine/core/io/Crc16.h"

namespace {

constexpr int kListCapacity = 8;
constexpr int kListGrow = 8;
constexpr int kBodyGrow = 8192;

uint16_t CrcOf(cByteStream& stream, uint32_t size)
{
    const uint8_t* bytes = stream.GetBuffer();
    return Crc16Buffer(size ? bytes : nullptr, size);
}

template <typename T>
void ReadField(cByteStream& source, T& value)
{
    source.InternalRead(int(sizeof(T)), &value);
}

// The argument's type fixes the width in the stream, hence the casts at the calls: uint8_t(count)
// writes one byte, not four.
template <typename T>
void WriteField(cByteStream& destination, T value)
{
    destination.InternalWrite(int(sizeof(T)), &value);
}

} // namespace

void cSaveChuncks::SaveChunck(cByteStream& source, uint8_t id, uint8_t version)
{
    guard(cSaveChuncks::SaveChunck);
    if (!m_pList)
        m_pList = std::make_unique<cList<tSaveChunck>>(kListCapacity, kListGrow);
    tSaveChunck* record = nullptr;
    const int index = GetChunck(id);
    // A known id keeps its place in the list and is accepted even when the list is full. The
    // source must not be this chunk's own stream, because the old body is deleted before the
    // source is read.
    if (index >= 0) {
        record = m_pList->GetAt(index);
        delete record->m_pBody;
        record->m_pBody = nullptr;
    } else {
        if (m_pList->GetCount() >= kMaxChuncks) {
            Printf(CH_LOADSAVE, "Save chunk %d refused: the container holds %d chunks already\n", id, kMaxChuncks);
            return;
        }
        record = m_pList->Insert(tSaveChunck{});
    }
    const uint32_t size = uint32_t(std::max(source.GetSize(), 0));
    record->m_byId = id;
    record->m_byVersion = version;
    record->m_wCrc = CrcOf(source, size);
    record->m_dwSize = size;
    record->m_pBody = new cByteStream(kBodyGrow, 0);
    if (size)
        record->m_pBody->InternalWrite(int(size), source.GetBuffer());
    record->m_pBody->Seek(0);
    unguard;
}

void cSaveChuncks::SaveChuncks(cByteStream& destination) const
{
    guard(cSaveChuncks::SaveChuncks);
    const int count = GetCount();
    WriteField(destination, uint8_t(count));
    // With one byte each for id and version, four for the size and two for the CRC, a header takes
    // 8 bytes, so the bodies of three chunks start at offset 1 + 3 * 8 = 25.
    for (int i = 0; i < count; ++i) {
        const tSaveChunck* record = m_pList->GetAt(i);
        WriteField(destination, record->m_byId);
        WriteField(destination, record->m_byVersion);
        WriteField(destination, record->m_dwSize);
        WriteField(destination, record->m_wCrc);
    }
    for (int i = 0; i < count; ++i) {
        const tSaveChunck* record = m_pList->GetAt(i);
        // A parsed body may hold fewer bytes than its header declares; only those exist.
        const int bytes = record->m_pBody ? std::min(int64_t(record->m_dwSize), int64_t(record->m_pBody->GetSize())) : 0;
        if (bytes > 0)
            destination.InternalWrite(bytes, record->m_pBody->GetBuffer());
    }
    unguard;
}

void cSaveChuncks::LoadChuncks(cByteStream& source)
{
    guard(cSaveChuncks::LoadChuncks);
    // The old chunks go first, so an empty source leaves an empty container.
    FreeChuncks();
    source.Seek(0);
    if (source.Eos())
        return;
    m_pList = std::make_unique<cList<tSaveChunck>>(kListCapacity, kListGrow);
    uint8_t count = 0;
    ReadField(source, count);
    for (int i = 0; i < count; ++i) {
        tSaveChunck record;
        record.m_byId = 0xFF;
        record.m_byVersion = 0xFF;
        record.m_dwSize = 0xFFFFFFFF;
        record.m_wCrc = 0xFFFF;
        ReadField(source, record.m_byId);
        ReadField(source, record.m_byVersion);
        ReadField(source, record.m_dwSize);
        ReadField(source, record.m_wCrc);
        m_pList->Insert(record);
    }
    // Bodies carry no separators; the header sizes alone tell where each one ends.
    for (int i = 0; i < count; ++i) {
        tSaveChunck* record = m_pList->GetAt(i);
        // 64-bit arithmetic keeps a huge declared size from turning negative. With 100 bytes
        // declared and 40 left, the body gets 40 while m_dwSize stays 100, which VerifyChunck
        // later rejects.
        const int64_t left = std::max<int64_t>(int64_t(source.GetSize()) - source.GetPos(), 0);
        const int bytes = int(std::min<int64_t>(record->m_dwSize, left));
        if (int64_t(record->m_dwSize) > left)
            Printf(CH_LOADSAVE, "Save chunk %d declares %u bytes, %lld are left\n", record->m_byId, record->m_dwSize,
                   (long long)left);
        record->m_pBody = new cByteStream(bytes, 0);
        if (bytes > 0) {
            std::vector<uint8_t> body(size_t(bytes), 0);
            source.InternalRead(bytes, body.data());
            record->m_pBody->InternalWrite(bytes, body.data());
        }
        record->m_pBody->Seek(0);
    }
    unguard;
}

const tSaveChunck* cSaveChuncks::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? m_pList->GetAt(index) : nullptr;
}

int cSaveChuncks::GetChunck(uint8_t id) const
{
    // The first match wins, so a later duplicate id in a loaded stream is reachable only by index.
    for (int i = 0; i < GetCount(); ++i)
        if (m_pList->GetAt(i)->m_byId == id)
            return i;
    return -1;
}

const tSaveChunck* cSaveChuncks::Find(uint8_t id) const
{
    // An unknown id gives index -1, which GetAt answers with null.
    return GetAt(GetChunck(id));
}

cByteStream* cSaveChuncks::GetChunckStream(uint8_t id) const
{
    const tSaveChunck* record = Find(id);
    if (!record || !record->m_pBody)
        return nullptr;
    // Callers share this one stream and its position, and each call rewinds it. It stays owned by
    // the container and dies when its chunk is saved again or the list is freed or reloaded.
    record->m_pBody->Seek(0);
    return record->m_pBody;
}

cByteStream* cSaveChuncks::GetChunckStream(uint8_t id, uint8_t version) const
{
    const tSaveChunck* record = Find(id);
    return record && record->m_byVersion == version ? GetChunckStream(id) : nullptr;
}

bool cSaveChuncks::VerifyChunck(uint8_t id, uint8_t version) const
{
    const tSaveChunck* record = Find(id);
    if (!record || record->m_byVersion != version || !record->m_pBody)
        return false;
    // This must precede the CRC, which reads m_dwSize bytes and would run past a shorter body.
    if (int64_t(record->m_pBody->GetSize()) < int64_t(record->m_dwSize))
        return false;
    return CrcOf(*record->m_pBody, record->m_dwSize) == record->m_wCrc;
}

void cSaveChuncks::DumpBlank(cByteStream& destination, int used)
{
    // The length field is not counted in pad: when used is 100 short of the total, 104 bytes are
    // written.
    const int64_t pad = int64_t(kBlankTotal) - used;
    if (pad <= 0 || pad > INT32_MAX)
        return;
    WriteField(destination, uint32_t(pad));
    const std::vector<uint8_t> zeros(size_t(pad), 0);
    destination.InternalWrite(int(pad), zeros.data());
}

void cSaveChuncks::FreeChuncks()
{
    if (!m_pList)
        return;
    // The list holds plain pointers, so the bodies are deleted before the list goes.
    for (int i = 0; i < m_pList->GetCount(); ++i)
        delete m_pList->GetAt(i)->m_pBody;
    m_pList.reset();
}
