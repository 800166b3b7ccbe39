// The collision pass of a step: the pairs through the level's leaves, every active
// object against the level by the box tests, each contact filed as an entry with the
// owners' callbacks, then the entries handed to the bodies in the order they were found.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/physics/manager/PhysLevel.h"
#include "engine/physics/manager/PhysListWalk.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/manager/PhysPairs.h"
#include "engine/physics/narrow/PairTests.h"

namespace {

// Both mover kinds count as movers in the masks, but only this one takes the mover path in
// TestAgainstLevel; KIND_UNSAVED_MOVER goes through the other branch there, and SolveColisions
// skips its pair entries.
constexpr int32_t KIND_MOVER = 2;
constexpr int32_t KIND_UNSAVED_MOVER = 8;
constexpr int32_t KIND_SOFT_HUMAN = 9;
constexpr int32_t KIND_VEHICLE = 10;
// These three bits have the same meaning in an object's test, ignore and solve masks. Together
// they make the 7 that StillTestColision compares with, so a new bit would have to be added there
// too.
constexpr uint32_t MASK_LEVEL = 1;
constexpr uint32_t MASK_OBJECTS = 2;
constexpr uint32_t MASK_MOVERS = 4;
constexpr uint32_t NOTIFY_OBJECTS = 1;
constexpr uint32_t NOTIFY_LEVEL = 2;
constexpr uint32_t BSPFLAG_BRUSHES = 0x02;
constexpr uint32_t BSPFLAG_GROUND_RULE = 0x08;
constexpr uint32_t PHYS_ALIGNED_TEST = 0x200000;
constexpr int32_t GROUND_LEVEL_LIMIT = 100;
// The cosine of 45 degrees: a unit normal with a larger y belongs to a surface tilted less than 45
// degrees from level. A 30 degree slope (y about 0.87) passes, a 60 degree one (0.5) does not.
constexpr float GROUND_Y = 0.70710677f;

bool IsMover(const cPhysicsObject* object)
{
    return object->m_iType == KIND_MOVER || object->m_iType == KIND_UNSAVED_MOVER;
}

// The signed length of a - b along n. The callers here take its absolute value, so neither the
// order of the points nor the direction of the normal matters to them.
float DotDiff(const tVect3& a, const tVect3& b, const tVect3& n)
{
    const tVect3 d(a.x - b.x, a.y - b.y, a.z - b.z);
    return VecDot(&d, &n);
}

// The bit a partner's kind stands for in the masks.
uint32_t PartnerBit(const cPhysicsObject* object)
{
    // Soft humans and vehicles fall under MASK_OBJECTS, like every kind that is not a mover.
    return IsMover(object) ? MASK_MOVERS : MASK_OBJECTS;
}

// The box test reads only each box's centre, half sizes and axes and writes the depth
// and the point count always, the point, normal and point list only on a hit. A plain
// pair is met once per shared leaf: the later meetings of unchanged boxes take the first
// one's answer.
constexpr size_t BOX_INPUT_BYTES = offsetof(tOOBB, m_vAxisZ) + sizeof(tVect3) - offsetof(tOOBB, m_vPosition);
// Five vectors of three floats. The inputs are compared as raw bytes, so a member added between
// them would change the size and stop the build here instead of slipping into the comparison.
static_assert(BOX_INPUT_BYTES == 15 * sizeof(float), "the box test's inputs lie together");

// Holds a copy of the inputs, not the boxes' addresses, so a box that moved or whose memory was
// reused can't bring back an old answer.
struct tBoxAnswer
{
    unsigned char m_aInputs[2][BOX_INPUT_BYTES];
    bool m_bValid = false;
    int m_nHit = 0;
    tVect3 m_vPoint;
    tVect3 m_vNormal;
    float m_fDepth = 0.0f;
    uint8_t m_nPoints = 0;
    tVect3 m_aPoints[BOX_PAIR_POINTS];
};

const unsigned char* BoxInputs(const tOOBB* box)
{
    return reinterpret_cast<const unsigned char*>(&box->m_vPosition);
}

// A table of 64 answers, one set per thread, so no lock is needed. The addresses only choose the
// place, and the bytes of both boxes decide whether the answer holds; two pairs that share a place
// simply overwrite each other. The order counts: boxes at 0x1010 and 0x1020 give key 257 * 31 +
// 258 = 8225, place 33, while the reverse order gives 8255, place 63.
int RememberedBoxVsBox(const tOOBB* a, const tOOBB* b, tColisionData* contact)
{
    static thread_local tBoxAnswer s_aAnswers[64];
    const size_t key = (reinterpret_cast<uintptr_t>(a) >> 4) * 31u + (reinterpret_cast<uintptr_t>(b) >> 4);
    tBoxAnswer& answer = s_aAnswers[key % 64];
    if (answer.m_bValid && std::memcmp(answer.m_aInputs[0], BoxInputs(a), BOX_INPUT_BYTES) == 0 &&
        std::memcmp(answer.m_aInputs[1], BoxInputs(b), BOX_INPUT_BYTES) == 0) {
        contact->m_fDepth = answer.m_fDepth;
        contact->m_nPointCount = answer.m_nPoints;
        // Without a hit the contact's point, normal and list stay as they were, just as after a
        // real test.
        if (answer.m_nHit) {
            contact->m_vPoint = answer.m_vPoint;
            contact->m_vNormal = answer.m_vNormal;
            std::memcpy(contact->m_aPoints, answer.m_aPoints, answer.m_nPoints * sizeof(tVect3));
        }
        return answer.m_nHit;
    }
    const int hit = BoxVsBoxPoints(a, b, contact);
    std::memcpy(answer.m_aInputs[0], BoxInputs(a), BOX_INPUT_BYTES);
    std::memcpy(answer.m_aInputs[1], BoxInputs(b), BOX_INPUT_BYTES);
    answer.m_bValid = true;
    // Misses are kept too, since most of the saving is lost if a pair that does not touch is
    // tested again in each leaf. The point and normal copied then are leftovers, which the replay
    // above never hands out.
    answer.m_nHit = hit;
    answer.m_vPoint = contact->m_vPoint;
    answer.m_vNormal = contact->m_vNormal;
    answer.m_fDepth = contact->m_fDepth;
    answer.m_nPoints = contact->m_nPointCount;
    // The point count must not exceed BOX_PAIR_POINTS, the room in the answer's list.
    std::memcpy(answer.m_aPoints, contact->m_aPoints, answer.m_nPoints * sizeof(tVect3));
    return hit;
}

} // namespace

