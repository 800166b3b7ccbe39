/*
 * Turns the little-endian bytes of a compiled project into the tPrj structures. The readers form
 * layers: ReadBytes takes the bytes from the stream, the scalar, count and name readers sit on it,
 * and the record and chunk-body readers chain those in file order. Control runs through the bool
 * results: a false ends the chain at once, so a structure may be left half filled and counts only
 * when its reader answered true. The stream's own position is the cursor, so other code that moves
 * the stream moves the reader with it.
 */
#include "engine/script/vm/prj/PrjReader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/core/io/File.h"
#include "engine/core/io/LittleEndian.h"

// m_iEnd is an absolute stream position, fixed once here. With the stream at 100, a limit of 50
// and a size of 120, the window ends at 120, not 150. The stream is borrowed and must outlive the
// reader.
cPrjReader::cPrjReader(cFile* stream, int64_t limit) : m_pFile(stream)
{
    const int64_t size = stream->GetSize();
    const int64_t here = stream->Tell();
    m_iEnd = limit < 0 ? size : std::min(size, here + limit);
}

int64_t cPrjReader::Tell() const
{
    return m_pFile->Tell();
}

// Clamped at 0, since other code holding the same stream can move it beyond the window's end.
int64_t cPrjReader::Left() const
{
    return std::max<int64_t>(0, m_iEnd - m_pFile->Tell());
}

// The position is taken when the failure is recorded, which for a bad count or length lies just
// after the field: a negative count stored in bytes 8 to 11 is reported at byte 12. The false
// result lets a caller report and leave in one statement.
bool cPrjReader::Fail(const char* format, ...)
{
    if (m_bFailed)
        return false;
    m_bFailed = true;
    char text[512];
    va_list args;
    va_start(args, format);
    // A longer message is cut to 511 characters, still terminated.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    char where[64];
    snprintf(where, sizeof where, "at byte %lld: ", static_cast<long long>(Tell()));
    m_Error = std::string(where) + text;
    return false;
}

// Does not look at m_bFailed, so the remainder of a window can be stepped over even after a failed
// read.
void cPrjReader::SkipRest()
{
    const int64_t left = Left();
    if (left > 0)
        m_pFile->Seek(left, 1);
}

bool cPrjReader::ReadBytes(void* out, int64_t count)
{
    if (m_bFailed)
        return false;
    // Succeeds without touching out, so an empty name or an empty instruction block needs no case
    // of its own, whatever its buffer pointer is.
    if (count <= 0)
        return true;
    // A refused read consumes nothing: with 3 bytes left, a 4-byte read fails and the position
    // stays where it was.
    if (count > Left())
        return Fail("%lld bytes wanted, %lld left", static_cast<long long>(count), static_cast<long long>(Left()));
    if (m_pFile->Read(out, count) != count)
        return Fail("the stream ended early");
    return true;
}

// The value is assigned only after all 4 bytes have arrived; on failure it keeps what the caller
// put there.
bool cPrjReader::ReadI32(int32_t& value)
{
    unsigned char b[4];
    if (!ReadBytes(b, 4))
        return false;
    value = static_cast<int32_t>(GetLe32(b));
    return true;
}

bool cPrjReader::ReadU16(uint16_t& value)
{
    unsigned char b[2];
    if (!ReadBytes(b, 2))
        return false;
    value = GetLe16(b);
    return true;
}

bool cPrjReader::ReadCount(int32_t& count, int64_t recordBytes, const char* what)
{
    if (!ReadI32(count))
        return false;
    if (count < 0)
        return Fail("%s: negative count %d", what, count);
    // The product is taken in 64 bits: 100,000,000 records of 48 bytes make 4,800,000,000, more
    // than 32 bits hold. The test bounds the resize that follows in the callers; names and nested
    // lists are checked later, as they are read.
    if (static_cast<int64_t>(count) * recordBytes > Left())
        return Fail("%s: %d records cannot fit in the %lld bytes left", what, count, static_cast<long long>(Left()));
    return true;
}

bool cPrjReader::ReadName(std::string& name, int32_t length, const char* what)
{
    name.clear();
    if (m_bFailed)
        return false;
    // Must come before the resize, where a negative length would turn into a huge size_t.
    if (length < 0 || length > kPrjMaxName)
        return Fail("%s: name length %d is outside 0 to %d", what, length, kPrjMaxName);
    if (length > Left())
        return Fail("%s: name length %d exceeds the %lld bytes left", what, length, static_cast<long long>(Left()));
    name.resize(static_cast<size_t>(length));
    return ReadBytes(name.data(), length);
}

bool cPrjReader::ReadLengthAndName(std::string& name, const char* what)
{
    int32_t length = 0;
    return ReadI32(length) && ReadName(name, length, what);
}

