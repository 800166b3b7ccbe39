// The readers of the class, function, string, code, link, dependency,
// class-info, file-info and debug-info chunks.

#include "engine/script/vm/VMachine.h"

#include <cstring>
#include <memory>
#include <strings.h>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/ExternLink.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"
#include "engine/script/vm/prj/PrjReader.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "engine/script/vm/tables/StaClass.h"

namespace {

// Names of length 0 are not kept: the record's name stays null.
char* NameOf(const std::string& name)
{
    return name.empty() ? nullptr : ScrStrDup(name.c_str());
}

// The sum is made on unsigned values, where an overflow wraps round; the same overflow on signed
// integers would be undefined behaviour.
int32_t Rebased(int32_t value, int32_t base)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(base));
}

// Slot records read by a module: addresses of its own code are rebased, the
// negative ones wait for the linker.
tScrAddr LoadSlots(const std::vector<tPrjSlot>& records, int32_t codeBase)
{
    const int32_t count = static_cast<int32_t>(records.size());
    const tScrAddr table = AllocSlots(count);
    for (int32_t i = 0; i < count; i++) {
        tSlotRec* slot = SlotAt(table, count, i);
        // With a code base of 1000, a record's address 20 becomes 1020, while -3 stays -3. The
        // sign is therefore the only mark of a slot still to be linked. The frame size and link
        // word below are copied as read.
        slot->m_iCode = records[i].m_iCode >= 0 ? Rebased(records[i].m_iCode, codeBase) : records[i].m_iCode;
        slot->m_iFrameSize = records[i].m_iFrame;
        slot->m_iLink = records[i].m_iLink;
    }
    return table;
}

} // namespace

// Appends the chunk's texts to a table that may already hold those of earlier chunks. Table and
// hash are created on first need, so after nothing but empty chunks the caller's pointer can still
// be null although the result is 1. The texts are read in full first, so a failed read changes
// neither.
int cVMachine::ImportIDTbl(cPrjReader& chunk, cStrTable** table, cStrHash** hash)
{
    guard(cVMachine::ImportIDTbl);
    if (!table)
        return 0;
    std::vector<std::string> texts;
    if (!chunk.ReadStrTable(texts))
        return 0;
    if (texts.empty())
        return 1;
    if (!*table)
        *table = new cStrTable;
    if (hash && !*hash)
        *hash = new cStrHash(39);
    for (const std::string& text : texts) {
        // The hash stores the index that Add returned, not the position in the chunk, because the
        // two differ as soon as the table held texts before.
        const int32_t index = (*table)->Add(text.c_str());
        if (hash)
            (*hash)->Add(text.c_str(), index);
    }
    return 1;
    unguard;
}

int cVMachine::LoadStr(cPrjReader& chunk)
{
    return ImportIDTbl(chunk, &m_pStrings, nullptr);
}

int cVMachine::LoadID(cPrjReader& chunk)
{
    return ImportIDTbl(chunk, &m_pIDs, nullptr);
}

int cVMachine::LoadCod(cPrjReader& chunk)
{
    guard(cVMachine::LoadCod);
    // Raised before the read, so it is set even when the read fails and the code stays as it was.
    // The insert below may move the array's storage, so a pointer into m_Code must not be kept
    // across this call.
    m_bFastStale = true;
    std::vector<tInstruction> code;
    if (!chunk.ReadCode(code))
        return 0;
    // Appended as read; the chunk loop relocates them next.
    m_Code.insert(m_Code.end(), code.begin(), code.end());
    return 1;
    unguard;
}

