#pragma once
// Developer tools of the engine: the model test, the batch test mode and the
// screenshot glue.
//
// - TestModels ("-testmodels", in place of the main loop) loads every skin the file
//   manager finds, 20 at a time, logs each skeleton's bone count and every bone of
//   negative scale, and unloads them again. At most MAX_TEST_SKINS skins are taken;
//   the rest are refused with a log line.
// - The batch mode ("-batchmode" with its options, or the console's "batchmode")
//   starts the game module's maps one after another from the per-frame driver, lets
//   each run for a cycle of frames with memory, sound, texture and profile dumps, and
//   leaves it again; with "once" it ends after the list, with "quit" the program too.
//   Without the game module's parameters, or with an empty list, it stays off.
// - Texture dumps go below the working directory, into "dump\<map>\", and only for a
//   map of a plain name (letters, digits, '_' and '-').

#include <cstdint>

#include "engine/modules/ModuleTables.h"

struct tBatchMode
{
    // The options.
    int32_t m_bOnce = 0;
    int32_t m_bPrf = 0;
    int32_t m_bNoMenu = 0;
    int32_t m_bTexDump = 0;
    int32_t m_bMemDump = 0;
    int32_t m_bQuit = 0;
    int32_t m_bActive = 0;
    int32_t m_bPaused = 0;
    int32_t m_bPauseLatch = 0;
    int32_t m_nInMenu = 0;         // 0 a map runs and is left at the cycle end; 1 the next starts then
    int32_t m_nFrame = 0;          // driver calls; drives the schedule
    int32_t m_nMapNumber = 1;      // of the next map start
    int32_t m_nDisconnectNumber = 1;
    int32_t m_nDumpNumber = 1;
    int32_t m_bMapLoaded = 0;

    // The game module's parameters.
    const char* const* m_ppMaps = nullptr;
    int32_t m_nMapCount = 0;
    int32_t m_nListPosition = 0;   // grows without bound; taken modulo the count
    const char* m_pszStartCommand = nullptr;
    int32_t m_nPauseKey = 25;
    float m_fProfileValue = 1.7f;
    int32_t m_nProfileCount = 3;
    tBatchLevelCallback m_pfnMapCallback = nullptr;
};
extern tBatchMode g_BatchMode;

constexpr int MAX_TEST_SKINS = 10240;
constexpr int TEST_SKIN_BATCH = 20;

void TestModels();

// The console function and, with "-batchmode" on the command line, the options.
void TestBatchModeSetup();
// 1 when the command line holds the option (in any case); logs it ON or OFF.
int TestBatchHasOption(const char* name);
// 1 when the game module gave a map list, a start command and a count above 0.
int TestBatchModeReset();
// The console's "batchmode": once, nomenu and quit, and the drawn console closes.
void TextBatchModeCon();
// Once per frame in which the game update ran.
void TestBatchModeRun();

// The renderer's screenshot callback: the frame drawn again.
void ScreenShootCallBack();
void BuildServerInfoCallBack();

// True for a name of letters, digits, '_' and '-' only, of 1 to 32 characters.
bool IsPlainMapName(const char* name);
