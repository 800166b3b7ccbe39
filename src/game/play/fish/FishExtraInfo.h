#pragma once
// The size classes of each species: the range of scales a fish of the species
// comes in, in percent of its model, and how many classes divide that range.
// The fixed rows are constant data, read in place: the table takes no block of the
// heap, so none outlives the game when the program's counters report at its end.
// Tests may read rows of their own in their place.

#include <cstdint>
#include <span>

struct tFishExtraInfo
{
    const char* m_pszKey;  // the species name, compared without regard to case
    uint8_t m_byMinScale;  // percent
    uint8_t m_byMaxScale;
    uint8_t m_byClasses;
};

constexpr int FISH_EXTRA_INFO_COUNT = 17;
extern const tFishExtraInfo g_FishExtraInfo[FISH_EXTRA_INFO_COUNT];

// The rows; the index of a row is what GetFishExtraInfo answers.
std::span<const tFishExtraInfo> FishExtraInfoTable();
// For tests: the rows read in place of the fixed ones until an empty span puts those
// back. The caller keeps the rows alive meanwhile.
void SetFishExtraInfoTable(std::span<const tFishExtraInfo> rows);
// The row of the species, -1 for a null or empty name or none.
int GetFishExtraInfo(const char* species);
// The row by its index; null outside the table.
const tFishExtraInfo* FishExtraInfoAt(int row);
