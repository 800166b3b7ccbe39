/*
 * Drives two developer test runs: a pass that loads and unloads skins in small groups, and a
 * frame-counted cycle that starts the game module's maps, dumps their state and leaves them. The
 * cycle keeps its state in g_BatchMode. TestBatchModeSetup or the console's TextBatchModeCon must
 * first fill it through TestBatchModeReset and set m_bActive; until then TestBatchModeRun returns
 * at once. From then on TestBatchModeRun counts m_nFrame up, unless paused, and hands over to
 * StartMap, MidCycle or CycleEnd at fixed counts.
 */
#include "engine/app/TestBatch.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/GameApp.h"
#include "engine/app/Main.h"
#include "engine/core/console/Console.h"
#include "engine/core/console/ConsoleSlot.h"
#include "engine/core/console/ConsoleView.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/input/Input.h"
#include "engine/model/BoneSkeleton.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/render/front/Render.h"
#include "engine/server/GameManagerSp.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/sound/SndManager.h"
#include "engine/world/bsp/BspTree.h"

tBatchMode g_BatchMode;

namespace {

// TestBatchModeSetup pairs these by index with its flags array, so a name added or moved here
// needs the same change there.
constexpr const char* kOptions[] = { "once", "prf", "nomenu", "texdump", "memdump", "quit" };
// The first start at count 20 sets the counter to 22. MidCycle runs at 100 and CycleEnd at 201,
// the first count above 200, so one cycle takes 180 unpaused calls.
constexpr int kFirstStartFrame = 20;
constexpr int kCycleStartFrame = 22;
constexpr int kMidCycleFrame = 100;
constexpr int kCycleEndFrame = 200;
constexpr int kMaxMapName = 32;

// A line of n asterisks on "SYSTEM".
void Stars(int n)
{
    Printf(CH_SYSTEM, "%s\n", std::string(size_t(n), '*').c_str());
}

// The list entry for the list position, whole.
const char* EntryAt(int32_t position)
{
    const tBatchMode& b = g_BatchMode;
    // With 3 maps, position 4 gives entry 1. The count must be above 0, which TestBatchModeRun
    // checks before it reaches any caller of this.
    const uint32_t index = uint32_t(position) % uint32_t(b.m_nMapCount);
    const char* entry = b.m_ppMaps[index];
    return entry ? entry : "";
}

// The entry up to its first blank: the map's name.
std::string CutAtBlank(const char* entry)
{
    // An entry that starts with a blank gives an empty name, which IsPlainMapName refuses.
    const char* blank = strchr(entry, ' ');
    return blank ? std::string(entry, size_t(blank - entry)) : std::string(entry);
}

// Starts the map at the list position; the first start shows the map's name, the
// later ones the whole entry.
void StartMap(bool first)
{
    tBatchMode& b = g_BatchMode;
    const int32_t index = int32_t(uint32_t(b.m_nListPosition) % uint32_t(b.m_nMapCount));
    const char* entry = EntryAt(b.m_nListPosition);
    const std::string map = CutAtBlank(entry);
    // On the first start this points into the local string, so the text given to the callback
    // lasts only until StartMap returns.
    const char* shown = first ? map.c_str() : entry;
    Stars(41);
    Printf(CH_SYSTEM, "************** AUTO SPMAP %3d ***********\n", b.m_nMapNumber);
    Stars(41);
    Printf(CH_SYSTEM, "*** NEW MAP : '%s' ***\n", shown);
    // The game module hears of the map before the start command reaches the console.
    if (b.m_pfnMapCallback)
        b.m_pfnMapCallback(index, shown);
    if (g_pConsole) {
        const std::string command = std::string(b.m_pszStartCommand) + " " + map;
        g_pConsole->Exec(command.c_str(), 0);
    }
    // With nomenu the state stays 1, so each cycle end starts the next map directly. Without it
    // the state goes to 0, so the next cycle end leaves the map and the one after that starts
    // another.
    if (first)
        b.m_nInMenu = b.m_bNoMenu ? 1 : 0;
    else if (!b.m_bNoMenu)
        b.m_nInMenu = 0;
    // Both are raised after use, so CycleEnd and MidCycle find the map started last at
    // m_nListPosition - 1.
    ++b.m_nMapNumber;
    ++b.m_nListPosition;
    b.m_bMapLoaded = 1;
}

// Leaves m_nDumpNumber alone: the callers raise it afterwards, so a memory dump and the sound dump
// beside it carry the same number.
void SoundDump()
{
    tBatchMode& b = g_BatchMode;
    Stars(47);
    Printf(CH_SYSTEM, "************** AUTO DUMP SOUND %3d ************\n", b.m_nDumpNumber);
    Stars(47);
    if (g_pConsole)
        g_pConsole->Exec("snd_report", 0);
}

// Takes the texture and profile dumps first, while the map is still up, and then either leaves the
// map or starts the next one.
void CycleEnd()
{
    tBatchMode& b = g_BatchMode;
    const std::string previous = CutAtBlank(EntryAt(b.m_nListPosition - 1));
    const bool plain = IsPlainMapName(previous.c_str());
    // m_bMapLoaded is 0 after a disconnect, so the cycle spent in the menu does not dump the map
    // that was already left.
    if (b.m_bTexDump && b.m_bMapLoaded) {
        Stars(41);
        Printf(CH_SYSTEM, "******** AUTO DUMP TEXTURES %3d *********\n", b.m_nDisconnectNumber);
        Stars(41);
        if (!plain)
            Printf(CH_SYSTEM, "batch mode: map name '%s' is not a plain name: no texture dump\n", previous.c_str());
        else if (g_pTextureManager)
            g_pTextureManager->DumpTexturesFiles(("dump\\" + previous + "\\").c_str());
    }
    if (b.m_bPrf && b.m_bMapLoaded && plain && g_pLevel)
        g_pLevel->DrawProfile((previous + ".prf").c_str(), b.m_fProfileValue, b.m_nProfileCount);
    // Without nomenu the two branches alternate: one cycle end stops the map, the next starts
    // another.
    if (b.m_nInMenu == 0) {
        Stars(41);
        Printf(CH_SYSTEM, "************** AUTO DISCONNECT %3d ******\n", b.m_nDisconnectNumber);
        Stars(41);
        if (g_pConsole)
            g_pConsole->Exec("sv_stop", 0);
        b.m_nInMenu = 1;
        ++b.m_nDisconnectNumber;
        Stars(51);
        Printf(CH_SYSTEM, "************** AUTO DUMP DISCONNECT %d ************\n", b.m_nDumpNumber);
        Stars(51);
        // Taken after the stop command, so it can be compared with the dump MidCycle made while
        // the map ran.
        if (b.m_bMemDump)
            cDebugSystem::DumpMemoryState(("AutoDumpDisconnect_" + previous).c_str());
        SoundDump();
        b.m_bMapLoaded = 0;
        ++b.m_nDumpNumber;
    } else {
        StartMap(false);
    }
    // Back to 22 and not to 20, since count 20 would run the first start again.
    b.m_nFrame = kCycleStartFrame;
}

void MidCycle()
{
    tBatchMode& b = g_BatchMode;
    if (b.m_bMemDump) {
        // With nomenu m_nInMenu stays 1 although a map is running, so that option has to be tested
        // first.
        const char* where = b.m_bNoMenu || b.m_nInMenu == 0 ? "GAME" : "MENU";
        const std::string previous = CutAtBlank(EntryAt(b.m_nListPosition - 1));
        Stars(45);
        Printf(CH_SYSTEM, "************** AUTO DUMP %s %3d ************\n", where, b.m_nDumpNumber);
        Stars(45);
        cDebugSystem::DumpMemoryState((std::string("AutoDump") + where + "_" + previous).c_str());
    }
    SoundDump();
    ++b.m_nDumpNumber;
}

// The code comes from the game module; one outside the key table counts as not held, so it never
// pauses the batch.
int KeyDown(int code)
{
    return g_pInput && code >= 0 && code < KEY_COUNT ? g_pInput->m_aKeyState[code] : 0;
}

} // namespace

