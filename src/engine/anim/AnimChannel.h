#pragma once
// Key channels: one animated track of a bone (position, rotation, scale or
// visibility), an array of keys of one key type and, in the timed form, one
// 16-bit time per key (a fraction of the animation's length times 65535).
// - Keys and times lie in the model data pool that is current while the
//   channel is created or loaded; the channel owns neither array.
// - The record after the type id: u16 key count, u32 key offset and, timed
//   channels only, u32 time offset, all from the base of the current pool.
//   Loading refuses arrays outside the pool's used bytes or off their alignment.
// - GetValue takes a time normalised to 0..1 and holds the first or last key
//   outside the keys' span; the owner wraps or clamps. It writes nothing for an
//   empty channel, for an untimed one, or when asked for a value of another
//   kind than its keys give.
// - Fifteen registered classes: "AnimChannelBase" and, per key type T,
//   "AnimKeyChannel<T>" and "AnimKeyTimeChannel<T>".

#include <cstdint>
#include <cstring>

#include "engine/anim/AnimKeys.h"
#include "engine/model/ModelReplicator.h"

class cDataItemNode;

template <class T>
struct tAnimKeyTraits;

// A timed channel's key kind, kept in the channel so that a control reaches
// its channels' values by direct calls.
enum eAnimTimedKey : uint8_t
{
    TIMED_KEY_SIMPLE_POS,
    TIMED_KEY_COSINE_POS,
    TIMED_KEY_HERMITE_POS,
    TIMED_KEY_SIMPLE_ROT,
    TIMED_KEY_COSINE_ROT,
    TIMED_KEY_HERMITE_ROT,
    TIMED_KEY_VIS,
    TIMED_KEY_NONE,  // no timed channel
};

#define ANIM_KEY_TRAITS(KEY, VALUE, ITEM, TIMED)                          \
    template <>                                                           \
    struct tAnimKeyTraits<KEY>                                            \
    {                                                                     \
        using tValue = VALUE;                                             \
        static constexpr eAnimTimedKey TIMED_KEY = TIMED;                 \
        static constexpr const char* ITEM_NAME = ITEM;                    \
        static constexpr const char* CHANNEL_NAME = "AnimKeyChannel<" #KEY ">";       \
        static constexpr const char* TIME_CHANNEL_NAME = "AnimKeyTimeChannel<" #KEY ">"; \
    };
ANIM_KEY_TRAITS(tSimplePosKey, tVect3, "key_data3", TIMED_KEY_SIMPLE_POS)
ANIM_KEY_TRAITS(tCosinePosKey, tVect3, "key_data6", TIMED_KEY_COSINE_POS)
ANIM_KEY_TRAITS(tHermitePosKey, tVect3, "key_data7", TIMED_KEY_HERMITE_POS)
ANIM_KEY_TRAITS(tSimpleRotKey, tQuaternion, "key_data4", TIMED_KEY_SIMPLE_ROT)
ANIM_KEY_TRAITS(tCosineRotKey, tQuaternion, "key_data5", TIMED_KEY_COSINE_ROT)
ANIM_KEY_TRAITS(tHermiteRotKey, tQuaternion, "key_data9", TIMED_KEY_HERMITE_ROT)
ANIM_KEY_TRAITS(tAnimVisKey, uint8_t, "key_data1", TIMED_KEY_VIS)
#undef ANIM_KEY_TRAITS

// The weight of a time between the times of two keys, kept for the next
// channel asked at the same time: channels of one animation mostly share their
// key times.
struct tKeyWeight
{
    int32_t t0 = -1, t1 = -1;
    float u = 0.0f;
};

// Counts the changes of channels, their keys and times, and of the channels a
// control holds: a copy of keys made at one count is stale at any other. An
// animation's own table of controls drops the animation's copy instead.
uint32_t AnimKeyEdition();
void NoteAnimKeysChanged();