int cPhysManager::StillTestColision(cPhysicsObject* a, cPhysicsObject* b)
{
    // The two ignore masks are joined, so this refuses pairs that the next check would let
    // through. An object ignoring 3 and a mover ignoring 4 do not ignore each other's kind, yet 3
    // | 4 = 7 ends it here.
    if (((a->m_dwIgnoreMask | b->m_dwIgnoreMask) & 7) == 7)
        return 0;
    // Each side names the other's kind: A's masks B's, B's masks A's. The masks first,
    // the lists only for a pair they let through.
    if ((a->m_dwIgnoreMask & PartnerBit(b)) || (b->m_dwIgnoreMask & PartnerBit(a)))
        return 0;
    // One willing side is enough for a test, while one side's ignore bit or list entry is enough
    // to prevent it.
    if (!(a->m_dwTestMask & PartnerBit(b)) && !(b->m_dwTestMask & PartnerBit(a)))
        return 0;
    return InList(a->m_pIgnoreList, b) || InList(b->m_pIgnoreList, a) ? 0 : 1;
}

// Stricter than the test: both sides must accept the other's kind. For an object and a mover, the
// object needs MASK_MOVERS and the mover MASK_OBJECTS; two movers both need MASK_MOVERS. A pair
// can therefore be tested, filed and reported to its owners without being solved.
int cPhysManager::StillSolveColision(cPhysicsObject* a, cPhysicsObject* b)
{
    const bool moverA = a->m_iType == KIND_MOVER;
    const bool moverB = b->m_iType == KIND_MOVER;
    if ((!moverA && !(b->m_dwSolveMask & MASK_OBJECTS)) || (!moverB && !(a->m_dwSolveMask & MASK_OBJECTS)))
        return 0;
    if ((moverA && !(b->m_dwSolveMask & MASK_MOVERS)) || (moverB && !(a->m_dwSolveMask & MASK_MOVERS)))
        return 0;
    return 1;
}

