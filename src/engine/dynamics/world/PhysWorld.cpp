/*
 * Keeps the world's bodies and joints in two linked lists and drives each step over them. Update
 * first runs TestCollisions, which swaps the last step's contacts for new ones, then
 * FormGroupsFast, which copies both lists into scratch arrays and hands them to ProcessGroupFast
 * as a single group. Contacts are taken only once InitContactList has built the pool. Save and
 * Load walk the data in the same order, bodies before joints, because a joint record refers to its
 * bodies by id.
 */
#include "engine/dynamics/world/PhysWorld.h"

#include <algorithm>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/dynamics/joints/PhysJointAngMot.h"
#include "engine/dynamics/joints/PhysJointBS.h"
#include "engine/dynamics/joints/PhysJointCarWheel.h"
#include "engine/dynamics/joints/PhysJointContact.h"
#include "engine/dynamics/joints/PhysJointLinear.h"
#include "engine/dynamics/world/PhysObject.h"
#include "engine/dynamics/world/PhysWorldScratch.h"
#include "engine/dynamics/world/SaveBlock.h"
#include "platform/system/Fpu.h"

namespace {

// The least a saved record takes: a type word and the body's block; the type and
// body ids and the joint base's block.
constexpr int64_t BODY_RECORD_BYTES = 4 + cPhysObject::SAVE_BYTES;
constexpr int64_t JOINT_RECORD_BYTES = 12 + cPhysJoint::SAVE_BYTES;

// A word the stream cannot supply reads as -1; taken as a count, that makes the loops in Load run
// zero times.
int32_t Word(cStream* stream)
{
    return int32_t(physblock::GetWord(stream, 0xFFFFFFFFu));
}

// The id counter starts at 0 and only rises, so -1 in a joint record can stand for an absent body.
int32_t IdOf(const cPhysObject* body)
{
    return body ? body->m_nId : -1;
}

} // namespace

cPhysWorld::cPhysWorld() : m_pScratch(new tScratch)
{
}

cPhysWorld::~cPhysWorld()
{
    // The filled contacts are linked into the joint list, so they are unlinked before the pool
    // that owns them is deleted.
    ClearContactList();
    FreeContactList();
    delete m_pScratch;
}

// Deletes the whole pool, filled or not, so m_nContactCapacity must still be the value the pool
// was allocated with.
void cPhysWorld::FreeContactList()
{
    if (!m_ppContacts)
        return;
    for (int32_t i = 0; i < m_nContactCapacity; i++)
        delete m_ppContacts[i];
    delete[] m_ppContacts;
    m_ppContacts = nullptr;
}

void cPhysWorld::InitContactList()
{
    guard(cPhysWorld::InitContactList);
    ClearContactList();
    FreeContactList();
    m_ppContacts = new cPhysJointContact*[size_t(m_nContactCapacity)];
    for (int32_t i = 0; i < m_nContactCapacity; i++)
        m_ppContacts[i] = new cPhysJointContact;
    // Room for the present joints and a full pool of contacts together.
    Reserve(m_nBodies, m_nJoints + m_nContactCapacity);
    unguard;
}

// Only unlinks: the contact objects stay in the pool for the next test. An entry that
// TestCollisions left out of the list has no world, and RemoveJoint turns it away.
void cPhysWorld::ClearContactList()
{
    guard(cPhysWorld::ClearContactList);
    if (!m_ppContacts)
        return;
    for (int32_t i = 0; i < m_nContacts; i++)
        RemoveJoint(m_ppContacts[i]);
    m_nContacts = 0;
    unguard;
}

void cPhysWorld::Reserve(int32_t bodies, int32_t joints)
{
    m_pScratch->Reserve(bodies, joints);
}

cPhysObject* cPhysWorld::CreatePhysBody(int32_t type)
{
    guard(cPhysWorld::CreatePhysBody);
    cPhysObject* body;
    // Bit 4 is tested first because a bone's type, 6, also carries bit 2: 6 gives a bone, 2 a
    // plain body, and 1 is refused with null.
    if (type & 4)
        body = new cPhysObjectBone;
    else if (type & 2)
        body = new cPhysObject;
    else {
        Printf(CH_SYSTEM, "Unknown object type: \"%d\"\n", type);
        return nullptr;
    }
    AddObject(body);
    return body;
    unguard;
}

