/*
 * Runs a group of particles as one model of an outer manager. Each phase is passed on to the
 * body's own manager, and ComputeForces has to come first in a step because it refreshes the
 * counts that bound the later loops. The two phases that move particles end in KeepFinite, which
 * either remembers their places or restores the remembered ones. Loading builds the contents in a
 * separate manager and takes them over only when the last field has been read.
 */
#include "engine/physics/pointmass/PhysComplex.h"

#include <cmath>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/StreamIO.h"
#include "engine/physics/pointmass/PointMassRecord.h"

static_assert(cPhysComplex::MIN_RECORD_BYTES == 40, "an empty chain's record");

cPhysComplex::cPhysComplex() : m_pRefModel(nullptr), m_wStopCount(STOP_COUNT), m_fStopTime(STOP_TIME)
{
    m_dwTypeFlags = PHYS_MODEL_COMPLEX;
}

int cPhysComplex::Load(cStream* stream)
{
    MemLoad(stream);
    return 1;
}

int cPhysComplex::Save(cStream* stream)
{
    MemSave(stream);
    return 1;
}

void cPhysComplex::ComputeForces()
{
    // The base is named in the call because this class overrides ComputeForces itself; an
    // unqualified call would recurse.
    cPhysMan::CountActors();
    cPhysMan::ComputeForces();
    cPhysMan::ComputeConstraints();
}

void cPhysComplex::Integrate(float dt)
{
    cPhysMan::Integrate(dt);
    cPhysMan::ApplyConstraints();
    // Example: with a count of 6 and four particles in contact in each step, it is 2 after the
    // first step and reaches 0 in the second, where the timer already loses dt. The test on the
    // count inside the loop keeps the unsigned value from wrapping below 0.
    if (m_wStopCount != 0)
        for (int i = 0; i < m_nModels && i < m_lModels.GetCount() && m_wStopCount != 0; i++) {
            const cPhysBase* const model = *m_lModels.GetAt(i);
            if (model && model->GetContactCount() > 0)
                m_wStopCount--;
        }
    if (m_wStopCount == 0)
        m_fStopTime -= dt;
    KeepFinite();
}

void cPhysComplex::SolveCollisions()
{
    cPhysMan::SolveCollisions();
    KeepFinite();
}

namespace {

bool Finite(const tVect3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void cPhysComplex::KeepFinite()
{
    // Looks for the first particle whose place or previous place is not finite. With none, the
    // current places become the new snapshot; otherwise the whole body goes back to the old one,
    // since links may already have spread the bad value to neighbours.
    const int count = m_lModels.GetCount();
    int bad = -1;
    for (int i = 0; i < count && bad < 0; i++) {
        cPhysBase* const model = *m_lModels.GetAt(i);
        tVect3 position;
        if (model && (!Finite(*model->GetPosition(&position)) || !Finite(model->GetPrevPosition())))
            bad = i;
    }
    if (bad < 0) {
        m_LastFinite.resize(size_t(count));
        for (int i = 0; i < count; i++) {
            cPhysBase* const model = *m_lModels.GetAt(i);
            m_LastFinite[size_t(i)].first = model;
            if (model)
                model->GetPosition(&m_LastFinite[size_t(i)].second);
        }
        return;
    }
    if (!m_bToldNotFinite) {
        tVect3 position;
        (*m_lModels.GetAt(bad))->GetPosition(&position);
        Printf(CH_PHYS, "Point-mass chain: particle %d of %d at (%g, %g, %g) is not a number, set back at rest\n", bad,
               count, double(position.x), double(position.y), double(position.z));
        m_bToldNotFinite = true;
    }
    for (int i = 0; i < count; i++) {
        cPhysBase* const model = *m_lModels.GetAt(i);
        if (!model)
            continue;
        // A particle added since that step keeps its place when it has one, else takes the body's.
        tVect3 place;
        model->GetPosition(&place);
        if (!Finite(place) || !Finite(model->GetPrevPosition()))
            place = m_vPosition;
        // The stored pointers are only compared, never followed, so an entry may outlive its
        // particle.
        for (const auto& [kept, at] : m_LastFinite)
            if (kept == model) {
                place = at;
                break;
            }
        model->SetPosition(place);
        model->SetPrevPosition(place);
        // The forces the step left pending were made from those places; a nested body
        // puts back its own.
        const uint32_t kind = PhysModelKind(model->GetTypeFlags());
        if (kind == PHYS_MODEL_MOV || kind == PHYS_MODEL_MODEL)
            model->ComputeForces();
    }
}

void cPhysComplex::ModifyInstForce(int index, const tPhysForce& force)
{
    for (int i = 0; i < m_lModels.GetCount(); i++)
        (*m_lModels.GetAt(i))->ModifyInstForce(index, force);
}

void cPhysComplex::ModifyPermForce(int index, const tPhysForce& force)
{
    for (int i = 0; i < m_lModels.GetCount(); i++)
        (*m_lModels.GetAt(i))->ModifyPermForce(index, force);
}

void cPhysComplex::CompImpulse(const tVect3* centre, const tVect3* impulse, float radius)
{
    for (int i = 0; i < m_lModels.GetCount(); i++) {
        cPhysBase* const model = *m_lModels.GetAt(i);
        tVect3 position, offset, share;
        model->GetPosition(&position);
        VecSub(&offset, &position, centre);
        // With radius 2, a particle at distance 1 gets 4 - 1 = 3 times the impulse, one at the
        // centre 4 times, and one at distance 2 none.
        const float weight = radius * radius - VecLengthSq(&offset);
        if (weight > 0.0f)
            model->AddImpulse(*VecScaleTo(&share, impulse, weight));
    }
}

void cPhysComplex::MemSave(cStream* stream)
{
    if (!stream)
        return;
    cPhysBase::MemSave(stream);
    cPhysMan::MemSave(stream);
    // A null reference, or one this body does not hold, is stored as -1.
    StreamWriteI32(stream, FindObj(m_pRefModel));
}

void cPhysComplex::MemLoad(cStream* stream)
{
    if (m_lModels.GetCount() || m_lLinks.GetCount())
        RecordError("loaded into a chain that holds models or links", m_lModels.GetCount() + m_lLinks.GetCount());
    const long long left = stream ? static_cast<long long>(StreamBytesLeft(stream)) : 0;
    if (left < MIN_RECORD_BYTES)
        RecordError("bytes left for a chain body", left);
    uint8_t bytes[cPhysBase::RECORD_BYTES];
    GetRecord(stream, bytes, cPhysBase::RECORD_BYTES, "cPhysComplex::MemLoad");
    tRecordIn in{ bytes };
    const uint32_t flags = in.U32();
    // Kinds are compared, not raw flags: 18 and 2 both reduce to 2, so a record of either fits a
    // plain chain.
    if (PhysModelKind(flags) != PhysModelKind(m_dwTypeFlags))
        RecordError("chain record of another class", flags);
    cPhysMan staged;
    ReadRecord(stream, staged);
    int32_t ref = -1;
    if (!StreamReadI32(stream, ref))
        RecordError("the reference index does not read", StreamBytesLeft(stream));

    in.p = bytes;
    TakeBase(in);
    TakeAll(staged);
    for (int i = 0; i < m_lModels.GetCount(); i++) {
        cPhysBase* const model = *m_lModels.GetAt(i);
        tVect3 position;
        model->SetPrevPosition(*model->GetPosition(&position));
    }
    // Looked up only now, because the index refers to the models just taken over; -1 gives null.
    SetRefModelIdx(ref);
}
