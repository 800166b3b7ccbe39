#pragma once
// The point-mass models: particles without a shape of their own, stepped by a
// point-mass manager in steps of 0.02 s. cPhysBase is a fixed point: it never
// moves by itself, reads mass 0 and ignores forces; cPhysMov and cPhysModel add
// mass, forces and integration. Every operation of the model table is a virtual
// slot here, in the table's order; the particle-chain body is a cPhysBase too.
// - type flags name the class (1 fixed point, 4 particle, 8 oriented particle,
//   2 chain body, 32 cloth) and are what a record stores to make the model again;
// - the record of a fixed point is its type flags and its position: 16 bytes.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"
#include "engine/physics/PhysSerializable.h"

class cCollModel;
class cPhysMan;
struct tRecordIn;
struct tRecordOut;

// A force in newtons on the world axes and the world point where it acts.
struct tPhysForce
{
    tVect3 m_vForce;
    tVect3 m_vPoint;
};

// A point of a contact plane the particle is to be brought to, and the plane's
// unit normal, pointing out of the obstacle.
struct tPhysContact
{
    tVect3 m_vPoint;
    tVect3 m_vNormal;
};

enum ePhysModelType : uint32_t
{
    PHYS_MODEL_BASE = 1,
    PHYS_MODEL_COMPLEX = 2,
    PHYS_MODEL_MOV = 4,
    PHYS_MODEL_MODEL = 8,
    PHYS_MODEL_COMPLEX2 = 16,
    PHYS_MODEL_CLOTH = 32,
};

// A particle with no contact keeps this share of its last displacement; one in contact keeps 0.2.
inline constexpr float PHYS_DEFAULT_DAMPING = 0.99f;
// At or below this mass a particle is not accelerated by forces.
inline constexpr float PHYS_MIN_MASS = 0.0001f;

class cPhysBase : public cPhysSerializable
{
public:
    // Type flags, position.
    static constexpr int RECORD_BYTES = 4 + 12;

    cPhysBase();
    ~cPhysBase() override = default;
    cPhysBase(const cPhysBase&) = delete;
    cPhysBase& operator=(const cPhysBase&) = delete;

    // MemLoad or MemSave through the slot; 1.
    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void Draw() override {}
    virtual void ComputeForces() {}
    // The pull towards the target point, then the integration method.
    virtual void Integrate(float dt);
    virtual void SolveCollisions() {}
    virtual void EulerIntegrate(float dt) {}
    virtual void VerletIntegrate(float dt) {}
    virtual void SetPosition(const tVect3& position) {}
    virtual void MemSave(cStream* stream);
    // Raises an error when the stream holds less than the record; nothing is read then.
    virtual void MemLoad(cStream* stream);
    virtual void ModifyInstForce(int index, const tPhysForce& force) {}
    virtual void ModifyPermForce(int index, const tPhysForce& force) {}
    virtual void SetOrientation(const float* matrix) {}
    virtual void SetLinearSpeed(const tVect3& speed) {}
    virtual void SetAngularSpeed(const tVect3& speed) {}
    virtual void SetMass(float mass) {}
    virtual tVect3* GetPosition(tVect3* out);
    // Nine floats, row by row.
    virtual float* GetOrientation(float* out);
    virtual tVect3* GetLinearSpeed(tVect3* out);
    virtual tVect3* GetAngularSpeed(tVect3* out);
    virtual float GetMass() { return 0.0f; }
    virtual void ResetContacts() { m_lContacts.Reset(); }
    virtual void Dump() {}
    // Index of the new force, -1 when the model takes none.
    virtual int AddInstForce(const tPhysForce& force) { return -1; }
    virtual void AddImpulse(tVect3 impulse) {}
    // The point is not owned; null stops the pull.
    virtual void SetTargetPoint(const tVect3* target) { m_pTarget = target; }
    virtual void SetDamping(float damping) { m_fDamping = damping; }
    virtual float GetDamping() { return m_fDamping; }

    // What the manager and the bridge keep in the model.
    uint32_t GetTypeFlags() const { return m_dwTypeFlags; }
    cPhysMan* GetOwner() const { return m_pOwner; }
    void SetOwner(cPhysMan* owner) { m_pOwner = owner; }
    int32_t IsListed() const { return m_bListed; }
    const tVect3& GetPrevPosition() const { return m_vPrevPosition; }
    void SetPrevPosition(const tVect3& position) { m_vPrevPosition = position; }
    cCollModel* GetCollModel() const { return m_pCollModel; }
    void SetCollModel(cCollModel* model) { m_pCollModel = model; }
    // The contacts the bridge hands over after each test of the collision model.
    int GetContactCount() const { return m_lContacts.GetCount(); }
    const tPhysContact& GetContact(int index) const { return *m_lContacts.GetAt(index); }
    void AddContact(const tPhysContact& contact) { m_lContacts.Add(contact); }
    int32_t GetWeightForceIdx() const { return m_nWeightForceIdx; }

protected:
    // The fields of the fixed point's record, for the records built on it.
    void PutBase(tRecordOut& out) const;
    void TakeBase(tRecordIn& in);

    tVect3 m_vPosition;
    tVect3 m_vPrevPosition;
    cPhysMan* m_pOwner;
    int32_t m_bListed;
    int32_t m_nWeightForceIdx;
    uint32_t m_dwTypeFlags;
    cCollModel* m_pCollModel;
    cList<tPhysContact> m_lContacts;
    const tVect3* m_pTarget;
    void (cPhysBase::*m_pfnIntegrate)(float dt);
    float m_fDamping;
};