// With add 0 the joint belongs to no world and the caller owns it. A joint that AddJoint refuses
// is deleted here, so the caller gets null for it as for an unknown type.
cPhysJoint* cPhysWorld::CreatePhysJoint(int32_t type, int32_t add)
{
    guard(cPhysWorld::CreatePhysJoint);
    cPhysJoint* joint;
    switch (type) {
    case PHYS_JOINT_CONTACT: joint = new cPhysJointContact; break;
    case PHYS_JOINT_LINEAR: joint = new cPhysJointLinear; break;
    case PHYS_JOINT_BS: joint = new cPhysJointBS; break;
    case PHYS_JOINT_HINGE: joint = new cPhysJointHinge; break;
    case PHYS_JOINT_UNIVERSAL: joint = new cPhysJointUniversal; break;
    case PHYS_JOINT_ANGMOT: joint = new cPhysJointAngMot; break;
    case PHYS_JOINT_CARWHEEL: joint = new cPhysJointCarWheel; break;
    default: return nullptr;
    }
    if (add && !AddJoint(joint)) {
        delete joint;
        return nullptr;
    }
    return joint;
    unguard;
}

// Pushes the object in front of the head. Its own m_pPrev is not written, so it must come in null,
// as RemoveBase leaves it; an object already in a list must not be added again. Each adding gives
// a fresh id, also to a pool contact that returns every step.
void cPhysWorld::AddBase(cPhysicsBase* object, cPhysicsBase** head)
{
    object->m_pNext = *head;
    if (*head)
        (*head)->m_pPrev = object;
    *head = object;
    object->m_pWorld = this;
    object->m_nId = m_nNextId++;
}

void cPhysWorld::RemoveBase(cPhysicsBase* object, cPhysicsBase** head)
{
    if (object->m_pPrev)
        object->m_pPrev->m_pNext = object->m_pNext;
    else if (*head == object)
        *head = object->m_pNext;
    if (object->m_pNext)
        object->m_pNext->m_pPrev = object->m_pPrev;
    // Cleared links and world let the same object be added again, which the contact pool relies
    // on.
    object->m_pNext = object->m_pPrev = nullptr;
    object->m_pWorld = nullptr;
}

void cPhysWorld::AddObject(cPhysObject* body)
{
    guard(cPhysWorld::AddObject);
    AddBase(body, &m_pBodies);
    m_nBodies++;
    Reserve(m_nBodies, 0);
    unguard;
}

int32_t cPhysWorld::AddJoint(cPhysJoint* joint)
{
    guard(cPhysWorld::AddJoint);
    tPhysJointInfo info = { 0, 0 };
    // Asked before linking, so a refused joint leaves the list and count untouched. The scratch
    // holds MAX_JOINT_ROWS rows per joint, and a larger joint would not fit its share.
    joint->GetInfo(&info);
    if (info.m_nRows > MAX_JOINT_ROWS) {
        Printf(CH_PHYS, "cPhysWorld::AddJoint: a joint of type %d asks for %d rows, at most %d fit; not added\n",
               joint->GetType(), info.m_nRows, MAX_JOINT_ROWS);
        return 0;
    }
    AddBase(joint, &m_pJoints);
    m_nJoints++;
    // A pool adds its full capacity: the 10th joint with a pool of 256 reserves room for 266. The
    // 0 for bodies leaves their arrays alone, since Reserve only grows.
    Reserve(0, m_nJoints + (m_ppContacts ? m_nContactCapacity : 0));
    return 1;
    unguard;
}

// Unlinks without deleting, so the caller still has to delete the body, as Clear does. The world
// check keeps m_nBodies right when a body is foreign or already removed.
int32_t cPhysWorld::RemoveObject(cPhysObject* body)
{
    guard(cPhysWorld::RemoveObject);
    if (!body || body->m_pWorld != this)
        return 0;
    RemoveBase(body, &m_pBodies);
    m_nBodies--;
    return 1;
    unguard;
}

