/*
 * Serialises a tPrjProject by appending to m_Bytes, in the layout that cPrjReader takes apart.
 * Each chunk is opened with a provisional size, filled by the record writers, and closed by
 * patching the real size into its header. The record writers return the number of bytes they
 * added, while the counts and lengths in front of lists and names are taken from the containers
 * themselves. Field order here and in the reader must change together, because the format has no
 * field tags.
 */
#include "engine/script/vm/prj/PrjWriter.h"

void cPrjWriter::WriteBytes(const void* data, size_t count)
{
    m_Bytes.append(static_cast<const char*>(data), count);
}

// The low byte goes first whatever the host's byte order, and the shifts work on an unsigned copy
// so that negative values are well defined: 0x01020304 becomes 04 03 02 01, and -1 becomes four FF
// bytes.
void cPrjWriter::WriteI32(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const char b[4] = { char(v), char(v >> 8), char(v >> 16), char(v >> 24) };
    WriteBytes(b, 4);
}

void cPrjWriter::WriteU16(uint16_t value)
{
    const char b[2] = { char(value), char(value >> 8) };
    WriteBytes(b, 2);
}

void cPrjWriter::WriteU8(uint8_t value)
{
    m_Bytes.push_back(static_cast<char>(value));
}

// Adds neither length nor terminator; the caller has to write the length earlier in the record.
// Length is not limited here, but cPrjReader::ReadName refuses a name above kPrjMaxName.
void cPrjWriter::WriteName(const std::string& name)
{
    WriteBytes(name.data(), name.size());
}

// Returns an offset rather than a pointer, because m_Bytes may move in memory as it grows. The
// size written here covers the header alone until CloseChunk replaces it.
size_t cPrjWriter::OpenChunk(ePrjChunk type)
{
    const size_t start = m_Bytes.size();
    WriteU8('F');
    WriteU8('S');
    WriteU8(type);
    WriteU8(kPrjChunkVersion);
    WriteI32(kPrjChunkHeaderBytes);
    return start;
}

// The size field is bytes 4 to 7 of the chunk. An info chunk spans 8 + 2 = 10 bytes, so it gets 0A
// 00 00 00. Call this after the last byte of the body and before the next chunk opens, since
// everything up to the end of m_Bytes is counted.
void cPrjWriter::CloseChunk(size_t start)
{
    const uint32_t size = static_cast<uint32_t>(m_Bytes.size() - start);
    for (int i = 0; i < 4; i++)
        m_Bytes[start + 4 + i] = static_cast<char>(size >> (8 * i));
}

// The result is 24 bytes plus the name: 34 for "cBaseClass".
size_t cPrjWriter::WriteExportRec(const tPrjExportRec& record)
{
    const size_t start = m_Bytes.size();
    WriteI32(record.m_iFncCount);
    WriteI32(record.m_iVarCount);
    WriteI32(record.m_iKind);
    WriteI32(static_cast<int32_t>(record.m_Name.size()));
    WriteI32(record.m_iObjectSize);
    WriteI32(static_cast<int32_t>(record.m_uFlags));
    WriteName(record.m_Name);
    return m_Bytes.size() - start;
}

size_t cPrjWriter::WriteFnc(const tPrjFnc& function)
{
    const size_t start = m_Bytes.size();
    WriteI32(function.m_iInherit);
    // An inheriting record ends after its index, and ReadFnc stops at the same point; any further
    // field would be taken for the next record.
    if (function.m_iInherit >= 0)
        return m_Bytes.size() - start;
    WriteI32(function.m_iReturnType);
    WriteI32(static_cast<int32_t>(function.m_ParamTypes.size()));
    WriteI32(static_cast<int32_t>(function.m_Name.size()));
    WriteI32(function.m_iSlot);
    WriteI32(function.m_iFrameSize);
    // The reserved word is always written as 0, whatever m_iReserved holds, so a value that was
    // read in does not survive a rewrite.
    WriteI32(0);
    WriteName(function.m_Name);
    // The types follow the name, although their count precedes it. A full record with a 4-byte
    // name and 2 parameters takes 28 + 4 + 8 = 40 bytes.
    for (int32_t type : function.m_ParamTypes)
        WriteI32(type);
    return m_Bytes.size() - start;
}

size_t cPrjWriter::WriteVar(const tPrjVar& variable)
{
    const size_t start = m_Bytes.size();
    WriteI32(variable.m_iType);
    WriteI32(static_cast<int32_t>(variable.m_Name.size()));
    WriteI32(variable.m_iOffset);
    WriteI32(0);
    WriteName(variable.m_Name);
    return m_Bytes.size() - start;
}