// Picks the narrow test by the two record types. Records are found through the bodies' slot
// numbers, so a body without a record or shape answers 0.
int cPhysManager::TestColision(cPhysicsObject* a, cPhysicsObject* b, int32_t* swapped)
{
    guard(cPhysManager::TestColision);
    *swapped = 0;
    tGeomObject* const ra = GetGeomObject(a->m_pBody->m_nObjIndex);
    tGeomObject* const rb = GetGeomObject(b->m_pBody->m_nObjIndex);
    if (!ra || !rb || !ra->m_pShape || !rb->m_pShape)
        return 0;
    tColisionData* const contact = &m_CurColision;
    // The contact is reused for every pair; a count left from an earlier box pair would make
    // AddPhysManagerColisionData add that pair's points to these bodies.
    contact->m_nPointCount = 0;  // only a box pair fills the list
    const int ta = ra->m_nType;
    const int tb = rb->m_nType;
    // Vehicles are tested only against boxes: a smaller record is no box.
    if ((a->m_iType == KIND_VEHICLE || b->m_iType == KIND_VEHICLE) && (ta != GEOM_BOX || tb != GEOM_BOX))
        return 0;
    for (cPhysicsObject* object : { a, b })
        if (object->m_iType == KIND_VEHICLE)
            object->UpdateCollModel();
    // The same two shapes seen as each type. Only the pointer that matches the record's type may
    // be read, which the branches below ensure.
    tOOBB* const boxA = static_cast<tOOBB*>(ra->m_pShape);
    tOOBB* const boxB = static_cast<tOOBB*>(rb->m_pShape);
    const tCylinder* const cylA = static_cast<const tCylinder*>(ra->m_pShape);
    const tCylinder* const cylB = static_cast<const tCylinder*>(rb->m_pShape);
    const tSphere* const sphA = static_cast<const tSphere*>(ra->m_pShape);
    const tSphere* const sphB = static_cast<const tSphere*>(rb->m_pShape);
    int hit = 0;
    // The mixed tests take the cylinder before the box and the sphere before either. When A holds
    // the later shape, the call runs with B first and this notes it.
    bool reversed = false;
    if (ta == GEOM_BOX && tb == GEOM_BOX) {
        hit = RememberedBoxVsBox(boxA, boxB, contact);
    } else if (ta == GEOM_BOX && tb == GEOM_CYLINDER) {
        hit = CylinderVsBox(cylB, boxA, contact, 0);
        reversed = true;
    } else if (ta == GEOM_BOX && tb == GEOM_SPHERE) {
        hit = SphereVsBox(sphB, boxA, contact, 0);
        reversed = true;
    } else if (ta == GEOM_CYLINDER && tb == GEOM_BOX) {
        hit = CylinderVsBox(cylA, boxB, contact, 0);
    } else if (ta == GEOM_CYLINDER && tb == GEOM_CYLINDER) {
        hit = CylinderVsCylinder(cylA, cylB, contact);
    } else if (ta == GEOM_CYLINDER && tb == GEOM_SPHERE) {
        hit = SphereVsCylinder(sphB, cylA, contact);
        reversed = true;
    } else if (ta == GEOM_SPHERE && tb == GEOM_BOX) {
        hit = SphereVsBox(sphA, boxB, contact, 0);
    } else if (ta == GEOM_SPHERE && tb == GEOM_CYLINDER) {
        hit = SphereVsCylinder(sphA, cylB, contact);
    } else if (ta == GEOM_SPHERE && tb == GEOM_SPHERE) {
        hit = SphereVsSphere(sphA, sphB, contact);
    }
    if (hit && reversed)
        *swapped = 1;
    return hit ? 1 : 0;
    unguard;
}

