#pragma once
// A game directory holding the script project "test.spj" of one source, with
// a class manager and a machine that scripted entities reach through the
// global pointers; the records of a probe script object.

#include <string>
#include <vector>

#include "common/objects/ObjScriptedEntity.h"
#include "engine/core/io/FileManager.h"
#include "engine/script/vm/VMachine.h"
#include "support/Files.h"
#include "support/script/ProbeClass.h"
#include "support/script/ScriptFixture.h"

namespace test {

class cScriptedEntityTest : public cProbeClasses, public cScriptTest
{
protected:
    explicit cScriptedEntityTest(const char* source)
    {
        WriteFile(m_Home / "test.scr", source);
        WriteFile(m_Home / "test.spj", "test.scr\n");
        g_pFileManager = new cFileManager(".zip", 2);
        g_pFileManager->AddHomeDirectory(m_Home.Path().c_str(), 0);
        g_pClassManager = m_pManager.get();
        g_pVMachine = m_pVm.get();
    }
    ~cScriptedEntityTest() override
    {
        g_pClassManager = nullptr;
        g_pVMachine = nullptr;
        m_pVm.reset();
        m_pManager.reset();
        delete g_pFileManager;
        g_pFileManager = nullptr;
    }

    // What the entity's probe object recorded; -99 alone without one.
    static std::vector<int32_t> Calls(const cObjScriptedEntity* entity)
    {
        auto* probe = dynamic_cast<cTestProbe*>(g_pClassManager->FindObject(entity->m_nScriptObject));
        return probe ? probe->m_Records : std::vector<int32_t>{ -99 };
    }
};

} // namespace test
