#include "engine/physics/manager/PhysPairs.h"

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/narrow/PairTests.h"

namespace {

constexpr float SPEED_MARGIN = 0.04f;
constexpr uint32_t BSPFLAG_WHOLE_BOX = 0x1;

float Margin(const cPhysicsObject* object)
{
    return SPEED_MARGIN * VecLength(&object->m_pBody->m_vLinearSpeed);
}

// An axis thinner than the margin grows by it on both faces.
tAABB Widened(const tAABB& bounds, float margin)
{
    tAABB out = bounds;
    for (int k = 0; k < 3; ++k)
        if (out.max[k] - out.min[k] < margin) {
            out.min[k] -= margin;
            out.max[k] += margin;
        }
    return out;
}

bool Overlap(const tAABB& a, const tAABB& b)
{
    for (int k = 0; k < 3; ++k)
        if (!(a.min[k] < b.max[k] && b.min[k] < a.max[k]))
            return false;
    return true;
}

bool IsCompound(const cPhysicsObject* object)
{
    return (object->m_pBody->m_dwFlags & PHYS_HAS_COLMODEL) != 0;
}

// A copy of the object's box record, ready for the box test; false without one.
bool WholeBox(cPhysManager* manager, cPhysicsObject* object, tOOBB* box)
{
    const tGeomObject* record = manager->GetGeomObject(object->m_pBody->m_nObjIndex);
    if (!record || !record->m_pShape || record->m_nType != GEOM_BOX)
        return false;
    *box = *static_cast<const tOOBB*>(record->m_pShape);
    box->m_vExtents = tVect3(std::max(box->m_vExtents.x, 0.0f), std::max(box->m_vExtents.y, 0.0f),
                             std::max(box->m_vExtents.z, 0.0f));
    TransformBox(box);
    return true;
}

// The compound cases by whole boxes; brush boxes and hull boxes are not available here.
void TestCompound(cPhysManager* manager, cPhysicsObject* a, cPhysicsObject* b, const tPhysLeafPartner& met)
{
    tOOBB boxA;
    tOOBB boxB;
    const tVect3& refA = a->m_pBody->m_pNewState->m_vPosition;
    const tVect3& refB = b->m_pBody->m_pNewState->m_vPosition;
    tColisionData* const contact = &manager->m_CurColision;
    if (IsCompound(a)) {
        // The coarse side is A's; B refines only by its whole box.
        if (!(a->m_dwTestFlags & BSPFLAG_WHOLE_BOX))
            return;
        if (IsCompound(b) && !(b->m_dwTestFlags & BSPFLAG_WHOLE_BOX))
            return;
        if (!WholeBox(manager, a, &boxA) || !WholeBox(manager, b, &boxB))
            return;
        if (BoxVsBox(&boxA, &boxB, &refA, &refB, contact, 0))
            manager->AddPhysManagerColisionData(a, b, contact, 0);
        return;
    }
    if (!(b->m_dwTestFlags & BSPFLAG_WHOLE_BOX))
        return;
    if (!Overlap(Widened(met.m_OwnBounds, Margin(a)), Widened(met.m_Bounds, Margin(b))))
        return;
    if (!WholeBox(manager, a, &boxA) || !WholeBox(manager, b, &boxB))
        return;
    const float ma = Margin(a);
    const float mb = Margin(b);
    boxA.m_vExtents = tVect3(std::max(boxA.m_vExtents.x, ma), std::max(boxA.m_vExtents.y, ma),
                             std::max(boxA.m_vExtents.z, ma));
    boxB.m_vExtents = tVect3(std::max(boxB.m_vExtents.x, mb), std::max(boxB.m_vExtents.y, mb),
                             std::max(boxB.m_vExtents.z, mb));
    if (BoxVsBox(&boxA, &boxB, &refA, &refB, contact, 0))
        manager->AddPhysManagerColisionData(a, b, contact, 0);
}

// The manager's list of partners tested this step, in both directions.
bool TestedAlready(cPhysicsObject* a, cPhysicsObject* b)
{
    return a->m_pPairedList->m_pList->IsInList(b) || b->m_pPairedList->m_pList->IsInList(a);
}

} // namespace

void AskBsp(cPhysManager* manager, cPhysBspQuery* level)
{
    guard(AskBsp);
    if (!level)
        return;
    std::vector<tPhysLeafPartner>& partners = manager->m_LeafPartners;
    cPhysList* const active = manager->m_pActiveObjects;
    const int32_t count = active->m_pList->m_iNumObjects;
    for (int32_t i = 0; i < count; ++i) {
        cPhysicsObject* const a = manager->GetObject(active->m_pList->m_piObjects[i]);
        if (!a || !a->m_pEntity)
            continue;
        partners.clear();
        level->LeafPartners(a->m_pEntity, partners);
        for (const tPhysLeafPartner& met : partners) {
            cPhysicsObject* const b = met.m_pObject;
            if (!b || b == a || !b->m_pBody || !b->m_pPhysManager || !manager->StillTestColision(a, b))
                continue;
            if (!Overlap(Widened(met.m_OwnBounds, Margin(a)), Widened(met.m_Bounds, Margin(b))))
                continue;
            if (!IsCompound(a) && !IsCompound(b)) {
                int32_t swapped = 0;
                if (Overlap(met.m_OwnBounds, met.m_Bounds) && manager->TestColision(a, b, &swapped))
                    manager->AddPhysManagerColisionData(a, b, &manager->m_CurColision, swapped);
                continue;
            }
            if (TestedAlready(a, b))
                continue;
            a->m_pPairedList->m_pList->AddObject2List(b);
            TestCompound(manager, a, b, met);
        }
    }
    unguard;
}

void ActivatePhysObjectsInLeaf(cPhysBspQuery* level, int leaf)
{
    if (!level)
        return;
    std::vector<cPhysicsObject*> objects;
    level->LeafObjects(leaf, objects);
    for (cPhysicsObject* object : objects)
        if (object)
            object->ForceActivateObject();
}
