/*
 * Keeps one world loaded at a time and feeds packed files to the subsystems that use them. The
 * recorded name g_pszWorldMap doubles as the mark that there is a world to unload: WorldUnLoadMap
 * returns at once without it. WorldLoadMapUnannounced unloads the old world, brings up the
 * effects, loads the level inside a sound precache bracket and then ties the other managers to it.
 * LoadMultiFile walks a pack part by part through PrecachePart, with scoped objects that undo its
 * temporary states on every way out.
 */
#include "engine/app/WorldLoad.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/app/FrameWork.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/io/MultiFile.h"
#include "engine/fx/FXManager.h"
#include "engine/lua/LuaApi.h"
#include "engine/model/ModelManager.h"
#include "engine/modules/ModuleTables.h"
#include "engine/nav/PathFinderInterface.h"
#include "engine/render/front/Render.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/vm/VMachine.h"
#include "engine/shader/MaterialManager.h"
#include "engine/shader/ShaderManager.h"
#include "engine/shader/manager/TextureManager.h"
#include "engine/sound/SndManager.h"
#include "engine/terrain/DecalManager.h"
#include "engine/terrain/LightEngine.h"
#include "engine/world/bsp/BspTree.h"
#include "platform/system/Clock.h"

char* g_pszWorldMap = nullptr;
int32_t g_bWorldForceReload = 0;
int32_t g_nSoundPrecacheDepth = 0;

