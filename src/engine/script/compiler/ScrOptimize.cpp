// Resolution of the intermediate code: the fixed prologue, calls and jumps
// bound to their targets, loop markers turned into jumps, branches and table
// entries moved off markers, class, string and function operands made
// module-relative or external links, and the no-ops removed.

#include "engine/script/compiler/ScrScaner.h"

#include <memory>

#include "engine/core/containers/Stack.h"
#include "engine/core/debug/DebugSystem.h"
#include "engine/script/compiler/ExternLink.h"
#include "engine/script/compiler/FileInfo.h"
#include "engine/script/compiler/GlDef.h"
#include "engine/script/compiler/IntCod.h"
#include "engine/script/compiler/ScrError.h"
#include "engine/script/compiler/ScrGlobals.h"
#include "engine/script/compiler/TreeNod.h"
#include "engine/script/vm/Opcodes.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"

namespace {

constexpr int kLoopStackSize = 128;

bool IsNoOp(const cIntCod* code)
{
    // The opcodes from SYS_BREAKMARK up count as markers as a group, so an opcode's place in the
    // enumeration decides whether it is skipped here.
    return code->m_cGroup == GROUP_SYS && (code->m_cOpcode == SYS_NOP || code->m_cOpcode >= SYS_BREAKMARK);
}

// The first real instruction from code on, or the last of the list. With
// carry, a skipped instruction's definition goes on to the one after it.
cIntCod* SkipForward(cIntCod* code, bool carry)
{
    // A marker that ends the list is returned as it is, so the result is null only for a null
    // argument. With carry, a definition travels over a whole run of markers, replacing the one
    // held by the instruction it reaches.
    while (code && IsNoOp(code) && code->m_pNext) {
        if (carry && code->m_pDef)
            code->m_pNext->m_pDef = code->m_pDef;
        code = code->m_pNext;
    }
    return code;
}

bool TakesClassOperand(const cIntCod* code)
{
    return ScrOpcodes::OperandOf(code->m_cGroup, code->m_cOpcode) == OPERAND_CLASS;
}

void AddLink(int32_t key, int32_t module, const char* name)
{
    cExternLink* link = new cExternLink;
    link->m_iKey = key;
    link->m_iModule = module;
    link->m_pName = ScrStrDup(name ? name : "");
    cTreeNod::m_pLinkList->Add(link);
}

void MoveEntries(cGlDef* def)
{
    // Entries and automatic rows point straight at instructions, and the last pass of Optimize
    // deletes no-ops, so each pointer has to move to an instruction that stays.
    for (int32_t i = 0; def->m_pEntries && i < def->m_pEntries->GetCount(); i++) {
        tFncEntry* entry = *def->m_pEntries->GetAt(i);
        entry->m_pCode = SkipForward(entry->m_pCode, true);
    }
    if (def->m_pAutoTable) {
        // m_iAutoCount is -1 when the imported classes have no automatic functions; the loop then
        // does not run.
        for (int32_t i = 0; i < cTreeNod::m_iAutoCount; i++)
            if (def->m_pAutoTable[i].m_pCode)
                def->m_pAutoTable[i].m_pCode = SkipForward(def->m_pAutoTable[i].m_pCode, true);
    }
}

int Fail(cList<cFileInfo*>* files, int code)
{
    ScrError(files, -1, code, "", -1, -1, "", -1);
    return 0;
}

} // namespace

