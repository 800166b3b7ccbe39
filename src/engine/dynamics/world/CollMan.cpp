/*
 * Keeps a linked list of collision geometries, which it owns, saves and loads, and turns their
 * overlaps into contacts in a pool supplied by the caller. A test run takes every geometry's
 * bound, sweeps the bounds along x for overlapping pairs, filters those pairs by bits, joints and
 * disabled bodies, and runs the exact test for what is left. Each geometry whose body is not
 * disabled is then tried against the ground plane and the level. The scratch arrays and sweep
 * order are members, so one manager can do only one run at a time. A geometry made of several
 * others keeps them in a nested list and joins their bounds into one.
 */
#include "engine/dynamics/world/CollMan.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/debug/DebugSystem.h"
#include "engine/dynamics/PhysBridge.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorld.h"
#include "engine/dynamics/world/SaveBlock.h"

using namespace physblock;

namespace {

// Category of one against the collide bits of the other, either way.
bool BitsMeet(const cCollGeom* a, const cCollGeom* b)
{
    // One direction is enough: category 1 with collide bits 2 meets category 2 with collide bits
    // 0.
    return (a->m_dwCategory & b->m_dwCollide) || (b->m_dwCategory & a->m_dwCollide);
}

bool Disabled(const cPhysObject* body)
{
    // A geometry without a body does not count as disabled, so a disabled body is still tested
    // against static geometry.
    return body && (body->m_dwFlags & PHYS_BODY_DISABLED);
}

// Strictly overlapping on every axis: bounds that touch do not meet.
bool BoundsOverlap(const tAABB& a, const tAABB& b)
{
    // Any comparison with a NaN is false, so a bound with a NaN on any axis overlaps nothing.
    return a.max.x > b.min.x && a.min.x < b.max.x && a.max.y > b.min.y && a.min.y < b.max.y && a.max.z > b.min.z
        && a.min.z < b.max.z;
}

void NegateNormal(tPhysContactGeom& c)
{
    for (float& f : c.m_vNormal)
        f = -f;
}

// The test of a for b's kind as (a, b), else b's for a's kind as (b, a).
tCollideFn FindTest(cCollGeom*& a, cCollGeom*& b, bool& exchanged)
{
    // The pointers are swapped in the caller's own variables. Callers pass copies, because they
    // still need the original order for the bodies.
    exchanged = false;
    if (tCollideFn fn = a->GetColliderFn(b->m_nType))
        return fn;
    if (tCollideFn fn = b->GetColliderFn(a->m_nType)) {
        std::swap(a, b);
        exchanged = true;
        return fn;
    }
    return nullptr;
}

} // namespace

cCollMan::cCollMan() = default;

cCollMan::~cCollMan()
{
    // Every geometry still listed is deleted, so one that is to outlive the manager has to be
    // removed first. The next pointer is read before the delete frees it.
    for (cCollGeom* geom = m_pGeoms; geom;) {
        cCollGeom* next = geom->m_pNext;
        delete geom;
        geom = next;
    }
}

int32_t cCollMan::AddGeom(cCollGeom* geom)
{
    if (!geom)
        return -1;
    // Leaving the old list first also covers adding a geometry twice to the same manager, which
    // would otherwise link it to itself or cut the list.
    if (geom->m_pOwner)
        geom->m_pOwner->RemoveGeom(geom);
    // New geometries go to the head: adding A, B, C gives the list C, B, A. Save writes from the
    // head and Load adds at the head again, so a list loaded into an empty manager runs the other
    // way round.
    geom->m_pNext = m_pGeoms;
    m_pGeoms = geom;
    geom->m_nId = m_nNextId++;
    geom->m_pOwner = this;
    // Returns the count before this geometry, so the first one added gets 0. That is not the id,
    // which comes from a counter that removal does not lower.
    return m_nGeoms++;
}