// Gives back either a new function or, for a record with an inherit index, one that the owner
// already holds. The caller must not treat the second kind as its own to delete. The out pointer
// is written only on success.
int cVMachine::ImportClsFnc(cPrjReader& chunk, cFncClass** out, cScrClass* owner)
{
    guard(cVMachine::ImportClsFnc);
    tPrjFnc record;
    if (!chunk.ReadFnc(record))
        return 0;
    // A negative index means that the record describes a function of its own. With an owner of
    // five functions, 0 to 4 are accepted and 5 ends in the error exit, so the owner's function
    // list must be complete before its states are read.
    if (record.m_iInherit >= 0) {
        if (!owner)
            error_exit(CH_SCRIPT, "NULL Class but state's function is inherited from it !\n");
        if (record.m_iInherit >= static_cast<int32_t>(owner->m_pFncs.size()))
            error_exit(CH_SCRIPT, "State's function is out of range !\n");
        *out = owner->m_pFncs[record.m_iInherit];
        return 1;
    }
    cFncClass* function = new cFncClass;
    function->m_iReturnType = record.m_iReturnType;
    function->m_iParamCount = static_cast<int32_t>(record.m_ParamTypes.size());
    // Kept exactly as read, because its meaning depends on the caller: for a class function it is
    // an index into the slot table, and for a global function LoadGlFnc turns it into a code
    // address.
    function->m_iSlot = record.m_iSlot;
    function->m_iFrameSize = record.m_iFrameSize;
    function->m_iReserved = record.m_iReserved;
    function->m_pName = NameOf(record.m_Name);
    // Three parameters take a block of 12 bytes. Without parameters nothing is allocated, so
    // m_iParamCount has to be checked before the types are read.
    if (function->m_iParamCount > 0) {
        const size_t bytes = record.m_ParamTypes.size() * sizeof(int32_t);
        function->m_pParamTypes = static_cast<int32_t*>(cDebugSystem::SafeMalloc(bytes));
        std::memcpy(function->m_pParamTypes, record.m_ParamTypes.data(), bytes);
    }
    *out = function;
    return 1;
    unguard;
}

int cVMachine::ImportClsVar(cPrjReader& chunk, cVarClass* variable)
{
    guard(cVMachine::ImportClsVar);
    tPrjVar record;
    if (!chunk.ReadVar(record))
        return 0;
    variable->m_iWord = record.m_iType;
    variable->m_iOffset = record.m_iOffset;
    variable->m_pName = NameOf(record.m_Name);
    return 1;
    unguard;
}

int cVMachine::ImportClsSta(cPrjReader& chunk, cStaClass* state, cScrClass* owner)
{
    guard(cVMachine::ImportClsSta);
    tPrjState record;
    int32_t fncCount = 0, slotCount = 0, baseSlotCount = 0;
    if (!chunk.ReadStateHead(record, fncCount, slotCount, baseSlotCount))
        return 0;
    state->m_iWord1 = record.m_iNameIndex;
    state->m_iWord2 = record.m_iIndex;
    state->m_iReserved = record.m_iReserved;
    state->m_pName = NameOf(record.m_Name);
    // The hash exists only for a state with functions of its own list. Deleting first keeps a hash
    // that the state already had from leaking; on a null pointer the delete does nothing.
    if (fncCount > 0) {
        state->m_pFncs.reserve(static_cast<size_t>(fncCount));
        delete state->m_pFncHash;
        state->m_pFncHash = new cStrHash(4);
    }
    // A state shares the class functions it names by index; the class owns them.
    for (int32_t i = 0; i < fncCount; i++) {
        cFncClass* function = nullptr;
        if (!ImportClsFnc(chunk, &function, owner))
            return 0;
        state->m_pFncs.push_back(function);
        // The value stored is the function's position in m_pFncs, which equals i only because the
        // state comes in with an empty list.
        state->m_pFncHash->Add(function->m_pName, i);
    }
    std::vector<tPrjSlot> slots, baseSlots;
    // The stream holds the slots first and the base slots after them, and the short-circuit keeps
    // that order. Both lists are read before either table is allocated, so a failure here leaves
    // no half-built pair.
    if (!chunk.ReadSlots(slots, slotCount) || !chunk.ReadSlots(baseSlots, baseSlotCount))
        return 0;
    state->m_iSlotCount = slotCount;
    state->m_pSlots = LoadSlots(slots, m_iCodeBase);
    state->m_iBaseSlotCount = baseSlotCount;
    state->m_pBaseSlots = LoadSlots(baseSlots, m_iCodeBase);
    return 1;
    unguard;
}