int32_t cPhysWorld::RemoveJoint(cPhysJoint* joint)
{
    guard(cPhysWorld::RemoveJoint);
    if (!joint || joint->m_pWorld != this)
        return 0;
    joint->RemoveReferences();
    RemoveBase(joint, &m_pJoints);
    m_nJoints--;
    return 1;
    unguard;
}

// A linear search through the bodies alone. Joints draw ids from the same counter, but a joint's
// id finds nothing here.
cPhysicsBase* cPhysWorld::FindObject(int32_t id)
{
    for (cPhysicsBase* body = m_pBodies; body; body = body->m_pNext)
        if (body->m_nId == id)
            return body;
    return nullptr;
}

int32_t cPhysWorld::AreBodiesJoined(const cPhysObject* a, const cPhysObject* b)
{
    if (!a || !b)
        return 0;
    if (a == b)
        return 1;
    for (const tPhysJointNode* node = a->m_pJointList; node; node = node->m_pNext)
        if (node->m_pBody == b)
            return 1;
    return 0;
}

void cPhysWorld::Clear()
{
    guard(cPhysWorld::Clear);
    // Contacts leave the list first because the pool owns them; the loop below would otherwise
    // delete objects that m_ppContacts still points to. Joints then go before bodies, so that
    // RemoveReferences runs while their bodies still exist.
    ClearContactList();
    while (m_pJoints) {
        auto* joint = static_cast<cPhysJoint*>(m_pJoints);
        RemoveJoint(joint);
        delete joint;
    }
    while (m_pBodies) {
        auto* body = static_cast<cPhysObject*>(m_pBodies);
        RemoveObject(body);
        delete body;
    }
    unguard;
}

void cPhysWorld::Dump()
{
    for (cPhysicsBase* body = m_pBodies; body; body = body->m_pNext)
        body->Dump();
}

void cPhysWorld::Update(float step)
{
    guard(cPhysWorld::Update);
    // Declared ahead of both phases, so the collision callback and the solver run within its
    // lifetime.
    const platform::FpuSinglePrecisionScope single;
    if (m_nBodies > 0) {
        TestCollisions();
        FormGroupsFast(step);
    }
    unguard;
}

void cPhysWorld::TestCollisions()
{
    guard(cPhysWorld::TestCollisions);
    if (!m_pfnCollisionCallback)
        return;
    // Must precede the callback, which overwrites the pool and its count while last step's entries
    // would still be linked.
    ClearContactList();
    if (!m_ppContacts)
        return;
    m_pfnCollisionCallback(m_ppContacts, &m_nContacts, m_nContactCapacity);
    // A callback that reports more than the pool holds is held to the pool.
    m_nContacts = std::clamp(m_nContacts, 0, m_nContactCapacity);
    for (int32_t i = 0; i < m_nContacts; i++) {
        cPhysJointContact* contact = m_ppContacts[i];
        // A contact without any body is not linked but still counts in m_nContacts.
        if (!contact->m_Contact.m_pBody1 && !contact->m_Contact.m_pBody2)
            continue;
        AddJoint(contact);
        contact->SetBodies(contact->m_Contact.m_pBody1, contact->m_Contact.m_pBody2);
        // Set after the callback, so surface values it wrote into the contact are replaced by the
        // defaults.
        contact->m_Surface = PhysDefaultSurface();
    }
    unguard;
}

void cPhysWorld::FormGroupsFast(float step)
{
    guard(cPhysWorld::FormGroupsFast);
    if (m_nBodies <= 0)
        return;
    // Comes before the data() calls, since growing a vector would leave those pointers dangling.
    Reserve(m_nBodies, m_nJoints);
    cPhysObject** bodies = m_pScratch->m_Bodies.data();
    cPhysJoint** joints = m_pScratch->m_Joints.data();
    int32_t nb = 0, nj = 0;
    for (cPhysicsBase* j = m_pJoints; j && nj < m_nJoints; j = j->m_pNext)
        joints[nj++] = static_cast<cPhysJoint*>(j);
    for (cPhysicsBase* b = m_pBodies; b && nb < m_nBodies; b = b->m_pNext)
        bodies[nb++] = static_cast<cPhysObject*>(b);
    ProcessGroupFast(bodies, nb, joints, nj, step, ITERATIONS);
    unguard;
}

