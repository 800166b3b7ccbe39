#pragma once
// The compiled project file: a flat run of chunks without a file header. Each
// module of a compilation is a run of chunks that ends with its code chunk;
// every field is little-endian and nothing is padded. A name is stored as its
// bytes without terminator, its length in a field before it. Every chunk
// begins with "FS", so a compiled project begins with those two bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/script/vm/Instruction.h"

enum ePrjChunk : uint8_t
{
    PRJ_CHUNK_INFO = 1,       // 2 bytes: 1, 1; first chunk of every module
    PRJ_CHUNK_EXPORT = 2,     // the imported-class table; once, in the first module
    PRJ_CHUNK_GLFNC = 3,      // the module's global functions
    PRJ_CHUNK_CLASS = 4,      // the module's script classes
    PRJ_CHUNK_ID = 5,         // empty
    PRJ_CHUNK_STRING = 6,     // the module's string constants
    PRJ_CHUNK_CODE = 7,       // the module's instructions; last chunk of every module
    PRJ_CHUNK_CLSINF = 8,     // names of all script classes of the compilation
    PRJ_CHUNK_DEPEND = 9,     // names the module's sources include
    PRJ_CHUNK_LINK = 10,      // the module's external links
    PRJ_CHUNK_FILEINFO = 11,  // source paths of all modules; once, in the first module
    PRJ_CHUNK_DEBUG = 12,     // instruction-to-file and -line tables; once, in the first module
    PRJ_CHUNK_LAST = PRJ_CHUNK_DEBUG,
};

// Load flags: a chunk type is read only when its bit is set (the info chunk never is).
enum ePrjLoadFlag : uint32_t
{
    PRJ_LOAD_EXPORT = 0x4,
    PRJ_LOAD_GLFNC = 0x8,
    PRJ_LOAD_CLASS = 0x10,
    PRJ_LOAD_ID = 0x20,
    PRJ_LOAD_STRING = 0x40,
    PRJ_LOAD_CODE = 0x80,
    PRJ_LOAD_DEPEND = 0x100,
    PRJ_LOAD_CLSINF = 0x200,
    PRJ_LOAD_LINK = 0x400,
    PRJ_LOAD_FILEINFO = 0x800,
    PRJ_LOAD_DEBUG = 0x1000,
};
// What every loader of the game passes: no class-info, file-info or debug-info chunks.
inline constexpr uint32_t kPrjGameFlags = 0x5fe;

// The load flag of a chunk type; 0 for the info chunk and unknown types.
uint32_t PrjLoadFlag(int chunkType);

inline constexpr int32_t kPrjChunkHeaderBytes = 8;
inline constexpr uint8_t kPrjChunkVersion = 1;
// Names are read into 260-byte buffers where they are used: at most 259 bytes.
inline constexpr int32_t kPrjMaxName = 259;

// Fixed parts of the records; a record's name and lists follow its fixed part.
inline constexpr int32_t kPrjExportRecBytes = 24;
inline constexpr int32_t kPrjFncInheritBytes = 4;    // a function record that only names a class function
inline constexpr int32_t kPrjFncRecBytes = 28;       // inherit index and the 24-byte header
inline constexpr int32_t kPrjVarRecBytes = 16;
inline constexpr int32_t kPrjStateRecBytes = 28;
inline constexpr int32_t kPrjClassRecBytes = 48;
inline constexpr int32_t kPrjSlotRecBytes = 12;
inline constexpr int32_t kPrjLinkRecBytes = 12;
inline constexpr int32_t kPrjInstrBytes = 8;
inline constexpr int32_t kPrjDebugRecBytes = 4;

enum ePrjExportKind : int32_t
{
    PRJ_EXPORT_CLASS = 1,
    PRJ_EXPORT_FUNCTION = 3,   // a static function
    PRJ_EXPORT_VARIABLE = 4,   // a static variable
    PRJ_EXPORT_CONSTANT = 8,
};
// Flag bit of an export record: a class that is or derives from cBaseClass.
inline constexpr uint32_t kPrjExportDerivesFromBase = 0x1;

