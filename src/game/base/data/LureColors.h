#pragma once
// The colours a lure aspect can take. A lure id and a model name carry the
// code, the menus show the name, and the lure tells the fish its AI type.

#include <cstdint>

enum eLureAiType : int32_t
{
    LURE_AI_NATURAL = 0,   // the prey's own colours
    LURE_AI_BRIGHT = 1,    // bright, flashing and fluorescent colours
    LURE_AI_DARK = 2,      // dark colours that stand out against the light
};

struct tLureColor
{
    const char* m_pszCode;   // 1 to 4 capitals, unique without regard to case
    const char* m_pszName;   // at most 24 characters
    int32_t m_nAiType;       // eLureAiType
};

constexpr int LURE_COLOR_COUNT = 67;
extern const tLureColor g_aLureColors[LURE_COLOR_COUNT];
