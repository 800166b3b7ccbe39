// The definitions-pool file: a data-item file of one "type" item per definition.

#include <cstring>

#include "engine/core/data/DataItemDefPool.h"
#include "engine/core/data/DataItemFile.h"

// Writes the pool through a temporary file object whose tree gets one child per definition: the
// definition's name becomes the child's user name, its types become type words.
bool cDataItemDefPool::Save(const char* path) const
{
    guard(cDataItemDefPool::Save);
    cDataItemFile file;
    file.DeclareHeader();
    // A new file object has a null root, so the header calls must come before the loop that adds
    // children to it.
    file.LoadHeader(path, cDataItemFile::GetProcessCommandLine(), "defpool");
    file.m_DefPool.AddItemDefCustom("type", cDataItem::LITERAL, -1);
    for (int i = 0; i < m_nDefCount; i++) {
        const cDataItemDef* def = m_apDefs[i];
        // The cast holds because a name declared with one type yields that plain type, not a
        // custom item.
        cDataItemLiteral* item = static_cast<cDataItemLiteral*>(file.m_DefPool.CreateItem("type"));
        item->SetUserName(def->m_szName);
        for (int k = 0; k < def->m_nTypeCount; k++)
            item->Set(cDataItem::GetTypeName(def->m_aTypes[k]), -1);
        file.m_pRoot->Set(item, -1);
    }
    return file.Save(path);
    unguard;
}

// Adds to the definitions already present instead of replacing them, so a name found in both ends
// in the duplicate error of AddItemDef.
bool cDataItemDefPool::Load(const char* path)
{
    guard(cDataItemDefPool::Load);
    cDataItemFile file;
    // The file begins with the header items that Save writes; they are declared so
    // that it reads, and skipped as definitions.
    file.DeclareHeader();
    file.m_DefPool.AddItemDefCustom("type", cDataItem::LITERAL, -1);
    if (!file.Load(path))
        return false;
    cDataItemNode* root = file.m_pRoot;
    for (int i = 0; i < root->GetCount(); i++) {
        cDataItem* child = root->m_Values[i];
        if (!child || strcmp(child->m_szName, "type") != 0)
            continue;
        const cDataItemLiteral* types = static_cast<const cDataItemLiteral*>(child);
        // The limits are tested here as well so that the message names the file.
        if (m_nDefCount >= DATAITEM_MAX_DEFS)
            file.Trace(0, "more than %d definitions", DATAITEM_MAX_DEFS);
        if (types->GetCount() > DATAITEM_MAX_DEF_TYPES)
            file.Trace(0, "definition '%s' has more than %d types", child->m_szUserName, DATAITEM_MAX_DEF_TYPES);
        if (strlen(child->m_szUserName) >= (size_t)DATAITEM_NAME_SIZE)
            file.Trace(0, "definition name '%s' too long", child->m_szUserName);
        const int def = AddItemDef(child->m_szUserName);
        // Type words are converted in file order, which becomes the column order.
        for (int k = 0; k < types->GetCount(); k++)
            AddItemDefCustomType(def, cDataItem::GetTypeCode(types->m_Values[k]));
    }
    return true;
    unguard;
}
