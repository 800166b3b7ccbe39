// The compiled project a compilation writes: each module a run of chunks,
// the first also carrying the export table and the debug information.

#include "engine/script/compiler/ScrScaner.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/ExternLink.h"
#include "engine/script/compiler/FileInfo.h"
#include "engine/script/compiler/GlDef.h"
#include "engine/script/compiler/ImpTree.h"
#include "engine/script/compiler/IntCod.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/StrTable.h"
#include "engine/script/vm/prj/PrjWriter.h"
#include "platform/system/FileSystem.h"

namespace {

// Gives an empty string when no identifier table is set or the table has no text for the index, so
// the export records can take the result without a null check.
std::string IdentName(int32_t index)
{
    const char* text = g_pScrIdents ? g_pScrIdents->GetText(index) : nullptr;
    return text ? text : "";
}

// Rounds a frame size in bytes up to whole 4-byte words: 5 bytes give (5 + 3) / 4 = 2, and 8 bytes
// also give 2. Zero and negative sizes give 0.
int32_t FrameWords(int32_t bytes)
{
    return bytes > 0 ? (bytes + 3) / 4 : 0;
}

// A function without a type array yields an empty list, whatever its parameter count says.
std::vector<int32_t> ParamsOf(const cGlDef* function)
{
    std::vector<int32_t> types;
    for (int32_t i = 0; function->m_pParTypes && i < function->m_iParCount; i++)
        types.push_back(function->m_pParTypes[i]);
    return types;
}

// Adds a link to the shared list at most once for a given key, module and name. It uses
// cTreeNod::m_pLinkList without checking it, so the list must exist first; SaveCls tests for that
// before it exports any class.
void AddSlotLink(int32_t key, int32_t module, const std::string& name)
{
    cList<cExternLink*>* links = cTreeNod::m_pLinkList;
    for (int32_t i = 0; i < links->GetCount(); i++) {
        const cExternLink* link = *links->GetAt(i);
        if (link->m_iKey == key && link->m_iModule == module && link->m_pName && name == link->m_pName)
            return;
    }
    cExternLink* link = new cExternLink;
    link->m_iKey = key;
    link->m_iModule = module;
    // The link needs its own copy, terminator included, because the caller's string is a temporary
    // that ends with the call.
    link->m_pName = static_cast<char*>(cDebugSystem::SafeMalloc(name.size() + 1));
    std::memcpy(link->m_pName, name.c_str(), name.size() + 1);
    links->Add(link);
}

} // namespace

// Compares pointers, not names, so an override with the same name as a base function does not
// match. The result is the position in the class's function list, or -1 when the class or its list
// is null or the function is not there.
int32_t cScrScaner::IsFunctionFromClass(const cGlDef* function, const cGlDef* cls)
{
    for (int32_t i = 0; cls && cls->m_pFunctions && i < cls->m_pFunctions->GetCount(); i++)
        if (*cls->m_pFunctions->GetAt(i) == function)
            return i;
    return -1;
}

void cScrScaner::ExportClass(const cImpTree* entry, tPrjExportRec& record) const
{
    record = tPrjExportRec();
    record.m_iKind = entry->m_bKind;
    record.m_Name = entry->m_pName ? entry->m_pName : "";
    // Entries of another kind carry just their kind and name; their counts, size and flags keep
    // the values of the fresh record.
    if (entry->m_bKind == IMP_CLASS) {
        record.m_iFncCount = entry->m_pFunctions ? entry->m_pFunctions->GetCount() : 0;
        record.m_iVarCount = entry->m_pVars ? entry->m_pVars->GetCount() : 0;
        record.m_iObjectSize = entry->m_iObjSize;
        // The mask lets this one flag through and drops the other bits of the import entry.
        record.m_uFlags = entry->m_dwFlags & kPrjExportDerivesFromBase;
    }
}

// The slot is the number of the function's entry instruction, which NumberIntCod counts from the
// start of the module and not of the whole program. The entry is reached through a pointer to a
// pointer, and a null at either level gives slot 0.
void cScrScaner::ExportGlFnc(const cGlDef* function, tPrjFnc& record) const
{
    record = tPrjFnc();
    const cIntCod* entry = function->m_ppEntryCode ? *function->m_ppEntryCode : nullptr;
    record.m_iReturnType = function->m_iType;
    record.m_iSlot = entry ? entry->m_iNumber : 0;
    record.m_iFrameSize = function->m_iFrameSize;
    record.m_Name = IdentName(function->m_iName);
    record.m_ParamTypes = ParamsOf(function);
}

