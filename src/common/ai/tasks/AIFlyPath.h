#pragma once
// One segment of a way-point flight as a trajectory in time: a straight line or a
// cubic Hermite curve sampled into legs, each leg given the time it takes at a speed
// that runs linearly from the start node's to the end node's. Each update gives the
// position and a heading smoothed over the last orientations; a used-up segment hands
// back the time left over, so the next one starts where this one ended.
//
// - The heading window survives GeneratePath and Reset: the smoothing runs on across
//   segments; only a new object starts it empty. It is not saved.
// - A load refuses a sample count outside 2..256 and a sample index outside the samples.

#include <cstdint>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

class cStream;

class cAIFlyPath
{
public:
    static constexpr int MAX_SAMPLES = 256;
    static constexpr int WINDOW = 11;
    static constexpr int KIND_LINEAR = 0;
    static constexpr int KIND_HERMITE_AUTO = 1;
    static constexpr int KIND_HERMITE_MANUAL = 2;

    struct tSample
    {
        float m_fEndTime;   // when the leg that starts here ends
        float m_fSpeed;
        tVect3 m_vPoint;    // where the leg starts
    };
    // The arguments of the last GeneratePath, as passed: what the save keeps.
    struct tParams
    {
        int32_t m_nKind;
        int32_t m_nCount;
        tVect3 m_vP0, m_vT0, m_vP1, m_vT1, m_vAfter, m_vBefore;
        float m_fSpeed0, m_fSpeed1, m_fFallback, m_fStartTime;
    };
    static_assert(sizeof(tParams) == 96, "the parameter block is saved as it is");

    cAIFlyPath() = default;
    virtual ~cAIFlyPath() = default;
    virtual int GameSave(cStream* stream);
    // 0 for a record whose sample count or index the samples cannot hold.
    virtual int GameLoad(cStream* stream);

    // Leaves the heading window.
    void Reset();
    // Kinds 0 and 1 replace both tangents; any other kind leaves them.
    static void GenerateTangents(int kind, const tVect3* p0, tVect3* t0, const tVect3* p1, tVect3* t1,
                                 const tVect3* after, const tVect3* before);
    // A kind other than 0, 1 or 2 keeps the samples; a count outside 2..256 is clamped.
    void GeneratePath(int kind, const tVect3* p0, const tVect3* t0, float speed0, const tVect3* p1, const tVect3* t1,
                      float speed1, const tVect3* after, const tVect3* before, float fallbackSpeed, float startTime,
                      int count);
    void RegeneratePath();
    // 1 with the position and (pitch, yaw, 0) while the segment lasts; 0 when it is
    // used up, the time left over in *dt and neither output written.
    int Update(float* dt, tVect3* position, tVect3* angles);

    tQuaternion m_aWindow[WINDOW] = {};
    float m_fPause = 0.0f;
    float m_fElapsed = 0.0f;
    int32_t m_nCurrent = 0;
    int32_t m_nCount = 0;
    int32_t m_nWindow = 0;
    tParams m_Params = {};
    tSample m_aSamples[MAX_SAMPLES] = {};

private:
    tVect3 Heading(const tVect3& direction);
};