// Works in passes whose order matters: markers must still be recognisable while breaks and
// continues look for their loops, and every pointer to an instruction must be off the no-ops
// before the last pass deletes them. It returns 0 without code or when a jump or an entry cannot
// be resolved.
int cScrScaner::Optimize()
{
    guard(cScrScaner::Optimize);
    if (!m_pCodeList)
        return 0;
    auto loops = std::make_unique<cStack<cIntCod*>>(kLoopStackSize);

    // The prologue that returns from calls of native code and of other states land on.
    cIntCod* stateRet = new_int_cod(GROUP_SYS, SYS_STATERET, 0, m_pCodeList);
    // Each call puts its instruction in front of the one passed last, so the prologue is built
    // backwards. The finished list starts SYS_FILL, SYS_STATEEND, SYS_FILL, SYS_STATERET, followed
    // by the generated code.
    cIntCod* fill = new_int_cod(GROUP_SYS, SYS_FILL, 0, stateRet);
    cIntCod* stateEnd = new_int_cod(GROUP_SYS, SYS_STATEEND, 0, fill);
    m_pCodeList = new_int_cod(GROUP_SYS, SYS_FILL, 0, stateEnd);

    for (cIntCod* code = m_pCodeList; code; code = code->m_pNext) {
        if (code->m_cGroup != GROUP_SYS)
            continue;
        switch (code->m_cOpcode) {
        case SYS_GOTO:
            // A goto is bound to the instruction itself through the definition's entry pointer,
            // while the calls below store only the function's global index.
            if (code->m_pDef && code->m_pDef->m_ppEntryCode)
                code->m_pBranch = *code->m_pDef->m_ppEntryCode;
            break;
        case SYS_CALL:
        case SYS_CALLV:
        case SYS_CALLOBJ:
            if (code->m_pDef)
                code->m_iOperand = code->m_pDef->m_iGlIdx;
            break;
        case SYS_BREAKMARK:
            code->m_cOpcode = SYS_BREAK;
            if (!code->m_pBranch) {
                // A break without a target takes the first SYS_LOOPEND after it in the list. That
                // marker becomes a no-op only in a later pass, and the branch is moved off it
                // before that.
                cIntCod* end = code->m_pNext;
                while (end && !(end->m_cGroup == GROUP_SYS && end->m_cOpcode == SYS_LOOPEND))
                    end = end->m_pNext;
                if (!end)
                    return Fail(m_pFiles, -26);
                code->m_pBranch = end;
            }
            break;
        case SYS_LOOPBEGIN:
            loops->Push(&code);
            break;
        case SYS_CONTMARK:
            // Code generation binds a continue to its loop; only an unbound one
            // takes the latest loop begin.
            if (!code->m_pBranch) {
                if (loops->IsEmpty())
                    return Fail(m_pFiles, -28);
                code->m_pBranch = *loops->Pop();
            }
            code->m_cOpcode = SYS_CONTINUE;
            break;
        default: break;
        }
    }

    for (int32_t i = 0; cTreeNod::m_pGlFncList && i < cTreeNod::m_pGlFncList->GetCount(); i++) {
        const cGlDef* function = *cTreeNod::m_pGlFncList->GetAt(i);
        cIntCod* entry = function->m_ppEntryCode ? *function->m_ppEntryCode : nullptr;
        if (!entry)
            return Fail(m_pFiles, -52);
        // The entry stays, so that calls land on the function's first instruction.
        if (IsNoOp(entry))
            entry->m_cOpcode = SYS_FILL;
    }

    for (cIntCod* code = m_pCodeList; code; code = code->m_pNext)
        if (code->m_pBranch)
            code->m_pBranch = SkipForward(code->m_pBranch, false);

    const int32_t classes = cTreeNod::m_pClassList ? cTreeNod::m_pClassList->GetCount() : 0;
    const int32_t modules = m_pFiles->GetCount();
    for (int32_t m = 0; m < modules; m++) {
        cFileInfo* record = *m_pFiles->GetAt(m);
        if (record->m_pClassOffsets)
            cDebugSystem::SafeFree(record->m_pClassOffsets);
        record->m_pClassOffsets =
            static_cast<int32_t*>(cDebugSystem::SafeMalloc(sizeof(int32_t) * (classes > 0 ? classes : 1)));
        int32_t others = 0;
        for (int32_t c = 0; c < classes; c++) {
            const cGlDef* cls = *cTreeNod::m_pClassList->GetAt(c);
            // Holds how many classes before c belong to other modules. With classes 0, 1, 2 in
            // modules 0, 1, 0, module 0 gets 0, 0, 1, so its class 2 becomes 2 - 1 = 1, the second
            // class of that module.
            record->m_pClassOffsets[c] = others;
            if (cls->m_iFile != record->m_iModule)
                others++;
        }
        if (record->m_pStatements)
            record->m_pFirstCode = SkipForward(record->m_pStatements->m_pCodeIn, true);
    }

    for (int32_t m = 0; m < modules; m++) {
        const cFileInfo* record = *m_pFiles->GetAt(m);
        if (!record->m_pStatements || !record->m_pFirstCode)
            continue;
        // A module's code runs up to the first instruction of the next module that has any;
        // modules without code are passed over, and the last run goes to the end of the list.
        const cIntCod* next = nullptr;
        for (int32_t k = m + 1; k < modules && !next; k++)
            next = (*m_pFiles->GetAt(k))->m_pFirstCode;
        for (cIntCod* code = record->m_pFirstCode; code && code != next; code = code->m_pNext) {
            if (code->m_cGroup == GROUP_SYS && code->m_cOpcode == SYS_STRCONST) {
                code->m_cOpcode = SYS_PUSHSTR;
                // Turns an index into the common string table into one within the module: with
                // m_iFirstString 40, operand 43 becomes 3. The new opcode keeps the instruction
                // from being shifted a second time.
                code->m_iOperand -= record->m_iFirstString;
            }
        }
    }

    for (int32_t c = 0; c < classes; c++) {
        cGlDef* cls = *cTreeNod::m_pClassList->GetAt(c);
        // Classes and their states each have tables of their own, and both need moving before the
        // no-ops are deleted.
        MoveEntries(cls);
        for (int32_t s = 0; cls->m_pStates && s < cls->m_pStates->GetCount(); s++)
            MoveEntries(*cls->m_pStates->GetAt(s));
    }

    for (cIntCod* code = m_pCodeList; code; code = code->m_pNext) {
        if (code->m_cGroup != GROUP_SYS)
            continue;
        const uint8_t op = code->m_cOpcode;
        if (op == SYS_LABEL || op == SYS_LOOPEND || op == SYS_LOOPBEGIN) {
            code->m_cOpcode = SYS_NOP;
        } else if (TakesClassOperand(code) && !code->m_bImportedClass) {
            const int32_t index = code->m_iOperand;
            // An operand outside the class list is left unchanged.
            if (index < 0 || index >= classes)
                continue;
            const cGlDef* cls = *cTreeNod::m_pClassList->GetAt(index);
            if (cls->m_iFile == code->m_iModule) {
                const cFileInfo* owner = nullptr;
                for (int32_t m = 0; m < modules; m++)
                    if ((*m_pFiles->GetAt(m))->m_iModule == code->m_iModule)
                        owner = *m_pFiles->GetAt(m);
                // Uses the table filled above to number the class among those of its own module.
                if (owner)
                    code->m_iOperand = index - owner->m_pClassOffsets[index];
                else
                    Printf(CH_SCRIPT, "Unable to find file info \n");
            } else {
                // A class of another module becomes a negative key that the link list pairs with
                // its name. The added 1 keeps class 0 apart from a local operand 0: index 0 gives
                // -1 and index 4 gives -5.
                code->m_iOperand = -(index + 1);
                AddLink(code->m_iOperand, code->m_iModule, g_pScrIdents ? g_pScrIdents->GetText(cls->m_iName) : "");
            }
        } else if (op == SYS_JMPFN) {
            const int32_t index = code->m_iOperand;
            const cList<cGlDef*>* functions = cTreeNod::m_pGlFncList;
            if (!functions || index < 0 || index >= functions->GetCount())
                continue;
            const cGlDef* function = *functions->GetAt(index);
            // A function of the same module keeps its index in the global function list; only one
            // from elsewhere is turned into a negative key with a link.
            if (function->m_iFile != code->m_iModule) {
                code->m_iOperand = -(index + 1);
                AddLink(code->m_iOperand, code->m_iModule,
                        g_pScrIdents ? g_pScrIdents->GetText(function->m_iName) : "");
            }
        }
    }

    // A no-op that ends the list stays.
    cIntCod** link = &m_pCodeList;
    // Walks the pointers that lead to the nodes, so the head needs no special case. After a
    // deletion link stays put and looks at the successor, which removes runs of no-ops as well.
    while (*link) {
        cIntCod* code = *link;
        if (code->m_cGroup == GROUP_SYS && code->m_cOpcode == SYS_NOP && code->m_pNext) {
            *link = code->m_pNext;
            delete code;
        } else {
            link = &code->m_pNext;
        }
    }
    return 1;
    unguard;
}
