#pragma once
// A link joins two point-mass models and constrains them once in every step of
// the manager that holds it: ComputeConstraint before the models integrate,
// ApplyConstraint after. The kinds are named by a one-bit type id; this plain
// link does nothing. Links read their ends through GetPosition, GetLinearSpeed
// and GetMass and act through SetPosition and AddInstForce only, so a fixed
// point stays where it is. A link with an end missing (null) does nothing.
// Record: the reserved vector, then the seven parameter words as they stand: 40 bytes.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cCollModel;
class cPhysBase;
class cPhysMan;
class cStream;

enum ePhysLinkType : uint32_t
{
    PHYS_LINK_BASE = 1,
    PHYS_LINK_SPRING = 2,
    PHYS_LINK_PLANE = 4,
    PHYS_LINK_RIGID = 8,
    PHYS_LINK_RANGE = 16,
    PHYS_LINK_ANGULAR = 32,
};

inline constexpr int PHYS_LINK_PARAMS = 7;
// Bits 17 to 19, set at construction and read by no kind.
inline constexpr uint32_t PHYS_LINK_STATE_DEFAULT = 0xE0000;

class cPhysBaseLink
{
public:
    static constexpr int RECORD_BYTES = 12 + 4 * PHYS_LINK_PARAMS;

    cPhysBaseLink();
    virtual ~cPhysBaseLink() = default;
    cPhysBaseLink(const cPhysBaseLink&) = delete;
    cPhysBaseLink& operator=(const cPhysBaseLink&) = delete;

    virtual void ComputeConstraint() {}
    virtual void ApplyConstraint() {}
    virtual void MemSave(cStream* stream);
    // Raises an error when the stream holds less than the record; nothing is read then.
    virtual void MemLoad(cStream* stream);
    virtual void SetAtoms(cPhysBase* first, cPhysBase* second);
    virtual void SetParams(const float* params);
    // The seven words p0 to p6.
    virtual float* GetParams() { return m_afParams; }
    virtual void Draw() {}
    virtual void Save(cStream* stream) { MemSave(stream); }
    virtual void Load(cStream* stream) { MemLoad(stream); }

    uint32_t GetTypeId() const { return m_dwTypeId; }
    uint32_t GetState() const { return m_dwState; }
    cPhysBase* GetFirst() const { return m_pAtomA; }
    cPhysBase* GetSecond() const { return m_pAtomB; }
    cPhysMan* GetOwner() const { return m_pOwner; }
    void SetOwner(cPhysMan* owner) { m_pOwner = owner; }
    cCollModel* GetCollModel() const { return m_pCollModel; }
    void SetCollModel(cCollModel* model) { m_pCollModel = model; }

protected:
    cPhysBase* m_pAtomA;
    cPhysBase* m_pAtomB;
    cPhysMan* m_pOwner;
    cCollModel* m_pCollModel; // the ray model that follows the ends; not saved
    tVect3 m_vReserved;
    uint32_t m_dwTypeId;
    uint32_t m_dwState;
    tVect3 m_vEndDiff;        // position of A - position of B, kept by the rigid family
    float m_afParams[PHYS_LINK_PARAMS];
};

// A new link of the kind the type id names (1, 2, 4, 8, 16, 32), or null.
cPhysBaseLink* PhysCreateLinks(uint32_t typeId);
