/*
 * Holds the species size table and looks rows up by name or index. GetFishExtraInfo's answer can
 * go straight into FishExtraInfoAt, which turns the -1 of an unknown species into null.
 */
#include "game/fish/FishExtraInfo.h"

#include <strings.h>

std::vector<tFishExtraInfo>& FishExtraInfoTable()
{
    // Built on the first call and shared by later ones. A row's position is its index, so
    // inserting in the middle renumbers the rows after it.
    static std::vector<tFishExtraInfo> table = {
        { "ksalmon", 108, 127, 1 }, { "ssalmon", 90, 114, 2 }, { "trout", 66, 240, 3 },   { "grayling", 127, 190, 1 },
        { "pbass", 76, 103, 3 },    { "gsbasss", 68, 121, 2 }, { "sbassn", 68, 121, 2 },  { "lbass", 60, 130, 1 },
        { "striper", 88, 120, 2 },  { "pike", 54, 110, 2 },    { "crappie", 101, 157, 1 }, { "catfish", 90, 110, 2 },
        { "muskie", 48, 129, 3 },   { "walleye", 48, 129, 2 }, { "eel", 100, 100, 1 },    { "perch", 100, 100, 1 },
        { "sunfish", 100, 100, 1 },
    };
    return table;
}

int GetFishExtraInfo(const char* species)
{
    if (!species || !*species)
        return -1;
    const std::vector<tFishExtraInfo>& table = FishExtraInfoTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (strcasecmp(table[i].m_pszKey, species) == 0)
            return int(i);
    return -1;
}

const tFishExtraInfo* FishExtraInfoAt(int row)
{
    const std::vector<tFishExtraInfo>& table = FishExtraInfoTable();
    // The sign is tested before the cast, since -1 as size_t would be a huge number.
    return row >= 0 && size_t(row) < table.size() ? &table[size_t(row)] : nullptr;
}