// Where a time t16 falls among a channel's n key times: on no key, on key i,
// or on the segment from key i to key i + 1 at weight u.
struct tKeySpan
{
    enum : uint8_t
    {
        NONE,
        KEY,
        SEGMENT,
    };
    uint8_t kind = NONE;
    int i = 0;
    float u = 0.0f;
};

// The segment i with T[i] < t16 <= T[i + 1] of n >= 2 times given by time(i).
template <class tTime>
inline int FindKeySegment(int n, float t16, tTime time)
{
    int lo = 0, hi = n - 1;
    if (time(0) >= t16)
        return 0;
    if (time(hi) <= t16)
        return hi - 1;
    if (hi <= 1)
        return 0;
    // T[lo] < t16 <= T[hi] throughout, ascending or not.
    do {
        const int mid = (lo + hi) / 2;
        if (time(mid) >= t16)
            hi = mid;
        else
            lo = mid;
    } while (hi - lo > 1);
    return lo;
}

// The span of a timed channel's value at t16, the first or last key held
// outside its times, reusing the weight kept when the segment's times are the
// kept ones and keeping its own otherwise; none kept for null.
template <class tTime>
[[gnu::always_inline]] inline tKeySpan KeySpanAt(int n, float t16, tKeyWeight* kept, tTime time)
{
    if (n == 0)
        return {};
    if (n == 1)
        return { tKeySpan::KEY, 0, 0.0f };
    // The end before the start: with all times equal to t16 the last key wins.
    if (time(n - 1) <= t16)
        return { tKeySpan::KEY, n - 1, 0.0f };
    if (time(0) >= t16)
        return { tKeySpan::KEY, 0, 0.0f };
    const int i = FindKeySegment(n, t16, time);
    const int t0 = time(i), t1 = time(i + 1);
    float u;
    if (kept && kept->t0 == t0 && kept->t1 == t1) {
        u = kept->u;
    } else {
        u = (t16 - float(t0)) / float(t1 - t0);
        if (kept)
            *kept = { t0, t1, u };
    }
    return { tKeySpan::SEGMENT, i, u };
}

class cAnimChannelBase : public cReplicatedKind<cAnimChannelBase>
{
public:
    static cModelReplicator s_Replicator;
    static void* CreateModel();

    cAnimChannelBase() = default;
    virtual ~cAnimChannelBase() { NoteAnimKeysChanged(); }
    cAnimChannelBase(const cAnimChannelBase&) = delete;
    cAnimChannelBase& operator=(const cAnimChannelBase&) = delete;

    virtual void Destroy();
    virtual const cModelReplicator* GetReplicator() const { return &s_Replicator; }
    // The record after the type id; a damaged record raises the model error.
    virtual bool Load(cModelFileLoad* file) { return true; }
    // The type id, then the record.
    virtual bool Save(cModelFileSave* file);
    virtual void GetValue(float t, tVect3* out) const {}
    virtual void GetValue(float t, tQuaternion* out) const {}
    virtual void GetValue(float t, uint8_t* out) const {}
    // From the node describing the channel; 0 on failure.
    virtual int Create(cDataItemNode* pNode) { return 0; }

    eAnimTimedKey GetTimedKey() const { return m_eTimedKey; }

protected:
    eAnimTimedKey m_eTimedKey = TIMED_KEY_NONE;  // set by the timed channel's constructor
};

// Stores keys and yields no value: the storage of the timed channel.
template <class T>
class cAnimKeyChannel : public cAnimChannelBase
{
public:
    using tKey = T;
    using tValue = typename tAnimKeyTraits<T>::tValue;

    DECLARE_MODEL_CLASS()

    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    // From the node's key-data item; a key that cannot be read leaves the channel empty and gives 0.
    int Create(cDataItemNode* pNode) override;
    // Storage for n keys in the current pool, not filled; 0 (the channel empty) when it has no room.
    virtual int Create2(uint16_t n);

    T GetKey(int i) const
    {
        T key;
        memcpy(&key, m_pKeys + size_t(i) * sizeof(T), sizeof(T));
        return key;
    }
    void SetKey(int i, const T& key)
    {
        memcpy(m_pKeys + size_t(i) * sizeof(T), &key, sizeof(T));
        NoteAnimKeysChanged();
    }
    uint16_t GetKeyCount() const { return m_wKeyCount; }