// Overload for a class variable, told apart from the function overload by its record type. The
// variable's m_iGlIdx is what gets written as its offset.
void cScrScaner::ExportClsFnc(const cGlDef* variable, tPrjVar& record) const
{
    record = tPrjVar();
    record.m_iType = variable->m_iType;
    record.m_iOffset = variable->m_iGlIdx;
    record.m_Name = IdentName(variable->m_iName);
}

// Writes one of two forms. With inherit at 0 or above, the record is only a reference to that
// position in the class's function list and the rest keeps its defaults; with -1 the function is
// written out in full. The slot is the caller's 1-based position in its own list.
void cScrScaner::ExportClsFnc(const cGlDef* function, tPrjFnc& record, int32_t inherit, int32_t slot) const
{
    record = tPrjFnc();
    record.m_iInherit = inherit;
    if (inherit >= 0)
        return;
    record.m_iReturnType = function->m_iType;
    record.m_iSlot = slot;
    record.m_iFrameSize = function->m_iFrameSize;
    record.m_Name = IdentName(function->m_iName);
    record.m_ParamTypes = ParamsOf(function);
}

// The slot records of a class's or state's function table.
void cScrScaner::SlotsOf(const cGlDef* table, const cGlDef* cls, int32_t module, std::vector<tPrjSlot>& slots)
{
    slots.clear();
    for (int32_t i = 0; table->m_pEntries && i < table->m_pEntries->GetCount(); i++) {
        const cIntCod* code = (*table->m_pEntries->GetAt(i))->m_pCode;
        // The number is relative to the module the instruction belongs to, so it means nothing in
        // another module. This is why inherited entries below are not written by index.
        const int32_t index = code ? code->m_iNumber : -1;
        const cGlDef* function = code ? code->m_pDef : nullptr;
        if (!function) {
            // An entry without code becomes { -1, 0, 0 }; code that belongs to no definition keeps
            // its number but has no frame.
            slots.push_back({ index, 0, 0 });
        } else if (function->m_iFile != module && cls->m_bBaseKind == BASE_SCRIPT) {
            // Inherited from a base class in another module: the loader finds it by the base's name.
            const cGlDef* base = *cTreeNod::m_pClassList->GetAt(cls->m_iBase);
            // Maps a name index to a negative key, so it can't be mistaken for the 0 that ordinary
            // slots carry: name 0 gives -1 and name 7 gives -8. The link added next uses the same
            // key, which ties the slot to the base's name.
            const int32_t key = -1 - base->m_iName;
            // Several slots inherited from the same base share one link, since AddSlotLink skips
            // duplicates. SaveLnk writes the link later, so the slots must be built before it
            // runs.
            AddSlotLink(key, module, IdentName(base->m_iName));
            slots.push_back({ -1, FrameWords(function->m_iFrameSize), key });
        } else {
            slots.push_back({ index, FrameWords(function->m_iFrameSize), 0 });
        }
    }
}

// Turns the table of m_iAutoCount entries into slots, one for each entry and in the same order.
// The count is shared by all tables, so a table that exists must hold at least that many entries.
void cScrScaner::BaseSlotsOf(const cGlDef* table, std::vector<tPrjSlot>& slots) const
{
    slots.clear();
    if (!table->m_pAutoTable || cTreeNod::m_iAutoCount <= 0)
        return;
    for (int32_t i = 0; i < cTreeNod::m_iAutoCount; i++) {
        const tAutoEntry& entry = table->m_pAutoTable[i];
        // An entry without code stores its third value as -1 - value, so 4 becomes -5. A value of
        // 0 becomes -1, the same first field as an entry with code has; the last field, 0 here and
        // -1 there, tells the two apart.
        if (!entry.m_pCode)
            slots.push_back({ -1 - entry.m_iThird, entry.m_iSecond, 0 });
        else
            slots.push_back({ -1, entry.m_iSecond, -1 });
    }
}