namespace {

constexpr size_t kKeyMax = 260;
// The map a fresh load has not announced yet; empty when none.
std::string s_Unannounced;

// The old record is freed before name is read, so name must not point to it. A caller that passes
// g_pszWorldMap itself is caught earlier by the same-map return in WorldLoadMapUnannounced.
void RecordMapName(const char* name)
{
    if (g_pszWorldMap)
        cDebugSystem::SafeFree(g_pszWorldMap);
    const size_t length = strlen(name);
    g_pszWorldMap = static_cast<char*>(cDebugSystem::SafeMalloc(length + 1));
    memcpy(g_pszWorldMap, name, length + 1);
}

// The same state that the console's "bspDrawReset" gives.
void ResetLevelDrawing()
{
    g_nBspDrawMode = BSP_DRAW_TEXTURE;
    bspDrawDetail = 1;
    g_bBspDrawInvisible = 0;
}

// A packed file's key: '\' as '/', upper case, cut to fit.
void FormKey(const char* name, char* key)
{
    // "Models\a.skin" becomes "MODELS/A.SKIN". The upper case lets PrecachePart search for its
    // suffixes in one spelling. At most 259 characters are kept, to leave room for the terminator.
    size_t length = 0;
    for (; name[length] && length < kKeyMax - 1; ++length) {
        const char c = name[length];
        key[length] = c == '\\' ? '/' : char(toupper(static_cast<unsigned char>(c)));
    }
    key[length] = '\0';
}

// The pack LoadMultiFile opened itself, closed on every way out: a damaged
// part ends the load with an error.
struct tOpenedPack
{
    cFile* m_pFile = nullptr;
    tOpenedPack() = default;
    // A copy would close the same file twice.
    tOpenedPack(const tOpenedPack&) = delete;
    tOpenedPack& operator=(const tOpenedPack&) = delete;
    ~tOpenedPack() { Close(); }
    void Close()
    {
        if (m_pFile && g_pFileManager)
            g_pFileManager->Close(&m_pFile);
        // Deleting null does nothing, so this matters when the pointer is still set, as it is
        // without a file manager.
        delete m_pFile;
        // LoadMultiFile closes early and the destructor closes again; the null makes the second
        // call do nothing.
        m_pFile = nullptr;
    }
};

// Files read from disk while a pack loads are reported, until the pack's load ends in any way.
struct tPackLoading
{
    tPackLoading()
    {
        if (g_pFileManager)
            g_pFileManager->SetMultiFile(1);
    }
    ~tPackLoading()
    {
        if (g_pFileManager)
            g_pFileManager->SetMultiFile(0);
    }
};

// The sound precache of a pack's load, closed on every way out of it: a damaged part that
// ends the load must not leave the nesting raised, or no later precache reaches the manager.
struct tPackSoundPrecache
{
    tPackSoundPrecache() : m_bOpen(g_pSndManager != nullptr)
    {
        if (m_bOpen)
            SoundBeginPrecache();
    }
    tPackSoundPrecache(const tPackSoundPrecache&) = delete;
    tPackSoundPrecache& operator=(const tPackSoundPrecache&) = delete;
    ~tPackSoundPrecache() { Close(); }
    // Runs both from LoadMultiFile and from the destructor. The flag lets only the first call
    // lower the nesting; a second would take a level from a bracket still open around the load.
    void Close()
    {
        if (m_bOpen)
            SoundEndPrecache();
        m_bOpen = false;
    }
    bool m_bOpen;
};

// Hands one packed file to the subsystem of its kind; the last skin collects the
// animation paks that follow it.
void PrecachePart(char* key, char* copy, cFile* file, cModelSkin** lastSkin)
{
    // The suffix may stand anywhere in the key and the first match wins. The copy loses its
    // ".OUT", so "A.SCRIPT.OUT" is passed on as "A.SCRIPT", while key stays whole.
    if (strstr(key, ".SCRIPT")) {
        StripOutSuffix(copy);
        if (g_pShaderManager)
            g_pShaderManager->ExecuteScript(copy, file);
    } else if (strstr(key, ".FX")) {
        StripOutSuffix(copy);
        if (g_fxManager)
            g_fxManager->PrecacheFX(copy, file);
    } else if (strstr(key, ".SND")) {
        StripOutSuffix(copy);
        if (g_pSndManager)
            g_pSndManager->LoadScript(file, copy, 1);
    } else if (strstr(key, ".XSC")) {
        if (g_pVMachine)
            g_pVMachine->DumbLoadPrj(file, 0x5FE, key);
    } else if (strstr(key, ".SKIN")) {
        *lastSkin = g_pModelManager ? g_pModelManager->PrecacheSkin(key, file) : nullptr;
    } else if (strstr(key, ".AP")) {
        // A skin that failed to load leaves null here, so its animation paks are passed over and
        // not added to the skin before it.
        if (*lastSkin && g_pModelManager)
            g_pModelManager->PrecacheAnimPak(*lastSkin, key, file);
    } else if (strstr(key, ".MODEL")) {
        if (g_pModelManager)
            g_pModelManager->PrecacheModel(key, file);
    } else if (strstr(key, ".WAV")) {
        if (g_pSndManager)
            g_pSndManager->PrecacheSample(key, file);
    } else {
        Printf(CH_SYSTEM, "unknown format for multi file: '%s'\n", key);
    }
}

} // namespace

int WorldLoadMap(const char* name)
{
    const int loaded = WorldLoadMapUnannounced(name);
    // For a map that was loaded already nothing is waiting, so the call logs nothing.
    if (loaded == 1)
        WorldAnnounceMap();
    return loaded;
}

void WorldAnnounceMap()
{
    if (s_Unannounced.empty())
        return;
    Printf(CH_APP, "map '%s' loaded succesfully\n", s_Unannounced.c_str());
    s_Unannounced.clear();
}

