#pragma once
// The native class of a level's ambience script ("cScrCTBSetup_<map>" extends it):
// the level's CTB sizes, its fog colour and distances and four fog sets (under
// water, above water in clear, overcast and rainy weather), the screen tint, the
// plant types and projective shaders handed to the game client, and the time
// controller's rain constraints and rainbow.
//
// - While the time controller's sky is valid it drives the fog itself: the fog
//   functions then only refresh it; otherwise the fog given here is applied.
// - Functions that need the game client, the level or the time controller do
//   nothing without it; a fog set index outside 0..3 is ignored with a log line.

#include <cstdint>

#include "game/play/script/ScrBaseGameClass.h"

class cScrCTB : public cScrBaseGameClass
{
    DECLARE_SCRIPT_CLASS()
public:
    enum eFogSet
    {
        CTB_IN_WATER = 0,
        CTB_OFF_WATER = 1,
        CTB_OVERCAST = 2,
        CTB_RAIN = 3,
        FOG_SET_COUNT = 4
    };
    struct tFogSet
    {
        float m_fRed, m_fGreen, m_fBlue; // 0..255
        float m_fStart, m_fEnd;
    };

    cExportInf* ScrExport() override;
    void DestroyClass() override;

    void BeginVeget();
    // The script gives whole numbers; the client takes them as floats.
    void AddBushType(const char* name, int32_t n, int32_t bend1, int32_t bend2);
    void AddWaterBush(const char* name, int32_t n, int32_t bend1, int32_t bend2, int32_t water);
    void EndVeget();
    // An empty name adds nothing.
    void SetProjectiveShader(const char* name);

    // The level's CTB entry of that name gets the size 1000 / value; with water
    // reflection on, a value whose last digit d is not 0 gives 1 / d. 0 clears it.
    void SetCTB(const char* name, int32_t value);
    void SetFog(int32_t red, int32_t green, int32_t blue);
    void SetFogStartEnd(float start, float end);
    void SetScreenColor(int32_t alpha, int32_t red, int32_t green, int32_t blue);
    void SetBushSpdMul(float a, float b);
    // The set index is the first argument truncated; sets 0 and 1 renew the controller's fog.
    void InitFogSet(float set, float red, float green, float blue, float start, float end);
    void SetWaterFog();
    // The set of the game's weather: 3 for rain, 2 for overcast, 1 otherwise.
    void SetMapFog();
    void AddRainConstraint(float x, float z, float radius);
    void AddRainbowEffect();
    void SetFogSet(int set);

    tFogSet m_FogSets[FOG_SET_COUNT] = {};
};
