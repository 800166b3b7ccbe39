#pragma once
// The native class of a level's ambience script ("cScrCTBSetup_<map>" extends it):
// the level's plant types and its projective shaders, handed to the game client.
// Every function does nothing while there is no game client.

#include <cstdint>

#include "game/script/ScrBaseGameClass.h"

class cScrCTB : public cScrBaseGameClass
{
    DECLARE_SCRIPT_CLASS()
public:
    cExportInf* ScrExport() override;
    void DestroyClass() override;

    void BeginVeget();
    // The script gives whole numbers; the client takes them as floats.
    void AddBushType(const char* name, int32_t n, int32_t bend1, int32_t bend2);
    void AddWaterBush(const char* name, int32_t n, int32_t bend1, int32_t bend2, int32_t water);
    void EndVeget();
    // An empty name adds nothing.
    void SetProjectiveShader(const char* name);
};