struct tPrjChunkHeader
{
    uint8_t m_aSignature[2] = { 'F', 'S' };
    int8_t m_cType = 0;
    uint8_t m_cVersion = kPrjChunkVersion;
    uint32_t m_uSize = kPrjChunkHeaderBytes;   // of the whole chunk, header included
};

struct tPrjExportRec
{
    int32_t m_iFncCount = 0;
    int32_t m_iVarCount = 0;
    int32_t m_iKind = PRJ_EXPORT_CLASS;
    int32_t m_iObjectSize = 0;
    uint32_t m_uFlags = 0;
    std::string m_Name;
};

// The export chunk: the class records first (record 0 is cBaseClass), then the
// static variables and constants, then the static functions.
struct tPrjExport
{
    int32_t m_iStaticFncs = 0;
    int32_t m_iStaticVars = 0;
    std::vector<tPrjExportRec> m_Records;
};

// An entry of a function table: {code address or -1, frame words, link key or 0}.
struct tPrjSlot
{
    int32_t m_iCode = -1;
    int32_t m_iFrame = 0;
    int32_t m_iLink = 0;
};

struct tPrjFnc
{
    // 0 or more: the record is only this index into the owning class's
    // functions (inside state records); negative: a full record follows.
    int32_t m_iInherit = -1;
    int32_t m_iReturnType = 0;
    int32_t m_iSlot = 0;        // member: its slot; global: module-relative code address
    int32_t m_iFrameSize = 0;   // bytes
    int32_t m_iReserved = 0;
    std::string m_Name;
    std::vector<int32_t> m_ParamTypes;
};

struct tPrjVar
{
    int32_t m_iType = 0;
    int32_t m_iOffset = 0;      // bytes into the instance data
    int32_t m_iReserved = 0;
    std::string m_Name;
};

struct tPrjState
{
    int32_t m_iNameIndex = 0;
    int32_t m_iIndex = 0;
    int32_t m_iReserved = 0;
    std::string m_Name;
    std::vector<tPrjFnc> m_Fncs;
    std::vector<tPrjSlot> m_Slots;
    std::vector<tPrjSlot> m_BaseSlots;
};

struct tPrjClass
{
    std::string m_Name;
    std::string m_BaseName;      // a script base class; empty otherwise
    int32_t m_iDataSize = 0;     // bytes of script data of one instance
    uint8_t m_cBaseKind = 0;     // 2 script base, 3 imported base
    int32_t m_iBaseIndex = -1;   // export record of an imported base, or -1
    uint8_t m_cImportedBase = 0;
    uint32_t m_uFlags = 0;
    std::vector<tPrjFnc> m_Fncs;
    std::vector<tPrjVar> m_Vars;
    std::vector<tPrjState> m_States;
    std::vector<tPrjSlot> m_Slots;
    std::vector<tPrjSlot> m_BaseSlots;
};

struct tPrjLink
{
    int32_t m_iKey = -1;
    int32_t m_iModule = 0;
    std::string m_Name;
};

struct tPrjDebugRec
{
    uint16_t m_wInstr = 0;
    uint16_t m_wValue = 0;
};

// One module's chunks.
struct tPrjModule
{
    std::vector<std::string> m_Depends;
    std::vector<tPrjFnc> m_Globals;
    std::vector<tPrjClass> m_Classes;
    std::vector<std::string> m_Strings;
    std::vector<tPrjLink> m_Links;
    std::vector<tInstruction> m_Code;
};

// A whole compilation, as the writer lays it out: info, file-info, debug-info,
// dependency, export, identifier, global-function, class, string, link and code
// chunks for the first module; info, dependency, identifier, global-function,
// class, string, link and code chunks for each further one.
struct tPrjProject
{
    tPrjExport m_Export;
    bool m_bDebugInfo = true;
    std::vector<std::string> m_SourcePaths;
    std::vector<tPrjDebugRec> m_FileRecs;
    std::vector<tPrjDebugRec> m_LineRecs;
    std::vector<tPrjModule> m_Modules;
};