// Copies the contact into the next entry, together with the separation that SolveColisions later
// uses to see how much of the depth is left. The record must not lie inside m_pColisions, because
// growing the table may move its entries.
void cPhysManager::AddPhysManagerColisionData(cPhysicsObject* a, cPhysicsObject* b, tColisionData* record,
                                              int32_t swapped)
{
    guard(cPhysManager::AddPhysManagerColisionData);
    // Grows while one entry is still free: from 0 to 64 at the first contact, then to 128 when 63
    // are filed. The reference to the entry is taken only afterwards, as the resize can invalidate
    // it.
    if (m_nColisions >= m_nMaxColisions - 1) {
        m_nMaxColisions = m_nMaxColisions > 0 ? m_nMaxColisions * 2 : FIRST_COLISIONS;
        m_pColisions.resize(static_cast<size_t>(m_nMaxColisions));
    }
    tColisionEntry& entry = m_pColisions[static_cast<size_t>(m_nColisions)];
    cPhysObj* const bodyA = a->m_pBody;
    bodyA->m_dwFlags |= PHYS_TOUCHED;
    entry.m_pObject1 = a;
    entry.m_pObject2 = b;
    entry.m_nSlot1 = bodyA->m_nObjIndex;
    if (!b) {
        entry.m_nKind = 1;
        entry.m_nSlot2 = -1;
        entry.m_Data = *record;
        entry.m_Data.m_vRefPos = bodyA->m_vPosition;
        // The distance along the normal at which the contact would just be gone. With the point
        // 1.0 from the body's centre and a depth of 0.2 it is 1.2.
        entry.m_fSeparation = std::fabs(DotDiff(record->m_vPoint, bodyA->m_vPosition, record->m_vNormal)) +
                              record->m_fDepth;
        // Counted before the callback runs, so the entry is already complete by then.
        ++m_nColisions;
        if ((a->m_dwNotifyFlags & NOTIFY_LEVEL) && a->m_pfnOnCollision)
            a->m_pfnOnCollision(a->m_pCallbackOwner, nullptr);
        return;
    }
    cPhysObj* const bodyB = b->m_pBody;
    bodyB->m_dwFlags |= PHYS_TOUCHED;
    // Turns the normal to point from A to B. This changes the caller's record as well as the copy
    // filed below.
    if (swapped) {
        record->m_vNormal.x = -record->m_vNormal.x;
        record->m_vNormal.y = -record->m_vNormal.y;
        record->m_vNormal.z = -record->m_vNormal.z;
    }
    entry.m_nKind = 0;
    entry.m_nOther = -1;
    entry.m_nSlot2 = bodyB->m_nObjIndex;
    entry.m_fSeparation =
        std::fabs(DotDiff(bodyA->m_vPosition, bodyB->m_vPosition, record->m_vNormal)) + record->m_fDepth;
    entry.m_Data = *record;
    // A pair entry has no reference position; only level entries keep the place where the body was
    // when the contact was filed.
    entry.m_Data.m_vRefPos = g_vZero;
    ++m_nColisions;
    // A face resting on a face rests on all its points; other contacts on their one point.
    const int points = record->m_nPointCount;
    for (int i = 0; i < (points > 0 ? points : 1); ++i) {
        const tVect3& point = points > 0 ? record->m_aPoints[i] : record->m_vPoint;
        bodyA->AddColisionPoint(point);
        bodyB->AddColisionPoint(point);
    }
    if ((a->m_dwNotifyFlags & NOTIFY_OBJECTS) && a->m_pfnOnCollision)
        a->m_pfnOnCollision(a->m_pCallbackOwner, b->m_pCallbackOwner);
    if ((b->m_dwNotifyFlags & NOTIFY_OBJECTS) && b->m_pfnOnCollision)
        b->m_pfnOnCollision(b->m_pCallbackOwner, a->m_pCallbackOwner);
    unguard;
}

