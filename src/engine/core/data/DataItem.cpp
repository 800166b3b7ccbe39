/*
 * Implements named, typed data items that hold child items, dates, strings or sub-items. Ownership
 * shapes most of the code: the node, literal and custom setters release what a slot held before
 * storing over it, and shrinking a node or literal releases the tail first. The exception is a
 * node's Remove, which can let a child go without destroying it.
 */
#include "engine/core/data/DataItem.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Lookups by name and by code scan the same table, so a new type needs just one entry.
struct tTypeEntry
{
    int m_nCode;
    const char* m_szName;
};

// The last entry stands for every code outside the seven types.
const tTypeEntry s_aTypes[] = {
    { cDataItem::NODE, "NODE" },       { cDataItem::DATE, "DATE" },
    { cDataItem::INT, "INT" },         { cDataItem::FLOAT, "FLOAT" },
    { cDataItem::STRING, "STRING" },   { cDataItem::LITERAL, "LITERAL" },
    { cDataItem::CUSTOM, "CUSTOM" },   { cDataItem::UNKNOWN, "UNKNOWN" },
};

// The field size includes the closing zero, so a field of 32 takes 31 characters. An empty name
// leaves an empty string; one that is too long is reported through error_exit_in, not shortened.
void CopyName(char* field, int fieldSize, const char* name, const char* what)
{
    field[0] = 0;
    if (ISSTREMPTY(name))
        return;
    if (strlen(name) >= (size_t)fieldSize)
        error_exit_in("cDataItem::CopyName", CH_MESHMAN, "%s '%s' longer than %d characters\n", what, name,
                      fieldSize - 1);
    strcpy(field, name);
}

// Takes the pointer by reference so that the slot itself becomes null and a second call on it does
// nothing.
void DestroyChild(cDataItem*& item)
{
    if (!item)
        return;
    delete item;
    item = nullptr;
}

} // namespace

cDataItem::cDataItem(const char* name)
{
    guard(cDataItem::cDataItem);
    m_szUserName[0] = 0;
    CopyName(m_szName, DATAITEM_NAME_SIZE, name, "item name");
    unguard;
}

void cDataItem::SetUserName(const char* name)
{
    guard(cDataItem::SetUserName);
    CopyName(m_szUserName, DATAITEM_USERNAME_SIZE, name, "item user name");
    unguard;
}

// The match is exact, including case; a null or unlisted name gives UNKNOWN.
int cDataItem::GetTypeCode(const char* name)
{
    if (!name)
        return UNKNOWN;
    for (const tTypeEntry& entry : s_aTypes)
        if (strcmp(entry.m_szName, name) == 0)
            return entry.m_nCode;
    return UNKNOWN;
}

// Null means the code is not in the table, which is what IsTypeValid tests. UNKNOWN has an entry
// of its own and so passes that test.
const char* cDataItem::GetTypeName(int code)
{
    for (const tTypeEntry& entry : s_aTypes)
        if (entry.m_nCode == code)
            return entry.m_szName;
    return nullptr;
}

bool cDataItem::IsTypeValid(int code)
{
    return GetTypeName(code) != nullptr;
}

// Drops the directory and the last extension: "a/b.c.txt" gives "b.c". The result points into a
// static buffer, so it holds only until the next call, and a path longer than 259 bytes is cut.
const char* cDataItem::GetFileName(const char* path)
{
    static char s_szBuffer[260];
    snprintf(s_szBuffer, sizeof(s_szBuffer), "%s", path ? path : "");
    char* name = s_szBuffer;
    for (char* p = s_szBuffer; *p; p++)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    if (char* dot = strrchr(name, '.'))
        *dot = 0;
    return name;
}

// Node items

cDataItemNode::~cDataItemNode()
{
    DeleteAll();
}

void cDataItemNode::SetCount(int n)
{
    guard(cDataItemNode::SetCount);
    // Children in slots that are cut off belong to nobody else: destroy them.
    for (int i = n < 0 ? 0 : n; i < m_Values.GetUsedCount(); i++)
        DestroyChild(m_Values[i]);
    m_Values.SetMaxSize(n);
    unguard;
}

// When both names are given a child must match both, otherwise just the one given. Children are
// tried in order, and with bRecursive a child node's own children are searched before the next
// sibling. The inner call passes false, so the search goes one level down and no deeper.
cDataItem* cDataItemNode::Get(const char* szName, const char* szUserName, bool bRecursive)
{
    guard(cDataItemNode::Get);
    tassert(!ISSTREMPTY(szName) || !ISSTREMPTY(szUserName));
    const bool byName = !ISSTREMPTY(szName);
    const bool byUserName = !ISSTREMPTY(szUserName);
    if (!byName && !byUserName)
        return nullptr;
    for (int i = 0; i < GetCount(); i++) {
        cDataItem* child = m_Values[i];
        if (!child)
            continue;
        const bool match = (!byName || strcmp(child->m_szName, szName) == 0) &&
                           (!byUserName || strcmp(child->m_szUserName, szUserName) == 0);
        if (match)
            return child;
        if (bRecursive && child->GetType() == NODE)
            if (cDataItem* found = static_cast<cDataItemNode*>(child)->Get(szName, szUserName, false))
                return found;
    }
    return nullptr;
    unguard;
}

