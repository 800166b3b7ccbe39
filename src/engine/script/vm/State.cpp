#include "engine/script/vm/State.h"

#include <cstddef>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/vm/VMStack.h"

namespace {

constexpr int kHeaderWords = 6;
constexpr int kRecordBytes = 12;

int32_t Capacity(const cVMStack* stack)
{
    return stack ? stack->GetCapacity() : 0;
}

// The text a managed record holds, or null when it holds none a script may read.
const char* ManagedText(const tManagedRec& record)
{
    cScrArena& arena = cScrArena::Get();
    tScrAddr text = record.m_uPtr;
    if (record.m_iKind == MANAGED_STRING)
        text = arena.Contains(record.m_uPtr, 4) ? arena.Load32(record.m_uPtr) : 0;
    return text && arena.Contains(text, 1) ? arena.CStr(text) : nullptr;
}

// The data words the records write: a string record the word that holds its
// text, a buffer record the word it is stored in, a link record the three words
// that end at its slot. A record may not write a word whose string another
// record owns, nor keep its string where another record writes: the string
// would be lost, and its record would free whatever took its place.
class cWordClaims
{
public:
    explicit cWordClaims(int32_t words)
        : m_Strings(static_cast<size_t>(words)), m_Buffers(static_cast<size_t>(words)), m_Links(static_cast<size_t>(words))
    {
    }
    void Add(const tManagedRec& record, int32_t delta)
    {
        const int32_t slot = record.m_iSlot;
        if (slot < 0 || slot >= static_cast<int32_t>(m_Strings.size()))
            return;
        if (record.m_iKind == MANAGED_STRING)
            m_Strings[slot] += delta;
        else if (record.m_iKind == MANAGED_BUFFER)
            m_Buffers[slot] += delta;
        else if (record.m_iKind == MANAGED_LINK)
            for (int32_t w = slot >= 2 ? slot - 2 : 0; w <= slot; w++)
                m_Links[w] += delta;
    }
    bool Conflicts(int32_t kind, int32_t slot) const
    {
        if (kind == MANAGED_STRING)
            return m_Buffers[slot] > 0 || m_Links[slot] > 0;
        if (kind == MANAGED_BUFFER)
            return m_Strings[slot] > 0;
        if (kind == MANAGED_LINK)
            for (int32_t w = slot >= 2 ? slot - 2 : 0; w <= slot; w++)
                if (m_Strings[w] > 0)
                    return true;
        return false;
    }
    bool HasString(int32_t slot) const { return m_Strings[slot] > 0; }

private:
    std::vector<int32_t> m_Strings;
    std::vector<int32_t> m_Buffers;
    std::vector<int32_t> m_Links;
};

} // namespace

cState::cState(void* owner, int32_t dataWords, int32_t callWords, int32_t managedCapacity, int32_t managedStep)
    : m_pOwner(owner)
{
    guard(cState::cState);
    if (dataWords > 0) {
        m_pData = new cVMStack(dataWords, this);
        int32_t* words = m_pData->GetData();
        for (int32_t i = 0; i < dataWords; i++)
            words[i] = kFreshWord;
        m_pFrame = m_pThis = m_pData->GetAddr();
        m_uDataAddr = m_pData->GetAddr();
        m_uDataWords = static_cast<uint32_t>(m_pData->GetCapacity());
    }
    if (callWords > 0) {
        m_pCalls = new cVMStack(callWords, nullptr);
    }
    if (managedCapacity > 0)
        m_Managed.reserve(static_cast<size_t>(managedCapacity));
    unguard;
}

cState* cState::GetState(void* owner, int32_t dataWords, int32_t callWords, int32_t managedCapacity,
                         int32_t managedStep)
{
    cState* state = new cState(owner, dataWords, callWords, managedCapacity, managedStep);
    return state;
}

// A destructor cannot raise errors: a record whose words were overwritten is
// reported and left alone instead of freeing what it does not own.
void cState::Release(tManagedRec& record)
{
    cScrArena& arena = cScrArena::Get();
    switch (record.m_iKind) {
    case MANAGED_STRING: {
        if (!arena.Contains(record.m_uPtr, 4))
            break;
        const tScrAddr text = arena.Load32(record.m_uPtr);
        if (arena.IsBlock(text, cScrArena::KIND_STRING))
            arena.Free(text);
        else if (text)
            Printf(CH_SCRIPT, "Managed string at word %d is not a string block\n", record.m_iSlot);
        arena.Store32(record.m_uPtr, 0);
        break;
    }
    case MANAGED_BUFFER:
        if (arena.IsBlock(record.m_uPtr, cScrArena::KIND_STRING))
            arena.Free(record.m_uPtr);
        break;
    case MANAGED_NATIVE:
        if (cBaseClass* object = cBaseClass::FromScrAddr(record.m_uPtr))
            object->DestroyClass();
        break;
    default:
        break;
    }
    record.m_uPtr = 0;
}