void cCollMan::RemoveGeom(cCollGeom* geom)
{
    if (!geom)
        return;
    // Walks the links rather than the geometries, so the head needs no case of its own.
    for (cCollGeom** link = &m_pGeoms; *link; link = &(*link)->m_pNext) {
        if (*link == geom) {
            *link = geom->m_pNext;
            geom->m_pNext = nullptr;
            m_nGeoms--;
            return;
        }
    }
    // Reached when the geometry is not in this list; the count is left alone.
    geom->m_pNext = nullptr;
}

cCollGeom* cCollMan::FindGeomId(int32_t id) const
{
    for (cCollGeom* geom = m_pGeoms; geom; geom = geom->m_pNext)
        if (geom->m_nId == id)
            return geom;
    return nullptr;
}

void cCollMan::Clean()
{
    while (cCollGeom* geom = m_pGeoms) {
        RemoveGeom(geom);
        delete geom;
    }
}

int32_t cCollMan::AreBodiesJoined(const cPhysObject* a, const cPhysObject* b)
{
    return cPhysWorld::AreBodiesJoined(a, b);
}

// Makes a geometry that the manager owns from the start; the returned pointer is for use, not for
// deleting.
template <class tGeom>
tGeom* cCollMan::Made()
{
    auto* geom = new tGeom;
    AddGeom(geom);
    return geom;
}

cCollBox* cCollMan::CreateCollBox()
{
    return Made<cCollBox>();
}

cCollSphere* cCollMan::CreateCollSphere()
{
    return Made<cCollSphere>();
}

cCollCylinder* cCollMan::CreateCollCylinder()
{
    return Made<cCollCylinder>();
}

cCollTxGeom* cCollMan::CreateCollTransform()
{
    return Made<cCollTxGeom>();
}

// With add nonzero the manager owns the result. With zero the geometry has no place in the list
// and belongs to the caller. Any kind other than these three gives null, which Load takes as the
// end of the list.
cCollGeom* cCollMan::CreateCollGeom(int32_t kind, int32_t add)
{
    switch (kind) {
    case COLL_GEOM_BOX: return add ? CreateCollBox() : new cCollBox;
    case COLL_GEOM_SPHERE: return add ? CreateCollSphere() : new cCollSphere;
    case COLL_GEOM_CYLINDER: return add ? CreateCollCylinder() : new cCollCylinder;
    default: return nullptr;
    }
}

int32_t cCollMan::Save(cStream* stream)
{
    PutWord(stream, uint32_t(m_nGeoms));
    // Counts the bytes written: 4 for the count, then 4 for each kind plus its block. Two blocks
    // of 40 and 60 bytes give 4 + 44 + 64 = 112.
    int32_t bytes = 4;
    for (cCollGeom* geom = m_pGeoms; geom; geom = geom->m_pNext) {
        PutWord(stream, uint32_t(geom->m_nType));
        bytes += 4 + geom->Save(stream);
    }
    return bytes;
}

int32_t cCollMan::Load(cStream* stream)
{
    guard(cCollMan::Load);
    // If the count cannot be read, the fallback turns into -1 and the loop does not run.
    const int32_t count = int32_t(GetWord(stream, 0xFFFFFFFFu));
    int32_t bytes = 4;
    // CreateCollGeom raises m_nGeoms through AddGeom, which moves the loop on. Geometries already
    // held count too, so the list must be empty at the start for every saved one to be read.
    while (m_nGeoms < count) {
        // A kind that cannot be made has a block that cannot be skipped, and a
        // stream that ended gives none: either ends the list.
        const int32_t kind = int32_t(GetWord(stream, 0xFFFFFFFFu));
        cCollGeom* geom = CreateCollGeom(kind, 1);
        if (!geom) {
            Printf(CH_PHYS, "cCollMan::Load: geometry kind %d cannot be made, %d of %d loaded\n", kind, m_nGeoms,
                   count);
            break;
        }
        bytes += 4 + geom->Load(stream);
    }
    return bytes;
    unguard;
}

