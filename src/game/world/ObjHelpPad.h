#pragma once
// The tutorial's on-screen pad that shows which sticks and buttons to use.
// Stand-in until it lands: an entity of the kind "obj_help_pad" that keeps the four
// parameters the menus give it.

#include <cstdint>

#include "common/objects/ObjScriptedEntity.h"

class cObjHelpPad : public cObjScriptedEntity
{
    DECLARE_ENTITY_CLASS()
public:
    // The third value arrives already scaled (a percentage times 0.01).
    void SetPadParams(int32_t a, int32_t b, float scale, int32_t d)
    {
        m_anParams[0] = a;
        m_anParams[1] = b;
        m_fScale = scale;
        m_anParams[2] = d;
    }

    int32_t m_anParams[3] = {};
    float m_fScale = 0.0f;
};
