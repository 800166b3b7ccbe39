/*
 * Registers the game's console variables and commands and takes them away again by name. A
 * variable is linked straight to a program variable; a command goes to a small function here or
 * directly to one elsewhere, such as SetFreeCamera. Many of the functions reach the data manager
 * or the client through OnDataManager and OnClient, so they do nothing while that object does not
 * exist. The box commands measure a model on the screen and print the result. GameConsoleNames
 * repeats the registered names by hand and GameRemoveConsoleCommands walks that list, so the two
 * have to change together.
 */
#include "game/module/GameConsole.h"

#include <cstring>
#include <strings.h>

#include "engine/core/console/Console.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/math/AABB.h"
#include "engine/model/Model.h"
#include "engine/modules/ModuleTables.h"
#include "engine/render/front/Render.h"
#include "game/base/core/EntFuncs.h"
#include "game/base/core/ModChannels.h"
#include "game/base/data/BaitItem.h"
#include "game/base/data/GameDataManager.h"
#include "game/base/data/GameItem.h"
#include "game/base/data/LineItem.h"
#include "game/base/data/RodItem.h"
#include "game/base/module/InterfaceHooks.h"
#include "game/module/GameModule.h"
#include "game/module/camera/CameraManager.h"
#include "game/module/client/ClientCamera.h"
#include "game/module/client/ClientReplay.h"
#include "game/module/client/GameClient.h"
#include "game/module/profile/ProfileManager.h"
#include "game/module/server/GameServer.h"
#include "game/module/world/GameWorldEntities.h"
#include "game/module/world/ScrGameWorld.h"
#include "game/play/angler/ObjPlayer.h"
#include "game/play/fish/ObjBaseFish.h"
#include "game/play/fish/managers/AiManager.h"
#include "game/play/tackle/ObjFishingBait.h"
#include "game/play/tackle/ObjFishingRod.h"

