#pragma once
// The native class of the time controller's script ("cTimeCtrlDef" extends it).
// Stand-in until the time controller's script class lands: of its functions only
// "SetLensFlare", which needs no controller, is exported.

#include "game/script/ScrBaseGameClass.h"

class cScrTimeController : public cScrBaseGameClass
{
    DECLARE_SCRIPT_CLASS()
public:
    cExportInf* ScrExport() override;
    void DestroyClass() override;

    // Chooses the lens-flare class of the next lens-flare load: the name in clear
    // weather, "cLensFlareNULL" in rain or overcast; an empty name changes nothing.
    static void SetLensFlare(const char* className);
};