bool cPrjReader::ReadChunkHeader(tPrjChunkHeader& header)
{
    // A failed reader and the plain end of the window both answer false here; Failed() and Left()
    // tell them apart.
    if (m_bFailed || Left() < kPrjChunkHeaderBytes)
        return false;
    unsigned char b[kPrjChunkHeaderBytes];
    if (!ReadBytes(b, sizeof b))
        return false;
    header.m_aSignature[0] = b[0];
    header.m_aSignature[1] = b[1];
    // A type byte of 0x80 or more turns negative, so a range test on the type needs a lower bound
    // as well.
    header.m_cType = static_cast<int8_t>(b[2]);
    header.m_cVersion = b[3];
    header.m_uSize = GetLe32(b + 4);
    return true;
}

bool cPrjReader::ReadExportCounts(int32_t& total, int32_t& staticFncs, int32_t& staticVars)
{
    if (!ReadCount(total, kPrjExportRecBytes, "export records") || !ReadI32(staticFncs) || !ReadI32(staticVars))
        return false;
    // What functions and variables leave over is the class count: 10 records with 3 functions and
    // 2 variables hold 5 classes. This check keeps that difference from going negative.
    if (staticFncs < 0 || staticVars < 0 || int64_t(staticFncs) + staticVars > total)
        return Fail("export records: %d static functions and %d static variables in %d records", staticFncs,
                    staticVars, total);
    return true;
}

bool cPrjReader::ReadExportRec(tPrjExportRec& record)
{
    int32_t length = 0;
    int32_t flags = 0;
    // The name length is the fourth of the six words, ahead of the object size, while the name
    // itself follows the last word.
    if (!ReadI32(record.m_iFncCount) || !ReadI32(record.m_iVarCount) || !ReadI32(record.m_iKind) || !ReadI32(length) ||
        !ReadI32(record.m_iObjectSize) || !ReadI32(flags))
        return false;
    record.m_uFlags = static_cast<uint32_t>(flags);
    return ReadName(record.m_Name, length, "export record");
}

bool cPrjReader::ReadFnc(tPrjFnc& function)
{
    // An inheriting record fills only m_iInherit; without this reset a reused structure would keep
    // its earlier name and parameter types.
    function = tPrjFnc();
    if (!ReadI32(function.m_iInherit))
        return false;
    if (function.m_iInherit >= 0)
        return true;
    int32_t length = 0;
    int32_t params = 0;
    if (!ReadI32(function.m_iReturnType) || !ReadI32(params) || !ReadI32(length) || !ReadI32(function.m_iSlot) ||
        !ReadI32(function.m_iFrameSize) || !ReadI32(function.m_iReserved) ||
        !ReadName(function.m_Name, length, "function record"))
        return false;
    // The parameter count is stored before the name but the types after it, so the space is
    // compared only once the name has been consumed.
    if (params < 0 || int64_t(params) * 4 > Left())
        return Fail("function %s: %d parameter types cannot fit in the %lld bytes left", function.m_Name.c_str(),
                    params, static_cast<long long>(Left()));
    function.m_ParamTypes.resize(static_cast<size_t>(params));
    for (int32_t& type : function.m_ParamTypes) {
        if (!ReadI32(type))
            return false;
    }
    return true;
}

bool cPrjReader::ReadVar(tPrjVar& variable)
{
    int32_t length = 0;
    return ReadI32(variable.m_iType) && ReadI32(length) && ReadI32(variable.m_iOffset) &&
           ReadI32(variable.m_iReserved) && ReadName(variable.m_Name, length, "variable record");
}

bool cPrjReader::ReadStateHead(tPrjState& state, int32_t& fncCount, int32_t& slotCount, int32_t& baseSlotCount)
{
    int32_t length = 0;
    if (!ReadI32(state.m_iNameIndex) || !ReadI32(length) || !ReadI32(state.m_iIndex) || !ReadI32(state.m_iReserved) ||
        !ReadI32(fncCount) || !ReadI32(slotCount) || !ReadI32(baseSlotCount) ||
        !ReadName(state.m_Name, length, "state record"))
        return false;
    if (fncCount < 0 || slotCount < 0 || baseSlotCount < 0)
        return Fail("state %s: negative count", state.m_Name.c_str());
    // The smallest size the lists can have: 2 functions, 3 slots and 1 base slot need 2 * 4 + 4 *
    // 12 = 56 bytes. A function counts as 4 bytes because an inheriting record holds nothing more.
    const int64_t least = int64_t(fncCount) * kPrjFncInheritBytes + (int64_t(slotCount) + baseSlotCount) * kPrjSlotRecBytes;
    if (least > Left())
        return Fail("state %s: its records cannot fit in the %lld bytes left", state.m_Name.c_str(),
                    static_cast<long long>(Left()));
    return true;
}