void cState::ReleaseAbove(int32_t top)
{
    // A native object's DestroyClass may run code that registers more: the
    // record leaves the list before it is released.
    for (size_t i = 0; i < m_Managed.size();) {
        if (m_Managed[i].m_iSlot <= top) {
            i++;
            continue;
        }
        tManagedRec record = m_Managed[i];
        m_Managed.erase(m_Managed.begin() + static_cast<std::ptrdiff_t>(i));
        if (record.m_uPtr)
            Release(record);
    }
}

cState::~cState()
{
    for (tManagedRec& record : m_Managed) {
        if (record.m_uPtr)
            Release(record);
    }
    m_Managed.clear();
    if (m_pData) {
        delete m_pData;
    }
    if (m_pCalls) {
        delete m_pCalls;
    }
}

void cState::Destroy()
{
    delete this;
}

int32_t cState::AddManaged(tScrAddr pointer, int32_t slot, int32_t kind)
{
    m_Managed.push_back({ pointer, slot, kind });
    return static_cast<int32_t>(m_Managed.size()) - 1;
}

int32_t cState::IndexOf(tScrAddr pointer) const
{
    if (!pointer || !m_pData || pointer < m_pData->GetAddr())
        return -1;
    const uint32_t bytes = pointer - m_pData->GetAddr();
    if (bytes % 4 != 0 || bytes / 4 > uint32_t(m_pData->GetCapacity()))
        return -1;
    return static_cast<int32_t>(bytes / 4);
}

tScrAddr cState::AddressOf(int32_t index) const
{
    if (index < 0 || !m_pData || index > m_pData->GetCapacity())
        return 0;
    return (*m_pData)[index];
}

void cState::Locate(int32_t record[6]) const
{
    record[0] = IndexOf(m_pFrame);
    record[1] = IndexOf(m_pThis);
    record[4] = IndexOf(m_pSavedThis);
    record[5] = IndexOf(m_pSavedFrame);
}

void cState::ReLocate(const int32_t record[6])
{
    m_pFrame = AddressOf(record[0]);
    m_pThis = AddressOf(record[1]);
    m_pSavedThis = AddressOf(record[4]);
    m_pSavedFrame = AddressOf(record[5]);
}

// Set-aside pointers go in the order of the call stack, newest on top, and a
// word taken back drops those above it. Words of scopes that were dropped
// unreleased leave theirs behind: whatever no word on the call stack names
// any more goes before another is added.
int32_t cState::SetAside(tScrAddr pointer)
{
    int64_t named = -1;
    for (int32_t i = 0; m_pCalls && i <= m_pCalls->GetTop(); i++) {
        const int64_t index = int64_t(m_pCalls->Word(i)) - kAsideFirst;
        if (index < int64_t(m_Aside.size()) && index > named)
            named = index;
    }
    m_Aside.resize(static_cast<size_t>(named + 1));
    m_Aside.push_back(pointer);
    return static_cast<int32_t>(kAsideFirst + int64_t(m_Aside.size()) - 1);
}

bool cState::TakeAside(int32_t position, tScrAddr& pointer)
{
    const int64_t index = int64_t(position) - kAsideFirst;
    if (index < 0 || index >= int64_t(m_Aside.size())) {
        m_bLostPlace = true;
        return false;
    }
    pointer = m_Aside[static_cast<size_t>(index)];
    m_Aside.resize(static_cast<size_t>(index));
    return true;
}

void cState::EmptyCalls()
{
    if (m_pCalls)
        m_pCalls->SetTop(-1);
    m_Aside.clear();
    m_bLostPlace = false;
}

bool cState::CanResume() const
{
    return m_iSavedPC <= 0 || m_iSavedPC == kIdlePC || (m_pSavedThis && m_pSavedFrame);
}

void cState::SwitchToBack(int32_t dataTop)
{
    guard(cState::SwitchToBack);
    const tScrAddr first = m_pData ? m_pData->GetAddr() : 0;
    m_pThis = m_pSavedThis = m_pSavedFrame = first;
    if (m_pData)
        m_pData->SetTop(dataTop);
    EmptyCalls();
    m_iPC = m_iSavedPC = kIdlePC;
    unguard;
}