size_t cPrjWriter::WriteState(const tPrjState& state)
{
    const size_t start = m_Bytes.size();
    WriteI32(state.m_iNameIndex);
    WriteI32(static_cast<int32_t>(state.m_Name.size()));
    WriteI32(state.m_iIndex);
    WriteI32(0);
    // All three counts belong to the fixed part and must precede the name, because the lists after
    // it carry none.
    WriteI32(static_cast<int32_t>(state.m_Fncs.size()));
    WriteI32(static_cast<int32_t>(state.m_Slots.size()));
    WriteI32(static_cast<int32_t>(state.m_BaseSlots.size()));
    WriteName(state.m_Name);
    for (const tPrjFnc& function : state.m_Fncs)
        WriteFnc(function);
    WriteSlots(state.m_Slots);
    WriteSlots(state.m_BaseSlots);
    return m_Bytes.size() - start;
}

size_t cPrjWriter::WriteClass(const tPrjClass& cls)
{
    const size_t start = m_Bytes.size();
    WriteI32(static_cast<int32_t>(cls.m_Name.size()));
    WriteI32(static_cast<int32_t>(cls.m_BaseName.size()));
    WriteI32(cls.m_iDataSize);
    WriteI32(cls.m_cBaseKind);
    WriteI32(cls.m_iBaseIndex);
    WriteI32(cls.m_cImportedBase);
    // The counts go out with variables before functions, while the records below go out with
    // functions first; ReadClass relies on both orders.
    WriteI32(static_cast<int32_t>(cls.m_Vars.size()));
    WriteI32(static_cast<int32_t>(cls.m_Fncs.size()));
    WriteI32(static_cast<int32_t>(cls.m_States.size()));
    WriteI32(static_cast<int32_t>(cls.m_Slots.size()));
    WriteI32(static_cast<int32_t>(cls.m_BaseSlots.size()));
    WriteI32(static_cast<int32_t>(cls.m_uFlags));
    WriteName(cls.m_Name);
    WriteName(cls.m_BaseName);
    for (const tPrjFnc& function : cls.m_Fncs)
        WriteFnc(function);
    for (const tPrjVar& variable : cls.m_Vars)
        WriteVar(variable);
    for (const tPrjState& state : cls.m_States)
        WriteState(state);
    WriteSlots(cls.m_Slots);
    WriteSlots(cls.m_BaseSlots);
    return m_Bytes.size() - start;
}

// Writes no count, so the owning state or class record must already hold it.
size_t cPrjWriter::WriteSlots(const std::vector<tPrjSlot>& slots)
{
    for (const tPrjSlot& slot : slots) {
        WriteI32(slot.m_iCode);
        WriteI32(slot.m_iFrame);
        WriteI32(slot.m_iLink);
    }
    return slots.size() * kPrjSlotRecBytes;
}

size_t cPrjWriter::WriteLink(const tPrjLink& link)
{
    WriteI32(link.m_iKey);
    WriteI32(link.m_iModule);
    WriteI32(static_cast<int32_t>(link.m_Name.size()));
    WriteName(link.m_Name);
    return kPrjLinkRecBytes + link.m_Name.size();
}

// All lengths precede all texts: "ab" and "c" take 4 + 8 + 3 = 15 bytes. An empty table is just
// its count of 0.
size_t cPrjWriter::WriteStrTable(const std::vector<std::string>& texts)
{
    const size_t start = m_Bytes.size();
    WriteI32(static_cast<int32_t>(texts.size()));
    for (const std::string& text : texts)
        WriteI32(static_cast<int32_t>(text.size()));
    for (const std::string& text : texts)
        WriteName(text);
    return m_Bytes.size() - start;
}

// Writes no count; WriteCodeChunk puts it in front. The last two bytes of an instruction are
// zeroed here and not copied from m_aReserved.
size_t cPrjWriter::WriteInstructions(const std::vector<tInstruction>& code)
{
    for (const tInstruction& instr : code) {
        WriteI32(instr.Operand());
        WriteU8(instr.m_cGroup);
        WriteU8(instr.m_cOpcode);
        WriteU16(0);
    }
    return code.size() * kPrjInstrBytes;
}

// Unlike the slot and instruction lists, this one starts with its own count, which lets two tables
// stand back to back in the debug-info chunk.
size_t cPrjWriter::WriteDebugRecs(const std::vector<tPrjDebugRec>& records)
{
    WriteI32(static_cast<int32_t>(records.size()));
    for (const tPrjDebugRec& record : records) {
        WriteU16(record.m_wInstr);
        WriteU16(record.m_wValue);
    }
    return 4 + records.size() * kPrjDebugRecBytes;
}