int cVMachine::ImportCls(cPrjReader& chunk, cScrClass** out)
{
    guard(cVMachine::ImportCls);
    tPrjClass record;
    cPrjReader::tClassCounts counts;
    if (!chunk.ReadClassHead(record, counts))
        return 0;
    // Owned here until the record is complete: a class whose record breaks
    // off never enters the class table.
    auto cls = std::make_unique<cScrClass>();
    cls->m_pName = NameOf(record.m_Name);
    cls->m_pBaseName = NameOf(record.m_BaseName);
    cls->m_iDataSize = record.m_iDataSize;
    cls->m_cAttr1 = record.m_cBaseKind;
    cls->m_iNativeBase = record.m_iBaseIndex;
    cls->m_cAttr2 = record.m_cImportedBase;
    // Taken from the header, ahead of the variables themselves; it matches the size of m_pVars
    // only once the loop below has finished.
    cls->m_iVarCount = counts.m_iVars;
    cls->m_uFlags = record.m_uFlags;
    cls->m_pVars.reserve(static_cast<size_t>(counts.m_iVars));
    cls->m_pFncs.reserve(static_cast<size_t>(counts.m_iFncs));
    if (counts.m_iStates > 0) {
        cls->m_pStates.reserve(static_cast<size_t>(counts.m_iStates));
        cls->m_pStateHash = new cStrHash(4);
    }
    // The functions come before the variables, whatever order the header counts them in.
    for (int32_t i = 0; i < counts.m_iFncs; i++) {
        cFncClass* function = nullptr;
        // No owner is passed, so a class function that claims to be inherited ends in the error
        // exit; only states may share functions.
        if (!ImportClsFnc(chunk, &function, nullptr))
            return 0;
        cls->m_pFncs.push_back(function);
    }
    for (int32_t i = 0; i < counts.m_iVars; i++) {
        // The variable joins the list before it is filled, so when its record breaks off it still
        // belongs to the class and is not left without an owner.
        cls->m_pVars.push_back(new cVarClass);
        if (!ImportClsVar(chunk, cls->m_pVars.back()))
            return 0;
    }
    // A state enters its class before it is read, so that the class takes its
    // shared functions out of it before it goes, whatever happens.
    for (int32_t i = 0; i < counts.m_iStates; i++) {
        cls->m_pStates.push_back(new cStaClass);
        // The class is handed over with its function list complete, which lets the state's inherit
        // indices be checked and resolved at once.
        if (!ImportClsSta(chunk, cls->m_pStates.back(), cls.get()))
            return 0;
        cls->m_pStateHash->Add(cls->m_pStates.back()->m_pName, i);
    }
    std::vector<tPrjSlot> slots, baseSlots;
    if (!chunk.ReadSlots(slots, counts.m_iSlots) || !chunk.ReadSlots(baseSlots, counts.m_iBaseSlots))
        return 0;
    // A class function's slot word indexes this table; it is not an address.
    cls->m_iSlotCount = counts.m_iSlots;
    cls->m_pSlots = LoadSlots(slots, m_iCodeBase);
    cls->m_iBaseSlotCount = counts.m_iBaseSlots;
    cls->m_pBaseSlots = LoadSlots(baseSlots, m_iCodeBase);
    *out = cls.release();
    return 1;
    unguard;
}

int cVMachine::LoadCls(cPrjReader& chunk)
{
    guard(cVMachine::LoadCls);
    int32_t count = 0;
    if (!chunk.ReadCount(count, kPrjClassRecBytes, "classes"))
        return 0;
    if (!m_pClassHash)
        m_pClassHash = new cStrHash(39);
    m_Classes.reserve(m_Classes.size() + static_cast<size_t>(count));
    m_aSlotSeen = {};   // the decoded calls' records hold only while the classes stay
    ScrVersion::Move();
    for (int32_t i = 0; i < count; i++) {
        cScrClass* cls = nullptr;
        // A failure stops the loop but takes nothing back: if the third of five records breaks
        // off, the first two classes stay in the table and in the hash.
        if (!ImportCls(chunk, &cls))
            return 0;
        m_Classes.push_back(cls);
        // The index counts across all chunks: with ten classes loaded earlier, the first one here
        // is stored under 10.
        m_pClassHash->Add(cls->m_pName, GetClassCount() - 1);
    }
    return 1;
    unguard;
}

int cVMachine::LoadGlFnc(cPrjReader& chunk)
{
    guard(cVMachine::LoadGlFnc);
    int32_t count = 0;
    if (!chunk.ReadCount(count, kPrjFncInheritBytes, "global functions"))
        return 0;
    if (!m_pGlobalHash)
        m_pGlobalHash = new cStrHash(39);
    m_Globals.reserve(m_Globals.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++) {
        cFncClass* function = nullptr;
        if (!ImportClsFnc(chunk, &function, nullptr))
            return 0;
        // A global function's slot word is its code address.
        function->m_iSlot = Rebased(function->m_iSlot, m_iCodeBase);
        // The address must be rebased by now, since CallScriptGlobal passes m_iSlot straight to
        // ExecuteFrom. An address of 12 in a module whose code begins at 300 is stored as 312.
        m_Globals.push_back(function);
        m_pGlobalHash->Add(function->m_pName, GetGlobalCount() - 1);
    }
    return 1;
    unguard;
}