// The result is in the pool and *count; the return value is 0 in every case. *count is not reset,
// so new contacts follow those it already counts.
int32_t cCollMan::Test(cPhysJointContact** pool, int32_t* count, int32_t capacity)
{
    if (g_pCollMan)
        g_pCollMan->TestAll(pool, count, capacity);
    return 0;
}

void cCollMan::TestPair(cCollGeom* a, cCollGeom* b, cPhysJointContact** pool, int32_t* count, int32_t capacity)
{
    cCollGeom* first = a;
    cCollGeom* second = b;
    bool exchanged = false;
    const tCollideFn fn = FindTest(first, second, exchanged);
    if (!fn)
        return;
    // Goes in as the room available and comes back holding the number found, which is read through
    // ContactCapacity.
    uint32_t found = PAIR_CONTACTS;
    // The stride is that of a whole joint, so each contact lands in the m_Contact of the next
    // scratch element.
    const auto stride = int32_t(sizeof(cPhysJointContact));
    if (!fn(first, second, &m_aScratch[0].m_Contact, stride, &found))
        return;
    // A test run in the given order on two different kinds has its normal turned; an exchanged
    // test or two of the same kind keep it. A normal (0, 1, 0) from a direct box and sphere test
    // becomes (0, -1, 0), and turns back to (0, 1, 0) if the first geometry has no body.
    const bool negate = !exchanged && a->m_nType != b->m_nType;
    for (int32_t i = 0; i < ContactCapacity(found) && i < PAIR_CONTACTS && *count < capacity; i++) {
        tPhysContactGeom c = m_aScratch[i].m_Contact;
        c.m_pBody1 = a->m_pBody;
        c.m_pBody2 = b->m_pBody;
        if (negate)
            NegateNormal(c);
        // The joints read body 1: a static first geometry hands it the second's
        // body, the normal turned with the pair.
        if (!c.m_pBody1 && c.m_pBody2) {
            std::swap(c.m_pBody1, c.m_pBody2);
            NegateNormal(c);
        }
        // The pool holds pointers to joints that already exist, and only their contact is
        // overwritten.
        pool[(*count)++]->m_Contact = c;
    }
}

void cCollMan::TestStatic(cCollGeom* a, cPhysJointContact** pool, int32_t* count, int32_t capacity)
{
    if (a->m_dwCollide & 0xF0000000u) {
        // The ground is the plane y = 0 facing up, made on the stack for this one test and never
        // put in the list.
        cCollPlane ground(0.0f, 1.0f, 0.0f, 0.0f);
        cCollGeom* first = a;
        cCollGeom* second = &ground;
        bool exchanged = false;
        if (const tCollideFn fn = FindTest(first, second, exchanged)) {
            uint32_t found = PAIR_CONTACTS;
            if (fn(first, second, &m_aScratch[0].m_Contact, int32_t(sizeof(cPhysJointContact)), &found)) {
                for (int32_t i = 0; i < ContactCapacity(found) && i < PAIR_CONTACTS && *count < capacity; i++) {
                    tPhysContactGeom c = m_aScratch[i].m_Contact;
                    c.m_pBody1 = a->m_pBody;
                    c.m_pBody2 = nullptr;
                    pool[(*count)++]->m_Contact = c;
                }
            }
        }
    }
    if (a->m_dwCollide & 1u) {
        // The returned bound is not used; the call is there to have a's stored bound ready for
        // TestWorld.
        a->GetBound();
        uint32_t found = LEVEL_CONTACTS;
        // Unlike the pair tests, the number of contacts is the return value, and the stride is
        // that of a bare contact because this scratch array holds no joints.
        const int32_t n = a->TestWorld(m_aLevelScratch, int32_t(sizeof(tPhysContactGeom)), &m_LevelData, &found);
        for (int32_t i = 0; i < n && i < LEVEL_CONTACTS && *count < capacity; i++) {
            tPhysContactGeom c = m_aLevelScratch[i];
            c.m_pBody1 = a->m_pBody;
            c.m_pBody2 = nullptr;
            pool[(*count)++]->m_Contact = c;
            // The callback is given the scratch entry, after the copy went to the pool, so what it
            // changes there does not reach the pool. It runs only for contacts that found room.
            if (a->m_pContactCallback)
                a->m_pContactCallback(a->m_pCallbackData, &m_aLevelScratch[i]);
        }
    }
}

