#pragma once
// What the executable tells the engine about the product it runs.

#include <cstdint>

#include "engine/modules/ModuleTables.h"

struct tAppMovie
{
    const char* m_pszFileName; // relative to the game directories
    float m_fValue;
    int32_t m_nValue;
};

struct tAppDescriptor
{
    const char* m_pszTitle;         // window title; "Engine" when empty
    const char* m_pszShortName;     // game directory under the root when "+mod" is absent
    const tAppMovie* m_pMovies;     // start-up movies, played in order
    int32_t m_nMovieCount;
    const char* m_pszRegistryKey;   // key holding the installation root; empty: not read
    const char* m_pszRegistryValue; // value under that key
    void* m_hIcon;
    tModuleEntries m_Modules;       // the game's modules, bound by the application
};

void InitAppDescriptor(tAppDescriptor* descriptor);