    uint8_t* m_pKeys = nullptr;
    uint16_t m_wKeyCount = 0;
};

template <class T>
class cAnimKeyTimeChannel : public cAnimKeyChannel<T>
{
public:
    using typename cAnimKeyChannel<T>::tValue;
    using cAnimChannelBase::GetValue;

    DECLARE_MODEL_CLASS()

    cAnimKeyTimeChannel() { this->m_eTimedKey = tAnimKeyTraits<T>::TIMED_KEY; }
    bool Load(cModelFileLoad* file) override;
    bool Save(cModelFileSave* file) override;
    void GetValue(float t, tValue* out) const override { ValueAt(t * 65535.0f, nullptr, out); }
    // GetValue at t16 = t x 65535, reusing the weight kept when the segment's
    // times are the kept ones and keeping its own otherwise; none kept for null.
    void ValueAt(float t16, tKeyWeight* kept, tValue* out) const;
    // Also needs "key_time" with one value per key.
    int Create(cDataItemNode* pNode) override;
    int Create2(uint16_t n) override;

    // The segment i with T[i] < t16 <= T[i + 1] for a channel of two keys or more.
    int FindKey(float t16) const;

    uint16_t GetTime(int i) const
    {
        uint16_t time;
        memcpy(&time, m_pTimes + size_t(i) * 2, 2);
        return time;
    }
    void SetTime(int i, uint16_t time)
    {
        memcpy(m_pTimes + size_t(i) * 2, &time, 2);
        NoteAnimKeysChanged();
    }

    uint8_t* m_pTimes = nullptr;
};

// Defined here so that the controls asking each bone's channels every frame
// take them inline.
template <class T>
inline int cAnimKeyTimeChannel<T>::FindKey(float t16) const
{
    return FindKeySegment(this->m_wKeyCount, t16, [this](int i) { return GetTime(i); });
}

template <class T>
inline void cAnimKeyTimeChannel<T>::ValueAt(float t16, tKeyWeight* kept, tValue* out) const
{
    const tKeySpan span = KeySpanAt(this->m_wKeyCount, t16, kept, [this](int i) { return GetTime(i); });
    if (span.kind == tKeySpan::KEY)
        this->GetKey(span.i).Value(out);
    else if (span.kind == tKeySpan::SEGMENT)
        T::Interpolate(this->GetKey(span.i), this->GetKey(span.i + 1), span.u, out);
}

// A time array built from frame numbers: frame 0 maps to 0, the last frame to 65535.
struct tTimeMap
{
    uint32_t lastFrame = 0;  // the frame count minus 1
    uint32_t reserved = 0;
    uint32_t count = 0;
    uint8_t* times = nullptr;  // count u16 times

    // Uses the array given, or takes count zeroed times from the current pool.
    // False, the map left empty, for fewer than 2 frames or a pool without room.
    bool SetSize(uint32_t frameCount, uint32_t keyCount, uint8_t* timeArray = nullptr);
    // times[i] = trunc((frame + fraction) x 65535) / lastFrame; nothing for i past the count.
    void SetTime(uint32_t i, uint32_t frame, float fraction);
    uint16_t GetTime(uint32_t i) const;
};

// Every key type the channels are made for, each given to X; AnimChannel.cpp makes them.
#define ANIM_KEY_TYPES(X) \
    X(tSimplePosKey)      \
    X(tCosinePosKey)      \
    X(tHermitePosKey)     \
    X(tSimpleRotKey)      \
    X(tCosineRotKey)      \
    X(tHermiteRotKey)     \
    X(tAnimVisKey)
#define ANIM_KEY_CHANNELS(KEY)                  \
    extern template class cAnimKeyChannel<KEY>; \
    extern template class cAnimKeyTimeChannel<KEY>;
ANIM_KEY_TYPES(ANIM_KEY_CHANNELS)
#undef ANIM_KEY_CHANNELS
