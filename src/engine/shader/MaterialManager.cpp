/*
 * Runs a Lua script that fills the global list of surface materials. Init gives the script two
 * functions bound to the manager: one appends a material, the other sets a parameter on the one
 * appended last, so the order of calls in the script matters. The Lua state lives only for that
 * run, while the materials stay until the manager is destroyed.
 */
#include "engine/shader/MaterialManager.h"

#include <string>

#include "engine/core/debug/DebugSystem.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/ScriptFile.h"

cMaterialManager* g_pMaterialManager = nullptr;

namespace {

std::string s_MaterialsScript;

constexpr int kStackSize = 256;

// The manager is the closure's one bound value, after the arguments.
cMaterialManager* ManagerOf(lua_State* L)
{
    return static_cast<cMaterialManager*>(lua_touserdata(L, lua_gettop(L)));
}

int Arguments(lua_State* L)
{
    // The bound manager sits on top of the stack and is not counted: two arguments make a top of
    // 3.
    return lua_gettop(L) - 1;
}

const char* Text(lua_State* L, int index, int arguments)
{
    // An index past the arguments would reach the bound manager; a missing or non-text argument
    // reads as empty.
    const char* text = index <= arguments ? lua_tostring(L, index) : nullptr;
    return text ? text : "";
}

int DefineMaterial(lua_State* L)
{
    cMaterialManager* manager = ManagerOf(L);
    if (!manager)
        return 0;
    // The factory's class if there is one; a factory that returns null adds no material.
    cMaterialBase* material = manager->m_pfnCreateMaterial ? manager->m_pfnCreateMaterial() : new cMaterialBase;
    if (!material)
        return 0;
    material->Set("name", Text(L, 1, Arguments(L)));
    manager->m_Materials.Insert(material);
    return 0;
}

int Set(lua_State* L)
{
    cMaterialManager* manager = ManagerOf(L);
    // Before the first material there is nothing to set, and the call is ignored.
    if (!manager || manager->m_Materials.GetCount() == 0)
        return 0;
    const int arguments = Arguments(L);
    cMaterialBase* last = *manager->m_Materials.GetAt(manager->m_Materials.GetCount() - 1);
    last->Set(Text(L, 1, arguments), Text(L, 2, arguments));
    return 0;
}

void Register(lua_State* L, cMaterialManager* manager, const char* name, lua_CFunction function)
{
    // The pushed manager is taken up by the closure, which hands it to every call.
    lua_pushuserdata(L, manager);
    lua_pushcclosure(L, function, 1);
    lua_setglobal(L, name);
}

} // namespace

cMaterialManager::~cMaterialManager()
{
    Destroy();
}

bool cMaterialManager::Init(const char* fileName)
{
    guard(cMaterialManager::Init);
    if (!fileName || !fileName[0])
        return false;
    lua_State* L = lua_open(kStackSize, "MaterialManager");
    if (!L)
        return false;
    Register(L, this, "DefineMaterial", DefineMaterial);
    Register(L, this, "Set", Set);
    int32_t ran = 0;
    // The state goes with the error a failing script raises.
    try {
        ran = ExecuteScript(L, fileName);
    } catch (...) {
        lua_close(L);
        throw;
    }
    lua_close(L);
    if (!ran) {
        Printf(CH_SYSTEM, "MaterialManager can't read materials\n");
        return false;
    }
    // Every surface then takes the built-in material: said, since nothing else shows it.
    if (GetNumMaterials() == 0)
        Printf(CH_SYSTEM, "MaterialManager: '%s' defines no material\n", fileName);
    return true;
    unguard;
}

// Each material deletes itself through its own Destroy; the list is then reset, so a second call
// finds nothing.
void cMaterialManager::Destroy()
{
    for (int i = 0; i < m_Materials.GetCount(); ++i)
        if (cMaterialBase* material = *m_Materials.GetAt(i))
            material->Destroy();
    m_Materials.Reset();
}

bool InitMaterials(const char* fileName, tCreateMaterial factory)
{
    guard(InitMaterials);
    // An earlier manager goes first, so its materials are not leaked or mixed with the new ones.
    CloseMaterials();
    g_pMaterialManager = new cMaterialManager(factory);
    s_MaterialsScript = fileName ? fileName : "";
    return g_pMaterialManager->Init(fileName);
    unguard;
}

void CloseMaterials()
{
    delete g_pMaterialManager;
    g_pMaterialManager = nullptr;
    // Its block too: the name must not outlive the manager in the allocation counters.
    std::string().swap(s_MaterialsScript);
}

// Null without a manager. The text belongs to this file and is valid until the next InitMaterials
// or CloseMaterials.
const char* GetMaterialsScript()
{
    return g_pMaterialManager ? s_MaterialsScript.c_str() : nullptr;
}
