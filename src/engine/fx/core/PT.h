#pragma once
// A property table for an editing host: groups, each a group entry followed by
// the command entries of its class, every command holding its name, editor
// kind and current value as text.
// - Inserts outside 0..count and deletes outside 0..count-1 do nothing; a full
//   table (2048 entries) stores nothing more.
// - A group goes only before a group or at the end.

#include <cstddef>
#include <cstdint>

class cPTProp
{
public:
    static constexpr int32_t kTypeProp = 1112215;
    static constexpr int32_t kTypeCmd = 1112216;
    static constexpr int32_t kTypeGrp = 1112217;

    cPTProp() = default;
    virtual ~cPTProp() = default;
    // Kind, description and name.
    virtual void CopyFrom(const cPTProp* from);

    int32_t type = kTypeProp;
    char name[32] = {};
    char description[256] = {};
    int32_t kind = 0;
};

class cPTPropCmd : public cPTProp
{
public:
    static constexpr int32_t kValueSize = 2048;

    cPTPropCmd() { type = kTypeCmd; }
    // Only from a command entry; anything else changes nothing.
    void CopyFrom(const cPTProp* from) override;

    char text[256] = {};
    char value[kValueSize] = {};
};

class cPTPropGrp : public cPTProp
{
public:
    cPTPropGrp() { type = kTypeGrp; }
    // Only from a group entry; anything else changes nothing.
    void CopyFrom(const cPTProp* from) override;

    int32_t classId = 0;
    int32_t cmdCount = 0;
};

class cPT
{
public:
    static constexpr int32_t kMaxEntries = 2048;

    cPT() = default;
    virtual ~cPT();
    cPT(const cPT&) = delete;
    cPT& operator=(const cPT&) = delete;

    void InsertCmd(int32_t pos, const cPTPropCmd* from);
    void InsertGrp(int32_t pos, const cPTPropGrp* from);
    // The commands after the group at srcIndex of src, without the group.
    void InsertPTCmd(int32_t pos, const cPT* src, int32_t srcIndex);
    // The group at srcIndex of src with its commands.
    void InsertPTGrp(int32_t pos, const cPT* src, int32_t srcIndex);
    // The entry at pos, of any kind.
    void DeleteCmd(int32_t pos);
    // The group at pos and its commands; nothing at another entry.
    void DeleteGrp(int32_t pos);
    void Clear();

    bool IsGroup(int32_t pos) const { return pos >= 0 && pos < count && entries[pos]->type == cPTProp::kTypeGrp; }
    bool IsCmd(int32_t pos) const { return pos >= 0 && pos < count && entries[pos]->type == cPTProp::kTypeCmd; }

    int32_t fxId = 0;
    char name[32] = {};
    int32_t count = 0;
    cPTProp* entries[kMaxEntries] = {};

private:
    // Takes the new entry; false (and deleted) when it does not fit.
    bool Place(int32_t pos, cPTProp* entry);
};

// Trims the zeros that "%f" leaves after the point of every number of the text,
// the point too when nothing is left after it; a null text is left alone.
void FormatStringFloats(char* text);

// Copies at most size - 1 characters and terminates; a null source copies nothing.
void FXCopyName(char* dst, const char* src, size_t size);
