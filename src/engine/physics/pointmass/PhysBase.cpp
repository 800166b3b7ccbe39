/*
 * Gives a point its neutral base behaviour: a position that can be saved, an identity orientation
 * and zero speeds. Integrate first adds a pull towards m_pTarget if one is set, then runs the
 * integrator held in m_pfnIntegrate, which is VerletIntegrate after construction. Load and Save
 * pass through MemLoad and MemSave to TakeBase and PutBase, which must keep the same field order.
 */
#include "engine/physics/pointmass/PhysBase.h"

#include "engine/core/math/Matrix.h"
#include "engine/physics/pointmass/PointMassRecord.h"

// Four bytes of type flags and twelve of position.
static_assert(cPhysBase::RECORD_BYTES == 16, "the fixed point's record");

cPhysBase::cPhysBase()
    : m_vPosition(g_vZero), m_vPrevPosition(g_vZero), m_pOwner(nullptr), m_bListed(1), m_nWeightForceIdx(-1),
      m_dwTypeFlags(PHYS_MODEL_BASE), m_pCollModel(nullptr), m_lContacts(16, 16), m_pTarget(nullptr),
      m_pfnIntegrate(&cPhysBase::VerletIntegrate), m_fDamping(PHYS_DEFAULT_DAMPING)
{
}

int cPhysBase::Load(cStream* stream)
{
    MemLoad(stream);
    return 1;
}

int cPhysBase::Save(cStream* stream)
{
    MemSave(stream);
    return 1;
}

void cPhysBase::Integrate(float dt)
{
    // The impulse is six times the offset between the target and the current position, and is
    // added before the integrator runs.
    if (m_pTarget) {
        tVect3 position, pull;
        GetPosition(&position);
        VecSub(&pull, m_pTarget, &position);
        VecScale(&pull, 6.0f);
        AddImpulse(pull);
    }
    (this->*m_pfnIntegrate)(dt);
}

tVect3* cPhysBase::GetPosition(tVect3* out)
{
    *out = m_vPosition;
    return out;
}

float* cPhysBase::GetOrientation(float* out)
{
    return Mat33Copy(out, g_mIdentity33);
}

tVect3* cPhysBase::GetLinearSpeed(tVect3* out)
{
    *out = g_vZero;
    return out;
}

tVect3* cPhysBase::GetAngularSpeed(tVect3* out)
{
    *out = g_vZero;
    return out;
}

void cPhysBase::PutBase(tRecordOut& out) const
{
    out.U32(m_dwTypeFlags);
    out.Vect(m_vPosition);
}

void cPhysBase::TakeBase(tRecordIn& in)
{
    m_dwTypeFlags = in.U32();
    m_vPosition = in.Vect();
}

void cPhysBase::MemSave(cStream* stream)
{
    SaveRecord<RECORD_BYTES>(stream, [this](tRecordOut& out) { PutBase(out); });
}

void cPhysBase::MemLoad(cStream* stream)
{
    LoadRecord<RECORD_BYTES>(stream, "cPhysBase::MemLoad", [this](tRecordIn& in) { TakeBase(in); });
}
