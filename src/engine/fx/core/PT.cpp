/*
 * Keeps a flat array of heap entries the table owns, in which a group's extent is implied by
 * position: its commands run from the entry after it to the next one that is not a command.
 * Inserts build a fresh entry, fill it through CopyFrom and hand it to Place, which makes the room
 * and raises the count; deletes free the entry and close the gap. The bounded string copy the
 * entries rely on and an in-place shortener for numbers in text live here too.
 */
#include "engine/fx/core/PT.h"

#include <cctype>
#include <cstring>

void FXCopyName(char* dst, const char* src, size_t size)
{
    if (!size)
        return;
    size_t n = 0;
    // One byte stays reserved for the terminator: with a size of 4, "spark" is stored as "spa".
    if (src)
        while (n + 1 < size && src[n]) {
            dst[n] = src[n];
            ++n;
        }
    dst[n] = 0;
}

void cPTProp::CopyFrom(const cPTProp* from)
{
    // The type is left out on purpose of the copy's contract: the constructors set it, and the
    // static_casts below rely on it matching the object's real class.
    kind = from->kind;
    FXCopyName(description, from->description, sizeof(description));
    FXCopyName(name, from->name, sizeof(name));
}

void cPTPropCmd::CopyFrom(const cPTProp* from)
{
    if (!from || from->type != kTypeCmd)
        return;
    cPTProp::CopyFrom(from);
    const auto* cmd = static_cast<const cPTPropCmd*>(from);
    FXCopyName(text, cmd->text, sizeof(text));
    FXCopyName(value, cmd->value, sizeof(value));
}

void cPTPropGrp::CopyFrom(const cPTProp* from)
{
    if (!from || from->type != kTypeGrp)
        return;
    cPTProp::CopyFrom(from);
    const auto* grp = static_cast<const cPTPropGrp*>(from);
    classId = grp->classId;
    cmdCount = grp->cmdCount;
}

cPT::~cPT()
{
    Clear();
}

bool cPT::Place(int32_t pos, cPTProp* entry)
{
    // The entry is owned from the call on, so a refusal has to free it; callers must not touch it
    // afterwards.
    if (pos < 0 || pos > count || count >= kMaxEntries) {
        delete entry;
        return false;
    }
    std::memmove(entries + pos + 1, entries + pos, sizeof(cPTProp*) * size_t(count - pos));
    entries[pos] = entry;
    ++count;
    return true;
}

void cPT::InsertCmd(int32_t pos, const cPTPropCmd* from)
{
    if (pos < 0 || pos > count || !from)
        return;
    auto* entry = new cPTPropCmd;
    entry->CopyFrom(from);
    Place(pos, entry);
}

void cPT::InsertGrp(int32_t pos, const cPTPropGrp* from)
{
    if (pos < 0 || pos > count || !from)
        return;
    auto* entry = new cPTPropGrp;
    entry->CopyFrom(from);
    Place(pos, entry);
}

void cPT::InsertPTCmd(int32_t pos, const cPT* src, int32_t srcIndex)
{
    if (!src || pos < 0 || pos > count || !src->IsGroup(srcIndex))
        return;
    // IsCmd is false past the end, so the run stops at the next group, at the end of the source or
    // when this table is full. Advancing pos keeps the source's order.
    for (int32_t i = srcIndex + 1; src->IsCmd(i) && count < kMaxEntries; ++i)
        InsertCmd(pos++, static_cast<const cPTPropCmd*>(src->entries[i]));
}

void cPT::InsertPTGrp(int32_t pos, const cPT* src, int32_t srcIndex)
{
    if (!src || pos < 0 || pos > count || srcIndex < 0 || srcIndex >= src->count)
        return;
    // Going in before a command would split that command's group and hand its tail to the new
    // group.
    if (pos < count && !IsGroup(pos))
        return;
    if (!src->IsGroup(srcIndex) || count >= kMaxEntries)
        return;
    InsertGrp(pos, static_cast<const cPTPropGrp*>(src->entries[srcIndex]));
    InsertPTCmd(pos + 1, src, srcIndex);
}

void cPT::DeleteCmd(int32_t pos)
{
    if (pos < 0 || pos >= count)
        return;
    delete entries[pos];
    std::memmove(entries + pos, entries + pos + 1, sizeof(cPTProp*) * size_t(count - pos - 1));
    entries[--count] = nullptr;
}

void cPT::DeleteGrp(int32_t pos)
{
    if (!IsGroup(pos))
        return;
    DeleteCmd(pos);
    // Each delete slides the next entry into pos, so the index stays put.
    while (IsCmd(pos))
        DeleteCmd(pos);
}

void cPT::Clear()
{
    for (int32_t i = 0; i < count; ++i) {
        delete entries[i];
        entries[i] = nullptr;
    }
    count = 0;
}

void FormatStringFloats(char* text)
{
    if (!text || !*text)
        return;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    size_t length = std::strlen(text);
    for (size_t i = 1; i + 1 < length; ++i) {
        if (text[i] != '.' || !digit(text[i - 1]) || !digit(text[i + 1]))
            continue;
        // cut starts on the point and moves behind each nonzero digit, so "1.500" becomes "1.5"
        // and "2.000" becomes "2".
        size_t end = i + 1, cut = i;
        for (; end < length && digit(text[end]); ++end)
            if (text[end] != '0')
                cut = end + 1;
        // The extra byte carries the terminator along with the rest of the text.
        std::memmove(text + cut, text + end, length - end + 1);
        length -= end - cut;
        i = cut;
    }
}
