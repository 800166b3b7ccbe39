#pragma once
// The effects manager. Stand-in until the effects land: it knows its level,
// counts the effect scripts it is asked to precache, reading none of them, and
// keeps the wind that its particles are to follow; it loads no effect and
// creates none.

#include <cstdint>
#include <string>
#include <vector>

class cBspTree;
class cFXBase;
class cFile;

class cFXManager
{
public:
    virtual ~cFXManager() = default;

    // Runs the effect definition script read from the open file once in precache mode.
    virtual void PrecacheFX(const char* name, cFile* file) { m_Precached.push_back(name ? name : ""); }
    // Loads the named effect or takes one more reference to it; 0 on failure.
    virtual int LoadFX(const char* name) { return 0; }
    // Releases one reference; a name not loaded is ignored.
    virtual void UnloadFX(const char* name) {}
    // A running instance of the named effect, or null.
    virtual cFXBase* CreateFX(const char* name) { return nullptr; }
    // Destroys the instance and clears the pointer.
    virtual void DestroyFX(cFXBase** fx);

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
