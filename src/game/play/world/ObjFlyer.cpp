/*
 * Moves a model round a closed loop of waypoints, along straight or cubic Hermite legs, with the
 * speed changing evenly from one waypoint to the next. Spawn collects and checks the loop through
 * GetWayPoints, then calls ChangeNode to set up the first leg. Update advances time and distance,
 * calls ChangeNode when a leg's time is used up, and places and turns the model. The flyer holds
 * references to its waypoints together with their entity slots; if the path cannot be built or a
 * waypoint leaves its slot, it drops the path and flags itself for removal.
 */
#include "game/play/world/ObjFlyer.h"

#include <cmath>
#include <strings.h>

#include "common/objects/ObjWayPoint.h"
#include "engine/anim/ModelPart.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/OOBB.h"
#include "engine/model/Model.h"
#include "engine/object/KeyProperty.h"
#include "engine/render/front/Render.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/core/FontMod.h"
#include "game/base/core/ModChannels.h"
#include "game/base/core/Orientation.h"

IMPLEMENT_ENTITY_CLASS(cObjFlyer, "obj_flyer", &cObjBaseNPC::s_Replicator)
IMPLEMENT_EDITOR_CLASS(cObjFlyer, cObjBaseNPC, 2, 0x808080, "flyer", "target,model_name,model_anim", tVect3(1, 1, 1),
                       tVect3(-1, -1, -1))

