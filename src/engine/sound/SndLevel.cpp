/*
 * Forwards the sound system's questions about the level to one registered table of functions, with
 * a fixed answer when the table, the function in it or the level is null.
 */
#include "engine/sound/SndLevel.h"

namespace {

// Only the pointer is kept, so the table must live for as long as it is registered.
const tSndLevelQueries* g_pQueries = nullptr;

} // namespace

void SetSndLevelQueries(const tSndLevelQueries* queries)
{
    g_pQueries = queries;
}

int SndLevelGetLeaf(cBspTree* level, const tVect3& point)
{
    return g_pQueries && g_pQueries->GetLeaf && level ? g_pQueries->GetLeaf(level, point) : -1;
}

int SndLevelGetLeafZone(cBspTree* level, int leaf)
{
    return g_pQueries && g_pQueries->GetLeafZone && level ? g_pQueries->GetLeafZone(level, leaf) : -1;
}

int SndLevelPoint2Point(cBspTree* level, const tVect3& from, const tVect3& to, int mask)
{
    return g_pQueries && g_pQueries->Point2Point && level ? g_pQueries->Point2Point(level, from, to, mask) : 1;
}

int SndLevelGetZoneCount(cBspTree* level)
{
    return g_pQueries && g_pQueries->GetZoneCount && level ? g_pQueries->GetZoneCount(level) : 0;
}

int SndLevelGetRecordCount(cBspTree* level)
{
    return g_pQueries && g_pQueries->GetRecordCount && level ? g_pQueries->GetRecordCount(level) : 0;
}

bool SndLevelGetRecord(cBspTree* level, int index, tSndLevelRecord* out)
{
    // A null out also gives false, before the query is called.
    return g_pQueries && g_pQueries->GetRecord && level && out && g_pQueries->GetRecord(level, index, out);
}
