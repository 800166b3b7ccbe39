/*
 * Fills a definition's or animation pak's data pool with key channels and the controls that use
 * them. The constructor reserves the pool and only then makes its owner current, and the
 * destructor resets that, so channels are to be made while the builder lives. Rotation channels
 * are packed from quaternions, whether given as turns about an axis or as bone angles, while
 * position channels hold plain vectors. Most channels get even times from one helper; Positions
 * sets its own.
 */
#include "tools/modelbuilder/ModelBuilder.h"

#include <cmath>
#include <cstring>

#include "engine/anim/Bone.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/model/BoneStatic.h"
#include "engine/model/ModelAnimPak.h"
#include "engine/model/ModelDataPool.h"
#include "engine/model/ModelDef.h"

namespace tools {

namespace {

// A pool that is too small ends in an error here, so callers use the channel without checking it.
template <class T>
T* NewChannel(uint16_t keys)
{
    auto* channel = static_cast<T*>(T::CreateModel());
    if (!channel->Create2(keys))
        error_exit_in("cModelBuilder", CH_MESHMAN, "model builder: no room in the data pool for %u keys\n", keys);
    return channel;
}

// Times ascending evenly from 0 to 65535, one frame per key.
template <class T>
void EvenTimes(cAnimKeyTimeChannel<T>* channel)
{
    tTimeMap map;
    // The map writes straight into the channel's own times, with as many frames as keys so that
    // key i falls on frame i. If the size is refused, the times stay as they were.
    if (!map.SetSize(channel->m_wKeyCount, channel->m_wKeyCount, channel->m_pTimes))
        return;
    for (uint32_t i = 0; i < map.count; i++)
        map.SetTime(i, i, 0.0f);
}

} // namespace

cModelBuilder::cModelBuilder(cModelDef& def, uint32_t poolSize)
{
    Reserve(*GetDataPool(&def), poolSize);
    SetCurrentModelDef(&def);
}

cModelBuilder::cModelBuilder(cModelAnimPak& pak, uint32_t poolSize)
{
    Reserve(*GetDataPool(&pak), poolSize);
    SetCurrentAnimPak(&pak);
}

void cModelBuilder::Reserve(cModelDataPool& owner, uint32_t poolSize)
{
    cDataPool& pool = owner.m_Pool;
    pool.SetSize(poolSize);
    // Alignment gaps are written with the pool: they must not hold stray bytes.
    if (pool.m_pData && poolSize > pool.m_nUsed)
        memset(pool.m_pData + pool.m_nUsed, 0, poolSize - pool.m_nUsed);
}

cModelBuilder::~cModelBuilder()
{
    ResetCurrentDataPool();
}

cAnimKeyTimeChannel<tSimpleRotKey>* cModelBuilder::TwoKeyRotation(float degrees, const tVect3& axis, float from)
{
    // The second key is relative to the first: from 30 with 90 degrees gives keys at 30 and 120.
    return Turns({ from, from + degrees }, axis);
}

cAnimKeyTimeChannel<tSimpleRotKey>* cModelBuilder::Yaws(const std::vector<float>& degrees)
{
    return Turns(degrees, tVect3(0, 1, 0));
}

cAnimKeyTimeChannel<tSimpleRotKey>* cModelBuilder::Turns(const std::vector<float>& degrees, const tVect3& axis)
{
    auto* channel = NewChannel<cAnimKeyTimeChannel<tSimpleRotKey>>(uint16_t(degrees.size()));
    for (size_t i = 0; i < degrees.size(); i++) {
        // Zero keeps the identity's bits: no negative zero from the sine.
        const float half = degrees[i] * DEG2RAD * 0.5f, s = std::sin(half);
        const tQuaternion q =
            degrees[i] == 0.0f ? g_qIdentity : tQuaternion{ axis.x * s, axis.y * s, axis.z * s, std::cos(half) };
        tSimpleRotKey key;
        PackQuat(q, key.rot);
        channel->SetKey(int(i), key);
    }
    EvenTimes(channel);
    return channel;
}

cAnimKeyTimeChannel<tSimpleRotKey>* cModelBuilder::Orientations(const std::vector<tVect3>& angles)
{
    auto* channel = NewChannel<cAnimKeyTimeChannel<tSimpleRotKey>>(uint16_t(angles.size()));
    for (size_t i = 0; i < angles.size(); i++) {
        float rot[9];
        // Goes through the bone code's own matrix, so a key agrees with a bone set to the same
        // angles.
        BoneAnglesToMatrix(&angles[i], rot);
        tQuaternion q;
        QuatFromMat33(rot, &q);
        tSimpleRotKey key;
        PackQuat(q, key.rot);
        channel->SetKey(int(i), key);
    }
    EvenTimes(channel);
    return channel;
}

cAnimKeyTimeChannel<tSimplePosKey>* cModelBuilder::RootMovement(const tVect3& velocity, float length, int keys)
{
    auto* channel = NewChannel<cAnimKeyTimeChannel<tSimplePosKey>>(uint16_t(keys));
    for (int i = 0; i < keys; i++) {
        // The last key falls exactly on `length`: 4 keys over 1.5 are at 0, 0.5, 1 and 1.5, so a
        // velocity of 2 reaches 3. A single key stays at the origin, avoiding a division by zero.
        const float at = keys > 1 ? length * float(i) / float(keys - 1) : 0.0f;
        channel->SetKey(i, tSimplePosKey{ tVect3(velocity.x * at, velocity.y * at, velocity.z * at) });
    }
    EvenTimes(channel);
    return channel;
}

cAnimKeyTimeChannel<tSimplePosKey>* cModelBuilder::Positions(const std::vector<tVect3>& positions,
                                                             const std::vector<float>& times)
{
    auto* channel = NewChannel<cAnimKeyTimeChannel<tSimplePosKey>>(uint16_t(positions.size()));
    for (size_t i = 0; i < positions.size(); i++) {
        channel->SetKey(int(i), tSimplePosKey{ positions[i] });
        // Give a time for each position: one without gets 0, which keeps the order ascending only
        // at the start.
        channel->SetTime(int(i), i < times.size() ? PackKeyTime(times[i]) : 0);
    }
    return channel;
}

cAnimControlRepl* cModelBuilder::ChannelControl(cAnimChannelBase* position, cAnimChannelBase* rotation)
{
    auto* control = static_cast<cAnimControlRepl*>(cAnimControlRepl::CreateModel());
    control->SetPosChannel(position);
    control->SetRotChannel(rotation);
    return control;
}

} // namespace tools