namespace {

// One row for AddVar. The link is an untyped pointer, so the compiler cannot check it against the
// type beside it: a CVAR_BYTE row has to point at a one-byte variable such as g_byDrawAi, or the
// console would read and write its neighbours too.
struct tGameVar
{
    const char* m_pszName;
    int m_nType;
    void* m_pLink;
};

// The first eighteen variables, in registration order; "rope_arch" and "reel_spd"
// follow the commands.
const tGameVar kVars[] = {
    { "lineFrc", CVAR_FLOAT, &g_fLineFrc },
    { "lineArch", CVAR_FLOAT, &g_fLineArch },
    { "freezeFish", CVAR_INT, &g_nFreezeFish },
    { "timeMulti", CVAR_FLOAT, &timeMulti },
    { "DrawAi", CVAR_BYTE, &g_byDrawAi },
    { "DrawTypemap", CVAR_BYTE, &g_byDrawTypemap },
    { "dof_focus", CVAR_FLOAT, &g_fDofFocus },
    { "dof_range", CVAR_FLOAT, &g_fDofRange },
    { "dof_blur", CVAR_INT, &g_nDofBlur },
    { "cam_model_dist", CVAR_FLOAT, &g_fCamModelDist },
    { "cam_model_max_alpha", CVAR_FLOAT, &g_fCamModelMaxAlpha },
    { "cam_model_min_alpha", CVAR_FLOAT, &g_fCamModelMinAlpha },
    { "cam_model_deep_factor", CVAR_FLOAT, &g_fCamModelDeepFactor },
    { "drawCaustics", CVAR_INT, &g_nDrawCaustics },
    { "fstrike", CVAR_FLOAT, &g_fStrike },
    { "fbite", CVAR_FLOAT, &g_fBite },
    { "fbitehard", CVAR_FLOAT, &g_fBiteHard },
    { "hblend", CVAR_FLOAT, &g_fHandBlend },
};
// Kept apart from kVars because GameAddConsoleCommands runs through this array only after
// "TestTour", which gives these two their later place in the order.
const tGameVar kLastVars[] = {
    { "rope_arch", CVAR_FLOAT, &g_fRopeArch },
    { "reel_spd", CVAR_FLOAT, &g_fReelSpeed },
};

// Differs from StartMPGame only in the first argument to StartGame: 1 here, 2 there.
void StartSPGame(const char* map)
{
    StartGame(1, map);
}

void StartMPGame(const char* map)
{
    StartGame(2, map);
}

// Runs the operation on the data manager, or drops it silently when there is none. The operation
// is called before this returns and is not stored, so the lambdas below may capture their
// parameters by reference.
template <class F>
void OnDataManager(F operation)
{
    if (g_pGameDataManager)
        operation(*g_pGameDataManager);
}

// The same for the client: a command typed while no client exists sends nothing and prints
// nothing.
template <class F>
void OnClient(F operation)
{
    if (g_pGameClient)
        operation(*g_pGameClient);
}

void UseItem(const char* name) { OnClient([&](cGameClient& c) { c.ClSendUseItem(name); }); }
void SelectItem(const char* name) { OnDataManager([&](cGameDataManager& m) { m.SelectItem(name); }); }
void SelectLureProps(const char* id) { OnDataManager([&](cGameDataManager& m) { m.SelectLureProps(id); }); }
void SelectLineProps(const char* id) { OnDataManager([&](cGameDataManager& m) { m.SelectLineProps(id); }); }
void SelectNextLureDim() { OnDataManager([](cGameDataManager& m) { m.SelectNextLureDim(); }); }
void SelectPrevLureDim() { OnDataManager([](cGameDataManager& m) { m.SelectPrevLureDim(); }); }
void SelectNextRodProps() { OnDataManager([](cGameDataManager& m) { m.SelectNextRodProps(); }); }
void SelectPrevRodProps() { OnDataManager([](cGameDataManager& m) { m.SelectPrevRodProps(); }); }
void SelectItemAbs(const char* name) { OnDataManager([&](cGameDataManager& m) { m.SelectItemAbs(name); }); }
// The console delivers an int and the manager is given a byte, so only the low eight bits arrive:
// 3 stays 3, 256 becomes 0 and -1 becomes 255. SetLineType and SetRodType narrow their values in
// the same way.
void SetLureAsp(int value) { OnDataManager([&](cGameDataManager& m) { m.SetCurLureAspect(uint8_t(value)); }); }
void SetLineType(int value) { OnDataManager([&](cGameDataManager& m) { m.SetCurLineType(uint8_t(value)); }); }
void SetRodType(int value) { OnDataManager([&](cGameDataManager& m) { m.SetCurRodModel(uint8_t(value)); }); }

void Exec_hud_fadeIn(const char* command) { CallFadeIn(command); }
void Exec_hud_fadeOut() { CallFadeOut(); }
void Exec_hud_fadeTime(float seconds) { CallFadeTime(seconds); }
void Exec_hud_fadeWaitTime(float seconds) { CallFadeWaitTime(seconds); }

// This and the next two call static functions of cProfileManager, so unlike the commands around
// them they need no object to be tested first.
void UnlockScript() { cProfileManager::RunScript("OnUnlock", "cScrProfile"); }
void LogItems() { cProfileManager::RunLogItemScript(); }
void UnlockAllItems() { cProfileManager::UnlockAllItems(); }

void TestEnd() { OnClient([](cGameClient& c) { c.ClSendTestEnd(); }); }
void RemoveLwFish(int index) { OnClient([&](cGameClient& c) { c.ClSendReleaseFishFromLivewell(index); }); }
void TestTimeout() { OnClient([](cGameClient& c) { c.ClSendTestTimeout(); }); }
// The console value is a whole number of hundredths: 250 is sent as 2.5. The final 1 is the
// argument that the menu's link in GameLinks.cpp passes on as "ask".
void AddLwFish(const char* species, int length)
{
    OnClient([&](cGameClient& c) { c.ClSendAddInLivewell(species, float(length) * 0.01f, 1); });
}
void CutLine() { OnClient([](cGameClient& c) { c.ClSendCutLine(); }); }
void TestTour() { OnClient([](cGameClient& c) { c.ClSendTestTour(); }); }
void ReplayInput(const char* file) { StartReplay(file); }

// Where a model lies in the view last drawn, as the command's log line.
void LogScreenRect(const char* command, cModel& model, const char* what)
{
    tAABB box{};
    model.GetAABB(&box);
    float rect[4];
    // A false result means there is no rectangle to print. Otherwise the first two numbers lose
    // their fraction and the last two are rounded, so for positive values 10.7 prints as 10 in
    // front but as 11 at the end.
    if (!ScreenRectOf(box, rect))
        Printf(CH_MOD_GAME, "%s: %s is not in front of the camera\n", command, what);
    else
        Printf(CH_MOD_GAME, "%s: %d %d %d %d\n", command, int(rect[0]), int(rect[1]), int(rect[2] + 0.5f),
               int(rect[3] + 0.5f));
}

// Where the fish on the player's lure or in the hands lies in the view last drawn.
void LogFishBox()
{
    guard(LogFishBox);
    cObjPlayer* angler = gameworld::Angler();
    cObjFishingBait* lure = angler ? angler->GetPlayerBait() : nullptr;
    // Landed, the fish leaves the lure for the angler's hands.
    cObjBaseFish* fish = angler ? angler->HeldFish() : nullptr;
    // A fish in the hands comes first, and the lure is asked only when there is none. Without an
    // angler both pointers are null, and the test below turns that into the log line.
    if (!fish && lure)
        fish = lure->m_pBiteFish;
    // A fish whose model is not there gets the same message as no fish, since the model is what is
    // measured.
    if (!fish || !fish->m_pModel) {
        Printf(CH_MOD_GAME, "cl_fishbox: no fish on the lure\n");
        return;
    }
    // The model's own bounds: the entity's box is a cube of 2 units round the fish.
    LogScreenRect("cl_fishbox", *fish->m_pModel, "the fish");
    unguard;
}

// The fish's box in the frame the next screenshot holds: the window tests look for its
// model there. Asked at a bite, a slow frame would otherwise put ticks between the view
// the box is taken in and the one the shot shows.
void FishBox()
{
    // LogFishBox takes no arguments and looks up the angler, lure and fish when it is called, so
    // it reports the fish of that moment and not the one present when the command was typed.
    // Without a renderer nothing is logged.
    if (g_pRender)
        g_pRender->CallAfterSnapShoot(LogFishBox);
}

// Where the arcade arrow at the angler's target lies in the view last drawn: the window
// tests look for it there.
void TargetBox()
{
    guard(TargetBox);
    cObjPlayer* angler = gameworld::Angler();
    // The arrow belongs to the AI manager, so a missing manager counts as a missing arrow.
    cModel* arrow = g_pAiManager ? g_pAiManager->m_pArcadeArrow : nullptr;
    if (!angler || !arrow) {
        Printf(CH_MOD_GAME, "cl_targetbox: no angler or no arrow\n");
        return;
    }
    // The arrow is put on the angler's current target before it is measured, so the rectangle does
    // not depend on where it stood before. Nothing here moves it back afterwards.
    arrow->SetPos(&angler->m_vArcadeTarget);
    LogScreenRect("cl_targetbox", *arrow, "the target");
    unguard;
}

// Where the model of the entity of that target name lies in the view last drawn: the
// window tests look for a character of the map there.
void EntityBox(const char* name)
{
    guard(EntityBox);
    // The name is first turned into the server's entity index and then into the entity. A name
    // that finds nothing and an entity without a model end in the same message, where a null name
    // prints as empty text because "%s" must not be given null.
    cObjEntity* entity = GetSvEntity(FindSvEntity(name));
    if (!entity || !entity->m_pModel) {
        Printf(CH_MOD_GAME, "cl_entitybox: no entity \"%s\" with a model\n", name ? name : "");
        return;
    }
    LogScreenRect("cl_entitybox", *entity->m_pModel, name);
    unguard;
}

// Uses g_pConsole without a test, so call it only where the console is known to exist, as
// GameAddConsoleCommands does. The limits are texts and stay null for a variable without a range.
void AddVar(const tGameVar& var, const char* minText = nullptr, const char* maxText = nullptr)
{
    g_pConsole->AddVar(0, var.m_pszName, var.m_nType, nullptr, var.m_pLink, minText, maxText);
}

// The item at the absolute index when it is of the type, else null.
cGameItem* ItemOfType(int absIndex, int type)
{
    // The sign has to be tested before the cast below: -1 as uint16_t would be 65535 and would ask
    // for an item nobody chose.
    if (!g_pGameDataManager || absIndex < 0)
        return nullptr;
    cGameItem* item = g_pGameDataManager->GetGameItem(uint16_t(absIndex));
    // The type test is what makes the static_casts in SaveIdx valid, as they do no check of their
    // own.
    return item && item->m_cType == type ? item : nullptr;
}

// Remembers the current item; when the one remembered before is another item (by
// name, both existing), its choices go back to the first.
void SaveIdx(int32_t current, int32_t& saved, int type)
{
    // Both lookups need an item of the wanted type. On the first save, or after the remembered
    // index has stopped matching such an item, old is null and nothing is reset.
    cGameItem* old = ItemOfType(saved, type);
    const cGameItem* now = ItemOfType(current, type);
    // Case is ignored, and names are compared rather than indices, so two indices whose items
    // share a name count as the same item and the choices stay. With "A" remembered and "B"
    // current, it is A that goes back to its first choices; B keeps its own.
    if (old && now && strcasecmp(old->GetLongName(), now->GetLongName()) != 0) {
        if (type == ITEM_TYPE_BAIT) {
            static_cast<cBaitItem*>(old)->m_cCurDim = 0;
            static_cast<cBaitItem*>(old)->m_cCurAspect = 0;
        } else if (type == ITEM_TYPE_ROD) {
            static_cast<cRodItem*>(old)->m_cCurModel = 0;
        } else {
            // Every type other than bait and rod lands here and is cast to a line. The callers
            // below pass only bait, line and rod, so a further type needs its own branch first.
            static_cast<cLineItem*>(old)->m_cCurType = 0;
        }
    }
    // Stored whether or not anything was reset, and even when the current index names no item.
    saved = current;
}

} // namespace

