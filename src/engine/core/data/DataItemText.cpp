// The text operations of the data items: reading an item body and its values,
// writing an item with its properties and values.

#include <cmath>
#include <cstring>

#include "engine/core/data/DataItem.h"
#include "engine/core/data/DataItemFile.h"

namespace {

// Reads and writes the text form of data items: a name, optional properties in parentheses and a
// body in braces. Load takes the properties, then hands each value to the type's LoadItem until
// the closing brace; a node instead creates a child by its name and lets it load itself, so
// nesting is recursion. Save mirrors this through SaveProps and SaveItem. The writers refuse text
// that the tokenizer would not give back unchanged, so what is saved can be loaded. Errors are
// raised through a level 0 Trace, and the loaders trim their value arrays before passing an
// exception on.
constexpr int STRING_MAX = DATAITEM_TOKEN_SIZE - 1;

// The next token of a body, or null at its closing brace; the data may not end before it.
const char* ScanBodyToken(cDataItemFile& file)
{
    // A null result means that the closing brace has been consumed. The compare below takes the
    // token untested, so it depends on Trace at level 0 not returning.
    const char* token = file.ScanToken();
    if (!token)
        file.Trace(0, "premature EOF while expecting '}'");
    return strcmp(token, "}") == 0 ? nullptr : token;
}

// One more node being read while it lives.
struct tNesting
{
    // The depth is lowered in the destructor so that it is also right again when an exception
    // leaves a half-read node.
    explicit tNesting(cDataItemFile& file) : m_File(file) { ++m_File.m_nDepth; }
    ~tNesting() { --m_File.m_nDepth; }
    tNesting(const tNesting&) = delete;
    tNesting& operator=(const tNesting&) = delete;
    cDataItemFile& m_File;
};

// Finds the markers anywhere in the text, so a path such as maps//test counts as holding a
// comment.
bool HoldsComment(const char* text)
{
    return strstr(text, "//") || strstr(text, "/*");
}

// A quoted text reads back unchanged only without quotes and comment markers.
bool IsWritableString(const char* text)
{
    return !strchr(text, '"') && !HoldsComment(text) && strlen(text) <= (size_t)STRING_MAX;
}

// A literal reads back unchanged only when the tokenizer takes it for one token.
bool IsWritableLiteral(const char* text)
{
    // An empty literal would leave nothing in the file, and the reader would take the next value
    // in its place. A lone brace needs its own test because the loop below starts at the second
    // character, and ScanBodyToken would take it for the end of the body.
    const size_t length = strlen(text);
    if (length == 0 || length >= (size_t)STRING_MAX || HoldsComment(text) || strcmp(text, "}") == 0)
        return false;
    // The first character decides which characters may follow in the same token, so each later one
    // is tested against text[0] and not against its neighbour.
    for (size_t i = 1; i < length; i++)
        if (!cDataItemFile::TokenContinues(text[0], text[i]))
            return false;
    const char c = text[0];
    return !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || (c >= '0' && c <= '9'));
}

bool HoldsWhiteSpace(const char* text)
{
    for (const char* p = text; *p; p++)
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
            return true;
    return false;
}

} // namespace

// Reading

void cDataItem::LoadProps(cDataItemFile& file)
{
    // Returns with the scanner just behind the opening brace, with or without a property list
    // before it, as in (name:"a", count:3) {. Commas are skipped wherever they stand between
    // properties.
    guard(cDataItem::LoadProps);
    const char* token = file.ScanToken();
    if (ISSTREMPTY(token))
        file.Trace(0, "premature EOF while expecting '{' or '('");
    if (strcmp(token, "{") == 0)
        return;
    if (strcmp(token, "(") != 0)
        file.Trace(0, "expected '{' or '(' but found '%s'", token);
    for (;;) {
        token = file.ScanToken();
        if (!token)
            file.Trace(0, "premature EOF while expecting ')'");
        if (strcmp(token, ",") == 0)
            continue;
        if (strcmp(token, ")") == 0) {
            file.CheckToken("{");
            return;
        }
        if (strcmp(token, "name") == 0) {
            file.CheckToken(":");
            const char* name = file.ScanString();
            if (!name)
                file.Trace(0, "premature EOF while expecting '\"'");
            // The limit includes the closing zero, so a name of exactly DATAITEM_USERNAME_SIZE
            // characters is already too long.
            if (strlen(name) >= (size_t)DATAITEM_USERNAME_SIZE)
                file.Trace(0, "invalid item name '%s'", name);
            SetUserName(name);
        } else if (strcmp(token, "count") == 0) {
            file.CheckToken(":");
            const int count = file.ScanInt(nullptr);
            // A count below 1 is only warned about, since Load counts the values itself; one above
            // the array limit ends the load.
            if (count < 1)
                file.Trace(1, "invalid item count %d ignored", count);
            else if (count > DATAITEM_MAX_VALUES)
                file.Trace(0, "invalid item count %d", count);
            else
                SetCount(count);
        } else if (strcmp(token, "width") == 0) {
            file.CheckToken(":");
            const int width = file.ScanInt(nullptr);
            const int columns = GetType() == CUSTOM ? static_cast<cDataItemCustom*>(this)->GetSubItemCount() : 1;
            if (width < 1)
                file.Trace(1, "invalid custom width %d ignored", width);
            else if ((long long)width * columns > DATAITEM_MAX_VALUES)
                file.Trace(0, "invalid custom width %d", width);
            else
                SetWidth(width);
        } else {
            file.Trace(0, "invalid item '%s' parameter '%s'\n", m_szName, token);
        }
    }
    unguard;
}

