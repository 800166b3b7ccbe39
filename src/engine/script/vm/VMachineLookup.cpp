// The numbers and handles behind names: script classes, global functions,
// the base chain of a class (which may leave the script classes and go on
// among the exported native classes), function and variable handles, the
// export record of a native call, and the source position of the running
// instruction.

#include "engine/script/vm/VMachine.h"

#include <cstring>

#include "engine/core/debug/DebugSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/vm/ExportLookup.h"
#include "engine/script/vm/FncHandle.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/SlotTable.h"

namespace {

// Walks the exported tables from a class-map number up the parents; the
// visitor answers true to stop. Every registry index is visited once at most,
// so a damaged parent chain cannot loop.
template <typename F>
void WalkNative(int32_t number, F visit)
{
    // Without a class map, or with a number outside it, the visitor is never called, so the
    // callers' handle stays null.
    const tImportMap* map = cImportMaps::s_pClassMap;
    if (!map || number < 0 || number >= map->Size())
        return;
    // The map is used just once, to enter the chain: m_iParentIndex is already a registry index
    // and must not be mapped again.
    int32_t index = map->m_Entries[number];
    for (int32_t steps = 0; steps <= cClassManager::GetReplicatorCount() + 1; steps++) {
        const cExportInf* table = ScrExports::TableOf(index);
        if (!table || visit(*table))
            return;
        if (table->m_iParentIndex < 0)
            return;
        index = table->m_iParentIndex;
    }
}

char* CopyName(const char* name)
{
    return ScrStrDup(name);
}

} // namespace

// Answers -1 for a missing table, a null name, an unknown name or a stored index outside the class
// table, so a result of 0 or more is a valid class number.
int32_t cVMachine::GetClassID(const char* name) const
{
    if (!m_pClassHash || !name)
        return -1;
    const int32_t index = m_pClassHash->FindValue(name, -1);
    return index >= 0 && index < GetClassCount() ? index : -1;
}

int32_t cVMachine::GetFunctionIndex(const char* name) const
{
    if (!m_pGlobalHash || !name)
        return -1;
    const int32_t index = m_pGlobalHash->FindValue(name, -1);
    return index >= 0 && index < GetGlobalCount() ? index : -1;
}

// The class itself counts as its own base. On a match the answer is 1 and nativeBase is left
// unwritten; on 0 it receives the native base where the script chain ended, or -1. A caller that
// reads it after a match must have set it beforehand.
int cVMachine::IsBasedOn(int32_t cls, const char* name, int32_t* nativeBase) const
{
    guard(cVMachine::IsBasedOn);
    int32_t base = -1;
    const cScrClass* current = GetClass(cls);
    // A chain longer than the class table has a cycle in it.
    for (int32_t steps = 0; current && steps <= GetClassCount(); steps++) {
        if (name && current->m_pName && std::strcmp(current->m_pName, name) == 0)
            return 1;
        // The chain leaves the script classes here. Native class names are not compared, so a
        // caller looking for one has to go on from nativeBase.
        if (current->m_cAttr2) {
            base = current->m_iNativeBase;
            break;
        }
        current = GetClass(GetClassID(current->m_pBaseName));
    }
    if (nativeBase)
        *nativeBase = base;
    return 0;
    unguard;
}

// The nearest class wins, so a function in a derived class hides one of the same name in its base.
// A new handle is created per call, and null means that neither the script chain nor the native
// one has the name.
cFncHandle* cVMachine::GetFncHandle(int32_t cls, const char* name) const
{
    guard(cVMachine::GetFncHandle);
    if (!GetClass(cls) || !name)
        return nullptr;
    const cScrClass* current = GetClass(cls);
    for (int32_t steps = 0; current && steps <= GetClassCount(); steps++) {
        const int32_t k = current->SearchFnc(name);
        if (k >= 0) {
            const cFncClass* function = current->m_pFncs[k];
            const tSlotRec* slot = SlotAt(current->m_pSlots, current->m_iSlotCount, function->m_iSlot);
            cFncHandle* handle = cFncHandle::Create();
            // A function whose slot is missing still yields a handle, with -1 as its entry.
            handle->m_pEntry = slot ? slot->m_iCode : -1;
            handle->m_iFrameSize = function->m_iFrameSize;
            handle->m_iParamCount = function->m_iParamCount;
            handle->m_iReturnType = function->m_iReturnType;
            // This is the class that was asked for, even when the function was found in one of its
            // bases.
            handle->m_iClass = cls;
            handle->m_bNative = 0;
            handle->m_pName = CopyName(name);
            handle->m_iKey = cStrHash::GetKey(name, 4);
            return handle;
        }
        // A native base ends the search: the result of the native walk is returned even when it is
        // null, and m_pBaseName is not followed.
        if (current->m_iNativeBase >= 0) {
            cFncHandle* handle = nullptr;
            WalkNative(current->m_iNativeBase, [&](const cExportInf& table) {
                const int32_t found = table.SearchFnc(name);
                if (found < 0)
                    return false;
                handle = cFncHandle::Create();
                // The entry is the address of an export record here but a code position in a
                // script handle, so m_bNative has to be checked before m_pEntry is used.
                handle->m_pEntry = reinterpret_cast<intptr_t>(table.m_Functions[found]);
                handle->m_iParamCount = table.m_Functions[found]->m_iCount;
                handle->m_iReturnType = table.m_Functions[found]->m_iType;
                handle->m_iClass = cls;
                handle->m_bNative = 1;
                handle->m_iKey = cStrHash::GetKey(name, 4);
                return true;
            });
            return handle;
        }
        current = GetClass(GetClassID(current->m_pBaseName));
    }
    return nullptr;
    unguard;
}