void cCollMan::FindOverlaps()
{
    // Swept along x: a pair overlaps only where the later low x is below the
    // earlier high x, and every pair found so is checked whole. A bound with a NaN
    // along x meets nothing. The order of the last step is sorted again by
    // insertion: bodies move little in a step.
    const auto before = [&](int32_t a, int32_t b) {
        const float lowA = m_Bounds[size_t(a)].min.x, lowB = m_Bounds[size_t(b)].min.x;
        // Equal low x values are ordered by list position, so the order is the same on every run.
        return lowA < lowB || (lowA == lowB && a < b);
    };
    const size_t n = m_Bounds.size();
    // A changed count starts again from list order. If the count is the same but the geometries
    // differ, the old order is still a valid permutation and only costs more moves.
    if (m_Sweep.size() != n) {
        m_Sweep.resize(n);
        for (size_t i = 0; i < n; i++)
            m_Sweep[i] = int32_t(i);
    }
    size_t swept = 0;
    for (size_t k = 0; k < n; k++) {
        const int32_t i = m_Sweep[k];
        const tAABB& bound = m_Bounds[size_t(i)];
        // A NaN would make the comparisons inconsistent and spoil the sort for the others.
        if (std::isnan(bound.min.x) || std::isnan(bound.max.x))
            continue;
        // Sorts in place: swept never passes k, so no entry is overwritten before it is read. With
        // lows 1, 4, 6 in place, a low of 3 moves 6 and 4 up and takes index 1.
        size_t at = swept++;
        for (; at > 0 && before(i, m_Sweep[at - 1]); at--)
            m_Sweep[at] = m_Sweep[at - 1];
        m_Sweep[at] = i;
    }
    // The positions left out go after the swept ones, so the next step still
    // starts from every position.
    if (swept < n) {
        // Skipping entries leaves stale copies behind. From 2, 0, 1 with position 0 left out, the
        // array holds 2, 1, 1; the marks show that 0 is missing and the last place gets it.
        std::vector<bool> in(n, false);
        for (size_t k = 0; k < swept; k++)
            in[size_t(m_Sweep[k])] = true;
        size_t at = swept;
        for (size_t i = 0; i < n; i++)
            if (!in[i])
                m_Sweep[at++] = int32_t(i);
    }

    // Found by the earlier of each pair in x, then put in list order: counted by
    // the first position, each first position's pairs sorted by the second.
    m_Overlaps.clear();
    m_OverlapStart.assign(n + 1, 0);
    m_Found.clear();
    for (size_t k = 0; k < swept; k++) {
        const int32_t a = m_Sweep[k];
        const tAABB& boundA = m_Bounds[size_t(a)];
        for (size_t m = k + 1; m < swept; m++) {
            const int32_t b = m_Sweep[m];
            // The low x values only rise from here, so no later bound can overlap this one either.
            if (!(m_Bounds[size_t(b)].min.x < boundA.max.x))
                break;
            if (BoundsOverlap(boundA, m_Bounds[size_t(b)])) {
                m_Found.emplace_back(std::min(a, b), std::max(a, b));
                m_OverlapStart[size_t(std::min(a, b)) + 1]++;
            }
        }
    }
    // Counts become start offsets. Pairs (0,2), (0,1), (2,3) among four geometries give 0, 2, 0,
    // 1, 0 and then 0, 2, 2, 3, 3: the pairs of 0 fill places 0 and 1, the pair of 2 fills place
    // 2.
    for (size_t i = 0; i < n; i++)
        m_OverlapStart[i + 1] += m_OverlapStart[i];
    m_Overlaps.resize(m_Found.size());
    // A second copy serves as the write positions, since the sort below still needs the starts
    // unchanged.
    m_OverlapFill.assign(m_OverlapStart.begin(), m_OverlapStart.end() - 1);
    for (const auto& pair : m_Found)
        m_Overlaps[size_t(m_OverlapFill[size_t(pair.first)]++)] = pair;
    for (size_t i = 0; i < n; i++)
        std::sort(m_Overlaps.begin() + m_OverlapStart[i], m_Overlaps.begin() + m_OverlapStart[i + 1]);
}

