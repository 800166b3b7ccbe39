#pragma once
// The guide's rod: no reel, no physical line, a cast that only asks its owner
// where to throw.
// Stand-in until the simple rod lands: it keeps what it is told, counts its
// casts, retrieves and brakes, and its brake stops the guide's cast sound.

#include "game/tackle/ObjDynaItem.h"

class cObjGuide;

class cObjSimpleRod : public cObjDynaItem
{
    DECLARE_ENTITY_CLASS()
public:
    void Init(cObjGuide* owner) { m_pOwner = owner; }
    void InitLine() { m_bLine = true; }
    void Activate(int on) { m_bActive = on != 0; }
    void PrepareCast() { ++m_nPrepares; }
    // Throws toward the owner's launch direction.
    void Launch();
    void Retrieve() { ++m_nRetrieves; }
    void Brake();

    cObjGuide* m_pOwner = nullptr;  // not owned
    bool m_bLine = false;
    bool m_bActive = false;
    tVect3 m_vLaunchDir;
    int m_nLaunches = 0;
    int m_nPrepares = 0;
    int m_nRetrieves = 0;
    int m_nBrakes = 0;
};
