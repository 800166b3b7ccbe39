/*
 * Reads the rain chunk into streaks and per-leaf index lists, and writes it back in the same
 * order. SetTree must run before Load, once the level's leaves are in place, because the chunk
 * stores no leaf count and Load takes the number of lists from m_nLeafs. After the streak count
 * has been read, any failure ends in Free, so no half-read rain remains.
 */
#include "engine/world/BspRain.h"

#include <cstring>
#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/world/BspTree.h"

namespace {

void SetName(char* dst, const char* name)
{
    // Clearing the whole buffer matters because Save writes all 256 bytes. Copying at most 255
    // characters keeps the last byte zero, so a long name is cut but still terminated.
    memset(dst, 0, cBspRain::SHADER_NAME);
    strncpy(dst, name, cBspRain::SHADER_NAME - 1);
}

} // namespace

cBspRain::cBspRain()
{
    m_pLevel = nullptr;
    m_nLeafs = 0;
    Free();
}

cBspRain::~cBspRain()
{
    Free();
}

void cBspRain::SetTree(cBspTree* level)
{
    m_pLevel = level;
    m_nLeafs = level ? int32_t(level->m_Leafs.size()) : 0;
}

// Returns to the empty defaults but keeps m_pLevel and m_nLeafs, so a later Load still knows how
// many lists to read.
void cBspRain::Free()
{
    m_fVersion = VERSION;
    m_dwReserved = 0;
    m_Streaks.clear();
    m_fWidth = 0.01f;
    m_LeafStreaks.clear();
    SetName(m_szRainShader, "DefaultRainShader");
    SetName(m_szSplashShader, "");
    m_nRainShader = -1;
    m_nSplashShader = -1;
    m_fMaxDistance = 0.0f;
}

int cBspRain::Load(cBspReader& r, int loadShaders)
{
    guard(cBspRain::Load);
    const float version = r.F32();
    if (!r.Ok())
        return 0;
    if (version != VERSION) {
        Printf(CH_SYSTEM, "rain invalid version %f. Current is %f\n", double(version), double(VERSION));
        return 0;
    }
    int32_t count = 0;
    if (!r.Count(count, tBspRainStreak::DISK_SIZE, "rain streaks") || count == 0) {
        Free();
        return 0;
    }
    m_fVersion = version;
    m_Streaks.resize(size_t(count));
    for (tBspRainStreak& streak : m_Streaks)
        Decode(r, streak);
    m_fWidth = r.F32();
    m_LeafStreaks.assign(size_t(m_nLeafs), {});
    std::string fault;
    for (int leaf = 0; r.Ok() && leaf < m_nLeafs; ++leaf) {
        int32_t n = 0;
        if (!r.Count(n, 2, "a leaf's rain streaks"))
            break;
        std::vector<uint16_t>& list = m_LeafStreaks[leaf];
        list.resize(size_t(n));
        for (uint16_t& index : list) {
            index = r.U16();
            // The Ok test keeps a failed read from being reported as a wrong index. It also keeps
            // the first fault: once Fail has run, later indices in this list cannot replace the
            // message, and the outer loop stops. With 10 streaks, 9 is the last index accepted.
            if (r.Ok() && index >= m_Streaks.size()) {
                fault = "leaf " + std::to_string(leaf) + " names rain streak " + std::to_string(index) + " of "
                        + std::to_string(m_Streaks.size());
                r.Fail(fault);
            }
        }
    }
    r.Text(m_szRainShader, SHADER_NAME);
    r.Text(m_szSplashShader, SHADER_NAME);
    m_dwReserved = r.U32();
    m_fMaxDistance = r.F32();
    if (!r.Ok()) {
        // A short chunk leaves the level without rain as an empty one does; a wrong index is named.
        if (!fault.empty())
            Printf(CH_BSP, "no rain: %s\n", fault.c_str());
        Free();
        return 0;
    }
    // The shaders are loaded with the rain's drawing.
    return 1;
    unguard;
}

void cBspRain::Save(cBspWriter& w) const
{
    guard(cBspRain::Save);
    w.F32(VERSION);
    w.I32(int32_t(m_Streaks.size()));
    if (m_Streaks.empty())
        return;
    for (const tBspRainStreak& streak : m_Streaks)
        Encode(w, streak);
    w.F32(m_fWidth);
    for (int leaf = 0; leaf < m_nLeafs; ++leaf) {
        // A leaf without a list still gets a zero count, since Load expects exactly one list per
        // leaf.
        const std::vector<uint16_t>* list = size_t(leaf) < m_LeafStreaks.size() ? &m_LeafStreaks[leaf] : nullptr;
        w.I32(list ? int32_t(list->size()) : 0);
        if (list)
            for (uint16_t index : *list)
                w.U16(index);
    }
    w.Bytes(m_szRainShader, SHADER_NAME);
    w.Bytes(m_szSplashShader, SHADER_NAME);
    w.U32(m_dwReserved);
    w.F32(m_fMaxDistance);
    unguard;
}
