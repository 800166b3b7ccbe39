#pragma once
// Writes compiled projects into a growing byte buffer, record by record and
// chunk by chunk, in the layout the reader takes; every reserved byte is 0. A
// chunk is opened with its header and closed when its body is complete, which
// writes the chunk's size into the header.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/vm/prj/PrjFormat.h"

class cPrjWriter
{
public:
    const std::string& GetBytes() const { return m_Bytes; }
    size_t GetSize() const { return m_Bytes.size(); }

    void WriteBytes(const void* data, size_t count);
    void WriteI32(int32_t value);
    void WriteU16(uint16_t value);
    void WriteU8(uint8_t value);

    // Opens a chunk; answers the position that CloseChunk takes.
    size_t OpenChunk(ePrjChunk type);
    void CloseChunk(size_t start);

    // Records; each answers the bytes it wrote.
    size_t WriteExportRec(const tPrjExportRec& record);
    size_t WriteFnc(const tPrjFnc& function);
    size_t WriteVar(const tPrjVar& variable);
    size_t WriteState(const tPrjState& state);
    size_t WriteClass(const tPrjClass& cls);
    size_t WriteSlots(const std::vector<tPrjSlot>& slots);
    size_t WriteLink(const tPrjLink& link);
    size_t WriteStrTable(const std::vector<std::string>& texts);
    size_t WriteInstructions(const std::vector<tInstruction>& code);
    size_t WriteDebugRecs(const std::vector<tPrjDebugRec>& records);

    // Whole chunks.
    void WriteInfoChunk();
    void WriteExportChunk(const tPrjExport& exports);
    void WriteGlobalsChunk(const std::vector<tPrjFnc>& functions);
    void WriteClassChunk(const std::vector<tPrjClass>& classes);
    void WriteIdChunk();
    void WriteStringChunk(const std::vector<std::string>& texts);
    void WriteCodeChunk(const std::vector<tInstruction>& code);
    void WriteClassInfoChunk(const std::vector<std::string>& classNames);
    void WriteDependChunk(const std::vector<std::string>& names);
    void WriteLinkChunk(const std::vector<tPrjLink>& links);
    void WriteFileInfoChunk(const std::vector<std::string>& paths);
    void WriteDebugChunk(const std::vector<tPrjDebugRec>& files, const std::vector<tPrjDebugRec>& lines);

    // One module's run of chunks; the first module of a compilation also
    // carries the export chunk and, with debug information on, the file-info
    // and debug-info chunks.
    void WriteModule(const tPrjProject& project, size_t module);
    void WriteProject(const tPrjProject& project);

private:
    void WriteName(const std::string& name);

    std::string m_Bytes;
};