// The three lists carry no counts of their own, so the head has to be read first. Their order must
// match cPrjWriter::WriteState.
bool cPrjReader::ReadState(tPrjState& state)
{
    int32_t fncs = 0, slots = 0, baseSlots = 0;
    if (!ReadStateHead(state, fncs, slots, baseSlots))
        return false;
    state.m_Fncs.resize(static_cast<size_t>(fncs));
    for (tPrjFnc& function : state.m_Fncs) {
        if (!ReadFnc(function))
            return false;
    }
    return ReadSlots(state.m_Slots, slots) && ReadSlots(state.m_BaseSlots, baseSlots);
}

bool cPrjReader::ReadClassHead(tPrjClass& cls, tClassCounts& counts)
{
    // The 12 words are the whole 48-byte fixed part. Words 0 and 1 are the lengths of the two
    // names, which follow only after word 11.
    int32_t words[12];
    for (int32_t& word : words) {
        if (!ReadI32(word))
            return false;
    }
    cls.m_iDataSize = words[2];
    cls.m_cBaseKind = static_cast<uint8_t>(words[3]);
    cls.m_iBaseIndex = words[4];
    cls.m_cImportedBase = static_cast<uint8_t>(words[5]);
    counts.m_iVars = words[6];
    counts.m_iFncs = words[7];
    counts.m_iStates = words[8];
    counts.m_iSlots = words[9];
    counts.m_iBaseSlots = words[10];
    cls.m_uFlags = static_cast<uint32_t>(words[11]);
    if (!ReadName(cls.m_Name, words[0], "class record") || !ReadName(cls.m_BaseName, words[1], "base class name"))
        return false;
    if (counts.m_iVars < 0 || counts.m_iFncs < 0 || counts.m_iStates < 0 || counts.m_iSlots < 0 ||
        counts.m_iBaseSlots < 0)
        return Fail("class %s: negative count", cls.m_Name.c_str());
    // One function, 2 variables, 1 state and 3 slots need at least 4 + 32 + 28 + 36 = 100 bytes.
    // Passing this bounds the resizes in ReadClass.
    const int64_t least = int64_t(counts.m_iFncs) * kPrjFncInheritBytes + int64_t(counts.m_iVars) * kPrjVarRecBytes +
                          int64_t(counts.m_iStates) * kPrjStateRecBytes +
                          (int64_t(counts.m_iSlots) + counts.m_iBaseSlots) * kPrjSlotRecBytes;
    if (least > Left())
        return Fail("class %s: its records cannot fit in the %lld bytes left", cls.m_Name.c_str(),
                    static_cast<long long>(Left()));
    return true;
}

// The head counts variables before functions, but the body stores the function records first.
// Changing the order of these loops would decode one kind of record as another.
bool cPrjReader::ReadClass(tPrjClass& cls)
{
    tClassCounts counts;
    if (!ReadClassHead(cls, counts))
        return false;
    cls.m_Fncs.resize(static_cast<size_t>(counts.m_iFncs));
    for (tPrjFnc& function : cls.m_Fncs) {
        if (!ReadFnc(function))
            return false;
    }
    cls.m_Vars.resize(static_cast<size_t>(counts.m_iVars));
    for (tPrjVar& variable : cls.m_Vars) {
        if (!ReadVar(variable))
            return false;
    }
    cls.m_States.resize(static_cast<size_t>(counts.m_iStates));
    for (tPrjState& state : cls.m_States) {
        if (!ReadState(state))
            return false;
    }
    return ReadSlots(cls.m_Slots, counts.m_iSlots) && ReadSlots(cls.m_BaseSlots, counts.m_iBaseSlots);
}

bool cPrjReader::ReadSlot(tPrjSlot& slot)
{
    return ReadI32(slot.m_iCode) && ReadI32(slot.m_iFrame) && ReadI32(slot.m_iLink);
}

bool cPrjReader::ReadSlots(std::vector<tPrjSlot>& slots, int32_t count)
{
    slots.clear();
    // Checked again although the head has counted the slots: names and parameter types read since
    // then were not part of that minimum and may have used up the bytes.
    if (count < 0 || int64_t(count) * kPrjSlotRecBytes > Left())
        return Fail("%d slot records cannot fit in the %lld bytes left", count, static_cast<long long>(Left()));
    slots.resize(static_cast<size_t>(count));
    for (tPrjSlot& slot : slots) {
        if (!ReadSlot(slot))
            return false;
    }
    return true;
}

bool cPrjReader::ReadLink(tPrjLink& link)
{
    return ReadI32(link.m_iKey) && ReadI32(link.m_iModule) && ReadLengthAndName(link.m_Name, "link record");
}

