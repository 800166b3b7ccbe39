/*
 * Replaces or frees the shared import maps, calling ScrVersion::Move before any map is deleted.
 */
#include "engine/script/vm/ImportMaps.h"

#include <cstddef>

#include "engine/script/vm/ScrVersion.h"

tImportMap* cImportMaps::s_pClassMap = nullptr;
tImportMap* cImportMaps::s_pStaticFncMap = nullptr;
tImportMap* cImportMaps::s_pStaticVarMap = nullptr;

void cImportMaps::Replace(tImportMap*& map, int32_t count)
{
    ScrVersion::Move();
    delete map;
    map = new tImportMap;
    // A negative count gives an empty map; cast unclamped, -1 would become a huge size.
    map->m_Entries.assign(static_cast<size_t>(count > 0 ? count : 0), -1);
}

void cImportMaps::Release()
{
    ScrVersion::Move();
    delete s_pClassMap;
    delete s_pStaticFncMap;
    delete s_pStaticVarMap;
    s_pClassMap = s_pStaticFncMap = s_pStaticVarMap = nullptr;
}
