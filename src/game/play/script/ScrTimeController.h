#pragma once
// The native class of the time controller's script ("cTimeCtrlDef" extends it):
// the level's scripts give the one time controller its keys and drive its rain.
// Every function but "SetLensFlare" acts on the game's time controller, not on the
// entity the object drives, and does nothing while there is none.

#include <cstdint>

#include "game/play/script/ScrBaseGameClass.h"

class cScrTimeController : public cScrBaseGameClass
{
    DECLARE_SCRIPT_CLASS()
public:
    cExportInf* ScrExport() override;
    void DestroyClass() override;

    // Chooses the lens-flare class of the next lens-flare load: the name in clear
    // weather, "cLensFlareNULL" in rain or overcast; an empty name changes nothing.
    static void SetLensFlare(const char* className);
    // Both toggle the rain: a dry or clearing sky gathers, a raining or gathering one clears.
    void StartRain();
    void StopRain();
    // Seconds, and the strength in percent.
    void MakeRainBurst(float duration, float strengthPercent);
    void MakeThunder();
    void SetRefAngles(float a, float b, float c);
    // Minutes after midnight, thousandths of power, whole degrees, thousandths.
    void AddTimeKey(int32_t minutes, int32_t powerThousandths, int32_t angleDegrees, int32_t fourthThousandths);
    void AddTODKey(float sunAngle, float startValue, float endValue);
    void AddVisFactorKey(float todValue, float visibility);
};