bool IsPlainMapName(const char* name)
{
    // A name of 32 characters passes, one of 33 does not.
    if (!name || !*name || strlen(name) > size_t(kMaxMapName))
        return false;
    // CycleEnd builds a directory and a file name from the map name. Dots, blanks and slashes are
    // refused here, so it stays a single path component. The cast matters because isalnum is
    // undefined for negative char values.
    for (const char* c = name; *c; ++c)
        if (!isalnum(static_cast<unsigned char>(*c)) && *c != '_' && *c != '-')
            return false;
    return true;
}

void TestModels()
{
    guard(TestModels);
    Printf(CH_SYSTEM, "*** search skins ***\n");
    std::vector<std::string> skins;
    int refused = 0;
    if (g_pFileManager)
        for (const char* name = g_pFileManager->FindFirst(".skin"); name; name = g_pFileManager->FindNext()) {
            // The search goes on past the limit only to count what is refused.
            if (skins.size() >= size_t(MAX_TEST_SKINS)) {
                ++refused;
                continue;
            }
            skins.emplace_back(name);
            Printf(CH_SYSTEM, "add '%s' to skin list\n", name);
        }
    if (refused)
        Printf(CH_SYSTEM, "%d skins refused: the model test takes at most %d\n", refused, MAX_TEST_SKINS);
    Printf(CH_SYSTEM, "*** found %d skins ***\n", int(skins.size()));

    // Loading a script may search the file manager again: the names are taken first.
    std::vector<std::string> sounds;
    if (g_pFileManager)
        for (const char* name = g_pFileManager->FindFirst(".snd"); name; name = g_pFileManager->FindNext())
            sounds.emplace_back(name);
    if (g_pSndManager)
        for (const std::string& name : sounds)
            g_pSndManager->LoadScript(name.c_str());

    const int pass = 0;
    Stars(31);
    Printf(CH_SYSTEM, "***** DUMP %3d ALL MODELS *****\n", pass);
    Stars(31);
    std::vector<cModel*> batch;
    // 45 skins make three rounds: 0 to 19, 20 to 39 and 40 to 44. Each round is unloaded before
    // the next one loads, so at most 20 models are held at a time.
    for (size_t first = 0, number = 0; first < skins.size(); first += TEST_SKIN_BATCH, ++number) {
        Printf(CH_SYSTEM, "loading... %d\n", int(number));
        batch.clear();
        for (size_t i = first; i < skins.size() && i < first + TEST_SKIN_BATCH; ++i) {
            Printf(CH_SYSTEM, "  - loading %d :'%s'\n", int(i), skins[i].c_str());
            cModel* model = g_pModelManager ? g_pModelManager->GetModel(skins[i].c_str(), 0) : nullptr;
            // Stored before the skeleton check, so a model without a skeleton is still removed
            // below. A failed load leaves a null, which the removal loop passes over.
            batch.push_back(model);
            cBoneSkeleton* skeleton = model ? model->GetBoneSkel() : nullptr;
            if (!skeleton)
                continue;
            Printf(CH_SYSTEM, "    * bone count : %d\n", int(skeleton->GetBoneCount()));
            const tVect3 zero(0.0f, 0.0f, 0.0f);
            model->SetPos(&zero);
            model->SetRotAngles(&zero);
            for (int b = 0; b < skeleton->GetBoneCount(); ++b) {
                cBoneStatic* bone = skeleton->BoneAt(b);
                const tVect3* scale = bone ? bone->GetScaleRel() : nullptr;
                if (scale && (scale->x < 0.0f || scale->y < 0.0f || scale->z < 0.0f))
                    Printf(CH_SYSTEM, "    * WARNING: bone '%s' has negative scale : x:%f, y:%f, z:%f\n",
                           bone->GetName() ? bone->GetName() : "", scale->x, scale->y, scale->z);
            }
        }
        Printf(CH_SYSTEM, "removing... %d\n", int(number));
        for (cModel*& model : batch) {
            if (!model)
                continue;
            Printf(CH_SYSTEM, "  - removing :'%s'\n", model->GetName() ? model->GetName() : "");
            // The manager needs no test here: a model that is not null can only have come from it.
            g_pModelManager->RemoveModel(&model, 0);
        }
        Printf(CH_SYSTEM, "clearing... %d\n", int(number));
        // The cache is cleared only after the whole round has been removed, and the renderer's
        // unused memory is freed after that.
        if (g_pModelManager)
            g_pModelManager->ClearCache();
        const int freed = g_pRender ? g_pRender->FreeUnusedMemory(0) : 0;
        Printf(CH_SYSTEM, "***** #%d cleared %d bytes from garbage collection\n", int(number), freed);
    }
    Stars(26);
    Printf(CH_SYSTEM, "***** DUMP %3d READY *****\n", pass);
    Stars(26);
    unguard;
}