void cDataItem::Load(cDataItemFile& file)
{
    guard(cDataItem::Load);
    int n = 0;
    try {
        LoadProps(file);
        while (const char* token = ScanBodyToken(file)) {
            char value[DATAITEM_TOKEN_SIZE];
            // The text is copied because LoadItem scans on before the error message below may need
            // it.
            strcpy(value, token);
            // The token was read only to look for the closing brace. Put back, it becomes the
            // start of the value that LoadItem reads.
            file.PutBackToken(nullptr);
            if (n >= DATAITEM_MAX_VALUES)
                file.Trace(0, "item '%s' holds more than %d values", m_szName, DATAITEM_MAX_VALUES);
            // Taken after the token is put back. Taken earlier, the position would already lie
            // behind the token, and a good value of one token would look unread.
            const uint32_t before = file.m_nPos;
            LoadItem(file, n);
            // A value that its reader cannot take would be met again and again.
            if (file.m_nPos == before)
                file.Trace(0, "invalid value '%s' in item '%s'", value, m_szName);
            n++;
        }
    } catch (...) {
        // No slot past the values read may stay behind for later readers.
        SetCount(n);
        throw;
    }
    // The values found win over the stated count: count:5 with three values ends as 3.
    if (GetCount() != n)
        SetCount(n);
    unguard;
}

void cDataItemNode::Load(cDataItemFile& file)
{
    guard(cDataItemNode::Load);
    const tNesting nesting(file);
    if (file.m_nDepth > DATAITEM_MAX_DEPTH)
        file.Trace(0, "items nested more than %d deep", DATAITEM_MAX_DEPTH);
    int n = 0;
    try {
        LoadProps(file);
        while (const char* token = ScanBodyToken(file)) {
            cDataItem* item = file.m_DefPool.CreateItem(token);
            if (!item)
                file.Trace(0, "item '%s' not declared", token);
            // Tested before Set, because an append at 65535 slots would ask the array for a size
            // it refuses.
            if (m_Values.GetUsedCount() >= DATAITEM_MAX_VALUES) {
                cDataItemDefPool::DestroyItem(item);
                file.Trace(0, "item '%s' holds more than %d values", m_szName, DATAITEM_MAX_VALUES);
            }
            // The child is put into the node before it loads, so that it is still reachable from
            // the tree if its own Load throws.
            Set(item, -1);
            item->Load(file);
            n++;
        }
    } catch (...) {
        // Slots sized by a stated count but never filled would be dereferenced later.
        m_Values.SetMaxSize(m_Values.GetUsedCount());
        throw;
    }
    if (GetCount() != n)
        SetCount(n);
    unguard;
}

void cDataItemNode::LoadItem(cDataItemFile& file, int index)
{
    guard(cDataItemNode::LoadItem);
    if (m_Values[index])
        m_Values[index]->Load(file);
    unguard;
}

void cDataItemInt::LoadItem(cDataItemFile& file, int index)
{
    guard(cDataItemInt::LoadItem);
    m_Values.Set(file.ScanInt(nullptr), index);
    unguard;
}

void cDataItemFloat::LoadItem(cDataItemFile& file, int index)
{
    guard(cDataItemFloat::LoadItem);
    m_Values.Set(file.ScanFloat(), index);
    unguard;
}

void cDataItemLiteral::LoadItem(cDataItemFile& file, int index)
{
    guard(cDataItemLiteral::LoadItem);
    Set(file.ScanToken(), index);
    unguard;
}

void cDataItemString::LoadItem(cDataItemFile& file, int index)
{
    guard(cDataItemString::LoadItem);
    Set(file.ScanString(), index);
    unguard;
}

void cDataItemDate::LoadItem(cDataItemFile& file, int index)
{
    guard(cDataItemDate::LoadItem);
    // Reads the form 2004/3/15 12:30:45 as six numbers with their separators, in this order. The
    // numbers are taken as local time.
    const int year = file.ScanInt(nullptr);
    file.CheckToken("/");
    const int month = file.ScanInt(nullptr);
    file.CheckToken("/");
    const int day = file.ScanInt(nullptr);
    const int hour = file.ScanInt(nullptr);
    file.CheckToken(":");
    const int minute = file.ScanInt(nullptr);
    file.CheckToken(":");
    const int second = file.ScanInt(nullptr);
    m_Values.Set(FromLocalTime(year, month, day, hour, minute, second), index);
    unguard;
}

