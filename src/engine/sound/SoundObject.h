#pragma once
// The base of what the sound manager's handle table holds: sources (kind 1)
// and listeners (kind 2). Every operation of the base does nothing; the kind
// query answers 0.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cFont;

class cSoundObject
{
public:
    enum eKind : int
    {
        KIND_NONE = 0,
        KIND_SOURCE = 1,
        KIND_LISTENER = 2,
    };

    cSoundObject() = default;
    cSoundObject(const cSoundObject&) = default;
    cSoundObject& operator=(const cSoundObject&) = default;

    virtual ~cSoundObject() = default;
    virtual void Refresh(float dt) {}
    virtual void Set_tVect3(int id, const tVect3* value) {}
    virtual void Set_float(int id, float value) {}
    virtual void Get_tVect3(int id, tVect3* out) {}
    virtual void Get_float(int id, float* out) {}
    virtual int GetType() { return KIND_NONE; }
    virtual void DebugDraw(cFont* font) {}

    // Moved is set only when a component differs.
    void SetPosition(const tVect3* position)
    {
        if (position->x != m_vPosition.x || position->y != m_vPosition.y || position->z != m_vPosition.z)
            m_bMoved = 1;
        m_vPosition = *position;
    }
    void SetVelocity(const tVect3* velocity) { m_vVelocity = *velocity; }

    tVect3 m_vPosition{ -100000.0f, -100000.0f, -99999.0f };
    tVect3 m_vVelocity{ 0.0f, 0.0f, 0.0f };
    int32_t m_bMoved = 0;
    int32_t m_nLeaf = -1;
    int32_t m_nZone = -1;
    int32_t m_nShared = 1;  // sources: the holders of a load-once source
};
