/*
 * Moves and draws the guide's line as a row of points. m_nState picks the rule Update applies: a
 * cast runs points along timed arcs, hanging rebuilds a two-point line, and reeling drags the
 * points after one another towards the tip. During a cast the start, time and velocity arrays
 * shift together with the positions. Draw and UpdateAABB read just the first m_nPoints entries.
 */
#include "game/play/tackle/ObjSimpleRope.h"

#include <cmath>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/Matrix.h"
#include "engine/model/BoneStatic.h"
#include "engine/render/front/Render.h"
#include "engine/render/front/RenderRecords.h"
#include "engine/shader/ShaderManager.h"
#include "game/base/core/SndFuncs.h"
#include "game/base/module/ModHelpers.h"
#include "game/play/host/WorldState.h"
#include "game/play/tackle/ObjSimpleRod.h"

namespace {

float Distance(const tVect3& a, const tVect3& b)
{
    const tVect3 d = VecDiff(a, b);
    return VecLength(&d);
}

// Moves *from towards to until the two are len apart.
void PullTo(tVect3* from, const tVect3& to, float len)
{
    const tVect3 d = VecDiff(*from, to);
    const float l = VecLength(&d);
    // Points 0.8 m apart with len 0.5 scale the offset by 0.625. Coinciding points give no
    // direction and stay put, which also avoids a division by zero.
    if (l > 0.0f)
        *from = VecSum(to, VecTimes(d, len / l));
}

} // namespace

cObjSimpleRope::cObjSimpleRope()
{
    ClearPoints();
}

cObjSimpleRope::~cObjSimpleRope()
{
    SafeDeleteShader(&m_hShader);
    ClearSoundProto(&m_hSplashSound);
}

void cObjSimpleRope::ClearPoints()
{
    m_nPoints = 0;
    for (int i = 0; i < POINT_SLOTS; ++i) {
        m_avPoints[i] = m_avPointStart[i] = m_avPointVel[i] = g_vZero;
        m_afPointTime[i] = 0.0f;
    }
    std::memset(m_aLineVerts, 0, sizeof m_aLineVerts);
}

void cObjSimpleRope::Init(cObjSimpleRod* rod)
{
    m_pRod = rod;
    Activate(0);
}

void cObjSimpleRope::Spawn()
{
    guard(cObjSimpleRope::Spawn);
    // The old handles are let go first, so spawning again does not leak them. A shader handle of
    // -1 makes Draw do nothing.
    SafeDeleteShader(&m_hShader);
    m_hShader = g_pShaderManager ? g_pShaderManager->LoadShader(SHADER) : -1;
    ClearSoundProto(&m_hSplashSound);
    m_hSplashSound = LoadSound(SPLASH_SOUND);
    unguard;
}

void cObjSimpleRope::Activate(int on)
{
    // Switching on during a cast or while reeling ends that motion, since the state becomes
    // hanging.
    m_nState = on ? STATE_HANGING : STATE_OFF;
}

void cObjSimpleRope::PrepareCast()
{
    m_nState = STATE_HANGING;
    m_vLaunchVel = g_vZero;
    m_fRetrieveSpeed = 0.0f;
    m_bLanded = 0;
    ClearPoints();
}

tVect3 cObjSimpleRope::RodTip() const
{
    if (!m_pRod)
        return g_vZero;
    // A rod model without "rod_line" lets the line leave from the rod itself.
    cBoneStatic* bone = m_pRod->GetLaunchBone();
    if (!bone)
        return m_pRod->m_vPos;
    tVect3 tip;
    bone->GetPos(&tip);
    return tip;
}

void cObjSimpleRope::Launch(tVect3 vel)
{
    const tVect3 tip = RodTip();
    m_vLaunchVel = vel;
    m_nState = STATE_CAST;
    // Two points are the least Draw accepts, and UpdateLaunch measures the link between them: slot
    // 0 is put back to the tip, slot 1 flies off as the line's end.
    for (int i = 0; i < 2; ++i) {
        m_avPoints[i] = m_avPointStart[i] = tip;
        m_afPointTime[i] = 0.0f;
        m_avPointVel[i] = vel;
    }
    m_nPoints = 2;
    m_bLanded = 0;
}

void cObjSimpleRope::Retrieve(float speed)
{
    m_nState = STATE_REELING;
    m_fRetrieveSpeed = speed;
}

void cObjSimpleRope::Update(float dt)
{
    guard(cObjSimpleRope::Update);
    switch (m_nState) {
    case STATE_CAST:
        UpdateLaunch(dt);
        break;
    case STATE_HANGING: {
        const tVect3 tip = RodTip();
        m_avPoints[0] = tip;
        m_avPoints[1] = VecDiff(tip, VecTimes(g_vAxisY, LINK_LENGTH));
        m_nPoints = 2;
        break;
    }
    case STATE_REELING:
        UpdateRetrieve(dt);
        break;
    default:
        break;
    }
    unguard;
}

