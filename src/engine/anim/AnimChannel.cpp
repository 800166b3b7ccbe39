/*
 * Loads, saves and builds the key and time arrays of animation channels, and turns frame numbers
 * into 16-bit times. New arrays are taken from the current data pool, so the right pool must be
 * current before a channel is created or a time map is sized without an array of its own. Changes
 * to keys and times raise one shared edition count, by which holders of copied keys see that their
 * copy is stale. The templates are defined here and instantiated at the end for the listed key
 * types.
 */
#include "engine/anim/AnimChannel.h"

#include <atomic>

#include "engine/core/data/DataItem.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelFile.h"

cModelReplicator cAnimChannelBase::s_Replicator("AnimChannelBase", cAnimChannelBase::CreateModel, nullptr);

namespace {

// Channels may be loaded on another thread than the one posing.
std::atomic<uint32_t> s_nKeyEdition{ 0 };

} // namespace

uint32_t AnimKeyEdition()
{
    // Relaxed order keeps the count itself exact across threads but orders no other memory around
    // it.
    return s_nKeyEdition.load(std::memory_order_relaxed);
}

void NoteAnimKeysChanged()
{
    s_nKeyEdition.fetch_add(1, std::memory_order_relaxed);
}

void* cAnimChannelBase::CreateModel()
{
    auto* channel = new cAnimChannelBase;
    NewHelper(channel);
    return channel;
}

void cAnimChannelBase::Destroy()
{
    DeleteHelper(this);
    delete this;
}

bool cAnimChannelBase::Save(cModelFileSave* file)
{
    GetReplicator()->WriteType(file);
    return file->IsOk();
}

template <class T>
cModelReplicator cAnimKeyChannel<T>::s_Replicator(tAnimKeyTraits<T>::CHANNEL_NAME, cAnimKeyChannel<T>::CreateModel,
                                                  &cAnimChannelBase::s_Replicator);

template <class T>
void* cAnimKeyChannel<T>::CreateModel()
{
    auto* channel = new cAnimKeyChannel<T>;
    NewHelper(channel);
    return channel;
}

template <class T>
bool cAnimKeyChannel<T>::Load(cModelFileLoad* file)
{
    NoteAnimKeysChanged();
    const uint16_t count = file->ReadU16();
    const uint32_t offset = file->ReadU32();
    m_pKeys = ResolveAnimData(offset, count, sizeof(T), alignof(T), GetClassType());
    // Set only after the offset has been resolved, so that a refused array leaves no new count
    // without its keys.
    m_wKeyCount = count;
    return true;
}

template <class T>
bool cAnimKeyChannel<T>::Save(cModelFileSave* file)
{
    cAnimChannelBase::Save(file);
    // The order must match Load: the count first, then the offset.
    file->WriteU16(m_wKeyCount);
    file->WriteU32(AnimDataOffset(m_pKeys));
    return file->IsOk();
}

template <class T>
int cAnimKeyChannel<T>::Create(cDataItemNode* pNode)
{
    NoteAnimKeysChanged();
    cDataItem* item = pNode ? pNode->Get(tAnimKeyTraits<T>::ITEM_NAME, nullptr, false) : nullptr;
    if (!item)
        return 0;
    const int count = item->GetCount();
    if (!Create2(uint16_t(count)))
        return 0;
    for (int i = 0; i < m_wKeyCount; i++) {
        T key{};
        if (!key.Create(item, i)) {
            // The keys read so far stay in the pool; the channel yields nothing.
            m_wKeyCount = 0;
            return 0;
        }
        SetKey(i, key);
    }
    return 1;
}

template <class T>
int cAnimKeyChannel<T>::Create2(uint16_t n)
{
    NoteAnimKeysChanged();
    m_pKeys = GetCurrentDataPool()->AllocPtr(uint32_t(n) * sizeof(T), alignof(T));
    // Zero keys count as success even when the pool gives null; for any other n a null pointer
    // leaves the channel empty, so its keys are never read through null.
    m_wKeyCount = m_pKeys || n == 0 ? n : 0;
    return m_pKeys != nullptr || n == 0;
}

template <class T>
cModelReplicator cAnimKeyTimeChannel<T>::s_Replicator(tAnimKeyTraits<T>::TIME_CHANNEL_NAME,
                                                      cAnimKeyTimeChannel<T>::CreateModel,
                                                      &cAnimKeyChannel<T>::s_Replicator);

template <class T>
void* cAnimKeyTimeChannel<T>::CreateModel()
{
    auto* channel = new cAnimKeyTimeChannel<T>;
    NewHelper(channel);
    return channel;
}

