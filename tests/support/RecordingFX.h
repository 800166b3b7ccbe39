/*
 * Splits the record in two: the manager keeps one ordered list of loads, unloads, creations,
 * destructions and effect Init calls, while each effect keeps its own commands, update times and
 * draw count. Effects append to the manager's list through a pointer, so the manager must still
 * exist whenever Init runs. Precached names go to a separate list, so their order against the
 * other calls is not kept.
 */
#pragma once
// An effects manager that records what it is asked and hands out recording
// effects, installed in place of the engine's manager.

#include <string>
#include <vector>

#include "engine/fx/FXBase.h"
#include "engine/fx/FXManager.h"

namespace test {

class cRecordingFX : public cFXBase
{
public:
    explicit cRecordingFX(std::vector<std::string>* calls) : m_pCalls(calls) {}
    int32_t Init() override
    {
        m_pCalls->push_back("Init");
        return 0;
    }
    int32_t Update(float elapsed) override
    {
        m_Updates.push_back(elapsed);
        return 0;
    }
    int32_t Draw() override
    {
        m_nDraws++;
        return 0;
    }
    // Play and stop set the state; a reset leaves it.
    void SendCmd(int32_t command) override
    {
        m_Commands.push_back(command);
        if (command == FXCMD_PLAY)
            state = FXSTATE_PLAYING;
        else if (command == FXCMD_STOP)
            state = FXSTATE_STOPPED;
    }

    std::vector<std::string>* m_pCalls;
    std::vector<int> m_Commands;
    std::vector<float> m_Updates;
    int m_nDraws = 0;
};

class cRecordingFXManager : public cFXManager
{
public:
    int32_t LoadFX(const char* name) override
    {
        m_Calls.push_back(std::string("LoadFX ") + name);
        // One balance for all names together: two loads and one unload leave 1, and an unload
        // without a load gives -1.
        m_nReferences++;
        return 1;
    }
    int32_t UnloadFX(const char* name) override
    {
        m_Calls.push_back(std::string("UnloadFX ") + name);
        m_nReferences--;
        return 1;
    }
    int32_t PrecacheFX(const char* name, cFile* file) override
    {
        // A null name is kept as an empty string, because std::string cannot be built from null.
        m_Precached.push_back(name ? name : "");
        return 1;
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
        // The entry in m_Created stays, so don't follow it once its effect is destroyed.
        cFXManager::DestroyFX(fx);
    }

    std::vector<std::string> m_Calls;
    std::vector<cRecordingFX*> m_Created;  // not owned once handed out
    std::vector<std::string> m_Precached;
    int m_nReferences = 0;
};

} // namespace test
