#pragma once
// An input system that keeps what the game hands to the controller's force feedback,
// installed in place of the engine's, whose named functions may drive nothing.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace test {

class cRecordingInput : public cInputSystem
{
public:
    int LoadFFScript(const char* file) override
    {
        m_Calls.push_back(std::string("load ") + file);
        return 1;
    }
    void UnLoadFFScripts() override { m_Calls.emplace_back("unload"); }
    int FFPlay(int device, const char* force) override
    {
        m_Calls.push_back("play " + std::to_string(device) + " " + force);
        return 1;
    }
    int FFPlay(int device) override
    {
        m_Calls.push_back("stop " + std::to_string(device));
        return 1;
    }
    int SetForceParams(int device, const tForceParams* params) override
    {
        uint32_t words[20];
        memcpy(words, params, sizeof(words));
        m_Blocks.emplace_back(words, words + 20);
        m_Calls.push_back("params " + std::to_string(device));
        return 1;
    }
    std::vector<std::string> m_Calls;
    std::vector<std::vector<uint32_t>> m_Blocks;
};

// Makes an input system the engine's for its scope.
class cInputScope
{
public:
    explicit cInputScope(cInputSystem* input) : m_pPrevious(g_pInput) { g_pInput = input; }
    ~cInputScope() { g_pInput = m_pPrevious; }
    cInputScope(const cInputScope&) = delete;
    cInputScope& operator=(const cInputScope&) = delete;

private:
    cInputSystem* m_pPrevious;
};

} // namespace test
