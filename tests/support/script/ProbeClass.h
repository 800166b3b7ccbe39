#pragma once
// The native class the test scripts derive from, a registry of the test's own
// in place of the process's, and the class export file the program writes
// from it on "-exp".

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/containers/EmptyHeap.h"
#include "engine/core/io/FileManager.h"
#include "engine/core/system/CmdLine.h"
#include "engine/core/system/CmdLine.h"
#include "engine/script/ScriptSystem.h"
#include "engine/script/classes/BaseClass.h"
#include "engine/script/classes/ClassManager.h"
#include "engine/script/classes/ClassReplicator.h"
#include "engine/script/classes/ExportInf.h"
#include "engine/script/classes/ExportKey.h"
#include "engine/script/classes/ScrNative.h"
#include "engine/script/vm/ImportMaps.h"
#include "engine/script/vm/ScrTypes.h"
#include "engine/script/vm/StrHash.h"
#include "support/Files.h"

namespace test {

inline int32_t TestSum(int32_t a, int32_t b)
{
    return a + b;
}

class cTestProbe : public cBaseClass
{
public:
    void Record(int32_t value) { m_Records.push_back(value); }
    cExportInf* ScrExport() override
    {
        using namespace ScrType;
        cExportInf* table = cExportInf::GetExportInf();
        table->m_iSize = static_cast<int32_t>(sizeof(cTestProbe));
        table->m_pParentName = static_cast<char*>(cExportInf::AllocMem(11));
        std::memcpy(table->m_pParentName, "cBaseClass", 11);
        s_ExportVar(table, "cTestProbe", "m_iProbe", SCR_OFFSET(cTestProbe, m_iProbe), tInt);
        s_ExportFunction(table, ScrNative<&cTestProbe::Record>(), cExportKey::ExportFnc("Record", 0, tVoid, -1, tInt, -1));
        s_ExportFunction(table, ScrNative<&cTestProbe::Scale>(),
                         cExportKey::ExportFnc("Scale", 0, tFloat, -1, tFloat, tFloat, -1));
        s_ExportFunction(table, ScrNative<&cTestProbe::Label>(), cExportKey::ExportFnc("Label", 0, tString, -1, tInt, -1));
        s_ExportStaticFunction(ScrNative<&TestSum>(), cExportKey::ExportFnc("TestSum", 0, tInt, -1, tInt, tInt, -1), 0);
        s_ExportConstantInt("PROBE_LIMIT", 7, 0);
        return table;
    }
    float Scale(float x, float y) { return x * y; }
    // A text of the object's own for a positive number, else none.
    const char* Label(int32_t which) { return which > 0 ? m_Label.c_str() : nullptr; }

    std::string m_Label = "reel";

    int32_t m_iProbe = 0;
    std::vector<int32_t> m_Records;
};

inline cBaseClass* CreateTestProbe()
{
    return new cTestProbe;
}

// The class-wide script state of the process (the class registry and its name
// hash, the root's table, the static export lists, the import maps) and the
// command line and file manager, set aside while a test registers classes of
// its own; put back, and the test's released, at the end.
class cScriptClassesAside
{
public:
    cScriptClassesAside()
    {
        std::swap(m_pRecords, cClassManager::s_pReplicators);
        cClassManager::s_pReplicators = new std::vector<cClassReplicator*>;
        std::swap(m_pFreeRecords, cClassManager::s_pFreeReplicators);
        std::swap(m_pHash, cClassManager::s_pReplicatorHash);
        std::swap(m_iBaseExported, cClassManager::s_bBaseExported);
        std::swap(m_pRootExport, cBaseClass::GetBaseReplicator()->m_pExport);
        std::swap(m_Fncs, cExportLists::GetStaticFncs());
        std::swap(m_Vars, cExportLists::GetStaticVars());
        std::swap(m_iHighestBaseIndex, cExportLists::s_iHighestBaseIndex);
        std::swap(m_pCmdLine, g_pCmdLine);
        std::swap(m_pFiles, g_pFileManager);
    }
    ~cScriptClassesAside()
    {
        // A machine or manager of the script system still standing was made on the test's classes.
        ScripterShutdown();
        cImportMaps::Release();
        delete g_pFileManager;
        g_pFileManager = m_pFiles;
        delete g_pCmdLine;
        g_pCmdLine = m_pCmdLine;
        if (cClassManager::s_pReplicators) {
            for (cClassReplicator* record : *cClassManager::s_pReplicators)
                if (record && record->m_pExport)
                    record->m_pExport->Destroy();
        }
        delete cClassManager::s_pReplicators;
        cClassManager::s_pReplicators = m_pRecords;
        delete cClassManager::s_pFreeReplicators;
        cClassManager::s_pFreeReplicators = m_pFreeRecords;
        cExportLists::Release();
        std::swap(m_Fncs, cExportLists::GetStaticFncs());
        std::swap(m_Vars, cExportLists::GetStaticVars());
        cExportLists::s_iHighestBaseIndex = m_iHighestBaseIndex;
        cClassReplicator* root = cBaseClass::GetBaseReplicator();
        if (root->m_pExport)
            root->m_pExport->Destroy();
        root->m_pExport = m_pRootExport;
        delete cClassManager::s_pReplicatorHash;
        cClassManager::s_pReplicatorHash = m_pHash;
        cClassManager::s_bBaseExported = m_iBaseExported;
    }
    cScriptClassesAside(const cScriptClassesAside&) = delete;
    cScriptClassesAside& operator=(const cScriptClassesAside&) = delete;