// Goes from client 0 to its player entity, then to the angler and the rod, with each step giving
// null when the one before it failed. Only a complete chain changes the masses.
void ChangeLineMass(float mass0, float mass1)
{
    guard(ChangeLineMass);
    const tClientStruct* client = g_pGameServer ? g_pGameServer->GetClientStruct(0) : nullptr;
    // The entity index must not be negative and the engine's table must have its EngSvGet slot
    // filled before the call is made.
    cObjEntity* entity = client && client->m_nPlayerEnt >= 0 && g_EngineTable.EngSvGet
                             ? g_EngineTable.EngSvGet(client->m_nPlayerEnt)
                             : nullptr;
    // Gives null both for a null entity and for an entity that is not an angler, so the next line
    // needs just one test.
    auto* angler = dynamic_cast<cObjPlayer*>(entity);
    cObjFishingRod* rod = angler ? angler->GetPlayerRod() : nullptr;
    // Without a rod nothing changes, the settings included.
    if (!rod)
        return;
    rod->SetLineMass(mass0, mass1);
    g_afLineMass[0] = mass0;
    g_afLineMass[1] = mass1;
    unguard;
}

// The saved index goes to SaveIdx by reference and is overwritten there; the line and rod versions
// differ only in their fields and item type.
void SaveLureIdx() { OnDataManager([](cGameDataManager& m) { SaveIdx(m.m_iCurBait, m.m_iSavedBait, ITEM_TYPE_BAIT); }); }
// Saving at index 12, moving on to 15 and calling this asks the manager for 12 again.
void SetCurrLure() { OnDataManager([](cGameDataManager& m) { m.SetCurrentBait(m.m_iSavedBait); }); }
void SaveLineIdx() { OnDataManager([](cGameDataManager& m) { SaveIdx(m.m_iCurLine, m.m_iSavedLine, ITEM_TYPE_LINE); }); }
void SetCurrLine() { OnDataManager([](cGameDataManager& m) { m.SetCurrentLine(m.m_iSavedLine); }); }
void SaveRodIdx() { OnDataManager([](cGameDataManager& m) { SaveIdx(m.m_iCurRod, m.m_iSavedRod, ITEM_TYPE_ROD); }); }
void SetCurrRod() { OnDataManager([](cGameDataManager& m) { m.SetCurrentRod(m.m_iSavedRod); }); }