void TestBatchModeSetup()
{
    guard(TestBatchModeSetup);
    if (g_pConsole)
        g_pConsole->AddStaticFuncf(SLOT_DEVELOPER, "batchmode", TextBatchModeCon);
    // The console function above is registered in any case. The game module is asked for its
    // parameters only when the option is given.
    if (!CmdHasOption("-batchmode") || !TestBatchModeReset())
        return;
    Printf(CH_SYSTEM, "BATCH OPTIONS:\n");
    // The order must match kOptions.
    int32_t* const flags[] = { &g_BatchMode.m_bOnce,    &g_BatchMode.m_bPrf,     &g_BatchMode.m_bNoMenu,
                               &g_BatchMode.m_bTexDump, &g_BatchMode.m_bMemDump, &g_BatchMode.m_bQuit };
    for (size_t i = 0; i < sizeof kOptions / sizeof kOptions[0]; ++i)
        if (TestBatchHasOption(kOptions[i]))
            *flags[i] = 1;
    g_BatchMode.m_bActive = 1;
    unguard;
}

int TestBatchHasOption(const char* name)
{
    guard(TestBatchHasOption);
    // Search gives -1 for no match, so a match at position 0 counts as found.
    const int on = g_pCmdLine && name && g_pCmdLine->Search(name, 0) != -1 ? 1 : 0;
    Printf(CH_SYSTEM, "   batch mode option '%s' %s\n", name ? name : "", on ? "ON" : "OFF");
    return on;
    unguard;
}