    // A native class entered into the test's registry as its registration
    // macro enters it; the registry builds and owns its export table.
    cClassReplicator* AddClass(const char* name, int32_t size, cBaseClass* (*create)(),
                               cClassReplicator* base = cBaseClass::GetBaseReplicator())
    {
        m_Classes.push_back(std::make_unique<cClassReplicator>());
        cClassReplicator* record = m_Classes.back().get();
        *record = { name, size, name, -1, 0, nullptr, nullptr, nullptr };
        record->Register(base, create);
        return record;
    }

private:
    std::vector<std::unique_ptr<cClassReplicator>> m_Classes;
    std::vector<cClassReplicator*>* m_pRecords = nullptr;
    cEmptyHeap* m_pFreeRecords = nullptr;
    cStrHash* m_pHash = nullptr;
    int32_t m_iBaseExported = 0;
    cExportInf* m_pRootExport = nullptr;
    std::vector<cExportKey*> m_Fncs;
    std::vector<cExportKey*> m_Vars;
    int32_t m_iHighestBaseIndex = -1;
    cCmdLine* m_pCmdLine = nullptr;
    cFileManager* m_pFiles = nullptr;
};

// Writes "Scripts\scripter.exp" below home from the classes registered now, as
// the program does on "-exp" once its file manager exists; the file's bytes.
inline std::string ExportClassesInto(const std::filesystem::path& home)
{
    std::filesystem::create_directories(home / "Scripts");
    cCmdLine* const commandLine = g_pCmdLine;
    cFileManager* const files = g_pFileManager;
    g_pCmdLine = new cCmdLine("-exp");
    g_pFileManager = new cFileManager(".zip", 2);
    g_pFileManager->AddHomeDirectory(home.c_str(), 0);
    {
        cClassManager manager;
        manager.ExportClasses(kScriptExportFile);
    }
    delete g_pFileManager;
    g_pFileManager = files;
    delete g_pCmdLine;
    g_pCmdLine = commandLine;
    return ReadFile((home / "Scripts/scripter.exp").string());
}

// The root class and cTestProbe as the test's registry. Exported: their
// tables built and the class export file written into the home directory,
// as the program does on "-exp".
class cProbeClasses : public cScriptClassesAside
{
public:
    explicit cProbeClasses(bool exported = true)
    {
        m_pProbe = AddClass("cTestProbe", static_cast<int32_t>(sizeof(cTestProbe)), &CreateTestProbe);
        if (exported)
            m_ExportFile = ExportClassesInto(m_Home.Path());
    }

    cTempDir m_Home;
    cClassReplicator* m_pProbe = nullptr;
    std::string m_ExportFile;
};

// The class export file of the root class and cTestProbe, as the program writes it.
inline std::string ProbeExportFile()
{
    cProbeClasses classes;
    return classes.m_ExportFile;
}

// The class export file of a program whose root class exports the given table
// (taken over) and which has no other class and no statics.
inline std::string RootExportFile(cExportInf* root)
{
    cScriptClassesAside aside;
    cClassManager::s_bBaseExported = 1;
    cBaseClass::GetBaseReplicator()->m_pExport = root;
    cTempDir home;
    return ExportClassesInto(home.Path());
}

} // namespace test
