#pragma once
// A machine of 128 and 128 words for each test, the process-wide import maps
// and static export lists put back afterwards and the test's replicators taken
// out of the registry, and loaders over assembled bytes.

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/io/File.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/StrHash.h"
#include "engine/script/vm/StrTable.h"
#include "engine/script/vm/VMStack.h"
#include "engine/script/vm/VMachine.h"
#include "engine/script/vm/tables/FncClass.h"
#include "engine/script/vm/tables/ScrClass.h"
#include "engine/script/vm/tables/SlotTable.h"
#include "engine/script/vm/tables/StaClass.h"
#include "support/script/PrjAsm.h"
#include "support/script/ScrStream.h"

namespace test {

// An export table whose functions have the given names.
inline cExportInf* ExportTable(const std::vector<std::string>& functions)
{
    cExportInf* table = new cExportInf;
    for (const std::string& name : functions) {
        cExportKey* key = new cExportKey;
        key->m_pName = ScrStrDup(name.c_str());
        table->m_Functions.push_back(key);
    }
    return table;
}

class cVMachineTest : public ::testing::Test
{
protected:
    cVMachineTest()
        : m_SavedFncs(cExportLists::GetStaticFncs()),
          m_SavedVars(cExportLists::GetStaticVars())
    {
        cImportMaps::Release();
        m_pVm = std::make_unique<cVMachine>(128, 128);
    }
    ~cVMachineTest() override
    {
        m_pVm.reset();
        cImportMaps::Release();
        cClassManager::RemoveModuleReplicators(kTestModule);
        cClassReplicator* root = cBaseClass::GetBaseReplicator();
        if (root->m_pExport)
            root->m_pExport->Destroy();
        root->m_pExport = nullptr;
        for (cExportKey* key : m_StaticFncs)
            key->Destroy();
        for (cExportKey* key : m_StaticVars)
            key->Destroy();
        cExportLists::GetStaticFncs() = m_SavedFncs;
        cExportLists::GetStaticVars() = m_SavedVars;
    }

    // Through the pack loader's entry: links, raises on a damaged project.
    int Load(const tPrjProject& project, uint32_t flags = kPrjGameFlags, const char* name = nullptr)
    {
        return LoadBytes(Bytes(project), flags, name);
    }
    int LoadBytes(const std::string& bytes, uint32_t flags = kPrjGameFlags, const char* name = nullptr)
    {
        std::unique_ptr<cFile> file(OpenBytes(bytes));
        return m_pVm->DumbLoadPrj(file.get(), flags, name);
    }
    // The chunk loop alone: no link, 0 for a damaged project.
    int Read(const std::string& bytes, uint32_t flags = kPrjGameFlags)
    {
        std::unique_ptr<cFile> file(OpenBytes(bytes));
        return m_pVm->LoadPrj(file.get(), flags, nullptr);
    }

    const tInstruction& Code(int32_t index) const { return *m_pVm->GetInstruction(index); }
    const tSlotRec& ClassSlot(int32_t cls, int32_t slot) const
    {
        const cScrClass* c = m_pVm->GetClass(cls);
        return *SlotAt(c->m_pSlots, c->m_iSlotCount, slot);
    }
    int32_t ClassIndex(const char* name) const { return m_pVm->GetClassHash()->FindValue(name, -1); }

    // The module id of the test's replicators.
    static constexpr int32_t kTestModule = 0x7E57;

    // A native class record in the registry, with an export table when asked;
    // the registry owns the table.
    cClassReplicator* Replicator(const char* name, cClassReplicator* base = nullptr, bool exportTable = true,
                                 cBaseClass* (*create)() = nullptr)
    {
        m_Replicators.push_back(std::make_unique<cClassReplicator>());
        cClassReplicator* record = m_Replicators.back().get();
        *record = { name, 16, name, -1, kTestModule, base, create, exportTable ? ExportTable({}) : nullptr };
        record->m_nIndex = cClassManager::AddReplicator(record);
        return record;
    }
    // Appends a record to a static export list; answers its index there.
    int32_t StaticFunction(const char* name) { return AddStatic(cExportLists::GetStaticFncs(), m_StaticFncs, name); }
    int32_t StaticVariable(const char* name) { return AddStatic(cExportLists::GetStaticVars(), m_StaticVars, name); }

    // Appends a static function record, destroyed with the test; its index in the list.
    int32_t AddStaticFunction(cExportKey* key)
    {
        m_StaticFncs.push_back(key);
        cExportLists::GetStaticFncs().push_back(key);
        return static_cast<int32_t>(cExportLists::GetStaticFncs().size()) - 1;
    }

    cScrLog m_Log;
    std::unique_ptr<cVMachine> m_pVm;

private:
    static int32_t AddStatic(std::vector<cExportKey*>& list, std::vector<cExportKey*>& mine, const char* name)
    {
        mine.push_back(new cExportKey);
        mine.back()->m_pName = ScrStrDup(name);
        list.push_back(mine.back());
        return static_cast<int32_t>(list.size()) - 1;
    }

    std::vector<std::unique_ptr<cClassReplicator>> m_Replicators;
    std::vector<cExportKey*> m_SavedFncs;
    std::vector<cExportKey*> m_SavedVars;
    std::vector<cExportKey*> m_StaticFncs;
    std::vector<cExportKey*> m_StaticVars;
};

} // namespace test