// Being on the returned list makes SolveColisions pass over every entry of this object, also the
// pair contacts filed before it was found stuck, so nothing pushes it from the place it was put
// back to. The list is emptied at the end of that pass.
void cPhysManager::ReturnStuck(cPhysicsObject* object)
{
    object->Return2PrevPosition();
    object->m_pBody->m_vLinearSpeed = g_vZero;
    object->m_pBody->m_vAngularSpeed = g_vZero;
    object->ForceActivateObject();
    m_pReturnedObjects->m_pList->AddObject2List(object);
}

// Answers 0 for no contact, 1 for contacts in m_pBspColisions and 2 for a stuck box. Only box
// records are tested; others answer 0.
int cPhysManager::TestAgainstLevel(cPhysicsObject* object, cPhysBspQuery* level, int32_t* count)
{
    cPhysObj* const body = object->m_pBody;
    tGeomObject* const record = GetGeomObject(body->m_nObjIndex);
    if (!record || !record->m_pShape || record->m_nType != GEOM_BOX)
        return 0;
    auto* box = static_cast<tOOBB*>(record->m_pShape);
    const uint32_t flags = object->m_dwTestFlags;
    tVect3 points[BSP_BOX_RECORDS];
    int32_t rawCount = 0;
    if (object->m_iType != KIND_MOVER) {
        const int result = BABoxOnBsp(level, box, g_vZero, count, m_pBspColisions, &rawCount, points, flags);
        // Contact points are added only for a plain contact of a body that belongs to this
        // manager.
        if (result != 1 || body->m_nManIndex != m_nId)
            return result;
        // The whole box is a first sieve: the brushes are tried only when it touches, and their
        // contacts replace the ones it found.
        if ((body->m_dwFlags & PHYS_HAS_COLMODEL) && (flags & BSPFLAG_BRUSHES))
            return TestBrushesAgainstLevel(object, level, count);
        for (int32_t i = 0; i < rawCount; ++i)
            body->AddColisionPoint(points[i]);
        return result;
    }
    if ((body->m_dwFlags & PHYS_PLAYER) && (flags & BSPFLAG_GROUND_RULE)) {
        // A reading of at most 100 restarts the count at 1, so eight higher readings in a row
        // bring it to the 9 asked for below. For other bodies the count is not changed here.
        if (body->GetLevelFromGround() <= GROUND_LEVEL_LIMIT)
            body->m_nOffGroundCount = 1;
        else
            ++body->m_nOffGroundCount;
    }
    if (!(body->m_dwFlags & PHYS_ALIGNED_TEST) || body->m_nOffGroundCount < 9)
        return AABoxOnBsp(level, box, count, m_pBspColisions, flags);
    int result = BABoxOnBsp(level, box, g_vZero, count, m_pBspColisions, &rawCount, nullptr, BSPOPT_MERGE);
    if (result != 1 || !(body->m_dwFlags & PHYS_PLAYER))
        return result;
    // A player with any ground-like contact is tested again with AABoxOnBsp, whose contacts and
    // answer then replace these.
    for (int32_t i = 0; i < *count; ++i)
        if (m_pBspColisions[i].m_vNormal.y > GROUND_Y)
            return AABoxOnBsp(level, box, count, m_pBspColisions, flags);
    return result;
}

