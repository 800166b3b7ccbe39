#include "engine/world/BspTree.h"

#include <strings.h>

#include <string>
#include <utility>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/FileManager.h"
#include "engine/nav/AreaPathFinder.h"

cBspTree* g_pLevel = nullptr;
int32_t g_nWorldLoadCount = 0;
int32_t g_nBspDrawMode = BSP_DRAW_TEXTURE;
int32_t g_bBspDrawInvisible = 0;
float g_fBspInvisibleDistance = 10000.0f;
int32_t g_bBspMarkEntities = 0;
int32_t g_bLevelDrawTerrain = 1;
int32_t g_bLevelDrawSky = 1;
int32_t bspDrawDetail = 1;
int32_t bspUseLightmap = 1;
int32_t bspUseTexture = 1;
int32_t bspUseVis = 1;
int32_t bspDrawSky = 1;
int32_t bspDrawGrass = 1;
int32_t bspDrawRain = 1;
int32_t bspUnderWaterReflect = 0;
int32_t rDrawModelStatic = 1;
int32_t rDrawPlanes = 0;
int32_t rDrawBSPBound = 0;

namespace {

int s_nUser = -1;
int s_nSide = 0;

} // namespace

cBspTree::cBspTree() {}

cBspTree::~cBspTree()
{
    Free();
}

int cBspTree::Load(const char* path, int loadMask, int flag)
{
    guard(cBspTree::Load);
    if (!g_pFileManager || !path)
        return 0;
    cFile* file = g_pFileManager->Open(path, FILE_MODE_READ);
    if (!file)
        return 0;
    const int64_t size = file->GetSize();
    if (size < 0 || size > MAX_FILE_BYTES) {
        Printf(CH_BSP, "level '%s': a size of %lld bytes is not taken\n", path, static_cast<long long>(size));
        g_pFileManager->Close(&file);
        return 0;
    }
    std::string text(static_cast<size_t>(size), '\0');
    const int64_t read = size ? file->Read(text.data(), size) : 0;
    g_pFileManager->Close(&file);
    if (read != size) {
        Printf(CH_BSP, "level '%s' could not be read\n", path);
        return 0;
    }
    // The interpreter would stop at a zero byte and run what stands before it.
    if (text.find('\0') != std::string::npos) {
        Printf(CH_BSP, "level '%s': the entity text holds a zero byte\n", path);
        return 0;
    }
    m_EntityText = std::move(text);
    m_FileName = path;
    return 1;
    unguard;
}

void cBspTree::SetPortalState(int portal, int open)
{
    if (portal >= 0 && portal < static_cast<int>(m_PortalStates.size()))
        m_PortalStates[portal] = open ? 1 : 0;
}

void cBspTree::Free()
{
    guard(cBspTree::Free);
    delete m_pPathFinder;
    m_pPathFinder = nullptr;
    m_CTB.clear();
    m_EntityText.clear();
    m_FileName.clear();
    m_Brushes.clear();
    m_PortalStates.clear();
    unguard;
}

void cBspTree::DrawProfile(const char* fileName, float value, int count)
{
    guard(cBspTree::DrawProfile);
    Printf(CH_BSP, "no profile written to '%s': the level drawing is not built yet\n", fileName ? fileName : "");
    unguard;
}

void cBspTree::SetCTBSize(const char* name, float value)
{
    guard(cBspTree::SetCTBSize);
    for (tCTBEntry& entry : m_CTB)
        if (name && strcasecmp(entry.m_Name.c_str(), name) == 0)
            entry.m_fValue = value;
    unguard;
}

void cBspTree::ShaderReport()
{
    guard(cBspTree::ShaderReport);
    Printf(CH_BSP, "no level shaders: the level format is not read yet\n");
    unguard;
}

void BspLogin(int user)
{
    s_nUser = user;
}

void BspLogout(int user)
{
    if (s_nUser == user)
        s_nUser = -1;
}

int BspCurrentUser()
{
    return s_nUser;
}

void SetBspSide(int server)
{
    s_nSide = server ? 1 : 0;
}

int GetBspSide()
{
    return s_nSide;
}