int32_t cPhysWorld::Save(cStream* stream)
{
    guard(cPhysWorld::Save);
    using namespace physblock;
    // Six words, two floats and three gravity components make 24 + 8 + 12 = 44 bytes, which is
    // SAVE_BYTES. Load reads them in this order.
    for (int32_t word : { m_nBodies, m_nJoints, m_nContacts, m_nContactCapacity, m_nReservedA, m_nReservedB })
        PutWord(stream, uint32_t(word));
    PutFloat(stream, m_fCFM);
    PutFloat(stream, m_fERP);
    PutFloats(stream, m_vGravity, 3);
    int32_t bytes = SAVE_BYTES;
    // Written from the head, newest first. Load pushes each record in front, so a reloaded list
    // runs in the opposite order.
    for (cPhysicsBase* b = m_pBodies; b; b = b->m_pNext) {
        auto* body = static_cast<cPhysObject*>(b);
        PutWord(stream, body->m_dwType);
        bytes += 4 + body->Save(stream);
    }
    for (cPhysicsBase* j = m_pJoints; j; j = j->m_pNext) {
        auto* joint = static_cast<cPhysJoint*>(j);
        PutWord(stream, uint32_t(joint->GetType()));
        PutWord(stream, uint32_t(IdOf(joint->Body1())));
        PutWord(stream, uint32_t(IdOf(joint->Body2())));
        bytes += 12 + joint->Save(stream);
    }
    return bytes;
    unguard;
}

int32_t cPhysWorld::Load(cStream* stream)
{
    guard(cPhysWorld::Load);
    const int32_t start = stream->GetPos();
    const int32_t bodies = Word(stream);
    const int32_t joints = Word(stream);
    // The saved pool words describe the saving world's pool: this world keeps its
    // own, and none of its entries is filled by the loaded joints.
    Word(stream);
    Word(stream);
    m_nContacts = 0;
    m_nReservedA = Word(stream);
    m_nReservedB = Word(stream);
    physblock::GetFloats(stream, &m_fCFM, 1);
    physblock::GetFloats(stream, &m_fERP, 1);
    physblock::GetFloats(stream, m_vGravity, 3);
    bool whole = true;
    // Counts the world's own bodies, so as many records as were saved are read only if the world
    // starts empty: with 2 present and 5 saved, 3 are read. The joint loop works alike.
    while (m_nBodies < bodies) {
        // Checked before creating, so a truncated stream adds no half-read body and a huge count
        // ends with the data. A body needs at least 4 + 308 = 312 bytes.
        if (StreamBytesLeft(stream) < BODY_RECORD_BYTES) {
            Printf(CH_PHYS, "cPhysWorld::Load: the data ends before body %d of %d\n", m_nBodies + 1, bodies);
            // Joint records can no longer be located, so the joint loop is skipped.
            whole = false;
            break;
        }
        const int32_t type = Word(stream);
        cPhysObject* body = CreatePhysBody(type);
        if (!body) {
            Printf(CH_PHYS, "cPhysWorld::Load: body type %d refused, the rest is not read\n", type);
            return stream->GetPos() - start;
        }
        body->Load(stream);
    }
    while (whole && m_nJoints < joints) {
        if (StreamBytesLeft(stream) < JOINT_RECORD_BYTES) {
            Printf(CH_PHYS, "cPhysWorld::Load: the data ends before joint %d of %d\n", m_nJoints + 1, joints);
            break;
        }
        const int32_t type = Word(stream);
        const int32_t id1 = Word(stream);
        const int32_t id2 = Word(stream);
        cPhysJoint* joint = CreatePhysJoint(type, 1);
        if (!joint) {
            Printf(CH_PHYS, "cPhysWorld::Load: joint type %d refused, the rest is not read\n", type);
            break;
        }
        // The bodies are all in the list by now. An id that matches none of them, such as -1,
        // passes null.
        joint->SetBodies(static_cast<cPhysObject*>(FindObject(id1)), static_cast<cPhysObject*>(FindObject(id2)));
        joint->Load(stream);
    }
    return stream->GetPos() - start;
    unguard;
}
