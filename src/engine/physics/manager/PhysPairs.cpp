#include "engine/physics/manager/PhysPairs.h"

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"
#include "engine/physics/body/PhysObj.h"
#include "engine/physics/manager/PhysBoxBsp.h"
#include "engine/physics/manager/PhysColModel.h"
#include "engine/physics/manager/PhysManager.h"
#include "engine/physics/narrow/PairTests.h"

namespace {

constexpr float SPEED_MARGIN = 0.04f;
constexpr uint32_t BSPFLAG_WHOLE_BOX = 0x1;
constexpr uint32_t BSPFLAG_BRUSHES = 0x2;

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

// The side of a pair: its object, its whole box, its entity's bounds and, for a compound
// object, its collision model.
struct tPairSide
{
    cPhysicsObject* m_pObject = nullptr;
    bool m_bHasBox = false;
    tOOBB m_Box;
    tVect3 m_vRef;  // the body's previous position
    tAABB m_Bounds;
    cModel* m_pModel = nullptr;
    tPhysColModel m_Shape;
    uint32_t m_dwFlags = 0;
};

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

tPairSide MakeSide(cPhysManager* manager, cPhysicsObject* object, const tAABB& bounds)
{
    tPairSide side;
    side.m_pObject = object;
    side.m_bHasBox = WholeBox(manager, object, &side.m_Box);
    side.m_vRef = object->m_pBody->m_pOldState->m_vPosition;
    side.m_Bounds = bounds;
    side.m_dwFlags = object->m_dwTestFlags;
    side.m_pModel = manager->GetColModel(object->m_pBody->m_nObjIndex);
    if (!GetColModelShape(side.m_pModel, &side.m_Shape)) {
        side.m_pModel = nullptr;
        side.m_Shape.m_nBrushes = 0;
    }
    return side;
}

// The side's brushes that take part and reach the bounds, each placed with the body and
// its reference point placed with the body's previous state.
template <typename Visit>
void ForBrushes(const tPairSide& side, const tAABB& bounds, Visit visit)
{
    const cPhysObj* const body = side.m_pObject->m_pBody;
    for (int32_t i = 0; i < side.m_Shape.m_nBrushes; ++i) {
        tBrushBox brush;
        if (!GetColModelBrush(side.m_pModel, i, &brush) || (brush.m_bFlags & BRUSHBOX_NO_COLLISION) ||
            !Overlap(brush.m_Bounds, bounds))
            continue;
        tOOBB box;
        PlaceBrushBox(brush, body->m_vPosition, body->m_mBasis, &box);
        const tVect3 turned = TurnByMatrix(brush.m_vCentre, body->m_pOldState->m_mBasis);
        const tVect3& old = body->m_pOldState->m_vPosition;
        const tVect3 ref(old.x + turned.x, old.y + turned.y, old.z + turned.z);
        visit(box, ref, brush.m_Bounds);
    }
}

// The box tests of a pair with a compound side. A is the active object, the first shape of
// every test; vehicles take part by their whole box.
class cPairTest
{
public:
    cPairTest(cPhysManager* manager, const tPairSide& a, const tPairSide& b) : m_pManager(manager), m_A(a), m_B(b) {}

    void CompoundPair()
    {
        if (m_A.m_dwFlags & BSPFLAG_BRUSHES) {
            ForBrushes(m_A, m_B.m_Shape.m_Bounds, [&](tOOBB& box, const tVect3& ref, const tAABB& bounds) {
                tColisionData coarse{};
                if (m_B.m_bHasBox && Test(&box, ref, &m_B.m_Box, m_B.m_vRef, &coarse))
                    Refine(&box, ref, bounds, &coarse);
            });
        } else if ((m_A.m_dwFlags & BSPFLAG_WHOLE_BOX) && m_A.m_bHasBox && m_B.m_bHasBox) {
            tOOBB box = m_A.m_Box;
            if (Test(&box, m_A.m_vRef, &m_B.m_Box, m_B.m_vRef, Current()))
                Refine(&box, m_A.m_vRef, m_A.m_Shape.m_Bounds, Current());
        }
    }

