#pragma once
// The definitions pool: which item names exist and of which types each is.
// Items read from a file are created from these declarations, never from the text.

#include <cstdint>

#include "engine/core/data/DataItem.h"

constexpr int DATAITEM_MAX_DEF_TYPES = 16;
constexpr int DATAITEM_MAX_DEFS = 64;

struct cDataItemDef
{
    char m_szName[DATAITEM_NAME_SIZE] = {};
    int32_t m_aTypes[DATAITEM_MAX_DEF_TYPES] = {};
    int32_t m_nTypeCount = 0;
};

class cDataItemDefPool
{
public:
    cDataItemDef* m_apDefs[DATAITEM_MAX_DEFS] = {};
    int32_t m_nDefCount = 0;

    cDataItemDefPool() = default;
    virtual ~cDataItemDefPool();
    cDataItemDefPool(const cDataItemDefPool&) = delete;
    cDataItemDefPool& operator=(const cDataItemDefPool&) = delete;

    // Declares a name without types; declaring it twice is an error.
    int AddItemDef(const char* name);
    void AddItemDefCustomType(int def, int type);
    // Declares a name with the type codes that follow, ended by -1; a name
    // declared already is left as it is.
    void AddItemDefCustom(const char* name, int type, ...);

    int FindItemDef(const char* name) const;
    cDataItem* CreateItem(const char* name) const;
    static cDataItem* CreateItem(const char* name, int type);
    static void DestroyItem(cDataItem*& item);

    bool Save(const char* path) const;
    bool Load(const char* path);
};
