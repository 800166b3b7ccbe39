#include "game/world/LensFlare.h"

#include <cstdio>

cLensFlare* g_pLensFlare = nullptr;

namespace {

constexpr const char* kDefaultClass = "cLensFlarePC";
char s_szClassName[cLensFlare::CLASS_NAME_SIZE];

} // namespace

int cLensFlare::LoadScript(const char* className)
{
    const char* name = className && *className ? className : s_szClassName;
    m_LoadedClass = *name ? name : kDefaultClass;
    return 1;
}

void cLensFlare::SetLensFlareClass(const char* name)
{
    snprintf(s_szClassName, sizeof s_szClassName, "%s", name ? name : "");
}

const char* cLensFlare::GetLensFlareClass()
{
    return s_szClassName;
}
