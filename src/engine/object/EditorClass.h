#pragma once
// What the level editor knows of an entity class beside its class record: its
// editor data, its key list and its block in the editor class file.

#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "engine/core/math/Vector.h"

class cKeyProperty;
struct cEntityReplicator;

// The key properties of one class, in the order their statics were made. Filled
// by static initialisers, so it takes plain allocation and starts out zero.
struct tKeyList
{
    int32_t m_nCount = 0;
    cKeyProperty** m_ppKeys = nullptr;

    // Answers the new count.
    int Add(std::initializer_list<cKeyProperty*> keys);
    ~tKeyList();
};

struct tEditorClass
{
    int32_t m_nKind;             // the classes use 1, 2 and 4
    uint32_t m_dwColor;          // 0x00RRGGBB
    const char* m_pszDescription;
    const char* m_pszKeyList;    // the names of the keys the editor shows, separated by commas
    tVect3 m_aBox[2];
};

// The class's block: its keys header, its class line (with the base's level
// name for all but the root class) and one line per key. Logs what it exports.
void WriteClassKeys(FILE* file, const cEntityReplicator* record, const tEditorClass& editor, const tKeyList& keys);

// In the class body of an entity class that the editor offers.
#define DECLARE_EDITOR_CLASS()              \
public:                                     \
    static tKeyList s_KeyList;              \
    static const tEditorClass s_EditorClass; \
    static bool s_bKeysExported;            \
    void ExportKeys(FILE* file) override;

// At namespace scope in the class's source. Every class block is written once
// a run, after the blocks of its bases.
#define IMPLEMENT_EDITOR_CLASS(cClass, cBase, kind, color, description, keyList, boxA, boxB) \
    tKeyList cClass::s_KeyList;                                                              \
    const tEditorClass cClass::s_EditorClass = { kind, color, description, keyList, { boxA, boxB } }; \
    bool cClass::s_bKeysExported = false;                                                    \
    void cClass::ExportKeys(FILE* file)                                                      \
    {                                                                                        \
        if (s_bKeysExported)                                                                 \
            return;                                                                          \
        s_bKeysExported = true;                                                              \
        cBase::ExportKeys(file);                                                             \
        WriteClassKeys(file, &s_Replicator, s_EditorClass, s_KeyList);                       \
    }
