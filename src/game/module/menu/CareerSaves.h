#pragma once
// What the menus' boot and save slots ask of the career, which the profile manager
// keeps above them: the profile manager offers it (Offered<cCareerSaves>) while it
// exists; without it a save holds the blank chunk alone and every slot reads empty.

#include "game/base/core/Offered.h"

class cMenuManager;

class cCareerSaves
{
public:
    virtual ~cCareerSaves() = default;
    // The career's boot event; once per program run.
    virtual void BootGame() = 0;
    // The career's chunks into the menus' save container, and loaded from it: the
    // number of the career's chunks that verified.
    virtual void DumpGame(cMenuManager& menus) = 0;
    virtual int LoadGame(cMenuManager& menus) = 0;
    // Whether the slot holds no career, the slot files listed again first: they may
    // have changed since the list was read.
    virtual bool IsSlotEmpty(int slot) = 0;
    // A save, a delete or a format changed the slot files: the next listing reads them again.
    virtual void ForgetSavedProfiles() = 0;
};
