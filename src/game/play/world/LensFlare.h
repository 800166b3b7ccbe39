#pragma once
// The sun's lens flare: sprites strung along the screen line from the sun to the
// screen centre, scaled and faded by how straight the camera looks at the sun, by
// the sun's power and by whether the level hides it, with a white glare while the
// player stares into an unhidden sun. One global instance, made by the interface
// module with the HUD and reached by the time controller and the game client.
//
// - The flares come from a script class ("cLensFlarePC" unless the level's time
//   script chose another): its "SetMapLensFlare" fills the above-water set, its
//   "SetWaterLensFlare" the under-water set, through the exported functions.
// - With the advanced sky a greyscale sun mask, sampled where the sky's cloud
//   layer covers the sun, dims the flares as the clouds pass.
// - Where the time controller does not drive the sky (the menu map, a level
//   without the sky shaders) the flare darkens the screen at night and switches
//   the level's own sky between its above-water and under-water look.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "engine/core/math/Vector.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassReplicator.h"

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

enum eLensFlareFlags : uint32_t
{
    FLARE_FADEBYPOWER = 1,
    FLARE_FADEBYDOT = 2,
    FLARE_FADEBYOCCLUDER = 4,
    FLARE_SCALEBYPOWER = 8,
    FLARE_SCALEBYDOT = 16,
    FLARE_SCALEBYOCCLUDER = 32,
    FLARE_DRAWWORLD = 64,   // a depth-tested sprite of the world pass, not a screen sprite
};

struct tLensFlareElement
{
    uint32_t m_dwFlags;
    float m_afMap[4];      // texture rectangle: left, top, right, bottom
    float m_afSize[2];     // half-width and half-height in pixels of a 640 x 480 screen
    float m_fPosition;     // 0 at the sun, 1 at the screen centre
    uint32_t m_dwColor;    // 0xAARRGGBB
    int32_t m_nShader;
    float m_fDotFactor;    // exponent of the view-direction factor
};
static_assert(sizeof(tLensFlareElement) == 11 * 4, "an element is eleven words");

class cLensFlare : public cBaseClass
{
    DECLARE_SCRIPT_CLASS()
public:
    static constexpr int CLASS_NAME_SIZE = 64;
    static constexpr int MAX_TGA_SIDE = 16384;
    static constexpr float RAY_PERIOD = 0.35f;   // seconds between occlusion rays
    static constexpr float RAY_LENGTH = 10000.0f;
    static constexpr uint32_t RAY_MASK = 0x12f737;
    static constexpr int32_t RAY_KIND_SEETHROUGH = 4;   // a hit of this kind does not hide the sun
    static constexpr float MAX_GLARE = 1.5f;
    static constexpr float NIGHT_ABOVE_WATER = 0.4f;
    static constexpr float NIGHT_UNDER_WATER = 0.25f;

    cLensFlare();
    ~cLensFlare() override;
    cLensFlare(const cLensFlare&) = delete;
    cLensFlare& operator=(const cLensFlare&) = delete;

    static cBaseClass* Create();
    cExportInf* ScrExport() override;
    void DestroyClass() override;

    // Takes the "DarkScreen" shader and clears the glare and the visibility; the level is not kept.
    virtual void SetBsp(cBspTree* level);
    // Builds the flare sets from the script class: the given one, else the chosen one, else
    // "cLensFlarePC". 1 when the class could be made.
    virtual int LoadScript(const char* className);
    // 1 above the water, 0 under it: the level's sky follows when the time controller
    // does not drive it, and the flares switch to that set.
    virtual void CameraInWater(int aboveWater);
    void ChangeSky(int aboveWater);
    void ChangeLens(int aboveWater);
    // Seconds since the last update.
    void Update(float frameTime) override;
    using cBaseClass::Draw;
    // Pass 1 is the world pass (occlusion ray, glare, world flares), pass 0 the screen pass.
    virtual void Draw(int pass);

