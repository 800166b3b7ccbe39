#pragma once
// The header the rigid world's bodies and joints share:
// - the links of the world's list that holds the object, and that world;
// - the working tag of the world's step, the id save files name it by, a flag word;
// - a 12-byte save block: id, tag, flags, little-endian. Load reads each word into
//   a preset -1, so what a short stream does not hold stays -1; both answer 12.

#include <cstdint>

#include "engine/physics/PhysSerializable.h"

class cPhysWorld;

class cPhysicsBase : public cPhysSerializable
{
public:
    static constexpr int SAVE_BYTES = 12;

    cPhysicsBase() = default;
    cPhysicsBase(const cPhysicsBase&) = delete;
    cPhysicsBase& operator=(const cPhysicsBase&) = delete;

    int Load(cStream* stream) override;
    int Save(cStream* stream) override;
    virtual void Dump() {}
    virtual void Scale(float factor) {}

    cPhysicsBase* m_pNext = nullptr;
    cPhysicsBase* m_pPrev = nullptr;
    cPhysWorld* m_pWorld = nullptr;  // set while a world holds the object
    int32_t m_nTag = -1;             // visited mark, then index within the island
    int32_t m_nId = -1;              // given by the world's running counter when it adds the object
    uint32_t m_dwFlags = 0;
};
