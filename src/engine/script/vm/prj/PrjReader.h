#pragma once
// Reads the records of a compiled project from a window of a stream: a chunk's
// body, or the whole rest of the file. Every read is checked against the bytes
// the window still holds, every count against the bytes its records need at
// the least, every name against kPrjMaxName, before anything is allocated. The
// first failure is kept as a message that says what was wrong and where; after
// it every read fails.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/vm/prj/PrjFormat.h"

class cFile;

class cPrjReader
{
public:
    // The window runs from the stream's position for limit bytes, or to the
    // stream's end for a negative limit (and never past the end).
    cPrjReader(cFile* stream, int64_t limit);
    cPrjReader(const cPrjReader&) = delete;
    cPrjReader& operator=(const cPrjReader&) = delete;

    int64_t Left() const;
    int64_t Tell() const;
    bool Failed() const { return m_bFailed; }
    const char* GetError() const { return m_Error.c_str(); }
    // Records the failure (the first one counts) and answers false.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Moves to the end of the window.
    void SkipRest();

    bool ReadBytes(void* out, int64_t count);
    bool ReadI32(int32_t& value);
    bool ReadU16(uint16_t& value);
    // A signed count whose records take at least recordBytes each: refused
    // when negative or when the window cannot hold that many.
    bool ReadCount(int32_t& count, int64_t recordBytes, const char* what);
    // A name of the given length (0 gives an empty name).
    bool ReadName(std::string& name, int32_t length, const char* what);
    // A length word, then the name.
    bool ReadLengthAndName(std::string& name, const char* what);

    // Reads a chunk header; false at the end of the stream (fewer than 8
    // bytes left), which is not a failure. Its fields are not checked.
    bool ReadChunkHeader(tPrjChunkHeader& header);

    // Records and blocks of the chunk bodies.
    bool ReadExportCounts(int32_t& total, int32_t& staticFncs, int32_t& staticVars);
    bool ReadExportRec(tPrjExportRec& record);
    bool ReadFnc(tPrjFnc& function);
    bool ReadVar(tPrjVar& variable);
    // The fixed part and name of a state record; its counts go to the caller.
    bool ReadStateHead(tPrjState& state, int32_t& fncCount, int32_t& slotCount, int32_t& baseSlotCount);
    bool ReadState(tPrjState& state);
    // The fixed part and names of a class record, with its counts.
    struct tClassCounts
    {
        int32_t m_iVars = 0, m_iFncs = 0, m_iStates = 0, m_iSlots = 0, m_iBaseSlots = 0;
    };
    bool ReadClassHead(tPrjClass& cls, tClassCounts& counts);
    bool ReadClass(tPrjClass& cls);
    bool ReadSlot(tPrjSlot& slot);
    bool ReadSlots(std::vector<tPrjSlot>& slots, int32_t count);
    bool ReadLink(tPrjLink& link);
    // A string table: a count, all lengths, then the texts.
    bool ReadStrTable(std::vector<std::string>& texts);
    bool ReadInstructions(std::vector<tInstruction>& code, int32_t count);
    bool ReadDebugRecs(std::vector<tPrjDebugRec>& records);
    // A count, then {length, path} per entry.
    bool ReadPaths(std::vector<std::string>& paths);

    // Whole chunk bodies.
    bool ReadExport(tPrjExport& exports);
    bool ReadGlobals(std::vector<tPrjFnc>& functions);
    bool ReadClasses(std::vector<tPrjClass>& classes);
    bool ReadLinks(std::vector<tPrjLink>& links);
    bool ReadCode(std::vector<tInstruction>& code);
    bool ReadDebugInfo(std::vector<tPrjDebugRec>& files, std::vector<tPrjDebugRec>& lines);

private:
    cFile* m_pFile;
    int64_t m_iEnd;
    bool m_bFailed = false;
    std::string m_Error;
};