// Functions that the class also lists are written as references to their place there, and the
// others in full. The class's own function list therefore has to be read together with the state's
// records.
void cScrScaner::ExportClsSta(const cGlDef* state, const cGlDef* cls, int32_t module, tPrjState& record)
{
    record = tPrjState();
    record.m_iNameIndex = state->m_iName;
    record.m_iIndex = state->m_iStateIdx;
    record.m_Name = IdentName(state->m_iName);
    for (int32_t i = 0; state->m_pFunctions && i < state->m_pFunctions->GetCount(); i++) {
        const cGlDef* function = *state->m_pFunctions->GetAt(i);
        int32_t inherit = IsFunctionFromClass(function, cls);
        // A state taken over from a base class names the class functions it
        // has by their place in this class's list, where this class's overrides are.
        const bool classFunction = function->m_pOwner && function->m_pOwner->m_bKind == DEF_CLASS;
        // The position in the state's list is used directly as the position in the class's list,
        // so the two lists must line up. For example, the class function at index 2 of a state
        // taken from a base becomes a reference to function 2 of this class, provided the class
        // has at least three functions; otherwise it is written in full.
        if (inherit < 0 && state->m_pOwner != cls && classFunction && cls->m_pFunctions &&
            i < cls->m_pFunctions->GetCount())
            inherit = i;
        tPrjFnc fnc;
        ExportClsFnc(function, fnc, inherit, i + 1);
        record.m_Fncs.push_back(fnc);
    }
    SlotsOf(state, cls, module, record.m_Slots);
    BaseSlotsOf(state, record.m_BaseSlots);
}

void cScrScaner::ExportCls(const cGlDef* cls, int32_t module, tPrjClass& record)
{
    record = tPrjClass();
    record.m_Name = IdentName(cls->m_iName);
    record.m_iDataSize = cls->m_iSize;
    record.m_cBaseKind = cls->m_bBaseKind;
    record.m_uFlags = cls->m_dwFlags;
    // What m_iBase means depends on the flag. Without DEFF_IMPORTED_BASE it indexes the compiled
    // class list, and the base is written by name with index -1; with the flag the index is passed
    // on as it is and marked as imported. A class with a negative m_iBase and no flag keeps the
    // defaults.
    if (!(cls->m_dwFlags & DEFF_IMPORTED_BASE) && cls->m_iBase >= 0) {
        record.m_BaseName = IdentName((*cTreeNod::m_pClassList->GetAt(cls->m_iBase))->m_iName);
        record.m_iBaseIndex = -1;
    } else if (cls->m_dwFlags & DEFF_IMPORTED_BASE) {
        record.m_iBaseIndex = cls->m_iBase;
        record.m_cImportedBase = 1;
    }
    for (int32_t i = 0; cls->m_pFunctions && i < cls->m_pFunctions->GetCount(); i++) {
        tPrjFnc fnc;
        // The -1 makes each class function a full record, which the references in the state
        // records can then point at.
        ExportClsFnc(*cls->m_pFunctions->GetAt(i), fnc, -1, i + 1);
        record.m_Fncs.push_back(fnc);
    }
    for (int32_t i = 0; cls->m_pVars && i < cls->m_pVars->GetCount(); i++) {
        tPrjVar var;
        ExportClsFnc(*cls->m_pVars->GetAt(i), var);
        record.m_Vars.push_back(var);
    }
    for (int32_t i = 0; cls->m_pStates && i < cls->m_pStates->GetCount(); i++) {
        tPrjState state;
        ExportClsSta(*cls->m_pStates->GetAt(i), cls, module, state);
        record.m_States.push_back(std::move(state));
    }
    // A class serves as its own slot table here, while its states pass themselves as the table and
    // the class as the owner.
    SlotsOf(cls, cls, module, record.m_Slots);
    BaseSlotsOf(cls, record.m_BaseSlots);
}

// A module's strings are one unbroken run of the shared table: with a first string of 10 and a
// count of 3, entries 10 to 12 become the module's strings 0 to 2. A missing text is kept as an
// empty string, because dropping it would shift the index of each string after it.
void cScrScaner::ExportStrTbl(const cFileInfo* module, std::vector<std::string>& texts) const
{
    texts.clear();
    for (int32_t i = 0; i < module->m_iStringCount; i++) {
        const char* text = m_pStrings->GetText(module->m_iFirstString + i);
        texts.emplace_back(text ? text : "");
    }
}