// Searches in the same order as GetFncHandle. The handle comes from new, and nothing here keeps a
// pointer to it.
tVarHandle* cVMachine::GetVarHandle(int32_t cls, const char* name) const
{
    guard(cVMachine::GetVarHandle);
    if (!GetClass(cls) || !name)
        return nullptr;
    const cScrClass* current = GetClass(cls);
    for (int32_t steps = 0; current && steps <= GetClassCount(); steps++) {
        const int32_t k = current->SearchVar(name);
        if (k >= 0) {
            tVarHandle* handle = new tVarHandle;
            handle->m_iOffset = current->m_pVars[k]->m_iOffset;
            handle->m_bNative = 0;
            return handle;
        }
        if (current->m_iNativeBase >= 0) {
            tVarHandle* handle = nullptr;
            WalkNative(current->m_iNativeBase, [&](const cExportInf& table) {
                const int32_t found = table.SearchVar(name);
                if (found < 0)
                    return false;
                handle = new tVarHandle;
                // For a native variable m_iOffset carries the export record's m_iIndex, not an
                // offset in script data; m_bNative tells the two apart.
                handle->m_iOffset = table.m_Variables[found]->m_iIndex;
                handle->m_bNative = 1;
                return true;
            });
            return handle;
        }
        current = GetClass(GetClassID(current->m_pBaseName));
    }
    return nullptr;
    unguard;
}

// The class-map number lies above the object and the arguments, so this pop must come before
// theirs. Null can mean a failed pop or no record, which is why the native call instructions test
// IsFailing right after it.
cExportKey* cVMachine::GetClassReference()
{
    int32_t number;
    if (!PopData(number))
        return nullptr;
    return ExportFunction(number, m_Instr.Operand());
}

// Finds the last record that starts at or before the program counter; the table must be sorted by
// m_wInstr. With starts 0, 5, 9 and a counter of 7, middle 1 is taken, middle 2 is rejected, and
// the answer is 1.
int32_t cVMachine::BSearchDebug(const tPrjDebugRec* table, int32_t count) const
{
    const int32_t pc = m_pCurrent ? m_pCurrent->m_iPC : -1;
    if (!table || count <= 0 || table[0].m_wInstr > pc)
        return -1;
    int32_t low = 0, high = count - 1;   // table[low] is never above pc
    while (low < high) {
        // Rounded up on purpose: with low 1 and high 2 this gives 2. Rounding down would give 1,
        // and low = middle would then repeat forever.
        const int32_t middle = low + (high - low + 1) / 2;
        if (table[middle].m_wInstr <= pc)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// Lines and files are separate tables searched with the same program counter. The line may be
// updated even when the answer is 0, which says that no file name was found.
int cVMachine::FindDebugInfo()
{
    if (m_LineRecs.empty())
        return 0;
    const int32_t line = BSearchDebug(m_LineRecs.data(), static_cast<int32_t>(m_LineRecs.size()));
    if (line >= 0)
        m_iCurrentLine = m_LineRecs[line].m_wValue;
    const int32_t file = BSearchDebug(m_FileRecs.data(), static_cast<int32_t>(m_FileRecs.size()));
    if (file < 0)
        return 0;
    m_iCurrentFile = m_FileRecs[file].m_wValue;
    // Cleared before the range check, so a file number beyond the source table does not leave the
    // previous name in place.
    m_pCurrentFileName = nullptr;
    if (!m_pSourceFiles || m_iCurrentFile >= m_pSourceFiles->GetCount())
        return 0;
    m_pCurrentFileName = m_pSourceFiles->GetText(m_iCurrentFile);
    return 1;
}

void cVMachine::OutPutCurrentDebug()
{
    if (FindDebugInfo())
        Printf(CH_SCRIPT, "Script file: %s on line %i\n", m_pCurrentFileName, m_iCurrentLine);
}