template <class T>
bool cAnimKeyTimeChannel<T>::Load(cModelFileLoad* file)
{
    cAnimKeyChannel<T>::Load(file);
    // Empty until its times are found, should they be refused.
    const uint16_t count = this->m_wKeyCount;
    this->m_wKeyCount = 0;
    // The count comes from the local copy because the member has just been cleared; each time
    // takes 2 bytes at an alignment of 2.
    m_pTimes = ResolveAnimData(file->ReadU32(), count, 2, 2, this->GetClassType());
    this->m_wKeyCount = count;
    return true;
}

template <class T>
bool cAnimKeyTimeChannel<T>::Save(cModelFileSave* file)
{
    cAnimKeyChannel<T>::Save(file);
    file->WriteU32(AnimDataOffset(m_pTimes));
    return file->IsOk();
}

template <class T>
int cAnimKeyTimeChannel<T>::Create(cDataItemNode* pNode)
{
    if (!cAnimKeyChannel<T>::Create(pNode))
        return 0;
    // pNode cannot be null here, since the base Create has already answered 0 for that.
    cDataItem* item = pNode->Get("key_time", nullptr, false);
    const int count = this->m_wKeyCount;
    // Keys without their times yield nothing; what was taken from the pool stays there.
    if (!item || item->GetType() != cDataItem::FLOAT || item->GetCount() != count) {
        this->m_wKeyCount = 0;
        return 0;
    }
    m_pTimes = GetCurrentDataPool()->AllocPtr(uint32_t(count) * 2, 2);
    if (!m_pTimes && count) {
        this->m_wKeyCount = 0;
        return 0;
    }
    // The cast relies on the FLOAT type test above, and the loop on the count test, which ensures
    // one value per key.
    auto* times = static_cast<cDataItemFloat*>(item);
    for (int i = 0; i < count; i++)
        SetTime(i, PackKeyTime(times->m_Values[i]));
    return 1;
}

template <class T>
int cAnimKeyTimeChannel<T>::Create2(uint16_t n)
{
    if (!cAnimKeyChannel<T>::Create2(n))
        return 0;
    m_pTimes = GetCurrentDataPool()->AllocPtr(uint32_t(n) * 2, 2);
    if (!m_pTimes && n) {
        // Lookups go by the key count alone, so it must drop to 0 or they would read times through
        // a null pointer.
        this->m_wKeyCount = 0;
        return 0;
    }
    return 1;
}

bool tTimeMap::SetSize(uint32_t frameCount, uint32_t keyCount, uint8_t* timeArray)
{
    // Cleared first, so that each failing return leaves an empty map, which SetTime ignores and
    // GetTime answers with 0.
    lastFrame = 0;
    count = 0;
    times = nullptr;
    // One frame has no span to divide.
    if (frameCount < 2)
        return false;
    uint8_t* array = timeArray;
    if (!array && keyCount) {
        if (keyCount > 0xFFFFu)
            return false;
        array = GetCurrentDataPool()->AllocPtr(keyCount * 2, 2);
        if (!array)
            return false;
        memset(array, 0, size_t(keyCount) * 2);
    }
    lastFrame = frameCount - 1;
    count = keyCount;
    times = array;
    return true;
}

void tTimeMap::SetTime(uint32_t i, uint32_t frame, float fraction)
{
    if (i >= count || lastFrame == 0)
        return;
    // Multiplied before the division to keep precision. With 31 frames lastFrame is 30: frame 15
    // gives 983025 / 30 = 32767, the half cut off, and frame 30 gives 1966050 / 30 = 65535.
    const uint32_t scaled = uint32_t(TruncToInt64((float(frame) + fraction) * 65535.0f));
    const uint16_t time = uint16_t(scaled / lastFrame);
    // Copied as bytes, so an array passed in by the caller needs no particular alignment.
    memcpy(times + size_t(i) * 2, &time, 2);
}

uint16_t tTimeMap::GetTime(uint32_t i) const
{
    uint16_t time = 0;
    if (i < count)
        memcpy(&time, times + size_t(i) * 2, 2);
    return time;
}

#define ANIM_KEY_CHANNELS(KEY)           \
    template class cAnimKeyChannel<KEY>; \
    template class cAnimKeyTimeChannel<KEY>;
// The header declares these instantiations extern, so they must be made here or the program will
// not link; a new key type has to be added to ANIM_KEY_TYPES.
ANIM_KEY_TYPES(ANIM_KEY_CHANNELS)
#undef ANIM_KEY_CHANNELS
