#pragma once
// What the sound classes ask of the level they play in. The level lives above
// the sound system, so the world registers these queries and the sound classes
// call them on the level the manager was given.
// - GetLeaf: the index of the leaf that holds the point, -1 for none.
// - GetLeafZone: the leaf's sound-zone index (its 16-bit field, as stored).
// - Point2Point: non-zero when nothing of the level lies on the segment
//   between the two points, 0 when something does; the mask selects contents.
// - GetZoneCount, GetRecordCount, GetRecord: the level's sound zones and its
//   sound records, each placed in a zone by the sound manager.
// Until the queries are registered every point lies in no leaf, every
// segment is free, and a level has no zones and no records.

#include <cstdint>

#include "engine/core/math/Vector.h"

class cBspTree;

// One sound record of the level: the environment of its zone (kind 1) or an ambient sound.
struct tSndLevelRecord
{
    int32_t* m_pZone = nullptr;  // the level's field the manager writes
    int32_t m_nKind = 0;
    const char* m_pszName = nullptr;  // the level's text
    tVect3 m_vPosition{ 0.0f, 0.0f, 0.0f };
};

struct tSndLevelQueries
{
    int (*GetLeaf)(cBspTree* level, const tVect3& point);
    int (*GetLeafZone)(cBspTree* level, int leaf);
    int (*Point2Point)(cBspTree* level, const tVect3& from, const tVect3& to, int mask);
    int (*GetZoneCount)(cBspTree* level);
    int (*GetRecordCount)(cBspTree* level);
    // False for an index outside the records.
    bool (*GetRecord)(cBspTree* level, int index, tSndLevelRecord* out);
};

// Null restores the answers of a level without queries.
void SetSndLevelQueries(const tSndLevelQueries* queries);

int SndLevelGetLeaf(cBspTree* level, const tVect3& point);
int SndLevelGetLeafZone(cBspTree* level, int leaf);
int SndLevelPoint2Point(cBspTree* level, const tVect3& from, const tVect3& to, int mask);
int SndLevelGetZoneCount(cBspTree* level);
int SndLevelGetRecordCount(cBspTree* level);
bool SndLevelGetRecord(cBspTree* level, int index, tSndLevelRecord* out);
