/*
 * Answers every name lookup with -1, the value for no match.
 */
#include "game/core/EntFuncs.h"

int FindSvEntity(const char* name)
{
    return -1;
}
