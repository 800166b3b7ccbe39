#pragma once
// The native class of the menu scripts ("cMainMenu", "cGameMenu"): what they reach
// of the game through the menu manager, the profile, the console and the game
// settings. It keeps no state of its own.
//
// - Options by name, any case: "guide", "arcade", "dof", "rays", "dirt", "advsky"
//   are the settings' switches (a byte); "platform" reads 2; "rWaterReflect" and
//   "rWaterRefract" are the console variables of those names. Others read 0 and
//   change nothing.
// - Save, load, delete and format answer through their result and the save message.

#include <cstdint>

#include "game/play/script/ScrBaseGameClass.h"

class cScrBaseMenuClass : public cScrBaseGameClass
{
    DECLARE_SCRIPT_CLASS()
public:
    cExportInf* ScrExport() override;
    void DestroyClass() override;

    void MenuExec(const char* command);
    void MenuRealExec(const char* command);
    // 0 to 2; other values are ignored.
    void EnterGameType(int32_t type);
    const char* GetTopMenu();
    bool SaveGame();
    bool LoadGame();
    bool DeleteGame();
    bool FormatCard();
    void BlockInput(bool blocked);
    void SetSaveMessage(int32_t code);
    void ForceUpdateCard() {}
    void LoadSavedProfiles();
    bool HasScores();
    bool HasSavedScores();
    void FadeIn(const char* command);
    void FadeOut(const char* command);
    // forget: the manager also forgets which music played.
    void StopMusic(bool forget);
    void SetDialog(const char* name);
    void ClearDialogs();
    // The most recent tournament record becomes the current and the selected one.
    void SelectCurrTournament();
    // True with at most one record.
    bool IsLivewellEmpty();
    bool TournamentsPlayed();
    bool NewTournamentUnlocked();
    bool NewRodUnlocked();
    bool NewLureUnlocked();
    // The current tournament is locked; false without one.
    bool TournamentLocked();
    // The menu's next sound is the error sound.
    void ErrorSound();
    int32_t GetMenuOption(const char* name);
    int32_t SetMenuOption(const char* name, int32_t value);
    void GoDashboard() {}
    void GoXLive() {}
    bool CheckSpace();
    void PostScores() {}
    bool HasFilesOverload(int32_t) { return false; }
    static int32_t HasTerminateLastTournament();
    static int32_t HasAwards();
};