int TestBatchModeReset()
{
    guard(TestBatchModeReset);
    if (!g_GameTable.GetBatchModeParametersMod) {
        Printf(CH_SYSTEM, "Batch mode parameters not available - implement GetBatchModeParameters in game mod!\n");
        return 0;
    }
    tBatchMode& b = g_BatchMode;
    // The module writes straight into g_BatchMode, so the fields may have changed even when this
    // function returns 0.
    g_GameTable.GetBatchModeParametersMod(&b.m_ppMaps, &b.m_nMapCount, &b.m_nListPosition, &b.m_pszStartCommand,
                                          &b.m_nPauseKey, &b.m_fProfileValue, &b.m_nProfileCount,
                                          &b.m_pfnMapCallback);
    // A count of 0 would be taken modulo 0, a negative one as a huge list.
    return b.m_ppMaps && b.m_pszStartCommand && b.m_nMapCount > 0 ? 1 : 0;
    unguard;
}

void TextBatchModeCon()
{
    guard(TextBatchModeCon);
    if (!TestBatchModeReset())
        return;
    g_BatchMode.m_bOnce = 1;
    g_BatchMode.m_bNoMenu = 1;
    g_BatchMode.m_bQuit = 1;
    g_BatchMode.m_bActive = 1;
    // Typed at the console, it ends the program: the player is told before it starts.
    Printf(CH_SYSTEM, "batchmode: its %d map(s) once, then the game quits\n", g_BatchMode.m_nMapCount);
    if (g_pConsole && g_pConsole->GetView())
        g_pConsole->GetView()->Close();
    unguard;
}

void TestBatchModeRun()
{
    guard(TestBatchModeRun);
    tBatchMode& b = g_BatchMode;
    // Tested on each call, because a later reset from the console can replace the parameters while
    // the batch is active.
    if (!b.m_bActive || !b.m_ppMaps || b.m_nMapCount <= 0 || !b.m_pszStartCommand)
        return;
    if (b.m_bOnce && b.m_nMapNumber - 1 > b.m_nMapCount) {
        Printf(CH_SYSTEM, "Batch mode finished\n");
        // Later calls now return at the first test, so the quit is requested only once.
        b.m_bActive = 0;
        if (b.m_bQuit && g_pGameApp) {
            Printf(CH_SYSTEM, "Batch mode quits the game\n");
            g_pGameApp->RequestQuit();
        }
        return;
    }
    const bool down = KeyDown(b.m_nPauseKey) != 0;
    // The latch turns a held key into one toggle: it is set on the first call that sees the key
    // down and cleared on the first that sees it up.
    if (down && !b.m_bPauseLatch) {
        b.m_bPauseLatch = 1;
        b.m_bPaused = !b.m_bPaused;
        if (b.m_bPaused) {
            Printf(CH_SYSTEM, "Batch mode paused on demand.\n");
            return;
        }
        Printf(CH_SYSTEM, "Batch mode resumed on demand.\n");
    } else if (!down && b.m_bPauseLatch) {
        b.m_bPauseLatch = 0;
    }
    // The counter stands still during a pause, so the cycle resumes at the count where it stopped.
    if (b.m_bPaused)
        return;
    if (b.m_nFrame == kFirstStartFrame) {
        StartMap(true);
        b.m_nFrame = kCycleStartFrame;
        return;
    }
    if (b.m_nFrame > kCycleEndFrame) {
        CycleEnd();
        return;
    }
    if (b.m_nFrame == kMidCycleFrame)
        MidCycle();
    // Reached on a MidCycle call as well, so that count is passed and its dumps are made once per
    // cycle.
    ++b.m_nFrame;
    unguard;
}

// The application is looked up on each call, so this can be registered before it exists and does
// nothing until then.
void ScreenShootCallBack()
{
    guard(ScreenShootCallBack);
    if (g_pGameApp)
        g_pGameApp->DrawFrame();
    unguard;
}

void BuildServerInfoCallBack()
{
    guard(BuildServerInfoCallBack);
    if (g_pGameManager)
        g_pGameManager->BuildServerInfo();
    unguard;
}