void UnlockAllTours() { cProfileManager::UnlockAllTours(); }

// The closing null is the only end mark, so it has to stay last. A command registered without its
// name in this list would not be removed by GameRemoveConsoleCommands. The array is static, so the
// returned pointer stays valid.
const char* const* GameConsoleNames()
{
    static const char* const s_aNames[] = {
        "lineFrc", "lineArch", "freezeFish", "timeMulti", "DrawAi", "DrawTypemap", "dof_focus", "dof_range",
        "dof_blur", "cam_model_dist", "cam_model_max_alpha", "cam_model_min_alpha", "cam_model_deep_factor",
        "drawCaustics", "fstrike", "fbite", "fbitehard", "hblend",
        "StartSPGame", "StartMPGame", "FixMemory", "RestartGame", "QuitGame", "cam_free", "UseItem", "SelectItem",
        "SelectLureProps", "SelectLineProps", "SelectNextLureDim", "SelectPrevLureDim", "SelectNextRodProps",
        "SelectPrevRodProps", "SelectItemAbs", "SetLureAsp", "SaveLureIdx", "SetCurrLure", "SetLineType",
        "SetRodType", "SaveLineIdx", "SetCurrLine", "SaveRodIdx", "SetCurrRod", "SetFishAnim", "BringFish",
        "hud_fadeIn", "hud_fadeOut", "hud_fadeTime", "hud_fadeWaitTime", "ter_mipmapkbias", "LineMass",
        "UnlockScript", "LogItems", "TestEnd", "RemoveLwFish", "TestTimeout", "AddLwFish", "UnlockAllTours",
        "UnlockAllItems", "SetCamera", "CutLine", "SetTutorialLevel", "TestTour",
        "rope_arch", "reel_spd", "cl_replay", "cl_fishbox", "cl_targetbox", "cl_entitybox", nullptr,
    };
    return s_aNames;
}

