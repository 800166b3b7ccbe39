#include "engine/shader/MaterialManager.h"

#include <string>

cMaterialManager* g_pMaterialManager = nullptr;

namespace {

bool s_bMaterialsOpen = false;
std::string s_MaterialsScript;

} // namespace

int InitMaterials(const char* scriptName, int flags)
{
    s_MaterialsScript = scriptName ? scriptName : "";
    s_bMaterialsOpen = true;
    return 1;
}

void CloseMaterials()
{
    s_bMaterialsOpen = false;
    s_MaterialsScript.clear();
}

const char* GetMaterialsScript()
{
    return s_bMaterialsOpen ? s_MaterialsScript.c_str() : nullptr;
}
