/*
 * Keeps a table of item declarations and builds items from it. Declaring a name adds a definition
 * to m_apDefs, and adding types to it fixes the order of its columns. Creating by name looks the
 * definition up and turns its type list into either one plain item or a custom item with a
 * sub-item per type. The pool owns its definitions, while a created item belongs to the caller.
 * Widening a custom item copies its first row of sub-items through the same factory.
 */
#include "engine/core/data/DataItemDefPool.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>


cDataItemDefPool::~cDataItemDefPool()
{
    for (int i = 0; i < m_nDefCount; i++) {
        delete m_apDefs[i];
        m_apDefs[i] = nullptr;
    }
}

// Compares names in order of declaration and with regard to case. A null or undeclared name gives
// -1, so callers test the sign.
int cDataItemDefPool::FindItemDef(const char* name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < m_nDefCount; i++)
        if (strcmp(m_apDefs[i]->m_szName, name) == 0)
            return i;
    return -1;
}

int cDataItemDefPool::AddItemDef(const char* name)
{
    guard(cDataItemDefPool::AddItemDef);
    // All three checks come before the allocation, so a refused declaration leaves the pool
    // unchanged.
    if (FindItemDef(name) >= 0)
        error_exit(CH_MESHMAN, "Item '%s' already declared\n", name);
    if (m_nDefCount >= DATAITEM_MAX_DEFS)
        error_exit(CH_MESHMAN, "Item '%s': a pool holds at most %d definitions\n", name, DATAITEM_MAX_DEFS);
    // The copy below is unbounded; this check keeps 31 characters and the terminator within the
    // array.
    if (strlen(name ? name : "") >= (size_t)DATAITEM_NAME_SIZE)
        error_exit(CH_MESHMAN, "Item '%s': a name holds at most %d characters\n", name, DATAITEM_NAME_SIZE - 1);
    cDataItemDef* def = new cDataItemDef;
    strcpy(def->m_szName, name ? name : "");
    m_apDefs[m_nDefCount++] = def;
    // The class has no way to remove a definition, so this index stays good for later
    // AddItemDefCustomType calls.
    return m_nDefCount - 1;
    unguard;
}

void cDataItemDefPool::AddItemDefCustomType(int def, int type)
{
    guard(cDataItemDefPool::AddItemDefCustomType);
    if (def < 0 || def >= m_nDefCount)
        error_exit(CH_MESHMAN, "no item definition %d\n", def);
    cDataItemDef* d = m_apDefs[def];
    if (d->m_nTypeCount >= DATAITEM_MAX_DEF_TYPES)
        error_exit(CH_MESHMAN, "Item '%s': a definition holds at most %d types\n", d->m_szName,
                   DATAITEM_MAX_DEF_TYPES);
    d->m_aTypes[d->m_nTypeCount++] = type;
    unguard;
}

void cDataItemDefPool::AddItemDefCustom(const char* name, int type, ...)
{
    guard(cDataItemDefPool::AddItemDefCustom);
    if (FindItemDef(name) >= 0)
        return;
    const int def = AddItemDef(name);
    va_list args;
    va_start(args, type);
    int eType = type;
    // The first type is a named parameter outside the variable list, hence the test at the end.
    // FLOAT, INT, -1 adds two types; without the closing -1 the loop would read past the
    // arguments.
    do {
        tassert(cDataItem::IsTypeValid(eType));
        AddItemDefCustomType(def, eType);
        eType = va_arg(args, int);
    } while (eType != -1);
    va_end(args);
    unguard;
}

cDataItem* cDataItemDefPool::CreateItem(const char* name, int type)
{
    guard(cDataItemDefPool::CreateItem);
    cDataItem* item = nullptr;
    switch (type) {
    case cDataItem::NODE: item = new cDataItemNode(name); break;
    case cDataItem::DATE: item = new cDataItemDate(name); break;
    case cDataItem::INT: item = new cDataItemInt(name); break;
    case cDataItem::FLOAT: item = new cDataItemFloat(name); break;
    case cDataItem::STRING: item = new cDataItemString(name); break;
    case cDataItem::LITERAL: item = new cDataItemLiteral(name); break;
    case cDataItem::CUSTOM: item = new cDataItemCustom(name); break;
    // An unknown type code gives null, which callers must test.
    default: return nullptr;
    }
    return item;
    unguard;
}

cDataItem* cDataItemDefPool::CreateItem(const char* name) const
{
    guard(cDataItemDefPool::CreateItem);
    const int index = FindItemDef(name);
    if (index < 0)
        return nullptr;
    const cDataItemDef* def = m_apDefs[index];
    // One declared type gives a plain item of that type. Two or more give a custom item, and so
    // does none, with no sub-items.
    if (def->m_nTypeCount == 1)
        return CreateItem(name, def->m_aTypes[0]);
    cDataItem* item = CreateItem(name, cDataItem::CUSTOM);
    cDataItemCustom* custom = static_cast<cDataItemCustom*>(item);
    custom->m_Values.SetMaxSize(def->m_nTypeCount);
    for (int k = 0; k < def->m_nTypeCount; k++) {
        // Sub-item names are labels only; a long declared name is cut to fit.
        char subName[DATAITEM_NAME_SIZE];
        char full[DATAITEM_NAME_SIZE + 16];
        snprintf(full, sizeof(full), "%s:%d", def->m_szName, k);
        const size_t length = strnlen(full, sizeof(subName) - 1);
        memcpy(subName, full, length);
        subName[length] = 0;
        cDataItem* sub = CreateItem(subName, def->m_aTypes[k]);
        if (!sub) {
            // A column of no known type would leave an empty slot that reading dereferences.
            DestroyItem(item);
            return nullptr;
        }
        custom->SetSubItem(sub, -1);
    }
    return item;
    unguard;
}

// Takes the pointer by reference so that the caller's own variable becomes null and a second call
// does nothing.
void cDataItemDefPool::DestroyItem(cDataItem*& item)
{
    guard(cDataItemDefPool::DestroyItem);
    if (!item)
        return;
    delete item;
    item = nullptr;
    unguard;
}

void cDataItemCustom::SetWidth(int w)
{
    guard(cDataItemCustom::SetWidth);
    // This is the number of columns only while the item holds a single row, which the loops below
    // rely on.
    const int n = m_Values.GetCount();
    // A width below 1 would drop sub-items without destroying them.
    if (w < 1 || (long long)w * n > DATAITEM_MAX_VALUES)
        error_exit(CH_MESHMAN, "invalid custom width %d for item '%s'\n", w, m_szName);
    m_nWidth = w;
    m_Values.SetMaxSize(w * n);
    // Sub-items lie row after row, and row 0 serves as the model. With 3 columns and width 2 the
    // list has 6 slots, and row 1, column 2 goes to slot 1 * 3 + 2 = 5.
    for (int r = 1; r < w; r++)
        for (int k = 0; k < n; k++) {
            cDataItem* model = m_Values[k];
            cDataItem* pItem = cDataItemDefPool::CreateItem(model->m_szName, model->GetType());
            tassert(pItem != NULL);
            if (!pItem)
                continue;
            pItem->SetUserName(model->m_szUserName);
            // The new row takes over the model's labels and value count, but not its values.
            pItem->SetCount(model->GetCount());
            SetSubItem(pItem, r * n + k);
        }
    unguard;
}