int cScrScaner::SaveInfo(cPrjWriter& out)
{
    out.WriteInfoChunk();
    return 1;
}

int cScrScaner::SaveFileInfo(cPrjWriter& out)
{
    std::vector<std::string> paths;
    for (int32_t i = 0; i < m_pFiles->GetCount(); i++) {
        const cFileInfo* record = *m_pFiles->GetAt(i);
        if (record->m_pSourcePath)
            paths.emplace_back(record->m_pSourcePath);
    }
    out.WriteFileInfoChunk(paths);
    return 1;
}

// Both tables are filled by GenerateCode and cover the instructions of the whole program, which is
// why WriteModule writes them with the first module only.
int cScrScaner::SaveDebugInfo(cPrjWriter& out)
{
    out.WriteDebugChunk(m_FileRecs, m_LineRecs);
    return 1;
}

// Picks the include entries made by this module, in list order and with repeats kept. A module
// without includes still gets its chunk, with no names in it.
int cScrScaner::SaveDependencies(cPrjWriter& out, int32_t module)
{
    std::vector<std::string> names;
    const cList<tIncludeEntry>* includes = cTreeNod::m_pIncludeList;
    for (int32_t i = 0; includes && i < includes->GetCount(); i++) {
        const tIncludeEntry& include = *includes->GetAt(i);
        if (include.m_iFile != module)
            continue;
        const char* text = m_pStrings->GetText(include.m_iString);
        names.emplace_back(text ? text : "");
    }
    out.WriteDependChunk(names);
    return 1;
}

// The import table belongs to the whole compilation and not to one module, so no filter is
// applied. A null table still gives a chunk with the two static counts.
int cScrScaner::SaveExp(cPrjWriter& out)
{
    tPrjExport exports;
    exports.m_iStaticFncs = m_iStaticFncs;
    exports.m_iStaticVars = m_iStaticVars;
    const cList<cImpTree*>* table = cTreeNod::m_pImpTable;
    for (int32_t i = 0; table && i < table->GetCount(); i++) {
        tPrjExportRec record;
        ExportClass(*table->GetAt(i), record);
        exports.m_Records.push_back(record);
    }
    out.WriteExportChunk(exports);
    return 1;
}

int cScrScaner::SaveID(cPrjWriter& out)
{
    out.WriteIdChunk();
    return 1;
}

int cScrScaner::SaveGlFnc(cPrjWriter& out, int32_t module)
{
    std::vector<tPrjFnc> functions;
    const cList<cGlDef*>* list = cTreeNod::m_pGlFncList;
    for (int32_t i = 0; list && i < list->GetCount(); i++) {
        const cGlDef* function = *list->GetAt(i);
        if (function->m_iFile != module)
            continue;
        tPrjFnc record;
        ExportGlFnc(function, record);
        functions.push_back(record);
    }
    out.WriteGlobalsChunk(functions);
    return 1;
}

int cScrScaner::SaveCls(cPrjWriter& out, int32_t module)
{
    // Exporting a class can add links through AddSlotLink, which needs the list to exist. Without
    // it the save fails here.
    if (!cTreeNod::m_pLinkList)
        return 0;
    std::vector<tPrjClass> classes;
    const cList<cGlDef*>* list = cTreeNod::m_pClassList;
    for (int32_t i = 0; list && i < list->GetCount(); i++) {
        const cGlDef* cls = *list->GetAt(i);
        if (cls->m_iFile != module)
            continue;
        tPrjClass record;
        ExportCls(cls, module, record);
        classes.push_back(std::move(record));
    }
    out.WriteClassChunk(classes);
    return 1;
}

int cScrScaner::SaveStr(cPrjWriter& out, int32_t module)
{
    std::vector<std::string> texts;
    ExportStrTbl(*m_pFiles->GetAt(module), texts);
    out.WriteStringChunk(texts);
    return 1;
}

