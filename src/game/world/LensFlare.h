#pragma once
// The sun's lens flare, one global instance that the interface module makes with
// the HUD and that the time controller and the game client reach.
// Stand-in until it lands: it keeps whether the camera is above the water, the sun
// it was given and the script class it loaded, and draws nothing.

#include <cstdint>
#include <string>

#include "engine/core/math/Vector.h"

class cBspTree;

class cLensFlare
{
public:
    static constexpr int CLASS_NAME_SIZE = 64;

    virtual ~cLensFlare() = default;

    virtual void SetBsp(cBspTree* level) { m_pLevel = level; }
    // Builds the flares from the script class: the given one, else the chosen one, else
    // "cLensFlarePC". 1 when the class could be made; the stand-in takes every name.
    virtual int LoadScript(const char* className);
    // 1 while the camera is above the water, 0 under it.
    virtual void CameraInWater(int aboveWater) { m_bAboveWater = aboveWater ? 1 : 0; }
    // Seconds since the last update.
    virtual void Update(float frameTime) {}
    // Pass 1 after the entities, pass 0 with the late layers.
    virtual void Draw(int pass) {}

    // The class the next LoadScript without a name takes; a longer name is cut to 63 characters.
    static void SetLensFlareClass(const char* name);
    static const char* GetLensFlareClass();

    int32_t m_bAboveWater = 1;
    float m_fSunPower = 1.0f;
    tVect3 m_vSunDir{ 0.0f, 1.0f, 0.0f }; // toward the sun
    cBspTree* m_pLevel = nullptr;          // not owned
    std::string m_LoadedClass;
};

// Null while there is no lens flare.
extern cLensFlare* g_pLensFlare;