void cDataItemCustom::LoadItem(cDataItemFile& file, int index)
{
    guard(cDataItemCustom::LoadItem);
    // The index is the row: each column reads one value and stores it at the same index in its own
    // array, so the order of the columns is the order in the file.
    for (int k = 0; k < m_Values.GetCount(); k++)
        if (m_Values[k])
            m_Values[k]->LoadItem(file, index);
    unguard;
}

// Writing

void cDataItem::SaveProps(cDataItemFile& file)
{
    guard(cDataItem::SaveProps);
    // The first property opens the parenthesis and later ones add a comma, giving (name:"a",
    // count:3). An item without properties gets no parentheses at all, and LoadProps accepts that.
    bool any = false;
    auto separate = [&]() {
        file.Printf("%s", any ? ", " : " (");
        any = true;
    };
    if (m_szUserName[0]) {
        if (!IsWritableString(m_szUserName))
            file.Trace(0, "invalid string '%s'", m_szUserName);
        separate();
        file.Printf("name:\"%s\"", m_szUserName);
    }
    // A count of 0 or 1 is left out; Load finds it from the body.
    if (GetCount() > 1) {
        separate();
        file.Printf("count:%d", GetCount());
    }
    if (GetWidth() > 1) {
        separate();
        file.Printf("width:%d", GetWidth());
    }
    if (any)
        file.Printf(")");
    unguard;
}

// Writes the name, the properties and then the values, each followed by a line break or a space as
// IsMultiLine decides.
void cDataItem::Save(cDataItemFile& file)
{
    guard(cDataItem::Save);
    tassert(!ISSTREMPTY(m_szName));
    file.Printf("%s", m_szName);
    SaveProps(file);
    const bool multiLine = IsMultiLine();
    file.BeginBlock(multiLine);
    for (int i = 0; i < GetCount(); i++) {
        SaveItem(file, i);
        if (multiLine)
            file.NextLine();
        else
            file.Printf(" ");
    }
    file.EndBlock(multiLine);
    unguard;
}

void cDataItemNode::Save(cDataItemFile& file)
{
    guard(cDataItemNode::Save);
    tassert(!ISSTREMPTY(m_szName));
    file.Printf("%s", m_szName);
    SaveProps(file);
    file.BeginBlock(true);
    // No separator is written here, as each child writes its own name and block.
    for (int i = 0; i < GetCount(); i++)
        SaveItem(file, i);
    file.EndBlock(true);
    unguard;
}

void cDataItemNode::SaveItem(cDataItemFile& file, int index)
{
    guard(cDataItemNode::SaveItem);
    if (m_Values[index])
        m_Values[index]->Save(file);
    unguard;
}

void cDataItemInt::SaveItem(cDataItemFile& file, int index)
{
    guard(cDataItemInt::SaveItem);
    file.Printf("%d", (int)m_Values[index]);
    unguard;
}

void cDataItemFloat::SaveItem(cDataItemFile& file, int index)
{
    guard(cDataItemFloat::SaveItem);
    float value = m_Values[index];
    // Tiny values become plain zero. Without this -0.0000004 would be written as -0.000000, and
    // 0.0000009, which %f rounds up to 0.000001, is written as zero as well.
    if (fabsf(value) < 0.000001f)
        value = 0.0f;
    file.Printf("%f", (double)value);
    unguard;
}

void cDataItemDate::SaveItem(cDataItemFile& file, int index)
{
    guard(cDataItemDate::SaveItem);
    file.Printf("%s", GetString(index));
    unguard;
}

void cDataItemString::SaveItem(cDataItemFile& file, int index)
{
    guard(cDataItemString::SaveItem);
    // A slot without text is written as an empty pair of quotes, which keeps the number of values
    // the same when read back.
    const char* text = m_Values[index] ? m_Values[index] : "";
    if (!IsWritableString(text))
        file.Trace(0, "invalid string '%s'", text);
    file.Printf("\"%s\"", text);
    unguard;
}

void cDataItemLiteral::SaveItem(cDataItemFile& file, int index)
{
    guard(cDataItemLiteral::SaveItem);
    const char* text = m_Values[index] ? m_Values[index] : "";
    // Unlike a string, a literal has no quotes around it, so white space anywhere would split it
    // into two values.
    if (HoldsWhiteSpace(text) || !IsWritableLiteral(text))
        file.Trace(0, "invalid literal '%s'", text);
    file.Printf("%s", text);
    unguard;
}

void cDataItemCustom::SaveItem(cDataItemFile& file, int index)
{
    guard(cDataItemCustom::SaveItem);
    for (int k = 0; k < m_Values.GetCount(); k++) {
        if (k > 0)
            file.Printf("\t");
        if (m_Values[k])
            m_Values[k]->SaveItem(file, index);
    }
    unguard;
}
