#pragma once
// A body of point masses: towards the manager that holds it, one model; towards
// its own particles and links, their manager. Its model phases run its own
// manager's phases (forces and link constraints; integration and link
// corrections, then the stop count; contacts), so a chain steps inside another
// manager's step. Its own position moves only when a record is loaded.
// - the stop count falls by one for each particle in contact in a step until it
//   reaches 0; from then on the stop timer runs down by the step length, and
//   TestStop answers 1 once it is at or below 0;
// - record: its fixed point's record, its "PhysManager" record, the index of its
//   reference particle (-1 for none). Loading needs an empty body, refuses as the
//   manager does and leaves the body as it was; loaded particles start at rest.
// - a step that leaves a particle's place not a number (a force or a place handed
//   in from outside) sets every particle back at rest where the last sound step
//   left it, with one PHYS line the first time, rather than carrying the value on.
// It is both a cPhysBase and a cPhysMan: convert with static_cast, never through void*.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/pointmass/PhysBase.h"
#include "engine/physics/pointmass/PhysMan.h"

class cPhysComplex : public cPhysBase, public cPhysMan
{
public:
    // The fixed point's record, an empty "PhysManager" record, the reference index.
    static constexpr int MIN_RECORD_BYTES = cPhysBase::RECORD_BYTES + cPhysMan::HEADER_BYTES + 4;
    static constexpr uint16_t STOP_COUNT = 6;
    static constexpr float STOP_TIME = 5.0f; // seconds

    cPhysComplex();
    ~cPhysComplex() override = default;

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    void Draw() override {}
    void ComputeForces() override;
    void Integrate(float dt) override;
    void SolveCollisions() override;
    void MemSave(cStream* stream) override;
    void MemLoad(cStream* stream) override;
    // Force number index of every particle at once.
    void ModifyInstForce(int index, const tPhysForce& force) override;
    void ModifyPermForce(int index, const tPhysForce& force) override;
    void Dump() override { cPhysMan::Dump(); }
    virtual void SetRefModel(cPhysBase* model) { m_pRefModel = model; }
    // Null for an index outside the models.
    virtual void SetRefModelIdx(int index) { SetRefModel(GetModel(index)); }
    virtual cPhysBase* GetRefModel() { return m_pRefModel; }
    // Each particle strictly inside the radius about the centre gets the impulse
    // times (radius squared - its distance squared).
    virtual void CompImpulse(const tVect3* centre, const tVect3* impulse, float radius);
    virtual int32_t TestStop() { return m_fStopTime <= 0.0f ? 1 : 0; }

    uint16_t GetStopCount() const { return m_wStopCount; }
    float GetStopTime() const { return m_fStopTime; }

protected:
    cPhysBase* m_pRefModel;
    uint16_t m_wStopCount;
    float m_fStopTime;

private:
    // After a phase that moves the particles: keeps their places, or puts them back.
    void KeepFinite();

    // Where the last sound step left each particle.
    std::vector<std::pair<cPhysBase*, tVect3>> m_LastFinite;
    bool m_bToldNotFinite = false;
};

// A chain body with bit 16 in its type flags; a record brings it back as a cPhysComplex.
class cPhysComplex2 : public cPhysComplex
{
public:
    cPhysComplex2() { m_dwTypeFlags |= PHYS_MODEL_COMPLEX2; }
};
