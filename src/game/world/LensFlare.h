#pragma once
// The sun's lens flare, one global instance that the interface module makes with
// the HUD and that the time controller and the game client reach.
// Stand-in until the flares land: it keeps whether the camera is above the water, the
// sun it was given and the script class it loaded, and draws nothing; it loads the
// level's sun mask.

#include <cstdint>
#include <string>

#include "engine/core/math/Vector.h"

class cBspTree;

// An image read by cLensFlare::StaticLoadTga; the pixels are owned by the caller
// (cDebugSystem::SafeFree), rows top first.
struct tTgaImage
{
    uint16_t m_wWidth = 0;
    uint16_t m_wHeight = 0;
    uint8_t m_byBits = 0;
    uint8_t m_byDescriptor = 0;
    uint8_t* m_pPixels = nullptr;
};

class cLensFlare
{
public:
    static constexpr int CLASS_NAME_SIZE = 64;

    virtual ~cLensFlare() { ResetSunMask(); }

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

    // Reads an uncompressed 8-bit grey targa (type 3) when bytesPerPixel is 1. Refuses (0, nothing allocated) a side of 0 or above MAX_TGA_SIDE, compression,
    // a colour map, another depth and pixels past the end of the file; skips the image id.
    static int StaticLoadTga(const char* fileName, tTgaImage* image, int bytesPerPixel);
    static constexpr int MAX_TGA_SIDE = 16384;
    // The current map's name in lower case.
    static const char* GetSunName();
    // "Textures/Sun/<map>_smask.tga", 8-bit; no mask when it is missing or of another depth.
    void LoadSunMask();
    void ResetSunMask();

    uint8_t* m_pSunMask = nullptr; // owned
    int32_t m_nSunMaskWidth = 0;
    int32_t m_nSunMaskHeight = 0;
    uint8_t m_bSunMaskLoaded = 0;
    float m_fMaskValue = 1.0f;

    int32_t m_bAboveWater = 1;
    float m_fSunPower = 1.0f;
    tVect3 m_vSunDir{ 0.0f, 1.0f, 0.0f }; // toward the sun
    cBspTree* m_pLevel = nullptr;          // not owned
    std::string m_LoadedClass;
};

// Null while there is no lens flare.
extern cLensFlare* g_pLensFlare;
