#pragma once
// The size classes of each species: the range of scales a fish of the species
// comes in, in percent of its model, and how many classes divide that range.
// Tests may extend the fixed table with rows of their own.

#include <cstdint>
#include <vector>

struct tFishExtraInfo
{
    const char* m_pszKey;  // the species name, compared without regard to case
    uint8_t m_byMinScale;  // percent
    uint8_t m_byMaxScale;
    uint8_t m_byClasses;
};

// The rows; the index of a row is what GetFishExtraInfo answers.
std::vector<tFishExtraInfo>& FishExtraInfoTable();
// The row of the species, -1 for a null or empty name or none.
int GetFishExtraInfo(const char* species);
// The row by its index; null outside the table.
const tFishExtraInfo* FishExtraInfoAt(int row);
