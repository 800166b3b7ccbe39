#pragma once
// The lure's effects and sounds. Stand-in until they land: no effect, no resource;
// each call is recorded so the lure's use of them can be followed.

#include <string>

#include "engine/core/math/Vector.h"

class cObjEntity;

class cLureFxs
{
public:
    void Init(cObjEntity* lure) { m_pLure = lure; }
    void LoadSnd(const char* name) { m_Sound = name ? name : ""; }
    void LoadFX(int slot, const char* fx, const char* sound)
    {
        if (slot < 0 || slot >= 2)
            return;
        m_aFx[slot] = fx ? fx : "";
        m_aFxSound[slot] = sound ? sound : "";
    }
    bool HasSound() const { return !m_Sound.empty(); }
    void Update(float dt) { ++m_nUpdates; }
    void PlaySnd(float speed)
    {
        ++m_nSoundPlays;
        m_fSoundSpeed = speed;
    }
    void StopSnd() { ++m_nSoundStops; }
    void StopFX(int slot)
    {
        if (slot >= 0 && slot < 2)
            ++m_anStops[slot];
    }
    void OnHitWater(const tVect3& pos, float speed) { ++m_nWaterHits; }
    void OnHitTerrain(const tVect3& pos) { ++m_nTerrainHits; }
    void OnHitObject(const tVect3& pos) { ++m_nObjectHits; }
    void OnHitVegetation() { ++m_nVegetationHits; }
    void PlayFX(int kind, const tVect3& pos, float speed) {}
    void Draw() {}

    // Opens every resource of the effects once, so that a map's file list names them.
    static void DumpRes() {}

    cObjEntity* m_pLure = nullptr;
    std::string m_Sound;
    std::string m_aFx[2];
    std::string m_aFxSound[2];
    int m_anStops[2] = {};
    int m_nUpdates = 0;
    int m_nSoundPlays = 0;
    int m_nSoundStops = 0;
    float m_fSoundSpeed = 0.0f;
    int m_nWaterHits = 0;
    int m_nTerrainHits = 0;
    int m_nObjectHits = 0;
    int m_nVegetationHits = 0;
};
