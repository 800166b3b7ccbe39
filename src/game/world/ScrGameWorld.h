#pragma once
// The world script's native class: every map's world script extends it. It
// keeps the tutorial's state, which the paused tick plays its demonstrations by.
// Stand-in until the world script's bindings land: the tutorial state and its
// setter, and the HUD and guide-message calls the tutorial makes, which record
// what they were asked.
//
// - Tutorial levels 10 and 11 are the two demonstrations played with the game
//   paused; level 3 follows them.
// - SetTutorialLevel acts only on the tutorial map "tt".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassReplicator.h"

class cScrGameWorld : public cBaseClass
{
    DECLARE_SCRIPT_CLASS()
public:
    enum eTutorialType : int32_t { TUT_TYPE_DEMO = 0, TUT_TYPE_EXEC = 1, TUT_TYPE_WAIT = 2 };
    static constexpr int32_t TUT_LEVEL_STICK = 10;
    static constexpr int32_t TUT_LEVEL_TENSION = 11;
    static constexpr int32_t TUT_LEVEL_AFTER_DEMO = 3;

    cExportInf* ScrExport() override;

    // On "tt": the demonstration flag cleared, the HUD shown as the level needs, the
    // level, parameter and a zero timer stored; 10 and 11 pause the server, other
    // levels run the script's "Gameplay".
    void SetTutorialLevel(int32_t level, int32_t parameter);

    int32_t m_nTutorialLevel = 0;
    int32_t m_nTutorialType = TUT_TYPE_DEMO;
    int32_t m_nLevelParam = 0;
    float m_fLevelTimer = 0.0f; // seconds since the level started
};

// Set while a paused demonstration plays; the cameras read it.
extern int32_t g_bTutorialDemo;

// The HUD's items: show 1 shows all, 0 hides all but the one of index except (-1 none),
// at once; the group's last item is left alone. The last call is kept.
void ShowHUD(int show, int except);
struct tHudShow
{
    int m_nShow = 1;
    int m_nExcept = -1;
};
extern tHudShow g_HudShow;

// Queues the guide's message (text and voice) to the HUD. Stand-in until the guide
// messages land: the ids are kept in order.
void PlayMessage(const char* id, int p2, int p3, int p4, int p5, int flags);
// The guide says the text in the voice. Stand-in as PlayMessage: the texts are kept.
void PlayMessage2(const char* text, const char* voice, int value);
std::vector<std::string>& QueuedGuideMessages();

// Pauses (1) or resumes (0) all sounds through the sound manager; the state is kept.
void PauseSounds(int on);
extern int32_t g_bSoundsPaused;
