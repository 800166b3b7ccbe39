#pragma once
// The menu editor's description of the menu classes.
//
// - Every menu page and item class registers a class record before main (made
//   with new; the registry owns it and frees it at exit): its
//   creation function, type value, description, base type value and the keys the
//   editor may set (setter, help, parameters with editor types and choices).
// - Four registries (pages, items, HUD items, map items), each a chain in
//   registration order; linking finds each record's base by its base type value.
// - The export writes the six ".med" files of the game's "Med" directory, each
//   registry's records last registered first, lines ended by CR LF and indented
//   by tabs; a file that cannot be made is skipped.

#include <initializer_list>
#include <string>
#include <vector>

struct tMenuFuncParam
{
    std::string m_Type;
    std::vector<std::string> m_Choices;
};

struct tMenuFunc
{
    const char* Key() const { return m_bKey ? m_Key.c_str() : nullptr; }
    const char* Setter() const { return m_bSetter ? m_Setter.c_str() : nullptr; }
    const char* Help() const { return m_bHelp ? m_Help.c_str() : nullptr; }

    std::string m_Key, m_Setter, m_Help;
    bool m_bKey = false, m_bSetter = false, m_bHelp = false;
    std::vector<tMenuFuncParam*> m_Params;
    tMenuFunc* m_pNext = nullptr;
};

struct tMenuReplicator
{
    std::string m_CreateFunc;
    int m_nType = 0;
    std::string m_Description;
    tMenuFunc* m_pFuncs = nullptr;
    tMenuReplicator* m_pPrev = nullptr;
    tMenuReplicator* m_pNext = nullptr;
    tMenuReplicator* m_pBase = nullptr;
    int m_nBaseType = 0;
};

class cMenuReplicators
{
public:
    cMenuReplicators();
    ~cMenuReplicators();
    cMenuReplicators(const cMenuReplicators&) = delete;
    cMenuReplicators& operator=(const cMenuReplicators&) = delete;

    // The one registry, made on first use.
    static cMenuReplicators& Get();

    // Null when the type is null or empty; empty choices are left out.
    static tMenuFuncParam* AddMenuFuncParam(const char* type, std::initializer_list<const char*> choices = {});
    // The parameters up to the first null.
    static std::vector<tMenuFuncParam*> AddMenuFuncParams(std::initializer_list<tMenuFuncParam*> params);
    static tMenuFunc* AddMenuFunc(const char* key, const char* setter, const char* help,
                                  std::vector<tMenuFuncParam*> params);
    // Chains the keys in order (up to the first null) and returns the first.
    static tMenuFunc* AddMenuFuncs(std::initializer_list<tMenuFunc*> funcs);

    // Append the record to a registry and return the old last record, the record's previous.
    static tMenuReplicator* AddMenuReplicator(tMenuReplicator* record, int baseType);
    static tMenuReplicator* AddMenuItemReplicator(tMenuReplicator* record, int baseType);
    static tMenuReplicator* AddHudReplicator(tMenuReplicator* record, int baseType);
    static tMenuReplicator* AddMapItemReplicator(tMenuReplicator* record, int baseType);

    // Links every registry, then writes the six files under the directory (".\..\Tolvar\Med").
    void ExportMenuReplicators(const char* directory = kMedDirectory);
    static void LinkReplicators(tMenuReplicator* sentinel);
    static void SaveReplicatorsToFile(const char* path, const tMenuReplicator* sentinel);
    // The record as the file holds it.
    static std::string SaveItem(const tMenuReplicator* record);

    tMenuReplicator* GetMenus() { return &m_Menus; }
    tMenuReplicator* GetItems() { return &m_Items; }
    tMenuReplicator* GetHudItems() { return &m_HudItems; }
    tMenuReplicator* GetMapItems() { return &m_MapItems; }

    static constexpr const char* kMedDirectory = ".\\..\\Tolvar\\Med";

private:
    struct tRegistry
    {
        tMenuReplicator* m_pSentinel;
        tMenuReplicator* m_pLast;
    };
    static tMenuReplicator* Append(tMenuReplicator& sentinel, tMenuReplicator* record);
    static tMenuReplicator* Last(const tMenuReplicator* sentinel);
    static void FreeFuncs(tMenuReplicator* sentinel);

    tMenuReplicator m_Menus, m_Items, m_HudItems, m_MapItems;
};

// The interface module's entry: the registry's export, when the command line holds "-exportMenuItems".
void ExportMenuReplicators();
