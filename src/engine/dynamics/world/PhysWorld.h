#pragma once
// The rigid-body world:
// - two doubly linked lists, bodies and joints, each headed by the object added
//   last; every object added gets the next id of the world's running counter;
// - a pool of contact joints the collision callback fills every step; the filled
//   ones join the joint list until the next collision test takes them out;
// - a step: the collision test, then the whole world as one group in ten equal
//   sub-steps, each joint solving its own few rows against its own bodies;
// - a 44-byte save block, then a record per body and per joint.
// The step's scratch lives in the world and grows only where objects and the pool
// are added, so a warm Update allocates nothing.

#include <cstdint>
#include <vector>

class cPhysicsBase;
class cPhysJoint;
class cPhysJointContact;
class cPhysObject;
class cStream;
struct tPhysJointExtInfo;
struct tPhysJointInfo;

// Fills the first *count entries of the pool (at most capacity) with this step's
// contacts; the result is not read.
using tPhysWorldCallback = int32_t (*)(cPhysJointContact** pool, int32_t* count, int32_t capacity);

class cPhysWorld
{
public:
    static constexpr int32_t SAVE_BYTES = 44;
    static constexpr int32_t CONTACT_CAPACITY = 256;
    static constexpr int32_t ITERATIONS = 10;
    // The most rows one joint may hand the step.
    static constexpr int32_t MAX_JOINT_ROWS = 6;
    // The most rows an island solves as one system; a larger one takes the fast step.
    static constexpr int32_t MAX_LCP_ROWS = 128;

    cPhysWorld();
    // The bodies and joints still in the lists are neither removed nor deleted.
    virtual ~cPhysWorld();
    cPhysWorld(const cPhysWorld&) = delete;
    cPhysWorld& operator=(const cPhysWorld&) = delete;

    virtual int32_t Load(cStream* stream);
    virtual int32_t Save(cStream* stream);

    void InitContactList();
    void ClearContactList();

    // Type word bit value 4 gives a bone body, else bit value 2 a plain one.
    cPhysObject* CreatePhysBody(int32_t type);
    // Types 1 to 7; added when add is not 0.
    cPhysJoint* CreatePhysJoint(int32_t type, int32_t add);

    void AddObject(cPhysObject* body);
    // 0, and the joint stays out, when it asks for more rows than a joint may have.
    int32_t AddJoint(cPhysJoint* joint);
    int32_t RemoveObject(cPhysObject* body);
    int32_t RemoveJoint(cPhysJoint* joint);
    cPhysicsBase* FindObject(int32_t id);
    // The same body, or a joint between them; a null body is never joined.
    static int32_t AreBodiesJoined(const cPhysObject* a, const cPhysObject* b);
    // Removes and deletes every joint and body; the pool stays.
    void Clear();
    void Dump();

    // One step of that length in seconds.
    void Update(float step);
    void TestCollisions();
    void FormGroupsFast(float step);
    void ProcessGroupFast(cPhysObject** bodies, int32_t nb, cPhysJoint** joints, int32_t nj, float step, int32_t iterations);
    // The world island by island, each stepped as one bounded system (ProcessGroup).
    // Update does not use it. A disabled body reached through a joint is stepped and
    // enabled; one that starts no island stays as it is.
    void FormGroups(float step);
    // One island: every active joint's rows in one system, unbounded joints first, solved
    // exactly; a step under 0.0001 s changes nothing.
    void ProcessGroup(cPhysObject** bodies, int32_t nb, cPhysJoint** joints, int32_t nj, float step);
    // The bounded system of LCP.h, its working arrays the world's own; n at most
    // MAX_LCP_ROWS once the world holds joints for them, as the island step keeps it.
    void SolveLCP(int32_t n, float* A, float* x, float* b, float* w, int32_t nub, float* lo, float* hi,
                  int32_t* findex);
    // One joint's rows against its bodies (null when absent), each with its world
    // inverse inertia as three columns of four floats; the forces go to their
    // accumulators. wholeRows: each row's parts were written four floats at once,
    // spare entries 0, as a contact writes them.
    void InternalStep(cPhysObject* body[2], const float* invI[2], const tPhysJointInfo* info,
                      const tPhysJointExtInfo* ext, float h, bool wholeRows = false);

    cPhysicsBase* m_pBodies = nullptr;
    cPhysicsBase* m_pJoints = nullptr;
    int32_t m_nBodies = 0;
    int32_t m_nJoints = 0;
    float m_fCFM = 0.001f;
    float m_fERP = 0.2f;
    float m_vGravity[4] = { 0.0f, -9.81f, 0.0f, 0.0f };
    tPhysWorldCallback m_pfnCollisionCallback = nullptr;
    cPhysJointContact** m_ppContacts = nullptr;
    int32_t m_nContacts = 0;
    int32_t m_nContactCapacity = CONTACT_CAPACITY;
    int32_t m_nReservedA = 2;
    int32_t m_nReservedB = 0;
    int32_t m_nNextId = 0;

private:
    void AddBase(cPhysicsBase* object, cPhysicsBase** head);
    void RemoveBase(cPhysicsBase* object, cPhysicsBase** head);
    void FreeContactList();
    // Room for that many bodies and joints in the step's scratch.
    void Reserve(int32_t bodies, int32_t joints);
    // The joints of at least one row and at most MAX_JOINT_ROWS, in order, into the
    // scratch's group with their counts, each tagged with its place there (the others
    // -1); their number, and the rows in *rows.
    int32_t GatherJoints(cPhysJoint** joints, int32_t nj, int32_t* rows);

    struct tScratch;
    tScratch* m_pScratch;
};