// ValidatePrj accepts no other body than these two bytes.
void cPrjWriter::WriteInfoChunk()
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_INFO);
    WriteU8(1);
    WriteU8(1);
    CloseChunk(chunk);
}

// The records are written in the order given and the two static counts are taken as they are. The
// caller must have sorted classes, variables and functions, or ExportInOrder refuses the result.
void cPrjWriter::WriteExportChunk(const tPrjExport& exports)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_EXPORT);
    WriteI32(static_cast<int32_t>(exports.m_Records.size()));
    WriteI32(exports.m_iStaticFncs);
    WriteI32(exports.m_iStaticVars);
    for (const tPrjExportRec& record : exports.m_Records)
        WriteExportRec(record);
    CloseChunk(chunk);
}

void cPrjWriter::WriteGlobalsChunk(const std::vector<tPrjFnc>& functions)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_GLFNC);
    WriteI32(static_cast<int32_t>(functions.size()));
    for (const tPrjFnc& function : functions)
        WriteFnc(function);
    CloseChunk(chunk);
}

void cPrjWriter::WriteClassChunk(const std::vector<tPrjClass>& classes)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_CLASS);
    WriteI32(static_cast<int32_t>(classes.size()));
    for (const tPrjClass& cls : classes)
        WriteClass(cls);
    CloseChunk(chunk);
}

void cPrjWriter::WriteIdChunk()
{
    // Closed as soon as it is opened, which leaves a bare 8-byte header.
    CloseChunk(OpenChunk(PRJ_CHUNK_ID));
}

void cPrjWriter::WriteStringChunk(const std::vector<std::string>& texts)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_STRING);
    WriteStrTable(texts);
    CloseChunk(chunk);
}

void cPrjWriter::WriteCodeChunk(const std::vector<tInstruction>& code)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_CODE);
    WriteI32(static_cast<int32_t>(code.size()));
    WriteInstructions(code);
    CloseChunk(chunk);
}

void cPrjWriter::WriteClassInfoChunk(const std::vector<std::string>& classNames)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_CLSINF);
    WriteStrTable(classNames);
    CloseChunk(chunk);
}

void cPrjWriter::WriteDependChunk(const std::vector<std::string>& names)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_DEPEND);
    WriteStrTable(names);
    CloseChunk(chunk);
}

void cPrjWriter::WriteLinkChunk(const std::vector<tPrjLink>& links)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_LINK);
    WriteI32(static_cast<int32_t>(links.size()));
    for (const tPrjLink& link : links)
        WriteLink(link);
    CloseChunk(chunk);
}

void cPrjWriter::WriteFileInfoChunk(const std::vector<std::string>& paths)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_FILEINFO);
    WriteI32(static_cast<int32_t>(paths.size()));
    // Length and path alternate here, unlike in a string table, so WriteStrTable would produce a
    // layout that ReadPaths cannot read.
    for (const std::string& path : paths) {
        WriteI32(static_cast<int32_t>(path.size()));
        WriteName(path);
    }
    CloseChunk(chunk);
}

// Nothing in the chunk marks which table is which; ReadDebugInfo depends on files coming before
// lines.
void cPrjWriter::WriteDebugChunk(const std::vector<tPrjDebugRec>& files, const std::vector<tPrjDebugRec>& lines)
{
    const size_t chunk = OpenChunk(PRJ_CHUNK_DEBUG);
    WriteDebugRecs(files);
    WriteDebugRecs(lines);
    CloseChunk(chunk);
}

// The info chunk has to come first and the code chunk last, since ValidatePrj opens and closes a
// module on them. The index must be within m_Modules; it is not checked.
void cPrjWriter::WriteModule(const tPrjProject& project, size_t module)
{
    const tPrjModule& m = project.m_Modules[module];
    const bool first = module == 0;
    WriteInfoChunk();
    // These chunks, like the export chunk below, are refused by ValidatePrj in any module but the
    // first.
    if (first && project.m_bDebugInfo) {
        WriteFileInfoChunk(project.m_SourcePaths);
        WriteDebugChunk(project.m_FileRecs, project.m_LineRecs);
    }
    WriteDependChunk(m.m_Depends);
    if (first)
        WriteExportChunk(project.m_Export);
    WriteIdChunk();
    WriteGlobalsChunk(m.m_Globals);
    WriteClassChunk(m.m_Classes);
    WriteStringChunk(m.m_Strings);
    WriteLinkChunk(m.m_Links);
    WriteCodeChunk(m.m_Code);
}

// Module 0 carries the data shared by the whole compilation, so a project without modules writes
// nothing, not even its export table.
void cPrjWriter::WriteProject(const tPrjProject& project)
{
    for (size_t i = 0; i < project.m_Modules.size(); i++)
        WriteModule(project, i);
}