int WorldLoadMapUnannounced(const char* name)
{
    guard(WorldLoadMapUnannounced);
    // Drops a name still waiting, so that a failed load cannot lead to an earlier map being
    // announced.
    s_Unannounced.clear();
    if (!name)
        return 0;
    // The comparison ignores case. The level stays in memory, and its run-time state is reset only
    // when the force flag is set.
    if (g_pszWorldMap && strcasecmp(g_pszWorldMap, name) == 0) {
        if (g_bWorldForceReload && g_pLevel) {
            if (g_pDecalManager)
                g_pDecalManager->DelAllDecals();
            g_pLevel->Reset();
            if (g_pLevel->m_pPathFinder)
                g_pLevel->m_pPathFinder->UnBlockAll();
            if (g_pLightEngine)
                g_pLightEngine->ResetLights();
        }
        if (g_pSndManager)
            g_pSndManager->ResetListeners();
        lua_gc_allstates();
        return 1;
    }

    // Must come before InitFX, since the unload closes the effects.
    WorldUnLoadMap(0);
    InitFX();
    // The bracket stays open across the level load, so precaching done inside it only nests.
    if (g_pSndManager)
        SoundBeginPrecache();
    if (g_GameTable.MOD_SvPrecacheData)
        g_GameTable.MOD_SvPrecacheData(name);
    g_pLevel = new cBspTree;
    ++g_nWorldLoadCount;
    // A load that raises an error (a level without a usable shader) takes its level with it.
    struct tLevelOwner
    {
        bool m_bKept = false;
        ~tLevelOwner()
        {
            if (!m_bKept) {
                delete g_pLevel;
                g_pLevel = nullptr;
            }
        }
    } owner;

    char path[kKeyMax];
    const int length = snprintf(path, sizeof(path), "Bsp\\%s.bsp", name);
    // snprintf returns the length it needed, so a path that was cut is refused before Load is
    // tried. The fixed text takes 8 characters, which leaves 251 for the name.
    if (length < 0 || size_t(length) >= sizeof(path) || !g_pLevel->Load(path, 0x2FF, 1)) {
        // With the pointer null, the owner's destructor and the unload below find no level to
        // delete again.
        delete g_pLevel;
        g_pLevel = nullptr;
        Printf(CH_APP, "failed to load map '%s'\n", name);
        if (g_pSndManager)
            SoundEndPrecache();
        // Recorded so that the unload closes the effects manager and forgets it again.
        RecordMapName(name);
        WorldUnLoadMap(0);
        return 0;
    }
    // From here on the level belongs to g_pLevel and is deleted by WorldUnLoadMap.
    owner.m_bKept = true;
    if (g_pLevel->m_pPathFinder)
        g_pLevel->m_pPathFinder->SetBSP(g_pLevel);
    g_pLevel->Scale(0.01f);
    ResetLevelDrawing();
    RecordMapName(name);

    if (g_fxManager)
        g_fxManager->world = g_pLevel;
    InitDecalManager(g_pLevel, g_pMaterialManager);
    if (g_pSndManager) {
        g_pSndManager->SetBSP(g_pLevel);
        SoundEndPrecache();
    }
    s_Unannounced = name;
    lua_gc_allstates();
    if (g_pRender)
        Printf(CH_SYSTEM, "render GC %d\n", g_pRender->FreeUnusedMemory(0));
    return 1;
    unguard;
}

void WorldUnLoadMap(int clearCache)
{
    guard(WorldUnLoadMap);
    // No recorded name means nothing to unload, so a second call in a row does nothing.
    if (!g_pszWorldMap)
        return;
    // The effects, their world pointer and the decals go before the level they were set up with.
    if (g_fxManager)
        g_fxManager->world = nullptr;
    CloseFX();
    CloseDecalManager();
    if (g_pLevel) {
        g_pLevel->Free();
        delete g_pLevel;
        g_pLevel = nullptr;
    }
    if (g_pSndManager)
        g_pSndManager->SetBSP(nullptr);
    // The variable is cut to an integer, so 0.5 counts as off. By now the level is deleted and no
    // longer uses the caches.
    if (clearCache || int(cFrameWork::ConsoleNumber("clearCache", 0.0f)) != 0) {
        Printf(CH_SYSTEM, "*** clear cache\n");
        if (g_pModelManager)
            g_pModelManager->ClearCache();
        if (g_pTextureManager)
            g_pTextureManager->ReleaseUnusedTextures();
    }
    cDebugSystem::SafeFree(g_pszWorldMap);
    g_pszWorldMap = nullptr;
    unguard;
}