// Has to run after SaveCls, which adds the links for inherited slots; run earlier, it would leave
// those out and their keys would have no name.
int cScrScaner::SaveLnk(cPrjWriter& out, int32_t module)
{
    const cList<cExternLink*>* links = cTreeNod::m_pLinkList;
    if (!links)
        return 0;
    std::vector<tPrjLink> records;
    for (int32_t i = 0; i < links->GetCount(); i++) {
        const cExternLink* link = *links->GetAt(i);
        if (link->m_iModule == module)
            records.push_back({ link->m_iKey, link->m_iModule, link->m_pName ? link->m_pName : "" });
    }
    out.WriteLinkChunk(records);
    return 1;
}

int cScrScaner::SaveCod(cPrjWriter& out, int32_t module)
{
    if (!m_pCode)
        return 0;
    const cFileInfo* record = *m_pFiles->GetAt(module);
    // The range comes from NumberIntCod and must lie inside the generated array. A start of 120
    // and a count of 30 copy instructions 120 to 149 and need at least 150 in total. Branch
    // operands already count from the module's start, so the copied part needs no adjustment.
    if (record->m_iCodeStart < 0 || record->m_iCodeCount < 0 ||
        record->m_iCodeStart + record->m_iCodeCount > m_iInstrCount)
        return 0;
    out.WriteCodeChunk(std::vector<tInstruction>(m_pCode + record->m_iCodeStart,
                                                 m_pCode + record->m_iCodeStart + record->m_iCodeCount));
    return 1;
}

// Takes the classes of all modules, so a position in the names equals the index in the class list.
int cScrScaner::SaveClsinf(cPrjWriter& out)
{
    std::vector<std::string> names;
    const cList<cGlDef*>* list = cTreeNod::m_pClassList;
    for (int32_t i = 0; list && i < list->GetCount(); i++)
        names.push_back(IdentName((*list->GetAt(i))->m_iName));
    out.WriteClassInfoChunk(names);
    return 1;
}

// Writes the chunks of one module in a fixed order. Each step returns 0 on failure, and the
// short-circuit tests then skip the remaining steps.
int cScrScaner::WriteModule(cPrjWriter& out, int32_t module, bool debugInfo)
{
    guard(cScrScaner::WriteModule);
    const bool first = module == 0;
    int ok = SaveInfo(out);
    if (ok && first && debugInfo)
        ok = SaveFileInfo(out) && SaveDebugInfo(out);
    ok = ok && SaveDependencies(out, module);
    if (ok && first)
        ok = SaveExp(out);
    // SaveCls must stay ahead of SaveLnk, because exporting classes adds to the links that SaveLnk
    // writes.
    ok = ok && SaveID(out) && SaveGlFnc(out, module) && SaveCls(out, module) && SaveStr(out, module) &&
         SaveLnk(out, module) && SaveCod(out, module);
    return ok ? 1 : 0;
    unguard;
}

int cScrScaner::Save()
{
    guard(cScrScaner::Save);
    if (!m_pFiles || m_pFiles->GetCount() == 0)
        return 0;
    const std::string name = GetOutputName();
    if (name.empty()) {
        Printf(CH_SCRIPT, "Unable to open file (%s)!", name.c_str());
        return 0;
    }
    // Written beside the target and moved over it when complete, so that a
    // failed save never leaves a partial file to be preferred over the source.
    const std::string partial = name + ".part";
    FILE* file = FsFopen(partial.c_str(), "wb");
    if (!file) {
        Printf(CH_SCRIPT, "Unable to open file (%s)!", name.c_str());
        return 0;
    }
    bool ok = true;
    for (int32_t module = 0; module < m_pFiles->GetCount() && ok; module++) {
        // Each module is built in memory by its own writer and reaches the file only once
        // complete, so three modules end up as three runs of chunks back to back.
        cPrjWriter out;
        ok = WriteModule(out, module, true) &&
             fwrite(out.GetBytes().data(), 1, out.GetSize(), file) == out.GetSize();
    }
    // The close comes first in the expression so that it happens even after an earlier failure.
    // Its result counts too, since buffered data may fail to reach the disk only at this point.
    ok = fclose(file) == 0 && ok;
    if (ok)
        ok = FsRename(partial.c_str(), name.c_str());
    // Also covers a failed rename, when the complete partial file is still lying beside the
    // target.
    if (!ok)
        FsRemove(partial.c_str());
    return ok ? 1 : 0;
    unguard;
}