void cCollMan::TestAll(cPhysJointContact** pool, int32_t* count, int32_t capacity)
{
    guard(cCollMan::Test);
    try {
        // Clears the mark on every listed geometry so that no bound from an earlier step is taken
        // for a current one.
        for (cCollGeom* geom = m_pGeoms; geom; geom = geom->m_pNext)
            geom->m_dwFlags &= ~uint32_t(COLL_GEOM_BOUND_VALID);
        // Every bound once, the pairs whose bounds overlap found at once, then
        // those pairs in list order: most pairs are far apart, and the filters
        // are pure.
        m_Listed.clear();
        m_Bounds.clear();
        for (cCollGeom* geom = m_pGeoms; geom; geom = geom->m_pNext) {
            // Both arrays are filled together: a position in one names the same geometry in the
            // other, and the sweep and pairs use these positions.
            m_Listed.push_back(geom);
            m_Bounds.push_back(geom->GetBound());
        }
        FindOverlaps();
        const size_t n = m_Listed.size();
        // Runs through the pairs once over the whole loop. This works because they are sorted by
        // their first position, the same order as i.
        size_t next = 0;
        for (size_t i = 0; i < n; i++) {
            cCollGeom* a = m_Listed[i];
            for (; next < m_Overlaps.size() && size_t(m_Overlaps[next].first) == i; next++) {
                // A full pool skips the test but not the step, so next still moves past all of
                // this geometry's pairs.
                if (*count >= capacity)
                    continue;
                cCollGeom* b = m_Listed[size_t(m_Overlaps[next].second)];
                if (!BitsMeet(a, b) || AreBodiesJoined(a->m_pBody, b->m_pBody))
                    continue;
                // One body that is not disabled is enough for the pair to be tested.
                if (Disabled(a->m_pBody) && Disabled(b->m_pBody))
                    continue;
                TestPair(a, b, pool, count, capacity);
            }
            if (!Disabled(a->m_pBody))
                TestStatic(a, pool, count, capacity);
        }
    } catch (...) {
        // Reports how far the count had got, then passes the exception on.
        Printf(CH_SYSTEM, "Total number of contacts = %d\n", *count);
        throw;
    }
    unguard;
}

cCollComplex::cCollComplex()
{
    m_nType = COLL_GEOM_COMPLEX;
}

int cCollComplex::Load(cStream* stream)
{
    // The members are stored as a nested list in the same format, with a count and kinds of their
    // own.
    return m_Members.Load(stream);
}

int cCollComplex::Save(cStream* stream)
{
    return m_Members.Save(stream);
}

const tAABB& cCollComplex::GetBound()
{
    // Built anew at each call: the members only widen what ResetBound leaves, and with no members
    // that value is returned as it is.
    ResetBound();
    for (cCollGeom* geom = m_Members.m_pGeoms; geom; geom = geom->m_pNext) {
        const tAABB& b = geom->GetBound();
        m_Bound.min = tVect3(std::min(m_Bound.min.x, b.min.x), std::min(m_Bound.min.y, b.min.y),
                             std::min(m_Bound.min.z, b.min.z));
        m_Bound.max = tVect3(std::max(m_Bound.max.x, b.max.x), std::max(m_Bound.max.y, b.max.y),
                             std::max(m_Bound.max.z, b.max.z));
    }
    return m_Bound;
}