int cPhysManager::TestBrushesAgainstLevel(cPhysicsObject* object, cPhysBspQuery* level, int32_t* count)
{
    guard(cPhysManager::TestBrushesAgainstLevel);
    cPhysObj* const body = object->m_pBody;
    cModel* const model = GetColModel(body->m_nObjIndex);
    tPhysColModel shape;
    if (!GetColModelShape(model, &shape))
        shape.m_nBrushes = 0;
    // More brushes than the contact buffer has records is a fatal error, not a case for dropping
    // contacts.
    if (shape.m_nBrushes > BSP_COLISIONS)
        error_exit(CH_PHYS, "collision buffer overflow: too many brushes\n");
    *count = 0;
    int result = 0;
    tVect3 points[BSP_BOX_RECORDS];
    for (int32_t i = 0; i < shape.m_nBrushes; ++i) {
        tBrushBox brush;
        if (!GetColModelBrush(model, i, &brush) || (brush.m_bFlags & BRUSHBOX_NO_COLLISION))
            continue;
        tOOBB box;
        PlaceBrushBox(brush, body->m_vPosition, body->m_mBasis2, &box);
        int32_t found = 0;
        int32_t rawCount = 0;
        // Each brush writes to a buffer of its own, so it can't overwrite the contacts already
        // gathered from earlier brushes.
        const int answer = BABoxOnBsp(level, &box, g_vZero, &found, m_pBrushColisions, &rawCount, points,
                                      object->m_dwTestFlags);
        if (answer == 2) {
            // Stuck stays stuck: a later brush's contact does not undo it.
            body->m_nRestingPoints = 0;
            result = 2;
            continue;
        }
        if (answer != 1)
            continue;
        if (result != 2)
            result = 1;
        for (int32_t p = 0; p < rawCount; ++p)
            body->AddColisionPoint(points[p]);
        for (int32_t r = 0; r < found; ++r) {
            // With 60 contacts gathered and 10 found, 4 are copied and 6 dropped. Only this
            // copying stops: later brushes are still tested, since one of them may be stuck.
            if (*count >= BSP_COLISIONS) {
                if (!m_bBspOverflowLogged)
                    Printf(CH_PHYS, "the level contacts of one object passed %d; the rest are dropped\n",
                           BSP_COLISIONS);
                m_bBspOverflowLogged = 1;
                break;
            }
            m_pBspColisions[(*count)++] = m_pBrushColisions[r];
        }
    }
    return result;
    unguard;
}

void cPhysManager::TestColisions()
{
    guard(cPhysManager::TestColisions);
    // The bodies' contact data is cleared before any test, because both the pair tests and the
    // level tests add to it.
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i))) {
            object->m_pBody->ResetColisionParameters();
            object->m_pPairedList->ResetList();
        }
    m_nColisions = 0;
    const tPhysLevel* const table = GetPhysLevel();
    cPhysBspQuery* const level = table && table->Bsp ? table->Bsp() : nullptr;
    if (!m_bNoPairTests)
        AskBsp(this, level);
    // This also skips the water test and the vehicles' own tests, which sit in the loop below.
    if (m_bNoWorldColisions)
        return;
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i) {
        cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i));
        if (!object)
            continue;
        // Comes before the mask and level checks, so an object that ignores the level is still
        // tested for water.
        GetMediumProps(object);
        // Vehicles test their own hull and wheels against the level.
        if (object->m_iType == KIND_VEHICLE) {
            object->TestCollisions();
            continue;
        }
        if (!level)
            continue;
        cPhysObj* const body = object->m_pBody;
        if (!(object->m_dwTestMask & MASK_LEVEL) || (object->m_dwIgnoreMask & MASK_LEVEL) ||
            !(body->m_dwFlags & PHYS_HAS_GEOMETRY))
            continue;
        int32_t count = 0;
        const int result = TestAgainstLevel(object, level, &count);
        // The contacts of a stuck object are not filed; it goes back instead of being pushed out.
        if (result == 2) {
            ReturnStuck(object);
            continue;
        }
        if (result != 1)
            continue;
        body->m_dwFlags |= PHYS_TOUCHED;
        for (int32_t c = 0; c < count; ++c)
            AddPhysManagerColisionData(object, nullptr, &m_pBspColisions[c], 0);
    }
    unguard;
}