void WorldSetForceReload(int on)
{
    g_bWorldForceReload = on;
}

void SoundBeginPrecache()
{
    guard(SoundBeginPrecache);
    // The depth is counted even without a manager. Begin, begin, end, end gives 1, 2, 1, 0, and
    // the manager is called on the first and the last.
    if (g_nSoundPrecacheDepth++ == 0 && g_pSndManager)
        g_pSndManager->BeginPrecache();
    unguard;
}

void SoundEndPrecache()
{
    guard(SoundEndPrecache);
    // Keeps the depth from going below 0; from -1 the next begin would not reach the manager.
    if (g_nSoundPrecacheDepth <= 0)
        return;
    if (--g_nSoundPrecacheDepth == 0 && g_pSndManager)
        g_pSndManager->EndPrecache();
    unguard;
}

int LoadMultiFile(const char* name, cFile* file)
{
    guard(LoadMultiFile);
    tOpenedPack opened;
    if (!file) {
        if (!g_pFileManager || !name)
            return 0;
        opened.m_pFile = g_pFileManager->Open(name, FILE_MODE_READ);
        file = opened.m_pFile;
    }
    // Null, for a failed open or a file that is not a pack, ends the load with 0. A file opened
    // here is still closed by the destructor of opened.
    cMultiFile* pack = dynamic_cast<cMultiFile*>(file);
    if (!pack)
        return 0;

    const tPackLoading loading;
    Printf(CH_SYSTEM, " === MltiFile '%s' ===\n", name ? name : "");
    // The unsigned difference taken later survives a wrap of the tick counter: from 4294967290 to
    // 10 is 16 ms.
    const uint32_t start = platform::GetTickCount();
    int64_t bytes = 0;
    int32_t parts = 0;
    // Kept across the loop, since a skin and its animation paks are separate parts.
    cModelSkin* lastSkin = nullptr;
    tPackSoundPrecache sounds;
    if (g_pShaderManager)
        g_pShaderManager->BeginShadersLoad();

    while (const char* partName = pack->LoadNext()) {
        const int64_t size = pack->GetSize();
        bytes += size;
        ++parts;
        char key[kKeyMax], copy[kKeyMax];
        FormKey(partName, key);
        memcpy(copy, key, sizeof(copy));
        PrecachePart(key, copy, pack, &lastSkin);
        // How far the handler read tells what became of the part. 0 is tested first, so a part of
        // size 0 is logged as skipped too.
        const int64_t position = pack->Tell();
        if (position == 0)
            Printf(CH_SYSTEM, "file '%s' was skipped\n", key);
        else if (position != size)
            Printf(CH_SYSTEM, "file '%s' was not read propperly\n", key);
    }

    // Closed before the shader load ends. The loading object lives until the return, so disk reads
    // made by EndShadersLoad are still reported.
    opened.Close();
    if (g_pShaderManager)
        g_pShaderManager->EndShadersLoad();
    sounds.Close();

    // In 64 bits: the bytes of a big pack times 1000 pass 32 bits, and a whole-millisecond
    // rate would be 0 for any pack that took more than a second.
    const int64_t elapsed = int64_t(uint32_t(platform::GetTickCount() - start));
    // 3000000 bytes in 1500 ms give 2000000 bytes per second. A load that takes 0 ms gets rate 0,
    // which avoids a division by zero.
    const int64_t rate = elapsed > 0 ? bytes * 1000 / elapsed : 0;
    Printf(CH_SYSTEM,
           " === MltiFile: read %" PRId64 " bytes in %" PRId64 " ms (%" PRId64 " bytes/sec) in %d files ===\n",
           bytes, elapsed, rate, parts);
    return 1;
    unguard;
}

// Cuts in place and matches upper case only, which is why PrecachePart passes it a copy made by
// FormKey. A null name is left alone.
void StripOutSuffix(char* name)
{
    if (char* suffix = name ? strstr(name, ".OUT") : nullptr)
        *suffix = '\0';
}

void FixMemory() {}
