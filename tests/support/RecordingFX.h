#pragma once
// An effects manager that records what it is asked and hands out recording
// effects, installed in place of the engine's stand-in manager.

#include <string>
#include <vector>

#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"

namespace test {

class cRecordingFX : public cFXBase
{
public:
    explicit cRecordingFX(std::vector<std::string>* calls) : m_pCalls(calls) {}
    void Init() override { m_pCalls->push_back("Init"); }
    void Update(float elapsed) override { m_Updates.push_back(elapsed); }
    void Draw() override { m_nDraws++; }
    void SendCmd(int command) override
    {
        m_Commands.push_back(command);
        cFXBase::SendCmd(command);
    }

    std::vector<std::string>* m_pCalls;
    std::vector<int> m_Commands;
    std::vector<float> m_Updates;
    int m_nDraws = 0;
};

class cRecordingFXManager : public cFXManager
{
public:
    int LoadFX(const char* name) override
    {
        m_Calls.push_back(std::string("LoadFX ") + name);
        m_nReferences++;
        return 1;
    }
    void UnloadFX(const char* name) override
    {
        m_Calls.push_back(std::string("UnloadFX ") + name);
        m_nReferences--;
    }
    cFXBase* CreateFX(const char* name) override
    {
        m_Calls.push_back(std::string("CreateFX ") + name);
        m_Created.push_back(new cRecordingFX(&m_Calls));
        return m_Created.back();
    }
    void DestroyFX(cFXBase** fx) override
    {
        m_Calls.push_back("DestroyFX");
        cFXManager::DestroyFX(fx);
    }

    std::vector<std::string> m_Calls;
    std::vector<cRecordingFX*> m_Created;  // not owned once handed out
    int m_nReferences = 0;
};

} // namespace test