    void CompoundAgainstPlain()
    {
        if (!m_B.m_bHasBox)
            return;
        if (m_A.m_dwFlags & BSPFLAG_BRUSHES) {
            ForBrushes(m_A, m_B.m_Bounds, [&](tOOBB& box, const tVect3& ref, const tAABB&) {
                if (Test(&box, ref, &m_B.m_Box, m_B.m_vRef, Current()))
                    Record();
            });
        } else if ((m_A.m_dwFlags & BSPFLAG_WHOLE_BOX) && m_A.m_bHasBox) {
            if (Test(&m_A.m_Box, m_A.m_vRef, &m_B.m_Box, m_B.m_vRef, Current()))
                Record();
        }
    }

    // The widened bounds have already passed.
    void PlainAgainstCompound(float marginA, float marginB)
    {
        if (!m_A.m_bHasBox)
            return;
        if (m_B.m_dwFlags & BSPFLAG_BRUSHES) {
            ForBrushes(m_B, m_A.m_Bounds, [&](tOOBB& box, const tVect3& ref, const tAABB&) {
                if (Test(&m_A.m_Box, m_A.m_vRef, &box, ref, Current()))
                    Record();
            });
        } else if ((m_B.m_dwFlags & BSPFLAG_WHOLE_BOX) && m_B.m_bHasBox) {
            // Fast objects are fattened by the way they go in a step.
            tOOBB boxA = m_A.m_Box;
            tOOBB boxB = m_B.m_Box;
            boxA.m_vExtents = tVect3(std::max(boxA.m_vExtents.x, marginA), std::max(boxA.m_vExtents.y, marginA),
                                     std::max(boxA.m_vExtents.z, marginA));
            boxB.m_vExtents = tVect3(std::max(boxB.m_vExtents.x, marginB), std::max(boxB.m_vExtents.y, marginB),
                                     std::max(boxB.m_vExtents.z, marginB));
            if (Test(&boxA, m_A.m_vRef, &boxB, m_B.m_vRef, Current()))
                Record();
        }
    }

private:
    tColisionData* Current() { return &m_pManager->m_CurColision; }

    static bool Test(tOOBB* first, const tVect3& firstRef, tOOBB* second, const tVect3& secondRef,
                     tColisionData* contact)
    {
        contact->m_nPointCount = 0;  // the brush boxes meet at one point
        return BoxVsBox(first, second, &firstRef, &secondRef, contact, 0) != 0;
    }

    void Record(tColisionData* contact) { m_pManager->AddPhysManagerColisionData(m_A.m_pObject, m_B.m_pObject, contact, 0); }
    void Record() { Record(Current()); }

    // A's shape that met B's whole box, against B's brushes; B without brushes keeps the coarse contact.
    void Refine(tOOBB* shape, const tVect3& ref, const tAABB& shapeBounds, tColisionData* coarse)
    {
        if (m_B.m_dwFlags & BSPFLAG_BRUSHES) {
            ForBrushes(m_B, shapeBounds, [&](tOOBB& box, const tVect3& brushRef, const tAABB&) {
                if (Test(shape, ref, &box, brushRef, Current()))
                    Record();
            });
        } else if (m_B.m_dwFlags & BSPFLAG_WHOLE_BOX) {
            Record(coarse);
        }
    }

    cPhysManager* m_pManager;
    tPairSide m_A;
    tPairSide m_B;
};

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
        const float marginA = Margin(a);
        for (const tPhysLeafPartner& met : partners) {
            cPhysicsObject* const b = met.m_pObject;
            if (!b || b == a || !b->m_pBody || !b->m_pPhysManager)
                continue;
            // Both filters are pure: the cheap bounds first. Widening only grows the bounds,
            // so bounds that overlap as they are need no widening.
            const bool overlap = Overlap(met.m_OwnBounds, met.m_Bounds);
            if ((!overlap && !Overlap(Widened(met.m_OwnBounds, marginA), Widened(met.m_Bounds, Margin(b)))) ||
                !manager->StillTestColision(a, b))
                continue;
            if (!IsCompound(a) && !IsCompound(b)) {
                int32_t swapped = 0;
                if (overlap && manager->TestColision(a, b, &swapped))
                    manager->AddPhysManagerColisionData(a, b, &manager->m_CurColision, swapped);
                continue;
            }
            if (TestedAlready(a, b))
                continue;
            a->m_pPairedList->m_pList->AddObject2List(b);
            cPairTest test(manager, MakeSide(manager, a, met.m_OwnBounds), MakeSide(manager, b, met.m_Bounds));
            if (IsCompound(a) && IsCompound(b))
                test.CompoundPair();
            else if (IsCompound(a))
                test.CompoundAgainstPlain();
            else
                test.PlainAgainstCompound(marginA, Margin(b));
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
