#pragma once
// Script classes on the body-state machines: a registry of the test's own with
// both machine classes, the class export file written from it as the program
// writes it on "-exp", and a project of the given source compiled against it
// at load time, run by a class manager as the game runs it.

#include <string>

#include "engine/anim/ScriptedBodyStateMachine.h"
#include "engine/core/io/FileManager.h"
#include "support/script/ProbeClass.h"
#include "support/script/ScriptFixture.h"

namespace test {

class cBsmClasses : public cScriptClassesAside
{
public:
    cBsmClasses()
    {
        cClassReplicator* base =
            AddClass("cBodyStateMachine", static_cast<int32_t>(sizeof(cBodyStateMachine)),
                     []() -> cBaseClass* { return new cBodyStateMachine; });
        AddClass("cScriptedBodyStateMachine", static_cast<int32_t>(sizeof(cScriptedBodyStateMachine)),
                 []() -> cBaseClass* { return new cScriptedBodyStateMachine; }, base);
        m_ExportFile = ExportClassesInto(m_Home.Path());
    }

    cTempDir m_Home;
    std::string m_ExportFile;
};

class cBsmScriptTest : public cBsmClasses, public cScriptTest
{
protected:
    ~cBsmScriptTest() override
    {
        m_pVm.reset();
        m_pManager.reset();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }
    // Compiles and loads a project of the one source file; false when it did not load.
    bool LoadSource(const std::string& source)
    {
        WriteFile(m_Home / "bsm.scr", source);
        WriteFile(m_Home / "bsm.spj", "bsm.scr\n");
        delete g_pFileManager;
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        return m_pVm->SmartLoadPrj("bsm.spj", kPrjGameFlags) == 1;
    }
};

} // namespace test
