/*
 * Gathers the key properties of a class and writes its block as script text: a header comment, a
 * create_class call, then whatever each key's Save writes. Add fills the list first; the
 * ExportKeys macro then has the base write its block before calling WriteClassKeys. A list owns
 * its pointer array but not the keys it points to.
 */
#include "engine/object/EditorClass.h"

#include <cstdlib>

#include "engine/core/debug/DebugSystem.h"
#include "engine/core/io/PakStream.h"
#include "engine/object/EntityReplicator.h"
#include "engine/object/KeyProperty.h"

int tKeyList::Add(std::initializer_list<cKeyProperty*> keys)
{
    for (cKeyProperty* key : keys) {
        // One entry more each time; the lists are short and made once.
        void* grown = realloc(m_ppKeys, sizeof(cKeyProperty*) * (size_t)(m_nCount + 1));
        // The list cannot hold the key without the larger array, so the program stops rather than
        // drop it.
        if (!grown)
            abort();
        m_ppKeys = static_cast<cKeyProperty**>(grown);
        m_ppKeys[m_nCount++] = key;
    }
    return m_nCount;
}

tKeyList::~tKeyList()
{
    // Frees the array alone; the zeroed fields leave an empty list behind.
    free(m_ppKeys);
    m_ppKeys = nullptr;
    m_nCount = 0;
}

void WriteClassKeys(FILE* file, const cEntityReplicator* record, const tEditorClass& editor, const tKeyList& keys)
{
    guard(WriteClassKeys);
    const cEntityReplicator* base = record->m_pBase;
    if (base)
        Printf(CH_SYSTEM, "exporting '%s' (extends '%s')\n", record->m_pszClassName, base->m_pszClassName);
    else
        Printf(CH_SYSTEM, "exporting '%s' (BASE CLASS)\n", record->m_pszClassName);

    PakFprintf(file, "\n-- keys for '%s'\n", record->m_pszClassName);
    const tVect3& a = editor.m_aBox[0];
    const tVect3& b = editor.m_aBox[1];
    // Unpacks the colour a byte at a time: 0x00FF8000 gives 255, 128, 0.
    const int red = (int)((editor.m_dwColor >> 16) & 255);
    const int green = (int)((editor.m_dwColor >> 8) & 255);
    const int blue = (int)(editor.m_dwColor & 255);
    // The root class has no base name to pass, so its kind follows the description directly.
    if (base)
        PakFprintf(file, "id = create_class(\"%s\", {%.2f, %.2f, %.2f, %.2f, %.2f, %.2f}, {%d, %d, %d}, \"%s\", \"%s\",\n"
                         "\t%d, \"%s\")\n",
                   record->m_pszLevelName, a.x, a.y, a.z, b.x, b.y, b.z, red, green, blue, editor.m_pszDescription,
                   base->m_pszLevelName, editor.m_nKind, editor.m_pszKeyList);
    else
        PakFprintf(file, "id = create_class(\"%s\", {%.2f, %.2f, %.2f, %.2f, %.2f, %.2f}, {%d, %d, %d}, \"%s\",\n"
                         "\t%d, \"%s\")\n",
                   record->m_pszLevelName, a.x, a.y, a.z, b.x, b.y, b.z, red, green, blue, editor.m_pszDescription,
                   editor.m_nKind, editor.m_pszKeyList);
    // Keys are saved in the order Add received them; an empty list leaves just the header and
    // class line.
    for (int i = 0; i < keys.m_nCount; i++)
        keys.m_ppKeys[i]->Save(file);
    unguard;
}
