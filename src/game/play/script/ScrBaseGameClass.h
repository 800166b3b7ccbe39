#pragma once
// The base of the game's script classes: an entity script class whose scripts may
// also wait a number of frames and ask about the game being played (type,
// difficulty, time of day, weather, maps, the active tournament), set the shared
// menu message text and the states of server entities and script objects.
//
// - WaitFrame(n) resumes the script at the (n+1)-th update after the call; a
//   negative n waits like 0. Every wait counts from 0.
// - The getters read the game settings; the map names are the game data's.

#include <cstdint>

#include "common/objects/ScrEntity.h"

class cScrBaseGameClass : public cScrEntity
{
    DECLARE_SCRIPT_CLASS()
public:
    // The latent kind of the frame wait, beyond every kind of the bases.
    static constexpr uint8_t LATENT_FRAME = 22;
    static constexpr int32_t kPlatformPc = 2;

    cExportInf* ScrExport() override;
    void DestroyClass() override;
    // The class manager's step of every object at each update.
    void AddLifeTime(float seconds) override { CoreUpdate(seconds); }
    // Counts a frame while a frame wait runs and advances the clock; whether it counts.
    int CoreUpdate(float frameTime);
    int LatentCare() override;

    void WaitFrame(int32_t frames);

    static void SetEntState(int32_t entity, const char* state);
    static const char* GetEntState(int32_t entity);
    static void SetScrObjState(int32_t object, const char* state);
    static const char* GetScrObjState(int32_t object);
    static void SetEntStrModelState(const char* entity, const char* state, bool killLatent, bool resetPart);
    static int32_t FindSvEntity(const char* name);
    static int32_t GetGameType();
    static int32_t GetDifficulty();
    // False for every id when no tournament is selected.
    static bool ActiveTour(int32_t tournament);
    // The id of the selected tournament record, -1 when the selection lies outside the table.
    static int32_t GetActiveTour();
    // At most 383 characters; a longer text raises and the text stays.
    static void SetMenuText(const char* text);
    static const char* GetLastMap();
    static int32_t GetWeather();
    static int32_t GetTime();
    static const char* GetMap();

    uint32_t m_nFrameCounter = 0;
    uint32_t m_nFrameTarget = 0;
    uint8_t m_bCounting = 0;
};