namespace {

cKeyStringProperty s_kModelAnim("model_anim", "animation to be set", "");
[[maybe_unused]] const int s_nKeys = cObjFlyer::s_KeyList.Add({ &s_kModelAnim });

constexpr const char* kWayPointKind = "info_way_point";
constexpr const char* kLevelName = "obj_flyer";
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kTangent = 0xFF00FF80u;

tVect3 Minus(const tVect3& a, const tVect3& b)
{
    return tVect3(a.x - b.x, a.y - b.y, a.z - b.z);
}

float Length(const tVect3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// a * s + b, per axis.
tVect3 Mad(const tVect3& a, float s, const tVect3& b)
{
    return tVect3(a.x * s + b.x, a.y * s + b.y, a.z * s + b.z);
}

} // namespace

cObjFlyer::cObjFlyer() = default;

cObjFlyer::~cObjFlyer()
{
    // The references and arrays are given back here too, for a flyer destroyed while its path is
    // still held.
    ReleaseWayPoints();
    if (m_pszAnimName)
        cDebugSystem::SafeFree(m_pszAnimName);
    m_pszAnimName = nullptr;
}

// Both go through the base: the counted delete, and a body's manager keeps a shared body.
void cObjFlyer::Destroy()
{
    cObjBaseNPC::Destroy();
}

void cObjFlyer::DestroyPhysModel()
{
    cObjBaseNPC::DestroyPhysModel();
}

int cObjFlyer::HandleKey(const char* key, const char* value)
{
    guard(cObjFlyer::HandleKey);
    if (key && strcasecmp(key, s_kModelAnim.m_pszName) == 0) {
        // The string belongs to the flyer, so a key given twice frees the earlier one first.
        if (m_pszAnimName)
            cDebugSystem::SafeFree(m_pszAnimName);
        m_pszAnimName = s_kModelAnim.Read(value);
        return 1;
    }
    return cObjBaseNPC::HandleKey(key, value);
    unguard;
}

cObjWayPoint* cObjFlyer::WayPoint(int index) const
{
    // The cast holds because GetWayPoints stores only entities found under the waypoint kind. The
    // index is not checked and must lie in 0 to m_nWayPoints - 1.
    return static_cast<cObjWayPoint*>(m_ppWayPoints[index]);
}

void cObjFlyer::ReleaseWayPoints()
{
    // Works on an empty path as well, and leaves null pointers and a count of 0, so it can be
    // called repeatedly. The references must be dropped before the array that lists them is freed.
    for (int i = 0; m_ppWayPoints && i < m_nWayPoints; ++i)
        DropRef(m_ppWayPoints[i]);
    if (m_ppWayPoints)
        cDebugSystem::SafeFree(m_ppWayPoints);
    if (m_pnWayPointSlots)
        cDebugSystem::SafeFree(m_pnWayPointSlots);
    m_ppWayPoints = nullptr;
    m_pnWayPointSlots = nullptr;
    m_nWayPoints = 0;
}

bool cObjFlyer::PathInWorld() const
{
    // Holding a reference does not show that a waypoint is still in the world, so each remembered
    // slot must still yield the same entity. A slot that is empty or has passed to another entity
    // fails the test.
    for (int i = 0; i < m_nWayPoints; ++i)
        if (GetSvEntity(m_pnWayPointSlots[i]) != m_ppWayPoints[i])
            return false;
    return true;
}

void cObjFlyer::RemoveForPath()
{
    Printf(CH_MOD_OBJECTS, "Could not set the path for %s model: %s!!! Removing...\n", kLevelName,
           m_pszModelName ? m_pszModelName : "");
    // With the count at 0, Update and DrawDebug find no path to follow. The entity is only flagged
    // here, not deleted, so the calling method can still return normally.
    ReleaseWayPoints();
    m_nEntityFlags |= ENTITY_REMOVE;
}

int cObjFlyer::GetWayPoints()
{
    guard(cObjFlyer::GetWayPoints);
    ReleaseWayPoints();
    const int count = EnumSvEntities(nullptr, kWayPointKind);
    if (count == 0)
        return 0;
    // One entry more than there are waypoints, because the walk below may store count + 1 nodes
    // before it gives up.
    cObjWayPoint** chain = static_cast<cObjWayPoint**>(cDebugSystem::SafeMalloc(sizeof(cObjWayPoint*) * size_t(count + 1)));
    int length = 0;
    bool closed = false;
    cObjWayPoint* node = static_cast<cObjWayPoint*>(FindEntity(m_szTarget, kWayPointKind));
    // Follows each waypoint's target until it comes back to the first. A missing target ends the
    // walk unclosed, and so does a chain that loops back to a later node, such as A, B, C, B,
    // which the length limit stops.
    while (node && length <= count) {
        chain[length++] = node;
        node = static_cast<cObjWayPoint*>(node->FindEntity(node->m_szTarget, kWayPointKind));
        if (node == chain[0]) {
            closed = true;
            break;
        }
    }
    // Only a closed loop is accepted. A single waypoint that targets itself closes with length 1,
    // but its leg has no length and fails below. One end of a leg may have speed 0 as long as the
    // two speeds add up to more than 0.001.
    bool valid = closed && length > 0;
    for (int i = 0; valid && i < length; ++i) {
        const cObjWayPoint* from = chain[i];
        const cObjWayPoint* to = chain[(i + 1) % length];
        // A leg without a length or a speed, or of no known shape, would never end.
        valid = from->m_fSpeed + to->m_fSpeed > 0.001f && Length(Minus(to->m_vPos, from->m_vPos)) > 0.0f &&
                from->m_nPathType <= cObjWayPoint::PATH_HERMITE_MANUAL;
    }
    if (valid) {
        m_ppWayPoints = static_cast<cObjEntity**>(cDebugSystem::SafeMalloc(sizeof(cObjEntity*) * size_t(length)));
        m_pnWayPointSlots = static_cast<int16_t*>(cDebugSystem::SafeMalloc(sizeof(int16_t) * size_t(length)));
        for (int i = 0; i < length; ++i) {
            // The entry is cleared before HoldRef receives it, so that no leftover value of the
            // new memory is taken for a held entity.
            m_ppWayPoints[i] = nullptr;
            HoldRef(m_ppWayPoints[i], chain[i]);
            m_pnWayPointSlots[i] = chain[i]->GetSlot();
        }
        m_nWayPoints = length;
    }
    cDebugSystem::SafeFree(chain);
    return valid ? 1 : 0;
    unguard;
}

void cObjFlyer::ChangeNode()
{
    guard(cObjFlyer::ChangeNode);
    const int n = m_nWayPoints;
    if (n == 0)
        return;
    const int i = (m_nCurrent + 1) % n;
    const int before = m_nCurrent < 0 ? n - 1 : m_nCurrent;
    // Subtracts the finished leg's duration instead of zeroing the time, so the surplus counts
    // toward the new leg: 4.1 seconds on a leg of 4 leave 0.1.
    m_fTime -= m_fDuration;
    const cObjWayPoint* node = WayPoint(i);
    if (node->m_nPathType <= cObjWayPoint::PATH_HERMITE_MANUAL) {
        m_nCurrent = i;
        m_nNext = (i + 1) % n;
        const cObjWayPoint* next = WayPoint(m_nNext);
        m_vP0 = node->m_vPos;
        m_vP1 = next->m_vPos;
        if (node->m_nPathType == cObjWayPoint::PATH_HERMITE_AUTO) {
            // Each tangent is the difference between the two neighbours of its waypoint. For a
            // loop A, B, C the leg from A to B starts with B - C and ends with C - A. The next
            // automatic leg starts with that same C - A, so the direction does not jump at B.
            m_vT0 = Minus(next->m_vPos, WayPoint(before)->m_vPos);
            m_vT1 = Minus(WayPoint((m_nNext + 1) % n)->m_vPos, node->m_vPos);
        } else if (node->m_nPathType == cObjWayPoint::PATH_HERMITE_MANUAL) {
            m_vT0 = node->m_vStartTangent;
            m_vT1 = node->m_vEndTangent;
        }
        // Straight distance over the mean of the end speeds. A leg of 10 from speed 2 to speed 3
        // lasts 10 / 2.5 = 4 seconds. The check in GetWayPoints keeps both the distance and the
        // divisor above zero.
        m_fDuration = Length(Minus(m_vP0, m_vP1)) / ((next->m_fSpeed + node->m_fSpeed) * 0.5f);
    }
    const cObjWayPoint* current = WayPoint(m_nCurrent);
    m_fSpeed = current->m_fSpeed;
    m_bWaited = 0;
    m_fDist = 0.0f;
    // The constant acceleration that reaches the next waypoint's speed at the end of the leg: (3 -
    // 2) / 4 = 0.25 in the example above, which covers 2 * 4 + 0.5 * 0.25 * 16 = 10, the whole
    // leg.
    m_fAccel = (WayPoint(m_nNext)->m_fSpeed - current->m_fSpeed) / m_fDuration;
    unguard;
}

void cObjFlyer::Spawn()
{
    guard(cObjFlyer::Spawn);
    cObjBaseNPC::Spawn();
    if (!m_pModel) {
        Printf(CH_MOD_OBJECTS, "Could not found %s model: %s!!! Removing...\n", kLevelName,
               m_pszModelName ? m_pszModelName : "");
        m_nEntityFlags |= ENTITY_REMOVE;
        return;
    }
    if (m_pszAnimName && m_pszAnimName[0] && m_pModel->GetPartCount() > 0)
        if (cModelPart* part = m_pModel->GetPart(0))
            part->SetAnim(m_pszAnimName);
    if (!GetWayPoints()) {
        RemoveForPath();
        return;
    }
    // ChangeNode steps forward before it sets up a leg, so starting from the last waypoint makes
    // waypoint 0 the first one. The last waypoint also serves as its predecessor for an automatic
    // tangent.
    m_nCurrent = m_nWayPoints - 1;
    ChangeNode();
    const tVect3 start = WayPoint(0)->m_vPos;
    m_pModel->SetPos(&start);
    m_vPrevPos = start;
    unguard;
}

void cObjFlyer::Update(float frameTime)
{
    guard(cObjFlyer::Update);
    if (m_nEntityFlags & ENTITY_REMOVE)
        return;
    cObjBaseNPC::Update(frameTime);
    if (!m_pModel || m_nWayPoints == 0)
        return;
    // Has to come before any use of a waypoint in this update. RemoveForPath frees the arrays, so
    // the method must return right after it.
    if (!PathInWorld()) {
        RemoveForPath();
        return;
    }
    m_fTime += frameTime;
    const cObjWayPoint* current = WayPoint(m_nCurrent);
    const cObjWayPoint* next = WayPoint(m_nNext);
    // The pause comes at the start of a leg and only once, until ChangeNode clears m_bWaited. The
    // time beyond it is kept: a wait of 2 reached at 2.1 leaves 0.1 for the leg.
    if (current->m_fWait > 0.0f && !m_bWaited) {
        if (m_fTime < current->m_fWait)
            return;
        m_bWaited = 1;
        m_fTime -= current->m_fWait;
    }
    // A loop and not a single test, because a long frame can use up several short legs. It ends
    // because each accepted leg has a duration above zero.
    while (m_fDuration <= m_fTime)
        ChangeNode();
    m_fSpeed += m_fAccel * frameTime;
    m_fDist += (m_fSpeed + 0.5f * m_fAccel * frameTime) * frameTime;
    const float u = m_fDist / Length(Minus(current->m_vPos, next->m_vPos));
    tVect3 p;
    if (current->m_nPathType == cObjWayPoint::PATH_LINEAR) {
        p = Mad(Minus(m_vP1, m_vP0), u, m_vP0);
    } else {
        // The cubic a*u^3 + b*u^2 + T0*u + P0, evaluated by nested multiplication. It gives P0 at
        // u = 0 and P1 at u = 1. Since u is a fraction of the straight distance, the pace along a
        // curved leg can differ from m_fSpeed.
        const tVect3 a(2 * m_vP0.x - 2 * m_vP1.x + m_vT0.x + m_vT1.x, 2 * m_vP0.y - 2 * m_vP1.y + m_vT0.y + m_vT1.y,
                       2 * m_vP0.z - 2 * m_vP1.z + m_vT0.z + m_vT1.z);
        const tVect3 b(3 * m_vP1.x - 3 * m_vP0.x - 2 * m_vT0.x - m_vT1.x, 3 * m_vP1.y - 3 * m_vP0.y - 2 * m_vT0.y - m_vT1.y,
                       3 * m_vP1.z - 3 * m_vP0.z - 2 * m_vT0.z - m_vT1.z);
        p = Mad(Mad(Mad(a, u, b), u, m_vT0), u, m_vP0);
    }
    // The old position must be read before the new one is set; their difference is the direction
    // the model may turn to.
    m_pModel->GetPos(&m_vPrevPos);
    m_pModel->SetPos(&p);
    const tVect3 travel = Minus(p, m_vPrevPos);
    // Standing still gives no direction to turn to: the model keeps its rotation.
    if (current->m_bLookOnPath && Length(travel) > 0.0f) {
        float rotation[9];
        GetOrientationMat(&travel, rotation);
        m_pModel->SetRot(rotation);
    }
    unguard;
}

void cObjFlyer::Draw()
{
    cObjBaseNPC::Draw();
}

void cObjFlyer::DrawDebug()
{
    guard(cObjFlyer::DrawDebug);
    if (!g_pRender || !m_pModel)
        return;
    tOOBB box;
    MakeBox(1.0f, 1.0f, 1.0f, &box);
    m_pModel->GetPos(&box.m_vPosition);
    TransformBox(&box);
    g_pRender->DrawBox(&box, kRed);
    for (int i = 0; i < m_nWayPoints; ++i) {
        if (g_pFontMod)
            g_pFontMod->Printf3D(WayPoint(i)->m_vPos, "%d", i);
        const int j = (i + 1) % m_nWayPoints;
        g_pRender->DrawLine3D(&WayPoint(i)->m_vPos, &WayPoint(j)->m_vPos, kRed);
    }
    // Without a path there is no current waypoint to read, so the current leg is drawn only when
    // the count is above 0.
    if (m_nWayPoints > 0) {
        g_pRender->DrawLine3D(&WayPoint(0)->m_vPos, &WayPoint(m_nWayPoints - 1)->m_vPos, kRed);
        const uint32_t type = WayPoint(m_nCurrent)->m_nPathType;
        if (type <= cObjWayPoint::PATH_HERMITE_MANUAL)
            g_pRender->DrawLine3D(&m_vP0, &m_vP1, kGreen);
        if (type == cObjWayPoint::PATH_HERMITE_AUTO || type == cObjWayPoint::PATH_HERMITE_MANUAL) {
            // Each tangent is drawn from its own end of the leg, at full length, so its tip is the
            // end point plus the tangent.
            const tVect3 t0 = Mad(m_vT0, 1.0f, m_vP0), t1 = Mad(m_vT1, 1.0f, m_vP1);
            g_pRender->DrawLine3D(&m_vP0, &t0, kTangent);
            g_pRender->DrawLine3D(&m_vP1, &t1, kTangent);
        }
    }
    unguard;
}
