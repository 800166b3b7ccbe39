// Bushes: plant models that bend when something pushes through them and swing back
// along a curve; the flush turns their bend into their model's rotation.

#include <algorithm>
#include <cmath>
#include <strings.h>
#include <vector>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/OOBB.h"
#include "engine/core/math/Vector.h"
#include "engine/core/system/Random.h"
#include "engine/model/ModelStatic.h"
#include "engine/world/bsp/BspTree.h"

namespace {

constexpr uint32_t kNameWaterPlant = 0x100;
constexpr uint16_t kLeafBush = 0x4;
constexpr float kSwayFactor = 8.714597e-5f;

float Dot(const tVect3& a, const tVect3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

tVect3 Cross(const tVect3& a, const tVect3& b)
{
    return tVect3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// A zero vector comes back unchanged, so no division by zero spreads NaN into the axes and angles
// built from the result.
tVect3 Unit(const tVect3& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? tVect3(v.x / length, v.y / length, v.z / length) : v;
}

tVect3 Along(const tVect3& base, const tVect3& dir, float t)
{
    return tVect3(base.x + dir.x * t, base.y + dir.y * t, base.z + dir.z * t);
}

// The vector turned by the angle about the unit axis (Rodrigues).
tVect3 Turn(const tVect3& v, const tVect3& axis, float angle)
{
    // With the axis (1, 0, 0), v (0, 1, 0) and a quarter turn, c is 0, s is 1 and k is (0, 0, 1),
    // so the result is (0, 0, 1): a positive angle about x tips the upright towards +z.
    const float c = std::cos(angle), s = std::sin(angle);
    const tVect3 k = Cross(axis, v);
    const float d = Dot(axis, v) * (1.0f - c);
    return tVect3(v.x * c + k.x * s + axis.x * d, v.y * c + k.y * s + axis.y * d, v.z * c + k.z * s + axis.z * d);
}

// A half space whose normal points outward, so raising d moves the plane out and lets more in.
struct tClipPlane
{
    tVect3 n;
    float d;  // inside where n . p - d <= 0
};

// The polygon clipped to the inside of every plane.
std::vector<tVect3> ClipPolygon(std::vector<tVect3> points, const tClipPlane (&planes)[6])
{
    for (const tClipPlane& plane : planes) {
        std::vector<tVect3> kept;
        // Each edge runs from a to b, the last one back to the first point. A corner on the plane
        // counts as inside and is kept.
        for (size_t i = 0; i < points.size(); ++i) {
            const tVect3& a = points[i];
            const tVect3& b = points[(i + 1) % points.size()];
            const float da = Dot(plane.n, a) - plane.d, db = Dot(plane.n, b) - plane.d;
            if (da <= 0.0f)
                kept.push_back(a);
            if ((da <= 0.0f) != (db <= 0.0f)) {
                // The edge crosses the plane, so da and db differ and the divisor is not zero.
                // With da = -1 and db = 3, t is 0.25 and the new corner lies a quarter of the way
                // from a to b.
                const float t = da / (da - db);
                kept.push_back(tVect3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
            }
        }
        points.swap(kept);
        if (points.empty())
            break;
    }
    return points;
}

// The comparisons are strict, so boxes that merely share a face do not overlap.
bool Overlap(const tAABB& a, const tAABB& b)
{
    return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y && a.min.z < b.max.z
           && a.max.z > b.min.z;
}

} // namespace

// Matches model names against the types without regard to case, then builds one bush for each
// static model whose name got BSP_NAME_TREE. The models, their bounds and the leafs' model lists
// must be in place beforehand, since bushes hold model indices and the leaf marks come from those
// lists.
void cBspTree::SetTreeTypes(const tBspTreeType* types, int count, int lowest, int highest)
{
    guard(cBspTree::SetTreeTypes);
    ResetTreeTypes();
    for (tBspModelName& name : m_ModelNames) {
        // ResetTreeTypes leaves the water plant bit alone, so it has to be cleared here or a name
        // would keep it from an earlier call.
        name.m_dwFlags &= ~(BSP_NAME_TREE | BSP_NAME_BUSH | kNameWaterPlant);
        const tBspTreeType* type = nullptr;
        // The first type with a matching name wins; later duplicates are ignored. A null table
        // matches nothing.
        for (int i = 0; i < count && types && !type; ++i)
            if (types[i].m_pszName && strcasecmp(types[i].m_pszName, name.m_szName) == 0)
                type = &types[i];
        if (!type)
            continue;
        // Only a level within lowest..highest, both ends included, gives BSP_NAME_TREE and so a
        // bending bush. With a range of 1 to 3, level 2 qualifies and level 4 gets BSP_NAME_BUSH,
        // which the loop below passes over.
        name.m_dwFlags |= type->m_nLevel < lowest || type->m_nLevel > highest ? BSP_NAME_BUSH : BSP_NAME_TREE;
        if (type->m_bWaterPlant)
            name.m_dwFlags |= kNameWaterPlant;
        name.m_nTreeLevel = type->m_nLevel;
        name.m_fSway = std::clamp(type->m_fSway, 0.0f, 45.0f) * kSwayFactor;
        name.m_fMaxBend = std::clamp(type->m_fMaxBend, 0.0f, 45.0f) * DEG2RAD;
        // The duration is turned into milliseconds to match GetTimeMs: 1.5 becomes 1500. Zero
        // selects the default for the kind of plant.
        name.m_fBendTime = type->m_fDuration != 0.0f ? type->m_fDuration * 1000.0f
                                                     : (type->m_bWaterPlant ? 1200.0f : 1000.0f);
    }
    for (size_t m = 0; m < m_StaticModels.size(); ++m) {
        tBspStaticModel& model = m_StaticModels[m];
        if (model.m_bName >= m_ModelNames.size() || !(m_ModelNames[model.m_bName].m_dwFlags & BSP_NAME_TREE))
            continue;
        model.m_dwFlags |= BSP_MODEL_BUSH;
        tBspBush bush;
        bush.m_nModel = int32_t(m);
        // The cast to unsigned keeps the phase in 0..255 even for a negative random number, where
        // a signed remainder could be negative.
        bush.m_nSwayPhase = int32_t(uint32_t(RandomInt()) % 256u);
        if (m_ModelNames[model.m_bName].m_dwFlags & kNameWaterPlant)
            bush.m_dwFlags = tBspBush::WATER_PLANT;
        if (m < m_Placements.size()) {
            // The placement's angles, in degrees, become the three rows of its rotation. All
            // angles zero give the identity. Row 1 is the direction the plant grows in, which
            // TouchBushes uses as its upright.
            const tVect3& a = m_Placements[m].m_vAngles;
            const float s1 = std::sin(a.x * DEG2RAD), c1 = std::cos(a.x * DEG2RAD);
            const float s2 = std::sin(a.y * DEG2RAD), c2 = std::cos(a.y * DEG2RAD);
            const float s3 = std::sin(a.z * DEG2RAD), c3 = std::cos(a.z * DEG2RAD);
            bush.m_avRest[0] = tVect3(s3 * s2 * s1 + c3 * c2, s3 * c1, s3 * c2 * s1 - c3 * s2);
            bush.m_avRest[1] = tVect3(c3 * s2 * s1 - s3 * c2, c3 * c1, c3 * c2 * s1 + s3 * s2);
            bush.m_avRest[2] = tVect3(s2 * c1, -s1, c2 * c1);
        }
        const tAABB& b = model.m_Bounds;
        const tVect3 centre((b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2, (b.min.z + b.max.z) / 2);
        // The touch box keeps the full height but only the middle half of the width and depth, so
        // brushing the outer foliage does not count. Bounds of 0..4 in x give a box of 1..3.
        const tVect3 half((b.max.x - b.min.x) / 4, (b.max.y - b.min.y) / 2, (b.max.z - b.min.z) / 4);
        bush.m_TouchBox = tAABB(centre.x - half.x, centre.y - half.y, centre.z - half.z, centre.x + half.x,
                                centre.y + half.y, centre.z + half.z);
        // The index is taken before the push, so it names the bush about to be added.
        model.m_wBush = uint16_t(m_Bushes.size());
        m_Bushes.push_back(bush);
    }
    // Marks the leafs holding at least one bush, so that TouchBushes can pass over the others
    // without looking at their models.
    for (tBspLeaf& leaf : m_Leafs)
        for (int i = 0; i < leaf.m_wNumModels && leaf.m_pModels; ++i)
            if (leaf.m_pModels[i] < m_StaticModels.size() && (m_StaticModels[leaf.m_pModels[i]].m_dwFlags & BSP_MODEL_BUSH))
                leaf.m_wFlags |= kLeafBush;
    unguard;
}

// Bends the bushes that the entity's box reaches, in the leafs the entity occupies. A new bend
// takes a slot in m_aBends and fixes its axis; later touches by the same entity only renew the
// angle. UpdateBushes must follow once per frame, as it advances the frame number tested here.
void cBspTree::TouchBushes(cObjEntity* entity, const tOOBB& box, const tVect3* direction, float extra)
{
    guard(cBspTree::TouchBushes);
    const tBspEntState* state = BspEntState(entity);
    if (!state || !state->m_pBounds || m_Bushes.empty())
        return;
    const tAABB& bounds = *state->m_pBounds;
    const tVect3 position = state->m_pOrigin ? *state->m_pOrigin : tVect3(0.0f, 0.0f, 0.0f);
    for (int leafIndex = GetEntFirstLeaf(entity); leafIndex != -1; leafIndex = GetEntNextLeaf()) {
        if (size_t(leafIndex) >= m_Leafs.size())
            continue;
        const tBspLeaf& leaf = m_Leafs[size_t(leafIndex)];
        if (!(leaf.m_wFlags & kLeafBush) || !leaf.m_pModels)
            continue;
        for (int i = 0; i < leaf.m_wNumModels; ++i) {
            const uint16_t m = leaf.m_pModels[i];
            if (m >= m_StaticModels.size())
                continue;
            const tBspStaticModel& model = m_StaticModels[m];
            if (!model.m_pInstance || !(model.m_dwFlags & BSP_MODEL_BUSH) || model.m_wBush >= m_Bushes.size())
                continue;
            tBspBush& bush = m_Bushes[model.m_wBush];
            const bool bent = bush.m_dwFlags & tBspBush::BENT;
            // A bent bush answers only to the entity that bent it until it is at rest again. The
            // frame test keeps a model listed in several leafs from being handled again after a
            // successful touch.
            if ((bent && bush.m_pToucher != entity) || bush.m_nLastTouchFrame == m_nBushFrame
                || !Overlap(bush.m_TouchBox, bounds))
                continue;
            const tVect3 base = m < m_Placements.size() ? m_Placements[m].m_vPos : tVect3(0.0f, 0.0f, 0.0f);
            // The stalk is half a unit shorter than the touch box but at least 0.1: a box 3 high
            // gives 2.5, one 0.4 high gives 0.1.
            const float height = std::max(bush.m_TouchBox.max.y - bush.m_TouchBox.min.y - 0.5f, 0.1f);
            const tVect3 up = bush.m_avRest[1];
            const tVect3 stalk = bent ? Turn(up, bush.m_vBendAxis, bush.m_fBendAngle) : up;
            tClipPlane planes[6];
            for (int p = 0; p < 6; ++p) {
                planes[p].n = box.m_aPlanes[p].normal;
                // Planes facing sideways to the stalk move out by up to half a unit, giving it
                // some thickness, while planes facing along it stay put. A normal at right angles
                // to up adds 0.5, a parallel one adds 0.
                planes[p].d = box.m_aPlanes[p].dist + (1.0f - std::fabs(Dot(planes[p].n, up))) * 0.5f;
            }
            // The caller's extra reach applies to this one side of the box only.
            planes[3].d += extra;
            const tVect3 top = Along(base, stalk, height);
            bool outside = false;
            // The stalk is dismissed only when both its ends lie beyond the same plane. This cheap
            // test can let a near miss through; the clipping below settles it.
            for (const tClipPlane& plane : planes)
                outside = outside || (Dot(plane.n, base) - plane.d > 0.0f && Dot(plane.n, top) - plane.d > 0.0f);
            if (outside)
                continue;
            if (!bent) {
                // With all slots taken, a bush at rest stays upright, while those already bent are
                // still handled.
                if (m_nBends >= MAX_BENDS)
                    continue;
                tBspBushBend& slot = m_aBends[m_nBends];
                slot.m_nBush = model.m_wBush;
                slot.m_nStartMs = GetTimeMs();
                bush.m_nBendSlot = int16_t(m_nBends++);
                bush.m_pToucher = entity;
                bush.m_vToucherPos = position;
                // The push runs from the entity to the foot of the plant, so the plant leans away
                // from it.
                tVect3 push(base.x - position.x, base.y - position.y, base.z - position.z);
                if (direction) {
                    // Both parts are made unit length first, so the distance to the plant does not
                    // outweigh the direction. (1, 0, 0) and (0, 0, 1) add up to a push halfway
                    // between them.
                    const tVect3 a = Unit(push), b = Unit(*direction);
                    push = tVect3(a.x + b.x, a.y + b.y, a.z + b.z);
                }
                tVect3 axis(1.0f, 0.0f, 0.0f);
                // When the entity stands on the foot, or the two directions cancel out, there is
                // no usable push and the x axis serves instead.
                if (std::sqrt(Dot(push, push)) > 0.0001f) {
                    axis = Unit(Cross(up, push));
                    // Dropping y keeps the axis level; it then needs scaling to unit length again,
                    // because Turn expects that.
                    axis.y = 0.0f;
                    axis = Unit(axis);
                }
                bush.m_vBendAxis = axis;
                bush.m_dwFlags = (bush.m_dwFlags & ~tBspBush::BENT) | tBspBush::BENDING;
                // The direction the tip moves in as the angle grows. With up (0, 1, 0) and a push
                // along +z, the axis is (1, 0, 0) and this gives (0, 0, 1).
                slot.m_vPush = Unit(Cross(axis, up));
            }
            if (bush.m_nBendSlot < 0 || bush.m_nBendSlot >= m_nBends)
                continue;
            tBspBushBend& slot = m_aBends[bush.m_nBendSlot];
            const tVect3& q = slot.m_vPush;
            // The sweep of the stalk from upright to a right angle, as a four-cornered fan: foot,
            // upright tip, tip at 45 degrees, tip laid flat. What remains after clipping is the
            // part of the sweep inside the box.
            const std::vector<tVect3> fan = ClipPolygon(
                { base, Along(base, up, height),
                  Along(base, tVect3(0.7071f * (q.x + up.x), 0.7071f * (q.y + up.y), 0.7071f * (q.z + up.z)), height),
                  Along(base, q, height) },
                planes);
            // The box misses the sweep. The bush is not marked as touched, so UpdateBushes goes on
            // with its swing.
            if (fan.size() < 3)
                continue;
            // Holds the smallest cosine to the upright, hence the largest angle, starting from 1
            // for no bend. A corner at 45 degrees gives 0.7071 and a bend of about 0.785 radians,
            // before the name's limit applies. The foot itself has no direction and is left out.
            float widest = 1.0f;
            for (const tVect3& point : fan) {
                const tVect3 to(point.x - base.x, point.y - base.y, point.z - base.z);
                if (Dot(to, to) > 0.0f)
                    widest = std::min(widest, Dot(Unit(to), up));
            }
            const float maxBend = model.m_bName < m_ModelNames.size() ? m_ModelNames[model.m_bName].m_fMaxBend : 0.0f;
            bush.m_fBendAngle = std::clamp(std::acos(std::clamp(widest, -1.0f, 1.0f)), -maxBend, maxBend);
            // Each touch restarts the clock and stores the current angle as the amplitude, so the
            // swing starts from the last touched pose.
            slot.m_nStartMs = GetTimeMs();
            slot.m_fAmplitude = bush.m_fBendAngle;
            bush.m_nLastTouchFrame = m_nBushFrame;
        }
    }
    unguard;
}

// Moves the untouched bends along their curve, frees the finished ones and then starts a new bush
// frame. It belongs after the frame's TouchBushes and GetTouchedBushes calls, which compare
// against the frame number it advances.
void cBspTree::UpdateBushes()
{
    guard(cBspTree::UpdateBushes);
    for (int s = 0; s < m_nBends;) {
        tBspBushBend& slot = m_aBends[s];
        tBspBush& bush = m_Bushes[size_t(slot.m_nBush)];
        // A bush touched in this frame holds the angle TouchBushes gave it.
        if (!(bush.m_dwFlags & tBspBush::BENT) || bush.m_nLastTouchFrame == m_nBushFrame) {
            ++s;
            continue;
        }
        const tBspStaticModel& model = m_StaticModels[size_t(bush.m_nModel)];
        const float duration = model.m_bName < m_ModelNames.size() ? m_ModelNames[model.m_bName].m_fBendTime : 0.0f;
        const float elapsed = float(GetTimeMs() - slot.m_nStartMs);
        if (elapsed < duration) {
            // Time is mapped onto the 128 curve samples and blended between neighbours. At 500 of
            // 1000 ms, t is 64, exactly sample 64; past 127 both indices stay on the last sample.
            // A duration of 0 never gets here, so nothing is divided by it.
            const float t = elapsed * 128.0f / duration;
            const int i = std::clamp(int(std::floor(t)), 0, 127), j = std::min(i + 1, 127);
            const float f = t - float(i);
            const float* curve = (bush.m_dwFlags & tBspBush::WATER_PLANT) ? m_afBendB : m_afBendA;
            bush.m_fBendAngle = ((1.0f - f) * curve[i] + f * curve[j]) * slot.m_fAmplitude;
            ++s;
            continue;
        }
        // The bend is over: the model stands at rest again and the last slot takes this one's place.
        bush.m_nBendSlot = tBspBush::NO_BEND;
        bush.m_dwFlags &= ~tBspBush::BENT;
        bush.m_fBendAngle = 0.0f;
        if (model.m_pInstance) {
            float rot[9];
            for (int row = 0; row < 3; ++row)
                for (int c = 0; c < 3; ++c)
                    rot[row * 3 + c] = bush.m_avRest[row][c];
            // The scale is set again after the rotation, from the placement if there is one.
            model.m_pInstance->SetRot(rot);
            if (size_t(bush.m_nModel) < m_Placements.size())
                model.m_pInstance->SetScale(m_Placements[size_t(bush.m_nModel)].m_vScale);
        }
        // The slot is a reference, so the assignment overwrites the freed entry, and the moved
        // bush must learn its new index. s stays where it is so that the moved bend is handled in
        // this pass too.
        if (--m_nBends != s) {
            slot = m_aBends[m_nBends];
            m_Bushes[size_t(slot.m_nBush)].m_nBendSlot = int16_t(s);
        }
    }
    ++m_nBushFrame;
    unguard;
}

// Lists the bushes touched since the last UpdateBushes, at most max of them. The count is set to 0
// first, so it is valid even when nothing was touched.
void cBspTree::GetTouchedBushes(int32_t* bushes, int32_t* count, int32_t max) const
{
    *count = 0;
    for (int s = 0; s < m_nBends && *count < max; ++s)
        if (m_Bushes[size_t(m_aBends[s].m_nBush)].m_nLastTouchFrame == m_nBushFrame)
            bushes[(*count)++] = m_aBends[s].m_nBush;
}

void cBspTree::ResetTreeTypes()
{
    for (tBspModelName& name : m_ModelNames) {
        name.m_dwFlags &= ~(BSP_NAME_TREE | BSP_NAME_BUSH);
        name.m_nTreeLevel = -1;
    }
    for (tBspStaticModel& model : m_StaticModels) {
        model.m_dwFlags &= ~(BSP_MODEL_BUSH | BSP_MODEL_BUSH_LINKED);
        // 0xFFFF stands for no bush; TouchBushes rejects it through its bounds test.
        model.m_wBush = 0xFFFF;
    }
    for (tBspLeaf& leaf : m_Leafs)
        leaf.m_wFlags &= uint16_t(~kLeafBush);
    // The bend slots hold indices into m_Bushes, so both have to be emptied together.
    m_Bushes.clear();
    m_nBends = 0;
}

// Stores the reciprocals, so 4 becomes 0.25; a zero stays 0 instead of becoming infinite.
void cBspTree::SetBushSpdMul(float a, float b)
{
    m_fBushSpd1 = a != 0.0f ? 1.0f / a : 0.0f;
    m_fBushSpd2 = b != 0.0f ? 1.0f / b : 0.0f;
}
