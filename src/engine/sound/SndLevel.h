#pragma once
// What the sound classes ask of the level they play in. The level lives above
// the sound system, so the world registers these queries and the sound classes
// call them on the level the manager was given.
// - GetLeaf: the index of the leaf that holds the point, -1 for none.
// - GetLeafZone: the leaf's sound-zone index (its 16-bit field, as stored).
// - Point2Point: non-zero when nothing of the level lies on the segment
//   between the two points, 0 when something does; the mask selects contents.
// Until the queries are registered every point lies in no leaf and every
// segment is free.

#include "engine/core/math/Vector.h"

class cBspTree;

struct tSndLevelQueries
{
    int (*GetLeaf)(cBspTree* level, const tVect3& point);
    int (*GetLeafZone)(cBspTree* level, int leaf);
    int (*Point2Point)(cBspTree* level, const tVect3& from, const tVect3& to, int mask);
};

// Null restores the answers of a level without queries.
void SetSndLevelQueries(const tSndLevelQueries* queries);

int SndLevelGetLeaf(cBspTree* level, const tVect3& point);
int SndLevelGetLeafZone(cBspTree* level, int leaf);
int SndLevelPoint2Point(cBspTree* level, const tVect3& from, const tVect3& to, int mask);
