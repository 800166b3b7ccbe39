/*
 * Gives the link kinds their shared data, their 40-byte record and the factory that makes a link
 * from a type id. The record carries the reserved vector and the parameters only; the type id and
 * the two ends are written by the manager, in its own link table. A load therefore makes the link
 * first, then sets its ends, and reads this record last.
 */
#include "engine/physics/pointmass/PhysBaseLink.h"

#include "engine/physics/pointmass/PhysLinkPlane.h"
#include "engine/physics/pointmass/PhysLinkRigid.h"
#include "engine/physics/pointmass/PhysLinkSpring.h"
#include "engine/physics/pointmass/PointMassRecord.h"

static_assert(cPhysBaseLink::RECORD_BYTES == 40, "the link's record");

cPhysBaseLink::cPhysBaseLink()
    : m_pAtomA(nullptr), m_pAtomB(nullptr), m_pOwner(nullptr), m_pCollModel(nullptr), m_vReserved(g_vZero),
      m_dwTypeId(PHYS_LINK_BASE), m_dwState(PHYS_LINK_STATE_DEFAULT), m_vEndDiff(g_vZero), m_afParams{}
{
}

void cPhysBaseLink::SetAtoms(cPhysBase* first, cPhysBase* second)
{
    m_pAtomA = first;
    m_pAtomB = second;
}

void cPhysBaseLink::SetParams(const float* params)
{
    // Copies exactly seven words, so params must point to at least that many.
    for (int i = 0; i < PHYS_LINK_PARAMS; i++)
        m_afParams[i] = params[i];
}

void cPhysBaseLink::MemSave(cStream* stream)
{
    uint8_t bytes[RECORD_BYTES];
    tRecordOut out{ bytes };
    out.Vect(m_vReserved);
    for (float word : m_afParams)
        out.F32(word);
    PutRecord(stream, bytes, RECORD_BYTES);
}

void cPhysBaseLink::MemLoad(cStream* stream)
{
    uint8_t bytes[RECORD_BYTES];
    // The whole record is fetched into the buffer before a field changes; the fields are then
    // taken in the order MemSave wrote them.
    GetRecord(stream, bytes, RECORD_BYTES, "cPhysBaseLink::MemLoad");
    tRecordIn in{ bytes };
    m_vReserved = in.Vect();
    for (float& word : m_afParams)
        word = in.F32();
}

cPhysBaseLink* PhysCreateLinks(uint32_t typeId)
{
    switch (typeId) {
    case PHYS_LINK_BASE:
        return new cPhysBaseLink;
    case PHYS_LINK_SPRING:
        return new cPhysLinkSpring;
    case PHYS_LINK_PLANE:
        return new cPhysLinkPlane;
    case PHYS_LINK_RIGID:
        return new cPhysLinkRigid;
    case PHYS_LINK_RANGE:
        return new cPhysLinkRange;
    case PHYS_LINK_ANGULAR:
        return new cPhysLinkAngular;
    default:
        return nullptr;
    }
}
