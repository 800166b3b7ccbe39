#pragma once
// The grid path finder. Stand-in until navigation lands: only its search budget
// per world update, which the local server renews at the start of each update.

#include <cstdint>

// Searches started in the current world update; a search starts or goes on only
// while the count is at most 2, and the others wait for a later update.
extern int32_t g_nGridSearchCount;