bool cPrjReader::ReadStrTable(std::vector<std::string>& texts)
{
    texts.clear();
    int32_t count = 0;
    // The 4 bytes per entry cover just the length table; ReadName checks each text against what is
    // left. The texts "ab" and "c" are stored as 2, then 2 and 1, then "abc".
    if (!ReadCount(count, 4, "string table"))
        return false;
    std::vector<int32_t> lengths(static_cast<size_t>(count));
    for (int32_t& length : lengths) {
        if (!ReadI32(length))
            return false;
    }
    texts.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++) {
        if (!ReadName(texts[i], lengths[i], "string table"))
            return false;
    }
    return true;
}

bool cPrjReader::ReadInstructions(std::vector<tInstruction>& code, int32_t count)
{
    code.clear();
    if (count < 0 || int64_t(count) * kPrjInstrBytes > Left())
        return Fail("%d instructions cannot fit in the %lld bytes left", count, static_cast<long long>(Left()));
    // Taken as one block and decoded byte by byte, so neither the memory layout of tInstruction
    // nor the host's byte order matters.
    std::vector<unsigned char> bytes(static_cast<size_t>(count) * kPrjInstrBytes);
    if (!ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size())))
        return false;
    code.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++) {
        const unsigned char* b = &bytes[static_cast<size_t>(i) * kPrjInstrBytes];
        code[i].m_uOperand = GetLe32(b);
        code[i].m_cGroup = b[4];
        code[i].m_cOpcode = b[5];
        code[i].m_aReserved[0] = b[6];
        code[i].m_aReserved[1] = b[7];
    }
    return true;
}

bool cPrjReader::ReadDebugRecs(std::vector<tPrjDebugRec>& records)
{
    records.clear();
    int32_t count = 0;
    if (!ReadCount(count, kPrjDebugRecBytes, "debug records"))
        return false;
    records.resize(static_cast<size_t>(count));
    for (tPrjDebugRec& record : records) {
        if (!ReadU16(record.m_wInstr) || !ReadU16(record.m_wValue))
            return false;
    }
    return true;
}

bool cPrjReader::ReadPaths(std::vector<std::string>& paths)
{
    paths.clear();
    int32_t count = 0;
    // An entry takes at least its length word, so even an empty path needs 4 bytes.
    if (!ReadCount(count, 4, "source paths"))
        return false;
    paths.resize(static_cast<size_t>(count));
    for (std::string& path : paths) {
        if (!ReadLengthAndName(path, "source path"))
            return false;
    }
    return true;
}

// The kinds of the records are not looked at here; ExportInOrder in the validator does that once
// they have all been read.
bool cPrjReader::ReadExport(tPrjExport& exports)
{
    int32_t total = 0;
    if (!ReadExportCounts(total, exports.m_iStaticFncs, exports.m_iStaticVars))
        return false;
    exports.m_Records.resize(static_cast<size_t>(total));
    for (tPrjExportRec& record : exports.m_Records) {
        if (!ReadExportRec(record))
            return false;
    }
    return true;
}

bool cPrjReader::ReadGlobals(std::vector<tPrjFnc>& functions)
{
    int32_t count = 0;
    // The minimum is the 4-byte inheriting form, because ReadFnc accepts it here too.
    if (!ReadCount(count, kPrjFncInheritBytes, "global functions"))
        return false;
    functions.resize(static_cast<size_t>(count));
    for (tPrjFnc& function : functions) {
        if (!ReadFnc(function))
            return false;
    }
    return true;
}

bool cPrjReader::ReadClasses(std::vector<tPrjClass>& classes)
{
    int32_t count = 0;
    // A class with empty names and empty lists takes exactly this minimum of 48 bytes.
    if (!ReadCount(count, kPrjClassRecBytes, "classes"))
        return false;
    classes.resize(static_cast<size_t>(count));
    for (tPrjClass& cls : classes) {
        if (!ReadClass(cls))
            return false;
    }
    return true;
}

bool cPrjReader::ReadLinks(std::vector<tPrjLink>& links)
{
    int32_t count = 0;
    if (!ReadCount(count, kPrjLinkRecBytes, "links"))
        return false;
    links.resize(static_cast<size_t>(count));
    for (tPrjLink& link : links) {
        if (!ReadLink(link))
            return false;
    }
    return true;
}

bool cPrjReader::ReadCode(std::vector<tInstruction>& code)
{
    int32_t count = 0;
    return ReadCount(count, kPrjInstrBytes, "instructions") && ReadInstructions(code, count);
}

// Each table has its own count, so the two may differ in length and either may be empty.
bool cPrjReader::ReadDebugInfo(std::vector<tPrjDebugRec>& files, std::vector<tPrjDebugRec>& lines)
{
    return ReadDebugRecs(files) && ReadDebugRecs(lines);
}
