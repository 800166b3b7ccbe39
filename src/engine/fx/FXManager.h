#pragma once
// The effects manager. Stand-in until the effects land: it knows its level,
// counts the effect scripts it is asked to precache, reading none of them, and
// keeps the wind that its particles are to follow.

#include <cstdint>
#include <string>
#include <vector>

class cBspTree;
class cFile;

class cFXManager
{
public:
    virtual ~cFXManager() = default;

    // Runs the effect definition script read from the open file once in precache mode.
    virtual void PrecacheFX(const char* name, cFile* file) { m_Precached.push_back(name ? name : ""); }

    // Set to the new level after a load, cleared before the level is deleted.
    cBspTree* m_pLevel = nullptr;
    std::vector<std::string> m_Precached;
    // The wind applied to particles, and whether any blows.
    float m_afWind[3] = { 0.0f, 0.0f, 0.0f };
    int32_t m_bWindOn = 0;
};

// The one effects manager; null outside InitFX and CloseFX.
extern cFXManager* g_pFXManager;

void InitFX();
void CloseFX();