    // The night overlay, used where the time controller does not drive the sky.
    void DrawNight();
    void UpdateNight(float frameTime);
    // 1 at night (before 4:00, from 22:00), 0 by day (5:30 to 20:30), linear between.
    float GetVisibilityNightFactor() const;

    void ResetSunMask();
    // "Textures/Sun/<map>_smask.tga", 8-bit; no mask when it is missing or of another depth.
    void LoadSunMask();
    void UpdateSkyShaders();
    void UpdateSunMaskVal(float frameTime);
    // The sun's intensity: the mask value times the sun power.
    float Intensity() const { return m_fMaskValue * m_fSunPower; }

    // 0 while the sun is more than 20 degrees below the horizon, and without a time controller.
    static int IsSun();
    // Reads an uncompressed 8-bit grey targa (type 3) when bytesPerPixel is 1. Refuses (0,
    // nothing allocated) a side of 0 or above MAX_TGA_SIDE, compression, a colour map,
    // another depth and pixels past the end of the file; skips the image id.
    static int StaticLoadTga(const char* fileName, tTgaImage* image, int bytesPerPixel);
    // The current map's name in lower case.
    static const char* GetSunName();
    // The class the next LoadScript without a name takes; a longer name is cut to 63 characters.
    static void SetLensFlareClass(const char* name);
    static const char* GetLensFlareClass();
    // Per byte, alpha included, c0 + (c1 - c0) * t + 0.5 truncated; t is held to 0..1.
    static uint32_t LerpColor(uint32_t c0, uint32_t c1, float t);

    // The flare script's functions; they act on the element the last AddLensFlare made
    // while LoadScript runs, and do nothing otherwise.
    static void AddLensFlare(float position);
    static void SetMap(float left, float top, float right, float bottom);
    static void SetSize(float halfWidth, float halfHeight);
    static void SetColor(int32_t red, int32_t green, int32_t blue);
    static void SetShader(const char* name);
    static void SetFlags(int32_t flags);
    static void SetDotFactor(float factor);

    tVect3 m_vSunDir{ 0.0f, 1.0f, 0.0f };   // toward the sun, world space
    int32_t m_nScreenShader = -1;           // "DarkScreen": the night and the glare
    int32_t m_bOccluded = 1;
    float m_fRayTimer = 0.0f;
    float m_fGlare = 0.0f;                  // 0 to 1.5
    float m_fVisibility = 0.0f;             // 0 to 1
    float m_fFrameTime = 0.0f;
    uint8_t* m_pSunMask = nullptr;          // owned, rows top first
    int32_t m_nSunMaskWidth = 0;
    int32_t m_nSunMaskHeight = 0;
    uint8_t m_bSunMaskLoaded = 0;
    float m_fMaskValue = 1.0f;              // 1: the sun uncovered
    float m_fMaskFloor = 0.0f;
    int32_t m_nMaskShader = -1;             // "sky_ypos", whose cloud animation moves the mask
    cList<tLensFlareElement> m_MapFlares{ 16, 16 };
    cList<tLensFlareElement> m_WaterFlares{ 16, 16 };
    cList<tLensFlareElement>* m_pCurrentFlares = &m_MapFlares;
    float m_fSunPower = 1.0f;
    int32_t m_bNight = 0;

private:
    void ReleaseShaders(cList<tLensFlareElement>& flares);
    // The world pass's ray toward the sun, then the visibility and the glare.
    void TestOcclusion(float viewFactor);
    void DrawFlares(int pass, float sunX, float sunY, float viewFactor, float width, float height, float farDepth);
};

// Null while there is no lens flare.
extern cLensFlare* g_pLensFlare;

// A screen rectangle drawn as a sprite in the world at that camera depth, so that the
// level's depth hides it.
void DrawZSprite(const float* rect, const float* uv, int shader, uint32_t colour, float depth);
