#pragma once
// The boat's effects, chosen by the boat's name: engine sound, wake, spray and crashes.
// Stand-in until they land: no effect and no resource; the calls are counted, so
// that the boat's use of them shows.

#include "engine/core/math/Vector.h"

class cObjEntity;

class cBoatFxs
{
public:
    // Opens every resource of that boat's effects once, so that a map's file list names them.
    static void DumpRes(const char* boatName) {}

    void Init(cObjEntity* boat, const char* boatName)
    {
        m_pBoat = boat;
        ++m_nInits;
    }
    void Update(float frameTime) { ++m_nUpdates; }
    void StartEngine() { m_bEngine = true; }
    void StopEngine() { m_bEngine = false; }
    // kind: 1 a hit against an object, 0 against the terrain.
    void OnHit(int kind, const tVect3& point, const tVect3& direction)
    {
        ++m_nHits;
        m_nLastHitKind = kind;
    }
    // The "vegetation" sound and effect.
    void OnTouchVeget() { ++m_nVegetTouches; }
    void ResetTrail() { ++m_nTrailResets; }

    cObjEntity* m_pBoat = nullptr;
    int m_nInits = 0;
    int m_nUpdates = 0;
    int m_nHits = 0;
    int m_nLastHitKind = -1;
    int m_nVegetTouches = 0;
    int m_nTrailResets = 0;
    bool m_bEngine = false;
};