void GameAddConsoleCommands()
{
    guard(GameAddConsoleCommands);
    // Without a console the game's own entries are skipped, but the interface module is still
    // called at the end.
    if (cConsole* console = g_pConsole) {
        // The one variable with limits is picked out by its name, so renaming "dof_blur" in kVars
        // without changing the text here would drop its range.
        for (const tGameVar& var : kVars)
            if (strcmp(var.m_pszName, "dof_blur") == 0)
                AddVar(var, "25", "49");
            else
                AddVar(var);
        console->AddStaticFuncf(0, "StartSPGame", StartSPGame, CVAR_STRING);
        console->AddStaticFuncf(0, "StartMPGame", StartMPGame, CVAR_STRING);
        console->AddStaticFuncf(0, "FixMemory", MOD_FixMemory);
        console->AddStaticFuncf(0, "RestartGame", RestartGame);
        console->AddStaticFuncf(0, "QuitGame", QuitGame);
        console->AddStaticFuncf(0, "cam_free", SetFreeCamera, CVAR_INT);
        console->AddStaticFuncf(0, "UseItem", UseItem, CVAR_STRING);
        console->AddStaticFuncf(0, "SelectItem", SelectItem, CVAR_STRING);
        console->AddStaticFuncf(0, "SelectLureProps", SelectLureProps, CVAR_STRING);
        console->AddStaticFuncf(0, "SelectLineProps", SelectLineProps, CVAR_STRING);
        console->AddStaticFuncf(0, "SelectNextLureDim", SelectNextLureDim);
        console->AddStaticFuncf(0, "SelectPrevLureDim", SelectPrevLureDim);
        console->AddStaticFuncf(0, "SelectNextRodProps", SelectNextRodProps);
        console->AddStaticFuncf(0, "SelectPrevRodProps", SelectPrevRodProps);
        console->AddStaticFuncf(0, "SelectItemAbs", SelectItemAbs, CVAR_STRING);
        console->AddStaticFuncf(0, "SetLureAsp", SetLureAsp, CVAR_INT);
        console->AddStaticFuncf(0, "SaveLureIdx", SaveLureIdx);
        console->AddStaticFuncf(0, "SetCurrLure", SetCurrLure);
        console->AddStaticFuncf(0, "SetLineType", SetLineType, CVAR_INT);
        console->AddStaticFuncf(0, "SetRodType", SetRodType, CVAR_INT);
        console->AddStaticFuncf(0, "SaveLineIdx", SaveLineIdx);
        console->AddStaticFuncf(0, "SetCurrLine", SetCurrLine);
        console->AddStaticFuncf(0, "SaveRodIdx", SaveRodIdx);
        console->AddStaticFuncf(0, "SetCurrRod", SetCurrRod);
        console->AddStaticFuncf(0, "SetFishAnim", SetAllFishAnim, CVAR_STRING);
        console->AddStaticFuncf(0, "BringFish", BringFish, CVAR_STRING);
        console->AddStaticFuncf(0, "hud_fadeIn", Exec_hud_fadeIn, CVAR_STRING);
        console->AddStaticFuncf(0, "hud_fadeOut", Exec_hud_fadeOut);
        console->AddStaticFuncf(0, "hud_fadeTime", Exec_hud_fadeTime, CVAR_FLOAT);
        console->AddStaticFuncf(0, "hud_fadeWaitTime", Exec_hud_fadeWaitTime, CVAR_FLOAT);
        console->AddStaticFuncf(0, "ter_mipmapkbias", SetTerrainMipMapKBias, CVAR_FLOAT);
        console->AddStaticFuncf(0, "LineMass", ChangeLineMass, CVAR_FLOAT, CVAR_FLOAT);
        console->AddStaticFuncf(0, "UnlockScript", UnlockScript);
        console->AddStaticFuncf(0, "LogItems", LogItems);
        console->AddStaticFuncf(0, "TestEnd", TestEnd);
        console->AddStaticFuncf(0, "RemoveLwFish", RemoveLwFish, CVAR_INT);
        console->AddStaticFuncf(0, "TestTimeout", TestTimeout);
        console->AddStaticFuncf(0, "AddLwFish", AddLwFish, CVAR_STRING, CVAR_INT);
        console->AddStaticFuncf(0, "UnlockAllTours", UnlockAllTours);
        console->AddStaticFuncf(0, "UnlockAllItems", UnlockAllItems);
        console->AddStaticFuncf(0, "SetCamera", SetEntCamera, CVAR_STRING, CVAR_STRING);
        console->AddStaticFuncf(0, "CutLine", CutLine);
        console->AddStaticFuncf(0, "SetTutorialLevel", SetTutorialLevel, CVAR_INT, CVAR_INT);
        console->AddStaticFuncf(0, "TestTour", TestTour);
        // Has to stay between "TestTour" and "cl_replay" to keep the order that GameConsoleNames
        // gives.
        for (const tGameVar& var : kLastVars)
            AddVar(var);
        console->AddStaticFuncf(0, "cl_replay", ReplayInput, CVAR_STRING);
        console->AddStaticFuncf(0, "cl_fishbox", FishBox);
        console->AddStaticFuncf(0, "cl_targetbox", TargetBox);
        console->AddStaticFuncf(0, "cl_entitybox", EntityBox, CVAR_STRING);
    }
    CallInterfaceAddConsoleCommands();
    unguard;
}

void GameRemoveConsoleCommands()
{
    guard(GameRemoveConsoleCommands);
    // Variables and commands are both removed by name through RemoveSlot, so one list serves for
    // both. The interface module's removal runs even when there is no console.
    if (g_pConsole)
        for (const char* const* name = GameConsoleNames(); *name; ++name)
            g_pConsole->RemoveSlot(*name);
    CallInterfaceRemoveConsoleCommands();
    unguard;
}