void cObjSimpleRope::UpdateLaunch(float dt)
{
    const tVect3 tip = RodTip();
    if (Distance(m_avPoints[0], m_avPoints[1]) > LINK_LENGTH) {
        // Each lengthening slows the points thrown later. The shift lets slot 1 carry on slot 0's
        // arc, and slot 0 starts afresh at the tip below. At 79 points the slowing goes on without
        // a shift.
        m_vLaunchVel = VecTimes(m_vLaunchVel, NEW_POINT_DECAY);
        if (m_nPoints < MAX_POINTS) {
            ++m_nPoints;
            for (int i = m_nPoints - 1; i >= 1; --i) {
                m_avPoints[i] = m_avPoints[i - 1];
                m_afPointTime[i] = m_afPointTime[i - 1];
                m_avPointStart[i] = m_avPointStart[i - 1];
                m_avPointVel[i] = m_avPointVel[i - 1];
            }
        }
    }
    const float floor = g_fWaterLevel - FLOOR_DEPTH;
    const int end = m_nPoints - 1;
    for (int i = 0; i < m_nPoints; ++i) {
        const float t = m_afPointTime[i] += dt;
        const tVect3& start = m_avPointStart[i];
        const tVect3& vel = m_avPointVel[i];
        // The position follows from start and elapsed time, so the pulls below do not add up in
        // flight. With vel (0, 3, 4) and t = 1 the point is 2 m above its start and 4 m along z.
        const float y = start.y + (vel.y - t) * t;
        tVect3& p = m_avPoints[i];
        if (y > floor) {
            p = tVect3(start.x + vel.x * t, y, start.z + vel.z * t);
            continue;
        }
        p.y = floor;
        // A settled point keeps x and z, and slows the launch velocity once per update: ten of
        // them leave about 95% of it.
        m_vLaunchVel = VecTimes(m_vLaunchVel, SETTLED_DECAY);
        if (i == end && !m_bLanded) {
            m_bLanded = 1;
            if (m_pRod)
                m_pRod->Brake();
            PlayDisposableSound(m_hSplashSound, &p, nullptr);
        }
    }
    m_avPoints[0] = m_avPointStart[0] = tip;
    m_afPointTime[0] = 0.0f;
    m_avPointVel[0] = m_vLaunchVel;
    // The extra time comes once per update whatever dt is, so the end runs ahead on its arc.
    if (end >= 0)
        m_afPointTime[end] += END_EXTRA_TIME;
    // From the end towards the tip, each point is fitted to one already final, so one pass is
    // enough.
    for (int i = end; i >= 1; --i)
        if (Distance(m_avPoints[i - 1], m_avPoints[i]) > LINK_LENGTH)
            PullTo(&m_avPoints[i - 1], m_avPoints[i], LINK_LENGTH);
}

void cObjSimpleRope::UpdateRetrieve(float dt)
{
    const tVect3 near = VecDiff(m_avPoints[0], m_avPoints[1]);
    if (m_nPoints > 0 && VecLengthSq(&near) <= DROP_DISTANCE_SQ) {
        --m_nPoints;
        for (int i = 0; i < m_nPoints; ++i)
            m_avPoints[i] = m_avPoints[i + 1];
    }
    m_avPoints[0] = RodTip();
    const float step = m_fRetrieveSpeed * dt;
    for (int i = 1; i < m_nPoints; ++i) {
        const tVect3 d = VecDiff(m_avPoints[i], m_avPoints[i - 1]);
        const float l = VecLength(&d);
        if (l == 0.0f)
            continue;
        const tVect3 dir = VecTimes(d, 1.0f / l);
        // The previous point has already moved, so the pull travels outwards. At 0.7 m/s and dt =
        // 1/30, a point 0.6 m away is set to 0.5 m and then drawn in to about 0.477 m.
        if (l > LINK_LENGTH)
            m_avPoints[i] = VecSum(m_avPoints[i - 1], VecTimes(dir, LINK_LENGTH));
        m_avPoints[i] = VecDiff(m_avPoints[i], VecTimes(dir, step));
    }
}

void cObjSimpleRope::Draw()
{
    guard(cObjSimpleRope::Draw);
    if (m_nState == STATE_OFF || m_hShader < 0 || m_nPoints < 2 || !g_pRender)
        return;
    const int segments = m_nPoints - 1;
    for (int i = 0; i < segments; ++i) {
        // Every segment has its own vertex pair: 79 points make 78 segments and 156 vertices,
        // within the 158 of the array.
        tLineVertex* pair = &m_aLineVerts[2 * i];
        pair[0].m_vPos = m_avPoints[i];
        pair[1].m_vPos = m_avPoints[i + 1];
        pair[0].m_dwColour = pair[1].m_dwColour = COLOUR;
    }
    g_pRender->DrawMesh(m_aLineVerts, 2 * segments, segments, g_mIdentity44, m_hShader, RENDER_VERTEX_TMESH,
                        RENDER_PRIM_LINELIST);
    unguard;
}

void cObjSimpleRope::UpdateAABB(tAABB* box) const
{
    for (int i = 0; i < m_nPoints; ++i)
        Grow(box, m_avPoints[i]);
}

void cObjSimpleRope::Grow(tAABB* box, const tVect3& p)
{
    box->min = tVect3(std::fmin(box->min.x, p.x), std::fmin(box->min.y, p.y), std::fmin(box->min.z, p.z));
    box->max = tVect3(std::fmax(box->max.x, p.x), std::fmax(box->max.y, p.y), std::fmax(box->max.z, p.z));
}