// Compares addresses, not names; passing null finds the first empty slot.
int cDataItemNode::Find(const cDataItem* item) const
{
    for (int i = 0; i < GetCount(); i++)
        if (m_Values[i] == item)
            return i;
    return -1;
}

void cDataItemNode::Set(cDataItem* item, int index)
{
    guard(cDataItemNode::Set);
    // Storing the item a slot already holds must not destroy it, hence the comparison.
    if (index >= 0 && index < m_Values.GetUsedCount() && m_Values[index] != item)
        DestroyChild(m_Values[index]);
    m_Values.Set(item, index);
    unguard;
}

// With bDestroy false the child stays alive and becomes the caller's to delete. Nothing is
// returned, so the caller needs its pointer beforehand.
void cDataItemNode::Remove(int index, bool bDestroy)
{
    guard(cDataItemNode::Remove);
    m_Values.SetMaxSize(m_Values.GetUsedCount());
    if (index < 0 || index >= m_Values.GetUsedCount())
        return;
    if (bDestroy)
        DestroyChild(m_Values[index]);
    else
        m_Values[index] = nullptr;
    // Both branches have left the slot null, so only an empty entry is taken out here.
    m_Values.RemoveAt(index);
    m_Values.SetMaxSize(m_Values.GetUsedCount());
    unguard;
}

void cDataItemNode::DeleteAll()
{
    guard(cDataItemNode::DeleteAll);
    for (int i = 0; i < m_Values.GetUsedCount(); i++)
        DestroyChild(m_Values[i]);
    m_Values.SetMaxSize(0);
    unguard;
}

// Date items

namespace {

// One buffer serves all date items: text from GetString lasts until the next GetString call.
char s_szDateBuffer[64];

} // namespace

// struct tm counts years from 1900 and months from 0, so 2024/03/15 is stored as 124, 2, 15. A
// tm_isdst of -1 leaves mktime to work out whether daylight saving time applies.
int32_t cDataItemDate::FromLocalTime(int year, int month, int day, int hour, int minute, int second)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return (int32_t)mktime(&t);
}

void cDataItemDate::SetNow(int index)
{
    guard(cDataItemDate::SetNow);
    m_Values.Set((int32_t)time(nullptr), index);
    unguard;
}

const char* cDataItemDate::GetString(int index) const
{
    guard(cDataItemDate::GetString);
    time_t value = m_Values[index];
    struct tm t = {};
    localtime_r(&value, &t);
    snprintf(s_szDateBuffer, sizeof(s_szDateBuffer), "%4d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900,
             t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return s_szDateBuffer;
    unguard;
}

void cDataItemDate::SetString(const char* text, int index)
{
    guard(cDataItemDate::SetString);
    // Fields the text does not supply stay 0, so "2024/03/15" means midnight at the start of that
    // day, local time.
    int f[6] = {};
    sscanf(text ? text : "", "%d/%d/%d %d:%d:%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    m_Values.Set(FromLocalTime(f[0], f[1], f[2], f[3], f[4], f[5]), index);
    unguard;
}

// Literal and string items

cDataItemLiteral::~cDataItemLiteral()
{
    for (int i = 0; i < m_Values.GetCount(); i++)
        if (m_Values[i])
            cDebugSystem::SafeFree(m_Values[i]);
}

void cDataItemLiteral::SetCount(int n)
{
    guard(cDataItemLiteral::SetCount);
    // Strings beyond the new count are freed while their slots can still be reached; a negative n
    // frees them all.
    for (int i = n < 0 ? 0 : n; i < m_Values.GetCount(); i++)
        if (m_Values[i]) {
            cDebugSystem::SafeFree(m_Values[i]);
            m_Values[i] = nullptr;
        }
    m_Values.SetMaxSize(n);
    unguard;
}

void cDataItemLiteral::Set(const char* text, int index)
{
    guard(cDataItemLiteral::Set);
    if (index >= 0 && index < m_Values.GetUsedCount() && m_Values[index]) {
        // The old string is freed before text is copied, so text must not point into the string
        // this slot holds.
        cDebugSystem::SafeFree(m_Values[index]);
        m_Values[index] = nullptr;
    }
    m_Values.Set(sstrdup(text), index);
    unguard;
}

// Custom items

cDataItemCustom::~cDataItemCustom()
{
    for (int i = 0; i < m_Values.GetCount(); i++)
        DestroyChild(m_Values[i]);
}

// The first sub-item's count stands for the whole item; without a first sub-item the count is 0.
int cDataItemCustom::GetCount() const
{
    if (m_Values.GetCount() == 0 || !m_Values[0])
        return 0;
    return m_Values[0]->GetCount();
}

// Here n is the number of values in each sub-item, not the number of sub-items. Passing the same n
// to all of them keeps them level with the first, which GetCount reads.
void cDataItemCustom::SetCount(int n)
{
    guard(cDataItemCustom::SetCount);
    for (int i = 0; i < m_Values.GetCount(); i++)
        if (m_Values[i])
            m_Values[i]->SetCount(n);
    unguard;
}

// The custom item takes ownership: its destructor deletes the sub-item, and so does storing a
// different one in the same slot.
void cDataItemCustom::SetSubItem(cDataItem* item, int index)
{
    guard(cDataItemCustom::SetSubItem);
    if (index >= 0 && index < m_Values.GetUsedCount() && m_Values[index] != item)
        DestroyChild(m_Values[index]);
    m_Values.Set(item, index);
    unguard;
}