// Works through the entries in filing order. An earlier solve may already have moved a body, so
// each depth is measured against the present positions first, otherwise the same overlap would be
// corrected twice.
void cPhysManager::SolveColisions()
{
    guard(cPhysManager::SolveColisions);
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i)))
            object->m_pBody->m_nGroundTouch = 0;
    bool planesReset = false;
    // Runs once per pass, at the first level entry or after the loop if there was none. Pair
    // entries ahead of it are solved while the bodies still hold their earlier plane contacts.
    auto resetPlanes = [&]() {
        for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
            if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i)))
                object->m_pBody->ResetPlaneContacts();
        planesReset = true;
    };
    tVect3 result;
    for (int32_t e = 0; e < m_nColisions; ++e) {
        tColisionEntry& entry = m_pColisions[static_cast<size_t>(e)];
        tColisionData& record = entry.m_Data;
        cPhysicsObject* const a = GetObject(entry.m_nSlot1);
        // Comparing the pointer as well as the slot skips an entry whose object left and whose
        // slot was filled by another.
        if (!a || a != entry.m_pObject1)
            continue;
        if (entry.m_nKind == 0) {
            cPhysicsObject* const b = GetObject(entry.m_nSlot2);
            if (!b || b != entry.m_pObject2)
                continue;
            if (a->m_iType == KIND_SOFT_HUMAN || b->m_iType == KIND_SOFT_HUMAN || a->m_iType == KIND_UNSAVED_MOVER ||
                b->m_iType == KIND_UNSAVED_MOVER || !StillSolveColision(a, b) || InList(m_pReturnedObjects, a) ||
                InList(m_pReturnedObjects, b))
                continue;
            // Filed at 1.8 apart with depth 0.2, the separation is 2.0. At 1.9 now, the depth
            // shrinks to 0.1; beyond 2.0 it becomes 0; at 1.7 it stays 0.2, since the depth is
            // never raised.
            const float d = std::fabs(DotDiff(a->m_pBody->m_vPosition, b->m_pBody->m_vPosition, record.m_vNormal));
            if (d > entry.m_fSeparation)
                record.m_fDepth = 0.0f;
            else if (std::fabs(entry.m_fSeparation - d) < record.m_fDepth)
                record.m_fDepth = std::fabs(entry.m_fSeparation - d);
            a->m_pBody->AddColisionPoint(record.m_vPoint);
            b->m_pBody->AddColisionPoint(record.m_vPoint);
            a->TakeDamage();
            b->TakeDamage();
            a->m_pBody->ResetColisionImpulses();
            b->m_pBody->ResetColisionImpulses();
            TestIfTakeDamage();
            a->SolveColisions(result, b, &record, &g_vZero);
            // A solved pair wakes both partners, so a resting body that was hit starts to move.
            a->ActivateObject();
            b->ActivateObject();
            continue;
        }
        if (!planesReset)
            resetPlanes();
        if (!(a->m_dwSolveMask & MASK_LEVEL) || InList(m_pReturnedObjects, a))
            continue;
        cPhysObj* const body = a->m_pBody;
        const float d = std::fabs(DotDiff(record.m_vPoint, body->m_vPosition, record.m_vNormal));
        // Unlike a pair's, a level depth is not reduced in part: it stays whole until the body has
        // moved clear, then drops to 0.
        if (d >= entry.m_fSeparation) {
            record.m_fDepth = 0.0f;
            record.m_vRefPos = body->m_vPosition;
        }
        body->ResetColisionImpulses();
        a->TakeDamage();
        a->SolveColisions(result, nullptr, &record, &g_vZero);
    }
    if (!planesReset)
        resetPlanes();
    // Left until every entry is solved and the plane contacts are sure to have been reset.
    for (int32_t i = 0; i < ListCount(m_pActiveObjects); ++i)
        if (cPhysicsObject* object = GetObject(ListSlot(m_pActiveObjects, i)))
            object->ResetLevelFromGround();
    m_nColisions = 0;
    m_pReturnedObjects->ResetList();
    // External objects are registered for one step, and the entries that could refer to them are
    // finished here.
    RemoveExternalObjects();
    unguard;
}
