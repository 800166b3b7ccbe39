/*
 * Keeps the tutorial's level state and the records of the HUD, guide message and sound pause
 * calls. SetTutorialLevel is the main path: it checks the map, sets the HUD through ShowHUD,
 * stores the level, then either pauses the server or runs the script's "Gameplay".
 */
#include "game/world/ScrGameWorld.h"

#include <strings.h>

#include <cstring>

#include "engine/modules/ModuleTables.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/sound/SndManager.h"
#include "game/module/InterfaceHooks.h"
#include "game/module/MapName.h"
#include "game/module/ModHelpers.h"

IMPLEMENT_SCRIPT_CLASS(cScrGameWorld, "cScrGameWorld", cBaseClass::GetBaseReplicator())

int32_t g_bTutorialDemo = 0;
tHudShow g_HudShow;
int32_t g_bSoundsPaused = 0;

namespace {

constexpr const char* kTutorialMap = "tt";
constexpr const char* kParentName = "cBaseClass";

} // namespace

cExportInf* cScrGameWorld::ScrExport()
{
    using namespace ScrType;
    cExportInf* table = cExportInf::GetExportInf(static_cast<int32_t>(sizeof(cScrGameWorld)), kParentName);
    // Scripts reach these two members by their offset; the level's parameter and timer are not
    // exported.
    s_ExportVar(table, "cScrGameWorld", "m_nTutorialLevel", SCR_OFFSET(cScrGameWorld, m_nTutorialLevel), tInt);
    s_ExportVar(table, "cScrGameWorld", "m_nTutorialType", SCR_OFFSET(cScrGameWorld, m_nTutorialType), tInt);
    return table;
}

void cScrGameWorld::SetTutorialLevel(int32_t level, int32_t parameter)
{
    guard(cScrGameWorld::SetTutorialLevel);
    // The comparison ignores case, so a map named "TT" passes too.
    if (strcasecmp(GetMapName(), kTutorialMap) != 0)
        return;
    g_bTutorialDemo = 0;
    if (level == TUT_LEVEL_STICK)
        ShowHUD(0, -1);
    else if (level == TUT_LEVEL_TENSION)
        ShowHUD(0, 1);
    else
        ShowHUD(1, -1);
    // Stored before ScrExecute below, so "Gameplay" finds the new level and a zero timer.
    m_nTutorialLevel = level;
    m_nLevelParam = parameter;
    m_fLevelTimer = 0.0f;
    if (level == TUT_LEVEL_STICK || level == TUT_LEVEL_TENSION) {
        // Entry 0 is the pause flag that cObjTimeController::UpdateFXState reads.
        if (g_EngineTable.EngSvGetGameData)
            g_EngineTable.EngSvGetGameData()[0] = 1;
        return;
    }
    ScrExecute(m_iObjectId, "Gameplay");
    unguard;
}

void ShowHUD(int show, int except)
{
    g_HudShow.m_nShow = show;
    g_HudShow.m_nExcept = except;
    CallShowHud(show, except);
}

void PlayMessage(const char* id, int p2, int p3, int p4, int p5, int flags)
{
    // A std::string cannot be made from null, so a null id is queued as an empty one. PlayMessage2
    // adds to the same queue.
    QueuedGuideMessages().push_back(id ? id : "");
}

void PlayMessage2(const char* text, const char* voice, int value)
{
    QueuedGuideMessages().push_back(text ? text : "");
}

std::vector<std::string>& QueuedGuideMessages()
{
    // Made at the first call, so it is ready whenever a caller needs it.
    static std::vector<std::string> s_Messages;
    return s_Messages;
}

void PauseSounds(int on)
{
    // The state is kept even when there is no sound manager to pause.
    g_bSoundsPaused = on ? 1 : 0;
    if (g_pSndManager)
        g_pSndManager->Pause(on);
}