int cState::Save(cStream* stream)
{
    guard(cState::Save);
    const int32_t dataTop = m_pData ? m_pData->GetTop() : -1;
    const int32_t callTop = m_pCalls ? m_pCalls->GetTop() : -1;
    const int32_t header[kHeaderWords] = { dataTop, callTop, static_cast<int32_t>(m_Managed.size()), m_iSavedPC,
                                           IndexOf(m_pSavedThis), IndexOf(m_pSavedFrame) };
    if (!StreamWriteI32s(stream, header, kHeaderWords))
        return 0;
    if (dataTop >= 0 && !StreamWriteI32s(stream, m_pData->GetData(), dataTop + 1))
        return 0;
    if (callTop >= 0 && !StreamWriteI32s(stream, m_pCalls->GetData(), callTop + 1))
        return 0;

    for (const tManagedRec& record : m_Managed) {
        const char* text = nullptr;
        if (record.m_iKind == MANAGED_STRING || record.m_iKind == MANAGED_BUFFER)
            text = ManagedText(record);
        const int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
        const int32_t words[3] = { record.m_iKind, length, record.m_iSlot };
        if (!StreamWriteI32s(stream, words, 3))
            return 0;
        if (length > 0 && !StreamWrite(stream, text, length))
            return 0;
        if (record.m_iKind == MANAGED_NATIVE) {
            cBaseClass* object = cBaseClass::FromScrAddr(record.m_uPtr);
            if (!object || !object->Save(stream))
                return 0;
        }
    }
    return 1;
    unguard;
}

