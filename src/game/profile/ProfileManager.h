#pragma once
// The career profile: scores, livewell, tackle, tournaments, maps, options, rankings, awards and unlocks.
// Stand-in until it lands: a manager with the empty operations of every manager, the
// player's livewell and the fish its menu shows, and the control options.

#include <cstdint>

#include "engine/core/containers/List.h"
#include "game/core/BaseManager.h"
#include "game/profile/CaptureRecord.h"

class cProfileManager : public cBaseManager
{
public:
    int GetLivewellCount() const { return m_Livewell.GetCount(); }

    cList<tCaptureRecord> m_Livewell{ 16, 16 };
    int32_t m_nCurrentLivewellFish = 0; // the livewell index the livewell menu shows
    // Control schemes 0 to 2 of driving and of fishing, and the inverted-axes option.
    int8_t m_cBoatScheme = 0;
    int8_t m_cFishingScheme = 0;
    uint8_t m_byInvertAxes = 0;
};

// The one instance, from the game module's start to its end; null outside.
extern cProfileManager* g_pProfileManager;
