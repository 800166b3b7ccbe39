#pragma once
// The native class of the profile scripts ("cScrProfile", "cScrProfileLog"): what they
// reach of the career through static functions on the one profile manager, which
// do nothing (or answer 0) while it does not exist. It keeps no state of its own.

#include <cstdint>

#include "game/play/script/ScrBaseGameClass.h"

class cScrProfileClass : public cScrBaseGameClass
{
    DECLARE_SCRIPT_CLASS()
public:
    cExportInf* ScrExport() override;
    void DestroyClass() override;

    static int32_t GetPlayedTournaments();
    static int32_t GetLwCount();
    static float GetLwWeight();
    static int32_t GetLastTournament();
    static int32_t GetNoLineBrakesCount();
    static void GameOver();
};
