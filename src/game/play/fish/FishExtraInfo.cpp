/*
 * Keeps the size-class rows and finds them by species name or by index. The accessor and both
 * lookups read through s_Rows, so replacing the span changes all of them at once, and an index
 * holds only for the rows it was found in.
 */
#include "game/play/fish/FishExtraInfo.h"

#include <strings.h>

const tFishExtraInfo g_FishExtraInfo[FISH_EXTRA_INFO_COUNT] = {
    { "ksalmon", 108, 127, 1 }, { "ssalmon", 90, 114, 2 }, { "trout", 66, 240, 3 },   { "grayling", 127, 190, 1 },
    { "pbass", 76, 103, 3 },    { "gsbasss", 68, 121, 2 }, { "sbassn", 68, 121, 2 },  { "lbass", 60, 130, 1 },
    { "striper", 88, 120, 2 },  { "pike", 54, 110, 2 },    { "crappie", 101, 157, 1 }, { "catfish", 90, 110, 2 },
    { "muskie", 48, 129, 3 },   { "walleye", 48, 129, 2 }, { "eel", 100, 100, 1 },    { "perch", 100, 100, 1 },
    { "sunfish", 100, 100, 1 },
};

namespace {

std::span<const tFishExtraInfo> s_Rows(g_FishExtraInfo);

} // namespace

std::span<const tFishExtraInfo> FishExtraInfoTable()
{
    return s_Rows;
}

void SetFishExtraInfoTable(std::span<const tFishExtraInfo> rows)
{
    s_Rows = rows.empty() ? std::span<const tFishExtraInfo>(g_FishExtraInfo) : rows;
}

int GetFishExtraInfo(const char* species)
{
    if (!species || !*species)
        return -1;
    // The first match wins if a name occurs twice. With the fixed rows "Trout" gives 2.
    for (size_t i = 0; i < s_Rows.size(); ++i)
        if (strcasecmp(s_Rows[i].m_pszKey, species) == 0)
            return int(i);
    return -1;
}

const tFishExtraInfo* FishExtraInfoAt(int row)
{
    // The sign is tested before the cast, so the -1 of a failed GetFishExtraInfo gives null.
    return row >= 0 && size_t(row) < s_Rows.size() ? &s_Rows[size_t(row)] : nullptr;
}