int cVMachine::LoadLnk(cPrjReader& chunk)
{
    guard(cVMachine::LoadLnk);
    int32_t count = 0;
    if (!chunk.ReadCount(count, kPrjLinkRecBytes, "links"))
        return 0;
    if (!m_pLinks)
        m_pLinks = new cList<cExternLink*>(count, 1);
    for (int32_t i = 0; i < count; i++) {
        tPrjLink record;
        if (!chunk.ReadLink(record))
            return 0;
        // Allocated only after its record was read, so a failed read leaves no loose link; those
        // added before it remain in the list.
        cExternLink* link = new cExternLink;
        link->m_iKey = record.m_iKey;
        link->m_iModule = record.m_iModule;
        // An empty name goes through ScrStrDup here as well, unlike in NameOf, which would make it
        // null.
        link->m_pName = ScrStrDup(record.m_Name.c_str());
        m_pLinks->Add(link);
    }
    return 1;
    unguard;
}

int cVMachine::LoadFileInfo(cPrjReader& chunk)
{
    guard(cVMachine::LoadFileInfo);
    std::vector<std::string> paths;
    if (!chunk.ReadPaths(paths))
        return 0;
    if (paths.empty())
        return 1;
    if (!m_pSourceFiles)
        m_pSourceFiles = new cStrTable;
    // Must be taken before the paths are added. With four paths present the base is 4, and the
    // module's file 1 is found at 5. LoadDebugInfo adds this base, so it has to run after this
    // reader for the same module.
    m_iFileBase = m_pSourceFiles->GetCount();
    for (const std::string& path : paths)
        m_pSourceFiles->Add(path.c_str());
    return 1;
    unguard;
}

// The records count the instructions of the whole compilation, which begins
// at the first module's code base.
int cVMachine::LoadDebugInfo(cPrjReader& chunk)
{
    guard(cVMachine::LoadDebugInfo);
    std::vector<tPrjDebugRec> files, lines;
    if (!chunk.ReadDebugInfo(files, lines))
        return 0;
    for (tPrjDebugRec& record : files) {
        // File records move in both words, the instruction by the code base and the file number by
        // the file base. Line records below move only in the instruction, since a line number does
        // not depend on the module. The sums are kept to 16 bits.
        record.m_wInstr = static_cast<uint16_t>(record.m_wInstr + m_iCodeBase);
        record.m_wValue = static_cast<uint16_t>(record.m_wValue + m_iFileBase);
    }
    for (tPrjDebugRec& record : lines)
        record.m_wInstr = static_cast<uint16_t>(record.m_wInstr + m_iCodeBase);
    // Reached only when both lists were read and shifted, so a failed chunk adds to neither array.
    m_FileRecs.insert(m_FileRecs.end(), files.begin(), files.end());
    m_LineRecs.insert(m_LineRecs.end(), lines.begin(), lines.end());
    return 1;
    unguard;
}

int cVMachine::LoadClsInf(cPrjReader& chunk, const char* fileName)
{
    guard(cVMachine::LoadClsInf);
    if (!fileName)
        return 0;
    const char* dot = std::strrchr(fileName, '.');
    // Only the last extension is cut off: "a.b.scr" gives "a.b", and a name without a dot is used
    // whole.
    const std::string key = dot ? std::string(fileName, dot) : std::string(fileName);
    if (!m_pScriptFiles)
        m_pScriptFiles = new cStrTable;
    // The comparison ignores case, so "Game" and "game" count as one file. A file already known is
    // reported and answered with 1, and its chunk is left unread.
    for (int32_t i = 0; i < m_pScriptFiles->GetCount(); i++) {
        if (strcasecmp(m_pScriptFiles->GetText(i), key.c_str()) == 0) {
            Printf(CH_SCRIPT, "Script file allready registered : %s!\n", key.c_str());
            return 1;
        }
    }
    std::vector<std::string> names;
    if (!chunk.ReadStrTable(names))
        return 0;
    // Leaves before the file is registered, so a file without classes is not reported as a repeat
    // when it comes again.
    if (names.empty())
        return 1;
    if (!m_pClassFiles)
        m_pClassFiles = new cStrHash(39);
    const int32_t file = m_pScriptFiles->Add(key.c_str());
    for (const std::string& name : names) {
        // The first file to name a class keeps it. A later one, or a repeat within the same chunk,
        // only prints the message and the load goes on.
        if (m_pClassFiles->Find(name.c_str()))
            Printf(CH_SCRIPT, "Class allready defined : %s!\n", name.c_str());
        else
            m_pClassFiles->Add(name.c_str(), file);
    }
    return 1;
    unguard;
}