// Everything taken from the stream is checked before it is used: tops against
// the stacks, counts and lengths against the bytes left, slots against the
// data stack. A failure leaves no deferred reference behind.
int cState::Load(cStream* stream)
{
    guard(cState::Load);
    cScrArena& arena = cScrArena::Get();
    const int32_t dataCapacity = Capacity(m_pData);
    const int32_t callCapacity = Capacity(m_pCalls);
    auto fail = [](const char* why, int32_t value) {
        if (why)
            Printf(CH_SCRIPT, "Saved script state refused: %s (%d)\n", why, value);
        cBaseClass::s_ClearReferences();
        return 0;
    };

    int32_t header[kHeaderWords];
    if (!StreamReadI32s(stream, header, kHeaderWords))
        return fail(nullptr, 0);
    const int32_t dataTop = header[0];
    const int32_t callTop = header[1];
    const int32_t recordCount = header[2];
    if (dataTop < -1 || dataTop >= dataCapacity)
        return fail("data-stack top", dataTop);
    if (callTop < -1 || callTop >= callCapacity)
        return fail("call-stack top", callTop);
    if (recordCount < 0)
        return fail("record count", recordCount);
    for (int i = 4; i < 6; i++) {
        if (header[i] < -1 || header[i] > dataCapacity)
            return fail("saved pointer", header[i]);
    }
    const int64_t needed = 4 * (int64_t(dataTop) + 1) + 4 * (int64_t(callTop) + 1) + int64_t(kRecordBytes) * recordCount;
    if (needed > StreamBytesLeft(stream))
        return fail("size beyond the bytes left", recordCount);

    m_iSavedPC = header[3];
    m_pSavedThis = AddressOf(header[4]);
    m_pSavedFrame = AddressOf(header[5]);
    // The call stack comes back word for word: its pointers are positions.
    // What this state set aside belongs to words the load replaces.
    EmptyCalls();
    if (m_pCalls)
        m_pCalls->SetTop(callTop);
    if (m_pData)
        m_pData->SetTop(dataTop);

    // Words of its data the re-created object has written since its creation
    // keep their value. Above its data lie the frames of the suspended calls:
    // its constructor's scratch words there are no data of its own.
    std::vector<int32_t> saved(static_cast<size_t>(dataTop + 1));
    if (!StreamReadI32s(stream, saved.data(), dataTop + 1))
        return fail(nullptr, 0);
    for (int32_t i = 0; i <= dataTop; i++) {
        if (m_pData->Word(i) == kFreshWord || (m_iRestTop >= 0 && i > m_iRestTop))
            m_pData->Word(i) = saved[i];
    }
    if (callTop >= 0 && !StreamReadI32s(stream, m_pCalls->GetData(), callTop + 1))
        return fail(nullptr, 0);

    cWordClaims claims(dataCapacity);
    for (const tManagedRec& record : m_Managed)
        claims.Add(record, 1);
    for (int32_t i = 0; i < recordCount; i++) {
        int32_t words[3];
        if (!StreamReadI32s(stream, words, 3))
            return fail(nullptr, 0);
        const int32_t kind = words[0];
        const int32_t length = words[1];
        const int32_t slot = words[2];
        if (kind < MANAGED_STRING || kind > MANAGED_LINK)
            return fail("record kind", kind);
        if (slot < 0 || slot >= dataCapacity)
            return fail("record slot", slot);
        // A string's word is a variable, in the object's data or a frame: above
        // the top it is free stack, and the next push would lose the string.
        if (kind == MANAGED_STRING && slot > dataTop)
            return fail("string record above the data-stack top", slot);
        const bool existing = i < static_cast<int32_t>(m_Managed.size());
        if (existing && m_Managed[i].m_iKind != kind) {
            cBaseClass::s_ClearReferences();
            error_exit(CH_SCRIPT, "UNABLE to restore Garbage Collector on Loading !\n");
        }
        // A native object stays in the word its creation put it in: elsewhere,
        // the end of a scope it never belonged to would destroy it.
        if (existing && kind == MANAGED_NATIVE && m_Managed[i].m_iSlot != slot)
            return fail("native object record moved", slot);
        if (existing)
            claims.Add(m_Managed[i], -1);
        if (claims.Conflicts(kind, slot))
            return fail("record slot shared with another record", slot);
        tManagedRec record = existing ? m_Managed[i] : tManagedRec{ 0, slot, kind };

        if (kind == MANAGED_STRING || kind == MANAGED_BUFFER) {
            if (length < 0 || length > StreamBytesLeft(stream))
                return fail("string length", length);
            // An empty string comes back as a fresh empty string, never as what
            // the word held before.
            std::vector<char> bytes(static_cast<size_t>(length));
            if (length > 0 && !StreamRead(stream, bytes.data(), length))
                return fail(nullptr, 0);
            // The saved text replaces what the re-created record held, and the
            // text another string record of the word holds: nothing else would free them.
            if (existing && record.m_uPtr) {
                Release(m_Managed[i]);
                record.m_uPtr = 0;
            }
            if (kind == MANAGED_STRING && claims.HasString(slot)) {
                const tScrAddr held = static_cast<tScrAddr>(m_pData->Word(slot));
                if (arena.IsBlock(held))
                    arena.Free(held);
            }
            const tScrAddr text = arena.AllocString(bytes.data(), static_cast<uint32_t>(length));
            m_pData->Word(slot) = static_cast<int32_t>(text);
            record.m_uPtr = kind == MANAGED_STRING ? (*m_pData)[slot] : text;
        } else if (kind == MANAGED_NATIVE) {
            cBaseClass* object = existing ? cBaseClass::FromScrAddr(record.m_uPtr) : nullptr;
            // A saved native object without its re-created counterpart has no
            // reader for its block: the rest of the stream cannot be read.
            if (!object)
                return fail("native object without its record", i);
            if (!object->Load(stream))
                return fail(nullptr, 0);
        } else if (slot <= dataTop) {
            m_pData->Word(slot) = saved[slot];
        }
        record.m_iSlot = slot;
        claims.Add(record, 1);
        if (existing)
            m_Managed[i] = record;
        else
            m_Managed.push_back(record);
    }
    return 1;
    unguard;
}

void cState::Restore(cClassManager* manager)
{
    guard(cState::Restore);
    for (const tManagedRec& record : m_Managed) {
        if (record.m_iKind != MANAGED_LINK)
            continue;
        const int32_t slot = record.m_iSlot;
        if (slot < 2 || slot >= Capacity(m_pData)) {
            Printf(CH_SCRIPT, "Wrong restore position !\n");
            continue;
        }
        const int32_t id = manager ? manager->GetNewIdx(m_pData->Word(slot)) : -1;
        int32_t words[3] = { 0, 0, 0 };
        // A reference whose object was not saved, or is gone, becomes none: its
        // loaded words would still lead into the saved game's memory.
        if (id < 0 || !manager->GetObjectHeader(id, words)) {
            Printf(CH_SCRIPT, "Null link found\n");
            words[0] = words[1] = words[2] = 0;
        }
        for (int k = 0; k < 3; k++)
            m_pData->Word(slot - 2 + k) = words[k];
    }
    unguard;
}
